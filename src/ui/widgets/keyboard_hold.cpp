/*
 * Confines the keyboard to an overlay while it is shown. An application-wide event filter sees the
 * overlay's show, hide and restacking as well as the keys, and focusChanged tells when focus
 * leaves. Several holds can be open in one window; only the one topmostIn() picks filters keys or
 * pulls focus back. opened() notes the widget focused outside, onFocusChanged() the last one
 * inside, and closed() gives focus to another open overlay or back to the opener.
 */
#include "ui/widgets/keyboard_hold.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

// `widget` and its parents up to its window, widget first.
QList<QWidget*> lineage(QWidget* widget)
{
    QList<QWidget*> chain;
    for (QWidget* at = widget; at; at = at->isWindow() ? nullptr : at->parentWidget())
        chain.append(at);
    return chain;
}

// Whether `a` is drawn over `b`: a child over its parent, a later sibling over
// an earlier one, compared where their lines to the window meet.
bool drawnAbove(QWidget* a, QWidget* b)
{
    const QList<QWidget*> up = lineage(a);
    const QList<QWidget*> other = lineage(b);
    // The first shared ancestor is the meeting point. For x in layer1 and y in layer2 of one
    // window, i and j are both 2, and the siblings compared are up[1] = layer1 and other[1] =
    // layer2.
    for (qsizetype i = 0; i < up.size(); ++i) {
        const qsizetype j = other.indexOf(up[i]);
        if (j < 0)
            continue;
        // Here a is b itself or one of its ancestors.
        if (i == 0)
            return false;
        if (j == 0)
            return true;
        // The order of children() is the stacking order: raise() moves a widget to its end,
        // lower() to its start.
        const QObjectList& siblings = up[i]->children();
        return siblings.indexOf(up[i - 1]) > siblings.indexOf(other[j - 1]);
    }
    return false;
}

bool isBacktab(const QKeyEvent* key)
{
    // Shift+Tab can arrive as Key_Backtab or as Key_Tab with Shift held.
    return key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && key->modifiers().testFlag(Qt::ShiftModifier));
}

} // namespace

KeyboardHold::KeyboardHold(QWidget* overlay)
    : QObject(overlay)
    , m_overlay(overlay)
{
    // One filter for the overlay's own show and hide and for every key: a
    // second filter on the overlay would see its events twice.
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { onFocusChanged(now); });
    // An overlay already on screen sends no Show event, so it is taken over now.
    if (overlay->isVisible())
        opened();
}

KeyboardHold* KeyboardHold::ensure(QWidget* overlay)
{
    if (auto* hold = overlay->findChild<KeyboardHold*>(QString(), Qt::FindDirectChildrenOnly))
        return hold;
    return new KeyboardHold(overlay);
}

KeyboardHold* KeyboardHold::topmostIn(QWidget* window)
{
    if (!window)
        return nullptr;
    KeyboardHold* top = nullptr;
    const QList<KeyboardHold*> holds = window->findChildren<KeyboardHold*>();
    for (KeyboardHold* hold : holds) {
        // findChildren() also reaches into child windows; overlays living in those are left out.
        if (hold->isOpen() && hold->m_overlay->window() == window
            && (!top || drawnAbove(hold->m_overlay, top->m_overlay)))
            top = hold;
    }
    return top;
}

void KeyboardHold::setEscapeButton(QAbstractButton* button)
{
    m_escape = button;
}

bool KeyboardHold::isOpen() const
{
    return m_overlay->isVisible();
}

bool KeyboardHold::contains(const QWidget* widget) const
{
    return widget && (widget == m_overlay || m_overlay->isAncestorOf(widget));
}

bool KeyboardHold::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        if (watched == m_overlay)
            opened();
        break;
    case QEvent::Hide:
        if (watched == m_overlay)
            closed();
        break;
    case QEvent::ZOrderChange:
        // Owners restack several layers in a row: look once they are done.
        if (watched == m_overlay)
            QMetaObject::invokeMethod(this, &KeyboardHold::takeFocusIfTopmost, Qt::QueuedConnection);
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // A key event also passes through the QWindow, which is no QWidget; it is filtered only on
        // delivery to a widget.
        if (auto* receiver = qobject_cast<QWidget*>(watched))
            return filterKey(receiver, static_cast<QKeyEvent*>(event));
        break;
    default:
        break;
    }
    return false;
}

void KeyboardHold::opened()
{
    QWidget* focus = focusNow();
    // Focus that is already inside is no opener, since closed() could not return to it.
    if (!contains(focus))
        m_opener = focus;
    takeFocusIfTopmost();
}

