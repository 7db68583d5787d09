/*
 * Shows a guild's stock of upgrades and its running boosts as sorted entries in collapsible
 * sections, inside a titled scroll view. CTechInventory builds the title and view and hands the
 * guild to CTechInventoryList, the view's content, which registers for guild and group
 * notifications and rebuilds its sections. Stock and boost notifications go through Update, which
 * looks up the current state again and adds, changes or removes one entry. Rank changes only
 * refresh the listed entries. The frames must exist before SetGuild is called, and Leave ends both
 * registrations when the guild changes or either the guild or the list is destroyed.
 */
#include "Game/Ui/Widgets/GuildInfluence/GuildTechInventory.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentContext.h"
#include "Game/Guild/Cli/GldCliContext.h"
#include "Game/Guild/Cli/GldCliInfluence.h"
#include "Game/Portal/Cli/PlCliContext.h"
#include "Game/Portal/Cli/PlCliGroup.h"
#include "Game/Ui/Controls/CtlCollapsible.h"
#include "Game/Ui/Controls/CtlScrollBar.h"
#include "Game/Ui/Widgets/GuildInfluence/GuildTechItem.h"

#include <algorithm>
#include <cstring>

namespace Ui::GuildInfluence {

namespace {

constexpr uint32_t TECH_INVENTORY_TITLE_STYLE = 0x90;
constexpr int32_t TECH_INVENTORY_TITLE_TEXT_STYLE = 9;
constexpr uint32_t TECH_INVENTORY_TEXT_TITLE = 173619;
constexpr uint32_t TECH_INVENTORY_VIEW_STYLE = 0x5030;
constexpr uint32_t TECH_INVENTORY_CONTENT_STYLE = 0x30;
constexpr float TECH_INVENTORY_GAP = 5;
constexpr uint32_t TECH_INVENTORY_SECTION_STYLE = 0x130;
constexpr uint32_t TECH_INVENTORY_SECTION_CONTENT_STYLE = 0;
constexpr uint32_t TECH_INVENTORY_ITEM_STYLE = 0;
// Indexed by section number, so the order must match the TECH_INVENTORY_LIST_CHILD_* values:
// boosts, consumables, unlocks.
constexpr uint32_t TECH_INVENTORY_SECTION_TEXTS[TECH_INVENTORY_SECTIONS] = {175953, 175954, 175955};
constexpr uint32_t TECH_INVENTORY_FOOTNOTE_STYLE = 0x30;
constexpr int32_t TECH_INVENTORY_FOOTNOTE_TEXT_STYLE = 5;
constexpr uint32_t TECH_INVENTORY_TEXT_FOOTNOTE = 70934;
// The order from top to bottom. Measuring and placing both walk this array, so a child added here
// is counted in the height and laid out alike.
constexpr uint32_t TECH_INVENTORY_LIST_CHILDREN[] = {
    TECH_INVENTORY_LIST_CHILD_BOOSTS, TECH_INVENTORY_LIST_CHILD_CONSUMABLES, TECH_INVENTORY_LIST_CHILD_UNLOCKS,
    TECH_INVENTORY_LIST_CHILD_FOOTNOTE};

// Frame id 0 means no entry and gives null, which lets the sort handler and Update pass on a
// lookup result unchecked.
ITechInventoryItem* GuildTechInventoryEntry(uint32_t itemFrame) {
    return itemFrame ? CtlInstanceFromFrame<ITechInventoryItem>(itemFrame) : nullptr;
}

// True when entry a belongs after entry b: running boosts first, the one
// ending soonest first; the others after them.
bool GuildTechInventoryComesAfter(uint32_t itemA, uint32_t itemB) {
    // A missing entry is treated as one without a boost, so it sorts behind the running ones.
    const ITechInventoryItem* a = GuildTechInventoryEntry(itemA);
    const ITechInventoryItem* b = GuildTechInventoryEntry(itemB);
    const GuildClient::IActiveUpgrade* boostA = a ? a->GetActiveUpgrade() : nullptr;
    const GuildClient::IActiveUpgrade* boostB = b ? b->GetActiveUpgrade() : nullptr;
    // With at least one boost missing, a goes after b only if b alone has one. Two entries without
    // boosts give false both ways, so neither has to follow the other.
    if (!boostA || !boostB)
        return !boostA && boostB;
    // With 60000 ms left on a and 30000 ms on b this is true, and a goes below b. Equal times give
    // false in both directions.
    return boostA->GetRemainingMs() > boostB->GetRemainingMs();
}

//============================================================================
// The sections' list

class CTechInventoryList final : public TFrame<CTechInventoryList, ITechInventoryList>,
                                 public GuildClient::IGuildNotify,
                                 public PortalClient::IGroupNotify {
public:
    // Ends the registrations, since the guild and the portal context would otherwise keep a
    // pointer to a destroyed list.
    ~CTechInventoryList();

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // ITechInventoryList
    void SetGuild(GuildClient::IGuild* guild) override;

    // GuildClient::IGuildNotify
    void OnActiveUpgradeAdded(GuildClient::IGuild* guild, const GuildClient::CActiveUpgrade* upgrade) override;
    void OnActiveUpgradeRemoved(GuildClient::IGuild* guild, const GuildClient::CActiveUpgrade* upgrade) override;
    void OnRolePermissionsChanged(GuildClient::IGuild* guild, GuildClient::IRole* role) override;
    void OnTechItemAdded(GuildClient::IGuild* guild, const GuildClient::CTechInventoryItem* item) override;
    void OnTechItemRemoved(GuildClient::IGuild* guild, const Content::IGuildUpgradeDef* upgradeDef) override;
    void OnTechItemChanged(GuildClient::IGuild* guild, const GuildClient::CTechInventoryItem* item,
                           uint32_t previousCount) override;
    void OnGuildDestroyed(GuildClient::IGuild* guild) override;

    // PortalClient::IGroupNotify: the client user's rank in the guild.
    void OnGroupMemberRoleChanged(PortalClient::IGroup* group, PortalClient::IUser* user,
                                  const char16_t* oldRole) override;

private:
    uint32_t SectionList(uint32_t section) const;
    // The default null for removedBoost means that no boost is on its way out, and the running
    // boost counts as found.
    void Update(const Content::IGuildUpgradeDef* upgradeDef, const GuildClient::IActiveUpgrade* removedBoost = nullptr);
    void Rebuild();
    void RefreshAll();
    void Leave();
    bool IsGuild(GuildClient::IGuild* guild) const;

    // Not owned. Non-null exactly while the list is registered with that guild; SetGuild and Leave
    // keep the pointer and the registration in step.
    GuildClient::IGuild* m_guild = nullptr;
};

CTechInventoryList::~CTechInventoryList() {
    Leave();
}

// Undoes what SetGuild registered. Clearing m_guild makes a second call do nothing, so the
// destructor can follow OnGuildDestroyed without unregistering twice.
void CTechInventoryList::Leave() {
    if (!m_guild)
        return;
    m_guild->RemoveNotify(this);
    // The portal context is fetched anew rather than stored, and may be gone by now, in which case
    // there is nothing to unregister from.
    if (PortalClient::IContext* portal = PlCliContextGet())
        portal->RemoveGroupNotify(this);
    m_guild = nullptr;
}

void CTechInventoryList::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    // The section number doubles as the collapsible's child code, which is how SectionList finds
    // it again later.
    for (uint32_t section = 0; section < TECH_INVENTORY_SECTIONS; ++section) {
        CtlCollapsibleCreate(self, TECH_INVENTORY_SECTION_STYLE, section, TECH_INVENTORY_SECTION_CONTENT_STYLE,
                             CtlFrameListProc, nullptr, TextGetCoded(TECH_INVENTORY_SECTION_TEXTS[section]));
        if (const uint32_t list = SectionList(section)) {
            // The message takes the address of a function pointer, hence the local variable
            // instead of the function's name.
            FCtlFrameListSortHandler sort = GuildTechInventoryComesAfter;
            FrameSendMsg(list, CTL_FRAME_LIST_MSG_SET_SORT_HANDLER, &sort, nullptr);
        }
    }
    // The record is a local, so it lives only until OnCreate returns. The const_cast is there
    // because FrameCreate takes its parameter as a non-const pointer.
    const CtlTextRecord footnote{TextGetCoded(TECH_INVENTORY_TEXT_FOOTNOTE)};
    if (const uint32_t text = FrameCreate(self, TECH_INVENTORY_FOOTNOTE_STYLE, TECH_INVENTORY_LIST_CHILD_FOOTNOTE,
                                          CtlTextFrameProc, const_cast<CtlTextRecord*>(&footnote)))
        CtlTextSetStyle(text, TECH_INVENTORY_FOOTNOTE_TEXT_STYLE);
}

// Gives the entry list inside a section's collapsible, or 0. The bound matters:
// TECH_INVENTORY_SECTION_NONE is 3, which is also the footnote's child code, and without the check
// the footnote's text frame would be asked for collapsible content.
uint32_t CTechInventoryList::SectionList(uint32_t section) const {
    const uint32_t frame = section < TECH_INVENTORY_SECTIONS ? GetChildFrame(section) : 0;
    return frame ? CtlCollapsibleGetContentFrame(frame) : 0;
}

// Guards the guild notifications: one for another guild asserts and is then turned away as well. A
// null guild gives false even while m_guild is null too, so callers may use m_guild after a true
// answer.
bool CTechInventoryList::IsGuild(GuildClient::IGuild* guild) const {
    ASSERTMSG(m_guild == guild, "m_guild == guild");
    return guild && guild == m_guild;
}

void CTechInventoryList::SetGuild(GuildClient::IGuild* guild) {
    if (guild == m_guild)
        return;
    // The old guild has to be left before m_guild is overwritten, because Leave unregisters
    // through that pointer.
    Leave();
    m_guild = guild;
    if (m_guild) {
        m_guild->AddNotify(this);
        if (PortalClient::IContext* portal = PlCliContextGet())
            portal->AddGroupNotify(this);
    }
    // Runs for null too: Rebuild then clears the sections and stops, which empties the display.
    Rebuild();
}

// The entry of an upgrade follows the guild's stock and running boost of
// it: a consumable needs stock, anything else stock or a running boost.
// removedBoost is a boost on its way out, counted as not running.
void CTechInventoryList::Update(const Content::IGuildUpgradeDef* upgradeDef,
                                const GuildClient::IActiveUpgrade* removedBoost) {
    ASSERTMSG(upgradeDef, "upgradeDef");
    ASSERTMSG(m_guild, "m_guild");
    GuildClient::CInfluence* influence = m_guild ? m_guild->GetInfluence() : nullptr;
    if (!upgradeDef || !influence)
        return;
    // The influence's stock entries are all of its own class.
    const auto* techItem = static_cast<const GuildClient::CTechInventoryItem*>(influence->FindTechItem(upgradeDef));
    // Stock and boost are both looked up here rather than taken from the notification, so every
    // caller ends in the same state however often or in whatever order it calls.
    const GuildClient::IActiveUpgrade* boost = influence->FindActiveUpgrade(upgradeDef);
    // The influence still lists a boost during its removal notice, so it has to be masked here or
    // the entry would stay. With the default null this changes nothing: a found boost differs from
    // null, and a missing one is null already.
    if (boost == removedBoost)
        boost = nullptr;
    const uint32_t section = GuildTechInventorySection(upgradeDef->GetUpgradeType());
    const uint32_t list = SectionList(section);
    // Research levels and unknown types end here, because their section number is past the last
    // list.
    if (!list)
        return;
    // The upgrade's data id is the entry's code in its list, which gives each upgrade at most one
    // entry and lets later updates find it.
    uint32_t code = upgradeDef->GetDataId();
    uint32_t entry = CtlFrameListGetItemFrameId(list, code);
    // A boost with no stock but still running stays listed; once the boost ends too, it goes. A
    // consumable without stock goes even if a running boost is found for it.
    if (!techItem && (!boost || upgradeDef->GetUpgradeType() == Content::GUILD_UPGRADE_TYPE_CONSUMABLE)) {
        // The remove message carries the code itself in the pointer parameter, while the resort
        // message below takes the code's address.
        if (entry)
            FrameSendMsg(list, CTL_FRAME_LIST_MSG_REMOVE_ITEM, reinterpret_cast<void*>(uintptr_t(code)), nullptr);
        return;
    }
    if (!entry)
        entry = CtlFrameListAddItem(list, TECH_INVENTORY_ITEM_STYLE, code, GuildTechItemProc, nullptr);
    ITechInventoryItem* item = GuildTechInventoryEntry(entry);
    if (!item)
        return;
    // Boost and stock are set before the refresh, and the resort comes last because the sort
    // handler reads the boost from the entry. Either pointer may be null here, but not both.
    item->SetActiveUpgrade(boost);
    item->SetTechItem(techItem);
    item->Refresh();
    FrameSendMsg(list, CTL_FRAME_LIST_MSG_RESORT_ITEM, &code, nullptr);
}

void CTechInventoryList::Rebuild() {
    for (uint32_t section = 0; section < TECH_INVENTORY_SECTIONS; ++section) {
        // Cleared before the guild is looked at, so entries of the previous guild go even when
        // there is no new guild or it has no influence.
        if (const uint32_t list = SectionList(section))
            FrameSendMsg(list, CTL_FRAME_LIST_MSG_CLEAR, nullptr, nullptr);
    }
    const GuildClient::CInfluence* influence = m_guild ? m_guild->GetInfluence() : nullptr;
    if (!influence)
        return;
    uint32_t enumIndex = 0;
    // The first pass lists the stock, the second adds boosts that run without stock. An upgrade
    // found in both is updated twice but listed once, since the second Update finds the entry by
    // its code.
    while (const GuildClient::ITechInventoryItem* techItem = influence->EnumTechItems(&enumIndex)) {
        if (techItem->GetUpgradeDef())
            Update(techItem->GetUpgradeDef());
    }
    // The enumeration keeps its position in enumIndex, so it must start from 0 again for the
    // boosts.
    enumIndex = 0;
    while (const GuildClient::IActiveUpgrade* boost = influence->EnumActiveUpgrades(&enumIndex)) {
        if (boost->GetUpgradeDef())
            Update(boost->GetUpgradeDef());
    }
    for (uint32_t section = 0; section < TECH_INVENTORY_SECTIONS; ++section) {
        if (const uint32_t list = SectionList(section))
            FrameSendMsg(list, CTL_FRAME_LIST_MSG_SORT, nullptr, nullptr);
    }
}

// Has each entry redraw its state without adding, removing or resorting, which is enough when only
// the player's rights have changed.
void CTechInventoryList::RefreshAll() {
    for (uint32_t section = 0; section < TECH_INVENTORY_SECTIONS; ++section) {
        const uint32_t list = SectionList(section);
        uint32_t entry = 0;
        // If the section has no list, entry stays 0 and the walk is skipped.
        if (list)
            CtlFrameListGetRelatedItem(list, CTL_FRAME_LIST_FIRST, 0, &entry, nullptr);
        while (entry) {
            GuildTechInventoryEntry(entry)->Refresh();
            // The walk moves on by code: the code of the current entry is the anchor for finding
            // the one after it.
            const uint32_t code = FrameGetChildCode(entry);
            CtlFrameListGetRelatedItem(list, CTL_FRAME_LIST_AFTER, code, &entry, nullptr);
        }
    }
}

void CTechInventoryList::OnActiveUpgradeAdded(GuildClient::IGuild* guild, const GuildClient::CActiveUpgrade* upgrade) {
    ASSERTMSG(upgrade, "boost");
    if (IsGuild(guild) && upgrade)
        Update(upgrade->GetUpgradeDef());
}

// The boost is still the influence's during the call.
void CTechInventoryList::OnActiveUpgradeRemoved(GuildClient::IGuild* guild, const GuildClient::CActiveUpgrade* upgrade) {
    ASSERTMSG(upgrade, "boost");
    // Passes the boost itself along so that Update counts it as ended. Without stock the entry is
    // removed, otherwise it stays and sorts among those without a boost.
    if (IsGuild(guild) && upgrade)
        Update(upgrade->GetUpgradeDef(), upgrade);
}

void CTechInventoryList::OnTechItemAdded(GuildClient::IGuild* guild, const GuildClient::CTechInventoryItem* item) {
    ASSERTMSG(item, "techItem");
    if (IsGuild(guild) && item && item->GetUpgradeDef())
        Update(item->GetUpgradeDef());
}

void CTechInventoryList::OnTechItemRemoved(GuildClient::IGuild* guild, const Content::IGuildUpgradeDef* upgradeDef) {
    // Only the definition arrives here, not a stock item. Update looks the stock up again, and a
    // boost still running keeps its entry.
    if (IsGuild(guild) && upgradeDef)
        Update(upgradeDef);
}

void CTechInventoryList::OnTechItemChanged(GuildClient::IGuild* guild, const GuildClient::CTechInventoryItem* item,
                                           uint32_t) {
    ASSERTMSG(item, "techItem");
    if (IsGuild(guild) && item && item->GetUpgradeDef())
        Update(item->GetUpgradeDef());
}

// The player's rank may give or take the right to activate.
void CTechInventoryList::OnRolePermissionsChanged(GuildClient::IGuild* guild, GuildClient::IRole* role) {
    const GuildClient::IContext* guilds = GldCliContextGet();
    // Changes to other roles leave the entries alone, as they don't affect what this player may
    // do.
    if (IsGuild(guild) && role && guilds && role == guilds->GetPlayerRole())
        RefreshAll();
}

void CTechInventoryList::OnGroupMemberRoleChanged(PortalClient::IGroup* group, PortalClient::IUser* user,
                                                  const char16_t*) {
    PortalClient::IContext* portal = PlCliContextGet();
    // Without a guild this is null, and the check for a null group below keeps that from matching.
    const PortalClient::IGroup* guildGroup = m_guild ? m_guild->GetGroup() : nullptr;
    // Other groups and other members are ignored; only the client user's own rank in this guild
    // matters.
    if (!portal || !group || !user || group != guildGroup || user != portal->GetClientUser())
        return;
    RefreshAll();
}

void CTechInventoryList::OnGuildDestroyed(GuildClient::IGuild* guild) {
    // Leaves the guild while the pointer is still held, so nothing here refers to it after the
    // notification.
    if (IsGuild(guild))
        Leave();
}

// From the top down: a gap, then each child at full width.
void CTechInventoryList::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    // The y axis points up, so layout starts at the frame's height and works down. In a frame 200
    // high, a first child 40 high gets 155 to 195, and the next one starts below a further gap, at
    // 150.
    float top = sized->height;
    for (const uint32_t code : TECH_INVENTORY_LIST_CHILDREN) {
        const uint32_t child = GetChildFrame(code);
        // The gap is taken even for a missing child, just as the native size counts it, so the two
        // stay equal.
        top -= TECH_INVENTORY_GAP;
        if (!child)
            continue;
        const float height = FrameGetNativeSizeFit(child, {sized->width, 0}).y;
        FrameSetRect(child, {0, top - height, sized->width, top});
        top -= height;
    }
}

