// The program folder's static/config.json, and the registry's answer to the
// client-key query it is reconciled with. Input: the file's bytes, then
// (after the first NUL byte, when there is one) the query's output.
#include "support/fuzz_app.h"

#include "core/config/client_config.h"
#include "core/config/reg_query_output.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>

#include <cstdlib>

namespace {

QString writeFile(const QByteArray& bytes)
{
    const QString path = QDir(FuzzApp::folder()).filePath(QStringLiteral("config.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(bytes);
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzApp::start();
    const QByteArray input = FuzzApp::bytes(data, size);
    const qsizetype split = input.indexOf('\0');
    const QByteArray fileBytes = split < 0 ? input : input.left(split);
    const QString registryOutput = split < 0 ? QString() : QString::fromLocal8Bit(input.mid(split + 1));

    ClientConfig config(writeFile(fileBytes), [registryOutput](QStringList) -> QCoro::Task<RegCommandResult> {
        co_return RegCommandResult(0, registryOutput);
    });
    const std::optional<ConfigInfo> info = QCoro::waitFor(config.getConfigInfo());
    if (!info) {
        if (config.lastError().isEmpty())
            std::abort();
        return 0;
    }
    // What was handed out is what stays cached, and the key is the file's
    // unless the file has none.
    if (!(config.cached() == *info) || info->entries().size() != 21)
        std::abort();
    if (info->client_key.isEmpty() && !parseRegQueryClientKey(registryOutput).isEmpty())
        std::abort();
    return 0;
}
