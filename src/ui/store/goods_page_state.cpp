#include "ui/store/goods_page_state.h"

#include "core/flow/flow_rules.h"
#include "core/log/log.h"
#include "core/record/held_machine.h"
#include "core/record/record_read.h"
#include "core/store/goods_catalogue.h"
#include "net/api/api_account.h"
#include "net/api/api_login.h"
#include "ui/tasks/run_for.h"

#include <QPointer>

GoodsPageState::GoodsPageState(QJsonObject userRecord, QObject* parent)
    : QObject(parent)
    , m_tip(GoodsCatalogue::defaultTip())
    , m_userRecord(std::move(userRecord))
{
}

void GoodsPageState::start()
{
    getMallFn();
    runFor(this, QStringLiteral("getUserInfoFn err "), [this](TaskLife) -> QCoro::Task<> {
        // The page keeps what it got; the result is for the purchase's caller.
        co_await getUserInfoFn();
    });
}

void GoodsPageState::setTab(const QString& tab)
{
    if (tab == m_tab)
        return;
    m_tab = tab;
    Q_EMIT changed();
}

const QList<GoodsCard>& GoodsPageState::shownCards() const
{
    return m_tab == coinTab ? m_coinCards : m_timeCards;
}

void GoodsPageState::getMallFn()
{
    runFor(this, QStringLiteral("getMallFn err "), &GoodsPageState::loadMall);
}

QCoro::Task<void> GoodsPageState::loadMall(TaskLife life)
{
    const std::optional<QJsonObject> body = co_await api::getMall();
    if (!life.alive())
        co_return;
    showCatalogue(body.value_or(QJsonObject()));
}

void GoodsPageState::showCatalogue(const QJsonObject& body)
{
    const GoodsCatalogue catalogue = GoodsCatalogue::fromBody(body);
    m_tip = catalogue.tip();
    QString error;
    m_coinCards = GoodsCard::prepare(catalogue.coinItems(), error);
    // A bad coin item stops the load there: the time cards stay as they were.
    if (error.isEmpty())
        m_timeCards = GoodsCard::prepare(catalogue.timeItems(), error);
    if (!error.isEmpty())
        Log::error(QStringLiteral("getMallFn err ") + error);
    Q_EMIT changed();
    Q_EMIT mallLoaded();
}

QCoro::Task<std::optional<QJsonObject>> GoodsPageState::getUserInfoFn()
{
    const QPointer<GoodsPageState> self(this);
    const std::optional<QJsonObject> answer = co_await api::getUserInfo();
    // An error map of the service is no user record: the page keeps its own.
    if (!self || !answer || !HeldMachine::isUserRecord(*answer))
        co_return std::nullopt;
    m_userRecord = *answer;
    co_return answer;
}

void GoodsPageState::toJudyPayResult(QJsonObject record)
{
    if (isCharge(m_userRecord, record))
        getMallFn();
    m_userRecord = std::move(record);
}

bool GoodsPageState::lacksRealName() const
{
    // A record without the field says nothing: no reminder.
    return readInt(m_userRecord, QStringLiteral("is_real_name"), -1) == 0;
}
