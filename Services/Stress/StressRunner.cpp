/*
 * Runs the self-test in small steps. Run turns a time budget into a number of steps, and each Step
 * either refills or mixes the lane at m_lanePosition, so m_pass moves on only after all lanes have
 * had their turn. A mismatch sets m_failed for good.
 */
#include "Services/Stress/StressRunner.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

#include <cstdint>

namespace {

constexpr uintptr_t kStressPageBytes = 4096;
constexpr unsigned kStressLaneBytes = STRESS_LANE_VALUES * sizeof(double);
// 8 lanes of 524288 bytes, plus one page so that the start can be rounded up.
constexpr unsigned kStressBufferBytes = STRESS_LANES * kStressLaneBytes + kStressPageBytes;

// Rounds up to a page: 0x5010 becomes 0x6000, and 0x5000 stays. MemFree still needs the unrounded
// pointer.
double* StressPageAligned(void* buffer) {
    const uintptr_t address = reinterpret_cast<uintptr_t>(buffer);
    return reinterpret_cast<double*>((address + kStressPageBytes - 1) & ~(kStressPageBytes - 1));
}

}  // namespace

CStressRunner::CStressRunner(FClock clock)
    : m_clock(clock),
      m_buffer(MEM_ALLOC(MEM_ARENA_DEFAULT, kStressBufferBytes, MEM_CATEGORY_DEBUGGING)),
      m_lanes(StressPageAligned(m_buffer)) {}

CStressRunner::~CStressRunner() {
    MemFree(m_buffer);
}

uint32_t CStressRunner::GetLaneState(uint32_t lane) const {
    ASSERT(lane < STRESS_LANES);
    return lane < STRESS_LANES ? m_laneStates[lane] : 0;
}

double* CStressRunner::GetLane(uint32_t lane) {
    ASSERT(lane < STRESS_LANES);
    return m_lanes + (lane < STRESS_LANES ? lane : 0) * STRESS_LANE_VALUES;
}

void CStressRunner::Step() {
    if (m_pass >= STRESS_PASSES)
        Refill();
    else
        Mix();
}

void CStressRunner::Refill() {
    StressFillLane(GetLane(m_lanePosition));
    if (++m_lanePosition < STRESS_LANES)
        return;
    // The states return to 0 with the fresh values, because the expected words assume both.
    m_lanePosition = 0;
    m_pass = 0;
    for (uint32_t& state : m_laneStates)
        state = 0;
}

void CStressRunner::Mix() {
    const uint32_t state = StressMixLane(GetLane(m_lanePosition), m_laneStates[m_lanePosition]);
    m_laneStates[m_lanePosition] = state;
    // Returns before the position advances, so it keeps naming the failed lane.
    if (state != StressExpectedState(m_pass)) {
        m_failed = true;
        return;
    }
    if (++m_lanePosition < STRESS_LANES)
        return;
    m_lanePosition = 0;
    ++m_pass;
}

bool CStressRunner::Run(uint32_t budgetMs) {
    if (m_failed)
        return false;
    const uint32_t steps = StepsForBudget(budgetMs);
    const uint32_t start = m_clock();
    uint32_t ran = 0;
    while (ran < steps && !m_failed) {
        Step();
        ++ran;
    }
    // Unsigned subtraction stays right when the clock wraps once.
    AddToTotals(ran, m_clock() - start);
    return !m_failed;
}

uint32_t CStressRunner::StepsForBudget(uint32_t budgetMs) const {
    if (!m_totalMs)
        return 1;
    const uint64_t steps = uint64_t(m_totalSteps) * budgetMs / m_totalMs;
    if (steps > UINT32_MAX)
        return UINT32_MAX;
    return steps ? uint32_t(steps) : 1;
}

void CStressRunner::AddToTotals(uint32_t steps, uint32_t ms) {
    // Starts again from this run alone instead of letting either sum wrap.
    if (m_totalSteps > UINT32_MAX - steps || m_totalMs > UINT32_MAX - ms) {
        m_totalSteps = steps;
        m_totalMs = ms;
        return;
    }
    m_totalSteps += steps;
    m_totalMs += ms;
}
