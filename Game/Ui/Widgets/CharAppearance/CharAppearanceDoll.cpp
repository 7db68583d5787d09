// One doll of the appearance grid: the character with one candidate value
// applied, drawn as a live portrait inside a frame image, with a selection
// and a hover highlight that wipe in and out; a click chooses the value.

#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Audio/AuContext.h"
#include "Game/Ui/Services/WipeTransition/WipeTransition.h"
#include "Game/Ui/Widgets/CharAppearance/CharAppearanceDollArt.h"
#include "Game/Ui/Widgets/CharAppearance/CharAppearanceDollButtons.h"
#include "Game/Ui/Widgets/CharAppearance/CharAppearancePortrait.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Ui::CharAppearance {

namespace {

constexpr float kDollWipeSeconds = 0.3f;
// Passed negated to DollInset, so the frame art reaches 5 units past the doll's rect on each side,
// while the two insets below pull the portrait inside it.
constexpr float kDollFrameGrowth = 5;
constexpr float kDollHeadPortraitInset = 8;
constexpr float kDollBodyPortraitInset = 16;
constexpr Vec2 kDollHeadFrameArt = {128, 128};
constexpr Vec2 kDollBodyFrameArt = {512, 128};
constexpr Vec2 kDollHighlightArt = {128, 128};
constexpr float kDollPortraitScale = 1.0f;

enum : uint32_t {
    DOLL_LAYER_FRAME = 0,
    DOLL_LAYER_PORTRAIT = 1,
    DOLL_LAYER_SELECTED = 2,
    DOLL_LAYER_HOVER = 3,
};

// The frame framing of a doll kind.
uint32_t DollFraming(uint32_t kind) {
    return kind == CHAR_APPEARANCE_DOLL_BODY ? CHAR_APPEARANCE_FRAMING_BODY : CHAR_APPEARANCE_FRAMING_HEAD;
}

// Moves each side inward by the amount; a negative amount grows the rect, so {0, 0, 100, 100} by
// -5 becomes {-5, -5, 105, 105}. Nothing is clamped: a rect narrower than twice the amount turns
// inside out.
FrameRect DollInset(const FrameRect& rect, float by) {
    return {rect.x0 + by, rect.y0 + by, rect.x1 - by, rect.y1 - by};
}

// A highlight's colour: white at the shown share of its wipe.
uint32_t DollWipeColour(const WipeTransition& wipe) {
    // The shown share is the first tween times what the second has not yet taken away, and it
    // becomes the alpha byte. Tweens of 1 and 0 give 0xFFFFFFFF; 1 and 0.5 give 127.5, rounded to
    // 128, so 0x80FFFFFF.
    const Vec4 tweens = WipeTransitionGetShaderParams(wipe);
    const float shown = std::clamp(tweens.x * (1 - tweens.y), 0.0f, 1.0f);
    return uint32_t(std::lround(shown * 255)) << 24 | 0xFFFFFF;
}

}  // namespace

// The grid drives it: OnCreate fixes its kind and portrait size, SetAppearance and SetSelected set
// what it shows, and the advance message moves the wipes and updates the portrait that the paint
// message draws. A click only reports to the notify target; the doll does not mark itself.
class CCharAppearanceDoll final : public TFrame<CCharAppearanceDoll, ICharAppearanceDoll> {
public:
    ~CCharAppearanceDoll() {
        WipeTransitionClearNotify(&m_hoverWipe);
        WipeTransitionClearNotify(&m_selectionWipe);
    }

