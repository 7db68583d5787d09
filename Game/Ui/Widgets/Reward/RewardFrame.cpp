/*
 * Shows the rewards of a quest or of a reward package in a child root frame, and plays the closing
 * animation once they are taken. OnCreate picks the source, creates the root and fills it through
 * FillQuest or FillPackage. The root reports the player's choice to OnRewardAccepted: a quest gets
 * the choice and the frame closes when that quest is destroyed, while a package is claimed and the
 * frame closes at once. Both ways end in StartClosing, which creates the flying icons and turns on
 * the advance message. That message drives the fade and the flight until the frame destroys
 * itself.
 */
#include "Game/Ui/Widgets/Reward/RewardFrame.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextWords.h"
#include "Game/Audio/AuContext.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Const/ConstLevel.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/Reward/RewardRoot.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"

#include <algorithm>

namespace {

enum : uint32_t {
    REWARD_ROOT_STYLE = FRAME_STYLE_NOTIFY | FRAME_STYLE_NATIVE_TO_PARENT | FRAME_STYLE_SIZE_TO_PARENT,
    REWARD_ICON_STYLE = FRAME_STYLE_NATIVE_TO_PARENT | FRAME_STYLE_SIZE_TO_PARENT,
    REWARD_ICON_LAYER = 1,
};
constexpr Vec2 REWARD_ICON_ART = {64, 64};

// The profession of the controlled character; 0 (asserted) without one.
uint32_t RewardControlledProfession() {
    CharClient::CPlayer* player = CharClientContext()->GetControlledPlayer();
    ASSERTMSG(player, "player");
    CharClient::CCharacter* character = player ? player->GetControlledCharacter() : nullptr;
    // Each assert tests its own link only when the one before it exists, so a missing player is
    // reported once and not again as a missing character and missing stats.
    ASSERTMSG(!player || character, "character");
    CharClient::CCoreStats* stats = character ? character->GetCoreStats() : nullptr;
    ASSERTMSG(!character || stats, "coreStats");
    return stats ? stats->GetProfession() : 0;
}

// Moves the top left corner towards target while the size goes to the end size, both linearly in
// p. With start {100, 100, 164, 164}, target {300, 200}, p 0.5 and an end size of 32 by 32, the
// corner is {200, 150}, the size 48 and the result {200, 150, 248, 198}.
FrameRect RewardLerpRect(const FrameRect& start, Vec2 target, float p) {
    const Vec2 size = {start.x1 - start.x0, start.y1 - start.y0};
    const Vec2 corner = {start.x0 + (target.x - start.x0) * p, start.y0 + (target.y - start.y0) * p};
    const Vec2 now = {size.x + (Ui::Reward::REWARD_FRAME_ICON_END_SIZE.x - size.x) * p,
                      size.y + (Ui::Reward::REWARD_FRAME_ICON_END_SIZE.y - size.y) * p};
    return {corner.x, corner.y, corner.x + now.x, corner.y + now.y};
}

}  // namespace

