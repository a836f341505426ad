/*
 * Fills a card with a wrapped, centred text and one button whose click runs the callback handed
 * in. The colours are set in refresh, called once at the end of the constructor and again whenever
 * GlobalNotify emits changed. Nothing here hides or deletes the dialog after the click.
 */
#include "ui/shell/kick_dialog.h"

#include "core/state/global_notify.h"
#include "ui/widgets/dialog_style.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int cornerRadius = 8;
constexpr int topGap = 20;
constexpr int textButtonGap = 26;
constexpr int sideMargin = 20;
constexpr QSize buttonSize{100, 36};

} // namespace

KickDialog::KickDialog(QWidget* card, std::function<void()> backByKick)
    : QWidget(card)
    , m_backByKick(std::move(backByKick))
{
    setObjectName(QStringLiteral("kickDialog"));
    m_text = new QLabel(QStringLiteral("该账号已在其他设备登录"), this);
    m_text->setObjectName(QStringLiteral("text"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    m_ok = new QPushButton(QStringLiteral("知道了"), this);
    m_ok->setObjectName(QStringLiteral("ok"));
    m_ok->setFixedSize(buttonSize);
    m_ok->setCursor(Qt::PointingHandCursor);
    // Neither a click nor Tab moves the keyboard focus to the button.
    m_ok->setFocusPolicy(Qt::NoFocus);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a dialog made without a callback ignores the
        // click.
        if (m_backByKick)
            m_backByKick();
    });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(sideMargin, topGap, sideMargin, 0);
    column->setSpacing(0);
    column->addWidget(m_text);
    column->addSpacing(textButtonGap);
    column->addWidget(m_ok, 0, Qt::AlignHCenter);
    column->addStretch(1);
    // The card's size is read once here, so the card needs its final size before the dialog is
    // made.
    if (card)
        setGeometry(card->rect());
    connect(&GlobalNotify::instance(), &GlobalNotify::changed, this, &KickDialog::refresh);
    refresh();
}

void KickDialog::refresh()
{
    const Theme& theme = GlobalNotify::instance().theme();
    m_text->setStyleSheet(DialogStyle::textCss(14, DialogStyle::themed(theme.fontNormal, Qt::white)));
    m_ok->setStyleSheet(DialogStyle::buttonCss(DialogStyle::accentBlue(), Qt::white, cornerRadius, 14));
}
