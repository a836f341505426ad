/*
 * Fetches one page of records in a coroutine and keeps the result, telling listeners through
 * changed().
 */
#include "ui/invite_records/invitelist_page_state.h"

#include "core/paging/list_paging.h"
#include "core/record/record_read.h"
#include "net/api/api_activity.h"
#include "ui/tasks/run_for.h"

InvitelistPageState::InvitelistPageState(QObject* parent)
    : QObject(parent)
{
}

void InvitelistPageState::setRecords(QJsonArray records, qint64 total)
{
    m_records = std::move(records);
    m_total = total;
    // Emitted after both members are set, so a listener reading records() and total() gets a
    // matching pair.
    Q_EMIT changed();
}

void InvitelistPageState::getDataList(int page)
{
    runFor(this, QStringLiteral("getInviterecordFn err "),
           [this, page](TaskLife life) { return getInviterecordFn(life, page); });
}

QCoro::Task<void> InvitelistPageState::getInviterecordFn(TaskLife life, int page)
{
    const QJsonObject body = ListPaging::requestBody(page);
    // Body or empty: a failed call shows no records and a total of 0.
    const QJsonObject answer = co_await api::getinviterecord(body);
    // The object may have been destroyed during the wait; no member may be touched before this
    // check.
    if (!life.alive())
        co_return;
    setRecords(answer.value(QStringLiteral("invite_prize_record_list")).toArray(),
               readInt(answer, QStringLiteral("total"), 0));
}
