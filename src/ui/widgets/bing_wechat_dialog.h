#pragma once

#include "ui/tasks/task_life.h"
#include "ui/widgets/dialog_frame.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>

class CloseCross;
class QLabel;
class QTimer;

// Shows the WeChat QR code that binds the logged-in account. With polling on,
// it fetches the user record every 2 seconds and, once the record carries a
// wx_openid, closes with result 1 and the toast "绑定微信成功". The close
// cross closes it with result 0; the polling ends with the dialog.
class BingWechatDialog : public DialogFrame {
    Q_OBJECT
public:
    using UserInfoFetch = std::function<QCoro::Task<std::optional<QJsonObject>>()>;

    static constexpr QSize cardSize{500, 500};
    static constexpr int cornerRadius = 8;
    static constexpr int pollIntervalMs = 2000;
    static constexpr QSize qrSize{184, 184};

    // `qrBase64`: the Base64 text of a PNG (no "data:" prefix).
    BingWechatDialog(QWidget* window, QString qrBase64, bool polling);

    // Where the polling reads the user record (default: api::getUserInfo).
    void setUserInfoFetch(UserInfoFetch fetch);
    // Replaces the 2-second polling interval (tests poll faster).
    void setPollInterval(int ms);
    bool isPolling() const;
    void applyTheme();

    static bool hasWxOpenid(const QJsonObject& record);

private:
    void build(const QString& qrBase64);
    void onPollTick();
    QCoro::Task<void> poll(TaskLife life, UserInfoFetch fetch);
    void onBound();

    UserInfoFetch m_fetch;
    QTimer* m_timer = nullptr;
    bool m_pollInFlight = false;
    CloseCross* m_close = nullptr;
    QLabel* m_picture = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_hint = nullptr;
    QLabel* m_qr = nullptr;
};
