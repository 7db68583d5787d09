#pragma once
// The grid select: a pop-out picker anchored on a small frame (the current
// choice) that unfolds a strip of the other choices in a grid below the
// anchor, or above it when the anchor lies in the lower half of the
// screen. The owner adds one frame per choice; a choice reports itself with
// GridSelectNotifyEntry, which tells the grid's notify target. Client
// context thread only.

#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

namespace Ui {

inline constexpr uint32_t GRID_SELECT_STYLES = 3;
// Entries take child codes 1, 2, ...; the title is child 0.
inline constexpr uint32_t GRID_SELECT_CHILD_TITLE = 0;
inline constexpr uint32_t GRID_SELECT_CHILD_ENTRY_TERM = 100001;
// Between two entries, across and down.
inline constexpr float GRID_SELECT_SPACING = 7;

// One look of the strip.
struct GridSelectStyle {
    uint32_t sliceArt[3];  // top, middle, bottom (archive file ids)
    Vec2 sliceSize[3];
    float contentInset;
    float stripWidth;
    float hitWidth;
    uint32_t columns;
    Vec2 entrySize;
    Vec2 currentOffset;
    float firstRowOffset;
    float anchorGap;
};
const GridSelectStyle& GridSelectGetStyle(uint32_t style);

// Where a layout puts the strip and its entries, in the grid frame's
// coordinates (y grows upwards).
struct GridSelectLayout {
    bool upward;
    FrameRect slices[3];  // top, middle, bottom; the middle may have no height
    FrameRect current;
    FrameRect title;
};

// Why an entry cannot be added; GRID_SELECT_ENTRY_OK when it can.
enum : uint32_t {
    GRID_SELECT_ENTRY_OK = 0,
    GRID_SELECT_ENTRY_KNOWN_CODE,      // the code is in the grid already
    GRID_SELECT_ENTRY_FULL,            // its child code would pass the entries' range
    GRID_SELECT_ENTRY_SECOND_CURRENT,  // another entry is current
};
uint32_t GridSelectEntryRefusal(const TFArray<uint32_t>& entryCodes, uint32_t entryCode, bool isCurrent,
                                bool hasCurrent);

class IGridSelectNotify {
public:
    virtual void OnGridSelect(uint32_t gridFrameId, uint32_t entryCode) = 0;

protected:
    ~IGridSelectNotify() = default;
};

class IGridSelect {
public:
    using Notify = IGridSelectNotify;
    // The entry's frame; an unknown code asserts and answers 0.
    virtual uint32_t GetEntryFrame(uint32_t entryCode) const = 0;
    // A new entry's frame (frame style | 0x30), or 0 with an assertion and
    // an Error line when its code is known, the grid is full, or a second
    // entry would be current.
    virtual uint32_t AddEntry(uint32_t style, uint32_t entryCode, FFrameProc proc, void* param, bool isCurrent) = 0;
    // 0 to GRID_SELECT_STYLES - 1; another asserts and is ignored.
    virtual void SetStyle(uint32_t style) = 0;
    // A coded text, or null to remove the title.
    virtual void SetTitle(const char16_t* title) = 0;

protected:
    ~IGridSelect() = default;
};

class CGridSelect final : public TFrame<CGridSelect, IGridSelect> {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_HIT_TEST>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

    uint32_t GetEntryFrame(uint32_t entryCode) const override;
    uint32_t AddEntry(uint32_t style, uint32_t entryCode, FFrameProc proc, void* param, bool isCurrent) override;
    void SetStyle(uint32_t style) override;
    void SetTitle(const char16_t* title) override;

    // The last layout (for the paint and the hit test).
    const GridSelectLayout& GetLayout() const { return m_layout; }
    // The entry code of a child frame of the grid; false for another frame.
    bool EntryCodeOf(uint32_t entryFrameId, uint32_t* entryCode) const;

private:
    void LayOut(Vec2 size);
    unsigned IndexOf(uint32_t entryCode) const;

    static constexpr unsigned NONE = ~0u;
    unsigned m_current = NONE;
    TFArray<uint32_t> m_entryCodes;
    uint32_t m_style = 0;
    GridSelectLayout m_layout = {};
};

}  // namespace Ui

void GridSelectProc(const FrameMsgHdr* hdr, void* param, void* out);
// Tells the grid of the entry frame's parent that the entry was chosen.
void GridSelectNotifyEntry(uint32_t entryFrameId);
