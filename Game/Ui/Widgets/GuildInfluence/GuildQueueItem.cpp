/*
 * Draws one entry of the guild's upgrade queue: its name, the countdown, progress and speed-up
 * while it is being built, and the remove and move buttons in edit mode. The owning queue supplies
 * the upgrade, the index and the edit mode, and the guild reports changes. These enter a chain at
 * the step they affect: RefreshContent builds the children, then calls RefreshButtons, which ends
 * in RefreshState for enabling and visibility. Remove and move clicks go to the owner through the
 * notify target, while a speed-up goes straight to the guild. Sizing and measuring build the same
 * layout, so they agree.
 */
#include "Game/Ui/Widgets/GuildInfluence/GuildQueueItem.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Game/Audio/AuContext.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentValue.h"
#include "Game/Guild/Cli/GldCliContext.h"
#include "Game/Guild/Cli/GldCliInfluence.h"
#include "Game/Guild/GuildConst.h"
#include "Game/Ui/Controls/CtlIconButton.h"
#include "Game/Ui/Controls/CtlProgress.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Sizing/Sizing.h"
#include "Game/Ui/Widgets/Common/SimpleTime.h"

#include <algorithm>
#include <numbers>

namespace {

constexpr float QUEUE_BUTTON_SIZE = 16;
constexpr uint32_t QUEUE_ITEM_CHILD_STYLE = 0x10;
constexpr uint32_t QUEUE_ITEM_TIME_STYLE = 176;
constexpr int32_t QUEUE_ITEM_NAME_TEXT_STYLE = 5;
constexpr int32_t QUEUE_ITEM_TIME_TEXT_STYLE = 3;
constexpr float QUEUE_ITEM_INSET = 5;
// The placements with a CONSUME flag take their room away from what follows in the same row or
// column. Those without one fill what is left, so they have to be added last.
constexpr uint32_t QUEUE_PLACE_FILL = FRAME_MARGINS_FILL_X | FRAME_MARGINS_FILL_Y;
constexpr uint32_t QUEUE_PLACE_LEFT = FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_CONSUME_X;
constexpr uint32_t QUEUE_PLACE_ARROWS = FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_FILL_Y | FRAME_MARGINS_CONSUME_X;
constexpr uint32_t QUEUE_PLACE_ARROW = FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_CONSUME_Y;
constexpr uint32_t QUEUE_PLACE_LINE = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_FILL_X | FRAME_MARGINS_CONSUME_Y;
constexpr uint32_t QUEUE_PLACE_AT_RIGHT = FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_CONSUME_X;
constexpr uint32_t QUEUE_PLACE_REST = FRAME_MARGINS_FILL_X | FRAME_MARGINS_PLACE_CENTER;

}  // namespace

namespace Ui::GuildInfluence {

uint32_t GuildInfluenceCreateButton(uint32_t parentId, uint32_t childCode, uint32_t artFileId) {
    // The icon set holds the pointer that art gives out, so both locals have to live until
    // FrameCreate returns.
    const CUiArtName art(artFileId);
    const CtlBtnIconSet icons = {{QUEUE_BUTTON_SIZE, QUEUE_BUTTON_SIZE},
                                 {0, 0, QUEUE_BUTTON_SIZE, QUEUE_BUTTON_SIZE},
                                 art.Get(),
                                 nullptr,
                                 nullptr,
                                 nullptr};
    return FrameCreate(parentId, QUEUE_ITEM_CHILD_STYLE, childCode, CtlIconButtonProc, const_cast<CtlBtnIconSet*>(&icons));
}

// The offer for the build time still left. An upgrade without build time gives {0, 0}, which also
// keeps the division below from dividing by zero.
GuildQueueSpeedUp GuildQueueItemSpeedUp(const Content::IGuildUpgradeDef* upgradeDef, uint32_t remainingMs) {
    ASSERTMSG(upgradeDef, "upgradeDef");
    const uint32_t buildSeconds = upgradeDef ? GuildConstGetBuildSeconds(upgradeDef) : 0;
    if (!buildSeconds)
        return {0, 0};
    const uint32_t boostSeconds = GuildConstGetBoostSeconds(upgradeDef, remainingMs);
    // A boost of 150 s on a 1000 s build is 15 percent. The product is taken in 64 bits because
    // seconds times 100 can pass 32 bits.
    const uint32_t percent = uint32_t(uint64_t(boostSeconds) * 100 / buildSeconds);
    // The division rounds down, so 5 s of 1000 s would read as 0 percent; the least shown is 1.
    return {std::max(percent, 1u), GuildConstGetBoostCost(upgradeDef, remainingMs)};
}

namespace {

// Listens to the guild from construction until destruction, or until the guild reports its own
// end, whichever comes first.
class CGuildUpgradeQueueItem final : public TFrame<CGuildUpgradeQueueItem, IGuildUpgradeQueueItem>,
                                     public GuildClient::IGuildNotify {
public:
    CGuildUpgradeQueueItem();
    ~CGuildUpgradeQueueItem();

    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void*, void*);

