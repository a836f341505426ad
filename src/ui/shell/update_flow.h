#pragma once

#include "net/update/self_update.h"
#include "ui/shell/root_services.h"

#include <QObject>
#include <QPointer>

class RootController;

// Ties self-update to the root controller: the check after the first login
// offers the dialog, the dialog's button downloads with progress, and the
// hand-over to the updater ends the client with exit code 0. A download that
// fails (or brings the wrong archive) puts its reason on the dialog, which
// then offers a retry and a way to close it.
class UpdateFlow : public QObject {
    Q_OBJECT
public:
    UpdateFlow(RootController* root, QObject* parent = nullptr);

    // Fills the self-update entries of the root controller's services.
    void provide(RootServices& services);

private:
    QCoro::Task<void> check(QString phone);
    QCoro::Task<void> download(QString url);
    static QString errorText(SelfUpdate::Outcome outcome);

    QPointer<RootController> m_root;
    SelfUpdate* m_update = nullptr;
    bool m_downloading = false;
};
