#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

// Every test class of an area registers itself here, so that one executable per
// area runs them all (pass class names as arguments to run only those).
struct TestEntry {
    const char* name;
    std::function<std::unique_ptr<QObject>()> make;
};

std::vector<TestEntry>& testRegistry();

// Run once after the last test class: what a support library needs to wind
// down before the process ends (for example requests still on their way).
std::vector<std::function<void()>>& testFinishers();

struct TestRegistrar {
    TestRegistrar(const char* name, std::function<std::unique_ptr<QObject>()> make)
    {
        testRegistry().push_back({name, std::move(make)});
    }
};

#define HALVANE_TEST(Class)                              \
    static const TestRegistrar registrar_##Class         \
    {                                                    \
#Class, [] { return std::make_unique<Class>(); } \
    }
