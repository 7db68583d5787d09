#pragma once
// Test support: reads what windows of earlier tests left in the thread's
// message queue (quits included) and the input layer's records, so that a
// test starts from an empty queue.

#include "Engine/Input/Input.h"

inline void InputTestDrainMessages() {
    bool quit = false;
    for (unsigned i = 0; i < 10000 && InputPumpMessages(&quit); ++i) {
    }
    InputEvent record;
    while (InputGetNextRecord(&record)) {
    }
    InputReset();
}
