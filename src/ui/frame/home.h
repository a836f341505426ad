#pragma once

#include "ui/home/home_callbacks.h"
#include "ui/home/page.h"

#include <QColor>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>

class HomeModel;
class PopupLayers;
class PopWindowDialog;
class UserInfo;

// The main frame while logged in: the left column and, beside it, one page
// at a time, with the popups over both. Its duties that are not drawing live
// in HomeModel.
class Home : public QWidget {
    Q_OBJECT
public:
    // The left column's slot; the page takes the rest of the width.
    static constexpr int columnSlotWidth = 276;

    Home(QWidget* parent, HomeCallbacks callbacks, QJsonObject userRecord);
    ~Home() override;

    HomeModel* model() const { return m_model; }
    // The popups' widgets over the page; each popup registers its factory here.
    PopupLayers* popupLayers() const { return m_popupLayers; }
    UserInfo* userInfoStateKey() const;
    // The page shown now, and the page it was made for.
    QWidget* pageWidget() const { return m_page; }
    Page shownPage() const { return m_shownPage; }
    // The root controller's newer record.
    void setUserRecord(QJsonObject record);
    void toShowSignIn();
    void toShowInventPage();

    // The confirmed logout: asks first, ends a held service on "确定".
    void logoutFn();
    PopWindowDialog* openDialog() const;

    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void registerPopups();
    void showCurrentPage();
    void applyTheme();

    HomeModel* m_model = nullptr;
    PopupLayers* m_popupLayers = nullptr;
    QPointer<UserInfo> m_userInfo;
    QWidget* m_pageArea = nullptr;
    QPointer<QWidget> m_page;
    Page m_shownPage = Page::home;
    QPointer<PopWindowDialog> m_dialog;
    QColor m_background;
};
