#pragma once
// The achievement points display (Ui::Achievements::CPointsFrame): a number
// of points followed by the points icon, in three sizes and three colours.
// Colour 0 is plain white; colour 1 marks earned and colour 2 possible
// points, each with a tool tip that says so. The largest size reserves the
// icon's place but draws no icon. Owners create it with AchPointsCreate (or
// AchPointsProc, style 176) and set it through IPointsFrame. Client context
// thread only.

#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

enum : uint32_t {
    ACH_POINTS_CHILD_NUMBER = 0,
    ACH_POINTS_CHILD_ICON = 1,
    ACH_POINTS_CHILD_TOOL_TIP = 2,
    ACH_POINTS_SIZES = 3,
    ACH_POINTS_COLOURS = 3,
    ACH_POINTS_TEXT_NUMBER = 49780,
    ACH_POINTS_TEXT_TIP_EARNED = 171616,
    ACH_POINTS_TEXT_TIP_POSSIBLE = 171617,
};

namespace Ui::Achievements {

class IPointsFrame {
public:
    virtual void SetPoints(uint32_t points) = 0;
    // A size or colour past the tables is asserted and changes nothing.
    virtual void SetSize(uint32_t size) = 0;
    virtual void SetColour(uint32_t colour) = 0;
    virtual uint32_t GetSize() const = 0;
    virtual uint32_t GetColour() const = 0;

protected:
    ~IPointsFrame() = default;
};

}  // namespace Ui::Achievements

void AchPointsProc(const FrameMsgHdr* hdr, void* param, void* out);
// A display of the size and colour on the layer under the parent; null
// when the frame could not be made.
Ui::Achievements::IPointsFrame* AchPointsCreate(uint32_t parent, uint32_t childCode, int32_t layer, uint32_t size,
                                                uint32_t colour);
// The display that is the parent's child; null without one.
Ui::Achievements::IPointsFrame* AchPointsGet(uint32_t parent, uint32_t childCode);
