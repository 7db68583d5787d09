#pragma once
// The skill progress display near the middle of the screen: a bar for each
// skill use of the watched character, driven only by the character's
// skill-order events and the skill's animation timing (SkpSkillTiming.h):
// - a warm-up bar that fills until the skill executes,
// - a channel bar of a cast part and a channelled part,
// - a charge bar of one segment per charge stage,
// - a gather bar for the gathering slot.
// Each skill use adds a new bar above the earlier ones; a bar fades in when
// it starts, stops following its skill when the skill executes, finishes,
// ends or is released, and fades out (and goes) shortly after. A bar
// follows one skill use only.
//
// The gameplay scene creates the root (SkillProgressRootProc, style 16, no
// create parameter) and sends it SKILL_PROGRESS_MSG_SET_CHARACTER with the
// controlled character (or null). Client context thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameMsg.h"
#include "Game/Ui/Widgets/SkillProgress/SkpSkillTiming.h"

#include <cstdint>

namespace CharClient {
class CCharacter;
}

namespace Content {
class ISkillDef;
}

enum : uint32_t {
    // The root's and the channel, charge and warm-up bars' message: a
    // CharClient::CCharacter* (a bar takes one character once).
    SKILL_PROGRESS_MSG_SET_CHARACTER = 72,
    SKILL_PROGRESS_FRAME_STYLE = 16,
    // Where the gameplay scene puts the root.
    SKILL_PROGRESS_SCENE_CHILD = 22,
    SKILL_PROGRESS_SCENE_LAYER = 300015,

    // The bars' timers: the fade-out, the channel's end.
    SKILL_PROGRESS_TIMER_FADE_OUT = 0,
    SKILL_PROGRESS_TIMER_CHANNEL_END = 1,

    // Segment child codes: the warm-up's, gather's and channel's own
    // segment, the channel's cast segment, the first charge stage's.
    SKILL_PROGRESS_SEGMENT_MAIN = 0,
    SKILL_PROGRESS_SEGMENT_CAST = 1,
    SKILL_PROGRESS_SEGMENT_CHARGE_FIRST = 0x1000000,
};

// The root's centre in the gameplay scene: above the skill bar, below the
// character.
inline constexpr float SKILL_PROGRESS_SCENE_HEIGHT = 0.3f;
inline constexpr Vec2 SKILL_PROGRESS_ROOT_NATIVE_SIZE = {100, 100};
inline constexpr Vec2 SKILL_PROGRESS_BAR_NATIVE_SIZE = {200, 50};
// Fades and the pause before a bar fades out (seconds).
inline constexpr float SKILL_PROGRESS_FADE_IN = 0.25f;
inline constexpr float SKILL_PROGRESS_CHARGE_FADE_IN = 0.15f;
inline constexpr float SKILL_PROGRESS_FADE_OUT_DELAY = 0.15f;
inline constexpr float SKILL_PROGRESS_FADE_OUT = 0.4f;
// The kind rules' limits (seconds): the shortest channel window, the
// longest loop a channel bar shows, the shortest warm-up shown.
inline constexpr float SKILL_PROGRESS_CHANNEL_MIN_WINDOW = 1.0f;
inline constexpr float SKILL_PROGRESS_CHANNEL_MAX_LOOP = 15.0f;
inline constexpr float SKILL_PROGRESS_WARMUP_MIN = 0.3f;

// The bar a skill use gets.
enum : uint32_t {
    SKILL_PROGRESS_BAR_NONE = 0,
    SKILL_PROGRESS_BAR_GATHER,
    SKILL_PROGRESS_BAR_CHARGE,
    SKILL_PROGRESS_BAR_CHANNEL,
    SKILL_PROGRESS_BAR_WARMUP,
};
// The gathering slot always gathers; a loop that can run longer than its
// minimum in an animation with charge stages charges; an execute followed
// by a window of at least 1 s with a loop of at most 15 s channels; else an
// execute at 0.3 s or later warms up. The limits compare in whole
// milliseconds, so that times summed from milliseconds meet them exactly.
uint32_t SkillProgressChooseBar(uint32_t skillbarSlot, const Ui::SkillProgress::SkillTiming& timing,
                                uint32_t chargeStageCount);

// The charge stage a charge value reaches: the number of leading stages
// whose threshold is at most the value.
uint32_t SkillProgressChargeStageIndex(const CharCommon::PackAnimSequenceData* sequence, uint8_t chargeValue);

namespace Ui::SkillProgress {

// What a bar follows, for owners and tests.
class ISkillProgressBar {
public:
    virtual CharClient::CCharacter* GetCharacter() const = 0;
    virtual const Content::ISkillDef* GetSkill() const = 0;
    virtual bool IsTracking() const = 0;
    virtual const SkillTiming& GetTiming() const = 0;

protected:
    ~ISkillProgressBar() = default;
};

class ISkillProgressGatherFrame : public ISkillProgressBar {
public:
    // Listens to the character (null: to none) instead of the one before.
    virtual void SetCharacter(CharClient::CCharacter* character) = 0;

protected:
    ~ISkillProgressGatherFrame() = default;
};

}  // namespace Ui::SkillProgress

// Places the root at its natural size, centred across the scene's
// rectangle (y0 the bottom edge) at SKILL_PROGRESS_SCENE_HEIGHT of its
// height; nothing for a null root.
void SkillProgressPlaceRoot(uint32_t root, const FrameRect& sceneRect);

void SkillProgressRootProc(const FrameMsgHdr* hdr, void* param, void* out);
void SkillProgressChannelProc(const FrameMsgHdr* hdr, void* param, void* out);
void SkillProgressChargeProc(const FrameMsgHdr* hdr, void* param, void* out);
void SkillProgressWarmupProc(const FrameMsgHdr* hdr, void* param, void* out);
void SkillProgressGatherProc(const FrameMsgHdr* hdr, void* param, void* out);
