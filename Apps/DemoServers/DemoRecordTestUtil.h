#pragma once
// Reading back the records the demo servers write into an agent's create
// data: a value at its byte.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

// The value of T at offset of the bytes (a failure, and T's zero, past
// their end).
template <class T>
T DemoRecordAt(const std::vector<uint8_t>& bytes, size_t offset) {
    T value{};
    EXPECT_LE(offset + sizeof(T), bytes.size());
    if (offset + sizeof(T) <= bytes.size())
        std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}