    Vec2 GetSize() override { return CharAppearanceDollSize(m_kind); }
    // The record must already hold the candidate: value and variation are not written into it,
    // only kept, cut to a byte each, for the getters and the click. The portrait is just marked
    // dirty here; updating it is left to Render on an advance.
    void SetAppearance(const ::CharAppearance& record, uint32_t value, uint32_t variation) override {
        m_value = uint8_t(value);
        m_variation = uint8_t(variation);
        CharAppearanceExpand(record, &m_params);
        if (m_portrait)
            m_portrait->MarkDirty();
    }
    void SetSelected(bool selected) override {
        WipeTransitionSetState(&m_selectionWipe, selected ? WIPE_STATE_WIPING_IN : WIPE_STATE_WIPING_OUT);
    }
    void SetLive(bool live) override { m_live = live; }
    bool IsLive() const override { return m_live; }
    // There is no separate flag. The answer changes as soon as SetSelected starts a wipe, so a
    // doll whose highlight is still fading out already counts as unselected.
    bool IsSelected() const override {
        return m_selectionWipe.m_state == WIPE_STATE_WIPING_IN || m_selectionWipe.m_state == WIPE_STATE_SHOWN;
    }
    uint32_t GetValue() const override { return m_value; }
    uint32_t GetVariation() const override { return m_variation; }

    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        FrameEnableMouse(self, DOLL_MOUSE_BUTTONS);
        WipeTransitionInit(&m_hoverWipe);
        WipeTransitionSetup(&m_hoverWipe, kDollWipeSeconds, kDollWipeSeconds, nullptr);
        WipeTransitionInit(&m_selectionWipe);
        WipeTransitionSetup(&m_selectionWipe, kDollWipeSeconds, kDollWipeSeconds, nullptr);
        // The kind is asked for once, here, so the grid must know its option before it creates
        // dolls. GetSize depends on the kind, so the portrait has to be made after it. Without a
        // notify target the doll stays a head.
        if (ICharAppearanceDollNotify* grid = GetNotifyTarget())
            m_kind = CharAppearanceDollKindOf(grid->GetAdjustmentType());
        const Vec2 size = GetSize();
        m_portrait = std::make_unique<CCharAppearancePortrait>(uint32_t(size.x), uint32_t(size.y));
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void*, void*) {
        AuPlayUiSound(DOLL_CLICK_SOUND);
        // Has to stay the last step: the owner may end the grid, and this doll with it, during the
        // call.
        NotifyTarget(&ICharAppearanceDollNotify::OnDollClicked, uint32_t(m_value), uint32_t(m_variation));
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        WipeTransitionSetState(&m_hoverWipe, param ? WIPE_STATE_WIPING_IN : WIPE_STATE_WIPING_OUT);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const Vec2 size = GetSize();
        msg->answer[0] = size.x;
        msg->answer[1] = size.y;
    }
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
        const float seconds = static_cast<const FrameAdvanceMsg*>(param)->elapsed;
        // Colours are compared after rounding to 8 bits, so a settled highlight, or a step too
        // small to change the alpha, asks for no repaint. Both samples must be taken before the
        // wipes advance.
        const uint32_t hoverBefore = DollWipeColour(m_hoverWipe);
        const uint32_t selectionBefore = DollWipeColour(m_selectionWipe);
        WipeTransitionAdvance(&m_hoverWipe, seconds);
        WipeTransitionAdvance(&m_selectionWipe, seconds);
        const bool drawn = Render();
        // Repainted only when a highlight or the portrait changed.
        if (drawn || hoverBefore != DollWipeColour(m_hoverWipe) || selectionBefore != DollWipeColour(m_selectionWipe))
            FrameInvalidate(ThisFrame());
    }
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        const FrameRect rect = {paint->x0, paint->y0, paint->x1, paint->y1};
        const bool body = m_kind == CHAR_APPEARANCE_DOLL_BODY;
        DrawArt(body ? DOLL_ART_FRAME_BODY : DOLL_ART_FRAME_HEAD, body ? kDollBodyFrameArt : kDollHeadFrameArt,
                DollInset(rect, -kDollFrameGrowth), DOLL_LAYER_FRAME, 0xFFFFFFFF);
        if (m_portrait)
            m_portrait->Draw(ThisFrame(), DollInset(rect, body ? kDollBodyPortraitInset : kDollHeadPortraitInset),
                             DOLL_LAYER_PORTRAIT);
        DrawArt(DOLL_ART_SELECTED, kDollHighlightArt, rect, DOLL_LAYER_SELECTED, DollWipeColour(m_selectionWipe));
        DrawArt(DOLL_ART_HOVER, kDollHighlightArt, rect, DOLL_LAYER_HOVER, DollWipeColour(m_hoverWipe));
    }

private:
    void DrawArt(uint32_t art, Vec2 artSize, const FrameRect& rect, uint32_t layer, uint32_t colour) {
        FrameContentParams params;
        params.Init();
        CharAppearanceDollDrawArt(ThisFrame(), params, art, artSize, rect, layer, colour);
    }
    // The doll's model comes from its composite, which the composite
    // builder makes from m_params; until the doll has one the portrait
    // stays transparent.
    IModel* Model() const { return nullptr; }
    // True when the portrait was drawn anew.
    bool Render() {
        if (!m_portrait)
            return false;
        // The opacity test matters because the grid puts dolls outside its window at opacity 0
        // without hiding them; by visibility alone they would count as shown.
        const bool shown = FrameIsVisible(ThisFrame()) && FrameGetOpacity(ThisFrame()) > 0;
        IModel* model = shown ? Model() : nullptr;
        return m_portrait->Update(model, model != nullptr, DollFraming(m_kind), kDollPortraitScale);
    }

    uint32_t m_kind = CHAR_APPEARANCE_DOLL_HEAD;
    uint8_t m_value = 0;
    uint8_t m_variation = 0;
    bool m_live = false;
    CompositeParams m_params;
    // Null until OnCreate, which is why its users test it first.
    std::unique_ptr<CCharAppearancePortrait> m_portrait;
    WipeTransition m_hoverWipe = {};
    WipeTransition m_selectionWipe = {};
};

}  // namespace Ui::CharAppearance

void CharAppearanceDollProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CharAppearance::CCharAppearanceDoll::FrameProc(hdr, param, out);
}
