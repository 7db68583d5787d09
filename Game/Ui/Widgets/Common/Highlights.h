#pragma once
// Decorations that list and slot widgets place behind or around their
// content: the entry highlight, a bar behind a list entry wiped in when the
// entry becomes highlighted, and the slot highlight, a coloured border
// around an item slot. Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

enum : uint32_t {
    ENTRY_HIGHLIGHT_MSG_SET = 73,  // param const uint32_t*: on when not 0
};

// The art (archive file ids).
enum : uint32_t {
    ENTRY_HIGHLIGHT_ART_BAR = 156071,   // 256 x 32
    ENTRY_HIGHLIGHT_ART_RAMP = 156072,  // 256 x 32, the wipe's ramp
    SLOT_HIGHLIGHT_ART_CORNER_OUTSIDE = 157204,  // 8 x 8, style 1
    SLOT_HIGHLIGHT_ART_CORNER = 157202,          // 8 x 8
    SLOT_HIGHLIGHT_ART_EDGE = 157203,            // 64 x 8
};

// Slot highlight styles: the border outside the frame, or inside it.
enum : uint32_t {
    SLOT_HIGHLIGHT_STYLE_OUTSIDE = 1,
    SLOT_HIGHLIGHT_STYLE_INSIDE = 2,
};

namespace Ui {

class IEntryHighlight {
public:
    virtual void SetHighlighted(bool on) = 0;

protected:
    ~IEntryHighlight() = default;
};

class ISlotHighlight {
public:
    // A thickness of 0 or less asserts and changes nothing.
    virtual void SetHighlight(uint32_t style, uint32_t color, float thickness) = 0;

protected:
    ~ISlotHighlight() = default;
};

// Where the eight pieces of a slot border of that thickness go around rect:
// corners top-left, top-right, bottom-right, bottom-left, then the edges
// top, right, bottom and left (y grows upwards).
struct SlotHighlightPieces {
    FrameRect corners[4];
    FrameRect edges[4];
};
SlotHighlightPieces SlotHighlightLayout(const FrameRect& rect, uint32_t style, float thickness);

class CEntryHighlight final : public TFrame<CEntryHighlight, IEntryHighlight> {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);

    void SetHighlighted(bool on) override;
    // The wipe's values: how far the bar is revealed, and hidden.
    float GetReveal() const { return m_reveal.value; }
    float GetHide() const { return m_hide.value; }

private:
    bool m_on = false;
    MathSmoothDampState m_reveal = {};
    MathSmoothDampState m_hide = {};
};

}  // namespace Ui

void EntryHighlightProc(const FrameMsgHdr* hdr, void* param, void* out);
void SlotHighlightProc(const FrameMsgHdr* hdr, void* param, void* out);
