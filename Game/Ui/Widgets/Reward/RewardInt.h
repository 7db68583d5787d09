#pragma once
// What the parts of the reward window share: the icon records of the
// closing flight, the interfaces of the item lists and their slots, of the
// content and its numbers, the reward package a reward manager holds, and
// the claims that send the player's choice to the server. Client context
// thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>
#include <vector>

namespace Content {
class IItemDef;
class IQuestItemReward;
}  // namespace Content

namespace Ui::Reward {

// A received item's slot in screen coordinates and its definition.
struct RewardIconInfo {
    FrameRect rect;
    const Content::IItemDef* itemDef;
};
using RewardIcons = std::vector<RewardIconInfo>;

// The item slots' art (archive file ids, 64 x 64 artwork) and look.
enum : uint32_t {
    REWARD_ART_SLOT = 157066,
    REWARD_ART_HIGHLIGHT = 157067,
    REWARD_ART_ITEMS_BACKDROP = 157068,  // 512 x 128
    REWARD_ART_DIVIDER = 157070,         // 32 x 32
    REWARD_COLOR_GUARANTEED = 0xFF7EAA2A,
    REWARD_COLOR_SELECTABLE = 0xFFC5C5C5,
    REWARD_TEXT_CHOOSE_ONE = 46352,
    REWARD_TEXT_COUNT = 49780,
    REWARD_SOUND_SELECT = 157,
};
// A slot that takes the player's choice.
inline constexpr uint32_t REWARD_ITEM_STYLE_SELECTABLE = 0x200;
inline constexpr uint32_t REWARD_ITEM_FLAG_SELECTED = 0x1;
inline constexpr uint32_t REWARD_SELECTION_NONE = 0xFFFFFFFF;

// Reward entry types.
enum : uint32_t {
    REWARD_ENTRY_GUARANTEED = 0,
    REWARD_ENTRY_SELECTABLE = 1,
};

// What a slot tells its list.
class IRewardItemNotify {
public:
    // A selectable slot was clicked and is now selected.
    virtual void OnItemClicked(uint32_t childCode, uint32_t frameId, const Content::IItemDef* itemDef) = 0;

protected:
    ~IRewardItemNotify() = default;
};

class IRewardItem {
public:
    using Notify = IRewardItemNotify;

    virtual const Content::IItemDef* GetItemDef() const = 0;
    // The slot's rectangle on the screen and its definition.
    virtual void GetIcon(RewardIconInfo* info) const = 0;
    // A count of 2 or more shows as a number.
    virtual void SetItem(const Content::IItemDef* itemDef, uint32_t count) = 0;
    virtual void SetSelected(bool on) = 0;

protected:
    ~IRewardItem() = default;
};

class IGuaranteedRewards {
public:
    virtual void AddItem(const Content::IItemDef* itemDef, uint32_t count) = 0;
    // Appends every slot's icon, in the order they were added.
    virtual void GetIcons(RewardIcons* rewards) const = 0;

protected:
    ~IGuaranteedRewards() = default;
};

// What the selectable list tells the container.
class ISelectableRewardsNotify {
public:
    virtual void OnSelectionChanged(uint32_t childCode) = 0;

protected:
    ~ISelectableRewardsNotify() = default;
};

class ISelectableRewards {
public:
    using Notify = ISelectableRewardsNotify;

    virtual void AddItem(const Content::IItemDef* itemDef, uint32_t count) = 0;
    // Appends the selected slot's icon, when one is selected.
    virtual void GetSelectedIcon(RewardIcons* rewards) const = 0;
    // Null while nothing is selected.
    virtual const Content::IItemDef* GetSelectedItem() const = 0;
    // After the last add: a single item is selected at once, no item
    // reports the choice complete at once.
    virtual void Finish() = 0;

protected:
    ~ISelectableRewards() = default;
};

// What the item lists tell the content.
class IRewardItemsNotify {
public:
    // The choice is complete: the reward can be accepted.
    virtual void OnChoiceReady(uint32_t childCode) = 0;

protected:
    ~IRewardItemsNotify() = default;
};

class IRewardItems {
public:
    using Notify = IRewardItemsNotify;

