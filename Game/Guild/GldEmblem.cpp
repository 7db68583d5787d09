/*
 * Reads the six emblem numbers into a local entry and copies it to the caller's at the end.
 */
#include "Game/Guild/GldEmblem.h"

#include <cstdlib>

bool GldEmblemParse(const char* value, GuildCommon::CEmblemEntry* entry) {
    if (!value)
        return false;
    GuildCommon::CEmblemEntry read;
    // The numbers in the order they are written.
    uint32_t* const fields[] = {&read.backgroundId, &read.foregroundId, &read.flags,
                                &read.colorIds[0],  &read.colorIds[1],  &read.colorIds[2]};
    const char* at = value;
    for (uint32_t* field : fields) {
        char* end = nullptr;
        *field = uint32_t(strtoll(at, &end, 0));
        // Once the text has ended nothing more is converted, so the remaining fields become 0.
        at = *end == ',' ? end + 1 : end;
    }
    *entry = read;
    return true;
}
