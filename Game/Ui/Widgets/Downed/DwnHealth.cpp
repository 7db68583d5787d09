/*
 * Shows the downed banner and a downed character's health bar, and holds the wipe, paint, caption
 * and message helpers that a bar frame calls with its own art and state. Both frames own a
 * WipeTransition: advance messages move it, its callbacks change the opacity, and a frame whose
 * transition is hidden after an advance destroys itself. The banner goes through wipe in, timer
 * and wipe out unaided. The bar instead follows its character through health and character
 * notifications, which lead to a repaint, a new caption or its end.
 */
#include "Game/Ui/Widgets/Downed/DwnHealth.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliHealth.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Services/WipeTransition/WipeTransition.h"

#include <algorithm>
#include <cmath>

namespace Ui::Downed {

namespace {

constexpr uint32_t DOWNED_SHADER_PLAIN = 1;
// The wipe shaders: one texture revealed by the ramp of the second.
constexpr uint32_t DOWNED_SHADER_BANNER = 9;
constexpr uint32_t DOWNED_SHADER_FILL = 39;
constexpr uint32_t DOWNED_CAPTION_STYLE = 0x10;
constexpr uint32_t DOWNED_CAPTION_COLOR = 0xFFFFFFFF;
constexpr int32_t DOWNED_BANNER_TEXT_STYLE = 9;
constexpr int32_t DOWNED_BAR_TEXT_STYLE = 11;
// Half a second in, one second shown and half a second out make a banner last about two seconds.
constexpr float DOWNED_BANNER_WIPE_SECONDS = 0.5f;
constexpr float DOWNED_BANNER_SHOWN_SECONDS = 1.0f;
constexpr float DOWNED_BAR_WIPE_IN_SECONDS = 1.0f;
constexpr float DOWNED_BAR_WIPE_OUT_SECONDS = 0.25f;
// The fill mask's ramp and the wipe shader's soft edge.
constexpr float DOWNED_FILL_RAMP_END = 15.0f / 16.0f;

// The bar's caption text for its character.
uint32_t DownedBarCaption(const CharClient::CCharacter& character) {
    // Death is tested first, so a character that died under water reads as defeated.
    if (character.IsDead())
        return DOWNED_TEXT_BAR_DEFEATED;
    return character.GetMovementState() == DOWNED_MOVEMENT_UNDERWATER ? DOWNED_TEXT_BAR_UNDERWATER
                                                                      : DOWNED_TEXT_BAR_DOWNED;
}

// The banner needs no create parameter: the frame's style bits choose its text and its art.
class CDownedBannerFrame final : public TCtlInstance<CDownedBannerFrame>, public IWipeTransitionNotify {
public:
    // The transition holds a pointer to this object, which is withdrawn before the object goes.
    ~CDownedBannerFrame() { WipeTransitionClearNotify(&m_wipe); }

    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        // The transition moves only on advance messages; without them the banner would neither
        // appear nor go.
        FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
        WipeTransitionInit(&m_wipe);
        WipeTransitionSetup(&m_wipe, DOWNED_BANNER_WIPE_SECONDS, DOWNED_BANNER_WIPE_SECONDS, this);
        DownedCreateCaption(self, DOWNED_BANNER_TEXT_STYLE,
                            FrameTestStyles(self, DOWNED_STYLE_UNDERWATER) ? DOWNED_TEXT_BANNER_UNDERWATER
                                                                          : DOWNED_TEXT_BANNER);
        // The caption already exists here, so a callback from the wipe can find it. The explicit
        // call after this sets its opening opacity whether or not starting the wipe calls back.
        WipeTransitionSetState(&m_wipe, WIPE_STATE_WIPING_IN);
        ApplyCaptionOpacity();
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        const uint32_t self = ThisFrame();
        FrameContentParams params;
        params.Init();
        // The transition's four shader values travel in the insets of the content parameters,
        // which is how the wipe reaches the banner's shader.
        const Vec4 wipe = WipeTransitionGetShaderParams(m_wipe);
        params.SetInsets(wipe.x, wipe.y, wipe.z, wipe.w);
        const uint32_t art =
            FrameTestStyles(self, DOWNED_STYLE_SPIRIT_WALK) ? DOWNED_ART_BANNER_SPIRIT_WALK : DOWNED_ART_BANNER;
        UiArtDrawQuad2(self, art, DOWNED_ART_BANNER_MASK, DOWNED_SHADER_BANNER, DOWNED_BANNER_ART, params,
                       {paint->x0, paint->y0, paint->x1, paint->y1}, 0);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        DownedCenterCaption(ThisFrame(), {sized->width, sized->height});
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        DownedAnswerNativeSize(param, DOWNED_BANNER_ART);
    }
    // Once hidden again the banner goes.
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
        WipeTransitionAdvance(&m_wipe, static_cast<const FrameAdvanceMsg*>(param)->elapsed);
        // OnCreate started the wipe in before any advance arrives, so hidden here means that the
        // wipe out has ended.
        if (m_wipe.m_state == WIPE_STATE_HIDDEN)
            FrameDestroy(ThisFrame());
    }
    void OnMsg(TCtlMsg<FRAME_MSG_TIMER>, const FrameMsgHdr&, void* param, void*) {
        if (static_cast<const FrameTimerMsg*>(param)->timerId == DOWNED_BANNER_TIMER)
            WipeTransitionSetState(&m_wipe, WIPE_STATE_WIPING_OUT);
    }

