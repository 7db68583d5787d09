#pragma once
// The map definitions, until they exist: no map has one and none loads.

#include <cstdint>

inline bool SeamContentHasMapDef(uint32_t) {
    return false;
}
inline bool SeamContentLoadMapContent(uint32_t) {
    return false;
}
