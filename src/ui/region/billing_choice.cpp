/*
 * Shows the billing mode as two exclusive radio buttons and, below them, a one-line connection
 * note. A click checks its button and emits useTypeChosen, while refresh() sets both buttons and
 * the note from what the caller passes. The class stores neither the mode nor the note apart from
 * its widgets. Text colours come from the current theme through applyTheme(), which the
 * constructor registers as a theme follower.
 */
#include "ui/region/billing_choice.h"

#include "core/flow/scene_charge.h"
#include "core/state/global_notify.h"
#include "ui/style/field_style.h"
#include "ui/style/style.h"
#include "ui/style/style_colors.h"
#include "ui/style/theme_follower.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

namespace {

// The note's room beside its label on the panel; longer notes are cut.
constexpr int noteWidth = 490;

} // namespace

BillingChoice::BillingChoice(QWidget* parent)
    : QWidget(parent)
    , m_label(new QLabel(QStringLiteral("计费方式:"), this))
    , m_timeCard(new QRadioButton(QStringLiteral("时长卡"), this))
    , m_coins(new QRadioButton(QStringLiteral("金币"), this))
    , m_group(new QButtonGroup(this))
    , m_noteLabel(new QLabel(QStringLiteral("连接说明:"), this))
    , m_note(new QLabel(this))
{
    m_group->addButton(m_timeCard);
    m_group->addButton(m_coins);
    for (QRadioButton* radio : {m_timeCard, m_coins})
        radio->setCursor(Qt::PointingHandCursor);
    // Plain text keeps markup characters in a note literal instead of letting the label render
    // them as rich text.
    m_note->setTextFormat(Qt::PlainText);
    m_note->setWordWrap(false);
    m_note->setFixedWidth(noteWidth);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);
    auto* radios = new QHBoxLayout;
    radios->setSpacing(24);
    radios->addWidget(m_timeCard);
    radios->addWidget(m_coins);
    radios->addStretch(1);
    grid->addWidget(m_label, 0, 0);
    grid->addLayout(radios, 0, 1);
    grid->addWidget(m_noteLabel, 1, 0);
    grid->addWidget(m_note, 1, 1);
    grid->setColumnStretch(1, 1);

    // clicked fires on a user's action and not on setChecked(), so refresh() can set the buttons
    // without sending the choice back.
    connect(m_timeCard, &QRadioButton::clicked, this,
            [this] { Q_EMIT useTypeChosen(QString(SceneCharge::timeCardUseType)); });
    connect(m_coins, &QRadioButton::clicked, this, [this] { Q_EMIT useTypeChosen(QString(SceneCharge::coinUseType)); });
    Style::followTheme(this, &BillingChoice::applyTheme);
}

void BillingChoice::refresh(const QString& useType, const QString& note)
{
    // Qt ignores unchecking the checked button of an exclusive group. Going from time card to
    // coins, this line changes nothing and the next one moves the mark.
    m_timeCard->setChecked(useType == SceneCharge::timeCardUseType);
    m_coins->setChecked(useType == SceneCharge::coinUseType);
    // Polishing applies the style sheet's font first; otherwise the note could be measured with
    // another font than the one it is drawn in.
    m_note->ensurePolished();
    const QString shown = m_note->fontMetrics().elidedText(note, Qt::ElideRight, noteWidth);
    m_note->setText(shown);
    // The label may hold a cut text, so the tooltip and the accessible name carry the whole note.
    m_note->setToolTip(note);
    m_note->setAccessibleName(note);
}

void BillingChoice::applyTheme()
{
    const Theme& theme = GlobalNotify::instance().theme();
    const QColor text = Style::themed(theme.home.text, Qt::white);
    for (QLabel* label : {m_label, m_noteLabel})
        label->setStyleSheet(Style::text(14, text));
    m_note->setStyleSheet(Style::text(14, StyleColors::noteRed));
    const QString radio = Style::radioButton(text, StyleColors::slateGrey, StyleColors::accent);
    m_timeCard->setStyleSheet(radio);
    m_coins->setStyleSheet(radio);
}
