/*
 * Builds the queue confirmation by hand on a DialogFrame card: title, zone row, notice, position
 * row and buttons in one column. The constructor keeps a copy of the zone, build reads the texts
 * from it, and applyTheme reads the delay from it again whenever it restyles. Both buttons end in
 * close, with the confirm path running the caller's callback first. The zone is a snapshot, so the
 * position and delay shown do not change while the dialog is open.
 */
#include "ui/flow/wait_dialog.h"

#include "core/flow/delay_style.h"
#include "core/flow/flow_dialog_texts.h"
#include "core/record/record_keys.h"
#include "core/record/record_read.h"
#include "core/state/global_notify.h"
#include "ui/style/style_colors.h"
#include "ui/style/surface_style.h"
#include "ui/style/theme_follower.h"
#include "ui/widgets/accent_button.h"
#include "ui/widgets/banded_dialog_look.h"
#include "ui/widgets/dialog_card.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/keyboard_hold.h"
#include "ui/widgets/plain_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int margin = 24;
constexpr int rowGap = 14;
constexpr int dotSize = 8;
constexpr int textPixelSize = 14;
// The card is 400 wide with margins of 24, which leaves 352; two buttons of 160 take 320 and the
// stretch between them gets 32.
constexpr QSize buttonSize{160, 36};
constexpr int closedByCancel = 0;
constexpr int closedByConfirm = 1;

QLabel* textLabel(const QString& text, QWidget* parent, const QString& name)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QHBoxLayout* bareRow(QWidget* row)
{
    auto* layout = new QHBoxLayout(row);
    // A new layout takes its margins from the style. Zeroing them lines the rows up with the
    // labels placed directly in the column.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

} // namespace

WaitDialog* WaitDialog::open(QWidget* host, const QJsonObject& zone, const QString& notice,
                             std::function<void()> onConfirm)
{
    auto* dialog = new WaitDialog(host->window(), zone, notice, std::move(onConfirm));
    dialog->show();
    dialog->raise();
    return dialog;
}

WaitDialog::WaitDialog(QWidget* window, const QJsonObject& zone, const QString& notice, std::function<void()> onConfirm)
    : DialogFrame(window, cardSize, BandedDialogLook::cornerRadius)
    , m_zone(zone)
    , m_onConfirm(std::move(onConfirm))
{
    setObjectName(QStringLiteral("waitDialog"));
    // applyTheme dereferences the labels and buttons without null checks, so build must have
    // created them before the theme is followed.
    build(notice);
    Style::followTheme(this, &WaitDialog::applyTheme);
}

void WaitDialog::build(const QString& notice)
{
    m_title = textLabel(QStringLiteral("排队确认?"), card(), QStringLiteral("title"));
    m_title->setAlignment(Qt::AlignCenter);
    m_notice = new ElidedLabel(card(), QStringLiteral("连接说明: ") + notice);
    m_notice->setObjectName(QStringLiteral("notice"));

    auto* column = new QVBoxLayout(card());
    // Top and bottom get 24 - 4 = 20, the sides the full 24.
    column->setContentsMargins(margin, margin - 4, margin, margin - 4);
    column->setSpacing(rowGap);
    column->addWidget(m_title);
    column->addSpacing(4);
    column->addWidget(zoneRow());
    column->addWidget(m_notice);
    column->addWidget(positionRow());
    // Takes up the spare height, which keeps the buttons at the bottom of the card.
    column->addStretch(1);
    column->addWidget(buttonRow());
}

