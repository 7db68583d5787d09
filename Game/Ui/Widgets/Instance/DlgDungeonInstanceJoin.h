#pragma once
// The dungeon join dialog (dialog 19): the offer of a dungeon's story
// entry and, when the offer holds one, its repeatable entry, each a button
// with the level of its instance map, under the dungeon's name and flavour
// text; "not now" closes it without an answer. The dialog manager opens it
// with the instance client's join offer as the create parameter when the
// offer holds a story entry. Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace Ui::DialogDungeonInstanceJoin {

enum : uint32_t {
    DUNGEON_JOIN_CHILD_TITLE = 0,
    DUNGEON_JOIN_CHILD_FLAVOR = 1,
    DUNGEON_JOIN_CHILD_STORY = 2,
    DUNGEON_JOIN_CHILD_REPEATABLE = 3,
    DUNGEON_JOIN_CHILD_EXIT = 4,
    // 13: the map's name.
    DUNGEON_JOIN_TEXT_TITLE = 59853,
    // 1: the level; the story button alone, and beside the repeatable one.
    DUNGEON_JOIN_TEXT_STORY_ONLY = 59851,
    DUNGEON_JOIN_TEXT_STORY = 59852,
    DUNGEON_JOIN_TEXT_REPEATABLE = 59850,
    DUNGEON_JOIN_TEXT_EXIT = 47251,
    // The instance entries' kinds the dialog offers.
    DUNGEON_JOIN_KIND_REPEATABLE = 0,
    DUNGEON_JOIN_KIND_STORY = 1,
};

inline constexpr float DUNGEON_JOIN_MIN_WIDTH = 500;
inline constexpr float DUNGEON_JOIN_GAP = 20;
inline constexpr int32_t DUNGEON_JOIN_TITLE_STYLE = 11;
inline constexpr int32_t DUNGEON_JOIN_FLAVOR_STYLE = 4;

}  // namespace Ui::DialogDungeonInstanceJoin

void DungeonInstanceJoinDialogProc(const FrameMsgHdr* hdr, void* param, void* out);
