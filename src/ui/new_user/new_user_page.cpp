/*
 * Shows the new-user gift as a card on the picture popup and ends it through closePop. The gift
 * texts are read once, at construction, and build turns them into labels placed on the base
 * class's panel. The close button and the accept button both lead to closePop, which clears the
 * stored gift and then asks the frame to put the popup away.
 */
#include "ui/new_user/new_user_page.h"

#include "core/activity/activity_prize.h"
#include "core/record/record_read.h"
#include "core/state/preference_keys.h"
#include "core/state/preference_store.h"
#include "ui/home/frame_link.h"
#include "ui/style/style.h"
#include "ui/style/style_colors.h"
#include "ui/widgets/picture_button.h"
#include "ui/widgets/picture_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QSize acceptSize{222, 52};

// A free function because its result goes to the base constructor, before any member of the page
// exists.
PicturePopup::Look look()
{
    return {.panelSize = NewUserPage::cardSize,
            .background = QStringLiteral("images/active/new_user_bg.png"),
            .veil = StyleColors::activityVeil};
}

// The parent owns the label, so callers need not delete it.
QLabel* text(const QString& content, const QString& name, const QString& style, QWidget* parent)
{
    auto* label = new QLabel(content, parent);
    label->setObjectName(name);
    label->setStyleSheet(style);
    return label;
}

} // namespace

NewUserPage::NewUserPage(QWidget* parent, FrameLink* frame)
    // What the popup shows is fixed while it is open.
    : NewUserPage(parent, frame, frame ? frame->newUserGift() : QJsonObject())
{
}

NewUserPage::NewUserPage(QWidget* parent, FrameLink* frame, const QJsonObject& gift)
    : PicturePopup(parent, look())
    , m_frame(frame)
{
    setObjectName(QStringLiteral("newUserPage"));
    // The close button comes from PicturePopup; the accept button is connected in build.
    connect(closeButton(), &QPushButton::clicked, this, &NewUserPage::closePop);
    build(gift);
}

void NewUserPage::build(const QJsonObject& gift)
{
    // The sale type decides the unit alone; the value is shown as it came.
    const bool time = ActivityPrize::isTimeType(readText(gift, QStringLiteral("saleType")));
    QLabel* title = text(QStringLiteral("免费体验卡"), QStringLiteral("title"),
                         Style::text(20, StyleColors::activityInk, 700), panel());
    QLabel* value = text(readText(gift, QStringLiteral("saleValue")), QStringLiteral("value"),
                         Style::text(40, StyleColors::activityRed, 800), panel());
    QLabel* unit = text(ActivityPrize::unit(time), QStringLiteral("unit"),
                        Style::text(16, StyleColors::activityRed, 700), panel());
    // The period is framed by dashes: a text of "7" becomes "- 7 -".
    QLabel* period = text(QStringLiteral("- ") + readText(gift, QStringLiteral("salePeriodText"))
                              + QStringLiteral(" -"),
                          QStringLiteral("period"), Style::text(14, StyleColors::activityInkSoft), panel());
    auto* accept = new PictureButton(panel(), acceptSize, QStringLiteral("开心收下"));
    accept->setObjectName(QStringLiteral("accept"));
    accept->setPicture(QStringLiteral("images/active/happy_accept.png"));
    connect(accept, &QPushButton::clicked, this, &NewUserPage::closePop);

    // Created without a parent; column->addLayout below takes it over.
    auto* amount = new QHBoxLayout;
    amount->setSpacing(4);
    amount->addStretch(1);
    // Number and unit differ in size, 40 against 16 pixels, so they are aligned on the baseline to
    // read as one amount.
    amount->addWidget(value, 0, Qt::AlignBaseline);
    amount->addWidget(unit, 0, Qt::AlignBaseline);
    amount->addStretch(1);
    auto* column = new QVBoxLayout(panel());
    // On the 314 x 310 card these margins leave 274 x 218. The 222 wide button fits, and after its
    // 52 pixels of height and the two fixed gaps of 8 and 4, 154 remain for the text lines and the
    // stretch.
    column->setContentsMargins(20, 70, 20, 22);
    column->setSpacing(0);
    column->addWidget(title, 0, Qt::AlignHCenter);
    column->addSpacing(8);
    column->addLayout(amount);
    column->addSpacing(4);
    column->addWidget(period, 0, Qt::AlignHCenter);
    // Takes up the spare height, which keeps the button at the bottom whatever the height of the
    // lines above.
    column->addStretch(1);
    column->addWidget(accept, 0, Qt::AlignHCenter);
}

void NewUserPage::closePop()
{
    // Stored before the frame hears of it: a new frame must not show it again.
    PreferenceStore::instance().setValue(PrefKey::new_user_ctivity, QString());
    // m_frame is a QPointer and turns null when the frame is destroyed. The page does not hide
    // itself here; that is left to the frame.
    if (m_frame)
        m_frame->toMethod(MethodName::closenewuser, QJsonObject());
}
