/*
 * Stores the time up to which a timer is charged and decides from its distance ahead of now.
 */
#include "Services/FloodTimer/FloodTimer.h"

#include "Core/Platform/Common/Log.h"

namespace {

constexpr uint32_t FLOOD_TIMER_PENALTY_MS = 500;

// Signed, so that order survives a clock wrap: 0x100 - 0xFFFFFF00 gives 512. Holds for times less
// than 2^31 ms apart.
int32_t FloodTimerDiff(uint32_t a, uint32_t b) {
    return int32_t(a - b);
}

}  // namespace

void FloodTimerInit(FloodTimer* timer, uint32_t nowMs) {
    timer->charge = nowMs;
}

bool FloodTimerTryCharge(FloodTimer* timer, uint32_t chargeMs, uint32_t maxChargeMs, uint32_t nowMs) {
    if (chargeMs >= maxChargeMs) {
        LogMsg(LOG_SEVERITY_ERROR, "Flood timer: a charge of %u ms never fits below %u ms", chargeMs, maxChargeMs);
        return false;
    }
    const uint32_t limit = nowMs + 3 * maxChargeMs;
    // A charge in the past restarts at now, so idle time earns no credit.
    if (FloodTimerDiff(timer->charge, nowMs) < 0 || FloodTimerDiff(timer->charge, limit) > 0)
        timer->charge = nowMs;
    // With a maximum of 8000, a charge of 1000 fits at 6000 ahead but not at 7000.
    if (uint32_t(timer->charge + chargeMs - nowMs) < maxChargeMs) {
        timer->charge += chargeMs;
        return true;
    }
    timer->charge += FLOOD_TIMER_PENALTY_MS;
    if (FloodTimerDiff(timer->charge, limit) > 0)
        timer->charge = limit;
    return false;
}

uint32_t FloodTimerRemaining(const FloodTimer* timer, uint32_t nowMs) {
    const int32_t left = FloodTimerDiff(timer->charge, nowMs);
    return left > 0 ? uint32_t(left) : 0;
}
