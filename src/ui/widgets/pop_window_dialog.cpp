/*
 * Fills the shared confirmation dialog with a title, a text and two buttons, and colours it by the
 * theme mode it was opened with. The confirm action is handed to the base class.
 */
#include "ui/widgets/pop_window_dialog.h"

#include "core/theme/skin.h"
#include "ui/style/theme_follower.h"
#include "ui/widgets/banded_dialog_look.h"

#include <QLabel>

PopWindowDialog* PopWindowDialog::open(QWidget* window, QString title, QString body, ConfirmAction confirm,
                                       QString themeMode)
{
    auto* dialog = new PopWindowDialog(window, title, body, std::move(confirm), std::move(themeMode));
    dialog->show();
    dialog->raise();
    return dialog;
}

PopWindowDialog::PopWindowDialog(QWidget* window, const QString& title, const QString& body, ConfirmAction confirm,
                                 QString themeMode)
    : ConfirmDialog(window, BandedDialogLook::twoButtonsEdgeToEdge(),
                    {.title = title, .text = body, .cancel = QStringLiteral("取消"), .confirm = QStringLiteral("确定")})
    , m_themeMode(std::move(themeMode))
{
    setObjectName(QStringLiteral("popWindowDialog"));
    textLabel()->setObjectName(QStringLiteral("body"));
    throttleConfirm(confirmLockMs);
    // Here `confirm` is the constructor's parameter, which hides the method endFlowFn() calls; it
    // is moved from and must not be used below.
    closeOnAnswer(std::move(confirm));
    // The initialiser list has already set m_themeMode, which applyTheme() reads.
    Style::followTheme(this, &PopWindowDialog::applyTheme);
}

void PopWindowDialog::endFlowFn()
{
    confirm();
}

void PopWindowDialog::applyTheme()
{
    setColors(BandedDialogLook::confirmationColors(skinOfMode(m_themeMode)));
}
