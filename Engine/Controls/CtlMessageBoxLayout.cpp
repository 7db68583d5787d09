// The message box's layout and natural size: one walk over the children
// that either places each inside the shrinking margins or measures what it
// would take.

#include "Engine/Controls/CtlMessageBox.h"
#include "Engine/Controls/CtlMessageBoxInt.h"

#include <algorithm>

namespace {

// What a step takes room from, for the natural size.
enum : uint32_t {
    CTL_MESSAGE_BOX_PART_NONE,     // nothing: the margins only
    CTL_MESSAGE_BOX_PART_BUTTONS,  // the row of buttons under the rest
    CTL_MESSAGE_BOX_PART_SIDE,     // beside the text: the icon and the side insets
    CTL_MESSAGE_BOX_PART_COLUMN,   // above one another: the text, the check box and their insets
    CTL_MESSAGE_BOX_PARTS,
};

constexpr uint32_t CTL_MESSAGE_BOX_PLACE_BUTTON =
    FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_CONSUME_X;
constexpr uint32_t CTL_MESSAGE_BOX_PLACE_ICON =
    FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_CONSUME_X;
constexpr uint32_t CTL_MESSAGE_BOX_PLACE_CHECK =
    FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_CONSUME_Y;
constexpr uint32_t CTL_MESSAGE_BOX_PLACE_TEXT =
    FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_CONSUME_Y;
// FrameMarginsParams::inputMask.
constexpr uint32_t CTL_MESSAGE_BOX_MIN_WIDTH_GIVEN = 0x2;
constexpr uint32_t CTL_MESSAGE_BOX_SIZE_GIVEN = 0x5;

// Places (layout) or measures (natural size) with the same calls.
class CCtlMessageBoxWalk {
public:
    explicit CCtlMessageBoxWalk(bool measure) : m_measure(measure) {}

