#pragma once

#include <QString>

// The value of the first line of `reg query` output that names ClientKey and
// REG_SZ: the text after REG_SZ, trimmed; empty when no line qualifies.
QString parseRegQueryClientKey(const QString& standardOutput);
