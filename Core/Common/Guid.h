#pragma once
// 16-byte globally unique id; the numbers in native (little-endian) order.

#include <cstdint>

struct Guid {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
};

static_assert(sizeof(Guid) == 16, "Guid is 16 bytes");
