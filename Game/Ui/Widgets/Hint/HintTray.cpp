/*
 * Shows one hint at a time as a bubble in a tray frame and fades it in and out. The hint context
 * announces a hint, the tray makes an attached or floating bubble as its child, pauses the context
 * and starts a timeout. Each way of closing, whether by the bubble, the context, a dialog or the
 * character's state, leads to the same fade-out. Only when that fade ends is the bubble destroyed,
 * the hint id cleared and the context resumed. The fade moves on in the advance handler, and
 * placement is worked out anew on each layout.
 */
#include "Game/Ui/Widgets/Hint/HintTray.h"

#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameContent.h"
#include "Game/Audio/AuContext.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Config/Cfg.h"
#include "Game/Content/ContentContext.h"
#include "Game/Hint/HintContext.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/Widgets/Hint/HintFrames.h"

#include <cmath>

namespace {

// The fit test's far corner lies inside the tray: lower bounds inclusive,
// upper bounds exclusive.
bool HintTrayContains(const FrameRect& tray, Vec2 point) {
    // With a tray from 0 to 800 along x, a point at 0 is inside and one at 800 is outside.
    return tray.x0 <= point.x && point.x < tray.x1 && tray.y0 <= point.y && point.y < tray.y1;
}

}  // namespace

// Tries four places in order of preference and takes the first that fits. With a tray of 1000 by
// 800, a size of 300 by 100 and the anchor at (500, 400), the first try gives position (208, 425)
// and far corner (208, 525), which fits. With the anchor at (100, 400) its left edge would be
// -192, so the second try wins at (92, 425) with the pointer at the bottom left.
HintTrayPlacement HintTrayPlaceAtAnchor(const FrameRect& tray, Vec2 anchor, Vec2 size) {
    constexpr float SIDE = 8;
    constexpr float GAP = 25;
    // The bubble reaches SIDE past the anchor horizontally, which keeps the anchor under or over
    // its corner, and stays GAP away vertically. Y grows upwards, so "above" adds to it.
    const float left = anchor.x + SIDE - size.x;
    const float right = anchor.x - SIDE;
    const float above = anchor.y + GAP;
    const float below = anchor.y - GAP - size.y;
    // Each try: the place, the corner farthest from the anchor, the side.
    const struct {
        Vec2 pos;
        Vec2 corner;
        uint32_t side;
    } tries[] = {
        {{left, above}, {left, above + size.y}, HINT_POINTER_BOTTOM_RIGHT},
        {{right, above}, {right + size.x, above + size.y}, HINT_POINTER_BOTTOM_LEFT},
        {{left, below}, {left, below}, HINT_POINTER_TOP_RIGHT},
        {{right, below}, {right + size.x, below}, HINT_POINTER_TOP_LEFT},
    };
    for (const auto& place : tries) {
        if (HintTrayContains(tray, place.corner))
            return {place.pos, place.side};
    }
    // Nothing fits: the caller still uses the (0, 0) position, but leaves the bubble's pointer
    // side as it was.
    return {{0, 0}, HINT_POINTER_NONE};
}

namespace Ui::Hint {

namespace {

constexpr uint32_t HINT_BUBBLE_STYLE = 0x14;
// How near its target a fade ends.
constexpr float HINT_TRAY_FADE_SNAP = 0.01f;

// Listens to the character, the hint context, the anchor points, the dialogs and its own bubble.
// The two OnHintClosed overloads differ in source: the one with two parameters comes from the
// context, the one with a single parameter from the bubble.
class CHintTrayFrame final : public TFrame<CHintTrayFrame, IHintTrayFrame>,
                             public CharClient::ICharacterNotify,
                             public HintClient::IHintContextNotify,
                             public IAnchorPointNotify,
                             public IHintFrameNotify,
                             public IDialogMgrNotify {
public:
    CHintTrayFrame();
    ~CHintTrayFrame();
    CHintTrayFrame(const CHintTrayFrame&) = delete;
    CHintTrayFrame& operator=(const CHintTrayFrame&) = delete;

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_TIMER>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*);

