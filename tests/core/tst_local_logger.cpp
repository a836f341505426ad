/*
 * Checks local logging from four sides: how the log file is named, how a line is laid out, which
 * old files get deleted, and which calls reach the file, the report sink or both. The naming,
 * format and deletion cases pass in fixed dates, so their results do not depend on the day they
 * run. Deletion works in temporary folders with the day list that getLast7days builds. The routing
 * case starts the logger in a temporary folder, installs a recording sink, makes a series of Log
 * calls, and then compares the lines read back with what the sink collected.
 */
#include "test_registry.h"

#include "core/log/local_logger.h"
#include "core/log/log.h"
#include "core/log/log_report_sink.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// One reportflow call, with the event reduced to its name so that a test can compare plain
// strings.
struct RecordedFlow {
    QString event;
    QString message;
    QString flowId;
};

// Stores plain reports and flow reports in separate lists. Order is kept within each list, but how
// the two kinds interleaved is not recorded.
class RecordingSink : public LogReportSink {
public:
    void report(const QString& message) override { events << message; }
    void reportflow(const CodeEvent& event, const QString& message, const QString& flowId) override
    {
        flows.push_back({event.name, message, flowId});
    }
    QStringList events;
    std::vector<RecordedFlow> flows;
};

// A file that cannot be opened yields a null string. The caller then splits it into no lines and
// fails on the line count, before any index is used.
QString readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

class LocalLoggerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fileName()
    {
        // Date and time parts are joined without zero padding: 2024, 3, 5, 9, 7, 2 become
        // 202435972. The names therefore vary in length and do not sort by time.
        const QDateTime start(QDate(2024, 3, 5), QTime(9, 7, 2));
        QCOMPARE(LocalLogger::fileNameFor(start), QStringLiteral("korvi-202435972-log.txt"));
        // Two-digit parts keep both digits, so this start gives 20241115235910. The expected name
        // is written as two adjacent literals, which the language joins into one.
        const QDateTime late(QDate(2024, 11, 15), QTime(23, 59, 10));
        QCOMPARE(LocalLogger::fileNameFor(late),
                 QStringLiteral("korvi-2024111523591"
                                "0-log.txt"));
    }

    void lineForms_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("cloud");
        QTest::addColumn<QString>("line");
        // The spacing differs by level and is compared exactly. INFO has no space between the
        // CLOUD or LOCAL word and the dash, while WARN and ERROR have one. INFO and WARN put two
        // spaces before the arrows, ERROR one. These three levels end in a space and a newline.
        QTest::newRow("info cloud") << "INFO" << true << "2024-03-05 09:07:02 - CLOUD- [INFO]  >>> x \n";
        QTest::newRow("info local") << "INFO" << false << "2024-03-05 09:07:02 - LOCAL- [INFO]  >>> x \n";
        QTest::newRow("warn") << "WARN" << true << "2024-03-05 09:07:02 - CLOUD - [WARN]  >>> x \n";
        QTest::newRow("error") << "ERROR" << false << "2024-03-05 09:07:02 - LOCAL - [ERROR] >>> x \n";
        QTest::newRow("unknown level") << "DEBUG" << true << "";
    }
    void lineForms()
    {
        QFETCH(QString, level);
        QFETCH(bool, cloud);
        QFETCH(QString, line);
        const QDateTime at(QDate(2024, 3, 5), QTime(9, 7, 2));
        QCOMPARE(LocalLogger::getLogLevelFormat(level, QStringLiteral("x"), cloud, at), line);
    }

    void lastSevenDays()
    {
        // Half past midnight already counts as the 5th, and today comes first in the list. 2024 is
        // a leap year, so going back six days passes 29 February and ends at 2024228.
        const QDateTime now(QDate(2024, 3, 5), QTime(0, 30));
        const QStringList days = LocalLogger::getLast7days(now);
        QCOMPARE(
            days,
            (QStringList{u"202435"_s, u"202434"_s, u"202433"_s, u"202432"_s, u"202431"_s, u"2024229"_s, u"2024228"_s}));
    }

    // The kept test is plain containment on the path: a November file survives
    // while "202411" (1 January) is among the kept days; files of others are
    // never touched.
    void deletionRule_data()
    {
        QTest::addColumn<QString>("folderName");
        QTest::newRow("plain folder") << u"logs"_s;
        // The rule reads the file's name: a folder named like the logs (a
        // program folder "korvi-client") does not make the others' files ours.
        QTest::newRow("folder named like the logs") << u"korvi-client"_s;
    }
    void deletionRule()
    {
        QFETCH(QString, folderName);
        QTemporaryDir base;
        // The logs go into a named subfolder because the temporary folder's own name is generated,
        // and this test has to vary the name of the folder itself.
        QVERIFY(QDir(base.path()).mkdir(folderName));
        const QDir dir(base.filePath(folderName));
        // With 5 March as today the kept days run from 202435 back to 2024228. The first two names
        // contain one of them and stay. The 2024227 and 20241115 names contain none and go. The
        // last name has another prefix and stays whatever its date.
        const QStringList names{u"korvi-202435972-log.txt"_s, u"korvi-2024228101010-log.txt"_s,
                                u"korvi-2024227101010-log.txt"_s, u"korvi-20241115101010-log.txt"_s,
                                u"fennimar-2020-01-01.log"_s};
        for (const QString& name : names) {
            // The file object closes at the end of each pass, so no handle is still open when the
            // deletion runs.
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        LocalLogger::deleteOldLogs(dir.path(), LocalLogger::getLast7days(QDateTime(QDate(2024, 3, 5), QTime(12, 0))));
        QStringList left = QDir(dir.path()).entryList(QDir::Files);
        // Sorting makes the comparison independent of the order in which the folder is listed. By
        // character, 2024228 comes before 202435, although it is the earlier day only by
        // coincidence of the digits.
        left.sort();
        QCOMPARE(left,
                 (QStringList{u"fennimar-2020-01-01.log"_s, u"korvi-2024228101010-log.txt"_s,
                              u"korvi-202435972-log.txt"_s}));

        // The first pass removed this file, so it is created again. With 3 January as today the
        // kept days include 202413, 202412 and 202411, and the last of these is the start of
        // 20241115101010, so the same name now survives.
        QFile november(dir.filePath(QStringLiteral("korvi-20241115101010-log.txt")));
        QVERIFY(november.open(QIODevice::WriteOnly));
        november.close();
        LocalLogger::deleteOldLogs(dir.path(), LocalLogger::getLast7days(QDateTime(QDate(2024, 1, 3), QTime(12, 0))));
        QVERIFY(QFile::exists(november.fileName()));
    }

    // Only regular files of the log folder are deleted: an old-named folder,
    // a link to a folder and a link to a file stay, and nothing a link leads
    // to is touched.
    void deletionLeavesFoldersAndLinks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("folder") << "folder";
        QTest::newRow("link to a folder") << "folder link";
        QTest::newRow("link to a file") << "file link";
    }
    void deletionLeavesFoldersAndLinks()
    {
        QFETCH(QString, kind);
        QTemporaryDir logs;
        QTemporaryDir outside;
        QVERIFY(QDir(outside.path()).mkdir(QStringLiteral("target")));
        const QString outsideFile = outside.filePath(QStringLiteral("target/keep.txt"));
        QFile keep(outsideFile);
        QVERIFY(keep.open(QIODevice::WriteOnly));
        keep.write("kept");
        keep.close();

        // The entry begins like a log and contains none of the kept days. What changes from row to
        // row is its kind: a real folder, a link to a folder, or a link to a file.
        const QString entry = logs.filePath(QStringLiteral("korvi-2020101010-old"));
        QString reached; // what the entry holds or leads to
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir(logs.path()).mkdir(QFileInfo(entry).fileName()));
            reached = entry + QStringLiteral("/korvi-2020101010-log.txt");
            QFile inner(reached);
            QVERIFY(inner.open(QIODevice::WriteOnly));
        } else if (kind == QLatin1String("folder link")) {
            // QFile::link takes the existing target first and the new link's path second.
            QVERIFY(QFile::link(outside.filePath(QStringLiteral("target")), entry));
            reached = outsideFile;
        } else {
            QVERIFY(QFile::link(outsideFile, entry));
            reached = outsideFile;
        }
        // An ordinary old log beside the entry acts as the control. Its removal shows that the
        // deletion really ran over this folder, without which the survival of the entry would
        // prove nothing.
        const QString oldFile = logs.filePath(QStringLiteral("korvi-2020101010-log.txt"));
        QFile old(oldFile);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.close();

        LocalLogger::deleteOldLogs(logs.path(), LocalLogger::getLast7days(QDateTime(QDate(2024, 3, 5), QTime(12, 0))));

        QVERIFY(!QFile::exists(oldFile));
        // QFile::exists follows links and would only tell about the target. QFileInfo::isSymLink
        // looks at the link itself, and isDir covers the row with a real folder.
        const QFileInfo left(entry);
        QVERIFY(left.isSymLink() || left.isDir());
        QVERIFY(QFile::exists(reached));
        QVERIFY(QFile::exists(outsideFile));
    }

    void routing()
    {
        QTemporaryDir dir;
        LocalLogger::initAt(dir.path(), QDateTime::currentDateTime());
        RecordingSink sink;
        // Log is given the address of a local object, so it has to be detached before this
        // function returns.
        Log::setReportSink(&sink);

        // Seven calls give five lines, three events and three flows. An empty message writes no
        // line and no event; with isFlowReport set it still sends its flow. Calls with reporting
        // switched off reach the file only.
        Log::info(QString());
        Log::info(QString(), {.isFlowReport = true, .flowCode = codeEvent(QStringLiteral("OPENAPP"))});
        Log::info(QStringLiteral("quiet"), {.isReport = false});
        Log::error(QStringLiteral("boom"));
        Log::error(QStringLiteral("local boom"), false);
        Log::trace(QStringLiteral("traced"));
        Log::info(
            QStringLiteral("ended"),
            {.isFlowReport = true, .flowCode = codeEvent(QStringLiteral("ENDFLOW")), .flow_id = QStringLiteral("F9")});
        // Detached before the comparisons, because a failing QCOMPARE or QVERIFY returns at once
        // and would leave Log pointing at a destroyed sink.
        Log::setReportSink(nullptr);

        const QStringList lines = readAll(LocalLogger::currentFile()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 5);
        // Only the line endings are compared, since each line starts with the current time.
        QVERIFY(lines.at(0).endsWith(QStringLiteral(" - LOCAL- [INFO]  >>> quiet ")));
        // Error lines carry the report flag in the file text, while the sink below receives the
        // bare "boom".
        QVERIFY(lines.at(1).endsWith(QStringLiteral(" - CLOUD - [ERROR] >>> boom(isReport=true) ")));
        QVERIFY(lines.at(2).endsWith(QStringLiteral(" - LOCAL - [ERROR] >>> local boom(isReport=false) ")));
        QVERIFY(lines.at(3).endsWith(QStringLiteral(" - CLOUD- [INFO]  >>> traced ")));
        QVERIFY(lines.at(4).endsWith(QStringLiteral(" - CLOUD- [INFO]  >>> ended ")));

        QCOMPARE(sink.events, (QStringList{u"boom"_s, u"traced"_s, u"ended"_s}));
        QCOMPARE(sink.flows.size(), size_t(3));
        QCOMPARE(sink.flows.at(0).event, QStringLiteral("OPENAPP"));
        QCOMPARE(sink.flows.at(0).message, QString());
        QCOMPARE(sink.flows.at(1).flowId, QString());
        // Only the last call names a flow_id; the flow before it arrives with an empty one.
        QCOMPARE(sink.flows.at(2).flowId, QStringLiteral("F9"));
        QCOMPARE(sink.flows.at(2).message, QStringLiteral("ended"));
    }
};

HALVANE_TEST(LocalLoggerTest);

#include "tst_local_logger.moc"