    virtual void AddGuaranteedItem(const Content::IItemDef* itemDef, uint32_t count) = 0;
    virtual void AddSelectableItem(const Content::IItemDef* itemDef, uint32_t count) = 0;
    virtual void GetGuaranteedIcons(RewardIcons* rewards) const = 0;
    virtual void GetSelectedIcon(RewardIcons* rewards) const = 0;
    virtual const Content::IItemDef* GetSelectedItem() const = 0;
    virtual void FinishItems() = 0;

protected:
    ~IRewardItems() = default;
};

// What the content tells the window.
class IRewardRootNotify {
public:
    // selection: the chosen item definition's data id, 0 with nothing to
    // choose.
    virtual void OnRewardAccepted(uint32_t childCode, uint32_t selection) = 0;

protected:
    ~IRewardRootNotify() = default;
};

// Background kinds.
enum : uint32_t {
    REWARD_BACKGROUND_ILLUSTRATION = 0,
    REWARD_BACKGROUND_CINEMATIC = 1,
    REWARD_BACKGROUND_NONE = 2,
};

class IRewardRoot {
public:
    using Notify = IRewardRootNotify;

    virtual void AddGuaranteedItem(const Content::IItemDef* itemDef, uint32_t count) = 0;
    virtual void AddSelectableItem(const Content::IItemDef* itemDef, uint32_t count) = 0;
    // Lets the cinematic background play its closing part.
    virtual void PlayOutro() = 0;
    // The guaranteed items and the selected one.
    virtual void GetRewardIcons(RewardIcons* outRewards) const = 0;
    virtual void FinishItems() = 0;
    virtual void SetBackground(uint32_t kind) = 0;
    virtual void SetTitle(const char16_t* codedText) = 0;
    // Both 0: no numbers.
    virtual void SetNumbers(uint32_t experience, uint32_t coins) = 0;

protected:
    ~IRewardRoot() = default;
};

class IRewardNumerical {
public:
    virtual void Set(uint32_t coins, uint32_t experience) = 0;

protected:
    ~IRewardNumerical() = default;
};

// A reward package that the character's reward manager holds for the
// player (a level-up or an event reward). Its entries give a count, a type,
// an item and a profession restriction.
class IRewardPackage {
public:
    virtual uint32_t GetExperience() const = 0;
    virtual uint32_t GetCoins() const = 0;
    virtual uint32_t GetGuaranteedCount() const = 0;
    virtual const Content::IQuestItemReward* GetGuaranteed(uint32_t index) const = 0;
    virtual uint32_t GetSelectableCount() const = 0;
    virtual const Content::IQuestItemReward* GetSelectable(uint32_t index) const = 0;
    // A coded text; null or empty for none.
    virtual const char16_t* GetTitle() const = 0;

protected:
    ~IRewardPackage() = default;
};

// The server side of a reward package's choice: the character's reward
// manager's ClaimReward (game message 58, which also clears its pending
// reward). A quest's choice goes to the quest itself (IQuest::ChooseReward).
class IRewardClaims {
public:
    virtual void ClaimReward(IRewardPackage* rewards, uint32_t selection) = 0;

protected:
    ~IRewardClaims() = default;
};

// The claims the window sends through; null (the start) logs an error line
// for each accept instead. Answers the previous claims.
IRewardClaims* RewardClaimsSet(IRewardClaims* claims);
IRewardClaims* RewardClaimsGet();

// Whether an entry of that profession restriction is for a character of
// the profession: 0 and 10 are for everyone. Asserts "item" without one.
bool RewardEntryIsFor(const Content::IQuestItemReward* item, uint32_t profession);

// Profession restrictions that every character passes.
inline constexpr uint32_t REWARD_PROFESSION_ANY = 0;
inline constexpr uint32_t REWARD_PROFESSION_ALL = 10;

// ---- What the parts' frame handlers share ----

// The rectangle of a FRAME_MSG_SIZED parameter.
FrameRect RewardSizedRect(const void* param);
// Answers a FRAME_MSG_GET_NATIVE_SIZE parameter.
void RewardAnswerSize(void* param, Vec2 size);
// The rectangle of size centred on the point.
FrameRect RewardRectAround(Vec2 centre, Vec2 size);
// The art file over the rectangle in the colour, while the frame paints.
void RewardDrawArt(uint32_t frameId, uint32_t fileId, Vec2 art, const FrameRect& rect, uint32_t layer,
                   uint32_t color = 0xFFFFFFFF);

}  // namespace Ui::Reward
