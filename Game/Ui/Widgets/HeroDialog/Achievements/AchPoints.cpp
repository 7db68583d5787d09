/*
 * Shows a number of points with an icon after it, in one of a few sizes and colours that are
 * looked up in two tables. The size and colour indices are the object's only state; the setters
 * check them, store them and then restyle both children from the tables. The layout, native-size
 * and tool tip handlers read the same tables when their message comes, so a look is changed in one
 * place. AchPointsCreate makes a frame and applies layer, size and colour in one call.
 */
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchPoints.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchShared.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"

#include <algorithm>

namespace {

// What one size and one colour look like; icon 0 draws none.
struct AchPointsSizeLook {
    // The side of the square the icon takes up in the layout, whether or not art is set.
    float iconSide;
    // How far the icon is moved up from the vertical centre.
    float iconRaise;
    int32_t textStyle;
    // The side passed along with the art, independent of the drawn side: at size 0 art of 32 is
    // shown at 16.
    float artworkSide;
};
struct AchPointsColourLook {
    uint32_t textColour;
    uint32_t iconSmall;  // the icon at size 0
    uint32_t iconLarge;  // the icon at size 1
    uint32_t toolTip;    // 0: none
};

// Indexed by size. The last row has no icon art but still reserves a square of 50 beside the
// number.
constexpr AchPointsSizeLook ACH_POINTS_SIZE_LOOKS[ACH_POINTS_SIZES] = {
    {16, 0, 6, 32},
    {32, 0, 5, 32},
    {50, 7, 9, 64},
};
// Indexed by colour. The first colour has no tool tip, and the last one uses icons of its own.
constexpr AchPointsColourLook ACH_POINTS_COLOUR_LOOKS[ACH_POINTS_COLOURS] = {
    {0xFFFFFFFF, 155061, 155059, 0},
    {0xFFE58B03, 155061, 155059, ACH_POINTS_TEXT_TIP_EARNED},
    {0xFF8E7F5C, 155062, 155060, ACH_POINTS_TEXT_TIP_POSSIBLE},
};
constexpr uint32_t ACH_POINTS_SIZE_LARGE = 2;
constexpr float ACH_POINTS_GAP = 4;
constexpr int32_t ACH_POINTS_ICON_LAYER = 1;

// A size or colour past the tables is asserted and answers the first.
const AchPointsSizeLook& AchPointsGetSizeLook(uint32_t size) {
    ASSERTMSG(size < ACH_POINTS_SIZES, "size < ACH_POINTS_SIZES");
    // The range is checked again after the assertion, so the table is not read past its end even
    // where execution continues.
    return ACH_POINTS_SIZE_LOOKS[size < ACH_POINTS_SIZES ? size : 0];
}

const AchPointsColourLook& AchPointsGetColourLook(uint32_t colour) {
    ASSERTMSG(colour < ACH_POINTS_COLOURS, "colour < ACH_POINTS_COLOURS");
    return ACH_POINTS_COLOUR_LOOKS[colour < ACH_POINTS_COLOURS ? colour : 0];
}

// The icon's art file at the size in the colour; 0 at size 2.
uint32_t AchPointsIcon(uint32_t size, uint32_t colour) {
    // Size 2 is answered before the colour is looked at.
    if (size >= ACH_POINTS_SIZE_LARGE)
        return 0;
    const AchPointsColourLook& look = AchPointsGetColourLook(colour);
    return size == 0 ? look.iconSmall : look.iconLarge;
}

}  // namespace

namespace Ui::Achievements {

namespace {

class CPointsFrame final : public TFrame<CPointsFrame, IPointsFrame> {
public:
    void SetPoints(uint32_t points) override;
    void SetSize(uint32_t size) override;
    void SetColour(uint32_t colour) override;
    uint32_t GetSize() const override { return m_size; }
    uint32_t GetColour() const override { return m_colour; }

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

private:
    void Restyle();

