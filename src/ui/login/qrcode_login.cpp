/*
 * Switches the scan tab between the login code and the phone binding view, following the shared
 * state in GlobalNotify. Every changed signal runs refresh, which reads the login state, the code
 * text and its validity anew, so the tab keeps no copy of its own. Taps on the square and logouts
 * go out through the two callbacks given at construction, and the protocol row stays below
 * whichever view is shown.
 */
#include "ui/login/qrcode_login.h"

#include "core/codes/logout_type.h"
#include "core/login/protocol_urls.h"
#include "core/state/global_notify.h"
#include "core/state/names.h"
#include "net/request/request_layer.h"
#include "ui/login/bind_phone_view.h"
#include "ui/login/protocol_row.h"
#include "ui/login/qr_square.h"
#include "ui/style/style.h"
#include "ui/style/theme_follower.h"
#include "ui/tasks/run_for.h"

#include <QLabel>
#include <QVBoxLayout>

QrcodeLogin::QrcodeLogin(std::function<void()> getWxQrcodeFn, std::function<void(LogoutType)> handleLogout,
                         QWidget* parent)
    : QWidget(parent)
    , m_getWxQrcodeFn(std::move(getWxQrcodeFn))
    , m_handleLogout(std::move(handleLogout))
{
    setObjectName(QStringLiteral("qrcodeLogin"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(24);
    // Also creates m_square and m_caption, so it must run before the connections and the refresh
    // below.
    m_codeView = buildCodeView();
    layout->addWidget(m_codeView);
    m_bindView = new BindPhoneView(this);
    layout->addWidget(m_bindView);
    m_protocolRow = new ProtocolRow(this);
    layout->addWidget(m_protocolRow);
    layout->addStretch();

    connect(m_square, &QrSquare::tapped, this, [this] {
        // The callback may be empty, and calling an empty std::function throws. A new code is not
        // returned here: the square changes when the shared state does.
        if (m_getWxQrcodeFn)
            m_getWxQrcodeFn();
    });
    connect(m_protocolRow, &ProtocolRow::protocolTapped, this, &QrcodeLogin::toProtocol);
    connect(&GlobalNotify::instance(), &GlobalNotify::changed, this, &QrcodeLogin::refresh);
    runFor(this, QStringLiteral("intProtocol err "), &QrcodeLogin::intProtocol);
    refresh();
    Style::followTheme(this, &QrcodeLogin::applyTheme);
}

QWidget* QrcodeLogin::buildCodeView()
{
    auto* view = new QWidget(this);
    view->setObjectName(QStringLiteral("qrCodeView"));
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    m_square = new QrSquare(view);
    layout->addWidget(m_square, 0, Qt::AlignHCenter);
    m_caption = new QLabel(QStringLiteral("请使用微信扫码登录"), view);
    m_caption->setObjectName(QStringLiteral("qrCaption"));
    m_caption->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_caption);
    return view;
}

bool QrcodeLogin::showsBindView() const
{
    // Read from the shared state on each call, so setQrCode and refresh decide by the current
    // login state.
    return GlobalNotify::instance().loginState() == LOGIN_STATE::LOGIN_NOT_BIND;
}

void QrcodeLogin::setQrCode()
{
    // In any other login state nothing happens, so leaving the tab while the plain code is shown
    // causes no logout.
    if (showsBindView() && m_handleLogout)
        m_handleLogout(LogoutType::byUser);
}

QCoro::Task<void> QrcodeLogin::intProtocol(TaskLife life)
{
    const ProtocolUrls urls = co_await loadProtocolUrls(RequestLayer::shared().config());
    // The tab may have been destroyed while the addresses were loading, and the row with it.
    if (life.alive())
        m_protocolRow->setUrls(urls);
}

void QrcodeLogin::toProtocol(const QString& kind)
{
    const ProtocolUrls& urls = m_protocolRow->urls();
    openProtocolUrl(kind == QLatin1String("p") ? urls.privacy : urls.user);
}

// Runs for any shared change, even an unrelated one. Repeating it is cheap: the visibility calls
// have no effect when nothing differs, and setCode decodes only new text.
void QrcodeLogin::refresh()
{
    const GlobalNotify& notify = GlobalNotify::instance();
    const bool bind = showsBindView();
    m_codeView->setVisible(!bind);
    m_bindView->setVisible(bind);
    // Also done while the bind view is showing, so the square is up to date when the code view
    // returns.
    m_square->setCode(notify.wxQrcode(), notify.qrcodeValid());
}

void QrcodeLogin::applyTheme()
{
    // Only the caption is styled here; the protocol row follows the theme by itself.
    const Theme& theme = GlobalNotify::instance().theme();
    m_caption->setStyleSheet(Style::text(16, Style::themed(theme.fontNormal, Qt::white))
                             + QStringLiteral(" font-family: \"MicrosoftYaHei\", \"Microsoft YaHei\","
                                              " \"Noto Sans CJK SC\";"));
}
