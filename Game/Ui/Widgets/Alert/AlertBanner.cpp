/*
 * Shows alert banners: text that fades in, holds and fades out while a band of art sweeps across
 * the frame. The tray takes the first waiting alert, creates a banner child for it, hands over
 * text and voice and removes the alert from the context. When the child reports its destruction,
 * the tray sets a flag and looks for the next alert at its following advance. Both banner kinds
 * share a base that runs the timers, the sweep and the clean-up of the text. One kind then
 * destroys its frame, which keeps the tray going; the other keeps its frame and notifies its
 * parent.
 */
#include "Game/Ui/Widgets/Alert/AlertBanner.h"

#include "Core/Common/Assert.h"
#include "Engine/Audio/Audio.h"
#include "Engine/Audio/AudioEmitter.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Frame/FrameText.h"
#include "Engine/Text/Text.h"
#include "Game/Audio/AuContext.h"
#include "Game/Chat/Cli/CtCliContext.h"
#include "Game/Const/ConstFilter.h"
#include "Game/Ui/Controls/CtlFilteredText.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/Alert/AlertTray.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

enum : uint32_t {
    BANNER_TEXT_FRAME_STYLE = FRAME_STYLE_NATIVE_TO_PARENT | FRAME_STYLE_SIZE_TO_PARENT,
    BANNER_TEXT_FLAGS = FRAME_TEXT_CENTER_X | FRAME_TEXT_CENTER_Y,
    BANNER_TEXT_STYLE = 10,
    BANNER_TEXT_STYLE_PLAIN = 0,
    BANNER_EDIT_HOOK_ON = 1,
    // The anchor point the tray keeps at its own position; it is marked usable only while the tray
    // exists.
    BANNER_ANCHOR_ANCHOR = 13,
};

inline constexpr Vec2 BANNER_WIPE_ART = {1024, 64};
inline constexpr float BANNER_WIPE_WIDTH = 512;
inline constexpr float BANNER_WIPE_HEIGHT = 64;
inline constexpr float BANNER_WIPE_TRAVEL = 350;
inline constexpr float BANNER_WIPE_START = -300;

// The audio engine's voice line, held until released.
class CBannerScriptVoice final : public IAuVoice {
public:
    explicit CBannerScriptVoice(Audio::IScript* script) : m_script(script) {}
    bool IsFinished() override { return !m_script->IsPlaying(); }
    void Stop() override { m_script->Stop(); }
    // Ends the adapter along with the script, so the pointer is dead after this call and the
    // object must come from new.
    void Release() override {
        m_script->Release();
        delete this;
    }

private:
    Audio::IScript* m_script;
};

// Null when audio is not running or the script can't be made. The banner takes null as no voice
// and then doesn't wait for one.
IAuVoice* AlertBannerEngineVoice(uint32_t voiceId) {
    Audio::IContext* audio = AudioContext();
    if (!audio || !audio->IsInitialized())
        return nullptr;
    Audio::IScript* script = audio->CreateVoiceScript(int32_t(voiceId), nullptr, 0);
    if (!script)
        return nullptr;
    script->Play();
    return new CBannerScriptVoice(script);
}

// Shared by all banners and read when a line starts, so a change does not touch a voice that is
// already playing.
FAlertBannerVoice s_alertBannerVoice = AlertBannerEngineVoice;

// The character after the a is part of the match, so a tag whose name merely begins with a is
// kept. Upper case does not match.
bool AlertBannerIsLinkTag(std::u16string_view rest) {
    return rest.starts_with(u"<a>") || rest.starts_with(u"<a=") || rest.starts_with(u"</a>");
}

}  // namespace

// Only the tags go, the words between them stay: "<a=1>Go</a> on" becomes "Go on" with a count of
// 6, terminator included.
void AlertBannerStripLinks(TFArray<char16_t>* text) {
    if (!text || !text->Count())
        return;
    // The characters before the terminator (or all, without one).
    const char16_t* chars = text->Ptr();
    unsigned length = 0;
    // Bounded by the count as well, so an array without a terminator is not read past its end.
    // Anything after a first terminator is dropped from the result.
    while (length < text->Count() && chars[length])
        ++length;
    const std::u16string_view all(chars, length);
    std::u16string kept;
    kept.reserve(length);
    for (size_t at = 0; at < all.size();) {
        if (all[at] == u'<' && AlertBannerIsLinkTag(all.substr(at))) {
            const size_t close = all.find(u'>', at);
            // A tag that is never closed takes the rest of the text with it: "Hi <a=12" leaves "Hi
            // ".
            at = close == std::u16string_view::npos ? all.size() : close + 1;
            continue;
        }
        kept.push_back(all[at++]);
    }
    // The result was gathered in a separate string because the view points into this array, whose
    // storage SetCount may change. An array that came without a terminator gains one here.
    text->SetCount(unsigned(kept.size()) + 1);
    std::copy(kept.begin(), kept.end(), text->Ptr());
    text->Ptr()[kept.size()] = 0;
}

