#pragma once
// The frame system: the retained UI tree. Every UI element is a frame,
// addressed by an id, driven by a chain of frame procedures (its classes)
// that receive numbered messages (Engine/Frame/FrameMsg.h). Widgets hold
// ids, never records: every call looks the record up, and any procedure may
// destroy frames, so callers re-check ids after sending.
// Client context thread only; nothing is locked.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameMsg.h"

#include <cstdint>

class CIGrDevice;

struct FrameMsgHdr;
using FFrameProc = void (*)(const FrameMsgHdr* hdr, void* param, void* out);

struct FrameMsgHdr {
    uint32_t frameId;
    uint32_t msgId;
    void** param;  // the receiving class's instance slot
    uint32_t style;
    uint32_t classFlags;
    uint32_t reserved;  // the receiving class's index; 0 in create and destroy
};

// Bit 31 of a class's flags; the other bits belong to the class.
inline constexpr uint32_t CLASS_FLAG_DISPATCHABLE = 0x80000000u;

// Param of FRAME_MSG_GET_BASE_CLASS: a class names its base proc, the
// base's flags and create parameter, and may change the style.
struct FrameClassQuery {
    uint32_t parentFrameId;
    uint32_t* style;
    void* createParam;
    FFrameProc* baseProcOut;
    uint32_t* baseFlagsOut;
    void** baseCreateParamOut;
};

enum : uint32_t {
    FRAME_STATE_SCROLL_CLIP = 0x1,
    FRAME_STATE_CLIPPED = 0x2,
    FRAME_STATE_CREATED = 0x4,
    FRAME_STATE_DESTROYING = 0x8,
    FRAME_STATE_DISABLED = 0x10,
    FRAME_STATE_FOCUS = 0x20,
    FRAME_STATE_MOUSE_OVER = 0x40,
    FRAME_STATE_DRAG_OVER = 0x80,
    FRAME_STATE_HIDDEN = 0x200,
    FRAME_STATE_CUSTOM_OPACITY = 0x400,
    FRAME_STATE_SELF_RENDER = 0x800,
    FRAME_STATE_LAID_OUT = 0x1000,
    FRAME_STATE_LAYOUT_DIRTY = 0x2000,
    FRAME_STATE_CACHEABLE = 0x4000,
    FRAME_STATE_MOVING = 0x8000,
    FRAME_STATE_SIZING = 0x10000,
    FRAME_STATE_TRANSPARENT = 0x20000,
    FRAME_STATE_INVISIBLE = 0x20202,  // transparent, hidden, clipped
    FRAME_STATE_INITIAL = 0x4100,
};

enum : uint32_t {
    FRAME_STYLE_EPHEMERAL = 0x01,
    FRAME_STYLE_MODAL = 0x02,
    FRAME_STYLE_POPUP = 0x04,
    FRAME_STYLE_ROOT_CHILD = 0x08,
    FRAME_STYLE_SIZE_TO_PARENT = 0x10,
    FRAME_STYLE_NATIVE_TO_PARENT = 0x20,
    FRAME_STYLE_TOOLTIP = 0x40,
    FRAME_STYLE_NOTIFY = 0x80,
    FRAME_STYLE_EX = 0x100,  // first style bit of controls
};

// Placement anchors; a new frame has LEFT | BOTTOM.
enum : uint32_t {
    FRAME_ANCHOR_LEFT = 0x1,
    FRAME_ANCHOR_BOTTOM = 0x2,
    FRAME_ANCHOR_RIGHT = 0x4,
    FRAME_ANCHOR_TOP = 0x8,
};

// FrameSetMargins flags.
enum : uint32_t {
    FRAME_MARGINS_PLACE_BOTTOM = 0x1,
    FRAME_MARGINS_PLACE_CENTER = 0x2,  // either axis
    FRAME_MARGINS_PLACE_LEFT = 0x4,
    FRAME_MARGINS_PLACE_RIGHT = 0x8,
    FRAME_MARGINS_PLACE_TOP = 0x10,
    FRAME_MARGINS_FILL_X = 0x20,
    FRAME_MARGINS_FILL_Y = 0x40,
    FRAME_MARGINS_CONSUME_X = 0x80,
    FRAME_MARGINS_CONSUME_Y = 0x100,
    FRAME_MARGINS_EDGE_FLAGS = 0x1D,  // the flags FrameMarginsInset takes
};

// No position lies outside +-SIZE_LIMIT, no size above it.
inline constexpr float SIZE_LIMIT = 2097151.0f;

