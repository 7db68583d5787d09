#include "Services/Stress/StressMix.h"

#include <bit>

namespace {

constexpr uint32_t kStressStateStep = 0x9E3779B9u;
constexpr uint32_t kStressStateFactor = 0x2C1B3C6Du;
constexpr uint32_t kStressIndexMask = STRESS_LANE_VALUES - 1;
constexpr double kStressFirstBound = 65536.0;
// A finite double shrinks below any bound of at least 1 in fewer halvings.
constexpr unsigned kStressMaxHalvings = 1100;

static_assert((STRESS_LANE_VALUES & kStressIndexMask) == 0, "lane size is a power of two");

uint32_t StressUpperBits(double value) {
    return uint32_t(std::bit_cast<uint64_t>(value) >> 32);
}

// Halves the value until it no longer exceeds the bound.
double StressLimit(double value, double bound) {
    for (unsigned i = 0; value > bound && i < kStressMaxHalvings; ++i)
        value *= 0.5;
    return value;
}

}  // namespace

void StressFillLane(double* lane) {
    for (uint32_t k = 0; k < STRESS_LANE_VALUES; ++k)
        lane[k] = double(k + 1);
}

// Values of a sound lane stay between 1 and the bound: with x, y, z >= 1
// the quotient (x + y) * z / (y + 1) is at least z, and a halved value
// above the bound stays above half of it.
uint32_t StressMixLane(double* lane, uint32_t state) {
    double bound = kStressFirstBound;
    for (uint32_t i = 0; i < STRESS_MIX_ITERATIONS; ++i) {
        state += kStressStateStep;
        const uint32_t first = state & kStressIndexMask;
        const double x = lane[first];
        const uint32_t xBits = StressUpperBits(x);
        const uint32_t second = (xBits ^ (xBits >> 13) ^ (state >> 16)) & kStressIndexMask;
        const double y = lane[second];
        const uint32_t yBits = StressUpperBits(y);
        state = state * kStressStateFactor ^ yBits;
        const uint32_t third = (state >> 16) & kStressIndexMask;
        const double z = lane[third];
        state -= StressUpperBits(z) ^ xBits;
        const double sum = x + y;
        const double quotient = sum * z / (y + 1.0);
        lane[first] = StressLimit(quotient, bound);
        lane[second] = sum * 0.5;
        bound += 1.0;
    }
    return state;
}
