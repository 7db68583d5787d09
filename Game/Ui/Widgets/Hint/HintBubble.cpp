// The two hint bubbles: what they share (children, clicks, the content's
// layout and natural size) in one base, the arrow of the attached bubble
// and the overlay of the floating one in their own classes.

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentContext.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/Common/AttentionAnimation.h"
#include "Game/Ui/Widgets/Common/ListBackground/ListBackground.h"
#include "Game/Ui/Widgets/Hint/HintFrames.h"
#include "Game/Ui/Widgets/Hint/HintShared.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"

#include <algorithm>

namespace Ui::Hint {

namespace {

constexpr uint32_t HINT_TEXT_CHILD_STYLE = 0x30;
constexpr uint32_t HINT_BACKGROUND_STYLE = 0x10;
constexpr uint32_t HINT_BUTTON_STYLE = 0xB0;  // the close button and the image
constexpr uint32_t HINT_ARROW_STYLE = 0x80;
constexpr uint32_t HINT_OVERLAY_STYLE = 0x90;
constexpr uint32_t HINT_ATTENTION_STYLE = 0x4200;
// The art sizes describe the source pictures handed to the image controls, not the space they take
// in the bubble. The arrow's box is 128 wide although its art is given as 256.
constexpr float HINT_BACKGROUND_ART_SIZE = 512;
constexpr float HINT_ARROW_ART_SIZE = 256;
constexpr float HINT_ARROW_BOX = 128;
// The arrow's edge: the part of the arrow box outside the background.
constexpr float HINT_ARROW_EDGE = 50;
// The content box inside the background.
constexpr float HINT_INSET_TOP = 40;
// Y grows upwards in these frames: y0 is the bottom edge and y1 the top. The vertical insets add
// up to 70 and the two sides to 100, which MeasureContent and PlaceContent must both use, or the
// content no longer fits the size asked for.
constexpr float HINT_INSET_BOTTOM = 30;
constexpr float HINT_INSET_SIDE = 50;
constexpr float HINT_IMAGE_GAP = 10;

// The close button's layer is missing here because it differs by bubble: 5 in the attached one, 6
// in the floating one, where 5 belongs to the overlay.
constexpr int32_t HINT_LAYER_ATTENTION = 0;
constexpr int32_t HINT_LAYER_BACKGROUND = 1;
constexpr int32_t HINT_LAYER_TEXT = 3;
constexpr int32_t HINT_LAYER_IMAGE = 4;
constexpr int32_t HINT_LAYER_OVERLAY = 5;
constexpr int32_t HINT_LAYER_ARROW = 6;

// A bubble's child codes and the close button's layer.
struct HintBubbleChildren {
    // The two bubbles number the same children differently (the text is 3 in one and 2 in the
    // other), so the shared base reaches them through this table instead of the constants.
    uint32_t background;
    uint32_t attention;
    uint32_t text;
    uint32_t close;
    uint32_t image;
    int32_t closeLayer;
};

// Filled by position. The five codes have the same type, so two swapped entries would still
// compile and mix up the children. THintBubble keeps a reference to the table, which therefore has
// to outlive the bubbles, as a namespace constant does.
constexpr HintBubbleChildren HINT_ATTACHED_CHILDREN = {HINT_ATTACHED_CHILD_BACKGROUND, HINT_ATTACHED_CHILD_ATTENTION,
                                                       HINT_ATTACHED_CHILD_TEXT,       HINT_ATTACHED_CHILD_CLOSE,
                                                       HINT_ATTACHED_CHILD_IMAGE,      5};
constexpr HintBubbleChildren HINT_FLOATING_CHILDREN = {HINT_FLOATING_CHILD_BACKGROUND, HINT_FLOATING_CHILD_ATTENTION,
                                                       HINT_FLOATING_CHILD_TEXT,       HINT_FLOATING_CHILD_CLOSE,
                                                       HINT_FLOATING_CHILD_IMAGE,      6};

// A missing child measures 0 by 0, so callers can add it up without a test. The limits are held at
// 1 or more because callers subtract insets from them: a width of 90 less 100 for the sides would
// otherwise ask for -10.
Vec2 HintChildSizeFit(uint32_t child, Vec2 max) {
    return child ? FrameGetNativeSizeFit(child, {std::max(1.0f, max.x), std::max(1.0f, max.y)}) : Vec2{0, 0};
}

// What both bubbles share. C is the bubble's class, I its interface.
template <class C, class I>
class THintBubble : public TFrame<C, I>, public IHintCloseButtonFrameNotify {
public:
    uint32_t GetHint() const override { return m_hintId; }

