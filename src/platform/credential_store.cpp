/*
 * Reads, writes and deletes secrets by key through QtKeychain jobs that coroutines await. `read`,
 * `write` and `remove` follow one path: build the job in the coroutine, prepare it, start it,
 * suspend until `finished`, then look at its error. That error gives the return value and also
 * sets m_available, which describes only the latest finished call.
 */
#include "platform/credential_store.h"

#include <QCoroSignal>
#include <qt6keychain/keychain.h>

namespace {

template <typename Job> void prepare(Job& job, const QString& key)
{
    // The job is a local of the coroutine, which destroys it; a self-deleting job would be freed
    // twice.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(key);
}

bool storeAnswered(QKeychain::Error error)
{
    // EntryNotFound passes as an answer, so reading an absent key gives nullopt while
    // `available()` stays true.
    return error != QKeychain::NoBackendAvailable && error != QKeychain::NotImplemented
        && error != QKeychain::OtherError && error != QKeychain::AccessDenied;
}

} // namespace

CredentialStore::CredentialStore(QString service)
    : m_service(std::move(service))
{
}

QCoro::Task<std::optional<QString>> CredentialStore::read(QString key)
{
    QKeychain::ReadPasswordJob job(m_service);
    prepare(job, key);
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
    m_available = storeAnswered(job.error());
    if (job.error() != QKeychain::NoError)
        co_return std::nullopt;
    co_return job.textData();
}

QCoro::Task<bool> CredentialStore::write(QString key, QString secret)
{
    QKeychain::WritePasswordJob job(m_service);
    prepare(job, key);
    job.setTextData(secret);
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
    m_available = storeAnswered(job.error());
    co_return job.error() == QKeychain::NoError;
}

QCoro::Task<bool> CredentialStore::remove(QString key)
{
    QKeychain::DeletePasswordJob job(m_service);
    prepare(job, key);
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
    // An entry that is already absent counts as removed, so a repeated `remove` still returns
    // true.
    const bool gone = job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound;
    m_available = storeAnswered(job.error()) || job.error() == QKeychain::EntryNotFound;
    co_return gone;
}
