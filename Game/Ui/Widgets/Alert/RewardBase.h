#pragma once
// The reward panel: one reward alert in the reward tray's frame queue. An
// icon that pops in (0.6 s) with a glow behind it, a title, a count line
// in the left column and a content part chosen by the alert's type (an
// achievement, a revealed point of interest, a glory award, a skill
// challenge, a task). When the pop ends the
// experience the queue held back for that kind of reward is released
// into the experience bar from the icon. A press on the panel closes it.
// Client context thread only. See docs/alert-rewards.md.

#include "Core/Basics/Math.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Gameplay/Alert.h"

#include <cstdint>

// The panel's children.
enum : uint32_t {
    REWARD_CHILD_ATTENTION = 0,
    REWARD_CHILD_ICON = 1,
    REWARD_CHILD_ICON_BACKING = 2,
    REWARD_CHILD_TITLE = 3,
    REWARD_CHILD_COUNT = 4,
    REWARD_CHILD_CONTENT = 5,
    // The experience reason of a panel that releases none.
    REWARD_EXPERIENCE_NONE = 14,
};

// Art (archive file ids) and texts.
enum : uint32_t {
    REWARD_ART_PANEL = 155076,
    REWARD_ART_PANEL_HOVER = 155077,
    REWARD_ART_GLORY = 155071,
    REWARD_ART_LANDMARK = 155072,
    REWARD_ART_SHRINE = 155075,
    REWARD_ART_SKILL_CHALLENGE = 155073,
    REWARD_ART_TASK = 155074,
    REWARD_TEXT_SKILL_CHALLENGE = 319609,
    REWARD_TEXT_COMPLETION = 46678,  // %num1% of %num2%
    REWARD_TEXT_GLORY_0 = 135674,
    REWARD_TEXT_GLORY_1 = 135673,
    REWARD_TEXT_GLORY_2 = 135675,
    REWARD_TEXT_GLORY_KILL_STREAK = 135676,  // "Highest Kill Streak"
};

inline constexpr float REWARD_WIDTH = 272;
inline constexpr float REWARD_HEIGHT = 64;
inline constexpr float REWARD_POP_SECONDS = 0.6f;

namespace Ui::Alert {

class IRewardBaseNotify {
public:
    virtual void OnRewardClosed(uint32_t alertId) = 0;

protected:
    ~IRewardBaseNotify() = default;
};

class IRewardBase {
public:
    using Notify = IRewardBaseNotify;

    // Keeps the alert's id and makes the content of its type.
    virtual void SetAlert(const ::Alert::IAlert* alert) = 0;
    // Pops the icon in, with the glow.
    virtual void Start() = 0;
    // The art file's part artworkRect of an artwork of artworkSize.
    virtual void SetIcon(uint32_t artFileId, const FrameRect& artworkRect, Vec2 artworkSize) = 0;
    virtual void SetIconScale(float scale) = 0;
    virtual void SetCountText(const char16_t* codedText) = 0;
    virtual void SetTitle(const char16_t* codedText) = 0;

protected:
    ~IRewardBase() = default;
};

// What every content part offers the panel.
class ICommonAlertContent {
public:
    virtual void SetAlert(const ::Alert::IAlert* alert) = 0;
    virtual void OnShown() = 0;
    virtual void Decorate(IRewardBase* panel) = 0;

protected:
    ~ICommonAlertContent() = default;
};

// The experience reason the panel of the alert releases when its pop
// ends; REWARD_EXPERIENCE_NONE for none.
uint32_t RewardExperienceReason(const ::Alert::IAlert& alert);
// The icon's opacity and size factor at pop progress p (0..1).
float RewardPopOpacity(float progress);
float RewardPopScale(float progress);

}  // namespace Ui::Alert

// Created by the frame queue without a create parameter; the tray sets
// its notify target (FrameSetNotifyTarget) and its alert.
void RewardBaseProc(const FrameMsgHdr* hdr, void* param, void* out);
