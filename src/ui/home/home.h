#pragma once

#include "ui/home/home_callbacks.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

class HomeModel;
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
    QWidget* m_column = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_balance = nullptr;
    QLabel* m_welcome = nullptr;
    QPushButton* m_logout = nullptr;
    QPointer<PopWindowDialog> m_dialog;
};
