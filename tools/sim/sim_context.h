#pragma once

#include "event_log.h"
#include "fault_table.h"
#include "offer_book.h"
#include "request_journal.h"
#include "scenario.h"
#include "sim_clock.h"
#include "sim_options.h"
#include "sim_state.h"
#include "state_file.h"

class PushHub;

// What every part of the simulator shares: options, the scenario, what is
// offered now, the durable state and its file, the one simulated clock, the
// event log, the journal of requests and the fault table.
struct SimContext {
    explicit SimContext(const SimOptions& opts);

    SimOptions options;
    Scenario scenario;
    OfferBook offers;
    SimState state;
    SimClock clock;
    EventLog log;
    RequestJournal journal;
    FaultTable faults;
    StateFile stateFile;

    QString sentryKey;
    QString cipherKey;
    QString inviteMarker;

    quint16 apiPort = 0;
    quint16 pushPort = 0;
    quint16 echoPort = 0;
    quint16 reportsPort = 0;
    PushHub* push = nullptr;

    QString apiBase() const;
    // Scenario addresses starting with "/" are served by the simulator itself.
    QString absoluteUrl(const QString& maybeRelative) const;
    // The simulated calendar: dates, card expiry, payment windows, check-in
    // days. QR, SMS, login activity and the invitation window (stamped by the
    // client's own clock) use realEpochMs().
    qint64 nowEpochMs() const { return clock.epochMs(); }
    static qint64 realEpochMs();
    // Writes the state file before an answer is acknowledged.
    bool commit();
    // Generated keys, the calendar's lead and the offers stay the same
    // across restarts with the same state file.
    void adoptSaved(const QJsonObject& saved);
};
