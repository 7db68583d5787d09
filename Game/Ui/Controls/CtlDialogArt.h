#pragma once
// The art of the dialog frames, their tab strips and buttons: texture files
// of the game data, one base id each (CTL_DIALOG_ART_FILE_ID_FIRST plus the
// art's index below), named by their archive file-id paths. The content
// set's art pack writes them; docs/ui-dialogs.md lists their sizes.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

class CIGrMaterial;
struct FrameContentParams;

// Base ids of the art: CTL_DIALOG_ART_FILE_ID_FIRST + index, up to
// CTL_DIALOG_ART_FILE_ID_FIRST + CTL_DIALOG_ARTS - 1.
inline constexpr uint32_t CTL_DIALOG_ART_FILE_ID_FIRST = 0x20000;

// Art indexes. The look tables start at their entry 0; their entries that
// show nothing have no file.
enum : uint32_t {
    CTL_DIALOG_ART_BACKGROUND_BASE = 0,   // 34 entries; 0 none
    CTL_DIALOG_ART_BACKGROUND_MASK = 34,  // 7 entries; 0 none
    CTL_DIALOG_ART_BACKGROUND_WIPE = 41,  // 2 entries; the second is plain white
    CTL_DIALOG_ART_BORDER = 43,           // 3 entries; 0 none
    CTL_DIALOG_ART_CORNER_ICON = 46,      // 21 entries; 0 none
    CTL_DIALOG_ART_TITLE_BAR = 67,
    CTL_DIALOG_ART_TITLE_BAR_HOVER,
    CTL_DIALOG_ART_CLOSE,
    CTL_DIALOG_ART_CLOSE_HOVER,
    CTL_DIALOG_ART_GRIP,
    CTL_DIALOG_ART_GRIP_HOVER,
    CTL_DIALOG_ART_CORNER,
    CTL_DIALOG_ART_SIDEBAR,
    CTL_DIALOG_ART_TAB_STRIP,
    CTL_DIALOG_ART_BUTTON,
    CTL_DIALOG_ART_BUTTON2,
    CTL_DIALOG_ART_BUTTON_DISABLED,
    CTL_DIALOG_ART_BUTTON_GLOW_HOVER,
    CTL_DIALOG_ART_BUTTON_GLOW_PRESS,
    CTL_DIALOG_ART_BUTTON_GLOW_RAMP,
    CTL_DIALOG_ART_BUTTON_EDGE,
    CTL_DIALOG_ART_BUTTON_SMALL,
    CTL_DIALOG_ART_BUTTON_SMALL_CHECKED,
    CTL_DIALOG_ART_BUTTON_ALT,
    CTL_DIALOG_ART_BUTTON_ALT_CHECKED,
    CTL_DIALOG_ARTS,
};

// The file-id path of an art, or null for the entries that show nothing
// and for indexes past the table. The text lives as long as the process.
const char16_t* CtlDialogArtFile(uint32_t art);

// The art's size in texels, as the art pack writes it.
Vec2 CtlDialogArtSize(uint32_t art);

// Drawing while the frame paints. Each quad takes the colour (ARGB).
// One quad of a material the caller got from the UI material cache, which
// this releases; params carry the shader parameters and texture rectangles.
void CtlDialogArtDrawQuad(uint32_t frameId, FrameContentParams& params, CIGrMaterial* material, Vec2 artSize,
                          const FrameRect& rect, uint32_t layer, uint32_t color);
// One quad of the art with the plain shader.
void CtlDialogArtDraw(uint32_t frameId, uint32_t art, const FrameRect& rect, uint32_t layer, uint32_t color);
// The art tiled along the rectangle's edges from a random start phase.
void CtlDialogArtDrawEdges(uint32_t frameId, uint32_t art, const FrameRect& rect, uint32_t layer, uint32_t color);
