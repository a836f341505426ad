#include "ui/frame/popup_layers.h"

#include "ui/widgets/keyboard_hold.h"

#include <QWidget>

namespace {

std::size_t slot(Popup popup)
{
    return static_cast<std::size_t>(popup);
}

} // namespace

PopupLayers::PopupLayers(QWidget* host)
    : QObject(host)
    , m_host(host)
{
}

void PopupLayers::setFactory(Popup popup, Factory factory)
{
    m_factories[slot(popup)] = std::move(factory);
}

bool PopupLayers::hasFactory(Popup popup) const
{
    return bool(m_factories[slot(popup)]);
}

QWidget* PopupLayers::widget(Popup popup) const
{
    return m_widgets[slot(popup)];
}

void PopupLayers::sync(const PopupStack& popups)
{
    QList<QWidget*> made;
    for (const Popup popup : PopupStack::stackingOrder()) {
        QPointer<QWidget>& shown = m_widgets[slot(popup)];
        if (!popups.isShown(popup)) {
            // Later: the close may come from a control of this very popup.
            if (shown) {
                shown->hide();
                shown->deleteLater();
                shown = nullptr;
            }
            continue;
        }
        if (!shown && m_factories[slot(popup)]) {
            shown = m_factories[slot(popup)](m_host);
            if (shown) {
                shown->setGeometry(m_host->rect());
                KeyboardHold::ensure(shown);
                made.append(shown);
            }
        }
        // Bottom to top: each raise puts it above those raised before.
        if (shown)
            shown->raise();
    }
    // Shown once stacked, so only the one on top takes the keyboard.
    for (QWidget* popup : std::as_const(made))
        popup->show();
}
