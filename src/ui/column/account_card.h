#pragma once

#include <QPixmap>
#include <QWidget>

class CardButton;
class QLabel;
class TapLabel;
struct UserCardFields;

// The user card's account box: "我的账户" with the recharge and exchange
// buttons, and the coins and remaining time below. Its picture background is
// the same in both skins, so its lettering is fixed white.
class AccountCard : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize cardSize{244, 118};

    explicit AccountCard(QWidget* parent);

    void setUser(const UserCardFields& fields);
    // "0" hides the recharge button; "兑换" stays.
    void setShowShop(bool offered);

    CardButton* rechargeButton() const { return m_recharge; }
    CardButton* exchangeButton() const { return m_exchange; }

Q_SIGNALS:
    void accountTapped();
    void rechargeTapped();
    void exchangeTapped();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildTopRow();
    QWidget* buildBalanceRow();
    QWidget* buildBalance(const QString& icon, const QString& label, QLabel*& value);
    static void showValue(QLabel* label, const QString& text);

    QPixmap m_background;
    TapLabel* m_title = nullptr;
    CardButton* m_recharge = nullptr;
    CardButton* m_exchange = nullptr;
    QLabel* m_coin = nullptr;
    QLabel* m_time = nullptr;
};
