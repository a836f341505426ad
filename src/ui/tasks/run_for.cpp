/*
 * Rethrows a captured exception only to learn its type, so that one log line can carry its text.
 */
#include "ui/tasks/run_for.h"

#include "core/log/log.h"

void RunFor::logEscaped(const QString& logPrefix, const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& escaped) {
        Log::error(logPrefix + QString::fromUtf8(escaped.what()));
    } catch (...) {
        Log::error(logPrefix + QStringLiteral("unknown"));
    }
}
