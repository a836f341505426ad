#pragma once

#include <QWidget>

class QLabel;
class PictureFetcher;
class QPushButton;
struct UserCardFields;

// The user card's top row: avatar, name, "ID: " and the user id, and an arrow
// to the account. While the mouse is over the row a small "退出登录" button
// shows beside the id.
class UserRow : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize rowSize{242, 60};

    explicit UserRow(QWidget* parent);

    void setUser(const UserCardFields& fields);
    // "1" shows the logout button, anything else hides it.
    void showLogoutFn(const QString& flag);
    QString logoutShown() const { return m_logoutShown; }
    QPushButton* logoutButton() const { return m_logout; }

Q_SIGNALS:
    // A tap on the row (not on its logout button).
    void tapped();
    void logoutClicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QWidget* buildNameColumn();
    void applyTheme();
    void showAvatar(const QString& headerUrl);

    QLabel* m_avatar = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_id = nullptr;
    QPushButton* m_logout = nullptr;
    QLabel* m_arrow = nullptr;
    QString m_logoutShown = QStringLiteral("0");
    QString m_headerUrl;
    PictureFetcher* m_pictures = nullptr;
    bool m_pressed = false;
};