QWidget* WaitDialog::zoneRow()
{
    auto* row = new QWidget(card());
    m_zoneCaption = textLabel(QStringLiteral("区服名称:"), row, QStringLiteral("zoneCaption"));
    m_dot = textLabel(QString(), row, QStringLiteral("delayDot"));
    m_dot->setFixedSize(dotSize, dotSize);
    m_zoneName = new ElidedLabel(row, FlowDialogTexts::waitZoneText(m_zone));
    m_zoneName->setObjectName(QStringLiteral("zoneName"));
    m_delay = textLabel(FlowDialogTexts::waitDelayText(m_zone), row, QStringLiteral("delay"));
    // The dot shows the delay by colour alone, so its accessible name says it in words. It copies
    // the text of m_delay, which therefore has to exist by this line.
    m_dot->setAccessibleName(QStringLiteral("延迟 ") + m_delay->text());

    QHBoxLayout* layout = bareRow(row);
    layout->addWidget(m_zoneCaption);
    layout->addSpacing(6);
    layout->addWidget(m_dot, 0, Qt::AlignVCenter);
    layout->addSpacing(6);
    // Only the name has a stretch factor, so it gets the width left over by the caption, dot and
    // delay.
    layout->addWidget(m_zoneName, 1);
    layout->addSpacing(10);
    layout->addWidget(m_delay);
    return row;
}

QWidget* WaitDialog::positionRow()
{
    auto* row = new QWidget(card());
    m_positionBefore = textLabel(QStringLiteral("您当前排队第"), row, QStringLiteral("positionBefore"));
    m_position = textLabel(FlowDialogTexts::waitPositionText(m_zone), row, QStringLiteral("position"));
    m_positionAfter = textLabel(QStringLiteral("位"), row, QStringLiteral("positionAfter"));
    QHBoxLayout* layout = bareRow(row);
    layout->addWidget(m_positionBefore);
    layout->addSpacing(2);
    layout->addWidget(m_position);
    layout->addSpacing(2);
    layout->addWidget(m_positionAfter);
    layout->addStretch(1);
    return row;
}

QWidget* WaitDialog::buttonRow()
{
    auto* row = new QWidget(card());
    const ButtonShape shape{.size = buttonSize, .radius = 5};
    m_cancel = new PlainButton(QStringLiteral("取消"), shape, row);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_confirm = new AccentButton(QStringLiteral("立即进入"), shape, row);
    m_confirm->setObjectName(QStringLiteral("confirm"));
    connect(m_cancel, &QPushButton::clicked, this, &WaitDialog::cancel);
    connect(m_confirm, &QPushButton::clicked, this, &WaitDialog::confirm);
    // Escape is tied to the cancel button, so the keyboard takes the same way out as a click.
    keyboardHold()->setEscapeButton(m_cancel);
    QHBoxLayout* layout = bareRow(row);
    layout->addWidget(m_cancel);
    layout->addStretch(1);
    layout->addWidget(m_confirm);
    return row;
}

void WaitDialog::confirm()
{
    // A second press while the dialog is closing must not call m_onConfirm again, which would
    // apply twice.
    if (isClosing())
        return;
    // The callback runs before the close, so this dialog is still open while the caller's code
    // executes.
    if (m_onConfirm)
        m_onConfirm();
    close(closedByConfirm);
}

void WaitDialog::cancel()
{
    close(closedByCancel);
}

void WaitDialog::applyTheme()
{
    const ConfirmColors colors = BandedDialogLook::colors(GlobalNotify::instance().skin());
    card()->setColor(colors.card);
    m_cancel->setColors(colors.cancelBackground, colors.cancelText);
    m_title->setStyleSheet(Style::text(16, colors.title, 800));
    const QString caption = Style::text(textPixelSize, colors.text);
    const QString value = Style::text(textPixelSize, colors.title);
    // The elided labels are styled on their own below, because a braced list in a range-for needs
    // elements of one type.
    for (QLabel* label : {m_zoneCaption, m_positionBefore, m_positionAfter})
        label->setStyleSheet(caption);
    m_zoneName->setStyleSheet(value);
    m_notice->setStyleSheet(caption);
    m_position->setStyleSheet(Style::text(textPixelSize, StyleColors::queueRed, 700));

    // Dot and delay text share one colour computed from delay_time, with unmeasuredDelay passed as
    // the fallback, so the two always match.
    const QColor delayColor = getNetworkStyle(int(readInt(m_zone, RecordKey::delay_time, unmeasuredDelay)));
    m_delay->setStyleSheet(Style::text(textPixelSize, delayColor));
    // A radius of 8 / 2 = 4 turns the 8 by 8 label into a circle.
    m_dot->setStyleSheet(Style::roundFill(delayColor, dotSize / 2));
}
