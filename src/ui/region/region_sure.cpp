/*
 * Carries a confirmed zone from the button to the application. surefn() fetches the user record,
 * has the home frame check the binding, and passes the outcome of StartChecks to act(), which
 * shows a dialog or goes on to startFlowFn(). Both coroutines share m_busy and test their
 * QPointers after a wait, since the page, the model or the home frame can go away meanwhile.
 */
#include "ui/region/region_sure.h"

#include "core/flow/region_zones.h"
#include "core/record/held_machine.h"
#include "core/record/record_keys.h"
#include "core/state/shop_offer.h"
#include "net/api/api_flow.h"
#include "net/api/api_login.h"
#include "ui/flow/start_step_dialogs.h"
#include "ui/flow/wait_dialog.h"
#include "ui/home/frame_link.h"
#include "ui/region/region_model.h"
#include "ui/widgets/global_toast.h"

#include <QWidget>

RegionSure::RegionSure(QWidget* host, RegionModel* region, FrameLink* home)
    : QObject(host)
    , m_host(host)
    , m_region(region)
    , m_home(home)
{
}

QCoro::Task<void> RegionSure::surefn()
{
    const bool shopOffered = ShopOffer::offeredNow();
    if (m_busy || !m_region || !RegionRules::hasSelectedZone(m_region->selected()))
        co_return;
    m_busy = true;
    // The coroutine can resume after this object is gone, so the guard is a local, tested before a
    // member is touched.
    const QPointer<RegionSure> self(this);
    const QPointer<FrameLink> home = m_home;
    const std::optional<QJsonObject> fetched = co_await api::getUserInfo();
    if (!self || !m_region || !home)
        co_return;
    // A failed fetch, or a reply that is not a user record, falls back to the user the model
    // already holds.
    const QJsonObject fresh = fetched && HeldMachine::isUserRecord(*fetched) ? *fetched : m_region->user();
    const bool bound = co_await home->checkAndBind(fresh);
    if (!self || !m_region)
        co_return;
    // Released before act(), because startFlowFn() returns at once while m_busy is set.
    m_busy = false;
    if (!bound)
        co_return;
    act(StartChecks::surefn(m_region->user(), m_region->selected(), m_region->useType(), shopOffered), shopOffered);
}

void RegionSure::act(const StartStep& step, bool shopOffered)
{
    if (StartStepDialogs::show(step, m_host, m_home, shopOffered))
        return;
    const QPointer<RegionSure> self(this);
    if (step.kind == StartStep::Kind::WaitDialog) {
        WaitDialog::open(m_host, m_region->selected(), step.message, [self] {
            if (self)
                self->startFlowFn();
        });
    } else if (step.kind == StartStep::Kind::Apply) {
        startFlowFn();
    }
}

QCoro::Task<void> RegionSure::startFlowFn()
{
    if (m_busy || !m_region)
        co_return;
    m_busy = true;
    const QPointer<RegionSure> self(this);
    const QPointer<FrameLink> home = m_home;
    // The home card takes the zone with the billing mode it was applied with.
    QJsonObject selected = m_region->selected();
    selected.insert(RecordKey::use_type, m_region->useType());
    // selected was copied before this wait, so the home card gets the zone applied for even if the
    // selection changes meanwhile.
    const ApiReply<QJsonObject> reply = co_await api::toApplyRes(m_region->startFlowRequest());
    if (self)
        m_busy = false;
    // A refusal leaves the page open, with nothing more from this page.
    if (!RegionModel::isApplied(reply.result) || !home)
        co_return;
    // The application stands even when the page was closed meanwhile: the
    // home card must show it all the same.
    if (self)
        home->toMethod(MethodName::closePopup, QJsonObject());
    // home is tested again in case it went away during the closePopup call.
    if (home)
        home->toMethod(MethodName::curRegion, selected);
    GlobalToast::showSuccessToast(QStringLiteral("操作成功"));
}
