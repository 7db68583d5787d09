#pragma once
// The dialog frame: the window of every game dialog. It paints a background
// with an optional title bar, close button, corner icon and border, holds
// the dialog's content as its page (child 1), optionally carries a vertical
// tab strip (child 2) or a sidebar list (child 0), opens and closes with a
// timed wipe, keeps itself on the screen, can keep its place in a window
// preference, and hands every control message it does not know to its
// page. Callers drive it with the functions below, each of which sends one
// of its messages 0x31690001 to 0x3169001A. docs/ui-dialogs.md describes
// it. Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

class CIGrMaterial;

// Dialog frame styles, above the toolkit's.
enum : uint32_t {
    // A close button at the x1 end of the title band; the close key closes
    // the dialog. Needs CTL_DIALOG_STYLE_TITLE.
    CTL_DIALOG_STYLE_CLOSE = 0x100,
    // The plain interior panel look, no tab strip.
    CTL_DIALOG_STYLE_INTERIOR = 0x200,
    // A size grip in the inner rectangle's corner at x1, y0.
    CTL_DIALOG_STYLE_SIZE = 0x400,
    // A title bar with title, second line and key hint: moved by it, kept
    // on the screen, with open and close sounds; takes the keyboard focus
    // away when it opens.
    CTL_DIALOG_STYLE_TITLE = 0x800,
};

// Children by child code.
enum : uint32_t {
    CHILD_LIST_SIDEBAR = 0,
    CHILD_PAGE = 1,
    CHILD_TABS = 2,
    CHILD_TITLE_SECOND = 3,  // titled dialogs only
    CHILD_TITLE_KEY = 4,     // titled dialogs only
    CHILD_TITLE = 6,         // titled dialogs only
};

// The art tables the look messages index.
enum : uint32_t {
    DIALOG_BACKGROUND_BASE_TYPES = 34,
    DIALOG_BACKGROUND_MASK_TYPES = 7,
    DIALOG_BACKGROUND_WIPE_TYPES = 2,  // the second wipes nothing
    DIALOG_BORDER_TYPES = 3,           // 0: no border
    DIALOG_CORNER_ICON_TYPES = 21,     // 0: no icon
};

// The key code of a title that shows no key.
inline constexpr uint32_t CTL_DIALOG_KEY_NONE = 117;
// No window preference.
inline constexpr uint32_t CTL_DIALOG_WINDOW_PREF_NONE = 4;

// The dialog's messages. Unless noted, the parameter points to the
// argument and out to the answer.
enum : uint32_t {
    CTL_DIALOG_MSG_GET_SELECTED_TAB = 0x31690001,  // out u32
    CTL_DIALOG_MSG_GET_PAGE = 0x31690002,          // out u32 frame id
    CTL_DIALOG_MSG_GET_MARGINS = 0x31690003,       // out float[4]
    CTL_DIALOG_MSG_SET_BACKGROUND = 0x31690004,    // u32 < DIALOG_BACKGROUND_BASE_TYPES
    CTL_DIALOG_MSG_SET_BACKGROUND_FILE = 0x31690005,  // param const char16_t* art file
    CTL_DIALOG_MSG_SET_BACKGROUND_MASK = 0x31690006,  // u32 < DIALOG_BACKGROUND_MASK_TYPES
    CTL_DIALOG_MSG_SET_BACKGROUND_MASK2 = 0x31690007,
    CTL_DIALOG_MSG_SET_BACKGROUND_WIPE = 0x31690008,  // u32 < DIALOG_BACKGROUND_WIPE_TYPES
    CTL_DIALOG_MSG_SET_BORDER = 0x31690009,           // u32 < DIALOG_BORDER_TYPES
    CTL_DIALOG_MSG_SET_CORNER_ICON = 0x3169000A,      // u32 < DIALOG_CORNER_ICON_TYPES
    CTL_DIALOG_MSG_SET_WIPE_TIMING = 0x3169000B,      // CtlDialogWipeTiming
    CTL_DIALOG_MSG_SET_MARGINS = 0x3169000C,          // float[4]
    CTL_DIALOG_MSG_SET_WINDOW_PREF = 0x3169000D,      // u32 0..3, or CTL_DIALOG_WINDOW_PREF_NONE
    CTL_DIALOG_MSG_SET_TITLE = 0x3169000E,            // CtlDialogTitle
    CTL_DIALOG_MSG_ADD_SIDEBAR_ENTRY = 0x3169000F,    // CtlDialogSidebarEntry; out u32 frame id
    CTL_DIALOG_MSG_GET_SIDEBAR_ENTRY = 0x31690010,    // u32 entry code; out u32 frame id
    CTL_DIALOG_MSG_REMOVE_SIDEBAR_ENTRY = 0x31690011,  // u32 entry code
    CTL_DIALOG_MSG_SELECT_TAB = 0x31690012,            // u32 tab id
    CTL_DIALOG_MSG_ADD_TAB = 0x31690013,               // CtlDialogTabData
    CTL_DIALOG_MSG_SET_TAB_HIGHLIGHT = 0x31690014,     // CtlDialogTabHighlight
    CTL_DIALOG_MSG_GET_TAB_POSITION = 0x31690015,      // u32 tab id; out Vec2 on the screen
    CTL_DIALOG_MSG_SET_TAB_CONTENT = 0x31690016,       // CtlDialogTabContent
    CTL_DIALOG_MSG_GET_TAB_CONTENT = 0x31690017,       // u32 tab id; out u32 frame id
    CTL_DIALOG_MSG_REMOVE_TAB = 0x31690018,            // u32 tab id
    CTL_DIALOG_MSG_TOGGLE = 0x31690019,  // wiping out: wipe in again; else wipe out (and die)
    CTL_DIALOG_MSG_WIPE_IN = 0x3169001A,
    CTL_DIALOG_MSG_FIRST = CTL_DIALOG_MSG_GET_SELECTED_TAB,
    CTL_DIALOG_MSG_LAST = CTL_DIALOG_MSG_WIPE_IN,
};