// Null brings back the engine's voices.
void AlertBannerSetVoiceSource(FAlertBannerVoice source) {
    s_alertBannerVoice = source ? source : AlertBannerEngineVoice;
}

void SendFrameMsg73(uint32_t frameId) {
    FrameSendMsg(frameId, BANNER_MSG_HURRY, nullptr, nullptr);
}

namespace Ui {

namespace {

// The common life of both banners: C says what its text child is, how it
// is placed and what it does at its steps (OnTextShown, HoldsOn,
// OnFadingOut, OnEnd, AdvanceMove).
template <class C, class I>
class TBannerFrame : public TFrame<C, I>, public ICtlTextNotify {
public:
    // Sweep and glide share one registration for this message, so whichever ends first must leave
    // it in place for the other.
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
        const float elapsed = static_cast<const FrameAdvanceMsg*>(param)->elapsed;
        // Progress is a running sum: one NaN would stick in it for good, and a negative step would
        // run the sweep backwards.
        if (!std::isfinite(elapsed) || elapsed < 0)
            return;
        const uint32_t self = this->ThisFrame();
        if (m_sweeping) {
            m_sweepProgress += elapsed;
            // Progress is the sum of the elapsed times, so the sweep ends at the first step that
            // takes it past 1.
            if (m_sweepProgress > 1) {
                m_sweeping = false;
                if (!Self()->IsMoving())
                    FrameUnregisterMsg(self, FRAME_MSG_ADVANCE);
            }
            // Also needed on the step that ends the sweep: the paint then draws nothing, which
            // clears the last band.
            FrameInvalidate(self);
        }
        Self()->AdvanceMove(elapsed);
    }

