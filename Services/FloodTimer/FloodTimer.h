#pragma once
// A flood timer: paces messages so that a burst does not flood a
// connection. Each message charges the timer ahead of now; a message is
// allowed while the charge stays below a maximum. Times are milliseconds of
// a wrapping 32-bit clock; differences are taken modulo 2^32.

#include <cstdint>

struct FloodTimer {
    uint32_t charge;
};

void FloodTimerInit(FloodTimer* timer, uint32_t nowMs);
// Adds chargeMs when the charge then stays below maxChargeMs ahead of now;
// a refused attempt adds 500 ms (never more than 3 x maxChargeMs ahead).
// chargeMs must be below maxChargeMs (else refused with an Error line).
bool FloodTimerTryCharge(FloodTimer* timer, uint32_t chargeMs, uint32_t maxChargeMs, uint32_t nowMs);
// The charge left ahead of now; 0 when it lies in the past.
uint32_t FloodTimerRemaining(const FloodTimer* timer, uint32_t nowMs);
