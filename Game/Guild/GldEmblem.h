#pragma once
// What a guild's emblem is made of, as ids: a background and a foreground
// image, three colours (the first tints the background, the other two the
// foreground) and flags (bits 0-1 the background's flip mode, bits 2-3 the
// foreground's). The app-data form is six numbers separated by ','
// (background, foreground, flags, colour 1, colour 2, colour 3), each
// decimal, hexadecimal after "0x" or octal after a leading 0.

#include <cstdint>

namespace GuildCommon {

enum : uint32_t {
    EMBLEM_COLORS = 3,
};

struct CEmblemEntry {
    uint32_t backgroundId = 0;
    uint32_t foregroundId = 0;
    uint32_t colorIds[EMBLEM_COLORS] = {};
    uint32_t flags = 0;
};

}  // namespace GuildCommon

// Reads the app-data form into *entry. Numbers missing at the end read as
// 0; false, with *entry unchanged, for a null text.
bool GldEmblemParse(const char* value, GuildCommon::CEmblemEntry* entry);