    // IWipeTransitionNotify: fully shown, it stays a second (one timer).
    void OnWipeStateChanged(uint32_t) override {
        // The timer is set on the shown state alone; the changes to wiping out and hidden pass
        // through here without starting another.
        if (m_wipe.m_state == WIPE_STATE_SHOWN)
            FrameSetTimer(ThisFrame(), DOWNED_BANNER_TIMER, DOWNED_BANNER_SHOWN_SECONDS);
    }
    void OnWipeTweenChanged(float, float) override {
        // The caption is a child and fades by opacity, while the art is wiped in the paint handler
        // and so needs a repaint at each step.
        ApplyCaptionOpacity();
        FrameInvalidate(ThisFrame());
    }

private:
    void ApplyCaptionOpacity() const {
        // With the in tween at 0.5 and the out tween at 0 the caption has opacity 0.5; with 1 and
        // 0.25 it has 0.75.
        if (const uint32_t caption = GetChildFrame(DOWNED_CHILD_CAPTION))
            FrameSetOpacity(caption, (1.0f - m_wipe.m_wipeOutTween) * m_wipe.m_wipeInTween);
    }

    WipeTransition m_wipe{};
};

// The bar owns neither the character nor the health. It listens to both until one of them is
// destroyed or the frame goes, and the pointers are null once it has stopped listening.
class CDownedHealthBarFrame final : public TCtlInstance<CDownedHealthBarFrame>,
                                    public CharClient::IHealthNotify,
                                    public CharClient::ICharacterNotify,
                                    public IWipeTransitionNotify {
public:
    // The subscriptions have to end before the object does, or a later notification would reach a
    // destroyed bar. After Leave the pointers are null and Unsubscribe does nothing.
    ~CDownedHealthBarFrame() {
        Unsubscribe();
        WipeTransitionClearNotify(&m_wipe);
    }

    void OnCreate(const DownedCreateRecord* record) {
        ASSERTMSG(record && record->character, "msg.createParam");
        const uint32_t self = ThisFrame();
        FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
        // Set up before the record is checked, so that a frame made without a character still has
        // a running transition for its advance messages.
        DownedBarStartWipe(self, &m_wipe, this);
        if (!record || !record->character)
            return;
        m_character = record->character;
        m_character->AddNotify(this);
        // The character may have no health yet; OnHealthCreated then subscribes later.
        SubscribeHealth();
        if (!FrameTestStyles(self, DOWNED_STYLE_SPIRIT_WALK))
            DownedCreateCaption(self, DOWNED_BAR_TEXT_STYLE, DownedBarCaption(*m_character));
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        // The health is asked for anew at each paint, and nothing is drawn while there is none.
        const CharClient::CHealth* health = m_character ? m_character->GetHealth() : nullptr;
        if (!health)
            return;
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        DownedBarPaint(ThisFrame(), {paint->x0, paint->y0, paint->x1, paint->y1}, DOWNED_ART_HEALTH_FILL,
                       DOWNED_ART_HEALTH_ICON, DownedFillFraction(health->GetValue(), health->GetValueMax()));
    }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        DownedCenterCaption(ThisFrame(), {sized->width, sized->height});
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        DownedAnswerNativeSize(param, DOWNED_BAR_SIZE);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
        // This may destroy the frame, so nothing follows it.
        DownedBarAdvance(ThisFrame(), &m_wipe, param);
    }
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) { DownedBarControl(hdr, param, &m_wipe, m_character); }

    // CharClient::IHealthNotify
    void OnHealthChanged(CharClient::CCharacter* character, float, uint32_t, const Content::ISkillDef*, IAgent*,
                         uint32_t) override {
        // The amounts in the notification are ignored, as the paint handler reads the current
        // value and maximum itself. A change, a set value and a new maximum therefore all need
        // just a repaint.
        Redraw(character);
    }
    void OnHealthSet(CharClient::CCharacter* character, float) override { Redraw(character); }
    void OnHealthMaxSet(CharClient::CCharacter* character, float) override { Redraw(character); }
    void OnHealthDestroyed(CharClient::CCharacter* character) override { Leave(character); }
    // CharClient::ICharacterNotify
    void OnCharacterDestroyed(CharClient::CCharacter* character) override { Leave(character); }
    // A true IsOurs also means that m_character is not null, which SubscribeHealth relies on.
    void OnHealthCreated(CharClient::CCharacter* character) override {
        if (IsOurs(character))
            SubscribeHealth();
        Redraw(character);
    }
    void OnDeath(CharClient::CCharacter* character, const CharClient::CharacterLifeEvent&) override {
        if (!IsOurs(character))
            return;
        if (const uint32_t caption = GetChildFrame(DOWNED_CHILD_CAPTION))
            CtlTextSetCodedText(caption, TextGetCoded(DOWNED_TEXT_BAR_DEFEATED));
    }
    // IWipeTransitionNotify
    void OnWipeStateChanged(uint32_t) override {}
    // The bar fades through its frame's opacity, so unlike the banner it asks for no repaint here.
    void OnWipeTweenChanged(float, float) override { FrameSetOpacity(ThisFrame(), DownedBarOpacity(m_wipe)); }