    // Each step arms the next, so the times add up: the start delay, the fade-in, the hold and the
    // fade-out. The text child is looked up afresh at every step, and without one the chain still
    // runs to its end.
    void OnMsg(TCtlMsg<FRAME_MSG_TIMER>, const FrameMsgHdr&, void* param, void*) {
        const uint32_t self = this->ThisFrame();
        const uint32_t text = this->GetChildFrame(BANNER_CHILD_TEXT);
        switch (static_cast<const FrameTimerMsg*>(param)->timerId) {
        case BANNER_TIMER_FADE_IN:
            if (text)
                FrameFade(text, 0, 0, 1, BANNER_FADE_IN_SECONDS);
            // The hold begins after the fade-in time, so the text is fully visible for the whole
            // of it.
            FrameSetTimer(self, BANNER_TIMER_HOLD, BANNER_FADE_IN_SECONDS);
            Self()->OnTextShown();
            break;
        case BANNER_TIMER_HOLD:
            FrameSetTimer(self, BANNER_TIMER_FADE_OUT, BANNER_HOLD_SECONDS);
            break;
        case BANNER_TIMER_FADE_OUT:
            // While the hook holds on, this same step is tried again after the check interval, so
            // the text may outstay its voice by up to about one interval.
            if (Self()->HoldsOn()) {
                FrameSetTimer(self, BANNER_TIMER_FADE_OUT, BANNER_VOICE_CHECK_SECONDS);
                break;
            }
            if (text)
                FrameFade(text, 0, 1, 0, BANNER_FADE_OUT_SECONDS);
            FrameSetTimer(self, BANNER_TIMER_END, BANNER_FADE_OUT_SECONDS);
            Self()->OnFadingOut();
            break;
        case BANNER_TIMER_END:
            // The glide is stopped before the message is given up. If the sweep is still running
            // the registration stays, and the advance handler drops it when the sweep ends.
            Self()->StopMoving();
            if (!m_sweeping)
                FrameUnregisterMsg(self, FRAME_MSG_ADVANCE);
            Self()->OnEnd();  // may destroy the frame: the last step
            break;
        default:
            break;
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        if (!m_sweeping)
            return;
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        // For example, at 0.25 the band's left edge is at -212.5 and the insets are 0.5 and 0; at
        // 0.75 it is at -37.5 with insets 1 and 0.5. Over the whole sweep the edge goes from -300
        // to 50.
        const float p = m_sweepProgress;
        const float x = BANNER_WIPE_TRAVEL * p + BANNER_WIPE_START;
        const float y = (paint->height - BANNER_WIPE_HEIGHT) / 2;
        FrameContentParams params;
        params.Init();
        // The wipe's two fronts: the band opens over the first half and
        // closes behind over the second.
        params.SetInsets(std::clamp(2 * p, 0.0f, 1.0f), 0, std::clamp(2 * p - 1, 0.0f, 1.0f), 0);
        UiArtDrawQuad2(this->ThisFrame(), BANNER_ART_WIPE_0, BANNER_ART_WIPE_1, BANNER_WIPE_SHADER, BANNER_WIPE_ART,
                       params, {x, y, x + BANNER_WIPE_WIDTH, y + BANNER_WIPE_HEIGHT}, 0);
    }

    // The banner is as large as its text; without a text child the answer is left as it came.
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        if (const uint32_t text = this->GetChildFrame(BANNER_CHILD_TEXT)) {
            const Vec2 size = FrameGetNativeSize(text);
            msg->answer[0] = size.x;
            msg->answer[1] = size.y;
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        FrameRect rect = {sized->x0, sized->y0, sized->x1, sized->y1};
        if (const uint32_t text = this->GetChildFrame(BANNER_CHILD_TEXT))
            FrameSetMargins(text, C::TEXT_MARGINS, &rect, nullptr);
        // Comes after the margins, so a banner that positions its text itself has the last word.
        Self()->AfterLayout();
    }

    // The text child's new display text loses its link tags (its owner
    // hears of it before the text control's own classes and its parent).
    void OnTextEdited(uint32_t, TFArray<char16_t>* text) override {
        // The links go first, so the filter sees words that no tag splits.
        AlertBannerStripLinks(text);
        Self()->FilterText(text);
    }
    void OnTextMouse(uint32_t, const CtlTextMouseMsg&) override {}
    void OnTextHover(uint32_t, const CtlTextHoverMsg&) override {}
    void OnTextReplaced(uint32_t, uint32_t) override {}

    // Hooks C may hide.
    void FilterText(TFArray<char16_t>*) {}
    void OnTextShown() {}
    bool HoldsOn() { return false; }
    void OnFadingOut() {}
    bool IsMoving() const { return false; }
    void StopMoving() {}
    void AdvanceMove(float) {}
    void AfterLayout() {}

protected:
    // The hooks are not virtual: a call through this cast finds C's member if it hides the one
    // above, and the empty default if not. A misspelt hook in C therefore compiles and does
    // nothing.
    C* Self() { return static_cast<C*>(this); }

    // Returns 0 when the child can't be created. Callers set the text after this call, so the
    // notify target is already in place and the first text is cleaned too.
    uint32_t CreateText(FFrameProc proc, int32_t textStyle) {
        const uint32_t self = this->ThisFrame();
        // A banner at rest needs no advance; the sweep and the glide register for it again when
        // they begin.
        FrameUnregisterMsg(self, FRAME_MSG_ADVANCE);
        const uint32_t text = FrameCreate(self, BANNER_TEXT_FRAME_STYLE, BANNER_CHILD_TEXT, proc, nullptr);
        if (!text)
            return 0;
        FrameSetNotifyTarget(text, static_cast<ICtlTextNotify*>(this));
        if (ICtlText* control = CtlInstanceFromFrame<ICtlText>(text)) {
            control->SetEditHook(BANNER_EDIT_HOOK_ON);
            control->SetTextFlags(BANNER_TEXT_FLAGS);
            control->SetStyle(textStyle);
        }
        // Invisible until the fade-in, though the frame already exists and can be measured and
        // laid out.
        FrameSetOpacity(text, 0);
        return text;
    }

    // The text's timer runs with or without the sweep. With the no-sweep style the advance stays
    // unregistered here, and the sweep flag stays as it was.
    void Start() {
        const uint32_t self = this->ThisFrame();
        FrameSetTimer(self, BANNER_TIMER_FADE_IN, BANNER_DELAY_SECONDS);
        if (FrameTestStyles(self, BANNER_STYLE_NO_SWEEP))
            return;
        m_sweepProgress = 0;
        m_sweeping = true;
        FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
    }

    bool m_sweeping = false;
    float m_sweepProgress = 0;
};

// The banner tray's banner: starts at once, plays its voice once the
// text shows and stays up while it plays, then destroys itself.
class CAlertContentsBannerFrame final : public TBannerFrame<CAlertContentsBannerFrame, IAlertContentsBannerFrame> {
public:
    static constexpr uint32_t TEXT_MARGINS = FRAME_MARGINS_FILL_X | FRAME_MARGINS_FILL_Y;

