#pragma once

#include "net/json/ordered_json.h"

#include <QString>

// A report's address and the fields every report of that sender starts with.
struct ReportBase {
    QString address;
    OrderedJson fields;
};