    void Place(uint32_t part, uint32_t childId, uint32_t flags, FrameRect* margins, FrameMarginsParams* params) {
        if (m_measure)
            FrameMarginsMeasure(childId, flags, margins, &m_occupied[part], params);
        else
            FrameSetMargins(childId, flags, margins, params);
    }
    void Inset(uint32_t part, uint32_t flags, FrameRect* margins, float amount) {
        if (m_measure && part != CTL_MESSAGE_BOX_PART_NONE)
            FrameMarginsInsetMeasure(flags, margins, amount, &m_occupied[part]);
        else
            FrameMarginsInset(flags, margins, amount);
    }
    // The buttons' row under the side and the column beside each other.
    Vec2 Occupied() const {
        const Vec2& buttons = m_occupied[CTL_MESSAGE_BOX_PART_BUTTONS];
        const Vec2& side = m_occupied[CTL_MESSAGE_BOX_PART_SIDE];
        const Vec2& column = m_occupied[CTL_MESSAGE_BOX_PART_COLUMN];
        return {std::max(buttons.x, side.x + column.x), buttons.y + std::max(side.y, column.y)};
    }

private:
    bool m_measure;
    Vec2 m_occupied[CTL_MESSAGE_BOX_PARTS] = {};
};

// A child; none once the box is gone (a child's natural size may end it).
uint32_t CtlMessageBoxChild(uint32_t boxId, uint32_t childCode) {
    return FrameIsValid(boxId) ? FrameGetChild(boxId, childCode) : 0;
}

// The buttons' row at the bottom right; answers its height.
float CtlMessageBoxWalkButtons(uint32_t boxId, FrameRect margins, CCtlMessageBoxWalk* walk) {
    float height = 0;
    const uint32_t rightToLeft[] = {CTL_MESSAGE_BOX_CHILD_CANCEL, CTL_MESSAGE_BOX_CHILD_THIRD,
                                    CTL_MESSAGE_BOX_CHILD_ACCEPT};
    for (const uint32_t code : rightToLeft) {
        const uint32_t button = CtlMessageBoxChild(boxId, code);
        if (!button)
            continue;
        FrameMarginsParams params = {CTL_MESSAGE_BOX_MIN_WIDTH_GIVEN, CTL_MESSAGE_BOX_BUTTON_MIN_WIDTH, 0, 0, 0, 0, 0};
        walk->Place(CTL_MESSAGE_BOX_PART_BUTTONS, button, CTL_MESSAGE_BOX_PLACE_BUTTON, &margins, &params);
        height = std::max(height, params.resultHeight);
    }
    return height;
}

void CtlMessageBoxWalk(uint32_t boxId, const FrameRect& whole, CCtlMessageBoxWalk* walk) {
    FrameRect m = whole;
    walk->Inset(CTL_MESSAGE_BOX_PART_NONE, FRAME_MARGINS_PLACE_BOTTOM, &m, CtlMessageBoxWalkButtons(boxId, m, walk));
    const uint32_t icon = CtlMessageBoxChild(boxId, CTL_MESSAGE_BOX_CHILD_ICON);
    if (icon) {
        FrameMarginsParams params = {CTL_MESSAGE_BOX_SIZE_GIVEN, CTL_MESSAGE_BOX_ICON_SIZE, CTL_MESSAGE_BOX_ICON_SIZE,
                                     0, 0, 0, 0};
        walk->Place(CTL_MESSAGE_BOX_PART_SIDE, icon, CTL_MESSAGE_BOX_PLACE_ICON, &m, &params);
    }
    walk->Inset(CTL_MESSAGE_BOX_PART_SIDE, FRAME_MARGINS_PLACE_LEFT, &m, CTL_MESSAGE_BOX_TEXT_LEFT);
    if (const uint32_t check = CtlMessageBoxChild(boxId, CTL_MESSAGE_BOX_CHILD_CHECK)) {
        walk->Inset(CTL_MESSAGE_BOX_PART_COLUMN, FRAME_MARGINS_PLACE_BOTTOM, &m, CTL_MESSAGE_BOX_CHECK_BOTTOM);
        walk->Place(CTL_MESSAGE_BOX_PART_COLUMN, check, CTL_MESSAGE_BOX_PLACE_CHECK, &m, nullptr);
        walk->Inset(CTL_MESSAGE_BOX_PART_COLUMN, FRAME_MARGINS_PLACE_BOTTOM, &m, CTL_MESSAGE_BOX_CHECK_TOP);
    } else {
        walk->Inset(CTL_MESSAGE_BOX_PART_COLUMN, FRAME_MARGINS_PLACE_BOTTOM, &m, CTL_MESSAGE_BOX_TEXT_BOTTOM);
    }
    walk->Inset(CTL_MESSAGE_BOX_PART_COLUMN, FRAME_MARGINS_PLACE_TOP, &m, CTL_MESSAGE_BOX_TEXT_TOP);
    if (icon)
        walk->Inset(CTL_MESSAGE_BOX_PART_SIDE, FRAME_MARGINS_PLACE_RIGHT, &m, CTL_MESSAGE_BOX_TEXT_RIGHT);
    if (const uint32_t text = CtlMessageBoxChild(boxId, CTL_MESSAGE_BOX_CHILD_TEXT))
        walk->Place(CTL_MESSAGE_BOX_PART_COLUMN, text, CTL_MESSAGE_BOX_PLACE_TEXT, &m, nullptr);
}

}  // namespace

void CtlMessageBoxLayout(uint32_t boxId, Vec2 size) {
    CCtlMessageBoxWalk walk(false);
    CtlMessageBoxWalk(boxId, {0, 0, size.x, size.y}, &walk);
}

Vec2 CtlMessageBoxMeasure(uint32_t boxId, uint32_t style, Vec2 max) {
    float width = (style & CTL_MESSAGE_BOX_STYLE_WIDE) ? CTL_MESSAGE_BOX_WIDTH_WIDE : CTL_MESSAGE_BOX_WIDTH;
    if (style & CTL_MESSAGE_BOX_STYLE_ICONS)
        width += CTL_MESSAGE_BOX_ICON_EXTRA_WIDTH;
    // Offers that are no number or negative give no room.
    width = std::max(0.0f, std::min(width, max.x));
    CCtlMessageBoxWalk walk(true);
    CtlMessageBoxWalk(boxId, {0, 0, width, max.y >= 0 ? max.y : 0}, &walk);
    return walk.Occupied();
}