    // IGuildUpgradeQueueItem
    uint32_t GetIndex() const override { return m_index; }
    const GuildClient::CUpgradeQueued* GetUpgrade() const override { return m_upgrade; }
    void SetEditMode(bool editMode) override;
    void SetUpgrade(const GuildClient::CUpgradeQueued* upgrade) override;
    void SetIndex(uint32_t index) override;

    // GuildClient::IGuildNotify
    void OnInfluenceChanged(GuildClient::IGuild* guild, int64_t previous) override;
    void OnRolePermissionsChanged(GuildClient::IGuild* guild, GuildClient::IRole* role) override;
    void OnQueuedUpgradeUpdated(GuildClient::IGuild* guild, const GuildClient::CUpgradeQueued* item) override;
    void OnGuildDestroyed(GuildClient::IGuild* guild) override;

private:
    bool IsBuilding() const { return m_upgrade && m_upgrade->IsBuilding(); }
    void BuildLayout(SizingLayout* layout) const;
    void RefreshContent();
    void RefreshButtons();
    void RefreshState();
    // The button should be there: edit mode, no arrows while building, and
    // the rank's permission for the upgrade's state.
    bool WantsButton(uint32_t childCode) const;
    void CreateButton(uint32_t childCode);
    void DestroyChild(uint32_t childCode) const;