// UI units, origin at the screen's bottom-left, y up: (x0, y0) is the
// bottom-left corner.
struct FrameRect {
    float x0, y0, x1, y1;
};

struct FrameMarginsParams {
    // Bit 0 width given, bit 1 minimum width given, bit 2 height given,
    // bit 3 minimum height given.
    static constexpr uint32_t INPUT_ILLEGAL_BIT_FIRST = 16;
    uint32_t inputMask;
    float width, height;
    // What the operation placed.
    float resultX, resultY, resultWidth, resultHeight;
};

// FrameGetRelated.
enum : uint32_t {
    FRAME_REL_FIRST_DEPTH = 0,
    FRAME_REL_FIRST_CHILD = 1,
    FRAME_REL_NEXT_DEPTH = 2,
    FRAME_REL_LAST_CHILD = 3,
    FRAME_REL_PREV_DEPTH = 4,
    FRAME_REL_NEXT_CHILD = 5,
    FRAME_REL_PREV_CHILD = 6,
    FRAME_REL_LAST_DEPTH = 7,
};

// FrameSetChildOrder.
enum : uint32_t {
    FRAME_ORDER_AFTER = 0,   // after the sibling, to the front with none
    FRAME_ORDER_BEFORE = 1,  // before the sibling, to the end with none
};

// FrameSetLanguage flags.
enum : uint32_t {
    FRAME_LANG_KEEP_LAYOUT = 1,
    FRAME_LANG_FORWARD = 2,  // passed to listeners as the message's flag
};

// System.
void FrameSystemInit(CIGrDevice* device, uint32_t defaultTextStyle);
void FrameSystemShutdown();
void FrameSystemAdvance(float elapsed, float unscaled, float real);
void FrameSystemRender();
bool FrameSystemIsInitialized();
bool FrameSystemIsActive();
void FrameSetLanguage(uint32_t language, uint32_t flags);
void FrameRefreshLanguage();
int32_t FrameGetTextScale();
void FrameSetTextScale(int32_t step);
void FrameSetCacheEnabled(bool enabled);
bool FrameIsCacheEnabled();

// Frames and classes.
uint32_t FrameCreate(uint32_t parentId, uint32_t style, uint32_t childCode, FFrameProc proc,
                     void* createParam);
void FrameDestroy(uint32_t frameId);
void FrameDestroyChildren(uint32_t frameId);
// True when the frame is gone.
bool FrameClose(uint32_t frameId);
uint32_t FrameAddClass(uint32_t frameId, FFrameProc proc, uint32_t classFlags);
bool FrameHasClass(uint32_t frameId, FFrameProc proc);
void FrameDefProc(const FrameMsgHdr* hdr, void* param, void* out);
void FrameSendMsg(uint32_t frameId, uint32_t msgId, void* param, void* out);
void FrameBroadcastMsg(uint32_t msgId, void* param, void* out);
void FrameRegisterMsg(uint32_t frameId, uint32_t msgId);
void FrameUnregisterMsg(uint32_t frameId, uint32_t msgId);
void FrameNotify(uint32_t childId, uint32_t notifyId, uint32_t param, void* data);
void* FrameGetObject(uint32_t frameId);
// Frees a class's object (allocated from the memory arenas) of byteCount bytes.
void FrameFreeObjectData(void* objectData, unsigned objectByteCount);
void FrameSetNotifyTarget(uint32_t frameId, void* notify);
void FrameSetUserData(uint32_t frameId, void* data);
void* FrameGetUserData(uint32_t frameId);
bool FrameIsValid(uint32_t frameId);
void FrameSendPaintPart(uint32_t frameId, uint32_t kind, uint32_t value, const float rect[4],
                        uint32_t extra);
void FrameSendTextMsg(uint32_t frameId, uint32_t msgId, const char16_t* text, uint32_t value,
                      const float rect[4], const uint32_t words[4]);

// Timers: one-shot, FRAME_MSG_TIMER at the advance the time is up. A
// second timer of the same id runs beside the first.
void FrameSetTimer(uint32_t frameId, uint32_t timerId, float seconds);
// Every timer of the frame with the id.
void FrameKillTimer(uint32_t frameId, uint32_t timerId);

