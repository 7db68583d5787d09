#pragma once
// The account configuration data of the authentication-server transactions,
// until the network layer has them: kept in memory, nothing is sent. A fresh
// client holds none until something is set.

#include "Core/Collections/Array.h"

#include <cstdint>

// The most configuration data one transaction carries.
enum : uint32_t { GC_CONFIG_DATA_MAX_BYTES = 1024 };

// Copies the configuration data last sent or received into data.
void GcGetConfigData(TFArray<uint8_t>* data);
// Keeps the data as the new configuration data; asserts the size limit and
// then keeps nothing. Answers 1 when the data were kept or already held.
uint32_t GcSetConfigData(uint32_t bytes, const void* data);
