#pragma once
// The frame system: the retained UI tree. Every UI element is a frame,
// addressed by an id, driven by a chain of frame procedures (its classes)
// that receive numbered messages (Engine/Frame/FrameMsg.h). Widgets hold
// ids, never records: every call looks the record up, and any procedure may
// destroy frames, so callers re-check ids after sending.
// Client context thread only; nothing is locked.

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
void FrameSetNotifyTarget(uint32_t frameId, void* notify);
void FrameSetUserData(uint32_t frameId, void* data);
void* FrameGetUserData(uint32_t frameId);
bool FrameIsValid(uint32_t frameId);
void FrameSendPaintPart(uint32_t frameId, uint32_t kind, uint32_t value, const float rect[4],
                        uint32_t extra);
void FrameSendTextMsg(uint32_t frameId, uint32_t msgId, const char16_t* text, uint32_t value,
                      const float rect[4], const uint32_t words[4]);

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
