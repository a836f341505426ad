/*
 * Takes the self-update from the check after a login to the hand-over, and holds the state its
 * dialog shows. checkOnce starts check, a found address goes to offerUpdate, and the user's answer
 * comes back through handleUpdate, which starts download. Each step that alters what is shown
 * emits changed().
 */
#include "ui/shell/update_flow.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

// A free coroutine keeps its arguments in its own frame; a capturing
// coroutine lambda would read them from a lambda that may be gone.
QCoro::Task<void> checkOnceOf(QPointer<UpdateFlow> flow, QString phone)
{
    if (flow)
        co_await flow->checkOnce(std::move(phone));
}

} // namespace

UpdateFlow::UpdateFlow(QObject* parent)
    : QObject(parent)
    , m_update(new SelfUpdate(this))
{
    connect(m_update, &SelfUpdate::progress, this, [this](double value) {
        m_progress = value;
        Q_EMIT changed();
    });
    connect(m_update, &SelfUpdate::handOver, this, [] { QCoreApplication::exit(0); });
}

void UpdateFlow::provide(RootServices& services)
{
    const QPointer<UpdateFlow> self(this);
    services.checkUpdaterVersion = [] { SelfUpdate::checkUpdaterVersion(); };
    // The service holds a guarded pointer, so a call after this object is gone yields a task that
    // simply finishes.
    services.checkUpdateOnce = [self](QString phone) { return checkOnceOf(self, std::move(phone)); };
}

QCoro::Task<void> UpdateFlow::checkOnce(QString phone)
{
    if (m_updateChecked)
        co_return;
    SelfUpdate::deleteDownloadZip();
    // Set before the check begins, so a second login during a slow check does not start another.
    // The check is not awaited: it runs on by itself and the caller is free once it first
    // suspends.
    m_updateChecked = true;
    check(std::move(phone));
}

QCoro::Task<void> UpdateFlow::check(QString phone)
{
    const QPointer<UpdateFlow> self(this);
    const std::optional<QString> url = co_await m_update->checkUpdate(phone);
    // No address means there is nothing to offer, and no dialog appears.
    if (!self || !url)
        co_return;
    offerUpdate(*url);
}

void UpdateFlow::offerUpdate(const QString& downloadUrl)
{
    m_downloadUrl = downloadUrl;
    m_showUpdate = true;
    Q_EMIT changed();
}

// Accepting keeps the dialog up and clears the old error before the download starts; declining
// hides it. The address stays stored, so a retry uses the same one.
void UpdateFlow::handleUpdate(bool accept)
{
    m_showUpdate = accept;
    m_updateError.clear();
    Q_EMIT changed();
    if (accept)
        download(m_downloadUrl);
}

QCoro::Task<void> UpdateFlow::download(QString url)
{
    // A second acceptance while a download runs is ignored.
    if (m_downloading)
        co_return;
    m_downloading = true;
    const QPointer<UpdateFlow> self(this);
    const SelfUpdate::Outcome outcome = co_await m_update->updateKorvi(url);
    if (!self)
        co_return;
    // Cleared before changed() announces the error, so a retry made in response is not turned away
    // by the check above.
    m_downloading = false;
    const QString error = errorText(outcome);
    if (!error.isEmpty()) {
        m_updateError = error;
        Q_EMIT changed();
    }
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
    // An empty text tells download that there is no error to show.
    return {};
}
