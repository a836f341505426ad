#pragma once

#include "ui/home/method_name.h"
#include "ui/tasks/task_life.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QWidget>

#include <functional>

class AccountCard;
class QLabel;
class UserRow;

// The user card at the foot of the left column: the user row, the account
// box and, when the balance runs low, a warning. It keeps its own copy of the
// user record, with its defaults written in, replaced on every refresh.
class BottomPage : public QWidget {
    Q_OBJECT
public:
    // The card's box; the margin above it keeps the foot of the column still.
    static constexpr int tallHeight = 250;
    static constexpr int tallMargin = 20;
    static constexpr int shortHeight = 190;
    static constexpr int shortMargin = 80;

    using CheckAndBind = std::function<QCoro::Task<bool>(QJsonObject record)>;

    BottomPage(QWidget* parent, std::function<void(const QString& page)> openAccount,
               std::function<void(MethodName name, const QJsonValue& data)> toMethod, CheckAndBind checkAndBind = {});

    void setUserRecord(QJsonObject record);
    // Without a store there is no recharge button.
    void setShowShop(bool offered);

    const QJsonObject& userRecord() const { return m_userRecord; }
    int cardHeight() const;
    bool warningShown() const;
    // A recharge or exchange tap waits for the record or the binding dialog.
    bool isChecking() const { return m_checking; }
    UserRow* userRow() const { return m_userRow; }
    AccountCard* accountCard() const { return m_accountCard; }

    void openActionFn(const QString& page);
    void logoutFn();

Q_SIGNALS:
    // "兑换" passed the binding check: the exchange-code dialog's turn.
    void exchangeRequested();

private:
    QWidget* buildWarning(QWidget* parent);
    void applyTheme();
    void refresh();
    void startBoundAction(std::function<void()> action);
    QCoro::Task<void> runBoundAction(TaskLife life, std::function<void()> action);

    std::function<void(const QString& page)> m_openAccount;
    std::function<void(MethodName name, const QJsonValue& data)> m_toMethod;
    CheckAndBind m_checkAndBind;
    QJsonObject m_userRecord;
    QWidget* m_box = nullptr;
    UserRow* m_userRow = nullptr;
    AccountCard* m_accountCard = nullptr;
    QWidget* m_warning = nullptr;
    bool m_checking = false;
};
