/*
 * Lays a veil and a centred card over the parent's whole area and follows the parent's size
 * through an event filter. A parent resize changes this frame's geometry, which brings
 * resizeEvent() and with it new places for veil and card.
 */
#include "ui/widgets/dialog_frame.h"

#include "ui/widgets/blur_veil.h"
#include "ui/widgets/dialog_card.h"
#include "ui/widgets/keyboard_hold.h"

#include <QEvent>

DialogFrame::DialogFrame(QWidget* parent, QSize cardSize, int cornerRadius)
    : QWidget(parent)
    , m_veil(new BlurVeil(this))
    , m_card(new DialogCard(this, cornerRadius))
    , m_keyboard(new KeyboardHold(this))
{
    m_card->setFixedSize(cardSize);
    if (parent)
        parent->installEventFilter(this);
    fillParent();
    // A hidden widget gets its resize event only once it is shown, so the first placing is done
    // directly.
    placeChildren();
}

void DialogFrame::close(int result)
{
    if (m_closing)
        return;
    // Set before the signal goes out, so a slot that calls close() again returns at once.
    m_closing = true;
    hide();
    // Awaiters resume through a queued call on this object: post it before
    // the deferred delete, or it would be dropped with the object.
    Q_EMIT finished(result);
    deleteLater();
}

bool DialogFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        fillParent();
    return QWidget::eventFilter(watched, event);
}

void DialogFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeChildren();
    if (isVisible())
        m_veil->refreshBackdrop();
}

void DialogFrame::fillParent()
{
    if (parentWidget())
        setGeometry(parentWidget()->rect());
}

void DialogFrame::placeChildren()
{
    m_veil->setGeometry(rect());
    const QSize card = m_card->size();
    m_card->move((width() - card.width()) / 2, (height() - card.height()) / 2);
}
