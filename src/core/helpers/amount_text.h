#pragma once

#include <QString>

// Money and counts as shown to the user.

// Fen (hundredths of a yuan) as yuan: 2000 -> "20", 1990 -> "19.9", 1205 -> "12.05".
QString fentoyuan(qint64 fen);

// Thousands separated by commas, no decimals: 1234567 -> "1,234,567".
QString formatNumberWithComma(qint64 number);