    // The guild controlled when the item was created; a later change of the controlled guild is
    // not followed. Null without one and after OnGuildDestroyed.
    GuildClient::IGuild* m_guild = nullptr;
    // Not owned. The advance handler reads it as long as it is set, so it has to outlive its use
    // here or be replaced through SetUpgrade.
    const GuildClient::CUpgradeQueued* m_upgrade = nullptr;
    // Counted from 1 over the whole queue, running upgrades included, as the comparisons in
    // RefreshState need.
    uint32_t m_index = 0;
    bool m_editMode = false;
};

CGuildUpgradeQueueItem::CGuildUpgradeQueueItem() {
    const GuildClient::IContext* guilds = GldCliContextGet();
    // Without a context or a guild the item still shows its upgrade, but WantsButton then refuses
    // the edit buttons.
    m_guild = guilds ? guilds->GetControlledGuild() : nullptr;
    if (m_guild)
        m_guild->AddNotify(this);
}

CGuildUpgradeQueueItem::~CGuildUpgradeQueueItem() {
    if (m_guild)
        m_guild->RemoveNotify(this);
}

void CGuildUpgradeQueueItem::DestroyChild(uint32_t childCode) const {
    if (const uint32_t child = GetChildFrame(childCode))
        FrameDestroy(child);
}

void CGuildUpgradeQueueItem::SetUpgrade(const GuildClient::CUpgradeQueued* upgrade) {
    m_upgrade = upgrade;
    RefreshContent();
}

// The edit mode and the index may be set before the upgrade: until there is one, WantsButton
// refuses the buttons and RefreshState returns early.
void CGuildUpgradeQueueItem::SetEditMode(bool editMode) {
    m_editMode = editMode;
    RefreshButtons();
}

void CGuildUpgradeQueueItem::SetIndex(uint32_t index) {
    m_index = index;
    RefreshButtons();
}

// Brings the children in line with the upgrade's state. Children are created only where absent, so
// this can run again on each update and also carries an item from waiting to building.
void CGuildUpgradeQueueItem::RefreshContent() {
    ASSERTMSG(m_upgrade, "m_upgrade");
    const Content::IGuildUpgradeDef* def = m_upgrade ? m_upgrade->GetUpgradeDef() : nullptr;
    ASSERTMSG(def, "guildUpgradeDef");
    // Leaves before any child is touched, so what was shown before stays.
    if (!def)
        return;
    const uint32_t self = ThisFrame();
    uint32_t name = GetChildFrame(GUILD_QUEUE_ITEM_CHILD_NAME);
    if (!name) {
        const CtlTextRecord record{};
        name = FrameCreate(self, QUEUE_ITEM_CHILD_STYLE, GUILD_QUEUE_ITEM_CHILD_NAME, CtlTextFrameProc,
                           const_cast<CtlTextRecord*>(&record));
        ASSERTMSG(name, "frameId");
        if (name)
            CtlTextSetStyle(name, QUEUE_ITEM_NAME_TEXT_STYLE);
    }
    // Set outside the creation branch, so an item given another upgrade takes the new name on its
    // existing text frame.
    if (name)
        CtlTextSetCodedText(name, Content::ContentTextGet(def->GetTextName()));
    if (IsBuilding()) {
        if (!GetChildFrame(GUILD_QUEUE_ITEM_CHILD_SPEED_UP))
            GuildInfluenceCreateButton(self, GUILD_QUEUE_ITEM_CHILD_SPEED_UP, GUILD_QUEUE_ITEM_ART_SPEED_UP);
        if (!GetChildFrame(GUILD_QUEUE_ITEM_CHILD_PROGRESS)) {
            const uint32_t progress =
                FrameCreate(self, QUEUE_ITEM_CHILD_STYLE, GUILD_QUEUE_ITEM_CHILD_PROGRESS, CtlProgressProc, nullptr);
            ASSERTMSG(progress, "frameId");
        }
        uint32_t time = GetChildFrame(GUILD_QUEUE_ITEM_CHILD_TIME);
        if (!time) {
            time = FrameCreate(self, QUEUE_ITEM_TIME_STYLE, GUILD_QUEUE_ITEM_CHILD_TIME, SimpleTimeProc, nullptr);
            ASSERTMSG(time, "frameId");
        }
        // Restarted on each refresh with the time now left, so an update that shortens the build
        // also corrects a running countdown.
        if (time) {
            ISimpleTime* countdown = CtlInstanceFromFrame<ISimpleTime>(time);
            countdown->StartCountdown(m_upgrade->GetRemainingMs());
            countdown->SetTextStyle(QUEUE_ITEM_TIME_TEXT_STYLE);
        }
        // The advances keep the speed-up text and the bar current. The waiting branch does not
        // unregister: the handler does that itself on the first advance that finds nothing being
        // built.
        FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
    } else {
        for (const uint32_t code :
             {GUILD_QUEUE_ITEM_CHILD_SPEED_UP, GUILD_QUEUE_ITEM_CHILD_PROGRESS, GUILD_QUEUE_ITEM_CHILD_TIME})
            DestroyChild(code);
    }
    RefreshButtons();
}

// A waiting upgrade can have all three buttons, one being built only the remove button. Without
// edit mode, guild or upgrade there are none.
bool CGuildUpgradeQueueItem::WantsButton(uint32_t childCode) const {
    if (!m_editMode || !m_guild || !m_upgrade)
        return false;
    const bool building = IsBuilding();
    if (building && childCode != GUILD_QUEUE_ITEM_CHILD_REMOVE)
        return false;
    // Changing an upgrade being built takes the upgrade-editing permission
    // (the speed-up's), a waiting one the queue's.
    return building ? m_guild->CanBoostUpgrades() : m_guild->CanQueueUpgrades();
}

void CGuildUpgradeQueueItem::CreateButton(uint32_t childCode) {
    // One arrow picture serves both directions; the down button is the same picture turned by half
    // a circle.
    const uint32_t art = childCode == GUILD_QUEUE_ITEM_CHILD_REMOVE ? GUILD_QUEUE_ITEM_ART_REMOVE : GUILD_QUEUE_ITEM_ART_ARROW;
    const uint32_t button = GuildInfluenceCreateButton(ThisFrame(), childCode, art);
    if (button && childCode == GUILD_QUEUE_ITEM_CHILD_MOVE_DOWN)
        CtlBtnIconSetRotation(button, std::numbers::pi_v<float>);
}

// Only differences are applied, so a button that stays wanted keeps its frame. RefreshState has to
// come after the loop, because newly created arrows still need their visibility set.
void CGuildUpgradeQueueItem::RefreshButtons() {
    for (const uint32_t code :
         {GUILD_QUEUE_ITEM_CHILD_REMOVE, GUILD_QUEUE_ITEM_CHILD_MOVE_DOWN, GUILD_QUEUE_ITEM_CHILD_MOVE_UP}) {
        const bool wanted = WantsButton(code);
        const bool present = GetChildFrame(code) != 0;
        if (present && !wanted)
            DestroyChild(code);
        else if (wanted && !present)
            CreateButton(code);
    }
    RefreshState();
}

// Adjusts buttons that already exist and creates or destroys none. The owner is needed for the
// queue's counts, so without a notify target nothing is updated.
void CGuildUpgradeQueueItem::RefreshState() {
    const IGuildUpgradeQueueItemNotify* queue = GetNotifyTarget();
    if (!m_upgrade || !m_guild || !queue)
        return;
    // The speed-up belongs to the build, not to edit mode. When the guild does not allow it, it is
    // disabled rather than removed.
    if (const uint32_t speedUp = GetChildFrame(GUILD_QUEUE_ITEM_CHILD_SPEED_UP))
        FrameEnable(speedUp, m_guild->CanBoostUpgradeTime(m_upgrade));
    // With three entries of which one is running, entry 2 is the first waiting one and shows only
    // the down arrow, and entry 3 only the up arrow. A waiting upgrade thus cannot be moved above
    // the running ones. A sole waiting entry has both arrows hidden.
    if (const uint32_t down = GetChildFrame(GUILD_QUEUE_ITEM_CHILD_MOVE_DOWN))
        FrameShow(down, m_index != queue->GetItemCount());
    if (const uint32_t up = GetChildFrame(GUILD_QUEUE_ITEM_CHILD_MOVE_UP))
        FrameShow(up, m_index != queue->GetRunningCount() + 1);
    FrameInvalidateLayout(ThisFrame());
}

void CGuildUpgradeQueueItem::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void*, void*) {
    // IsBuilding is also the null check for the upgrade, which the rest of the handler reads
    // freely.
    if (!IsBuilding()) {
        FrameUnregisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
        return;
    }
    const Content::IGuildUpgradeDef* def = m_upgrade->GetUpgradeDef();
    ASSERTMSG(def, "upgradeDef");
    if (!def)
        return;
    // Worked out anew on each advance, because the percentage and the cost both depend on the time
    // left.
    const GuildQueueSpeedUp offer = GuildQueueItemSpeedUp(def, m_upgrade->GetRemainingMs());
    if (const uint32_t speedUp = GetChildFrame(GUILD_QUEUE_ITEM_CHILD_SPEED_UP))
        CtlBtnIconSetText(speedUp, TextFormat(GUILD_QUEUE_ITEM_TEXT_SPEED_UP, TEXT_PARAM_NUMERIC1, offer.percent,
                                              TEXT_PARAM_NUMERIC1 + 1, offer.cost, TEXT_PARAM_END));
    const uint32_t progress = GetChildFrame(GUILD_QUEUE_ITEM_CHILD_PROGRESS);
    ASSERTMSG(progress, "frameId");
    if (!progress)
        return;
    // The bar takes 32-bit values, so a longer build time is cut to the largest of them and a
    // negative one becomes 0.
    const int64_t buildMs = std::clamp<int64_t>(Time64Get(def->GetBuildTime()), 0, UINT32_MAX);
    // Capped at the build time so that the subtraction below cannot wrap around. A 1000 s build
    // with 900 s left shows 100000 of 1000000; more time left than the whole build shows an empty
    // bar.
    const uint32_t remainingMs = std::min<uint32_t>(m_upgrade->GetRemainingMs(), uint32_t(buildMs));
    CtlProgressSetValue(progress, uint32_t(buildMs) - remainingMs, uint32_t(buildMs));
}

