#pragma once

#include "core/store/charge_amounts.h"
#include "core/store/pay_code.h"
#include "ui/tasks/task_life.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QTimer>

// The payment popup's state: the item paid for with its amounts, the payment
// code and its expiry, and the agreement's address. The expiry timer is a
// child, so it ends with the popup.
class ChargePageState : public QObject {
    Q_OBJECT
public:
    static constexpr int expiryMs = 180 * 1000;

    // A missing price or list price counts as 0 and is written into the item.
    explicit ChargePageState(QJsonObject item, QObject* parent = nullptr);

    // Requests the first code and reads the agreement's address.
    void start();

    // Asks for a new code for the same item; nothing while one is on its way.
    void toCreateQrFn();
    // Reads the stored agreement address (preference `bprotocol`).
    void intProtocol();
    // A create_qr answer body arrived (empty for a failed call): a code in it
    // replaces the shown one and starts its expiry again.
    void answerArrived(const QJsonObject& body);
    // The code grew too old: the cover shows.
    void expire();

    const QJsonObject& item() const { return m_item; }
    const ChargeAmounts& amounts() const { return m_amounts; }
    const PayCode& code() const { return m_code; }
    const QString& protocolUrl() const { return m_protocolUrl; }
    // Whether the expiry is running.
    bool expiryRunning() const { return m_expiry.isActive(); }

    // For tests: a shorter life of a code.
    void setExpiryMs(int ms) { m_expiry.setInterval(ms); }

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> createQr(TaskLife life);

    QJsonObject m_item;
    ChargeAmounts m_amounts;
    PayCode m_code;
    QString m_protocolUrl;
    QTimer m_expiry;
};