private:
    // Null is refused separately: once unsubscribed m_character is null too, and a null argument
    // would otherwise match it.
    bool IsOurs(const CharClient::CCharacter* character) const {
        ASSERTMSG(character == m_character, "character == m_character");
        return character && character == m_character;
    }
    void Redraw(const CharClient::CCharacter* character) const {
        if (IsOurs(character))
            FrameInvalidate(ThisFrame());
    }
    // Does nothing when already subscribed, so the notify is added once even if the health existed
    // at creation and is announced afterwards. m_character has to be set.
    void SubscribeHealth() {
        if (m_health || !m_character->GetHealth())
            return;
        m_health = m_character->GetHealth();
        m_health->AddNotify(this);
    }
    // Clearing the pointers makes a second call harmless, as when the destructor runs after Leave.
    void Unsubscribe() {
        if (m_health)
            m_health->RemoveNotify(this);
        if (m_character)
            m_character->RemoveNotify(this);
        m_health = nullptr;
        m_character = nullptr;
    }
    // The character or its health goes: so does the bar.
    void Leave(const CharClient::CCharacter* character) {
        if (!IsOurs(character))
            return;
        // Done before the destroy, so that the destructor no longer reaches for a character or
        // health that is going away.
        Unsubscribe();
        FrameDestroy(ThisFrame());
    }

    CharClient::CCharacter* m_character = nullptr;
    CharClient::CHealth* m_health = nullptr;
    WipeTransition m_wipe{};
};

}  // namespace

// The negated test also catches a NaN maximum, since comparing with NaN is false. 30 of 120 gives
// 0.25, 150 of 120 gives 1, and a maximum of 0 gives an empty bar.
float DownedFillFraction(float current, float maximum) {
    if (!(maximum > 0.0f) || !std::isfinite(current) || !std::isfinite(maximum))
        return 0.0f;
    return std::clamp(current / maximum, 0.0f, 1.0f);
}

// Scales the fraction to the part of the mask that the ramp covers: a full bar gives 0.9375 and a
// half one 0.46875. Clamped here as well, since callers can pass a fraction of their own.
Vec4 DownedFillShaderParams(float fraction) {
    return UiMaterialCache()->MakeClampedPairParams(std::clamp(fraction, 0.0f, 1.0f) * DOWNED_FILL_RAMP_END, 0.0f);
}

void DownedBarPaint(uint32_t frameId, const FrameRect& paint, uint32_t fillArt, uint32_t iconArt, float fraction) {
    // The bar is only a part of its art. This is the rectangle for the whole art that brings that
    // part onto the painted area; background, frame and fill share it and so line up.
    const FrameRect art = UiImageRectForSubRect(paint, DOWNED_BAR_ART, DOWNED_BAR_IN_ART);
    FrameContentParams params;
    params.Init();
    UiArtDrawQuad(frameId, DOWNED_ART_BAR_BACKGROUND, DOWNED_SHADER_PLAIN, DOWNED_BAR_ART, params, art, 0);
    UiArtDrawQuad(frameId, DOWNED_ART_BAR_FRAME, DOWNED_SHADER_PLAIN, DOWNED_BAR_ART, params, art, 1);
    FrameContentParams fill;
    fill.Init();
    const Vec4 insets = DownedFillShaderParams(fraction);
    fill.SetInsets(insets.x, insets.y, insets.z, insets.w);
    UiArtDrawQuad2(frameId, fillArt, DOWNED_ART_BAR_FILL_MASK, DOWNED_SHADER_FILL, DOWNED_BAR_ART, fill, art, 2);
    // The icon keeps the size of its part of the texture instead of stretching with the bar. It
    // sits at a fixed distance from the left and is centred in height: 24 high in a bar of 40, it
    // has 8 above and below.
    const Vec2 icon = {DOWNED_ICON_IN_ART.x1 - DOWNED_ICON_IN_ART.x0, DOWNED_ICON_IN_ART.y1 - DOWNED_ICON_IN_ART.y0};
    const float x0 = paint.x0 + DOWNED_ICON_X;
    const float y0 = paint.y0 + ((paint.y1 - paint.y0) - icon.y) / 2;
    FrameContentParams iconParams;
    iconParams.Init();
    iconParams.SetTextureRect(0, UiRectToUv(DOWNED_ICON_ART, DOWNED_ICON_IN_ART));
    UiArtDrawQuad(frameId, iconArt, DOWNED_SHADER_PLAIN, DOWNED_ICON_ART, iconParams,
                  {x0, y0, x0 + icon.x, y0 + icon.y}, 3);
}