// What the page hears from its dialog (sent to the page with these ids).
enum : uint32_t {
    CTL_DIALOG_PAGE_MSG_TAB_SELECTED = 0x31690001,     // param const u32* the selected tab id
    CTL_DIALOG_PAGE_MSG_SIDEBAR_NOTIFY = 0x31690003,  // param const FrameNotifyMsg* of the sidebar
    CTL_DIALOG_PAGE_MSG_SIZING = 0x31690004,          // param Vec2* page size, may be changed
};

// The dialog's create record (FrameCreate with CtlDialogProc): the page's
// style, procedure and create parameter.
struct CtlDialogCreateParam {
    uint32_t pageStyle;
    FFrameProc pageProc;
    void* pageParam;
};

struct CtlDialogWipeTiming {
    float wipeIn;      // seconds
    float wipeOut;     // seconds
    float delay;       // seconds before the wipe moves
    float fade;        // seconds of the fade at each end; 0: no fade
    float minOpacity;  // 0..1
};

struct CtlDialogTitle {
    const char16_t* codedText;
    uint32_t key;  // the game key whose binding the title shows, or CTL_DIALOG_KEY_NONE
};

struct CtlDialogSidebarEntry {
    uint32_t style;
    uint32_t entryCode;
    FFrameProc proc;
    void* param;
};

// A tab: also the tab button's create record. The icons are borrowed; the
// tab keeps a reference of each while it lives.
struct CtlDialogTabData {
    uint32_t tabId;               // the tab button's child code in the strip
    CIGrMaterial* iconActive;     // required
    CIGrMaterial* iconHighlight;  // may be null
    CIGrMaterial* iconHovered;    // required
    CIGrMaterial* iconInactive;   // required
    const char16_t* tooltip;      // coded text (the label); may be null
};

struct CtlDialogTabHighlight {
    uint32_t on;
    uint32_t tabId;
};

struct CtlDialogTabContent {
    FFrameProc proc;  // null: no content
    float offsetX;
    float offsetY;
    uint32_t tabId;
};

// The dialog frame's class procedure.
void CtlDialogProc(const FrameMsgHdr* hdr, void* param, void* out);

uint32_t CtlDialogCreate(uint32_t parentId, uint32_t dialogStyle, uint32_t childCode, uint32_t pageStyle,
                         FFrameProc pageProc, void* pageParam);
// An existing child of that code gets the toggle message and is answered;
// otherwise the dialog is created.
uint32_t CtlDialogCreateOrToggle(uint32_t parentId, uint32_t dialogStyle, uint32_t childCode, uint32_t pageStyle,
                                 FFrameProc pageProc, void* pageParam);

uint32_t CtlDialogGetSelectedTab(uint32_t dialogId);
uint32_t CtlDialogGetPage(uint32_t dialogId);
void CtlDialogGetMargins(uint32_t dialogId, float out[4]);
void CtlDialogSetBackground(uint32_t dialogId, uint32_t type);
void CtlDialogSetBackgroundFile(uint32_t dialogId, const char16_t* artFile);
void CtlDialogSetBackgroundMask(uint32_t dialogId, uint32_t type);
void CtlDialogSetBackgroundMask2(uint32_t dialogId, uint32_t type);
void CtlDialogSetBackgroundWipe(uint32_t dialogId, uint32_t type);
void CtlDialogSetBorder(uint32_t dialogId, uint32_t type);
void CtlDialogSetCornerIcon(uint32_t dialogId, uint32_t type);
void CtlDialogSetWipeTiming(uint32_t dialogId, float wipeIn, float wipeOut, float delay, float fade,
                            float minOpacity);
void CtlDialogSetMargins(uint32_t dialogId, const float margins[4]);
void CtlDialogSetWindowPref(uint32_t dialogId, uint32_t pref);
void CtlDialogSetTitle(uint32_t dialogId, const char16_t* codedText, uint32_t key);
uint32_t CtlDialogAddSidebarEntry(uint32_t dialogId, uint32_t style, uint32_t entryCode, FFrameProc proc,
                                  void* param);
uint32_t CtlDialogGetSidebarEntry(uint32_t dialogId, uint32_t entryCode);
void CtlDialogRemoveSidebarEntry(uint32_t dialogId, uint32_t entryCode);
void CtlDialogSelectTab(uint32_t dialogId, uint32_t tabId);
void CtlDialogAddTab(uint32_t dialogId, const CtlDialogTabData& data);
void CtlDialogSetTabHighlight(uint32_t dialogId, uint32_t tabId, bool on);
void CtlDialogGetTabPosition(uint32_t dialogId, uint32_t tabId, Vec2* out);
// The new content frame's id.
uint32_t CtlDialogSetTabContent(uint32_t dialogId, uint32_t tabId, FFrameProc proc, Vec2 offset);
void CtlDialogClearTabContent(uint32_t dialogId, uint32_t tabId);
void CtlDialogRemoveTab(uint32_t dialogId, uint32_t tabId);
void CtlDialogToggle(uint32_t dialogId);
// The compact look of message boxes and tool-tips.
void CtlDialogSetPopupLook(uint32_t dialogId);
void CtlDialogWipeIn(uint32_t dialogId);
