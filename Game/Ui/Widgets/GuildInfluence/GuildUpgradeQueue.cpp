/*
 * Shows a guild's upgrade build queue as a list inside a titled inset and lets the player reorder
 * or drop entries before sending the result back. Data flows one way: guild events cause the list
 * to be rebuilt from the influence's queue, or to be compared with it on the next frame. Edits
 * change only the list, by renumbering its items; the guild hears of them when the header reports
 * a save, and a cancel rebuilds from the model. Whether an edit is under way is asked of the
 * header each time, so a queue without one is never editing.
 */
#include "Game/Ui/Widgets/GuildInfluence/GuildUpgradeQueue.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Text/Text.h"
#include "Game/Guild/Cli/GldCliContext.h"
#include "Game/Guild/Cli/GldCliInfluence.h"
#include "Game/Ui/Widgets/Common/InsetView.h"
#include "Game/Ui/Widgets/GuildInfluence/GuildQueueItem.h"

#include <algorithm>
#include <vector>

namespace Ui::GuildInfluence {

namespace {

constexpr uint32_t QUEUE_INSET_STYLE = 0x90;
constexpr uint32_t QUEUE_LIST_STYLE = 0x30;
constexpr uint32_t QUEUE_LIST_VIEW_FLAGS = 0x1000;
constexpr uint32_t QUEUE_ITEM_STYLE = 0x30;
constexpr float QUEUE_MAX_WIDTH = 300;
constexpr float QUEUE_MAX_HEIGHT = 400;

// Null comes back only for frame 0. Loops over Items() use the result unchecked, because that walk
// stops before a zero frame.
IGuildUpgradeQueueItem* QueueItem(uint32_t itemFrame) {
    return itemFrame ? CtlInstanceFromFrame<IGuildUpgradeQueueItem>(itemFrame) : nullptr;
}

// Items with the lower index come first.
bool QueueItemSortsAfter(uint32_t itemA, uint32_t itemB) {
    // Answers whether A belongs after B: indices 3 and 2 give true, 2 and 3 give false. Both
    // frames must already hold their index.
    return QueueItem(itemA)->GetIndex() > QueueItem(itemB)->GetIndex();
}

// The model's queued upgrades in queue order. The model's queue holds only
// its own upgrade class.
std::vector<const GuildClient::CUpgradeQueued*> QueueModelUpgrades(const GuildClient::IGuild* guild) {
    std::vector<const GuildClient::CUpgradeQueued*> upgrades;
    const GuildClient::CInfluence* influence = guild ? guild->GetInfluence() : nullptr;
    // No guild, or a guild without an influence, counts as an empty queue, so rebuilding for a
    // null guild simply leaves the list empty.
    if (!influence)
        return upgrades;
    // The enumeration's cursor: it starts at 0, is handed over by address for each call, and the
    // loop ends at the first null.
    uint32_t enumIndex = 0;
    while (const GuildClient::IUpgradeQueued* upgrade = influence->EnumQueuedUpgrades(&enumIndex))
        upgrades.push_back(static_cast<const GuildClient::CUpgradeQueued*>(upgrade));
    return upgrades;
}

class CGuildUpgradeQueue final : public TFrame<CGuildUpgradeQueue, IGuildUpgradeQueue>,
                                 public GuildClient::IGuildNotify,
                                 public IGuildUpgradeQueueHeaderNotify,
                                 public IGuildUpgradeQueueItemNotify {
public:
    ~CGuildUpgradeQueue();

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void*, void*);

    // IGuildUpgradeQueue
    void SetGuild(GuildClient::IGuild* guild) override;
    GuildClient::IGuild* GetGuild() const override { return m_guild; }
    uint32_t GetListFrame() const override { return m_list; }

    // GuildClient::IGuildNotify
    void OnRolePermissionsChanged(GuildClient::IGuild* guild, GuildClient::IRole* role) override;
    void OnQueuedUpgradeAdded(GuildClient::IGuild* guild, const GuildClient::CUpgradeQueued* item) override;
    void OnQueuedUpgradeRemoved(GuildClient::IGuild* guild, const GuildClient::CUpgradeQueued* item) override;
    void OnQueuedUpgradeUpdated(GuildClient::IGuild* guild, const GuildClient::CUpgradeQueued* item) override;
    void OnGuildDestroyed(GuildClient::IGuild* guild) override;