void CGuildUpgradeQueueItem::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* notify = static_cast<const FrameNotifyMsg*>(param);
    if (!notify || notify->notifyId != CTL_BTN_NOTIFY_CLICKED)
        return;
    // The item does not reorder or remove itself: it passes its frame id to the owner, and a new
    // place comes back through SetIndex.
    IGuildUpgradeQueueItemNotify* queue = GetNotifyTarget();
    ASSERTMSG(queue, "notifyInterface");
    switch (notify->childCode) {
    case GUILD_QUEUE_ITEM_CHILD_REMOVE:
        if (queue)
            queue->RemoveItem(ThisFrame());
        break;
    case GUILD_QUEUE_ITEM_CHILD_MOVE_DOWN:
        if (queue)
            queue->MoveItemDown(ThisFrame());
        break;
    case GUILD_QUEUE_ITEM_CHILD_MOVE_UP:
        if (queue)
            queue->MoveItemUp(ThisFrame());
        break;
    case GUILD_QUEUE_ITEM_CHILD_SPEED_UP:
        // Asked again at the click, since the button's enabled state dates from the last refresh.
        // The sound plays once the request is made, without waiting for its outcome.
        if (m_guild && m_upgrade && m_guild->CanBoostUpgradeTime(m_upgrade)) {
            m_guild->BoostUpgradeTime(m_upgrade);
            AuPlayUiSound(GUILD_QUEUE_ITEM_SOUND_SPEED_UP);
        }
        break;
    default: break;
    }
}

