/*
 * Keeps the account page's data and loads it with coroutines, one per request. Each stores its
 * answer through a setter that emits a signal, and listeners then read the values back through the
 * getters, so a setter finishes its changes before it emits. A failed request returns without
 * touching the data, which leaves the earlier values on show.
 */
#include "ui/account/my_account_page_state.h"

#include "core/account/account_rows.h"
#include "core/paging/list_paging.h"
#include "core/record/held_machine.h"
#include "core/record/record_read.h"
#include "net/api/api_account.h"
#include "net/api/api_login.h"
#include "ui/tasks/run_for.h"

namespace {

// A missing key or a value that is not an array gives an empty array, so an odd answer shows as an
// empty list.
QJsonArray listOf(const QJsonObject& body, const QString& key)
{
    return body.value(key).toArray();
}

} // namespace

MyAccountPageState::MyAccountPageState(QJsonObject userRecord, QObject* parent)
    : QObject(parent)
    , m_user(std::move(userRecord))
{
}

void MyAccountPageState::initState()
{
    getDataList(1);
    runFor(this, QStringLiteral("getUserInfoFn err "), &MyAccountPageState::getUserInfoFn);
    runFor(this, QStringLiteral("getAccountCardList err "), &MyAccountPageState::getAccountCardList);
}

void MyAccountPageState::setUserRecord(QJsonObject record)
{
    m_user = std::move(record);
    Q_EMIT changed();
}

qint64 MyAccountPageState::coin() const
{
    return readInt(m_user, QStringLiteral("coin"), 0);
}

qint64 MyAccountPageState::duration() const
{
    return readInt(m_user, QStringLiteral("duration"), 0);
}

// Both lists are replaced before the one signal, so no listener sees a new list beside an old one.
void MyAccountPageState::setCards(QJsonArray valid, QJsonArray expired)
{
    m_validCards = std::move(valid);
    m_expiredCards = std::move(expired);
    Q_EMIT changed();
}

void MyAccountPageState::switchCardView()
{
    m_cardView = m_cardView == TimeCardTexts::View::valid ? TimeCardTexts::View::expired : TimeCardTexts::View::valid;
    Q_EMIT changed();
}

// Each fetch passes the tab it was made for. If orders were requested and the user has since moved
// to "2", the answer arrives with "1" and is dropped, so order records never land under the
// spending columns.
void MyAccountPageState::setRecords(const QString& tab, QJsonArray records, qint64 total)
{
    if (tab != m_tab)
        return;
    m_records = std::move(records);
    m_total = total;
    Q_EMIT tableArrived();
}

void MyAccountPageState::changeNav(const QString& tab)
{
    selectTab(tab);
    getDataList(1);
}

// Old records go before the signals because listeners redraw at once and would otherwise read them
// with the new tab's columns. Both signals are needed: changed moves the tab mark, tableArrived
// empties the table.
void MyAccountPageState::selectTab(const QString& tab)
{
    m_tab = tab;
    m_searchText.clear();
    m_records = {};
    m_total = 0;
    Q_EMIT changed();
    Q_EMIT tableArrived();
}

void MyAccountPageState::getDataList(int page)
{
    if (m_tab == ordersTab) {
        // The lambda only starts the member coroutine, which takes life and page by value, so
        // nothing captured here has to outlive the wait.
        runFor(this, QStringLiteral("getOrderHistoryFn err "),
               [this, page](TaskLife life) { return getOrderHistoryFn(life, page); });
    } else {
        runFor(this, QStringLiteral("getCostHistoryFn err "),
               [this, page](TaskLife life) { return getCostHistoryFn(life, page); });
    }
}

QCoro::Task<void> MyAccountPageState::getUserInfoFn(TaskLife life)
{
    const std::optional<QJsonObject> answer = co_await api::getUserInfo();
    // An error answer is no record: the page keeps the one it has.
    if (!life.alive() || !answer || !HeldMachine::isUserRecord(*answer))
        co_return;
    setUserRecord(*answer);
}

QCoro::Task<void> MyAccountPageState::getAccountCardList(TaskLife life)
{
    const QJsonObject body = AccountRows::accountBody();
    const std::optional<QJsonObject> answer = co_await api::getAccount(body);
    if (!life.alive() || !answer)
        co_return;
    setCards(listOf(*answer, QStringLiteral("card_list")), listOf(*answer, QStringLiteral("invalid_card_list")));
}

QCoro::Task<void> MyAccountPageState::getOrderHistoryFn(TaskLife life, int page)
{
    // The body is built before the wait, so text typed while the request is under way does not
    // alter it.
    const QJsonObject body = ListPaging::requestBody(page, AccountRows::condList(m_searchText));
    const std::optional<QJsonObject> answer = co_await api::getOrderHistory(body);
    if (!life.alive() || !answer)
        co_return;
    setRecords(ordersTab, listOf(*answer, QStringLiteral("order_list")), readInt(*answer, QStringLiteral("total"), 0));
}

QCoro::Task<void> MyAccountPageState::getCostHistoryFn(TaskLife life, int page)
{
    const QJsonObject body = ListPaging::requestBody(page, AccountRows::condList(m_searchText));
    const std::optional<QJsonObject> answer = co_await api::costHistory(body);
    if (!life.alive() || !answer)
        co_return;
    setRecords(costsTab, listOf(*answer, QStringLiteral("cost_list")), readInt(*answer, QStringLiteral("total"), 0));
}
