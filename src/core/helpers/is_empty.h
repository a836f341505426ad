#pragma once

#include <QVariant>

// True only for an absent value and the empty text; "0", 0, false and an
// empty map or list are not empty.
bool isEmpty(const QVariant& value);
