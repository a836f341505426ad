#pragma once

#include <QString>

// A mainland mobile number: "1" followed by exactly ten ASCII digits, nothing else.
bool validatePhoneNumber(const QString& text);
