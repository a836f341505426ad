#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>

// One entry of the side menu: an icon and a label on a rounded background that
// shows while the entry is selected or under the mouse. The menu decides the
// state; the entry only draws it and reports the mouse.
class SideMenuItem : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr QSize itemSize{242, 40};

    SideMenuItem(const QString& label, QWidget* parent);

    // The skin's look: the plain and the selected icon, the label colours and
    // the highlight (no highlight colour: none drawn).
    struct Look {
        QPixmap icon;
        QPixmap selectedIcon;
        QColor text;
        QColor selectedText;
        QColor highlight;
    };
    void setLook(const Look& look);
    void setState(bool selected, bool hovered);
    bool isSelected() const { return m_selected; }
    bool isHighlighted() const { return m_selected || m_hovered; }
    // What the entry shows now, for the gallery's eye and the tests.
    const QPixmap& shownIcon() const;
    QColor shownTextColor() const;

Q_SIGNALS:
    void hoverChanged(bool inside);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Look m_look;
    bool m_selected = false;
    bool m_hovered = false;
};
