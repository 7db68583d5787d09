#pragma once
// The job workers of tests that run archive operations: two threads.

#include "Services/JobManager/JobManager.h"

inline void TestJobManagerStart() {
    JmSetupData setup;
    JmSetupDefaults(&setup);
    setup.threadCount = 2;
    JmStartup(&setup);
}
