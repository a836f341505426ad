/*
 * Covers its parent with two columns: a picture with the brand block over it, and LoginRight
 * beside it. An event filter on the parent copies each new parent size to this widget, whose
 * resizeEvent() then calls placeChildren(). Both the painting and the placing take the border
 * between the columns from leftWidth(), so they cannot drift apart.
 */
#include "ui/login/login.h"

#include "ui/login/login_right.h"
#include "ui/login/qrcode_login.h"
#include "ui/style/style.h"
#include "ui/style/style_colors.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int brandMargin = 40;
constexpr int logoSide = 48;
constexpr qreal logoRadius = 9.6;

QPixmap roundedLogo()
{
    const QPixmap source(QStringLiteral(":/images/logo.png"));
    QPixmap logo(logoSide, logoSide);
    // A new pixmap's content is undefined; without this the corners outside the clip could show
    // garbage.
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, logoSide, logoSide), logoRadius, logoRadius);
    painter.setClipPath(clip);
    painter.drawPixmap(QRect(0, 0, logoSide, logoSide), source);
    return logo;
}

} // namespace

Login::Login(QWidget* parent, LoginCallbacks callbacks)
    : QWidget(parent)
    , m_callbacks(std::move(callbacks))
    , m_background(QStringLiteral(":/images/login_bg.jpg"))
{
    setObjectName(QStringLiteral("login"));
    m_brand = buildBrand();
    // Passes the member, since the constructor's parameter has been moved from.
    m_right = new LoginRight(m_callbacks, this);
    m_qrcodeLoginStateKey = m_right->qrcodeLogin();
    if (parent) {
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }
    // A hidden widget gets its resize event only when shown, so the first placing is done here;
    // brand and pane must exist by now.
    placeChildren();
}

QWidget* Login::buildBrand()
{
    auto* brand = new QWidget(this);
    brand->setObjectName(QStringLiteral("loginBrand"));
    auto* layout = new QVBoxLayout(brand);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* logo = new QLabel(brand);
    logo->setObjectName(QStringLiteral("loginLogo"));
    logo->setFixedSize(logoSide, logoSide);
    logo->setPixmap(roundedLogo());
    auto* title = new QLabel(QStringLiteral("Halvane"), brand);
    title->setObjectName(QStringLiteral("loginTitle"));
    title->setStyleSheet(Style::text(16, Qt::white, 700));
    auto* slogan = new QLabel(QStringLiteral("海量应用，办公学习，游戏影视，即点即玩！"), brand);
    slogan->setObjectName(QStringLiteral("loginSlogan"));
    slogan->setStyleSheet(Style::text(12, Qt::white));
    layout->addWidget(logo);
    layout->addWidget(title);
    layout->addWidget(slogan);
    return brand;
}

int Login::leftWidth() const
{
    // A width of 960 gives 382.08, rounded to 382; the pane then takes the other 578.
    return int(std::lround(width() * leftShare));
}

bool Login::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // The resize is only observed: the parent still handles it itself.
    return QWidget::eventFilter(watched, event);
}

void Login::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}

void Login::placeChildren()
{
    const int left = leftWidth();
    m_right->setGeometry(left, 0, width() - left, height());
    const QSize brand = m_brand->sizeHint();
    // Anchored to the lower left: a 120 px high block in a 600 px high page starts at y = 440.
    m_brand->setGeometry(brandMargin, height() - brandMargin - brand.height(), brand.width(), brand.height());
}

void Login::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect column(0, 0, leftWidth(), height());
    if (m_background.isNull())
        painter.fillRect(column, StyleColors::loginColumn);
    else
        painter.drawPixmap(column, m_background);
}
