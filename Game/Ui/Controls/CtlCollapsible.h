#pragma once
// The collapsible section: a header bar (a title or the owner's header
// content, an optional icon and an arrow that turns a quarter) above a
// scrolling body (the game's scroll view around the owner's content) that
// slides open and shut when the header is clicked. Owners create it with
// CtlCollapsibleCreate and address it with the section's messages; other
// control messages go on to the body's content. docs/ui-collapsible.md.
// Client context thread only.

#include "Core/Collections/Array.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

// Section styles.
enum : uint32_t {
    // Shown only while the body has a natural height.
    CTL_COLLAPSIBLE_STYLE_HIDE_EMPTY = 0x100,
    // The compact header: the title keeps its text's own style.
    CTL_COLLAPSIBLE_STYLE_COMPACT = 0x200,
};

// Children of the section, and of its header.
enum : uint32_t {
    CTL_COLLAPSIBLE_CHILD_HEADER = 0,
    CTL_COLLAPSIBLE_CHILD_BODY = 1,
    CTL_COLLAPSIBLE_HEADER_CHILD_CONTENT = 0,
    CTL_COLLAPSIBLE_HEADER_CHILD_TITLE = 2,
};

// The section's messages.
enum : uint32_t {
    CTL_COLLAPSIBLE_MSG_GET_STATE = 0x52430001,           // out u32: 1 expanded
    CTL_COLLAPSIBLE_MSG_GET_HEADER_CONTENT = 0x52430002,  // out u32 frame id
    CTL_COLLAPSIBLE_MSG_GET_CONTENT = 0x52430003,         // out u32 frame id: the body's content
    CTL_COLLAPSIBLE_MSG_GET_TITLE = 0x52430004,           // out TFArray<char16_t>*: the decoded title
    CTL_COLLAPSIBLE_MSG_SET_STATE = 0x52430005,           // param const CtlCollapsibleState*
    CTL_COLLAPSIBLE_MSG_SET_MARGIN = 0x52430006,          // param const CtlCollapsibleMargin*
};

// The section's notifications to its parent; the body's own from 3 on
// pass on unchanged.
enum : uint32_t {
    CTL_COLLAPSIBLE_NOTIFY_STATE = 0x48130001,  // the state changed (the body's target follows it)
    CTL_COLLAPSIBLE_NOTIFY_TITLE = 0x48130002,  // the title's text was replaced
};

struct CtlCollapsibleState {
    uint32_t expanded;
    uint32_t animate;  // 0: at once; asking for the state it has flashes the header
};

// Edge flags of CTL_COLLAPSIBLE_MSG_SET_MARGIN.
enum : uint32_t {
    CTL_COLLAPSIBLE_EDGE_BOTTOM = 1,
    CTL_COLLAPSIBLE_EDGE_LEFT = 4,
    CTL_COLLAPSIBLE_EDGE_RIGHT = 8,
    CTL_COLLAPSIBLE_EDGE_TOP = 16,
};
// Margins around the section's header and body on the flagged edges.
struct CtlCollapsibleMargin {
    float value;
    uint32_t edges;
};

// The section's create record: the body content (created with style
// contentStyle | 0x30), and the header: a coded title or a header content
// procedure (not both), and an optional icon (a texture name) of its size.
struct CtlCollapsibleParam {
    uint32_t contentStyle;
    FFrameProc contentProc;
    void* contentParam;
    const char16_t* codedText;
    float iconWidth;
    float iconHeight;
    const char16_t* iconTexture;
    FFrameProc headerContentProc;
};

// The header's art (archive file ids): background at rest and hovered,
// its flash, the arrow; shader 1.
enum : uint32_t {
    CTL_COLLAPSIBLE_ART_ARROW = 155953,
    CTL_COLLAPSIBLE_ART_FLASH = 155956,
    CTL_COLLAPSIBLE_ART_HOVERED = 155957,
    CTL_COLLAPSIBLE_ART_NORMAL = 155958,
};
inline constexpr float CTL_COLLAPSIBLE_BACKGROUND_ART_WIDTH = 512;
inline constexpr float CTL_COLLAPSIBLE_BACKGROUND_ART_HEIGHT = 32;
inline constexpr float CTL_COLLAPSIBLE_ARROW_SIZE = 32;
// The header's least height, the arrow's room at its right end and the
// gap beside the icon and before the title.
inline constexpr float CTL_COLLAPSIBLE_HEADER_HEIGHT = 32;
inline constexpr float CTL_COLLAPSIBLE_ARROW_ROOM = 32;
inline constexpr float CTL_COLLAPSIBLE_GAP = 5;
// Smooth times, seconds: the body's slide and the arrow's turn, the flash.
inline constexpr float CTL_COLLAPSIBLE_SLIDE_SECONDS = 0.1f;
inline constexpr float CTL_COLLAPSIBLE_FLASH_SECONDS = 0.5f;

// A section with the frame style and child code, no icon and no header
// content; 0 when it could not be made.
uint32_t CtlCollapsibleCreate(uint32_t parentId, uint32_t style, uint32_t childCode, uint32_t contentStyle,
                              FFrameProc contentProc, void* contentParam, const char16_t* codedText);
// 1 expanded, 0 collapsed.
uint32_t CtlCollapsibleGetState(uint32_t sectionId);
void CtlCollapsibleSetState(uint32_t sectionId, bool expanded, bool animate);
uint32_t CtlCollapsibleGetContentFrame(uint32_t sectionId);

void CtlCollapsibleProc(const FrameMsgHdr* hdr, void* param, void* out);
void CtlCollapsibleHeaderProc(const FrameMsgHdr* hdr, void* param, void* out);
