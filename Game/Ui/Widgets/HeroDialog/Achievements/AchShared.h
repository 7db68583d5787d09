#pragma once
// What the achievements page's frames share: their children's style, the
// controlled player's achievement manager, and the helpers that make and
// place their text and picture children. Client context thread only.

#include "Core/Basics/Math.h"
#include "Game/Char/Cli/ChCliPlayer.h"

#include <cstdint>

namespace CharClient {
class IAchievementMgr;
class IAchievementMgrNotify;
}  // namespace CharClient

// The children's style: they size themselves, and they tell the page's
// frames nothing (the frames implement no text notices).
inline constexpr uint32_t ACH_CHILD_STYLE = 0x30;
inline constexpr uint32_t ACH_MOUSE_HOVER = 16;
// The left and right buttons.
inline constexpr uint32_t ACH_MOUSE_BUTTONS = 0x11;
inline constexpr uint32_t ACH_TOOL_TIP_STYLE = 0x30;
// The orange of a finished medal, the rotation bar and the entry bar.
inline constexpr uint32_t ACH_COLOR_DONE = 0xFFE68C00;
inline constexpr int32_t ACH_TEXT_STYLE_DEFAULT = -1;
// The content types the page lists.
inline constexpr uint32_t ACH_CONTENT_TYPE_CATEGORY = 1;
inline constexpr uint32_t ACH_CONTENT_TYPE_TITLE = 36;

// The controlled player; null without one.
CharClient::CPlayer* AchControlledPlayer();
// The controlled player's achievement manager; null without one.
CharClient::IAchievementMgr* AchMgr();

// A text child on the layer in the text style (ACH_TEXT_STYLE_DEFAULT keeps
// the control's) that takes no mouse input; 0 when not made.
uint32_t AchTextCreate(uint32_t parent, uint32_t childCode, int32_t layer, int32_t textStyle);
// A picture child on the layer that takes no mouse input; 0 when not made.
uint32_t AchImageCreate(uint32_t parent, uint32_t childCode, int32_t layer);
// Shows the whole art file (an archive file id) of the artwork size.
void AchImageSetArt(uint32_t image, uint32_t fileId, float artworkSide);
// Shows the named art file of the artwork size; an empty name keeps the
// picture as it was and answers false.
bool AchImageSetNamed(uint32_t image, const char16_t* name, float artworkSide);
// The natural size of the child within the maxima; 0, 0 without one or
// while it is hidden.
Vec2 AchChildSize(uint32_t parent, uint32_t childCode, Vec2 max);
// Places the child when there is one.
void AchPlace(uint32_t parent, uint32_t childCode, Vec2 pos, Vec2 size);

namespace Content {
class IAchievementDef;
class IAchievementRotationSet;
}

// Whether the category is the daily or the monthly one.
bool AchIsRotating(uint32_t categoryId);
// The current set of the daily or monthly category; null for another one
// or without a manager.
const Content::IAchievementRotationSet* AchRotationSet(uint32_t categoryId);

// A frame's subscription to the achievement manager (AchMgr at its
// construction) for as long as both live: when the player that owns the
// manager goes away first, the subscription ends there and Get answers
// null from then on.
class CAchMgrSubscription final : public CharClient::IPlayerNotify {
public:
    explicit CAchMgrSubscription(CharClient::IAchievementMgrNotify* listener);
    ~CAchMgrSubscription();
    CAchMgrSubscription(const CAchMgrSubscription&) = delete;
    CAchMgrSubscription& operator=(const CAchMgrSubscription&) = delete;

    CharClient::IAchievementMgr* Get() const { return m_mgr; }

    // CharClient::IPlayerNotify
    void OnPlayerDestroyed(CharClient::IPlayer* player) override;

private:
    void End();

    CharClient::IAchievementMgrNotify* m_listener;
    CharClient::IAchievementMgr* m_mgr;
    CharClient::CPlayer* m_player;
};

// Tests put a manager of their own here; null returns to the controlled
// player's.
void AchMgrSetOverride(CharClient::IAchievementMgr* mgr);

// An achievement's progress as the manager reports it. It is complete when
// every tier is done; the shown tier is the next one, or the last once
// complete.
struct AchProgress {
    uint32_t tierCount = 0;
    uint32_t tiersDone = 0;
    uint32_t points = 0;
    bool inProgress = false;
    uint32_t value = 0;
    bool complete = false;
    uint32_t shownTier = 0;
};
// All 0 without a manager or a definition.
AchProgress AchReadProgress(const Content::IAchievementDef* achievementDef);
// The text's coded string; the empty string for text 0.
const char16_t* AchCodedOrEmpty(uint32_t textId);
