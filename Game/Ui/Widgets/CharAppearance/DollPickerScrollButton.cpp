// The arrows of the doll grid: a 128 x 128 image (the hovered one while the
// cursor is over it), vertically centred and aligned to the right edge when
// mirrored, else to the left; a click pages the grid.

#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Ui/Widgets/CharAppearance/CharAppearanceDollArt.h"
#include "Game/Ui/Widgets/CharAppearance/CharAppearanceDollButtons.h"

namespace Ui::CharAppearance {

namespace {

// Side in pixels of both the source art and the drawn quad, so the arrow is not scaled whatever
// size the frame gets.
constexpr float kArrowArtSide = 128;
constexpr uint32_t kArrowLayer = 0;

}  // namespace

class CDollPickerScrollButton final : public TCtlInstance<CDollPickerScrollButton> {
public:
    // The grid, given as the create parameter (FRAME_STYLE_NOTIFY).
    void TakeNotifyTarget(void* target) { m_notify = static_cast<IDollPickerScrollButtonNotify*>(target); }
    void OnCreate(const void*) { FrameEnableMouse(ThisFrame(), DOLL_MOUSE_BUTTONS); }
    void OnControlMsg(const FrameMsgHdr& hdr, void*, void*) {
        // One way: no message here clears the flag, so an arrow once mirrored stays so for its
        // lifetime.
        if (hdr.msgId == DOLL_PICKER_MSG_SET_MIRRORED) {
            m_mirrored = true;
            FrameInvalidate(ThisFrame());
        }
    }
    // Pages on the press, not the release. The arrow passes its own child code and knows no
    // direction itself; the grid has to tell its arrows apart by that code.
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void*, void*) {
        if (m_notify)
            m_notify->OnScroll(FrameGetChildCode(ThisFrame()));
    }
    // A non-null param means the cursor is over the arrow, null that it has left. The repaint is
    // needed because OnMsg for painting picks the art from this flag.
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        m_hovered = param != nullptr;
        FrameInvalidate(ThisFrame());
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = CHAR_APPEARANCE_DOLL_ARROW_SIZE.x;
        msg->answer[1] = CHAR_APPEARANCE_DOLL_ARROW_SIZE.y;
    }
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        const float cy = (paint->y0 + paint->y1) / 2;
        // In a frame spanning x 0 to 200 and y 0 to 300, the mirrored arrow covers x 72 to 200,
        // the plain one x 0 to 128, and both cover y 86 to 214.
        const float x0 = m_mirrored ? paint->x1 - kArrowArtSide : paint->x0;
        FrameContentParams params;
        params.Init();
        // Swapping the left and right texture coordinates flips the image, so one piece of art
        // serves both directions.
        if (m_mirrored)
            params.SetTextureRectAll({1, 0, 0, 1});
        const uint32_t art = m_hovered ? DOLL_ART_ARROW_HOVER : DOLL_ART_ARROW;
        CharAppearanceDollDrawArt(ThisFrame(), params, art, {kArrowArtSide, kArrowArtSide},
                                  {x0, cy - kArrowArtSide / 2, x0 + kArrowArtSide, cy + kArrowArtSide / 2}, kArrowLayer,
                                  0xFFFFFFFF);
    }

private:
    // Not owned; may be null, in which case clicks do nothing. It arrives as a void pointer, so
    // the creator must pass exactly an IDollPickerScrollButtonNotify pointer.
    IDollPickerScrollButtonNotify* m_notify = nullptr;
    bool m_mirrored = false;
    bool m_hovered = false;
};

}  // namespace Ui::CharAppearance

void DollPickerScrollButtonProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<Ui::CharAppearance::CDollPickerScrollButton>::FrameProc(hdr, param, out);
}
