#pragma once

#include <QJsonObject>
#include <QPixmap>
#include <QWidget>

class PlainCell;
class QLabel;

// One time card of the account page: a valid one shows its name (the whole
// name as a tool tip when it is longer than 6 characters), the minutes left
// and its validity; an expired one, in grey, its name and "已失效".
class HeldTimeCard : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize cardSize{168, 88};

    HeldTimeCard(QWidget* parent, const QJsonObject& card, bool valid);

    PlainCell* nameLabel() const { return m_name; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_background;
    PlainCell* m_name = nullptr;
};
