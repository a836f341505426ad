/*
 * Hands QLabel the full text but paints a cut form, which shownText() works out afresh from the
 * current font and width. Painting and the tool tip both use that method, so they agree on whether
 * the text is cut.
 */
#include "ui/widgets/elided_label.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

ElidedLabel::ElidedLabel(QWidget* parent, const QString& text)
    : QLabel(parent)
{
    setFullText(text);
}

void ElidedLabel::setFullText(const QString& text)
{
    m_fullText = text;
    setText(text);
    setAccessibleName(text);
    updateToolTip();
    update();
}

void ElidedLabel::updateToolTip()
{
    setToolTip(shownText() == m_fullText ? QString() : m_fullText);
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    // A new width may cut the text or free it, so the tool tip is decided again.
    updateToolTip();
}

QString ElidedLabel::shownText() const
{
    return fontMetrics().elidedText(m_fullText, Qt::ElideRight, contentsRect().width());
}

QSize ElidedLabel::minimumSizeHint() const
{
    // May shrink below its text: that is what the ellipsis is for.
    return {0, QLabel::minimumSizeHint().height()};
}

void ElidedLabel::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    // QLabel's own painting is bypassed, so the style-sheet background and border must be drawn
    // here, before the text.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(contentsRect(), int(alignment()) | Qt::TextSingleLine, shownText());
}
