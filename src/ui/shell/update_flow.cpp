#include "ui/shell/update_flow.h"

#include "net/update/self_update.h"
#include "ui/shell/root_controller.h"

#include <QCoreApplication>

UpdateFlow::UpdateFlow(RootController* root, QObject* parent)
    : QObject(parent)
    , m_root(root)
    , m_update(new SelfUpdate(this))
{
    connect(m_update, &SelfUpdate::progress, this, [this](double value) {
        if (m_root)
            m_root->setProgress(value);
    });
    connect(m_update, &SelfUpdate::handOver, this, [] { QCoreApplication::exit(0); });
    connect(root, &RootController::updateAccepted, this, [this](const QString& url) { download(url); });
}

void UpdateFlow::provide(RootServices& services)
{
    const QPointer<UpdateFlow> self(this);
    services.checkUpdaterVersion = [] { SelfUpdate::checkUpdaterVersion(); };
    services.deleteDownloadZip = []() -> QCoro::Task<void> {
        SelfUpdate::deleteDownloadZip();
        co_return;
    };
    services.checkUpdate = [self](const QString& phone) {
        if (self)
            self->check(phone);
    };
}

QCoro::Task<void> UpdateFlow::check(QString phone)
{
    const QPointer<UpdateFlow> self(this);
    const std::optional<QString> url = co_await m_update->checkUpdate(phone);
    if (!self || !url || !m_root)
        co_return;
    m_root->offerUpdate(*url);
}

QCoro::Task<void> UpdateFlow::download(QString url)
{
    if (m_downloading)
        co_return;
    m_downloading = true;
    const QPointer<UpdateFlow> self(this);
    const SelfUpdate::Outcome outcome = co_await m_update->updateKorvi(url);
    if (!self)
        co_return;
    m_downloading = false;
    const QString error = errorText(outcome);
    if (!error.isEmpty() && m_root)
        m_root->setUpdateError(error);
}

QString UpdateFlow::errorText(SelfUpdate::Outcome outcome)
{
    switch (outcome) {
    case SelfUpdate::Outcome::DownloadFailed:
        return QStringLiteral("更新文件下载失败，请检查网络后重试");
    case SelfUpdate::Outcome::WrongSha256:
        return QStringLiteral("更新文件校验失败，请重新下载");
    case SelfUpdate::Outcome::HandedOver:
    case SelfUpdate::Outcome::UpdaterNotStarted:
        // A hand-over ends the client; an updater that did not start is only
        // logged and the dialog stays at 100 %.
        break;
    }
    return {};
}
