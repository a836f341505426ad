#include "test_registry.h"

#include "ui/shell/update_flow.h"

#include <QDir>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

// The update dialog's state while the self-update downloads, run in a
// private program folder.
class UpdateFlowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_previousDir;

    static quint16 closedPort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }

private Q_SLOTS:
    void init()
    {
        m_previousDir = QDir::currentPath();
        m_folder = std::make_unique<QTemporaryDir>();
        QDir::setCurrent(m_folder->path());
    }
    void cleanup()
    {
        QDir::setCurrent(m_previousDir);
        m_folder.reset();
    }

    // A download that fails puts its reason on the dialog; accepting again
    // retries (the reason goes while it runs), declining closes the dialog.
    void aFailedDownloadLeavesAReasonAndAWayOut()
    {
        UpdateFlow updates;
        const QString failed = QStringLiteral("更新文件下载失败，请检查网络后重试");
        updates.offerUpdate(QStringLiteral("http://127.0.0.1:%1/download/halvane.zip").arg(closedPort()));
        updates.handleUpdate(true);
        QTRY_COMPARE_WITH_TIMEOUT(updates.updateError(), failed, 15000);
        QVERIFY(updates.showUpdate());

        updates.handleUpdate(true);
        QCOMPARE(updates.updateError(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(updates.updateError(), failed, 15000);

        updates.handleUpdate(false);
        QVERIFY(!updates.showUpdate());
        QCOMPARE(updates.updateError(), QString());
    }
};
HALVANE_TEST(UpdateFlowTest);

#include "tst_update_flow.moc"
