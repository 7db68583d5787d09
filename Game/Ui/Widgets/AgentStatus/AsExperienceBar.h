#pragma once
// The experience bar along the bottom edge of the combat HUD: the
// experience within the current level as a progress bar with nine ticks,
// the current level at its left end and the next one at its right end.
// Gains arrive as sparkles that fly from where they were earned to the
// bar's fill end (the experience service splits them); only when one
// arrives does its amount join the bar, which fills smoothly after a hold
// of 3 s. A gain whose sparkle could not be launched joins at once.
//
// The HUD creates it as a child (FrameCreate(hud, 0, code,
// AgentStatusExperienceBarProc, nullptr); natural size 1024 x 10) and
// then gives it the controlled character with control message 72
// (AgentStatusExperienceBarSetCharacter; null is allowed). Without a
// character it draws no art and does not advance. Client context thread
// only.

#include "Core/Basics/Math.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Ui/Services/Experience/Experience.h"
#include "Game/Ui/Widgets/Common/Sparkle.h"

#include <cstdint>
#include <vector>

namespace CharClient {
class CCharacter;
}

enum : uint32_t {
    // param CharClient::CCharacter* (null: none).
    AGENT_STATUS_MSG_SET_CHARACTER = 72,
    // The children.
    EXPERIENCE_BAR_CHILD_PROGRESS = 0,
    EXPERIENCE_BAR_CHILD_TOOL_TIP = 1,
    EXPERIENCE_BAR_CHILD_LEVEL = 2,
    EXPERIENCE_BAR_CHILD_NEXT_LEVEL = 3,
    // The art (archive file ids): the left piece, 128 x 64, and the end
    // cap, 32 x 32.
    EXPERIENCE_BAR_ART_LEFT = 156337,
    EXPERIENCE_BAR_ART_END = 156338,
    EXPERIENCE_BAR_ANCHOR_POINT = 21,
    // The texts: a level; the effective level with the level; the tool tip.
    EXPERIENCE_BAR_TEXT_LEVEL = 49780,
    EXPERIENCE_BAR_TEXT_LEVELS = 48795,
    EXPERIENCE_BAR_TEXT_TOOL_TIP = 48886,
    EXPERIENCE_BAR_LEVEL_MAX = 80,
    // The UI sounds of a gain and of a sparkle's arrival.
    EXPERIENCE_BAR_SOUND_CHANGED = 58,
    EXPERIENCE_BAR_SOUND_ARRIVED = 51,
};

inline constexpr Vec2 EXPERIENCE_BAR_ART_LEFT_SIZE = {128, 64};
inline constexpr FrameRect EXPERIENCE_BAR_ART_LEFT_PICTURE = {4, 2, 56, 24};
inline constexpr Vec2 EXPERIENCE_BAR_ART_END_SIZE = {32, 32};
inline constexpr FrameRect EXPERIENCE_BAR_ART_END_PICTURE = {4, 4, 28, 24};
inline constexpr float EXPERIENCE_BAR_HOLD_SECONDS = 3.0f;
inline constexpr float EXPERIENCE_BAR_SMOOTH_SECONDS = 0.66f;

// The level whose span the bar shows for an experience total: the first of
// 2 .. 80 whose threshold reaches it (80 when none).
uint32_t AgentStatusExperienceLevelFor(uint32_t experience);
// A sparkle's launch velocity toward the target: the direction turned by
// the angle (degrees), the speed scaled from 0.1 (100 pixels or closer)
// to 1 (512 or farther); no direction for points closer than 1e-6.
Vec2 AgentStatusExperienceLaunchVelocity(Vec2 start, Vec2 target, float speed, float angleDegrees);

namespace Ui::AgentStatus {

class CExperienceBarFrame final : public TCtlInstance<CExperienceBarFrame>,
                                  public CharClient::ICoreStatsNotify,
                                  public IExperienceBarCallbacks,
                                  public ISparklyContextNotify {
public:
    CExperienceBarFrame();
    ~CExperienceBarFrame();

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOVED>, const FrameMsgHdr&, void*, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_TIMER>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_VISIBLE>, const FrameMsgHdr&, void* param, void*);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*);

    // IExperienceBarCallbacks.
    uint32_t AddBubble(const Vec2& screenPosition, float speed, uint32_t amount) override;
    void OnExperienceChanged(uint32_t oldDisplayedExperience) override;
    void OnLevelChanged(uint32_t oldLevel) override;
    // ISparklyContextNotify.
    void OnSparkleArrived(uint32_t id) override;
    // CharClient::ICoreStatsNotify; its experience event stays empty (the
    // service hands the bar its experience).
    using CharClient::ICoreStatsNotify::OnExperienceChanged;
    void OnLevelChanged(CharClient::CCharacter* character, uint32_t previousLevel) override;
    void OnEffectiveLevelChanged(CharClient::CCharacter* character, uint32_t previousLevel) override;
    void OnCoreStatsDestroyed(CharClient::CCharacter* character) override;

    // What the bar shows now: the experience total, the level whose span
    // it shows, and whether it holds still.
    uint32_t GetDisplayedExperience() const;
    uint32_t GetFillLevel() const { return m_fill.level; }
    bool IsHolding() const { return m_hold; }
    size_t GetOrbsInFlight() const { return m_orbs.size(); }

private:
    struct Fill {
        uint32_t level = 0;
        MathSmoothDampState tween{EXPERIENCE_BAR_SMOOTH_SECONDS, 0, 0, 0};
        uint32_t from = 0;
        uint32_t to = 0;
        uint32_t nextThreshold = 0;
    };
    struct Orb {
        uint32_t id;
        uint32_t amount;
    };

    CharClient::CCharacter* m_character = nullptr;
    Fill m_fill;
    std::vector<Orb> m_orbs;
    bool m_hold = false;

    void SetCharacter(CharClient::CCharacter* character);
    void LeaveCharacter();
    void ShowChildren() const;
    void Refresh(bool reset);
    void StepFill(float seconds);
    void UpdateProgress() const;
    void RefreshLevelTexts() const;
    uint32_t Progress() const { return GetChildFrame(EXPERIENCE_BAR_CHILD_PROGRESS); }
};

}  // namespace Ui::AgentStatus

void AgentStatusExperienceBarProc(const FrameMsgHdr* hdr, void* param, void* out);
void AgentStatusExperienceBarSetCharacter(uint32_t frameId, CharClient::CCharacter* character);
