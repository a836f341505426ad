/*
 * Stores a load's outcome before emitting finished(), so a directly connected slot already reads
 * it from succeeded().
 */
#include "core/config/pending_load.h"

void PendingLoad::finish(bool succeeded)
{
    m_succeeded = succeeded;
    Q_EMIT finished();
}
