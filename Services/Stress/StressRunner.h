#pragma once
// The self-test's state: the work lanes, the pass and lane position, each
// lane's state word, the failure flag and the pacing totals. One runner
// serves the process (Stress.h); tests make their own with their own clock.

#include "Services/Stress/StressMix.h"

#include <cstdint>

// Pass numbers at or above STRESS_PASSES ask for the lanes to be refilled.
inline constexpr uint32_t STRESS_PASS_REFILL = 0xFFFFFFFF;

class CStressRunner {
public:
    // The millisecond clock that times each run.
    using FClock = uint32_t (*)();

    // Allocates the work buffer (arena "Default", category "Debugging").
    explicit CStressRunner(FClock clock);
    ~CStressRunner();
    CStressRunner(const CStressRunner&) = delete;
    CStressRunner& operator=(const CStressRunner&) = delete;

    // As many steps as the measured average cost fits in the budget (one
    // while nothing is measured); false once a mismatch has been seen, and
    // then no step runs.
    bool Run(uint32_t budgetMs);
    // Refills one lane, or mixes one lane and compares its state word.
    void Step();

    uint32_t GetPass() const { return m_pass; }
    uint32_t GetLanePosition() const { return m_lanePosition; }
    uint32_t GetLaneState(uint32_t lane) const;
    bool HasFailed() const { return m_failed; }
    uint32_t GetTotalSteps() const { return m_totalSteps; }
    uint32_t GetTotalMs() const { return m_totalMs; }
    // The lane's STRESS_LANE_VALUES values.
    double* GetLane(uint32_t lane);

private:
    void Refill();
    void Mix();
    uint32_t StepsForBudget(uint32_t budgetMs) const;
    void AddToTotals(uint32_t steps, uint32_t ms);

    FClock m_clock;
    void* m_buffer;
    double* m_lanes;
    uint32_t m_pass = STRESS_PASS_REFILL;
    uint32_t m_lanePosition = 0;
    uint32_t m_laneStates[STRESS_LANES] = {};
    bool m_failed = false;
    uint32_t m_totalSteps = 0;
    uint32_t m_totalMs = 0;
};
