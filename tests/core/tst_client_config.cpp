/*
 * Checks how ClientConfig loads a JSON file and settles its client key against the registry.
 * FakeRegistry takes the place of the reg tool: a test sets its fields, hands runner() to
 * ClientConfig and afterwards reads the recorded calls. writeConfig puts a variation of
 * minimalConfig into a temporary directory, QCoro::waitFor drives the load to its end, and the
 * result is compared together with the log text. init has to run first, since it points
 * LocalLogger at the directory whose log lastLogLines reads. The parser for the tool's output is
 * tested by itself at the end.
 */
#include "test_registry.h"

#include "core/config/client_config.h"
#include "core/config/reg_query_output.h"
#include "core/log/local_logger.h"

#include <QCoroTask>
#include <QCoroTimer>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>

using namespace Qt::StringLiterals;

namespace {

// A stand-in for `reg` that answers from memory and records every call.
struct FakeRegistry {
    // Unset means the value does not exist, so a query exits with 1. An accepted "add" fills it
    // in, and a later query would then report the new text.
    std::optional<QString> value;
    bool refuseWrites = false;
    // Why the tool could not run, per verb ("query", "add"); none by default.
    QHash<QString, QString> cannotRun;
    // How long the tool takes to answer (the real one is a process).
    std::chrono::milliseconds answerDelay{0};
    // Filled before any delay or failure is applied, so refused and failed commands are recorded
    // too.
    QList<QStringList> calls;