    // Covers a frame destroyed before its fade-out step, while it still holds a voice.
    ~CAlertContentsBannerFrame() { ReleaseVoice(); }

    void OnCreate(const void*) {
        CreateText(CtlFilteredTextProc, BANNER_TEXT_STYLE);
        Start();
    }

    // The id is only stored here and the line starts when the text shows, so a call after the
    // fade-in step would bring no voice. An id of 0 means a silent banner.
    void SetBannerText(const char16_t* codedText, uint32_t voiceId) override {
        if (const uint32_t text = GetChildFrame(BANNER_CHILD_TEXT))
            CtlTextSetCodedText(text, codedText);
        m_voiceId = voiceId;
    }

    // The word filter of the filtered text, which its owner's hearing of
    // the text comes before.
    void FilterText(TFArray<char16_t>* text) {
        // Stripping returns early on an array with no elements, so one can still arrive here with
        // no character to filter.
        if (text->Count())
            ConstFilterChat(text->Ptr(), CtCliContextGet()->GetFilterLevel());
    }
    void OnTextShown() {
        if (m_voiceId && !m_voice)
            m_voice = s_alertBannerVoice(m_voiceId);
    }
    // Besides answering, this lets go of a voice that has finished, so the fade-out begins with
    // none held. Without a voice the banner does not wait.
    bool HoldsOn() {
        if (m_voice && !m_voice->IsFinished())
            return true;
        ReleaseVoice();
        return false;
    }
    // The tray learns of the banner's end from this destruction and then shows the next alert.
    void OnEnd() { FrameDestroy(ThisFrame()); }

private:
    void ReleaseVoice() {
        if (m_voice)
            m_voice->Release();
        // Cleared because the destructor calls this again after HoldsOn has already released the
        // voice.
        m_voice = nullptr;
    }

    IAuVoice* m_voice = nullptr;
    uint32_t m_voiceId = 0;
};

// Fills the base template's interface parameter, as this banner takes its orders by message. The
// protected destructor keeps anyone from deleting a frame through it.
class IBannerTextFrame {
protected:
    ~IBannerTextFrame() = default;
};

// The banner for other callers: waits for its start message, sits at an
// anchor point, glides toward it over its last second and tells its parent
// when it is done.
class CBannerTextFrame final : public TBannerFrame<CBannerTextFrame, IBannerTextFrame> {
public:
    static constexpr uint32_t TEXT_MARGINS = FRAME_MARGINS_PLACE_CENTER;

    // Without a parameter the banner gets the default style and colour, no text and no anchor. The
    // timers are not started here, so the text stays at zero opacity until the start message.
    void OnCreate(const BannerTextParam* param) {
        const int32_t style = param && (param->flags & BANNER_FLAG_PLAIN_STYLE) ? BANNER_TEXT_STYLE_PLAIN
                                                                                : BANNER_TEXT_STYLE;
        const uint32_t text = CreateText(CtlTextFrameProc, style);
        if (param) {
            m_color = param->color;
            SetText(param->codedText);
            Place(param->anchor, param->flags);
        }
        if (text)
            CtlInstanceFromFrame<ICtlText>(text)->SetTextColor(m_color);
    }

    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        switch (hdr.msgId) {
        case BANNER_MSG_START:
            Start();
            break;
        case BANNER_MSG_SET_TEXT:
            SetText(static_cast<const char16_t*>(param));
            break;
        case BANNER_MSG_SET_ANCHOR:
            if (const auto* place = static_cast<const BannerPlaceMsg*>(param))
                Place(place->anchor, place->flags);
            break;
        default:
            break;
        }
    }