namespace Ui::Reward {

// Gives the larger of the quest's own experience and what the character lacks to rewardLevel. If
// the level needs 2000, a character with 1200 lacks 800, so a quest worth 500 shows 800; with 1900
// only 100 is missing and the 500 stands. A rewardLevel of 0 or less leaves the quest's value, and
// a negative value counts as 0.
uint32_t RewardQuestExperience(int32_t questExperience, int32_t rewardLevel, uint32_t characterExperience) {
    int64_t experience = std::max<int64_t>(questExperience, 0);
    if (rewardLevel > 0) {
        // Signed 64 bit, because a character already past the level gives a negative difference,
        // which would wrap to a huge reward in 32 bit unsigned.
        const int64_t missing = int64_t(ConstExperienceForLevel(uint32_t(rewardLevel))) - characterExperience;
        experience = std::max<int64_t>(experience, std::max<int64_t>(missing, 0));
    }
    return uint32_t(std::min<int64_t>(experience, UINT32_MAX));
}

CRewardFrame::~CRewardFrame() {
    // Takes this frame off the quest's notify list, so that the quest holds no pointer to a
    // destroyed frame.
    SetQuest(nullptr);
}

void CRewardFrame::OnCreate(const RewardFrameData* data) {
    ASSERTMSG(data && (data->quest || data->rewards), "createParams.quest || createParams.rewards");
    // Advance messages stay off while the window is open; StartClosing registers them again, so
    // the timers run only during closing.
    FrameUnregisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    if (!data || (!data->quest && !data->rewards))
        return;
    // A quest wins when both sources are given, and m_rewards is then not set.
    if (data->quest)
        SetQuest(data->quest);
    else
        m_rewards = data->rewards;
    // Converted to the interface before it is passed on, since the address of a base can differ
    // from that of the whole object.
    IRewardRootNotify* notify = this;
    const uint32_t root = FrameCreate(ThisFrame(), REWARD_ROOT_STYLE, REWARD_FRAME_CHILD_ROOT, RewardRootProc, notify);
    IRewardRoot* content = root ? Root() : nullptr;
    if (!content)
        return;
    FrameSetLayer(root, 0);
    FrameEnableMouse(root, 0);
    content->SetBackground(m_quest ? REWARD_BACKGROUND_CINEMATIC : REWARD_BACKGROUND_ILLUSTRATION);
    if (m_quest)
        FillQuest(content);
    else
        FillPackage(content);
    // Comes after the fill, when the numbers, the title and the items have been handed to the
    // root.
    content->FinishItems();
}

void CRewardFrame::FillQuest(IRewardRoot* root) const {
    const Content::IQuestDef* def = m_quest->GetQuestDef();
    ASSERTMSG(def, "questDef");
    if (!def)
        return;
    uint32_t characterExperience = 0;
    // The character's experience matters only for a level reward, so the lookup and its asserts
    // are skipped for other quests.
    if (def->GetLevelReward() > 0) {
        CharClient::IQuestMgr* questMgr = m_quest->GetQuestMgr();
        CharClient::IPlayer* player = questMgr ? questMgr->GetPlayer() : nullptr;
        CharClient::CCharacter* character = player ? player->GetControlledCharacter() : nullptr;
        ASSERTMSG(character, "character");
        CharClient::CCoreStats* stats = character ? character->GetCoreStats() : nullptr;
        ASSERTMSG(!character || stats, "coreStats");
        characterExperience = stats ? stats->GetExperience() : 0;
    }
    root->SetNumbers(RewardQuestExperience(def->GetExperience(), def->GetLevelReward(), characterExperience),
                     uint32_t(std::max(def->GetGold(), 0)));
    if (const uint32_t name = def->GetTextName())
        root->SetTitle(TextFormat(REWARD_TEXT_TITLE, TEXT_PARAM_SEGMENT1, TextGetCoded(name), TEXT_PARAM_END));
    const uint32_t profession = RewardControlledProfession();
    for (uint32_t i = 0; i < def->GetItemRewardCount(); ++i) {
        const Content::IQuestItemReward* rewardItem = def->GetItemReward(i);
        ASSERTMSG(rewardItem, "rewardItem");
        // Entries meant for another profession are left out, so the root gets only what this
        // character can receive.
        if (!rewardItem || !RewardEntryIsFor(rewardItem, profession))
            continue;
        const uint32_t count = uint32_t(std::max(rewardItem->GetCount(), 0));
        switch (rewardItem->GetType()) {
        case REWARD_ENTRY_GUARANTEED: root->AddGuaranteedItem(rewardItem->GetItem(), count); break;
        case REWARD_ENTRY_SELECTABLE: root->AddSelectableItem(rewardItem->GetItem(), count); break;
        default: ASSERT_SWITCH_DEFAULT(rewardItem->GetType()); break;
        }
    }
}

void CRewardFrame::FillPackage(IRewardRoot* root) const {
    root->SetNumbers(m_rewards->GetExperience(), m_rewards->GetCoins());
    const char16_t* title = m_rewards->GetTitle();
    if (title && *title)
        root->SetTitle(TextFormat(REWARD_TEXT_TITLE, TEXT_PARAM_SEGMENT1, title, TEXT_PARAM_END));
    const uint32_t profession = RewardControlledProfession();
    for (uint32_t i = 0; i < m_rewards->GetGuaranteedCount(); ++i) {
        const Content::IQuestItemReward* entry = m_rewards->GetGuaranteed(i);
        if (RewardEntryIsFor(entry, profession))
            root->AddGuaranteedItem(entry->GetItem(), uint32_t(std::max(entry->GetCount(), 0)));
    }
    for (uint32_t i = 0; i < m_rewards->GetSelectableCount(); ++i) {
        const Content::IQuestItemReward* entry = m_rewards->GetSelectable(i);
        if (RewardEntryIsFor(entry, profession))
            root->AddSelectableItem(entry->GetItem(), uint32_t(std::max(entry->GetCount(), 0)));
    }
}

IRewardRoot* CRewardFrame::Root() const {
    const uint32_t root = GetChildFrame(REWARD_FRAME_CHILD_ROOT);
    return root ? CtlInstanceFromFrame<IRewardRoot>(root) : nullptr;
}

// Leaves the old quest before joining the new one, so the frame listens to one quest at most. Null
// just detaches; m_quest should change only through here to keep the registration in step.
void CRewardFrame::SetQuest(CharClient::IQuest* quest) {
    if (m_quest)
        m_quest->RemoveNotify(this);
    m_quest = quest;
    if (m_quest)
        m_quest->AddNotify(this);
}

void CRewardFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    if (const uint32_t root = GetChildFrame(REWARD_FRAME_CHILD_ROOT))
        FrameSetRect(root, RewardSizedRect(param));
}

void CRewardFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void*) {
    TCtlInstanceMeasureFromContent(hdr, param);
}

void CRewardFrame::OnQuestDestroyed(CharClient::IQuest* quest) {
    ASSERTMSG(m_quest == quest, "m_quest == quest");
    if (quest != m_quest)
        return;
    // Detaching first clears m_quest, so a choice that still arrives during closing is not passed
    // to the destroyed quest.
    SetQuest(nullptr);
    StartClosing();
}

