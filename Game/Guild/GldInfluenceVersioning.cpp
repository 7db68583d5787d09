#include "Game/Guild/GldInfluenceVersioning.h"

#include "Game/Guild/GldCommon.h"

namespace GuildCommon {

bool GldUpgradeInfluenceEventValue(const char* value, std::string* out) {
    out->clear();
    if (!value)
        return false;
    if (!value[0])
        return true;
    const char* text = value;
    int64_t version = 0;
    if (!GldParseNumberField(&text, false, &version) || version < 1)
        return false;
    // Version 1 is the current one; no older layout exists.
    out->assign(value);
    return true;
}

}  // namespace GuildCommon
