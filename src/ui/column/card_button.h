#pragma once

#include <QAbstractButton>
#include <QPixmap>

// A button of the account card: either a picture (recharge) or a red-orange
// pill with white lettering (exchange). It dims to 60 % while the mouse is
// over it.
class CardButton : public QAbstractButton {
    Q_OBJECT
public:
    // A picture button; `label` is what it says, for screen readers.
    CardButton(const QString& label, const QPixmap& picture, QSize size, QWidget* parent);
    // A drawn pill with `label` on it.
    CardButton(const QString& label, QSize size, QWidget* parent);

    bool isDimmed() const { return m_hovered; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setUp(const QString& label, QSize size);

    QPixmap m_picture;
    bool m_hovered = false;
};