    // IHintTrayFrame
    uint32_t GetHint() const override { return m_hint; }
    uint32_t GetFadeState() const override { return m_fadeState; }

    // CharClient::ICharacterNotify
    void OnCharacterDestroyed(CharClient::CCharacter* character) override;
    void OnDowned(CharClient::CCharacter* character, const CharClient::CharacterLifeEvent& event) override;
    // HintClient::IHintContextNotify
    void OnHintShown(uint32_t hintId) override;
    void OnHintCategoryChanged(int32_t) override {}
    void OnHintSelectionChanged(const Content::IHintDef*) override {}
    void OnHintClosed(uint32_t hintId, bool keepUnread) override;
    void OnHintContextDestroyed() override;
    // IAnchorPointNotify
    void OnAnchorPointChanged(const Vec2& point, uint32_t anchorId) override;
    // IHintFrameNotify
    void OnHintClosed(uint32_t hintId) override;
    // IDialogMgrNotify
    void OnDialogOpened(uint32_t dialogId) override;
    void OnDialogClosed(uint32_t) override {}

private:
    uint32_t HintFrame() const { return GetChildFrame(HINT_TRAY_CHILD_HINT); }
    // The anchor point of the hint's anchor kind; the screen's centre for
    // a hint without an anchor.
    static uint32_t AnchorOf(const Content::IHintDef& hintDef);
    // Makes the bubble as child 0; false when none was made.
    bool CreateBubble(const Content::IHintDef& hintDef);
    void StartFade(uint32_t state, float target);
    // The end of a fade: the fade-out lets go of the hint.
    void EndFade();
    bool IsOwnCharacter(CharClient::CCharacter* character) const;