void CTechInventoryList::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    float height = 0;
    for (const uint32_t code : TECH_INVENTORY_LIST_CHILDREN) {
        const uint32_t child = GetChildFrame(code);
        // Heights of 40, 30, 20 and 15 with four gaps of 5 give 125, the space the layout uses at
        // the same width.
        height += TECH_INVENTORY_GAP + (child ? FrameGetNativeSizeFit(child, {msg->maxWidth, 0}).y : 0);
    }
    msg->answer[0] = msg->maxWidth;
    msg->answer[1] = height;
}

//============================================================================
// The pane

class CTechInventory final : public TFrame<CTechInventory, ITechInventory> {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // ITechInventory
    void SetGuild(GuildClient::IGuild* guild) override;
};

void CTechInventory::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    if (const uint32_t text =
            FrameCreate(self, TECH_INVENTORY_TITLE_STYLE, TECH_INVENTORY_CHILD_TITLE, CtlTextFrameProc, nullptr)) {
        CtlTextSetStyle(text, TECH_INVENTORY_TITLE_TEXT_STYLE);
        CtlTextSetCodedText(text, TextGetCoded(TECH_INVENTORY_TEXT_TITLE));
    }
    // The section list is created as the scroll view's content, not as a direct child of the pane,
    // so SetGuild has to reach it through the view.
    if (const uint32_t view =
            FrameCreate(self, TECH_INVENTORY_VIEW_STYLE, TECH_INVENTORY_CHILD_VIEW, CtlScrollViewProc, nullptr))
        CtlViewSetContent(view, TECH_INVENTORY_CONTENT_STYLE, GuildTechInventoryListProc, nullptr);
}

