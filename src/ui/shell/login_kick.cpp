#include "ui/shell/login_kick.h"

#include "core/state/global_notify.h"
#include "ui/widgets/dialog_card.h"
#include "ui/widgets/dialog_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int cornerRadius = 8;
constexpr int topGap = 20;
constexpr int textButtonGap = 26;
constexpr int buttonGap = 20;
constexpr int sideMargin = 20;
constexpr QSize buttonSize{100, 36};

} // namespace

Loginkick::Loginkick(QWidget* parent, std::function<void(int)> handleLoginKick)
    : DialogFrame(parent, cardSize, cornerRadius)
    , m_handleLoginKick(std::move(handleLoginKick))
{
    setObjectName(QStringLiteral("loginKick"));
    build();
    connect(&GlobalNotify::instance(), &GlobalNotify::changed, this, &Loginkick::refresh);
    refresh();
}

void Loginkick::build()
{
    m_text = new QLabel(QStringLiteral("检测到该用户已经在其他设备登录，继续登录会将其他设备登出，是否继续登录？"),
                        card());
    m_text->setObjectName(QStringLiteral("text"));
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignCenter);

    m_cancel = new QPushButton(QStringLiteral("取消"), card());
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_login = new QPushButton(QStringLiteral("登录"), card());
    m_login->setObjectName(QStringLiteral("login"));
    for (QPushButton* button : {m_cancel, m_login}) {
        button->setFixedSize(buttonSize);
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::NoFocus);
    }
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_handleLoginKick)
            m_handleLoginKick(0);
    });
    connect(m_login, &QPushButton::clicked, this, [this] {
        if (m_handleLoginKick)
            m_handleLoginKick(1);
    });

    auto* row = new QHBoxLayout;
    row->setSpacing(buttonGap);
    row->addStretch(1);
    row->addWidget(m_cancel);
    row->addWidget(m_login);
    row->addStretch(1);

    auto* column = new QVBoxLayout(card());
    column->setContentsMargins(sideMargin, topGap, sideMargin, 0);
    column->setSpacing(0);
    column->addWidget(m_text);
    column->addSpacing(textButtonGap);
    column->addLayout(row);
    column->addStretch(1);
}

void Loginkick::refresh()
{
    const Theme& theme = GlobalNotify::instance().theme();
    card()->setColor(DialogStyle::themed(theme.identity.identityBg, QColor::fromRgba(0xFF131921)));
    m_text->setStyleSheet(DialogStyle::textCss(14, DialogStyle::themed(theme.fontNormal, Qt::white)));
    m_cancel->setStyleSheet(DialogStyle::buttonCss(QColor::fromRgba(0xFFDCDDE0), Qt::black, cornerRadius, 14));
    m_login->setStyleSheet(DialogStyle::buttonCss(DialogStyle::accentBlue(), Qt::white, cornerRadius, 14));
}
