/*
 * Builds a line from two text children, a name and a marker, and places them by measuring them.
 * Creation makes both children and hides the marker; afterwards the setters change a child's text
 * or visibility and invalidate the native size, so that the frame is measured again. The sized and
 * native-size handlers work out the marker's room with the same arithmetic and must stay in step,
 * or the line would ask for a width that its own layout does not fit. The tool tip text is held in
 * the object, while the name and the marker state live in the child frames.
 */
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchNameLine.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchShared.h"

#include <algorithm>
#include <string>

namespace Ui::Achievements {

namespace {

constexpr int32_t ACH_NAME_LINE_NAME_STYLE = 18;
constexpr int32_t ACH_NAME_LINE_MARKER_STYLE = 6;
constexpr float ACH_NAME_LINE_GAP = 5;

class CNameLineFrame final : public TFrame<CNameLineFrame, INameLineFrame> {
public:
    void SetMarker(bool shown) override;
    void SetName(const char16_t* codedName) override;
    void SetToolTip(const char16_t* codedToolTip) override;

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

private:
    // An own copy of the coded text, so the caller's buffer may go away after SetToolTip. It
    // starts empty, which means no tip.
    std::u16string m_toolTip;
};

void CNameLineFrame::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    AchTextCreate(self, ACH_NAME_LINE_CHILD_NAME, 0, ACH_NAME_LINE_NAME_STYLE);
    if (const uint32_t marker = AchTextCreate(self, ACH_NAME_LINE_CHILD_MARKER, 1, ACH_NAME_LINE_MARKER_STYLE)) {
        CtlTextSetCodedText(marker, TextGetCoded(ACH_NAME_LINE_TEXT_MARKER));
        // Hidden until SetMarker(true) is called.
        FrameShow(marker, false);
    }
    FrameEnableMouse(self, ACH_MOUSE_HOVER);
}

void CNameLineFrame::SetMarker(bool shown) {
    if (const uint32_t marker = GetChildFrame(ACH_NAME_LINE_CHILD_MARKER))
        FrameShow(marker, shown);
    // Showing or hiding the marker changes both the width the line asks for and the room left for
    // the name, so the size and the layout are both invalidated.
    FrameInvalidateNativeSize(ThisFrame());
    FrameInvalidateLayout(ThisFrame());
}

void CNameLineFrame::SetName(const char16_t* codedName) {
    ASSERTMSG(codedName, "codedName != NULL");
    // The check stands beside the assertion so that a null leaves the current name in place even
    // where execution continues past the assertion.
    if (!codedName)
        return;
    if (const uint32_t name = GetChildFrame(ACH_NAME_LINE_CHILD_NAME))
        CtlTextSetCodedText(name, codedName);
    FrameInvalidateNativeSize(ThisFrame());
}

void CNameLineFrame::SetToolTip(const char16_t* codedToolTip) {
    ASSERTMSG(codedToolTip, "codedTooltip != NULL");
    if (codedToolTip)
        m_toolTip = codedToolTip;
}

void CNameLineFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    // A null param creates no tip. The stored text is read at this moment, so a changed tip shows
    // from the next such message on.
    if (param && !m_toolTip.empty())
        CtlDialogCreateToolTipCoded(ThisFrame(), ACH_NAME_LINE_CHILD_TOOL_TIP, m_toolTip.c_str());
}

// The name at the left, the marker after it, both vertically centred.
void CNameLineFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const uint32_t self = ThisFrame();
    const float middle = (sized->y0 + sized->y1) / 2;
    // The marker is measured first because the name may use only what the marker leaves. A marker
    // of no width takes no gap either: in a width of 200, a marker 40 wide leaves the name 155,
    // one of width 0 leaves it 200.
    const Vec2 marker = AchChildSize(self, ACH_NAME_LINE_CHILD_MARKER, {sized->width, sized->height});
    const float markerRoom = marker.x > 0 ? marker.x + ACH_NAME_LINE_GAP : 0;
    const Vec2 name = AchChildSize(self, ACH_NAME_LINE_CHILD_NAME, {sized->width - markerRoom, sized->height});
    AchPlace(self, ACH_NAME_LINE_CHILD_NAME, {sized->x0, middle - name.y / 2}, name);
    // Placed from the measured width of the name, so the marker follows the end of the text and
    // not the right edge of the line.
    AchPlace(self, ACH_NAME_LINE_CHILD_MARKER, {sized->x0 + name.x + ACH_NAME_LINE_GAP, middle - marker.y / 2},
             marker);
}

void CNameLineFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const uint32_t self = ThisFrame();
    const Vec2 max = {msg->maxWidth, msg->maxHeight};
    const Vec2 marker = AchChildSize(self, ACH_NAME_LINE_CHILD_MARKER, max);
    const float markerRoom = marker.x > 0 ? marker.x + ACH_NAME_LINE_GAP : 0;
    const Vec2 name = AchChildSize(self, ACH_NAME_LINE_CHILD_NAME, {max.x - markerRoom, max.y});
    msg->answer[0] = name.x + markerRoom;
    msg->answer[1] = std::max(name.y, marker.y);
}

}  // namespace

}  // namespace Ui::Achievements

void AchNameLineProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Achievements::CNameLineFrame::FrameProc(hdr, param, out);
}

Ui::Achievements::INameLineFrame* AchNameLineGet(uint32_t parent, uint32_t childCode) {
    const uint32_t frame = FrameGetChild(parent, childCode);
    return frame ? CtlInstanceFromFrame<Ui::Achievements::INameLineFrame>(frame) : nullptr;
}