    // Null when there was no controlled character at creation or once it has been destroyed.
    CharClient::CCharacter* m_character = nullptr;
    // The hint on show, 0 for none. It stays set through the fade-out, so no other hint is
    // accepted until the bubble is gone.
    uint32_t m_hint = 0;
    MathSmoothDampState m_fade = {1.0f, 0, 0, 0};
    // Set when the bubble itself asked to close; EndFade then reports the hint as completed
    // instead of only resuming the context.
    bool m_report = false;
    uint32_t m_fadeState = HINT_TRAY_FADE_IDLE;
    // Null when there was no context at creation or once it has been destroyed, so each use tests
    // it first.
    HintClient::IContext* m_context = nullptr;
};

CHintTrayFrame::CHintTrayFrame() {
    AnchorPointAddNotify(this);
    UiDialogMgr()->AddNotify(this);
}

CHintTrayFrame::~CHintTrayFrame() {
    // The tray can go while its hint is still up and the context paused; without Resume here the
    // pause would outlast the tray.
    if (m_context) {
        m_context->Resume();
        m_context->RemoveNotify(this);
    }
    if (m_character)
        m_character->RemoveNotify(this);
    AnchorPointRemoveNotify(this);
    UiDialogMgr()->RemoveNotify(this);
}

void CHintTrayFrame::OnCreate(const void*) {
    m_context = HintContextGet();
    if (m_context)
        m_context->AddNotify(this);
    CharClient::CContext* characters = CharClientContext();
    m_character = characters ? characters->GetControlledCharacter() : nullptr;
    if (m_character)
        m_character->AddNotify(this);
}

uint32_t CHintTrayFrame::AnchorOf(const Content::IHintDef& hintDef) {
    const uint32_t kind = hintDef.GetUiAnchorPoint();
    return kind == ANCHOR_POINT_HINT_NONE ? uint32_t(ANCHOR_POINT_SCREEN_CENTER) : AnchorPointFromHintAnchor(kind);
}

bool CHintTrayFrame::CreateBubble(const Content::IHintDef& hintDef) {
    const uint32_t anchor = AnchorOf(hintDef);
    const uint32_t style = HINT_BUBBLE_STYLE | FRAME_STYLE_NOTIFY;
    // The notify target travels as an untyped pointer. With several base classes, the cast is
    // needed to pass the address of the IHintFrameNotify part rather than that of the whole
    // object.
    auto* notify = static_cast<IHintFrameNotify*>(this);
    const uint32_t hintId = hintDef.GetDataId();
    if (anchor != ANCHOR_POINT_SCREEN_CENTER) {
        const uint32_t bubble = FrameCreate(ThisFrame(), style, HINT_TRAY_CHILD_HINT, HintAttachedFrameProc, notify);
        if (bubble)
            CtlInstanceFromFrame<IHintAttachedFrame>(bubble)->Init(hintId, anchor);
        return bubble != 0;
    }
    const uint32_t bubble = FrameCreate(ThisFrame(), style, HINT_TRAY_CHILD_HINT, HintFloatingFrameProc, notify);
    if (!bubble)
        return false;
    auto* floating = CtlInstanceFromFrame<IHintFloatingFrame>(bubble);
    // The hint must be set before the overlay, because the movement overlay reads the hint id from
    // its parent bubble when it is created.
    floating->SetHint(hintId);
    const auto* movement =
        static_cast<const Content::IHintDef*>(CfgTableGetTargetDef(HINT_TRAY_CONFIG_MOVEMENT, HINT_CONTENT_TYPE));
    // Compares addresses, so the overlay is added only when the configuration entry points at this
    // very definition.
    if (movement == &hintDef)
        floating->SetOverlay(HintMovementOverlayProc);
    return true;
}

void CHintTrayFrame::OnHintShown(uint32_t hintId) {
    CDialogMgr* dialogs = UiDialogMgr();
    // A hint that arrives while another is up or fading, or while one of these dialogs is open, is
    // dropped here and not queued.
    if (m_hint || HintFrame() || dialogs->IsDialogOpen(HINT_TRAY_DIALOG_WORLD_MAP) ||
        dialogs->IsDialogOpen(HINT_TRAY_DIALOG_DEMO_END))
        return;
    const Content::IHintDef* hintDef = HintDefGet(hintId);
    if (!hintDef)
        return;
    const uint32_t kind = hintDef->GetUiAnchorPoint();
    // A hint tied to an anchor that can't be used now is handed back to the context. m_hint is
    // still 0 at this point, so a close notification for this id is ignored by OnHintClosed.
    if (kind != ANCHOR_POINT_HINT_NONE && !(AnchorPointGetFlags(AnchorOf(*hintDef)) & ANCHOR_POINT_FLAG_USABLE)) {
        if (m_context)
            m_context->CloseHint(hintId, true);
        return;
    }
    if (!CreateBubble(*hintDef))
        return;
    FrameInvalidateLayout(ThisFrame());
    StartFade(HINT_TRAY_FADE_IN, 1);
    // Applied at once so that the bubble isn't seen at full opacity before the next advance; after
    // a finished fade-out the value is 0.
    FrameSetOpacity(HintFrame(), m_fade.value);
    m_hint = hintId;
    // Matched by Resume in EndFade, or in the destructor if the tray goes first.
    if (m_context)
        m_context->Pause();
    FrameSetTimer(ThisFrame(), HINT_TRAY_TIMER_TIMEOUT, HINT_TRAY_TIMEOUT_SECONDS);
    AuPlayUiSound(HINT_TRAY_SOUND_SHOW);
}

// Only sets the goal; the current value is kept. A close halfway through the fade-in therefore
// fades out from the opacity reached, without a jump.
void CHintTrayFrame::StartFade(uint32_t state, float target) {
    m_fadeState = state;
    m_fade.smoothTime = HINT_TRAY_FADE_SECONDS;
    m_fade.target = target;
}

// Also called directly with m_hint by the dialog and downed handlers. With no hint up, 0 matches 0
// and just the timer is stopped.
void CHintTrayFrame::OnHintClosed(uint32_t hintId, bool) {
    if (hintId != m_hint)
        return;
    if (HintFrame())
        StartFade(HINT_TRAY_FADE_OUT, 0);
    FrameKillTimer(ThisFrame(), HINT_TRAY_TIMER_TIMEOUT);
}

// The id isn't needed, as the tray has a single bubble.
void CHintTrayFrame::OnHintClosed(uint32_t) {
    if (!HintFrame())
        return;
    m_report = true;
    StartFade(HINT_TRAY_FADE_OUT, 0);
    FrameKillTimer(ThisFrame(), HINT_TRAY_TIMER_TIMEOUT);
}

void CHintTrayFrame::OnHintContextDestroyed() {
    if (m_context)
        m_context->RemoveNotify(this);
    // Cleared so that EndFade and the destructor don't call into a destroyed context. The bubble
    // stays up and can still be closed by its own button.
    m_context = nullptr;
    FrameKillTimer(ThisFrame(), HINT_TRAY_TIMER_TIMEOUT);
}

void CHintTrayFrame::OnMsg(TCtlMsg<FRAME_MSG_TIMER>, const FrameMsgHdr&, void* param, void*) {
    if (static_cast<const FrameTimerMsg*>(param)->timerId != HINT_TRAY_TIMER_TIMEOUT || !m_hint)
        return;
    // The fade isn't started here; it starts when the context answers with OnHintClosed.
    if (m_context)
        m_context->CloseHint(m_hint, true);
}

void CHintTrayFrame::EndFade() {
    m_fade.value = m_fade.target;
    m_fade.velocity = 0;
    // Saved before the reset, since the rest depends on which fade ended: a fade-in stops here, a
    // fade-out goes on to remove the bubble.
    const uint32_t state = m_fadeState;
    m_fadeState = HINT_TRAY_FADE_IDLE;
    const uint32_t bubble = HintFrame();
    if (state != HINT_TRAY_FADE_OUT || !bubble)
        return;
    FrameDestroy(bubble);
    const uint32_t hint = m_hint;
    // Cleared before the context is called, so that a hint announced from within those calls isn't
    // refused because of the old id.
    m_hint = 0;
    if (!hint || !m_context)
        return;
    m_context->Resume();
    if (m_report) {
        m_report = false;
        m_context->CompleteHint(hint);
    }
}

void CHintTrayFrame::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
    switch (m_fadeState) {
        case HINT_TRAY_FADE_IDLE:
            return;
        case HINT_TRAY_FADE_IN:
        case HINT_TRAY_FADE_OUT:
            break;
        default:
            ASSERT_ALWAYS("No valid case for switch variable 'm_fadeState'");
            return;
    }
    // Damping only creeps towards its target, so a fade needs a threshold to end. On the way to 0,
    // a value of 0.02 is damped further, while 0.01 or less ends the fade.
    if (std::fabs(m_fade.value - m_fade.target) <= HINT_TRAY_FADE_SNAP)
        EndFade();
    else
        MathSmoothDamp(&m_fade, static_cast<const FrameAdvanceMsg*>(param)->elapsed);
    // Looked up again because EndFade may just have destroyed the bubble.
    if (const uint32_t bubble = HintFrame())
        FrameSetOpacity(bubble, m_fade.value);
}

void CHintTrayFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const Content::IHintDef* hintDef = HintDefGet(m_hint);
    const uint32_t bubble = HintFrame();
    if (!hintDef || !bubble)
        return;
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const FrameRect tray = {sized->x0, sized->y0, sized->x1, sized->y1};
    const Vec2 size = FrameGetNativeSizeFit(bubble, {HINT_TRAY_MAX_WIDTH, HINT_TRAY_MAX_HEIGHT});
    // The fallback for hints without an anchor, and for those whose anchor is unusable or outside
    // the tray.
    Vec2 pos = HINT_TRAY_FLOATING_POS;
    if (hintDef->GetUiAnchorPoint() != ANCHOR_POINT_HINT_NONE) {
        uint32_t anchor = AnchorOf(*hintDef);
        if (!(AnchorPointGetFlags(anchor) & ANCHOR_POINT_FLAG_USABLE))
            anchor = ANCHOR_POINT_SCREEN_CENTER;
        // Anchor points are in screen coordinates and the tray's rectangle is local, so the point
        // is converted before the two are compared.
        const Vec2 point = FrameScreenToLocal(ThisFrame(), AnchorPointGet(anchor));
        if (anchor != ANCHOR_POINT_SCREEN_CENTER && HintTrayContains(tray, point)) {
            const HintTrayPlacement place = HintTrayPlaceAtAnchor(tray, point, size);
            pos = place.pos;
            // The cast holds because CreateBubble makes an attached bubble for each anchor other
            // than the screen's centre, which the test above rules out.
            auto* attached = CtlInstanceFromFrame<IHintAttachedFrame>(bubble);
            if (place.side != HINT_POINTER_NONE && place.side != attached->GetPointerSide())
                attached->SetPointerSide(place.side);
        }
    }
    FrameSetPosAndSize(bubble, pos, size);
}

