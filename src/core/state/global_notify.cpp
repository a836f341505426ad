/*
 * Holds the window's login, dialog and theme values in one process-wide object and tells listeners
 * of a change through the single signal changed(). The signal carries no value, so a listener
 * reads back what it needs through the getters.
 */
#include "core/state/global_notify.h"

#include "core/state/names.h"

GlobalNotify& GlobalNotify::instance()
{
    static GlobalNotify notify;
    return notify;
}

// The starting table matches m_skin's default, dark, so theme() has a table to refer to from the
// first call.
GlobalNotify::GlobalNotify()
    : m_loginState(LOGIN_STATE::NOT_LOGIN)
    , m_loginType(LOGIN_TYPE::QRCODE)
    , m_themeMode(THEME_MODE::DARK)
    , m_theme(&themeForSkin(Skin::dark))
{
}

#define HALVANE_NOTIFY_SETTER(Name, Type, member) \
    void GlobalNotify::Name(Type value)           \
    {                                             \
        member = value;                           \
        Q_EMIT changed();                         \
    }

HALVANE_NOTIFY_SETTER(setWxQrcode, const QString&, m_wxQrcode)
HALVANE_NOTIFY_SETTER(setQrcodeValid, bool, m_qrcodeValid)
HALVANE_NOTIFY_SETTER(setLoginState, const QString&, m_loginState)
HALVANE_NOTIFY_SETTER(setAutoLogin, bool, m_autoLogin)
HALVANE_NOTIFY_SETTER(setLoginType, const QString&, m_loginType)
HALVANE_NOTIFY_SETTER(setToken, const QString&, m_token)
HALVANE_NOTIFY_SETTER(setBitRate, const QString&, m_bitRate)
HALVANE_NOTIFY_SETTER(setExchangeCodeDialogShow, bool, m_exchangeCodeDialogShow)
HALVANE_NOTIFY_SETTER(setQueueDialogShow, bool, m_queueDialogShow)
HALVANE_NOTIFY_SETTER(setFlowDialogShow, bool, m_flowDialogShow)

#undef HALVANE_NOTIFY_SETTER

void GlobalNotify::setThemeMode(const QString& value)
{
    m_themeMode = value;
    m_skin = skinOfMode(value);
    m_theme = &themeForSkin(m_skin);
    // Sent last, so that a slot reads mode, skin and table of the same choice.
    Q_EMIT changed();
}