void KeyboardHold::closed()
{
    QWidget* window = m_overlay->window();
    // The whole window goes: nothing to give back.
    if (!window->isVisible())
        return;
    QWidget* focus = focusNow();
    // A widget outside the overlay has already taken the focus, so it is left there.
    if (focus && !contains(focus))
        return;
    // With another overlay still open, focus must stay within it: the opener gets it back only if
    // it sits inside that overlay.
    if (KeyboardHold* top = topmostIn(window); top && !top->contains(m_opener)) {
        top->focusInside();
        return;
    }
    if (m_opener && m_opener->window() == window && m_opener->isVisible() && m_opener->isEnabled())
        m_opener->setFocus(Qt::OtherFocusReason);
}

void KeyboardHold::takeFocusIfTopmost()
{
    if (isOpen() && !contains(focusNow()) && topmostIn(m_overlay->window()) == this)
        focusInside();
}

bool KeyboardHold::filterKey(QWidget* receiver, QKeyEvent* key)
{
    if (!isOpen() || receiver->window() != m_overlay->window() || topmostIn(receiver->window()) != this)
        return false;
    if (!contains(receiver)) {
        // For a widget beneath, or passed up past the overlay: it goes nowhere.
        if (key->type() == QEvent::KeyPress && !contains(focusNow()))
            focusInside();
        key->accept();
        return true;
    }
    // Releases inside the overlay pass untouched; the actions below run on the press alone.
    if (key->type() != QEvent::KeyPress)
        return false;
    // Shift is not listed, so Shift+Tab still cycles backwards, while Ctrl+Tab is left to the
    // receiver. Escape is taken with or without modifiers.
    const bool modified = key->modifiers().testAnyFlags(Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!modified && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
        cycleFocus(!isBacktab(key));
    } else if (key->key() == Qt::Key_Escape) {
        pressEscape();
    } else {
        return false;
    }
    key->accept();
    return true;
}

void KeyboardHold::onFocusChanged(QWidget* now)
{
    if (!now || !isOpen() || now->window() != m_overlay->window())
        return;
    if (contains(now)) {
        m_lastInside = now;
        return;
    }
    if (topmostIn(now->window()) == this)
        focusInside();
}

void KeyboardHold::focusInside()
{
    QWidget* target = m_lastInside;
    // The remembered widget may since have been hidden, disabled or moved out. The first tab stop
    // takes its place, or the overlay itself when there is none, so that keys still arrive inside.
    if (!target || !contains(target) || !target->isVisible() || !target->isEnabled()) {
        const QList<QWidget*> stops = tabStops();
        target = stops.isEmpty() ? m_overlay : stops.first();
    }
    target->setFocus(Qt::OtherFocusReason);
}

void KeyboardHold::cycleFocus(bool forward)
{
    const QList<QWidget*> stops = tabStops();
    if (stops.isEmpty())
        return;
    const qsizetype count = stops.size();
    const qsizetype at = stops.indexOf(focusNow());
    // When the focus is on none of the stops, Tab starts at the first and Shift+Tab at the last.
    qsizetype next = forward ? 0 : count - 1;
    // Adding count - 1 steps back without a negative index: with 3 stops, going back from 0 gives
    // (0 + 2) % 3 = 2.
    if (at >= 0)
        next = (at + (forward ? 1 : count - 1)) % count;
    stops[next]->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

void KeyboardHold::pressEscape()
{
    QAbstractButton* button = m_escape;
    // With no button named by the owner, a button whose object name is "close" serves. If that is
    // missing too, hidden or disabled, Escape does nothing but is still consumed.
    if (!button)
        button = m_overlay->findChild<QAbstractButton*>(QStringLiteral("close"));
    if (button && button->isVisible() && button->isEnabled())
        button->click();
}

QWidget* KeyboardHold::focusNow() const
{
    // Asks the window rather than the application, so the answer also holds while the window is
    // inactive.
    return m_overlay->window()->focusWidget();
}

QList<QWidget*> KeyboardHold::tabStops() const
{
    QList<QWidget*> stops;
    // The focus chain is a ring through the whole window, so the walk ends on coming back to the
    // overlay, and canTakeFocus() drops the widgets outside it.
    for (QWidget* at = m_overlay->nextInFocusChain(); at && at != m_overlay; at = at->nextInFocusChain()) {
        if (canTakeFocus(at))
            stops.append(at);
    }
    return stops;
}

bool KeyboardHold::canTakeFocus(const QWidget* widget) const
{
    // A widget with a focus proxy hands its focus on, so cycleFocus() would not find it again as
    // the current stop.
    return widget != m_overlay && contains(widget) && (widget->focusPolicy() & Qt::TabFocus) && widget->isVisible()
        && widget->isEnabled() && !widget->focusProxy();
}