    // The lambda keeps a pointer to this object, so the fake must outlive the ClientConfig that
    // holds the runner; the tests declare it first for that reason. The arguments are taken by
    // value because the coroutine may suspend, and a reference could dangle by the time it
    // resumes.
    ClientConfig::RegistryRunner runner()
    {
        return [this](QStringList args) -> QCoro::Task<RegCommandResult> {
            calls << args;
            // With no delay the coroutine finishes without suspending. A delay forces a real
            // suspension, which callersDuringLoadWaitForIt needs in order to slip further calls
            // in.
            if (answerDelay.count() > 0)
                co_await QCoro::sleepFor(answerDelay);
            // Tested before the verbs, so it wins over both a stored value and refuseWrites. The
            // third field carries the reason, which sets a tool that could not run apart from one
            // that merely exited with 1.
            if (cannotRun.contains(args.first()))
                co_return RegCommandResult{1, QString(), cannotRun.value(args.first())};
            if (args.first() == QLatin1String("query")) {
                if (!value)
                    co_return RegCommandResult{1, QString()};
                // Same layout as the "windows output" row of regQueryOutput_data: a blank line,
                // the key path, then an indented line with name, type and data, all ended by CRLF.
                co_return RegCommandResult{
                    0,
                    QStringLiteral("\r\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Korvi\r\n    ClientKey    REG_SZ    ") + *value
                        + QStringLiteral("\r\n\r\n")};
            }
            // A refusal has an exit code but no error text, and the stored value stays as it was.
            if (refuseWrites)
                co_return RegCommandResult{1, QString()};
            // Index 7 is the data after "/d": add, key, /v, name, /t, type, /d, data, /f. A change
            // in the order of the arguments would store the wrong item here.
            value = args.at(7);
            co_return RegCommandResult{0, QString()};
        };
    }
};

// Holds no client_key, so a test that adds none gets the key from the registry. It leaves out
// optional keys such as ws_url as well, which keysInOrderAndCached relies on.
QJsonObject minimalConfig()
{
    return QJsonObject{
        {u"server_url"_s, u"http://127.0.0.1:1"_s},
        {u"access_key"_s, u"ak"_s},
        {u"bit_rate"_s,
         QJsonArray{QJsonObject{{u"name"_s, u"a"_s}, {u"value"_s, u"1-1"_s}},
                    QJsonObject{{u"name"_s, u"b"_s}, {u"value"_s, u"4500000-2"_s}}}},
        {u"updater_version"_s, u"1.0.0"_s},
        {u"feedback_url"_s, u"http://feedback"_s},
    };
}

QString writeConfig(const QTemporaryDir& dir, const QJsonObject& config)
{
    // The QFile is local, so its destructor flushes and closes it before the caller gets the path
    // and a ClientConfig reads it.
    const QString path = dir.filePath(QStringLiteral("config.json"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QJsonDocument(config).toJson());
    return path;
}

// Returns the whole text of the current log file, not just its tail, or an empty string when the
// file cannot be opened.
QString lastLogLines()
{
    QFile file(LocalLogger::currentFile());
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

// Qt Test pairs each slot with the _data slot of the same name and runs it once per row. Because
// the Q_OBJECT class lives in a .cpp file, the generated .moc has to be included at the end of
// that file.
class ClientConfigTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and again for each data row. Without a new log
    // directory every time, a row could match a line written by an earlier one.
    void init()
    {
        m_logs = std::make_unique<QTemporaryDir>();
        LocalLogger::initAt(m_logs->path(), QDateTime::currentDateTime());
    }

    // An empty fileKey stands for a file without client_key. The registry text alone cannot tell
    // an empty value from a missing one, so registryHasValue says which it is.
    void clientKeyReconciliation_data()
    {
        QTest::addColumn<QString>("fileKey");
        QTest::addColumn<QString>("registry");
        QTest::addColumn<bool>("registryHasValue");
        QTest::addColumn<bool>("refuseWrites");
        QTest::addColumn<QString>("effective");
        QTest::addColumn<bool>("written");
        // An empty text here means that the log must not mention client_key at all.
        QTest::addColumn<QString>("logLine");
        QTest::newRow("agree") << "A"
                               << "A" << true << false << "A" << false << "";
        QTest::newRow("disagree") << "A"
                                  << "B" << true << false << "A" << true
                                  << "client_key 不一致，用 config 值更新注册表: A";
        QTest::newRow("registry missing")
            << "A"
            << "" << false << false << "A" << true << "client_key 不一致，用 config 值更新注册表: A";
        // The "written" column records that a write was attempted, so it is true although the tool
        // refuses it. The file's key still takes effect.
        QTest::newRow("write refused") << "A"
                                       << "B" << true << true << "A" << true
                                       << "client_key 不一致，用 config 值更新注册表: A";
        QTest::newRow("file empty uses registry")
            << ""
            << "R7" << true << false << "R7" << false << "config.json 中 client_key 为空，使用注册表值: R7";
        // The expected text runs up to the line break, which pins down that no value follows the
        // colon.
        QTest::newRow("both empty") << ""
                                    << "" << false << false << "" << false
                                    << "config.json 中 client_key 为空，使用注册表值:  \n";
    }
    void clientKeyReconciliation()
    {
        QFETCH(QString, fileKey);
        QFETCH(QString, registry);
        QFETCH(bool, registryHasValue);
        QFETCH(bool, refuseWrites);
        QFETCH(QString, effective);
        QFETCH(bool, written);
        QFETCH(QString, logLine);

        QTemporaryDir dir;
        QJsonObject json = minimalConfig();
        // The key is left out of the file rather than stored as an empty text.
        if (!fileKey.isEmpty())
            json.insert(QStringLiteral("client_key"), fileKey);
        FakeRegistry reg;
        if (registryHasValue)
            reg.value = registry;
        reg.refuseWrites = refuseWrites;
        ClientConfig config(writeConfig(dir, json), reg.runner());

        const std::optional<ConfigInfo> info = QCoro::waitFor(config.getConfigInfo());
        QVERIFY(info);
        QCOMPARE(info->client_key, effective);
        // Searches the whole record, so a write is noticed wherever it falls among the calls.
        const bool sawWrite = std::any_of(reg.calls.cbegin(), reg.calls.cend(),
                                          [](const QStringList& c) { return c.first() == QLatin1String("add"); });
        QCOMPARE(sawWrite, written);
        // Comparing the last call also fixes the order: nothing may be run after the write. The
        // list is matched item by item, and FakeRegistry depends on the same positions.
        if (written) {
            QCOMPARE(reg.calls.last(),
                     (QStringList{u"add"_s, u"HKLM\\SOFTWARE\\Korvi"_s, u"/v"_s, u"ClientKey"_s, u"/t"_s, u"REG_SZ"_s,
                                  u"/d"_s, fileKey, u"/f"_s}));
        }
        // Read after the load has finished, when the lines about the key have been written.
        const QString logs = lastLogLines();
        if (logLine.isEmpty())
            QVERIFY2(!logs.contains(QStringLiteral("client_key")), qPrintable(logs));
        else
            QVERIFY2(logs.contains(logLine), qPrintable(logs));
    }

    // Callers that arrive while the first load waits for the registry share
    // that load: none sees the client key before it is reconciled.
    void callersDuringLoadWaitForIt()
    {
        QTemporaryDir dir;
        FakeRegistry reg;
        reg.value = QStringLiteral("R7");
        // Long enough for the second and third calls to arrive while the first is still waiting
        // for its query.
        reg.answerDelay = std::chrono::milliseconds(300);
        ClientConfig config(writeConfig(dir, minimalConfig()), reg.runner());

        // A QCoro::Task starts running when it is created, so the load is already under way before
        // anything is awaited.
        QCoro::Task<std::optional<ConfigInfo>> first = config.getConfigInfo();
        QCoro::Task<std::optional<ConfigInfo>> second = config.getConfigInfo();
        QCoro::Task<std::optional<ConfigInfo>> third = config.getConfigInfo();
        // The second caller is awaited first: if it were served from a half-finished load, its key
        // would still be empty instead of R7.
        const std::optional<ConfigInfo> secondInfo = QCoro::waitFor(std::move(second));
        QVERIFY(secondInfo);
        QCOMPARE(secondInfo->client_key, QStringLiteral("R7"));
        const std::optional<ConfigInfo> firstInfo = QCoro::waitFor(std::move(first));
        const std::optional<ConfigInfo> thirdInfo = QCoro::waitFor(std::move(third));
        QVERIFY(firstInfo && thirdInfo);
        QVERIFY(*firstInfo == *secondInfo);
        QVERIFY(*thirdInfo == *secondInfo);
        // One query serves three callers. There is no write either, because the file has no key to
        // push into the registry.
        QCOMPARE(reg.calls.size(), 1);
    }

    // A tool that cannot be started or fails is logged; a refused write
    // (non-zero exit) is not. Neither fails the configuration.
    void registryToolFailures_data()
    {
        // An empty failingVerb lets both commands run, which leaves the refused write as the sole
        // failure.
        QTest::addColumn<QString>("failingVerb");
        QTest::addColumn<QString>("registry");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<QString>("notLogged");
        QTest::newRow("query cannot start") << "query"
                                            << "B"
                                            << "读取注册表 ClientKey 失败: reg: not found"
                                            << "更新注册表 ClientKey 失败";
        QTest::newRow("add crashed") << "add"
                                     << "B"
                                     << "更新注册表 ClientKey 失败: reg: not found"
                                     << "读取注册表 ClientKey 失败";
        // The text that must be absent is the common ending of the read and the update failure
        // messages, so this one check rules out both.
        QTest::newRow("add refused") << ""
                                     << "B"
                                     << "client_key 不一致，用 config 值更新注册表: A"
                                     << "注册表 ClientKey 失败";
    }
    void registryToolFailures()
    {
        QFETCH(QString, failingVerb);
        QFETCH(QString, registry);
        QFETCH(QString, logged);
        QFETCH(QString, notLogged);

        QTemporaryDir dir;
        QJsonObject json = minimalConfig();
        json.insert(QStringLiteral("client_key"), QStringLiteral("A"));
        FakeRegistry reg;
        reg.value = registry;
        // Set for every row, so the file's key A has to survive without the registry ever
        // accepting it. In the "add crashed" row cannotRun is looked at first and its error text
        // is what comes back.
        reg.refuseWrites = true;
        if (!failingVerb.isEmpty())
            reg.cannotRun.insert(failingVerb, QStringLiteral("reg: not found"));
        ClientConfig config(writeConfig(dir, json), reg.runner());

        const std::optional<ConfigInfo> info = QCoro::waitFor(config.getConfigInfo());
        QVERIFY(info);
        // The registry holds B in each row, so A shows that the file wins even when the tool
        // fails.
        QCOMPARE(info->client_key, QStringLiteral("A"));
        const QString logs = lastLogLines();
        QVERIFY2(logs.contains(logged), qPrintable(logs));
        QVERIFY2(!logs.contains(notLogged), qPrintable(logs));
    }

    void keysInOrderAndCached()
    {
        QTemporaryDir dir;
        FakeRegistry reg;
        const QString path = writeConfig(dir, minimalConfig());
        ClientConfig config(path, reg.runner());
        const std::optional<ConfigInfo> first = QCoro::waitFor(config.getConfigInfo());
        QVERIFY(first);
        // Pins both the names and their order. Keys the file lacks are listed too, and
        // feedback_url from the file appears as feedbackUrl.
        QStringList keys;
        for (const auto& entry : first->entries())
            keys << entry.first;
        QCOMPARE(keys,
                 (QStringList{u"server_url"_s,
                              u"access_key"_s,
                              u"client_key"_s,
                              u"net_type"_s,
                              u"bit_rate"_s,
                              u"ws_url"_s,
                              u"yuv444"_s,
                              u"show_shop"_s,
                              u"show_checkin"_s,
                              u"feedbackUrl"_s,
                              u"buy_protocol_url"_s,
                              u"privacy_protocol_url"_s,
                              u"user_protocol_url"_s,
                              u"report_url"_s,
                              u"report_name"_s,
                              u"updater_version"_s,
                              u"report_flow_url"_s,
                              u"reportflow_name"_s,
                              u"adaptiveFEC"_s,
                              u"bwe"_s,
                              u"rsfec"_s}));
        QCOMPARE(first->feedbackUrl.toString(), QStringLiteral("http://feedback"));
        // An absent key stays undefined, which QJsonValue keeps distinct from null and from an
        // empty text.
        QVERIFY(first->ws_url.isUndefined());

        // The second call reads neither the file nor the registry again.
        const qsizetype callsBefore = reg.calls.size();
        // With the file gone, a second read would fail, so a result equal to the first must come
        // from memory.
        QVERIFY(QFile::remove(path));
        const std::optional<ConfigInfo> second = QCoro::waitFor(config.getConfigInfo());
        QVERIFY(second);
        QVERIFY(*second == *first);
        QCOMPARE(reg.calls.size(), callsBefore);
    }

    // The first two rows break the document itself. The others are valid objects in which one
    // field is missing or has the wrong type.
    void badFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not json") << QByteArray("{nope");
        QTest::newRow("not an object") << QByteArray("[1,2]");
        QTest::newRow("bit_rate missing") << QByteArray("{\"server_url\":\"http://x\",\"updater_version\":\"1\"}");
        QTest::newRow("bit_rate not a list")
            << QByteArray("{\"server_url\":\"http://x\",\"bit_rate\":\"x\",\"updater_version\":\"1\"}");
        QTest::newRow("updater_version not text")
            << QByteArray("{\"server_url\":\"http://x\",\"bit_rate\":[],\"updater_version\":1}");
    }
    void badFiles()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("config.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        // The QFile is still in scope while the config is read, so it is closed by hand to get the
        // buffered bytes onto disk.
        file.close();
        FakeRegistry reg;
        ClientConfig config(path, reg.runner());
        // Failure is an empty optional, and lastError then holds a text.
        QVERIFY(!QCoro::waitFor(config.getConfigInfo()));
        QVERIFY(!config.lastError().isEmpty());
    }

    void missingFile()
    {
        FakeRegistry reg;
        ClientConfig config(QStringLiteral("/nonexistent/config.json"), reg.runner());
        QVERIFY(!QCoro::waitFor(config.getConfigInfo()));
    }

    void builtInCopyIsValid()
    {
        FakeRegistry reg;
        // The ":/" prefix is a path into Qt's compiled-in resources, so this needs no file on disk
        // but does need the resource to be linked into the test.
        ClientConfig config(QStringLiteral(":/static/config.json"), reg.runner());
        const std::optional<ConfigInfo> info = QCoro::waitFor(config.getConfigInfo());
        QVERIFY(info);
        QVERIFY(info->bit_rate.size() >= 2);
        QVERIFY(info->server_url.startsWith(QLatin1String("http://127.0.0.1:")));
    }

    // An empty expected value covers three cases alike: no such line, a type other than REG_SZ,
    // and a REG_SZ line without data.
    void regQueryOutput_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("value");
        QTest::newRow("windows output")
            << "\r\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Korvi\r\n    ClientKey    REG_SZ    ch_0042\r\n\r\n"
            << "ch_0042";
        // Columns may be parted by tabs or any run of blanks, the line needs no indent, and blanks
        // after the data are dropped.
        QTest::newRow("tabs and runs of blanks") << "ClientKey\t\tREG_SZ \t  abc  \n"
                                                 << "abc";
        QTest::newRow("other values first") << "    Other    REG_SZ    x\n    ClientKey    REG_SZ    y\n"
                                            << "y";
        QTest::newRow("empty value") << "    ClientKey    REG_SZ\n"
                                     << "";
        QTest::newRow("wrong type") << "    ClientKey    REG_DWORD    0x1\n"
                                    << "";
        QTest::newRow("nothing") << ""
                                 << "";
        // Blanks inside the data belong to the value, so splitting the line on blanks and taking
        // the third part would return just "a".
        QTest::newRow("value with blanks") << "    ClientKey    REG_SZ    a b c\r\n"
                                           << "a b c";
    }
    void regQueryOutput()
    {
        QFETCH(QString, output);
        QFETCH(QString, value);
        QCOMPARE(parseRegQueryClientKey(output), value);
    }

private:
    // Keeps the log directory on disk during a test; replacing or destroying the object deletes
    // it.
    std::unique_ptr<QTemporaryDir> m_logs;
};

HALVANE_TEST(ClientConfigTest);

#include "tst_client_config.moc"
