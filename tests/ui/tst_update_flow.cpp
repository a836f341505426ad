#include "test_registry.h"

#include "root_world.h"

#include "core/codes/logout_type.h"
#include "core/state/global_notify.h"
#include "core/state/names.h"
#include "ui/shell/update_flow.h"

#include <QDir>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

// The self-update, run in a private program folder: the check once per run
// after a login, and the dialog's state while it downloads.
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

    // An offered version is shown after the first login of the run only;
    // accepting it hides nothing until the download hands over.
    void updateOfferedOnceAfterFirstLogin()
    {
        RootWorld world({QStringLiteral("--offer-update"), QStringLiteral("9.9.9")});
        QVERIFY(world.ready);
        auto controller = world.makeController();
        UpdateFlow updates;
        RootServices services;
        services.killFlow = [&world](const QString& reason) { world.kills << reason; };
        updates.provide(services);
        controller->setServices(services);
        controller->start();
        QTRY_VERIFY(!GlobalNotify::instance().wxQrcode().isEmpty());
        world.scan(QStringLiteral("13800000005"));
        QTRY_VERIFY(loggedIn());
        QTRY_VERIFY(updates.showUpdate());
        QVERIFY(updates.downloadUrl().contains(QStringLiteral("/download/halvane.zip")));

        updates.handleUpdate(false);
        controller->handleLogout(LogoutType::byUser);
        QTRY_COMPARE(GlobalNotify::instance().loginState(), QString(LOGIN_STATE::NOT_LOGIN));
        QTRY_VERIFY(!GlobalNotify::instance().wxQrcode().isEmpty());
        world.scan(QStringLiteral("13800000005"));
        QTRY_VERIFY(loggedIn());
        QTest::qWait(500);
        QVERIFY(!updates.showUpdate());
    }
};
HALVANE_TEST(UpdateFlowTest);

#include "tst_update_flow.moc"
