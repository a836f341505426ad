#pragma once

#include <QWidget>

class QLabel;

// The account page's coins: "金币" and, beside the coin picture, the balance
// with thousands separated by commas.
class CoinBlock : public QWidget {
    Q_OBJECT
public:
    explicit CoinBlock(QWidget* parent);

    void refresh(qint64 coin);
    QLabel* amountLabel() const { return m_amount; }

private:
    void applyTheme();

    QLabel* m_title = nullptr;
    QLabel* m_picture = nullptr;
    QLabel* m_amount = nullptr;
};
