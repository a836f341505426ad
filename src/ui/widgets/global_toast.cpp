/*
 * Puts short-lived labels on a host window, one below the other. The public functions choose size,
 * colours and duration and meet in show(), which builds the label, takes its height from
 * nextTop(), records it in a shared list and starts its deletion timer. The list holds guarded
 * pointers, so a deleted toast leaves a null entry that the next nextTop() drops. Until setHost()
 * has named a window, toasts are silently discarded.
 */
#include "ui/widgets/global_toast.h"

#include "core/state/global_notify.h"
#include "ui/style/style.h"
#include "ui/style/style_colors.h"
#include "ui/style/surface_style.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QList>
#include <QTimer>
#include <QWidget>

namespace {

constexpr int stackGap = 8;

QPointer<QWidget>& host()
{
    static QPointer<QWidget> window;
    return window;
}

QList<QPointer<QLabel>>& showing()
{
    static QList<QPointer<QLabel>> toasts;
    return toasts;
}

// Toasts still on screen, oldest first, after dropping the ones already gone.
int nextTop()
{
    QList<QPointer<QLabel>>& list = showing();
    list.removeIf([](const QPointer<QLabel>& t) { return t.isNull(); });
    // bottom() is top + height - 1, hence the + 1 below: a 36 high toast at 80 puts the next one
    // at 80 + 36 + 8 = 124. With an empty list the offset itself is used.
    int top = GlobalToast::topOffset;
    for (const QPointer<QLabel>& t : std::as_const(list))
        top = std::max(top, t->geometry().bottom() + 1 + stackGap);
    return top;
}

} // namespace

void GlobalToast::setHost(QWidget* window)
{
    host() = window;
}

int GlobalToast::errorToastWidth(const QString& message)
{
    const qsizetype length = message.size();
    // The width jumps at the threshold: 13 characters get 240, 14 get 240 + 4 * 11 = 284.
    return length > 13 ? int(240 + (length - 10) * 11) : 240;
}

void GlobalToast::showSuccessToast(const QString& message, int width, int height)
{
    show(message, QSize(width, height), StyleColors::successGreen, Qt::white, defaultSeconds);
}

void GlobalToast::showErrorToast(const QString& message, int height)
{
    show(message, QSize(errorToastWidth(message), height), StyleColors::errorRed, Qt::white, defaultSeconds);
}

void GlobalToast::showWarningToast()
{
    show(QStringLiteral("请输入兑换码"), QSize(200, 36), StyleColors::warningOrange, Qt::white, defaultSeconds);
}

void GlobalToast::showToast(const QString& message, int seconds, int width)
{
    // The skin's own text colour sits on the skin's own background, so the
    // plain toast reads in both skins (white text on white would vanish).
    const Theme& theme = GlobalNotify::instance().theme();
    const QColor text = Style::themed(theme.fontNormal, Qt::white);
    const QColor box = Style::themed(theme.bg, Qt::black);
    show(message, QSize(width, 36), text, box, seconds);
}

void GlobalToast::show(const QString& message, QSize box, const QColor& textColor, const QColor& boxColor, int seconds)
{
    QWidget* window = host();
    if (!window)
        return;
    auto* toast = new QLabel(message, window);
    // Needed before the style sheet, which is built from this name.
    toast->setObjectName(QStringLiteral("globalToast"));
    toast->setAlignment(Qt::AlignCenter);
    // Clicks go through to the widgets the toast covers.
    toast->setAttribute(Qt::WA_TransparentForMouseEvents);
    toast->setStyleSheet(Style::toast(toast->objectName(), boxColor, textColor, StyleColors::toastBorder));
    auto* shadow = new QGraphicsDropShadowEffect(toast);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 2);
    shadow->setColor(StyleColors::shadowBlack);
    toast->setGraphicsEffect(shadow);
    toast->setGeometry((window->width() - box.width()) / 2, nextTop(), box.width(), box.height());
    toast->show();
    toast->raise();
    showing().append(toast);
    // The toast is the timer's context object, so the call is dropped if the toast dies earlier
    // with its window.
    QTimer::singleShot(seconds * 1000, toast, &QObject::deleteLater);
}
