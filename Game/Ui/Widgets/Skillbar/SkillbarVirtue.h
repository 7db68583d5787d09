#pragma once
// The vizudovo virtue display: a glowing band over the weapon half of the
// skill bar whose level follows the recharge of the passive smiting virtue,
// stands full while the virtue is ready and sends off a pulse each time the
// virtue is used or lost. Purely visual: it reads the character's buffs
// and profession every advance and sends nothing.
//
// The skill-bar root creates it as child 0 of its weapon half
// (SkillbarVirtueProc, style 0x30, create parameter the notify target or
// null) and gives it the half's whole rectangle and, through
// ISkillbarVizudovoSmite::SetCharacter, each new character. Without a
// character the band rests below its visible level and nothing is drawn.
// Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>
#include <vector>

namespace CharClient {
class CCharacter;
}

enum : uint32_t {
    // The band's textures (archive file ids): the mask, the level ramp
    // (128 x 128) and the scrolling pattern (256 x 256).
    SKILLBAR_VIRTUE_ART_MASK = 157134,
    SKILLBAR_VIRTUE_ART_LEVEL = 157135,
    SKILLBAR_VIRTUE_ART_PATTERN = 157136,
    SKILLBAR_VIRTUE_SHADER = 30,
};
inline constexpr float SKILLBAR_VIRTUE_NATIVE_SIZE = 512;
// The level at rest (nothing shown) and the share of the way to full the
// recharging virtue climbs.
inline constexpr float SKILLBAR_VIRTUE_LEVEL_EMPTY = -0.65f;
inline constexpr float SKILLBAR_VIRTUE_LEVEL_CLIMB = 0.23f;
// A pulse is gone once its level reaches this.
inline constexpr float SKILLBAR_VIRTUE_PULSE_END = 0.74f;

namespace Ui {

class ISkillbarVizudovoSmite {
public:
    virtual void SetCharacter(CharClient::CCharacter* character) = 0;

protected:
    ~ISkillbarVizudovoSmite() = default;
};

}  // namespace Ui

namespace Ui::Skillbar {

// A smoothly followed level: critically damped toward target within
// smoothTime seconds.
using SkillbarVirtueLevel = MathSmoothDampState;

// What the character's state says about the virtue: the smiting buff is
// on, the self-smiting buff is on (and the profession is the vizudovo's),
// and the virtue timer's elapsed / total.
struct SkillbarVirtueState {
    bool hasCharacter;
    bool smiting;
    bool selfSmiting;
    float timerRatio;
};
// The level the band heads for: 0 while smiting or with a full timer,
// the recharge share of the climb while self-smiting, else at rest. A
// non-finite ratio counts as 0.
float SkillbarVirtueTarget(const SkillbarVirtueState& state);

// The band's animation: the level, its pulses and the pattern's scroll.
class CSkillbarVirtueMotion {
public:
    // One advance of dt seconds toward the target: a target below the
    // level's current one sends off a pulse and restarts the level from
    // rest; pulses that reached their end are dropped.
    void Advance(float dt, float target);

    const SkillbarVirtueLevel& GetLevel() const { return m_level; }
    const std::vector<SkillbarVirtueLevel>& GetPulses() const { return m_pulses; }
    float GetScrollU() const { return m_scrollU; }
    float GetScrollV() const { return m_scrollV; }
    // Whether the band shows at its level's value.
    bool IsBandShown() const;

private:
    float m_scrollU = 0;
    float m_scrollV = 0;
    SkillbarVirtueLevel m_level = {1.0f, SKILLBAR_VIRTUE_LEVEL_EMPTY, SKILLBAR_VIRTUE_LEVEL_EMPTY, 0};
    std::vector<SkillbarVirtueLevel> m_pulses;
};

}  // namespace Ui::Skillbar

void SkillbarVirtueProc(const FrameMsgHdr* hdr, void* param, void* out);