    // The sweep has usually given up the advance message by now, or never asked for it, so the
    // glide registers for itself.
    void OnFadingOut() {
        m_moving = true;
        m_moveTime = 0;
        FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    }
    // The frame is not destroyed; its parent decides what becomes of it.
    void OnEnd() { NotifyParent(BANNER_NOTIFY_DONE, 0, nullptr); }
    bool IsMoving() const { return m_moving; }
    void StopMoving() { m_moving = false; }

    // Over the last second the text glides from the frame's centre line
    // toward the anchor point, eased.
    void AdvanceMove(float elapsed) {
        if (!m_moving)
            return;
        m_moveTime += elapsed;
        PlaceText();
    }
    // A layout during the glide places the text again from the current move time, so it goes on
    // from where it was.
    void AfterLayout() { PlaceText(); }

private:
    void SetText(const char16_t* codedText) {
        // Null or empty text is ignored and the previous text stays.
        if (codedText && *codedText)
            CtlTextSetCodedText(GetChildFrame(BANNER_CHILD_TEXT), codedText);
    }

    // Only remembers the place; the text follows at the next layout or glide step.
    void Place(uint32_t anchor, uint32_t flags) {
        m_anchor = anchor;
        m_placeFlags = flags;
    }

    void PlaceText() {
        const uint32_t self = ThisFrame();
        const uint32_t text = GetChildFrame(BANNER_CHILD_TEXT);
        if (!text)
            return;
        const Vec2 size = FrameGetNativeSize(text);
        const float t = std::clamp(m_moveTime, 0.0f, 1.0f);
        // Slow at both ends: a t of 0.25 gives about 0.16, 0.5 gives 0.5 and 1 gives 1. The clamp
        // above holds the text at its end when a step runs past the last second.
        const float s = 3 * t * t - 2 * t * t * t;
        Vec2 a = {0, 0};
        // The range is checked before the flags are asked for. With no usable anchor the offset
        // stays zero and the text fades where it stands.
        if (m_anchor < ANCHOR_POINTS && (AnchorPointGetFlags(m_anchor) & ANCHOR_POINT_FLAG_USABLE)) {
            a = FrameScreenToLocal(self, AnchorPointGet(m_anchor));
            // The flags say which edge of the text meets the point. With the point at x 500 and a
            // text 200 wide, the right edge flag gives 300, the left edge flag 500 and neither
            // 400; right wins over left. The line below does the same for height, where top wins
            // over bottom.
            a.x -= m_placeFlags & BANNER_PLACE_RIGHT_EDGE ? size.x : m_placeFlags & BANNER_PLACE_LEFT_EDGE ? 0 : size.x / 2;
            a.y -= m_placeFlags & BANNER_PLACE_TOP_EDGE ? size.y : m_placeFlags & BANNER_PLACE_BOTTOM_EDGE ? 0 : size.y / 2;
        }
        const float c = (FrameGetSize(self).y - size.y) / 2;
        // The vertical part is scaled by s twice and lags behind: at s = 0.5 the text has covered
        // half of the way across but a quarter of the way in height.
        FrameSetPosAndSize(text, {a.x * s + c, a.y * s * s + c}, size);
    }

    uint32_t m_color = BANNER_TEXT_COLOR;
    uint32_t m_anchor = BANNER_ANCHOR_NONE;
    uint32_t m_placeFlags = 0;
    float m_moveTime = 0;
    bool m_moving = false;
};

// Group 1: one banner at a time in child 0; the next alert waits in the
// context until the banner is gone.
class CAlertTrayBannerFrame final : public TCtlInstance<CAlertTrayBannerFrame>, public Alert::CAlertNotificationHelper {
public:
    // Other frames may still name this anchor point, so it is marked unusable once nothing keeps
    // its position up to date.
    ~CAlertTrayBannerFrame() { AnchorPointSetFlags(BANNER_ANCHOR_ANCHOR, 0); }

    void OnCreate(const void*) {
        FrameEnableMouse(ThisFrame(), 0);
        AttachAlertNotify(ThisFrame(), ALERT_GROUP_BANNER);
        // Alerts may have gathered before the tray existed, and waiting for the next added one
        // would leave them unseen.
        ShowNext();
        AnchorPointSetFlags(BANNER_ANCHOR_ANCHOR, ANCHOR_POINT_FLAG_USABLE);
    }

