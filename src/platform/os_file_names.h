#pragma once

#include <QString>

// The product names its files as on Windows ("Fennimar.exe", "fmmsg.dll").
// Maps such a name to the file name of the running OS.
QString osFileName(const QString& productName);
