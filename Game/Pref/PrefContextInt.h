#pragma once
// What the store asks of the preference context: its listeners hear the
// changes of flags, values and windows, in subscription order.

#include "Game/Pref/PrefKeys.h"

#include <cstdint>

void PrefContextNotifyFlag(uint32_t pref, int32_t value);
void PrefContextNotifyValue(uint32_t pref, int32_t value);
void PrefContextNotifyWindow(uint32_t pref, const PrefWindow* window);
