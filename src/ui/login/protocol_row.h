#pragma once

#include "core/login/protocol_urls.h"

#include <QWidget>

class QLabel;
class TapLabel;

// "登录即表示同意《用户协议》《隐私政策》" under a login form; a link is shown
// only for an address that is set, and the whole row is absent when neither is.
class ProtocolRow : public QWidget {
    Q_OBJECT
public:
    explicit ProtocolRow(QWidget* parent = nullptr);

    void setUrls(const ProtocolUrls& urls);
    const ProtocolUrls& urls() const { return m_urls; }
    void applyTheme();
    // Shows the links whose addresses are set.
    void refresh();

Q_SIGNALS:
    // "u" for the user agreement, "p" for the privacy policy.
    void protocolTapped(const QString& kind);

private:
    ProtocolUrls m_urls;
    QLabel* m_lead = nullptr;
    TapLabel* m_user = nullptr;
    TapLabel* m_privacy = nullptr;
};

// Logs "toProtocol: <url>" and opens a web address in the system browser;
// anything else, or a browser that does not start, is logged as "toProtocol err:".
void openProtocolUrl(const QString& url);
