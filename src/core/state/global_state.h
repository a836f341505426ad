#pragma once

#include <QString>

// The run identifiers that requests and reports carry.
class GlobalState {
public:
    // New run UUID (start-up and every logout); makes sure a machine id exists.
    static void init();
    static void generateMachineId();
    // The client flow id: "KORVI_" and 12 characters, once per process.
    static void initflowID();

    static QString machineId();
    static QString uuid();
    static QString flowId();

    static QString makeClientFlowId();

private:
    static QString& runUuid();
    static QString& clientFlowId();
};