// A moved anchor only needs a new layout, where the place is worked out again; one that became
// unusable closes the hint.
void CHintTrayFrame::OnAnchorPointChanged(const Vec2&, uint32_t anchorId) {
    const Content::IHintDef* hintDef = HintDefGet(m_hint);
    if (!hintDef || hintDef->GetUiAnchorPoint() == ANCHOR_POINT_HINT_NONE || AnchorOf(*hintDef) != anchorId)
        return;
    if (AnchorPointGetFlags(anchorId) & ANCHOR_POINT_FLAG_USABLE)
        FrameInvalidateLayout(ThisFrame());
    else if (m_context)
        m_context->CloseHint(m_hint, true);
}

void CHintTrayFrame::OnDialogOpened(uint32_t dialogId) {
    if (dialogId == HINT_TRAY_DIALOG_WORLD_MAP || dialogId == HINT_TRAY_DIALOG_DEMO_END)
        OnHintClosed(m_hint, true);
}

bool CHintTrayFrame::IsOwnCharacter(CharClient::CCharacter* character) const {
    ASSERTMSG(character == m_character, "character == m_character");
    // The assertion alone doesn't stop the handlers, so the result is returned for them to leave
    // early on a foreign character.
    return character == m_character;
}

void CHintTrayFrame::OnDowned(CharClient::CCharacter* character, const CharClient::CharacterLifeEvent&) {
    if (!IsOwnCharacter(character))
        return;
    const Content::IHintDef* hintDef = HintDefGet(m_hint);
    // Only a hint with HINT_FLAG_SHOW_WHILE_DOWNED stays up when the character is downed.
    if (!m_hint || !hintDef || !(hintDef->GetFlags() & HINT_FLAG_SHOW_WHILE_DOWNED))
        OnHintClosed(m_hint, true);
}

void CHintTrayFrame::OnCharacterDestroyed(CharClient::CCharacter* character) {
    if (!IsOwnCharacter(character))
        return;
    m_character->RemoveNotify(this);
    // Cleared so that the destructor doesn't unregister from a character that is gone.
    m_character = nullptr;
}

}  // namespace

}  // namespace Ui::Hint

// Gives 0 when the frame couldn't be made; the layer is set only on a real frame.
uint32_t HintTrayCreate(uint32_t sceneFrameId) {
    const uint32_t tray = FrameCreate(sceneFrameId, HINT_TRAY_STYLE, HINT_TRAY_SCENE_CHILD, HintTrayProc, nullptr);
    if (tray)
        FrameSetLayer(tray, HINT_TRAY_SCENE_LAYER);
    return tray;
}

void HintTrayProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Hint::CHintTrayFrame::FrameProc(hdr, param, out);
}