    // No children are built here, since the hint id arrives later through Init or SetHint. The
    // static keeps the cursor's art name for the rest of the run instead of dropping it when the
    // call returns.
    void OnCreate(const void*) {
        FrameEnableMouse(this->ThisFrame(), HINT_MOUSE_BUTTONS);
        static const CUiArtName cursor(HINT_ART_CURSOR);
        FrameSetCursorArt(this->ThisFrame(), cursor.Get(), {0, 0});
    }
    // A press counts when it starts inside the bubble; the release handler relies on this flag and
    // does not test its own position.
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
        if (static_cast<const FrameMouseMsg*>(param)->inside)
            m_pressed = true;
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr&, void*, void*) {
        if (!m_pressed)
            return;
        // Cleared before the target is told, so one press reports one close and no member is
        // written after the call.
        m_pressed = false;
        TellClosed();
    }

    // IHintCloseButtonFrameNotify
    void OnCloseButtonClicked(uint32_t) override { TellClosed(); }

protected:
    // Stores a reference, not a copy: pass a table with static lifetime.
    explicit THintBubble(const HintBubbleChildren& children) : m_children(children) {}

    // The children of the hint's definition; a missing definition is
    // asserted and builds nothing.
    void BuildChildren() {
        // Looks the definition up by m_hintId, so the caller has to store the id first.
        const Content::IHintDef* hintDef = HintDefGet(m_hintId);
        ASSERTMSG(hintDef, "hintDef");
        if (!hintDef)
            return;
        const uint32_t self = this->ThisFrame();
        CtlTextRecord record{};
        record.codedText = HintBodyText(*hintDef);
        if (const uint32_t text = FrameCreate(self, HINT_TEXT_CHILD_STYLE, m_children.text, CtlTextFrameProc, &record)) {
            CtlTextSetStyle(text, HINT_TEXT_STYLE);
            FrameSetLayer(text, HINT_LAYER_TEXT);
        }
        const char16_t* image = hintDef->GetFileImage().m_str;
        // Without a picture there is no image child at all, and the key flag has no effect,
        // because the label belongs to the picture.
        if (image && *image) {
            const uint32_t frame = FrameCreate(self, HINT_BUTTON_STYLE, m_children.image, HintImageFrameProc, nullptr);
            if (frame) {
                FrameSetLayer(frame, HINT_LAYER_IMAGE);
                auto* picture = CtlInstanceFromFrame<IHintImageFrame>(frame);
                picture->SetImage(image);
                if (hintDef->GetFlags() & HINT_FLAG_SHOW_KEY)
                    picture->SetKey(HintGameKey(*hintDef));
            }
        }
        // The button gets its notify target as an untyped pointer. This class has several bases,
        // so the cast has to name the interface the button expects, or the pointer would address
        // the wrong part of the object.
        const uint32_t close = FrameCreate(self, HINT_BUTTON_STYLE, m_children.close, HintCloseButtonFrameProc,
                                           static_cast<IHintCloseButtonFrameNotify*>(this));
        if (close)
            FrameSetLayer(close, m_children.closeLayer);
        AttentionAnimationCreate(self, m_children.attention, HINT_ATTENTION_STYLE, HINT_LAYER_ATTENTION);
        // The art names are locals that own what Get returns for the record, so they stay in scope
        // until FrameCreate has run.
        const CUiArtName art0(HINT_ART_BACKGROUND_0), art1(HINT_ART_BACKGROUND_1), art2(HINT_ART_BACKGROUND_2);
        ListBackgroundRecord background = {
            {art0.Get(), art1.Get(), art2.Get()}, HINT_BACKGROUND_ART_SIZE, HINT_BACKGROUND_ART_SIZE, 0};
        if (const uint32_t frame =
                FrameCreate(self, HINT_BACKGROUND_STYLE, m_children.background, ListBackgroundProc, &background))
            FrameSetLayer(frame, HINT_LAYER_BACKGROUND);
        // The natural size is the sum of the children, which have just changed.
        FrameInvalidateNativeSize(self);
    }

