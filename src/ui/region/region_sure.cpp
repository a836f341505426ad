#include "ui/region/region_sure.h"

#include "core/flow/region_zones.h"
#include "core/state/preference_keys.h"
#include "core/state/preference_store.h"
#include "net/api/api_flow.h"
#include "net/api/api_login.h"
#include "ui/flow/no_apply_dialog.h"
#include "ui/flow/no_coin_dialog.h"
#include "ui/flow/wait_dialog.h"
#include "ui/home/home_model.h"
#include "ui/region/region_model.h"
#include "ui/shell/held_machine.h"
#include "ui/shell/wechat_bind_util.h"
#include "ui/widgets/global_toast.h"

#include <QWidget>

RegionSure::RegionSure(QWidget* host, RegionModel* region, HomeModel* home)
    : QObject(host)
    , m_host(host)
    , m_region(region)
    , m_home(home)
{
}

QCoro::Task<void> RegionSure::surefn()
{
    const QString showShop = PreferenceStore::instance().text(PrefKey::show_shop);
    if (m_busy || !m_region || !RegionRules::hasSelectedZone(m_region->selected()))
        co_return;
    m_busy = true;
    const QPointer<RegionSure> self(this);
    const std::optional<QJsonObject> fetched = co_await api::getUserInfo();
    if (!self || !m_region)
        co_return;
    const QJsonObject fresh = fetched && HeldMachine::isUserRecord(*fetched) ? *fetched : m_region->user();
    const bool bound = co_await WechatBindUtil::checkAndBind(m_host->window(), fresh);
    if (!self || !m_region)
        co_return;
    m_busy = false;
    if (!bound)
        co_return;
    act(StartChecks::surefn(m_region->user(), m_region->selected(), m_region->useType(), showShop), showShop);
}

void RegionSure::act(const StartStep& step, const QString& showShop)
{
    const QPointer<HomeModel> home = m_home;
    const QPointer<RegionSure> self(this);
    switch (step.kind) {
    case StartStep::Kind::OpenIdentity:
        if (home)
            home->toMethod(MethodName::openIdentity, QJsonObject());
        break;
    case StartStep::Kind::NoApplyDialog:
        NoApplyDialog::open(m_host);
        break;
    case StartStep::Kind::NoCoinDialog:
        NoCoinDialog::open(m_host, step.message, showShop, [home] {
            if (home)
                home->toMethod(MethodName::tocharge, QJsonObject());
        });
        break;
    case StartStep::Kind::WaitDialog:
        WaitDialog::open(m_host, m_region->selected(), step.message, [self] {
            if (self)
                self->startFlowFn();
        });
        break;
    case StartStep::Kind::Apply:
        startFlowFn();
        break;
    case StartStep::Kind::Nothing:
    case StartStep::Kind::NoZoneDialog:
    case StartStep::Kind::Launch:
        break;
    }
}

QCoro::Task<void> RegionSure::startFlowFn()
{
    if (m_busy || !m_region)
        co_return;
    m_busy = true;
    const QPointer<RegionSure> self(this);
    const QPointer<HomeModel> home = m_home;
    // The home card takes the zone with the billing mode it was applied with.
    QJsonObject selected = m_region->selected();
    selected.insert(QStringLiteral("use_type"), m_region->useType());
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
    if (home)
        home->toMethod(MethodName::curRegion, selected);
    GlobalToast::showSuccessToast(QStringLiteral("操作成功"));
}
