#include "test_registry.h"

#include "net/cipher/invite_marker.h"

#include <QTest>

// The invitation marker is read from the environment before the value the
// build carries, like the payload key.
class InviteMarkerTest : public QObject {
    Q_OBJECT
    QByteArray m_before;

private Q_SLOTS:
    void init() { m_before = qgetenv("HALVANE_INVITE_MARKER"); }

    void cleanup()
    {
        if (m_before.isEmpty())
            qunsetenv("HALVANE_INVITE_MARKER");
        else
            qputenv("HALVANE_INVITE_MARKER", m_before);
    }

    void environmentBeforeBuildValue()
    {
        qunsetenv("HALVANE_INVITE_MARKER");
        const QString built = InviteMarker::value();
        if (!built.isEmpty()) {
            // A build that carries one carries a whole marker.
            QCOMPARE(built.size(), 8);
            QVERIFY(built.startsWith(QLatin1Char('|')) && built.endsWith(QLatin1Char('|')));
        }
        qputenv("HALVANE_INVITE_MARKER", "|aB3dE9|");
        QCOMPARE(InviteMarker::value(), QStringLiteral("|aB3dE9|"));
        qunsetenv("HALVANE_INVITE_MARKER");
        QCOMPARE(InviteMarker::value(), built);
    }
};

HALVANE_TEST(InviteMarkerTest);
#include "tst_invite_marker.moc"