    // IGuildUpgradeQueueHeaderNotify
    void OnQueueEditCancelled() override { Rebuild(); }
    void OnQueueEditSaved() override;
    void OnQueueEditStateChanged(uint32_t previousState) override;

    // IGuildUpgradeQueueItemNotify
    uint32_t GetRunningCount() const override;
    uint32_t GetItemCount() const override;
    void RemoveItem(uint32_t itemFrame) override;
    void MoveItemDown(uint32_t itemFrame) override { MoveItem(itemFrame, true); }
    void MoveItemUp(uint32_t itemFrame) override { MoveItem(itemFrame, false); }

private:
    uint32_t Header() const;
    bool IsEditing() const;
    // The list's item frames in list order.
    std::vector<uint32_t> Items() const;
    void Rebuild();
    void RefreshHeader() const;
    void MoveItem(uint32_t itemFrame, bool down);
    bool IsOurGuild(const GuildClient::IGuild* guild) const;
    // The list shows the model's upgrades in the model's order.
    bool ListFollowsModel() const;

    // Not owned. While it is set, this object is registered as that guild's listener; SetGuild,
    // OnGuildDestroyed and the destructor keep the two in step.
    GuildClient::IGuild* m_guild = nullptr;
    // Stays 0 when the inset could not be created; Items() then returns nothing and Rebuild() does
    // nothing.
    uint32_t m_list = 0;
    // The order was changed in the current edit.
    bool m_dirty = false;
};

CGuildUpgradeQueue::~CGuildUpgradeQueue() {
    // The guild can outlive this frame and must not keep a pointer to a destroyed listener.
    if (m_guild)
        m_guild->RemoveNotify(this);
}

void CGuildUpgradeQueue::OnCreate(const void*) {
    const uint32_t insetFrame =
        FrameCreate(ThisFrame(), QUEUE_INSET_STYLE, GUILD_UPGRADE_QUEUE_CHILD_INSET, InsetViewProc, nullptr);
    if (!insetFrame)
        return;
    IInsetView* inset = CtlInstanceFromFrame<IInsetView>(insetFrame);
    inset->SetTitle(TextGetCoded(GUILD_UPGRADE_QUEUE_TEXT_TITLE));
    // The compact form gets no header, and therefore no edit mode and no way to save an order.
    if (!FrameTestStyles(ThisFrame(), GUILD_UPGRADE_QUEUE_STYLE_COMPACT)) {
        const uint32_t header = inset->SetHeader(GuildUpgradeQueueHeaderProc, nullptr);
        ASSERTMSG(header, "frameId");
        if (header)
            FrameSetNotifyTarget(header, static_cast<IGuildUpgradeQueueHeaderNotify*>(this));
    }
    m_list = inset->SetContent(QUEUE_LIST_STYLE, QUEUE_LIST_VIEW_FLAGS, CtlFrameListProc, nullptr);
}

// Looked up on each call instead of being stored; 0 means either the inset or its header does not
// exist.
uint32_t CGuildUpgradeQueue::Header() const {
    const uint32_t inset = GetChildFrame(GUILD_UPGRADE_QUEUE_CHILD_INSET);
    return inset ? CtlInstanceFromFrame<IInsetView>(inset)->GetHeaderFrame() : 0;
}

bool CGuildUpgradeQueue::IsEditing() const {
    const uint32_t header = Header();
    return header && CtlInstanceFromFrame<IGuildUpgradeQueueHeader>(header)->GetState() ==
                         GUILD_UPGRADE_QUEUE_STATE_EDITING;
}

bool CGuildUpgradeQueue::IsOurGuild(const GuildClient::IGuild* guild) const {
    // An event from another guild asserts and is then ignored by the callers. A null guild is
    // refused even when m_guild is null too.
    ASSERTMSG(m_guild == guild, "m_guild == guild");
    return guild && guild == m_guild;
}

void CGuildUpgradeQueue::SetGuild(GuildClient::IGuild* guild) {
    // Setting the same guild again must not register a second time, nor throw away an order being
    // edited.
    if (guild == m_guild)
        return;
    if (m_guild)
        m_guild->RemoveNotify(this);
    m_guild = guild;
    if (m_guild)
        m_guild->AddNotify(this);
    // Runs for a null guild as well: the list is emptied and the header hidden.
    Rebuild();
    RefreshHeader();
}

std::vector<uint32_t> CGuildUpgradeQueue::Items() const {
    std::vector<uint32_t> items;
    if (!m_list)
        return items;
    uint32_t frame = 0;
    uint32_t code = 0;
    // Walks the list by child code: the first item, then the one after the code just returned,
    // until the frame comes back as 0.
    CtlFrameListGetRelatedItem(m_list, CTL_FRAME_LIST_FIRST, 0, &frame, &code);
    while (frame) {
        items.push_back(frame);
        const uint32_t sibling = code;
        CtlFrameListGetRelatedItem(m_list, CTL_FRAME_LIST_AFTER, sibling, &frame, &code);
    }
    return items;
}

// Discards the items and makes new ones from the model, so index changes and removals that were
// not saved are lost. That is what makes it serve as the cancel of an edit.
void CGuildUpgradeQueue::Rebuild() {
    if (!m_list)
        return;
    // The list has no sort handler while items are added, since the comparison reads an index that
    // an item only receives at the end of its loop step. The handler is put back below and the
    // list sorted once.
    const FCtlFrameListSortHandler noOrder = nullptr;
    FrameSendMsg(m_list, CTL_FRAME_LIST_MSG_CLEAR, nullptr, nullptr);
    FrameSendMsg(m_list, CTL_FRAME_LIST_MSG_SET_SORT_HANDLER, const_cast<FCtlFrameListSortHandler*>(&noOrder), nullptr);
    const bool hasHeader = Header() != 0;
    const bool editing = IsEditing();
    const bool compact = FrameTestStyles(ThisFrame(), GUILD_UPGRADE_QUEUE_STYLE_COMPACT);
    uint32_t number = 0;
    for (const GuildClient::CUpgradeQueued* upgrade : QueueModelUpgrades(m_guild)) {
        // Counted before the compact form skips anything, so a number is the place in the whole
        // queue. With entry 1 waiting and entry 2 building, the compact list holds one item,
        // numbered 2.
        ++number;
        if (compact && !upgrade->IsBuilding())
            continue;
        // The number doubles as the item's child code. The code stays as given here, while the
        // index may change during an edit.
        const uint32_t item = CtlFrameListAddItem(m_list, QUEUE_ITEM_STYLE, number, GuildUpgradeQueueItemProc, nullptr);
        ASSERTMSG(item, "frameId");
        if (!item)
            continue;
        // With several base classes the interface's address can differ from that of this object,
        // so the cast has to name the interface the item calls.
        FrameSetNotifyTarget(item, static_cast<IGuildUpgradeQueueItemNotify*>(this));
        IGuildUpgradeQueueItem* entry = QueueItem(item);
        entry->SetUpgrade(upgrade);
        if (hasHeader)
            entry->SetEditMode(editing);
        entry->SetIndex(number);
    }
    const FCtlFrameListSortHandler byIndex = QueueItemSortsAfter;
    FrameSendMsg(m_list, CTL_FRAME_LIST_MSG_SET_SORT_HANDLER, const_cast<FCtlFrameListSortHandler*>(&byIndex), nullptr);
    FrameSendMsg(m_list, CTL_FRAME_LIST_MSG_SORT, nullptr, nullptr);
}

void CGuildUpgradeQueue::RefreshHeader() const {
    // Either right is enough to show the header; without a guild it is hidden.
    if (const uint32_t header = Header())
        FrameShow(header, m_guild && (m_guild->CanBoostUpgrades() || m_guild->CanQueueUpgrades()));
}

bool CGuildUpgradeQueue::ListFollowsModel() const {
    const std::vector<uint32_t> items = Items();
    const std::vector<const GuildClient::CUpgradeQueued*> upgrades = QueueModelUpgrades(m_guild);
    // A compact list leaves out waiting entries and would fail a comparison with the whole queue,
    // so it is never rebuilt from the frame check.
    if (FrameTestStyles(ThisFrame(), GUILD_UPGRADE_QUEUE_STYLE_COMPACT))
        return true;
    // Compares entry by entry and also by length: a list of A, B, C differs from a model of B, A,
    // C and from one of A, B.
    return std::equal(items.begin(), items.end(), upgrades.begin(), upgrades.end(),
                      [](uint32_t item, const GuildClient::CUpgradeQueued* upgrade) {
                          return QueueItem(item)->GetUpgrade() == upgrade;
                      });
}

// Only the player's own rank decides the header.
void CGuildUpgradeQueue::OnRolePermissionsChanged(GuildClient::IGuild* guild, GuildClient::IRole* role) {
    const GuildClient::IContext* guilds = GldCliContextGet();
    if (IsOurGuild(guild) && guilds && role == guilds->GetPlayerRole())
        RefreshHeader();
}

// The model sorts its queue once a whole update is in: the list's order
// is checked again on the next frame.
void CGuildUpgradeQueue::OnQueuedUpgradeAdded(GuildClient::IGuild* guild, const GuildClient::CUpgradeQueued*) {
    if (!IsOurGuild(guild))
        return;
    // Unlike a mere update, an added upgrade rebuilds the list at once, even during an edit.
    Rebuild();
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

void CGuildUpgradeQueue::OnQueuedUpgradeRemoved(GuildClient::IGuild* guild, const GuildClient::CUpgradeQueued*) {
    if (!IsOurGuild(guild))
        return;
    Rebuild();
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

void CGuildUpgradeQueue::OnQueuedUpgradeUpdated(GuildClient::IGuild* guild, const GuildClient::CUpgradeQueued*) {
    // Only asks for the check on the next frame, so a run of updates within one frame leads to one
    // comparison.
    if (IsOurGuild(guild))
        FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

// A new order from the server shows once the update is in, unless the
// player is editing the order.
void CGuildUpgradeQueue::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void*, void*) {
    // The message is wanted once per request; without this the check would run on every frame.
    FrameUnregisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    if (!IsEditing() && !ListFollowsModel())
        Rebuild();
}

void CGuildUpgradeQueue::OnGuildDestroyed(GuildClient::IGuild* guild) {
    if (!IsOurGuild(guild))
        return;
    m_guild->RemoveNotify(this);
    // Cleared so that the destructor and a later SetGuild() do not call into a guild that is gone.
    m_guild = nullptr;
}

void CGuildUpgradeQueue::OnQueueEditSaved() {
    // Saving an edit that changed nothing sends nothing.
    if (!m_dirty || !m_guild)
        return;
    std::vector<uint32_t> queueItemIds;
    for (const uint32_t item : Items()) {
        const IGuildUpgradeQueueItem* entry = QueueItem(item);
        // Items count from 1, the queue from 0: index 1 becomes 0. An index of 0 would wrap to the
        // largest unsigned value and be caught by the range check below.
        const uint32_t queueIndex = entry->GetIndex() - 1;
        ASSERTMSG(queueIndex < GUILD_UPGRADES_MAX_QUEUED_ITEMS, "newItem->queueIndex < GUILD_UPGRADES_MAX_QUEUED_ITEMS");
        if (queueIndex >= GUILD_UPGRADES_MAX_QUEUED_ITEMS || !entry->GetUpgrade())
            continue;
        // The ids go out in list order, which is index order because MoveItem() resorts both items
        // it swaps. A removed entry shows only by its absence: dropping the second of ids 7, 8, 9
        // sends 7, 9.
        queueItemIds.push_back(entry->GetUpgrade()->GetQueueItemId());
    }
    ASSERTMSG(queueItemIds.size() <= GUILD_UPGRADES_MAX_QUEUED_ITEMS, "queue.Count() <= GUILD_UPGRADES_MAX_QUEUED_ITEMS");
    m_guild->SetUpgradeQueueOrder(uint32_t(queueItemIds.size()), queueItemIds.data());
}

void CGuildUpgradeQueue::OnQueueEditStateChanged(uint32_t previousState) {
    // Leaving the edit forgets the change, so the header has to report a save before it reports
    // the new state; otherwise OnQueueEditSaved() would find nothing to send.
    if (previousState == GUILD_UPGRADE_QUEUE_STATE_EDITING)
        m_dirty = false;
    // Reads the header's present state, which means the header must have switched before it
    // notifies.
    const bool editing = IsEditing();
    for (const uint32_t item : Items())
        QueueItem(item)->SetEditMode(editing);
}

// Counts the listed items, not the model's queue, so an entry removed in the current edit no
// longer counts.
uint32_t CGuildUpgradeQueue::GetRunningCount() const {
    uint32_t running = 0;
    for (const uint32_t item : Items()) {
        const GuildClient::CUpgradeQueued* upgrade = QueueItem(item)->GetUpgrade();
        ASSERTMSG(upgrade, "upgrade");
        running += upgrade && upgrade->IsBuilding() ? 1 : 0;
    }
    return running;
}

uint32_t CGuildUpgradeQueue::GetItemCount() const {
    return uint32_t(Items().size());
}

void CGuildUpgradeQueue::RemoveItem(uint32_t itemFrame) {
    const IGuildUpgradeQueueItem* removed = QueueItem(itemFrame);
    if (!removed)
        return;
    m_dirty = true;
    // Read before the frame is destroyed, because the entry goes with it.
    const uint32_t index = removed->GetIndex();
    FrameDestroy(itemFrame);
    // Every item's buttons follow the shorter list.
    for (const uint32_t item : Items()) {
        IGuildUpgradeQueueItem* entry = QueueItem(item);
        // Closes the gap: removing index 2 from 1, 2, 3, 4 turns 3 into 2 and 4 into 3. Item 1 is
        // given its own index again so that its buttons are refreshed. MoveItem() needs indices
        // without gaps to find a neighbour.
        entry->SetIndex(entry->GetIndex() > index ? entry->GetIndex() - 1 : entry->GetIndex());
    }
}

// Swaps the item's index with its neighbour's below (down) or above (up);
// the buttons are only shown where that neighbour exists.
void CGuildUpgradeQueue::MoveItem(uint32_t itemFrame, bool down) {
    IGuildUpgradeQueueItem* moving = QueueItem(itemFrame);
    if (!moving)
        return;
    m_dirty = true;
    const uint32_t currentIndex = moving->GetIndex();
    ASSERTMSG(down || currentIndex, "currentIndex");
    // Moving up from 0 would wrap the unsigned target around.
    if (!down && !currentIndex)
        return;
    // Moving index 2 down gives target 3: the item holding 3 takes 2 and the moving one takes 3.
    // Moving index 1 up gives target 0, which no item holds, so nothing is swapped.
    const uint32_t target = down ? currentIndex + 1 : currentIndex - 1;
    const std::vector<uint32_t> items = Items();
    const auto partner = std::find_if(items.begin(), items.end(),
                                      [&](uint32_t item) { return QueueItem(item)->GetIndex() == target; });
    if (partner == items.end())
        return;
    // Both indices are set before either item is resorted, since the sort compares the indices of
    // both.
    QueueItem(*partner)->SetIndex(currentIndex);
    moving->SetIndex(target);
    for (const uint32_t frame : {itemFrame, *partner}) {
        // The list is told the item by its child code, not its index. After the first swap of
        // items 1 and 2, the item with code 1 has index 2.
        uint32_t code = FrameGetChildCode(frame);
        FrameSendMsg(m_list, CTL_FRAME_LIST_MSG_RESORT_ITEM, &code, nullptr);
    }
}

void CGuildUpgradeQueue::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    if (const uint32_t inset = GetChildFrame(GUILD_UPGRADE_QUEUE_CHILD_INSET))
        FrameSetRect(inset, {0, 0, sized->width, sized->height});
}

void CGuildUpgradeQueue::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    // Takes what is offered up to the limits: an offer of 250 by 900 is answered with 250 by 400.
    msg->answer[0] = std::min(msg->maxWidth, QUEUE_MAX_WIDTH);
    msg->answer[1] = std::min(msg->maxHeight, QUEUE_MAX_HEIGHT);
}

}  // namespace

}  // namespace Ui::GuildInfluence

void GuildUpgradeQueueProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildInfluence::CGuildUpgradeQueue::FrameProc(hdr, param, out);
}
