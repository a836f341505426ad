#pragma once

#include "core/login/protocol_urls.h"

#include <QWidget>

class QLabel;
class QPushButton;

// "关于Halvane" on the settings page: the logo, the name, the version and
// the protocol links, each shown only when its address is set.
class AboutBlock : public QWidget {
    Q_OBJECT
public:
    static constexpr int logoSize = 50;

    explicit AboutBlock(QWidget* parent);

    void setVersion(const QString& version);
    void setUrls(const ProtocolUrls& urls);
    QPushButton* userLink() const { return m_userLink; }
    QPushButton* privacyLink() const { return m_privacyLink; }
    QLabel* versionLabel() const { return m_version; }

Q_SIGNALS:
    // "u" for the user agreement, "p" for the privacy policy.
    void protocolTapped(const QString& kind);

private:
    QWidget* identityRow();
    QWidget* linkRow();
    QPushButton* link(const QString& text, const QString& name, QWidget* parent);
    void applyTheme();

    QLabel* m_heading = nullptr;
    QLabel* m_logo = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_version = nullptr;
    QPushButton* m_userLink = nullptr;
    QWidget* m_linkGap = nullptr;
    QPushButton* m_privacyLink = nullptr;
};
