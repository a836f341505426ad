#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

// The content of the kick notice's card: "该账号已在其他设备登录" and
// "知道了", which runs the callback it was given.
class KickDialog : public QWidget {
    Q_OBJECT
public:
    KickDialog(QWidget* card, std::function<void()> backByKick);

    void refresh();

private:
    std::function<void()> m_backByKick;
    QLabel* m_text = nullptr;
    QPushButton* m_ok = nullptr;
};