// A row: the remove button, a column of the up and down arrows, and a
// column of the name with the time at its right over the progress bar with
// the speed-up button at its right.
void CGuildUpgradeQueueItem::BuildLayout(SizingLayout* layout) const {
    // Lists children by code whether or not they exist at the moment, so one description covers
    // waiting, building and edit mode. Each begin needs its matching end, innermost first.
    SizingInit(layout, ThisFrame());
    SizingBeginRow(layout, QUEUE_PLACE_FILL, {0, 0});
    SizingAddFrame(layout, GUILD_QUEUE_ITEM_CHILD_REMOVE, QUEUE_PLACE_LEFT, {0, 0});
    SizingBeginColumn(layout, QUEUE_PLACE_ARROWS, {0, 0});
    SizingAddFrame(layout, GUILD_QUEUE_ITEM_CHILD_MOVE_UP, QUEUE_PLACE_ARROW, {0, 0});
    SizingAddFrame(layout, GUILD_QUEUE_ITEM_CHILD_MOVE_DOWN, QUEUE_PLACE_ARROW, {0, 0});
    SizingEnd(layout);
    SizingBeginColumn(layout, QUEUE_PLACE_FILL, {0, 0});
    SizingBeginRow(layout, QUEUE_PLACE_LINE, {0, 0});
    // The time comes before the name because it takes its width from the right; the name then
    // fills the rest. The speed-up button and the bar below follow the same order.
    SizingAddFrame(layout, GUILD_QUEUE_ITEM_CHILD_TIME, QUEUE_PLACE_AT_RIGHT, {0, 0});
    SizingAddFrame(layout, GUILD_QUEUE_ITEM_CHILD_NAME, QUEUE_PLACE_REST, {0, 0});
    SizingEnd(layout);
    SizingBeginRow(layout, QUEUE_PLACE_LINE, {0, 0});
    SizingAddFrame(layout, GUILD_QUEUE_ITEM_CHILD_SPEED_UP, QUEUE_PLACE_AT_RIGHT, {0, 0});
    // The bar is given the button's size as its height, which matches the speed-up button beside
    // it.
    SizingAddFrame(layout, GUILD_QUEUE_ITEM_CHILD_PROGRESS, QUEUE_PLACE_REST, {0, QUEUE_BUTTON_SIZE});
    SizingEnd(layout);
    SizingEnd(layout);
    SizingEnd(layout);
}

