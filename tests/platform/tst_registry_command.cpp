/*
 * Runs the registry command in the sequence a caller would use: query a value that is absent, add
 * it, then query it again and parse the output. A second test feeds it incomplete or unsupported
 * commands and expects failure through the exit code.
 */
#include "test_registry.h"

#include "core/config/reg_query_output.h"
#include "platform/registry_command.h"

#include <QCoroTask>
#include <QTest>
#include <QUuid>

// The stand-in of `reg` keeps the contract callers rely on: exit code 1 for a
// missing value, the reg.exe output layout for a present one.
class RegistryCommandTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void queryAddQuery()
    {
        // A new UUID in each run makes the key unique, so the first query finds nothing even if an
        // earlier run left its values behind.
        const QString key = QStringLiteral("HKLM\\SOFTWARE\\HalvaneTest") + QUuid::createUuid().toString(QUuid::Id128);
        const QStringList query{QStringLiteral("query"), key, QStringLiteral("/v"), QStringLiteral("ClientKey")};
        QCOMPARE(QCoro::waitFor(RegistryCommand::run(query)).exitCode, 1);

        // In reg.exe syntax, /f overwrites without asking. The data contains a space, so a parser
        // that stopped at the first word would return "channel" and fail below.
        const QStringList add{QStringLiteral("add"), key,
                              QStringLiteral("/v"),  QStringLiteral("ClientKey"),
                              QStringLiteral("/t"),  QStringLiteral("REG_SZ"),
                              QStringLiteral("/d"),  QStringLiteral("channel 7"),
                              QStringLiteral("/f")};
        QCOMPARE(QCoro::waitFor(RegistryCommand::run(add)).exitCode, 0);

        const RegCommandResult found = QCoro::waitFor(RegistryCommand::run(query));
        QCOMPARE(found.exitCode, 0);
        QCOMPARE(parseRegQueryClientKey(found.standardOutput), QStringLiteral("channel 7"));
    }

    // An empty command, a delete and an add without a value all end in exit code 1. That is also
    // the code for a missing value, so a caller cannot tell the two cases apart by the code alone.
    void malformedCommandsFail()
    {
        QCOMPARE(QCoro::waitFor(RegistryCommand::run({})).exitCode, 1);
        QCOMPARE(QCoro::waitFor(RegistryCommand::run({QStringLiteral("delete"), QStringLiteral("HKLM\\X")})).exitCode,
                 1);
        QCOMPARE(QCoro::waitFor(RegistryCommand::run({QStringLiteral("add"), QStringLiteral("HKLM\\X")})).exitCode, 1);
    }
};

HALVANE_TEST(RegistryCommandTest);

#include "tst_registry_command.moc"
