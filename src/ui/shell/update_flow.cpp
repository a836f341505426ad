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
    const QPointer<UpdateFlow> self(this);
    co_await m_update->updateKorvi(url);
    if (!self)
        co_return;
}
