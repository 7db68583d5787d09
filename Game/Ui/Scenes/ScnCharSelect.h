#pragma once
// The character select scene (scene kind 5): the account's characters in a
// row of slots with their portraits, the selected character as a doll the
// player turns by dragging, its information and the account's awards, and
// the buttons to play, create, delete and log out, the licence prompt and
// the world selection. The player's choices go
// to the view, which talks to the servers; the character list's broadcasts
// come back from it. Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

struct FramePaintMsg;
namespace Ui {
class CCharAppearancePortrait;
}

// Children of the scene by child code.
enum : uint32_t {
    SCN_CHAR_SELECT_CHILD_AWARDS = 0,
    SCN_CHAR_SELECT_CHILD_CREATE = 1,
    SCN_CHAR_SELECT_CHILD_DELETE = 2,
    SCN_CHAR_SELECT_CHILD_LOGOUT = 3,
    SCN_CHAR_SELECT_CHILD_PLAY = 4,
    SCN_CHAR_SELECT_CHILD_WINDOW = 5,
    SCN_CHAR_SELECT_CHILD_WORLD = 6,
    SCN_CHAR_SELECT_CHILD_INFO = 7,
    SCN_CHAR_SELECT_CHILD_LIST = 8,
    SCN_CHAR_SELECT_CHILD_DELETE_PROMPT = 9,
    SCN_CHAR_SELECT_CHILD_DOLL = 10,
    SCN_CHAR_SELECT_CHILD_ERROR = 11,
    SCN_CHAR_SELECT_CHILD_EULA = 12,
    SCN_CHAR_SELECT_CHILD_WORLD_SELECT = 13,
    SCN_CHAR_SELECT_CHILD_FIRST_WORLD_SELECT = 14,
    SCN_CHAR_SELECT_CHILD_DROP_LIST = 15,
    SCN_CHAR_SELECT_CHILD_NAV = 16,
    SCN_CHAR_SELECT_CHILD_TRAY = 17,
    SCN_CHAR_SELECT_CHILD_COUNT = 18,
    SCN_CHAR_SELECT_CHILD_DIALOGS = 19,     // first code of the scene's dialogs
    SCN_CHAR_SELECT_CHILD_DIALOGS_END = 75,
};

enum : uint32_t {
    SCN_CHAR_SELECT_SCENE_FILE = 155862,     // the background cut-scene
    SCN_CHAR_SELECT_NAV_FILE = 155175,       // the navigation background's art
    SCN_CHAR_SELECT_NAV_WIDTH = 1024,        // and its size
    SCN_CHAR_SELECT_NAV_HEIGHT = 64,
    SCN_CHAR_SELECT_SOUND_PLAY = 160,        // play and create
    SCN_CHAR_SELECT_SOUND_OTHER = 159,       // delete and log out
    SCN_CHAR_SELECT_TEXT_CREATE = 48274,
    SCN_CHAR_SELECT_TEXT_DELETE = 48151,
    SCN_CHAR_SELECT_TEXT_LOGOUT = 49324,
    SCN_CHAR_SELECT_TEXT_PLAY = 47160,
    SCN_CHAR_SELECT_TEXT_WORLD = 74286,
    SCN_CHAR_SELECT_TEXT_DROP_LIST = 39750,
    SCN_CHAR_SELECT_TEXT_COUNT = 47533,      // n1 characters of n2 slots
};

// The game-pad button that plays.
inline constexpr uint32_t SCN_CHAR_SELECT_PAD_PLAY = 2;

void UiScnCharSelectProc(const FrameMsgHdr* hdr, void* param, void* out);

// What the front-end scenes lay out in: the display viewport when the
// device has a valid one, else the scene's rectangle; and a child placed
// by its margins in a rectangle (nothing for no child).
FrameRect ScnCharSelectSceneRect(float width, float height);
void ScnCharSelectPlace(uint32_t childId, uint32_t flags, FrameRect* rect);
// The front-end scenes' own paint layers: the black ground over the painted
// rectangle, then the doll portrait (once it rendered) in the doll child's
// rectangle (nothing for no child or portrait).
void ScnCharSelectPaintGround(uint32_t frameId, const FramePaintMsg& paint);
void ScnCharSelectPaintDoll(uint32_t frameId, uint32_t dollChild, const Ui::CCharAppearancePortrait* portrait);

// The strip behind the scene's navigation row: one quad of its art.
void UiSelectNavBackgroundProc(const FrameMsgHdr* hdr, void* param, void* out);