    // The look until a setter is called. SetSize and SetColour store checked values only, so both
    // stay valid table indices.
    uint32_t m_size = 1;
    uint32_t m_colour = 0;
};

void CPointsFrame::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    AchTextCreate(self, ACH_POINTS_CHILD_NUMBER, 0, AchPointsGetSizeLook(m_size).textStyle);
    AchImageCreate(self, ACH_POINTS_CHILD_ICON, ACH_POINTS_ICON_LAYER);
    FrameEnableMouse(self, ACH_MOUSE_HOVER);
    // Both calls need the children created above. SetPoints gives the number its first text, and
    // SetColour restyles, which gives the icon its first art.
    SetPoints(0);
    SetColour(0);
}

void CPointsFrame::SetPoints(uint32_t points) {
    if (const uint32_t number = GetChildFrame(ACH_POINTS_CHILD_NUMBER))
        CtlTextSetCodedText(number, TextFormat(ACH_POINTS_TEXT_NUMBER, TEXT_PARAM_NUMERIC1, points, TEXT_PARAM_END));
    FrameInvalidateNativeSize(ThisFrame());
}

void CPointsFrame::SetSize(uint32_t size) {
    ASSERTMSG(size < ACH_POINTS_SIZES, "size < ACH_POINTS_SIZES");
    // A size out of range is refused, not clamped: the frame keeps its present look.
    if (size >= ACH_POINTS_SIZES)
        return;
    m_size = size;
    Restyle();
}

void CPointsFrame::SetColour(uint32_t colour) {
    ASSERTMSG(colour < ACH_POINTS_COLOURS, "colour < ACH_POINTS_COLOURS");
    if (colour >= ACH_POINTS_COLOURS)
        return;
    m_colour = colour;
    Restyle();
}

// The number's style and colour and the icon of the size and colour.
void CPointsFrame::Restyle() {
    // Everything is applied again from the two stored indices, so the order in which size and
    // colour are set does not matter.
    const AchPointsSizeLook& size = AchPointsGetSizeLook(m_size);
    if (const uint32_t number = GetChildFrame(ACH_POINTS_CHILD_NUMBER)) {
        CtlTextSetStyle(number, size.textStyle);
        CtlInstanceFromFrame<ICtlText>(number)->SetTextColor(AchPointsGetColourLook(m_colour).textColour);
    }
    if (const uint32_t icon = GetChildFrame(ACH_POINTS_CHILD_ICON)) {
        const uint32_t art = AchPointsIcon(m_size, m_colour);
        // The branch without art matters when the size changes to 2: the icon of the former size
        // would otherwise remain.
        if (art)
            AchImageSetArt(icon, art, size.artworkSide);
        else
            CtlInstanceFromFrame<ISimpleImageFrame>(icon)->SetImageName(nullptr);
    }
    // A different style changes the number's width and a different size the icon's side, so both
    // the requested size and the placement have to be worked out again.
    FrameInvalidateNativeSize(ThisFrame());
    FrameInvalidateLayout(ThisFrame());
}

void CPointsFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    // Looked up while hovering, so the tip always fits the present colour.
    const uint32_t tip = AchPointsGetColourLook(m_colour).toolTip;
    if (param && tip)
        CtlDialogCreateToolTipCoded(ThisFrame(), ACH_POINTS_CHILD_TOOL_TIP, TextGetCoded(tip));
}

// The number at the left, vertically centred; the icon after it, raised.
void CPointsFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const uint32_t self = ThisFrame();
    const AchPointsSizeLook& look = AchPointsGetSizeLook(m_size);
    const float middle = (sized->y0 + sized->y1) / 2;
    const Vec2 number = AchChildSize(self, ACH_POINTS_CHILD_NUMBER, {sized->width, sized->height});
    AchPlace(self, ACH_POINTS_CHILD_NUMBER, {sized->x0, middle - number.y / 2}, number);
    const float iconLeft = sized->x0 + number.x + ACH_POINTS_GAP;
    // The y axis points up, so adding the raise lifts the icon. At size 2 with the middle at 30,
    // its lower edge is 30 - 25 + 7 = 12 and its upper edge 62.
    AchPlace(self, ACH_POINTS_CHILD_ICON, {iconLeft, middle - look.iconSide / 2 + look.iconRaise},
             {look.iconSide, look.iconSide});
}

void CPointsFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const AchPointsSizeLook& look = AchPointsGetSizeLook(m_size);
    const Vec2 number = AchChildSize(ThisFrame(), ACH_POINTS_CHILD_NUMBER, {msg->maxWidth, msg->maxHeight});
    // A number 40 wide at size 1 asks for 40 + 4 + 32 = 76. The gap and the icon's side are
    // counted at size 2 as well, in line with the placement above.
    msg->answer[0] = number.x + ACH_POINTS_GAP + look.iconSide;
    msg->answer[1] = std::max(number.y, look.iconSide + look.iconRaise);
}

}  // namespace

}  // namespace Ui::Achievements

void AchPointsProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Achievements::CPointsFrame::FrameProc(hdr, param, out);
}

Ui::Achievements::IPointsFrame* AchPointsCreate(uint32_t parent, uint32_t childCode, int32_t layer, uint32_t size,
                                                uint32_t colour) {
    const uint32_t frame = FrameCreate(parent, ACH_CHILD_STYLE, childCode, AchPointsProc, nullptr);
    // The caller gets null if the frame cannot be created and has to check for it.
    if (!frame)
        return nullptr;
    FrameSetLayer(frame, layer);
    auto* points = CtlInstanceFromFrame<Ui::Achievements::IPointsFrame>(frame);
    // Creation has already applied the default look; these calls replace it. A size or colour out
    // of range is asserted and leaves the default.
    points->SetSize(size);
    points->SetColour(colour);
    return points;
}

Ui::Achievements::IPointsFrame* AchPointsGet(uint32_t parent, uint32_t childCode) {
    const uint32_t frame = FrameGetChild(parent, childCode);
    // The cast assumes that the child under this code is a points frame; the check covers a
    // missing child, not one of another kind.
    return frame ? CtlInstanceFromFrame<Ui::Achievements::IPointsFrame>(frame) : nullptr;
}