    // The background over the rectangle, the content inside it.
    void PlaceContent(const FrameRect& rect) const {
        // Lays out from right to left: close button, picture, text, with right as the edge still
        // free. For a rectangle of 400 by 200 at 0, 0 the content box is 50 to 350 by 30 to 160. A
        // 32 wide close button starts at 318, a 96 wide picture at 222, and the gap leaves the
        // text 50 to 212, which is 162 wide.
        if (const uint32_t background = this->GetChildFrame(m_children.background))
            FrameSetRect(background, rect);
        const FrameRect box = {rect.x0 + HINT_INSET_SIDE, rect.y0 + HINT_INSET_BOTTOM, rect.x1 - HINT_INSET_SIDE,
                               rect.y1 - HINT_INSET_TOP};
        const float middle = (box.y0 + box.y1) / 2;
        float right = box.x1;
        if (const uint32_t close = this->GetChildFrame(m_children.close)) {
            const Vec2 size = FrameGetNativeSize(close);
            // Sits in the box's top right corner, while the picture and the text are centred on
            // middle.
            FrameSetPosAndSize(close, {box.x1 - size.x, box.y1 - size.y}, size);
            right -= size.x;
        }
        if (const uint32_t image = this->GetChildFrame(m_children.image)) {
            const Vec2 size = FrameGetNativeSize(image);
            FrameSetPosAndSize(image, {right - size.x, middle - size.y / 2}, size);
            right -= size.x + HINT_IMAGE_GAP;
        }
        if (const uint32_t text = this->GetChildFrame(m_children.text)) {
            // A narrow bubble can leave nothing or less for the text, hence the floor of 1. The
            // text frame takes the whole remaining width; its measured height serves to centre it.
            const float width = std::max(1.0f, right - box.x0);
            const Vec2 size = HintChildSizeFit(text, {width, box.y1 - box.y0});
            FrameSetPosAndSize(text, {box.x0, middle - size.y / 2}, {width, size.y});
        }
        // The centre of the whole background, not of the content box: with the insets of 40 and 30
        // the box's middle lies 5 lower.
        const float centre[2] = {(rect.x0 + rect.x1) / 2, (rect.y0 + rect.y1) / 2};
        AttentionAnimationSetPosition(this->ThisFrame(), m_children.attention, centre);
    }

    // The natural size within the maxima; extraHeight is what the bubble
    // adds below and above its content.
    void MeasureContent(void* param, float extraHeight) const {
        // Has to mirror PlaceContent. For a maximum width of 450 the content gets 350; a 32 wide
        // close button and a 96 wide picture with its gap leave 212 to the text, and the answer
        // adds the parts and the 100 of the sides again.
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const Vec2 max = {msg->maxWidth - 2 * HINT_INSET_SIDE, msg->maxHeight - extraHeight};
        const Vec2 close = HintChildSizeFit(this->GetChildFrame(m_children.close), max);
        const Vec2 image = HintChildSizeFit(this->GetChildFrame(m_children.image), max);
        // The gap counts only beside a picture.
        const float imageWidth = image.x > 0 ? image.x + HINT_IMAGE_GAP : 0;
        const Vec2 text = HintChildSizeFit(this->GetChildFrame(m_children.text), {max.x - close.x - imageWidth, max.y});
        msg->answer[0] = imageWidth + text.x + close.x + 2 * HINT_INSET_SIDE;
        msg->answer[1] = std::max(image.y, text.y) + extraHeight;
    }

    uint32_t m_hintId = 0;

private:
    // Both ways to close end here. The bubble does not remove itself; that is left to the target,
    // and without one nothing happens.
    void TellClosed() const {
        if (IHintFrameNotify* target = this->GetNotifyTarget())
            target->OnHintClosed(m_hintId);
    }

    const HintBubbleChildren& m_children;
    bool m_pressed = false;
};

// The using line below is needed because the OnMsg overloads declared here would otherwise hide
// the mouse handlers of the base.
class CHintAttachedFrame final : public THintBubble<CHintAttachedFrame, IHintAttachedFrame> {
public:
    CHintAttachedFrame() : THintBubble(HINT_ATTACHED_CHILDREN) {}
    using THintBubble::OnMsg;

    void SetPointerSide(uint32_t side) override;
    void Init(uint32_t hintId, uint32_t anchorId) override;
    uint32_t GetPointerSide() const override { return m_pointerSide; }
    uint32_t GetAnchor() const override { return m_anchorId; }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    // 40 + 30 + 50 = 120. The arrow's edge is counted even with no arrow, so the natural size does
    // not depend on the pointer side and SetPointerSide need only invalidate the layout.
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        MeasureContent(param, HINT_INSET_TOP + HINT_INSET_BOTTOM + HINT_ARROW_EDGE);
    }

private:
    uint32_t m_anchorId = ANCHOR_POINT_SCREEN_CENTER;
    uint32_t m_pointerSide = HINT_POINTER_NONE;
};

void CHintAttachedFrame::Init(uint32_t hintId, uint32_t anchorId) {
    m_hintId = hintId;
    m_anchorId = anchorId;
    BuildChildren();
}

