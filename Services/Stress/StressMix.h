#pragma once
// The arithmetic of the hardware self-test: a fixed mix of integer and
// double-precision work over one lane of values, whose result word is
// known in advance for a sound machine.

#include <cstdint>

enum : uint32_t {
    STRESS_LANES            = 8,
    STRESS_LANE_VALUES      = 65536,  // doubles a lane
    STRESS_PASSES           = 1024,
    STRESS_MIX_ITERATIONS   = 1024,   // mixing iterations a step
};

// Entry k holds k + 1.
void StressFillLane(double* lane);

// Runs the mixing iterations of one step on the lane, starting from the
// lane's state word, and answers the new state word. Any contents stay
// safe to mix: the loop ends however wrong a value is.
uint32_t StressMixLane(double* lane, uint32_t state);

// The state word after the pass (0 to STRESS_PASSES - 1) of a lane that
// was filled and then mixed once for every pass before it, starting from
// state 0.
uint32_t StressExpectedState(uint32_t pass);
