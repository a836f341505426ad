/*
 * Drops a final ".exe" and turns a final ".dll" into ".so", ignoring case: "fmmsg.dll" gives
 * "fmmsg.so".
 */
#include "platform/os_file_names.h"

QString osFileName(const QString& productName)
{
    if (productName.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        return productName.chopped(4);
    if (productName.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive))
        return productName.chopped(4) + QLatin1String(".so");
    return productName;
}
