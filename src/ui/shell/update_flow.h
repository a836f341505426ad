#pragma once

#include "net/update/self_update.h"
#include "ui/shell/root_services.h"

#include <QObject>

// Self-update and the update dialog's state. After the first completed login
// of the run it deletes a leftover archive and asks the update service once;
// an offered version shows the dialog, whose button downloads with progress,
// and the hand-over to the updater ends the client with exit code 0. A
// download that fails (or brings the wrong archive) puts its reason on the
// dialog, which then offers a retry and a way to close it.
class UpdateFlow : public QObject {
    Q_OBJECT
public:
    explicit UpdateFlow(QObject* parent = nullptr);

    // Fills the self-update entries of the root controller's services.
    void provide(RootServices& services);

    // The check after a completed login, once per process: deletes a leftover
    // archive, then starts the check without waiting for it.
    QCoro::Task<void> checkOnce(QString phone);
    // The dialog's answer: true downloads (again, after a failure), false closes it.
    void handleUpdate(bool accept);
    void offerUpdate(const QString& downloadUrl);

    bool updateChecked() const { return m_updateChecked; }
    bool showUpdate() const { return m_showUpdate; }
    double progress() const { return m_progress; }
    QString downloadUrl() const { return m_downloadUrl; }
    // Why the download stopped (empty while it runs).
    QString updateError() const { return m_updateError; }

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> check(QString phone);
    QCoro::Task<void> download(QString url);
    static QString errorText(SelfUpdate::Outcome outcome);

    SelfUpdate* m_update = nullptr;
    bool m_downloading = false;
    bool m_updateChecked = false;
    bool m_showUpdate = false;
    double m_progress = 0;
    QString m_downloadUrl;
    QString m_updateError;
};