void CGuildUpgradeQueueItem::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    SizingLayout layout;
    BuildLayout(&layout);
    // The inset applies on all four sides: a frame of 200 x 50 lays its children out from {5, 5}
    // to {195, 45}.
    FrameRect rect = {QUEUE_ITEM_INSET, QUEUE_ITEM_INSET, sized->width - QUEUE_ITEM_INSET,
                      sized->height - QUEUE_ITEM_INSET};
    SizingApply(layout, &rect);
    SizingClear(&layout);
}

void CGuildUpgradeQueueItem::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    SizingLayout layout;
    BuildLayout(&layout);
    // The inset is taken off the limits before measuring and added back to the answer, mirroring
    // the sized handler. If only one of the two changed, the children would no longer fit the size
    // asked for.
    const Vec2 size = SizingMeasure(layout, {msg->maxWidth - 2 * QUEUE_ITEM_INSET, msg->maxHeight - 2 * QUEUE_ITEM_INSET});
    SizingClear(&layout);
    msg->answer[0] = size.x + 2 * QUEUE_ITEM_INSET;
    msg->answer[1] = size.y + 2 * QUEUE_ITEM_INSET;
}

void CGuildUpgradeQueueItem::OnInfluenceChanged(GuildClient::IGuild* guild, int64_t) {
    ASSERTMSG(m_guild == guild, "m_guild == guild");
    // A new amount can change whether the speed-up is allowed but not which buttons exist, so the
    // last step of the chain is enough.
    if (guild == m_guild)
        RefreshState();
}

// Only the player's own rank decides the buttons.
void CGuildUpgradeQueueItem::OnRolePermissionsChanged(GuildClient::IGuild* guild, GuildClient::IRole* role) {
    ASSERTMSG(m_guild == guild, "m_guild == guild");
    const GuildClient::IContext* guilds = GldCliContextGet();
    // Permissions decide which buttons exist, so this enters one step earlier than a change of
    // influence. Roles are compared by pointer, and changes to other ranks are ignored.
    if (guild == m_guild && guilds && role == guilds->GetPlayerRole())
        RefreshButtons();
}

void CGuildUpgradeQueueItem::OnQueuedUpgradeUpdated(GuildClient::IGuild* guild, const GuildClient::CUpgradeQueued* item) {
    ASSERTMSG(m_guild == guild, "m_guild == guild");
    // Updates of other entries are ignored. The full refresh is needed because a waiting upgrade
    // may have started building, which calls for the countdown, the bar and the speed-up.
    if (guild == m_guild && item == m_upgrade)
        RefreshContent();
}

void CGuildUpgradeQueueItem::OnGuildDestroyed(GuildClient::IGuild* guild) {
    ASSERTMSG(m_guild == guild, "m_guild == guild");
    if (guild != m_guild)
        return;
    // Unregistered while the pointer is still valid, then cleared, so the destructor does not call
    // into a guild that is gone. The children stay as they are, and a later speed-up click does
    // nothing.
    m_guild->RemoveNotify(this);
    m_guild = nullptr;
}

}  // namespace

}  // namespace Ui::GuildInfluence

void GuildUpgradeQueueItemProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildInfluence::CGuildUpgradeQueueItem::FrameProc(hdr, param, out);
}
