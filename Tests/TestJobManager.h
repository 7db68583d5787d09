#pragma once
// The job workers of tests: two threads unless the test asks for another
// count (one worker makes the order of jobs, and so each worker's own
// random sequence, reproducible).

#include "Services/JobManager/JobManager.h"

inline void TestJobManagerStart(unsigned threadCount = 2) {
    JmSetupData setup;
    JmSetupDefaults(&setup);
    setup.threadCount = threadCount;
    JmStartup(&setup);
}