// The guild is not stored in the pane: without a view or its content the call has no effect, so it
// must come after creation.
void CTechInventory::SetGuild(GuildClient::IGuild* guild) {
    const uint32_t view = GetChildFrame(TECH_INVENTORY_CHILD_VIEW);
    const uint32_t list = view ? CtlViewGetContentFrameId(view) : 0;
    if (list)
        CtlInstanceFromFrame<ITechInventoryList>(list)->SetGuild(guild);
}

// The title at the top left; the view 5 px below it over the rest.
void CTechInventory::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    float top = sized->height;
    if (const uint32_t title = GetChildFrame(TECH_INVENTORY_CHILD_TITLE)) {
        const Vec2 size = FrameGetNativeSizeFit(title, {sized->width, 0});
        // The title keeps its natural width but is cut to the pane's. In a pane 300 high, a title
        // 20 high takes 280 to 300, and the view below gets 0 to 275.
        FrameSetRect(title, {0, top - size.y, std::min(size.x, sized->width), top});
        top -= size.y + TECH_INVENTORY_GAP;
    }
    if (const uint32_t view = GetChildFrame(TECH_INVENTORY_CHILD_VIEW))
        FrameSetRect(view, {0, 0, sized->width, std::max(0.0f, top)});
}

void CTechInventory::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    // Takes the full space offered, since the content scrolls within it and need not fit.
    msg->answer[0] = msg->maxWidth;
    msg->answer[1] = msg->maxHeight;
}

}  // namespace

