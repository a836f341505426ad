/*
 * Draws a label in a small outlined box held at the left of its cell. The frame and text colours
 * come from the owner through applyTheme.
 */
#include "ui/account/state_cell.h"

#include "ui/style/style.h"

#include <QHBoxLayout>
#include <QLabel>

StateCell::StateCell(QWidget* parent, const QString& label)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("stateCell"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_box = new QLabel(label, this);
    m_box->setObjectName(QStringLiteral("stateBox"));
    m_box->setTextFormat(Qt::PlainText);
    m_box->setAlignment(Qt::AlignCenter);
    m_box->setFixedSize(boxSize);
    row->addWidget(m_box);
    row->addStretch(1);
}

void StateCell::applyTheme(const QColor& text, const QColor& frame)
{
    // The text style lands inside the braces ahead of the border, so it must be plain declarations
    // ending in a semicolon.
    m_box->setStyleSheet(QStringLiteral("QLabel#stateBox { %1 border: 1px solid %2; border-radius: 4px; }")
                             .arg(Style::text(12, text), Style::colorName(frame)));
}
