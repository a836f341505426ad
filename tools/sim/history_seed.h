#pragma once

#include <QJsonObject>

class Scenario;
class SimState;
struct UserRecord;

// Fills a scenario user's account and activity histories, so the account,
// check-in and invitation screens have something to page through:
//   "history": {"orders": N, "costs": M}   generated rows, newest first;
//     orders cycle through the catalogue, the newest waits for payment,
//     every fifth failed, the others paid; costs cycle through the zones
//   "cards": [{"name", "minutes", "valid_hours"}]   negative hours: expired,
//     0 minutes: used up
//   "checkin": {"count", "today"}      days claimed, today's among them or not
//   "invitees": N or [{"name"?, "prize"?, "register_time"?}]
class HistorySeed {
public:
    HistorySeed(const Scenario& scenario, SimState& state, qint64 nowEpochMs);

    void apply(const QJsonObject& entry, UserRecord& user);

private:
    void seedOrders(int count, UserRecord& user);
    void seedCosts(int count, UserRecord& user);
    void seedCards(const QJsonArray& cards, UserRecord& user) const;
    void seedCheckin(const QJsonObject& checkin, UserRecord& user) const;
    void seedInvitees(const QJsonValue& invitees, UserRecord& user) const;

    const Scenario& m_scenario;
    SimState& m_state;
    qint64 m_now;
};
