#pragma once

#include <QJsonObject>

// What a call that adds fields to its request hands back: its result, and the
// map it sent (the caller's fields plus the ones it added). The call works on
// its own copy, so the caller's map is never touched after a wait.
template <typename Result> struct ApiReply {
    Result result;
    QJsonObject sent;
};