// The times and the notify have to be in place before the state is set. The opacity is set at
// once, so that the bar does not appear at full strength before the first tween step.
void DownedBarStartWipe(uint32_t frameId, WipeTransition* wipe, IWipeTransitionNotify* notify) {
    WipeTransitionInit(wipe);
    WipeTransitionSetup(wipe, DOWNED_BAR_WIPE_IN_SECONDS, DOWNED_BAR_WIPE_OUT_SECONDS, notify);
    WipeTransitionSetState(wipe, WIPE_STATE_WIPING_IN);
    FrameSetOpacity(frameId, DownedBarOpacity(*wipe));
}

// True means that the frame was destroyed. The caller must then leave the frame and the wipe
// alone, as the wipe may be a member of the destroyed object.
bool DownedBarAdvance(uint32_t frameId, WipeTransition* wipe, const void* advanceMsg) {
    WipeTransitionAdvance(wipe, static_cast<const FrameAdvanceMsg*>(advanceMsg)->elapsed);
    if (wipe->m_state != WIPE_STATE_HIDDEN)
        return false;
    FrameDestroy(frameId);
    return true;
}

// The show message starts the wipe in again. The character message answers through param, which
// points to the caller's pointer; with a null param nothing is written.
void DownedBarControl(const FrameMsgHdr& hdr, void* param, WipeTransition* wipe, CharClient::CCharacter* character) {
    switch (hdr.msgId) {
    case DOWNED_MSG_SHOW:
        WipeTransitionSetState(wipe, WIPE_STATE_WIPING_IN);
        break;
    case DOWNED_MSG_CHARACTER:
        ASSERTMSG(character, "character");
        if (param)
            *static_cast<CharClient::CCharacter**>(param) = character;
        break;
    default:
        ASSERT_ALWAYS("No valid case for switch variable 'hdr.msgId'");
        break;
    }
}

// The smaller of the two tweens counts, so a bar turned back halfway stays continuous with neither
// ignored: in at 0.5 and out at 0.75 give 0.25, where the banner's product would give 0.125.
float DownedBarOpacity(const WipeTransition& wipe) {
    return std::min(wipe.m_wipeInTween, 1.0f - wipe.m_wipeOutTween);
}

void DownedAnswerNativeSize(void* nativeSizeMsg, Vec2 size) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(nativeSizeMsg);
    msg->answer[0] = size.x;
    msg->answer[1] = size.y;
}

// A caption of 60 by 20 in a frame of 200 by 40 goes to 70, 10. One wider than the frame gets a
// negative position and sticks out equally on both sides. Without a caption nothing happens, which
// the spirit walk bar relies on.
void DownedCenterCaption(uint32_t frameId, Vec2 size) {
    const uint32_t caption = FrameGetChild(frameId, DOWNED_CHILD_CAPTION);
    if (!caption)
        return;
    const Vec2 text = FrameGetNativeSize(caption);
    FrameSetPosAndSize(caption, {(size.x - text.x) / 2, (size.y - text.y) / 2}, text);
}

// The control is created without text; style and colour are set first, then the text. Callers
// later find the caption by its child code, so a frame should have one at most.
uint32_t DownedCreateCaption(uint32_t frameId, int32_t textStyle, uint32_t textId) {
    const uint32_t caption =
        FrameCreate(frameId, DOWNED_CAPTION_STYLE, DOWNED_CHILD_CAPTION, CtlTextFrameProc, nullptr);
    if (ICtlText* text = CtlInstanceFromFrame<ICtlText>(caption)) {
        text->SetStyle(textStyle);
        text->SetTextColor(DOWNED_CAPTION_COLOR);
    }
    CtlTextSetCodedText(caption, TextGetCoded(textId));
    return caption;
}

}  // namespace Ui::Downed

void DownedBannerProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<Ui::Downed::CDownedBannerFrame>::FrameProc(hdr, param, out);
}

void DownedHealthBarProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<Ui::Downed::CDownedHealthBarFrame>::FrameProc(hdr, param, out);
}
