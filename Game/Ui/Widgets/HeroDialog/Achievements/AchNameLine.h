#pragma once
// An achievement's name line (Ui::Achievements::CNameLineFrame): the name,
// a marker while the achievement is in progress, and the description as a
// tool tip while the cursor is over the line. The entries own it and set
// it through INameLineFrame. Client context thread only.

#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

enum : uint32_t {
    ACH_NAME_LINE_CHILD_NAME = 0,
    ACH_NAME_LINE_CHILD_MARKER = 1,
    ACH_NAME_LINE_CHILD_TOOL_TIP = 2,
    ACH_NAME_LINE_TEXT_MARKER = 48821,
};

namespace Ui::Achievements {

class INameLineFrame {
public:
    virtual void SetMarker(bool shown) = 0;
    // A null name or tool tip is asserted and changes nothing; an empty
    // tool tip shows none.
    virtual void SetName(const char16_t* codedName) = 0;
    virtual void SetToolTip(const char16_t* codedToolTip) = 0;

protected:
    ~INameLineFrame() = default;
};

}  // namespace Ui::Achievements

void AchNameLineProc(const FrameMsgHdr* hdr, void* param, void* out);
// The line that is the parent's child; null without one.
Ui::Achievements::INameLineFrame* AchNameLineGet(uint32_t parent, uint32_t childCode);
