#pragma once
// Banner texts: a short centred line over a band drawn with a sweeping
// wipe; it fades in after half a second, stays two seconds and fades out
// over one. The alert banner (the banner tray's child) may play a voice
// line and stays up while the voice plays; the banner text frame is the
// same banner for other callers, at an anchor point, telling its parent
// when it is done. Both drop link markup from their text. The banner tray
// shows the banner group's alerts one at a time. Client context thread
// only. See docs/alert-rewards.md.

#include "Core/Collections/Array.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

class IAuVoice;

enum : uint32_t {
    BANNER_CHILD_TEXT = 0,
    // Styles: no sweep.
    BANNER_STYLE_NO_SWEEP = 0x40,
    // The banner text frame's messages: start; set the text (const
    // char16_t*, coded; an empty one is ignored); place (BannerPlaceMsg*).
    BANNER_MSG_START = 72,
    BANNER_MSG_HURRY = 73,
    BANNER_MSG_SET_TEXT = 74,
    BANNER_MSG_SET_ANCHOR = 75,
    // Its notification to the parent: done.
    BANNER_NOTIFY_DONE = 3,
    // Placement flags: which edge of the text lies on the point (the
    // right edge wins over the left, the top over the bottom); centred
    // on it without.
    BANNER_PLACE_LEFT_EDGE = 0x1,
    BANNER_PLACE_RIGHT_EDGE = 0x2,
    BANNER_PLACE_TOP_EDGE = 0x4,
    BANNER_PLACE_BOTTOM_EDGE = 0x8,
    // Create flag: text style 0 instead of 10.
    BANNER_FLAG_PLAIN_STYLE = 0x20,
    // An anchor point id that names none.
    BANNER_ANCHOR_NONE = 54,
    BANNER_ART_WIPE_0 = 156960,
    BANNER_ART_WIPE_1 = 156961,
    BANNER_WIPE_SHADER = 9,
    BANNER_TEXT_LEVEL = 49298,
    // Timers.
    BANNER_TIMER_FADE_IN = 0,
    BANNER_TIMER_HOLD = 1,
    BANNER_TIMER_FADE_OUT = 2,
    BANNER_TIMER_END = 3,
};

inline constexpr uint32_t BANNER_TEXT_COLOR = 0xFFF8C56E;
inline constexpr float BANNER_DELAY_SECONDS = 0.5f;
inline constexpr float BANNER_FADE_IN_SECONDS = 0.5f;
inline constexpr float BANNER_HOLD_SECONDS = 2.0f;
inline constexpr float BANNER_FADE_OUT_SECONDS = 1.0f;
inline constexpr float BANNER_VOICE_CHECK_SECONDS = 0.25f;

// The banner text frame's create record (optional).
struct BannerTextParam {
    uint32_t anchor;
    const char16_t* codedText;
    uint32_t flags;
    uint32_t color;
};

struct BannerPlaceMsg {
    uint32_t anchor;
    uint32_t flags;
};

namespace Ui {

class IAlertContentsBannerFrame {
public:
    // The text (when the frame has its text child) and the voice to play
    // once the text shows (0: none).
    virtual void SetBannerText(const char16_t* codedText, uint32_t voiceId) = 0;

protected:
    ~IAlertContentsBannerFrame() = default;
};

}  // namespace Ui

// Drops every "<a>", "<a=...>" and "</a>" tag (from its "<" to the next
// ">", or to the end) from the text; every other character stays in
// order. The array keeps its terminating 0.
void AlertBannerStripLinks(TFArray<char16_t>* text);

// What plays a banner's voice line: a playing voice, or null. Null
// restores the audio engine's voice lines.
using FAlertBannerVoice = IAuVoice* (*)(uint32_t voiceId);
void AlertBannerSetVoiceSource(FAlertBannerVoice source);

// Sends BANNER_MSG_HURRY to the frame.
void SendFrameMsg73(uint32_t frameId);

void AlertContentsBannerProc(const FrameMsgHdr* hdr, void* param, void* out);
void BannerTextFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