// Layout. Placements are relative to the parent's bottom-left corner; a
// size of 0 is taken from the frame's natural size.
void FrameSetPlacement(uint32_t frameId, uint32_t anchors, Vec2 pos, Vec2 size);
void FrameSetPosAndSize(uint32_t frameId, Vec2 pos, Vec2 size);
void FrameSetRect(uint32_t frameId, const FrameRect& rect);
// Keeps the size; y runs from the parent's top edge down to the frame's.
void FrameSetPosFromTop(uint32_t frameId, Vec2 pos);
void FrameSetPosKeepSize(uint32_t frameId, Vec2 pos);
// Sizes below 1 become 1; an axis anchored at both ends stays.
void FrameSetSizeKeepAnchor(uint32_t frameId, Vec2 size);
// Places the frame at the flagged edge of the margins; the CONSUME flags
// shrink the margins by what it takes.
void FrameSetMargins(uint32_t frameId, uint32_t flags, FrameRect* margins, FrameMarginsParams* params);
// FrameSetMargins without placing; adds to (CONSUME) or widens occupied.
void FrameMarginsMeasure(uint32_t frameId, uint32_t flags, FrameRect* margins, Vec2* occupied,
                         FrameMarginsParams* params);
void FrameMarginsInset(uint32_t flags, FrameRect* margins, float amount);
void FrameMarginsInsetMeasure(uint32_t flags, FrameRect* margins, float amount, Vec2* occupied);
// Anchors, then the left, bottom, right and top values.
void FrameGetPlacement(uint32_t frameId, uint32_t out[5]);
Vec2 FrameGetPosition(uint32_t frameId);
Vec2 FrameGetSize(uint32_t frameId);
Vec2 FrameGetScreenSize();
FrameRect FrameGetRect(uint32_t frameId);
FrameRect FrameGetClipRect(uint32_t frameId);
// Moves the children and the local origin, and clips the children.
void FrameSetScroll(uint32_t frameId, Vec2 offset);
Vec2 FrameGetNativeSize(uint32_t frameId);
// A maximum of 0 or less is unconstrained.
Vec2 FrameGetNativeSizeFit(uint32_t frameId, Vec2 max);
void FrameInvalidateNativeSize(uint32_t frameId);
void FrameInvalidateLayout(uint32_t frameId);
Vec2 FrameLocalToScreen(uint32_t frameId, Vec2 point);
Vec2 FrameScreenToLocal(uint32_t frameId, Vec2 point);
FrameRect FrameLocalToScreenRect(uint32_t frameId, const FrameRect& rect);
FrameRect FrameScreenToLocalRect(uint32_t frameId, const FrameRect& rect);
// To whole screen pixels.
Vec2 FrameSnapPoint(Vec2 point);
FrameRect FrameSnapRect(const FrameRect& rect);
float FrameSnapValue(float value);

// Tree.
uint32_t FrameGetParent(uint32_t frameId);
uint32_t FrameGetChildCode(uint32_t frameId);
uint32_t FrameGetChild(uint32_t parentId, uint32_t childCode);
// Relations 0, 1, 3, 7 answer a child of frameId; 2, 4, 5, 6 the sibling
// of the reference child (with no reference: the first or last child).
uint32_t FrameGetRelated(uint32_t frameId, uint32_t relation, uint32_t referenceId);
bool FrameIsAncestor(uint32_t ancestorId, uint32_t frameId);
int32_t FrameGetLayer(uint32_t frameId);
void FrameSetLayer(uint32_t frameId, int32_t layer);
void FrameSetChildOrder(uint32_t frameId, uint32_t mode, uint32_t siblingId);
void FrameActivate(uint32_t frameId);

// State, style and focus.
void FrameEnable(uint32_t frameId, bool enable);
void FrameShow(uint32_t frameId, bool show);
bool FrameIsEnabled(uint32_t frameId);
bool FrameIsShown(uint32_t frameId);
bool FrameIsVisible(uint32_t frameId);
bool FrameIsDestroying(uint32_t frameId);
bool FrameHasFocus(uint32_t frameId);
bool FrameIsMouseOver(uint32_t frameId);
bool FrameIsDragOver(uint32_t frameId);
bool FrameIsMoving(uint32_t frameId);
void FrameSetCustomOpacity(uint32_t frameId, bool on);
void FrameSetSelfRender(uint32_t frameId, bool on);
void FrameSetCacheable(uint32_t frameId, bool on);
uint32_t FrameTestStyles(uint32_t frameId, uint32_t mask);
void FrameSetFocus(uint32_t frameId);
uint32_t FrameGetFocus();
void FrameClearFocusWithin(uint32_t frameId);
