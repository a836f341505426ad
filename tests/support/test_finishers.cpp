/*
 * Keeps the finisher list in a function-local static, constructed on first call.
 */
#include "test_registry.h"

std::vector<std::function<void()>>& testFinishers()
{
    static std::vector<std::function<void()>> finishers;
    return finishers;
}
