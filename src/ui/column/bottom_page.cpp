/*
 * Assembles the user card and turns its taps into calls on the callbacks given to the constructor,
 * or into exchangeRequested. A new record goes through setUserRecord to refresh, which updates
 * both parts and the warning together. Account and logout taps act at once. Recharge and exchange
 * first go through startBoundAction and runBoundAction, which fetch the user record, run the
 * binding check and only then perform the action; the two share m_checking, so one blocks the
 * other.
 */
#include "ui/column/bottom_page.h"

#include "core/state/global_notify.h"
#include "net/api/api_login.h"
#include "ui/column/account_card.h"
#include "ui/column/user_card_fields.h"
#include "ui/column/user_row.h"
#include "ui/style/asset_picture.h"
#include "ui/style/style.h"
#include "ui/style/style_colors.h"
#include "ui/style/surface_style.h"
#include "ui/style/theme_follower.h"
#include "ui/tasks/run_for.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int boxWidth = 244;
constexpr QSize warningSize{244, 50};
constexpr QSize tipsSize{15, 15};

} // namespace

BottomPage::BottomPage(QWidget* parent, std::function<void(const QString& page)> openAccount,
                       std::function<void(MethodName name, const QJsonValue& data)> toMethod, CheckAndBind checkAndBind)
    : QWidget(parent)
    , m_openAccount(std::move(openAccount))
    , m_toMethod(std::move(toMethod))
    , m_checkAndBind(std::move(checkAndBind))
{
    setObjectName(QStringLiteral("bottomPage"));
    // 250 + 20 = 270 high, the same as 190 + 80, so the page keeps its size with and without the
    // warning.
    setFixedSize(boxWidth, tallHeight + tallMargin);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, shortMargin, 0, 0);
    outer->setSpacing(0);
    m_box = new QWidget(this);
    m_box->setObjectName(QStringLiteral("userCard"));
    m_box->setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(m_box);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(8);
    m_userRow = new UserRow(m_box);
    m_accountCard = new AccountCard(m_box);
    m_warning = buildWarning(m_box);
    layout->addWidget(m_userRow);
    layout->addWidget(m_accountCard);
    layout->addWidget(m_warning);
    layout->addStretch(1);
    outer->addWidget(m_box);

    connect(m_userRow, &UserRow::tapped, this, [this] { openActionFn(QStringLiteral("account")); });
    connect(m_userRow, &UserRow::logoutClicked, this, &BottomPage::logoutFn);
    connect(m_accountCard, &AccountCard::accountTapped, this, [this] { openActionFn(QStringLiteral("account")); });
    connect(m_accountCard, &AccountCard::rechargeTapped, this,
            [this] { startBoundAction([this] { openActionFn(QStringLiteral("shop")); }); });
    connect(m_accountCard, &AccountCard::exchangeTapped, this,
            [this] { startBoundAction([this] { Q_EMIT exchangeRequested(); }); });
    // Needs the rows and the warning built above. The record is still empty here, so the card
    // starts with what UserCardFields makes of an empty record.
    refresh();
    // Comes last because applyTheme styles m_box.
    Style::followTheme(this, &BottomPage::applyTheme);
}

QWidget* BottomPage::buildWarning(QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("lowBalance"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setFixedSize(warningSize);
    // Light red in both skins: it must stand out from either background.
    box->setStyleSheet(Style::namedBox(box->objectName(), StyleColors::warningTint, 6));
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(10, 6, 10, 6);
    layout->setSpacing(6);
    auto* icon = new QLabel(box);
    icon->setFixedSize(tipsSize);
    icon->setPixmap(Style::assetPicture(QStringLiteral("images/home/tips.png"), tipsSize));
    auto* text = new QLabel(QStringLiteral("剩余时长即将不足，为避免影响体验，请尽快充值！"), box);
    text->setObjectName(QStringLiteral("lowBalanceText"));
    text->setWordWrap(true);
    text->setStyleSheet(Style::text(12, StyleColors::warningRed));
    layout->addWidget(icon, 0, Qt::AlignVCenter);
    layout->addWidget(text, 1);
    return box;
}

void BottomPage::setUserRecord(QJsonObject record)
{
    m_userRecord = std::move(record);
    refresh();
}

void BottomPage::setShowShop(bool offered)
{
    m_accountCard->setShowShop(offered);
}

int BottomPage::cardHeight() const
{
    return m_box->height();
}

// Asks isHidden and not isVisible, which would also be false while the page or one of its parents
// is not on screen.
bool BottomPage::warningShown() const
{
    return !m_warning->isHidden();
}

// Sets the warning, the box height and the top margin from the same flag. They must change
// together: 250 + 20 with the warning, 190 + 80 without it, always 270, so the bottom edge of the
// box stays in place.
void BottomPage::refresh()
{
    const UserCardFields fields = UserCardFields::read(m_userRecord);
    m_userRow->setUser(fields);
    m_accountCard->setUser(fields);
    m_warning->setVisible(fields.warn);
    m_box->setFixedHeight(fields.warn ? tallHeight : shortHeight);
    // This is the page's outer layout, not the one inside m_box.
    layout()->setContentsMargins(0, fields.warn ? tallMargin : shortMargin, 0, 0);
}

// Only the rule along the top of the box follows the theme here, with gray as the fallback colour.
void BottomPage::applyTheme()
{
    const ThemeLeftNab& nab = GlobalNotify::instance().theme().leftNab;
    m_box->setStyleSheet(Style::topRule(m_box->objectName(), Style::themed(nab.bgborder, Qt::gray)));
}

void BottomPage::openActionFn(const QString& page)
{
    if (m_openAccount)
        m_openAccount(page);
}

void BottomPage::logoutFn()
{
    if (m_toMethod)
        m_toMethod(MethodName::logout, QJsonObject());
}

void BottomPage::startBoundAction(std::function<void()> action)
{
    // One check at a time: a second tap while the first waits for the record
    // or the binding dialog would stack a second dialog.
    if (m_checking)
        return;
    m_checking = true;
    // The lambda is no coroutine itself: it passes the action by value to runBoundAction, whose
    // frame keeps it alive across the awaits.
    runFor(this, QStringLiteral("checkAndBind err "),
           [this, action = std::move(action)](TaskLife life) { return runBoundAction(life, action); });
}

// Runs the action only if the check says the user is bound; without a check it counts as bound.
// The life is tested after each await, since the page may be gone by then and the actions use it.
QCoro::Task<void> BottomPage::runBoundAction(TaskLife life, std::function<void()> action)
{
    const std::optional<QJsonObject> answer = co_await api::getUserInfo();
    if (!life.alive())
        co_return;
    // A missing or empty answer falls back to the record the card already shows. The fetched
    // record serves the check only and does not replace m_userRecord.
    const QJsonObject record = answer && !answer->isEmpty() ? *answer : m_userRecord;
    // Copied before the await: the column may go while the dialog is open.
    const CheckAndBind check = m_checkAndBind;
    bool bound = true;
    if (check)
        bound = co_await check(record);
    if (!life.alive())
        co_return;
    // Cleared before the action and also when the user is not bound, so the next tap can start a
    // new check.
    m_checking = false;
    if (bound)
        action();
}
