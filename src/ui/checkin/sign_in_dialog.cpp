/*
 * Lays out the prize announcement on a DialogFrame card, with a shade layer of its own under that
 * card. The constructor fills the card once from the prize and stores only the confirm callback.
 * Both ways out shown here end in DialogFrame::close: the icon passes 0, while toCharge passes 1
 * and then runs the callback.
 */
#include "ui/checkin/sign_in_dialog.h"

#include "core/activity/activity_prize.h"
#include "ui/style/asset_picture.h"
#include "ui/style/style.h"
#include "ui/style/style_colors.h"
#include "ui/style/surface_style.h"
#include "ui/widgets/blur_veil.h"
#include "ui/widgets/dialog_card.h"
#include "ui/widgets/picture_button.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int cornerRadius = 16;
constexpr int closeSize = 24;
constexpr int prizeSize = 84;
const QSize goSize{220, 48};

// What the frame's veil (black at 50 %) needs on top to reach 65 %:
// 1 - 0.5 * (1 - a) = 0.65 gives a = 0.3.
const QColor extraShade(0, 0, 0, 77);

} // namespace

SignInDialog::SignInDialog(QWidget* parent, const SignInPrize& prize, std::function<void()> confirm)
    : DialogFrame(parent, cardSize, cornerRadius)
    , m_confirm(std::move(confirm))
    , m_shade(new QWidget(this))
{
    setObjectName(QStringLiteral("signInDialog"));
    m_shade->setAttribute(Qt::WA_StyledBackground);
    m_shade->setStyleSheet(Style::roundFill(extraShade));
    // Set here as well as in resizeEvent, because a resize made while the base class is being
    // constructed does not reach this class's override.
    m_shade->setGeometry(rect());
    // Below the card, so the shade darkens the surroundings and leaves the prize at full
    // brightness.
    m_shade->stackUnder(card());
    card()->setColor(StyleColors::signInCard);
    build(prize);
}

void SignInDialog::build(const SignInPrize& prize)
{
    auto* close = new PictureButton(card(), {closeSize, closeSize}, QStringLiteral("关闭"));
    close->setObjectName(QStringLiteral("close"));
    close->setPicture(QStringLiteral("images/goods/closeAccount.png"));
    // 12 pixels from the top and right edges: x = 360 - 24 - 12 = 324.
    close->move(cardSize.width() - closeSize - 12, 12);
    connect(close, &QPushButton::clicked, this, [this] { DialogFrame::close(0); });

    auto* picture = new QLabel(card());
    picture->setObjectName(QStringLiteral("prizePicture"));
    picture->setFixedSize(prizeSize, prizeSize);
    picture->setPixmap(Style::assetPicture(ActivityPrize::picture(prize.isTime()), picture->size()));
    picture->setAccessibleName(prize.isTime() ? QStringLiteral("体验时长") : QStringLiteral("金币"));
    QLabel* title = line(prize.title(), QStringLiteral("title"), Style::text(18, StyleColors::activityInk, 700));
    QLabel* note = line(prize.note(), QStringLiteral("note"), Style::text(14, StyleColors::activityInkSoft));
    auto* go = new PictureButton(card(), goSize, QStringLiteral("立即前往体验"));
    go->setObjectName(QStringLiteral("go"));
    go->setPicture(QStringLiteral("images/active/go_btn.png"));
    connect(go, &QPushButton::clicked, this, &SignInDialog::toCharge);

    auto* column = new QVBoxLayout(card());
    column->setContentsMargins(24, 40, 24, 28);
    column->setSpacing(0);
    column->addWidget(picture, 0, Qt::AlignHCenter);
    column->addSpacing(18);
    column->addWidget(title);
    column->addSpacing(10);
    column->addWidget(note);
    // Takes the spare height, so the button stays at the bottom margin whether the texts wrap or
    // not.
    column->addStretch(1);
    column->addWidget(go, 0, Qt::AlignHCenter);
    // The icon is in no layout and was created before the other children, so without this it would
    // lie beneath them.
    close->raise();
}

QLabel* SignInDialog::line(const QString& text, const QString& name, const QString& style)
{
    auto* label = new QLabel(text, card());
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(style);
    return label;
}

void SignInDialog::toCharge()
{
    // A second click during the close must not run the callback again.
    if (isClosing())
        return;
    // The callback may delete what holds this dialog: keep it for after.
    const std::function<void()> confirm = m_confirm;
    // From here on only the local copy is used, no member.
    DialogFrame::close(1);
    if (confirm)
        confirm();
}

void SignInDialog::resizeEvent(QResizeEvent* event)
{
    DialogFrame::resizeEvent(event);
    // The shade is in no layout, so it has to follow the frame's size by hand.
    m_shade->setGeometry(rect());
}
