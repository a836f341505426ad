/*
 * Looks up a flow event by name in a constant table and returns a copy of its row with the shared
 * code filled in.
 */
#include "core/log/code_event.h"

#include <array>

namespace {

constexpr int flowEventCode = 6610020;

struct EventRow {
    const char* name;
    const char* desc;
};

// More than 14 rows will not compile, and fewer leave blank ones, so change the size with the
// list. Names match exactly, including case: "ClSOEFM" is found only in that spelling.
// Descriptions are read as Latin-1.
constexpr std::array<EventRow, 14> rows{{
    {"OPENAPP", "open app"},
    {"LOGIN_1", "scan code to log in"},
    {"LOGIN_2", "mobile log in"},
    {"LOGIN_3", "automatic log in"},
    {"APPLAYRES", "apply for resources"},
    {"USERSTATECHANGE", "user state change"},
    {"STARTFLOW", "start flow"},
    {"STARTFLOWAGAIN", "start flow again"},
    {"OPENFM", "Fm onConnected"},
    {"FirstFrame", "first Frame"},
    {"ENDFLOW", "end flow"},
    {"ClSOEFM", "FM onDisconnected"},
    {"CLOSEAPP", "user close app"},
    {"LOGOUT", "user logout"},
}};

} // namespace

std::optional<CodeEvent> codeEvent(const QString& name)
{
    for (const EventRow& row : rows) {
        if (name == QLatin1String(row.name))
            return CodeEvent{name, flowEventCode, QString::fromLatin1(row.desc)};
    }
    return std::nullopt;
}
