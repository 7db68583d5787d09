#pragma once
// The new-item announcer: during gameplay a narrow column shows what has
// just arrived in the controlled character's inventory, a 48 x 48 tile per
// announcement with the item's icon and, to its left, its name; gained
// coins show as a tile with a copper, silver or gold coin. Tiles stack
// upwards from the column's bottom, the oldest lowest; each lives 10
// seconds, then slides to the bottom while it shrinks and fades, and the
// younger tiles slide down into the freed places. A click on a tile opens
// the inventory. It announces only while the AutoLootContainers preference
// is set. The gameplay scene creates it (QuickLaunchAnnouncerCreate).
// docs/quick-launch.md. Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace ItemClient {
class IItem;
}

enum : uint32_t {
    // The gameplay scene's child and layer.
    QUICK_LAUNCH_ANNOUNCER_CHILD = 5,
    QUICK_LAUNCH_ANNOUNCER_LAYER = 800031,
    // A change of its natural size lays the scene out again.
    QUICK_LAUNCH_ANNOUNCER_STYLE = FRAME_STYLE_SIZE_TO_PARENT,
    // Broadcast when the last entry went (the HUD's remote panel listens).
    QUICK_LAUNCH_ANNOUNCER_MSG_EMPTY = 0x1000001C,
    // The tiles' children.
    QUICK_LAUNCH_TILE_CHILD_IMAGE = 0,
    QUICK_LAUNCH_TILE_CHILD_NAME = 1,
    QUICK_LAUNCH_TILE_CHILD_TOOL_TIP = 0,
    // The art: the tiles' background, and the coins.
    QUICK_LAUNCH_ART_TILE = 155135,
    QUICK_LAUNCH_ART_COIN_GOLD = 156904,
    QUICK_LAUNCH_ART_COIN_SILVER = 156907,
    QUICK_LAUNCH_ART_COIN_COPPER = 156902,
};

// The measures.
inline constexpr float QUICK_LAUNCH_ANNOUNCER_ANIM_TIME = 0.75f;
inline constexpr float QUICK_LAUNCH_ANNOUNCER_LIFETIME = 10;
inline constexpr float QUICK_LAUNCH_ANNOUNCER_TILE = 48;
inline constexpr float QUICK_LAUNCH_ANNOUNCER_SHRINK = 32;
inline constexpr float QUICK_LAUNCH_ANNOUNCER_WIDTH = 60;
inline constexpr float QUICK_LAUNCH_ANNOUNCER_MAX_HEIGHT = 480;
inline constexpr float QUICK_LAUNCH_ANNOUNCER_NAME_GAP = 4;
inline constexpr uint32_t QUICK_LAUNCH_ANNOUNCER_MAX_VISIBLE = 10;

namespace Ui::QuickLaunch {

class IItemFrame {
public:
    virtual void SetItem(const ItemClient::IItem* item, uint32_t count) = 0;

protected:
    ~IItemFrame() = default;
};

}  // namespace Ui::QuickLaunch

// The coin art of an amount of copper: gold from 10000, silver from 100.
uint32_t QuickLaunchCoinArt(uint32_t amount);

void QuickLaunchAnnouncerProc(const FrameMsgHdr* hdr, void* param, void* out);
// The tiles: an item's (Ui::QuickLaunch::IItemFrame), and the coins' (its
// create parameter points to the amount).
void QuickLaunchItemTileProc(const FrameMsgHdr* hdr, void* param, void* out);
void QuickLaunchCoinTileProc(const FrameMsgHdr* hdr, void* param, void* out);
// The announcer as the scene's child on its layer; its id.
uint32_t QuickLaunchAnnouncerCreate(uint32_t sceneFrameId);
// The announcer at the right edge of the band (scene coordinates), its
// foot on the band's bottom, at its natural size within the band.
void QuickLaunchAnnouncerPlace(uint32_t sceneFrameId, const FrameRect& band);