void CHintAttachedFrame::SetPointerSide(uint32_t side) {
    ASSERTMSG(side <= HINT_POINTER_NONE, "side <= POINTER_SIDE_NONE");
    if (side > HINT_POINTER_NONE)
        return;
    m_pointerSide = side;
    // The old arrow goes first because the new one takes the same child code.
    if (const uint32_t arrow = GetChildFrame(HINT_ATTACHED_CHILD_ARROW))
        FrameDestroy(arrow);
    if (side != HINT_POINTER_NONE) {
        const uint32_t arrow =
            FrameCreate(ThisFrame(), HINT_ARROW_STYLE, HINT_ATTACHED_CHILD_ARROW, SimpleImageFrameProc, nullptr);
        if (arrow) {
            FrameSetLayer(arrow, HINT_LAYER_ARROW);
            // Relies on the arrow art ids following the order of the sides: side 3 gives 0x7E86.
            // The next id is the close button's, so HINT_POINTER_NONE must not get here.
            const CUiArtName art(HINT_ART_ARROW_FIRST + side);
            const float size[2] = {HINT_ARROW_ART_SIZE, HINT_ARROW_ART_SIZE};
            CtlInstanceFromFrame<ISimpleImageFrame>(arrow)->SetImageFull(art.Get(), size);
        }
    }
    FrameInvalidateLayout(ThisFrame());
}

// The arrow's box in its corner; the background keeps clear of the arrow's
// edge on that side.
void CHintAttachedFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    FrameRect rect = {sized->x0, sized->y0, sized->x1, sized->y1};
    const uint32_t arrow = GetChildFrame(HINT_ATTACHED_CHILD_ARROW);
    // Creating the arrow can fail, so the side alone does not prove that there is one; without it
    // the background takes the full rectangle.
    if (arrow && m_pointerSide != HINT_POINTER_NONE) {
        const bool right = m_pointerSide == HINT_POINTER_BOTTOM_RIGHT || m_pointerSide == HINT_POINTER_TOP_RIGHT;
        // Covers sides 2 and 3; 4 was excluded above.
        const bool top = m_pointerSide >= HINT_POINTER_TOP_LEFT;
        // In a bubble of 400 by 200 at 0, 0 the bottom right arrow starts at 272, 0 and the
        // background at y 50, so the upper 78 of the arrow's 128 overlap the background.
        FrameSetPosAndSize(arrow, {right ? rect.x1 - HINT_ARROW_BOX : rect.x0, top ? rect.y1 - HINT_ARROW_BOX : rect.y0},
                           {HINT_ARROW_BOX, HINT_ARROW_BOX});
        if (top)
            rect.y1 -= HINT_ARROW_EDGE;
        else
            rect.y0 += HINT_ARROW_EDGE;
    }
    PlaceContent(rect);
}

class CHintFloatingFrame final : public THintBubble<CHintFloatingFrame, IHintFloatingFrame> {
public:
    CHintFloatingFrame() : THintBubble(HINT_FLOATING_CHILDREN) {}
    using THintBubble::OnMsg;

    void SetHint(uint32_t hintId) override {
        m_hintId = hintId;
        BuildChildren();
    }
    void SetOverlay(FFrameProc proc) override;
    // Does nothing before SetHint, which creates the text child.
    void SetText(const char16_t* codedText) override {
        if (const uint32_t text = GetChildFrame(HINT_FLOATING_CHILD_TEXT))
            CtlTextSetCodedText(text, codedText);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        MeasureContent(param, HINT_INSET_TOP + HINT_INSET_BOTTOM);
    }
};

// Works as a switch: with an overlay present the procedure passed in is ignored. The new overlay
// receives this bubble as its IHintFloatingFrame, through which it can call SetText.
void CHintFloatingFrame::SetOverlay(FFrameProc proc) {
    if (const uint32_t overlay = GetChildFrame(HINT_FLOATING_CHILD_OVERLAY)) {
        FrameDestroy(overlay);
        return;
    }
    const uint32_t overlay = FrameCreate(ThisFrame(), HINT_OVERLAY_STYLE, HINT_FLOATING_CHILD_OVERLAY, proc,
                                         static_cast<IHintFloatingFrame*>(this));
    ASSERTMSG(overlay, "Something bad happened when setting overlay frame!");
    if (!overlay)
        return;
    FrameSetLayer(overlay, HINT_LAYER_OVERLAY);
    // The overlay gets its rectangle in the sized handler, so a new one needs a layout pass.
    FrameInvalidateLayout(ThisFrame());
}

void CHintFloatingFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const FrameRect rect = {sized->x0, sized->y0, sized->x1, sized->y1};
    PlaceContent(rect);
    // Covers the whole bubble, insets included, not just the content box.
    if (const uint32_t overlay = GetChildFrame(HINT_FLOATING_CHILD_OVERLAY))
        FrameSetRect(overlay, rect);
}

}  // namespace

}  // namespace Ui::Hint

// The bubble classes live in an unnamed namespace; code elsewhere creates them by passing these
// procedures to FrameCreate.
void HintAttachedFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Hint::CHintAttachedFrame::FrameProc(hdr, param, out);
}

void HintFloatingFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Hint::CHintFloatingFrame::FrameProc(hdr, param, out);
}
