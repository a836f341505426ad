/*
 * Shows the user's avatar, name and id in one row and turns mouse events into two separate
 * signals, one for the row and one for its logout button. setUser is the way in for data; it
 * starts a picture load only when the address changes, and showAvatar puts a default picture up
 * first and replaces it when the load delivers. Hovering drives showLogoutFn, and a tap needs a
 * press and a release that both reach the row. Colours arrive through applyTheme, apart from the
 * data.
 */
#include "ui/column/user_row.h"

#include "core/state/global_notify.h"
#include "ui/column/user_card_fields.h"
#include "ui/style/asset_picture.h"
#include "ui/style/style.h"
#include "ui/style/theme_follower.h"
#include "ui/widgets/picture_fetcher.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr QSize avatarSize{40, 40};
constexpr QSize arrowSize{20, 24};
constexpr QSize logoutSize{55, 18};
constexpr int nameWidth = 150;

QPixmap defaultAvatar()
{
    return Style::assetPicture(QStringLiteral("images/home/avator.png"), avatarSize);
}

// The picture with its corners cut to `radius`.
QPixmap rounded(const QPixmap& picture, int radius)
{
    // Starts transparent because a new QPixmap has undefined content, and the corners outside the
    // clip are never painted.
    QPixmap out(picture.size());
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    // Qt limits the radius to half the side, so on a 40 by 40 picture both 23 and 20 give a full
    // circle.
    clip.addRoundedRect(QRectF(out.rect()), radius, radius);
    painter.setClipPath(clip);
    painter.drawPixmap(0, 0, picture);
    return out;
}

} // namespace

UserRow::UserRow(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("userRow"));
    setFixedSize(rowSize);
    setCursor(Qt::PointingHandCursor);
    // The whole row opens the account.
    setAccessibleName(QStringLiteral("我的账户"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Avatar 40, arrow 20 and two gaps of 10 leave 162 of the row's 242 pixels for the middle
    // column, enough for the name's fixed 150.
    layout->setSpacing(10);
    m_avatar = new QLabel(this);
    m_avatar->setObjectName(QStringLiteral("avatar"));
    m_avatar->setFixedSize(avatarSize);
    m_avatar->setAccessibleName(QStringLiteral("头像"));
    m_arrow = new QLabel(this);
    m_arrow->setFixedSize(arrowSize);
    m_arrow->setAccessibleName(QStringLiteral("我的账户"));
    layout->addWidget(m_avatar);
    layout->addWidget(buildNameColumn(), 1);
    layout->addWidget(m_arrow);
    // Needed here because m_headerUrl starts empty: a first record without a picture address
    // counts as unchanged in setUser and would leave the label blank.
    showAvatar(QString());
    // m_logout is created in buildNameColumn, so this connection must come after that call.
    connect(m_logout, &QPushButton::clicked, this, &UserRow::logoutClicked);
    Style::followTheme(this, &UserRow::applyTheme);
}

QWidget* UserRow::buildNameColumn()
{
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 10, 0, 10);
    layout->setSpacing(2);
    m_name = new QLabel(column);
    m_name->setObjectName(QStringLiteral("userName"));
    m_name->setFixedWidth(nameWidth);
    // The style sheet sets the same; the font is set here too so that eliding
    // measures right before the first polish.
    QFont nameFont = m_name->font();
    nameFont.setPixelSize(14);
    nameFont.setWeight(QFont::ExtraBold);
    m_name->setFont(nameFont);
    auto* idRow = new QHBoxLayout;
    idRow->setContentsMargins(0, 0, 0, 0);
    idRow->setSpacing(6);
    m_id = new QLabel(column);
    m_id->setObjectName(QStringLiteral("userId"));
    m_logout = new QPushButton(QStringLiteral("退出登录"), column);
    m_logout->setObjectName(QStringLiteral("logout"));
    m_logout->setFixedSize(logoutSize);
    m_logout->setCursor(Qt::PointingHandCursor);
    // Matches the initial "0" in m_logoutShown; the first enter event shows the button.
    m_logout->setVisible(false);
    idRow->addWidget(m_id);
    idRow->addWidget(m_logout);
    idRow->addStretch(1);
    layout->addWidget(m_name);
    layout->addLayout(idRow);
    return column;
}

void UserRow::setUser(const UserCardFields& fields)
{
    // The label gets the shortened name, so the tooltip and the accessible name carry the full
    // one.
    m_name->setText(m_name->fontMetrics().elidedText(fields.name, Qt::ElideRight, nameWidth));
    m_name->setToolTip(fields.name);
    m_name->setAccessibleName(fields.name);
    m_id->setText(QStringLiteral("ID: ") + fields.uid);
    if (fields.headerUrl != m_headerUrl)
        showAvatar(fields.headerUrl);
}

void UserRow::showAvatar(const QString& headerUrl)
{
    // Stored before the fetch starts, because the callback compares its own address with this one
    // to drop a late picture.
    m_headerUrl = headerUrl;
    // Our own avatar until the user's picture has come, and for good when it
    // cannot be had.
    m_avatar->setPixmap(rounded(defaultAvatar(), 23));
    if (headerUrl.isEmpty())
        return;
    // Created on first need and then kept, so a row whose users have no picture address never
    // makes one.
    if (!m_pictures)
        m_pictures = new PictureFetcher(this);
    m_pictures->fetch(headerUrl, avatarSize, this, [this, headerUrl](const QPixmap& picture) {
        // A newer record may have named another picture meanwhile.
        if (headerUrl == m_headerUrl && !picture.isNull())
            m_avatar->setPixmap(rounded(picture, 20));
    });
}

void UserRow::showLogoutFn(const QString& flag)
{
    // Anything but "1" is stored as "0", so logoutShown() returns one of these two values.
    m_logoutShown = flag == QLatin1String("1") ? flag : QStringLiteral("0");
    m_logout->setVisible(m_logoutShown == QLatin1String("1"));
}

void UserRow::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    showLogoutFn(QStringLiteral("1"));
}

void UserRow::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    showLogoutFn(QStringLiteral("0"));
}

// A left press on the logout button is taken by the button and does not arrive here, so it cannot
// begin a tap on the row. A press with another button clears the flag.
void UserRow::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
}

void UserRow::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt delivers the release to the pressed widget even when the mouse has left it, hence the
    // position test: in a row 242 wide, letting go at x = 250 is no tap.
    const bool tap = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Cleared before the signal goes out, so each press yields at most one tap.
    m_pressed = false;
    if (tap)
        Q_EMIT tapped();
}

void UserRow::applyTheme()
{
    const ThemeLeftNab& nab = GlobalNotify::instance().theme().leftNab;
    // Size 14 and weight 800 must stay equal to the font set in buildNameColumn, or setUser would
    // shorten names by the wrong measure.
    m_name->setStyleSheet(Style::text(14, Style::themed(nab.title, Qt::white), 800));
    m_id->setStyleSheet(Style::text(12, Style::themed(nab.idtext, Qt::gray)));
    m_logout->setStyleSheet(Style::button(Style::themed(nab.logoutbg, Qt::transparent),
                                          Style::themed(nab.logouttext, Qt::gray),
                                          ButtonShape{logoutSize, 4, 11, 400}));
    m_arrow->setPixmap(Style::assetPicture(nab.left, arrowSize));
}
