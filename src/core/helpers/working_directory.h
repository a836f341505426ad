#pragma once

#include <QString>

// The process's working directory (the program folder); "/" when it cannot be read.
QString getDirectory();
