#pragma once
// The level icon: a research level as a number picture, one cell of the
// level atlas (256 x 64, cells of 32 x 32 filled row by row; level n is
// cell n - 1). The upgrade list items show a required level with it, the
// influence page's category list a current one. Created with
// GuildLevelIconProc, driven through Ui::GuildInfluence::IGuildUpgradeLevelIcon
// (CtlInstanceFromFrame). Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace Ui::GuildInfluence {

enum : uint32_t {
    GUILD_LEVEL_ICON_CHILD_IMAGE = 0,
    // The atlas (an art file id) and its cells.
    GUILD_LEVEL_ICON_ART_ATLAS = 297800,
    GUILD_LEVEL_ICON_ATLAS_WIDTH = 256,
    GUILD_LEVEL_ICON_ATLAS_HEIGHT = 64,
    GUILD_LEVEL_ICON_CELL_SIZE = 32,
    GUILD_LEVEL_ICON_CELLS = 16,
    // The image's shaders: a current level as it is, a required one tinted.
    GUILD_LEVEL_ICON_SHADER_CURRENT = 1,
    GUILD_LEVEL_ICON_SHADER_REQUIRED = 3,
};

class IGuildUpgradeLevelIcon {
public:
    // A current level; 0 shows nothing.
    virtual void SetLevel(uint32_t level) = 0;
    // A level still required, tinted with the colour (an ARGB word).
    virtual void SetRequiredLevel(uint32_t level, uint32_t color) = 0;
    virtual uint32_t GetLevel() const = 0;

protected:
    ~IGuildUpgradeLevelIcon() = default;
};

}  // namespace Ui::GuildInfluence

void GuildLevelIconProc(const FrameMsgHdr* hdr, void* param, void* out);
