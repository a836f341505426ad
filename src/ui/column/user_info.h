#pragma once

#include "ui/home/method_name.h"

#include <QColor>
#include <QJsonValue>
#include <QPointer>
#include <QWidget>

class BottomPage;
class Header;
class FrameLink;
class SideMenu;

// The left column of the main frame: header, side menu, the queue panel's
// place and the user card. Everything it shows comes from the main frame's
// model, and every action goes back to it.
class UserInfo : public QWidget {
    Q_OBJECT
public:
    static constexpr int columnWidth = 275;

    UserInfo(QWidget* parent, FrameLink* model);

    // Takes the frame's newer record and show-shop flag.
    void refresh();
    // The frame switched pages: select the matching side-menu entry.
    void setSideMenuFn(int index);
    void curSetPageFn(const QString& page);
    void openAccount(const QString& page);
    void toMethod(MethodName name, const QJsonValue& argument);

    // Where the queue panel goes: a box with a zero-margin vertical layout
    // between the side menu and the user card.
    QWidget* queuePanelPlace() const { return m_queuePlace; }
    SideMenu* sideMenuKey() const;
    BottomPage* bottomPage() const { return m_bottomPage; }

Q_SIGNALS:
    // "兑换" passed the binding check.
    void exchangeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyTheme();

    QPointer<FrameLink> m_model;
    Header* m_header = nullptr;
    QPointer<SideMenu> m_sideMenu;
    QWidget* m_queuePlace = nullptr;
    BottomPage* m_bottomPage = nullptr;
    QColor m_background;
    QColor m_border;
};