void CRewardFrame::OnRewardAccepted(uint32_t, uint32_t selection) {
    if (m_quest) {
        // Closing does not start here; it follows from OnQuestDestroyed.
        m_quest->ChooseReward(selection);
        return;
    }
    CharClient::CPlayer* player = CharClientContext()->GetControlledPlayer();
    ASSERTMSG(player, "player");
    CharClient::CCharacter* character = player ? player->GetControlledCharacter() : nullptr;
    ASSERTMSG(!player || character, "character");
    CharClient::CInventory* inventory = character ? character->GetInventory() : nullptr;
    ASSERTMSG(!character || inventory, "inventory");
    // With overflow items in the inventory nothing is claimed and the window stays open.
    if (!inventory || inventory->HasOverflowItems() || !m_rewards)
        return;
    if (RewardClaimsGet())
        RewardClaimsGet()->ClaimReward(m_rewards, selection);
    else
        LogMsg(LOG_SEVERITY_ERROR, u"Reward: no reward manager takes the claim.");
    StartClosing();
}

// Closing starts once: the icons of the received items leave their slots.
void CRewardFrame::StartClosing() {
    if (m_closing)
        return;
    m_closing = true;
    AuPlayUiSound(REWARD_SOUND_CLOSE);
    RewardIcons icons;
    if (IRewardRoot* root = Root()) {
        // The icon rectangles are read before the outro starts. Without a root the list stays
        // empty and closing is just the fade time.
        root->GetRewardIcons(&icons);
        root->PlayOutro();
    }
    for (const RewardIconInfo& icon : icons) {
        // The code comes from the number of icons stored so far, so a failed creation leaves no
        // gap: its code goes to the next icon.
        const uint32_t code = REWARD_FRAME_CHILD_ICONS + uint32_t(m_icons.size());
        const uint32_t image = FrameCreate(ThisFrame(), REWARD_ICON_STYLE, code, SimpleImageFrameProc, nullptr);
        if (!image)
            continue;
        if (ISimpleImageFrame* picture = CtlInstanceFromFrame<ISimpleImageFrame>(image)) {
            const float art[2] = {REWARD_ICON_ART.x, REWARD_ICON_ART.y};
            picture->SetImageFull(icon.itemDef ? icon.itemDef->GetFileIcon().GetStr() : nullptr, art);
        }
        FrameSetLayer(image, REWARD_ICON_LAYER);
        FrameEnableMouse(image, 0);
        FrameSetRect(image, FrameScreenToLocalRect(ThisFrame(), icon.rect));
        // Keeps the screen rectangle, not the local one, because Fly interpolates in screen space
        // and converts at each step.
        m_icons.push_back({code, icon.rect});
    }
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

// The fade and the flight each end when their time is reached, so that the
// window always goes.
void CRewardFrame::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
    const auto* advance = static_cast<const FrameAdvanceMsg*>(param);
    // A missing message or negative time counts as 0, so the timers cannot run backwards.
    const float elapsed = advance ? std::max(advance->elapsed, 0.0f) : 0.0f;
    if (m_fadeTimer < REWARD_FRAME_FADE_SECONDS) {
        m_fadeTimer += elapsed;
        if (const uint32_t root = GetChildFrame(REWARD_FRAME_CHILD_ROOT))
            FrameSetOpacity(root, std::clamp(1 - m_fadeTimer / REWARD_FRAME_FADE_SECONDS, 0.0f, 1.0f));
    }
    if (m_flightTimer < REWARD_FRAME_FLIGHT_SECONDS) {
        m_flightTimer += elapsed;
        if (m_flightTimer < REWARD_FRAME_FLIGHT_SECONDS)
            Fly(std::clamp(m_flightTimer / REWARD_FRAME_FLIGHT_SECONDS, 0.0f, 1.0f));
        else
            DropIcons();
    }
    // Waits for both parts. Without icons the window goes as soon as the fade is over; otherwise
    // DropIcons must have emptied the list. Destroying comes last, so no member is used after it.
    if (m_fadeTimer >= REWARD_FRAME_FADE_SECONDS && m_icons.empty())
        FrameDestroy(ThisFrame());
}

void CRewardFrame::Fly(float progress) const {
    // Read anew at each step, so the flight follows an anchor that moves.
    const Vec2 target = AnchorPointGet(REWARD_FRAME_INVENTORY_ANCHOR);
    for (const RewardFlyingIcon& icon : m_icons)
        if (const uint32_t image = GetChildFrame(icon.childCode))
            FrameSetRect(image, FrameScreenToLocalRect(ThisFrame(), RewardLerpRect(icon.start, target, progress)));
}

// Emptying the list is what lets the advance handler destroy the window, even if an image frame is
// already gone.
void CRewardFrame::DropIcons() {
    for (const RewardFlyingIcon& icon : m_icons)
        if (const uint32_t image = GetChildFrame(icon.childCode))
            FrameDestroy(image);
    m_icons.clear();
}

}  // namespace Ui::Reward

void RewardFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Reward::CRewardFrame::FrameProc(hdr, param, out);
}
