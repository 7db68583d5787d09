#pragma once
// One entry of the presence status selector's drop list: the status icon
// and, unless the entry is the drop list's label of a full-size selector
// (style 0x100 without 0x200), the status name. It lights up under the
// mouse and tells the drop list when it is hovered and chosen. Client
// context thread only.

#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

namespace Ui::Contacts {

enum : uint32_t {
    SELECT_ENTRY_CHILD_ICON = 0,
    SELECT_ENTRY_CHILD_NAME = 1,
};

// The drop list's label has 0x100; a compact selector's entries 0x200.
enum : uint32_t {
    SELECT_ENTRY_STYLE_LABEL = 0x100,
    SELECT_ENTRY_STYLE_COMPACT = 0x200,
};

struct SelectEntryRecord {
    uint32_t status;
};

class ISelectEntry {
protected:
    ~ISelectEntry() = default;
};

class CSelectEntry final : public TFrame<CSelectEntry, ISelectEntry> {
public:
    void OnCreate(const SelectEntryRecord* record);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    // The drop list's highlight (its item message 72).
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);

private:
    bool m_hovered = false;
    bool m_highlighted = false;
};

}  // namespace Ui::Contacts

void SelectEntryProc(const FrameMsgHdr* hdr, void* param, void* out);
