#pragma once
// The client's build id.

#include <cstdint>

uint32_t BuildGetId();
