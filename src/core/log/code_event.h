#pragma once

#include <QString>

#include <optional>

// One flow event of the flow reports: all share one code, the description
// tells them apart.
struct CodeEvent {
    QString name;
    int code = 0;
    QString desc;
};

// The flow events by name ("OPENAPP", "LOGIN_1", ...); empty for an unknown name.
std::optional<CodeEvent> codeEvent(const QString& name);
