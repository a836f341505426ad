#pragma once

#include <QString>

#include <chrono>

// The reports' date text: local "yyyy-MM-dd HH:mm:ss" with a fraction of three
// digits, or six when the time has microseconds.
QString reportDate(std::chrono::system_clock::time_point time = std::chrono::system_clock::now());