// A type past the known ones is left out, with a Warning line.
uint32_t GuildTechInventorySection(uint32_t upgradeType) {
    // The answer is used as a child code and as an index below TECH_INVENTORY_SECTIONS. A new
    // upgrade type needs a case here, or Update leaves it out.
    switch (upgradeType) {
        case Content::GUILD_UPGRADE_TYPE_BOOST:
            return TECH_INVENTORY_LIST_CHILD_BOOSTS;
        case Content::GUILD_UPGRADE_TYPE_CONSUMABLE:
        case Content::GUILD_UPGRADE_TYPE_QUEUE_OUTSOURCE:
            return TECH_INVENTORY_LIST_CHILD_CONSUMABLES;
        case Content::GUILD_UPGRADE_TYPE_BANK_BAG:
        case Content::GUILD_UPGRADE_TYPE_QUEUE:
        case Content::GUILD_UPGRADE_TYPE_UNLOCK:
            return TECH_INVENTORY_LIST_CHILD_UNLOCKS;
        // Known but deliberately unlisted, so it gets its own case and no log line.
        case Content::GUILD_UPGRADE_TYPE_RESEARCH_LEVEL:
            return TECH_INVENTORY_SECTION_NONE;
        default:
            LogMsg(LOG_SEVERITY_DEBUG, "Warning: guild tech item of upgrade type %u left out: the types are 0 to 6",
                   upgradeType);
            return TECH_INVENTORY_SECTION_NONE;
    }
}

}  // namespace Ui::GuildInfluence

void GuildTechInventoryProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildInfluence::CTechInventory::FrameProc(hdr, param, out);
}

void GuildTechInventoryListProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildInfluence::CTechInventoryList::FrameProc(hdr, param, out);
}