    void OnAlertAdded(const ::Alert::IAlert* alert) override {
        if (alert->GetGroup() != ALERT_GROUP_BANNER || RemovedByDemo(*alert))
            return;
        // Does nothing while a banner is up; the alert is then found in the context later.
        ShowNext();
    }

    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* notify = static_cast<const FrameNotifyMsg*>(param);
        if (notify->notifyId == FRAME_NOTIFY_DESTROY && notify->childCode == BANNER_CHILD_TEXT)
            m_ended = true;  // shown next at the advance, once the banner is gone
    }

    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void*, void*) {
        if (!m_ended)
            return;
        m_ended = false;
        ShowNext();
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOVED>, const FrameMsgHdr&, void* param, void*) {
        const auto* moved = static_cast<const FrameMovedMsg*>(param);
        // Stored in screen coordinates, since a banner that uses the point converts it to its own
        // local ones.
        AnchorPointSetPos(BANNER_ANCHOR_ANCHOR, FrameLocalToScreen(ThisFrame(), {moved->width / 2, 0}));
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        FrameRect rect = {sized->x0, sized->y0, sized->x1, sized->y1};
        // The child code is used on two levels: here it names the whole banner, inside a banner it
        // names the text.
        if (const uint32_t banner = GetChildFrame(BANNER_CHILD_TEXT))
            FrameSetMargins(banner, FRAME_MARGINS_FILL_X | FRAME_MARGINS_FILL_Y, &rect, nullptr);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = 100;
        msg->answer[1] = 50;
    }

private:
    // The banner group's first alert that is still waiting (a removed one
    // stays in the group until the context's next advance).
    static const ::Alert::IAlert* Waiting() {
        IAlertContext* context = AlertContextGet();
        for (uint32_t index = 0; index < context->GetAlertCount(ALERT_GROUP_BANNER); ++index) {
            const ::Alert::IAlert* alert = context->GetAlert(ALERT_GROUP_BANNER, index);
            // The alert of the banner on show was removed when it was created and may still be
            // listed, so without this test it could be shown twice.
            if (!context->IsRemoved(alert->GetId()))
                return alert;
        }
        return nullptr;
    }

    // The voice id is written in every case, and 0 means none. An alert of another kind asserts
    // and gives null.
    static const char16_t* BannerText(const ::Alert::IAlert& alert, uint32_t* voiceId) {
        ASSERTMSG(alert.GetGroup() == ALERT_GROUP_BANNER, "alert.GetGroup() == ALERT_GROUP_BANNER");
        *voiceId = 0;
        if (const ::Alert::IAlertVoicedBanner* banner = alert.AsVoicedBanner()) {
            *voiceId = banner->GetValue();
            return banner->GetText();
        }
        if (alert.AsLevel())
            return TextGetCoded(BANNER_TEXT_LEVEL);
        ASSERTMSG(false, "No valid case for switch variable 'EAlertType'");
        return nullptr;
    }

    void ShowNext() {
        if (GetChildFrame(BANNER_CHILD_TEXT))
            return;
        const ::Alert::IAlert* alert = Waiting();
        if (!alert)
            return;
        // Copied so that the removal below need not read the alert after a frame has been created.
        const uint32_t alertId = alert->GetId();
        uint32_t voiceId = 0;
        const char16_t* text = BannerText(*alert, &voiceId);
        const uint32_t banner = FrameCreate(ThisFrame(), 0, BANNER_CHILD_TEXT, AlertContentsBannerProc, nullptr);
        ASSERTMSG(banner, "frameId");
        if (banner && text)
            CtlInstanceFromFrame<IAlertContentsBannerFrame>(banner)->SetBannerText(text, voiceId);
        // Follows the handing over of the text, which may belong to the alert. It runs even if the
        // frame or the text is missing, so such an alert is not picked again.
        AlertContextGet()->RemoveAlert(alertId);
        FrameInvalidateLayout(ThisFrame());
    }

    bool m_ended = false;
};

}  // namespace

}  // namespace Ui

void AlertContentsBannerProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CAlertContentsBannerFrame::FrameProc(hdr, param, out);
}

void BannerTextFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CBannerTextFrame::FrameProc(hdr, param, out);
}

void AlertTrayBannerProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CAlertTrayBannerFrame::FrameProc(hdr, param, out);
}
