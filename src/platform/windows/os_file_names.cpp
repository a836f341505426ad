/*
 * Returns the name unchanged, since product names already have Windows form.
 */
#include "platform/os_file_names.h"

QString osFileName(const QString& productName)
{
    return productName;
}
