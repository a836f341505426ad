#pragma once

#include "ui/home/home_callbacks.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

class HomeModel;
class PopupLayers;
class QLabel;
class QPushButton;
class PopWindowDialog;

// The main frame while logged in. Its duties that are not drawing live in
// HomeModel; this widget shows the user and the logout control.
class Home : public QWidget {
    Q_OBJECT
public:
    Home(QWidget* parent, HomeCallbacks callbacks, QJsonObject userRecord);
    ~Home() override;

    HomeModel* model() const { return m_model; }
    // The popups' widgets over the page; each popup registers its factory here.
    PopupLayers* popupLayers() const { return m_popupLayers; }
    // The root controller's newer record.
    void setUserRecord(QJsonObject record);
    void toShowSignIn();
    void toShowInventPage();

    // The confirmed logout: asks first, ends a held service on "确定".
    void logoutFn();
    PopWindowDialog* openDialog() const;

    void refresh();

private:
    HomeModel* m_model = nullptr;
    PopupLayers* m_popupLayers = nullptr;
    QWidget* m_column = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_balance = nullptr;
    QLabel* m_welcome = nullptr;
    QPushButton* m_logout = nullptr;
    QPointer<PopWindowDialog> m_dialog;
};
