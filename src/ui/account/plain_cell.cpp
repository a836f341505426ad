#include "ui/account/plain_cell.h"

#include "core/account/account_rows.h"

PlainCell::PlainCell(QWidget* parent, const QString& text, ToolTip rule)
    : ElidedLabel(parent, text)
    , m_rule(rule)
{
    setObjectName(QStringLiteral("plainCell"));
    applyToolTipRule();
}

void PlainCell::resizeEvent(QResizeEvent* event)
{
    ElidedLabel::resizeEvent(event);
    // The label's own rule (a tip once cut) gives way to the table's.
    applyToolTipRule();
}

void PlainCell::applyToolTipRule()
{
    const bool tip = m_rule == ToolTip::always || AccountRows::wantsToolTip(fullText());
    setToolTip(tip ? fullText() : QString());
}
