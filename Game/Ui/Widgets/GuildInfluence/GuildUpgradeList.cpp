/*
 * Fills a sorted frame list with the upgrades of one category that a guild can still buy, and
 * keeps it current as the guild's tech items change. Setting the category or guild leads to
 * Rebuild, which clears the list and passes the content's upgrades through Offer; Offer adds a row
 * when IsListed agrees and no row has that data id yet. Guild events use the same path for smaller
 * updates. The list is registered with the guild it holds, and that registration must end before
 * the pointer is replaced or dropped.
 */
#include "Game/Ui/Widgets/GuildInfluence/GuildUpgradeList.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentContext.h"
#include "Game/Guild/Cli/GldCliContext.h"
#include "Game/Guild/Cli/GldCliInfluence.h"
#include "Game/Ui/Widgets/Common/InsetView.h"
#include "Game/Ui/Widgets/GuildInfluence/GuildUpgradeItem.h"

#include <cstdint>

namespace Ui::GuildInfluence {

namespace {

constexpr uint32_t UPGRADE_LIST_INSET_STYLE = 0x90;
constexpr uint32_t UPGRADE_LIST_CONTENT_STYLE = 0x30;
constexpr uint32_t UPGRADE_LIST_VIEW_FLAGS = 0x1000;
constexpr uint32_t UPGRADE_LIST_ITEM_STYLE = 0x30;
// The content type walked by OfferAll, which casts each definition of it to IGuildUpgradeDef; the
// two have to change together.
constexpr uint32_t UPGRADE_LIST_CONTENT_TYPE = 13;
constexpr uint32_t UPGRADE_LIST_FLAG_DEV_ONLY = 1;
constexpr float UPGRADE_LIST_NATIVE_SIZE = 600;
// Indexed by research category, so the order of the entries matters. GuildUpgradeListCategoryTitle
// does the range check.
constexpr uint32_t UPGRADE_LIST_TITLES[GUILD_RESEARCH_CATEGORIES] = {173615, 173616, 173617, 173618};

// Null for frame 0. The cast relies on the list's items being created with
// GuildUpgradeListItemProc, as Offer does.
const Content::IGuildUpgradeDef* GuildUpgradeListItemDef(uint32_t itemFrame) {
    return itemFrame ? CtlInstanceFromFrame<IGuildUpgradeListItem>(itemFrame)->GetUpgradeDef() : nullptr;
}

// Also handed to OfferAll as its filter. The definition must not be null.
bool GuildUpgradeListIsResearch(const Content::IGuildUpgradeDef* upgradeDef) {
    return upgradeDef->GetUpgradeType() == Content::GUILD_UPGRADE_TYPE_RESEARCH_LEVEL;
}

// True when item a belongs after item b: available upgrades first, among
// them research levels last, then by required level and by cost. Without
// the player's guild nothing moves.
bool GuildUpgradeListComesAfter(uint32_t itemA, uint32_t itemB) {
    // The guild comes from the client context, not from a list's m_guild, since the handler is
    // given nothing but the two item frames.
    const GuildClient::IContext* guilds = GldCliContextGet();
    const GuildClient::IGuild* guild = guilds ? guilds->GetControlledGuild() : nullptr;
    const GuildClient::CInfluence* influence = guild ? guild->GetInfluence() : nullptr;
    const Content::IGuildUpgradeDef* a = GuildUpgradeListItemDef(itemA);
    const Content::IGuildUpgradeDef* b = GuildUpgradeListItemDef(itemB);
    if (!influence || !a || !b)
        return false;
    // When just one of the two is available, the other goes after it: with a locked and b
    // available this returns true.
    const bool metA = influence->ArePrerequisitesMet(a);
    if (metA != influence->ArePrerequisitesMet(b))
        return !metA;
    // Reached with both available or both locked. Research levels are set apart only among the
    // available ones; locked upgrades go straight to level and cost.
    if (metA && GuildUpgradeListIsResearch(a) != GuildUpgradeListIsResearch(b))
        return GuildUpgradeListIsResearch(a);
    if (a->GetUpgradeLevel() != b->GetUpgradeLevel())
        return a->GetUpgradeLevel() > b->GetUpgradeLevel();
    // With equal levels, a cost of 500 goes after 300. Equal costs give false both ways round, so
    // neither row is asked to move past the other.
    return uint32_t(a->GetCost()) > uint32_t(b->GetCost());
}

// While m_guild is set, this object is registered with it as a listener. SetGuild,
// OnGuildDestroyed and the destructor keep the two in step.
class CGuildUpgradeList final : public TFrame<CGuildUpgradeList, IGuildUpgradeList>, public GuildClient::IGuildNotify {
public:
    ~CGuildUpgradeList();

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // IGuildUpgradeList
    void SetCategory(uint32_t category) override;
    uint32_t GetCategory() const override { return m_category; }
    void SetGuild(GuildClient::IGuild* guild) override;

    // GuildClient::IGuildNotify
    void OnTechItemAdded(GuildClient::IGuild* guild, const GuildClient::CTechInventoryItem* item) override;
    void OnTechItemRemoved(GuildClient::IGuild* guild, const Content::IGuildUpgradeDef* upgradeDef) override;
    void OnGuildDestroyed(GuildClient::IGuild* guild) override;

private:
    IInsetView* Inset() const;
    uint32_t FrameList() const;
    bool IsListed(const Content::IGuildUpgradeDef* upgradeDef) const;
    void Offer(const Content::IGuildUpgradeDef* upgradeDef);
    // Every guild upgrade of the content, in content order, that passes.
    template <class FFilter>
    void OfferAll(FFilter filter);
    void Rebuild();

    // Starts as none, which makes Rebuild and the tech item events do nothing until SetCategory is
    // called. It never goes back to none, because SetCategory refuses that value.
    uint32_t m_category = GUILD_RESEARCH_CATEGORY_NONE;
    // Not owned. It is cleared when the guild announces its end, so the destructor does not call
    // into a guild that is gone.
    GuildClient::IGuild* m_guild = nullptr;
};

CGuildUpgradeList::~CGuildUpgradeList() {
    if (m_guild)
        m_guild->RemoveNotify(this);
}

// The inset view comes first because the frame list is created as its content. The sort handler is
// installed while the list is still empty, so it is there for every row added later. If either
// frame is missing, FrameList gives 0 and the other methods leave the list alone.
void CGuildUpgradeList::OnCreate(const void*) {
    FrameCreate(ThisFrame(), UPGRADE_LIST_INSET_STYLE, GUILD_UPGRADE_LIST_CHILD_INSET, InsetViewProc, nullptr);
    IInsetView* inset = Inset();
    const uint32_t list =
        inset ? inset->SetContent(UPGRADE_LIST_CONTENT_STYLE, UPGRADE_LIST_VIEW_FLAGS, CtlFrameListProc, nullptr) : 0;
    if (!list)
        return;
    FCtlFrameListSortHandler sort = GuildUpgradeListComesAfter;
    FrameSendMsg(list, CTL_FRAME_LIST_MSG_SET_SORT_HANDLER, &sort, nullptr);
}

IInsetView* CGuildUpgradeList::Inset() const {
    const uint32_t inset = GetChildFrame(GUILD_UPGRADE_LIST_CHILD_INSET);
    return inset ? CtlInstanceFromFrame<IInsetView>(inset) : nullptr;
}

uint32_t CGuildUpgradeList::FrameList() const {
    const IInsetView* inset = Inset();
    return inset ? inset->GetContentFrame() : 0;
}

// 0 to 3 are accepted. 4 is both the count and the value of none, so it asserts and, where asserts
// do not stop the program, is ignored.
void CGuildUpgradeList::SetCategory(uint32_t category) {
    ASSERTMSG(category < GUILD_RESEARCH_CATEGORIES, "No valid case for switch variable 'categoryType'");
    if (category >= GUILD_RESEARCH_CATEGORIES || category == m_category)
        return;
    m_category = category;
    Rebuild();
}

// The old registration ends before the pointer is overwritten, as it could not be undone
// afterwards. Called before SetCategory, this only registers and Rebuild returns early; called
// later, it refills the list, or empties it for a null guild.
void CGuildUpgradeList::SetGuild(GuildClient::IGuild* guild) {
    if (guild == m_guild)
        return;
    if (m_guild)
        m_guild->RemoveNotify(this);
    m_guild = guild;
    if (m_guild)
        m_guild->AddNotify(this);
    Rebuild();
}

// Of the list's category and not for developers only; bought again and
// again (boosts, consumables, outsourced queues), once (bank bags, queue
// slots, unlocks), or the next research level the guild can reach.
bool CGuildUpgradeList::IsListed(const Content::IGuildUpgradeDef* upgradeDef) const {
    ASSERTMSG(m_guild, "m_guild");
    ASSERTMSG(upgradeDef, "guildUpgradeDef");
    const GuildClient::CInfluence* influence = m_guild ? m_guild->GetInfluence() : nullptr;
    if (!influence || !upgradeDef)
        return false;
    if (upgradeDef->GetCategoryType() != m_category || (upgradeDef->GetFlags() & UPGRADE_LIST_FLAG_DEV_ONLY))
        return false;
    // For the types bought once, a single owned item is enough to take the upgrade off the list.
    // The repeatable types ignore the count. Neither group is tested for prerequisites, so locked
    // upgrades are listed as well and their rows show the level they need.
    const uint32_t owned = influence->GetOwnedCount(upgradeDef);
    switch (upgradeDef->GetUpgradeType()) {
        case Content::GUILD_UPGRADE_TYPE_BOOST:
        case Content::GUILD_UPGRADE_TYPE_CONSUMABLE:
        case Content::GUILD_UPGRADE_TYPE_QUEUE_OUTSOURCE:
            return true;
        case Content::GUILD_UPGRADE_TYPE_BANK_BAG:
        case Content::GUILD_UPGRADE_TYPE_QUEUE:
        case Content::GUILD_UPGRADE_TYPE_UNLOCK:
            return owned == 0;
        case Content::GUILD_UPGRADE_TYPE_RESEARCH_LEVEL: {
            const Content::IGuildUpgradeResearchLevel* research = upgradeDef->GetGuildUpgradeResearchLevel();
            ASSERTMSG(research, "researchLevel");
            // Unlike the other types, a research level is hidden until its prerequisites are met.
            // At research level 1, an upgrade unlocking level 1 is left out (1 < 1 is false), and
            // one unlocking level 2 is listed once its prerequisites are met and none is owned.
            return research && owned == 0 &&
                   int64_t(influence->GetResearchLevel(research->GetCategoryType())) < research->GetUnlockLevel() &&
                   influence->ArePrerequisitesMet(upgradeDef);
        }
        default:
            ASSERTMSG(false, "No valid case for switch variable 'guildUpgradeDef->GetUpgradeType()'");
            return false;
    }
}

// Can be called repeatedly for the same upgrade: the data id is the item's code, and a code
// already in the list is left as it is. A null definition is ignored.
void CGuildUpgradeList::Offer(const Content::IGuildUpgradeDef* upgradeDef) {
    const uint32_t list = FrameList();
    if (!list || !upgradeDef || !IsListed(upgradeDef))
        return;
    uint32_t code = upgradeDef->GetDataId();
    if (CtlFrameListGetItemFrameId(list, code))
        return;
    const uint32_t item = CtlFrameListAddItem(list, UPGRADE_LIST_ITEM_STYLE, code, GuildUpgradeListItemProc, nullptr);
    if (!item)
        return;
    // The definition has to be set before the resort, because the sort handler reads it back from
    // the row.
    CtlInstanceFromFrame<IGuildUpgradeListItem>(item)->SetUpgradeDef(m_guild, upgradeDef);
    // This message takes the address of the code, whereas the remove message in OnTechItemAdded
    // carries the code itself in the pointer.
    FrameSendMsg(list, CTL_FRAME_LIST_MSG_RESORT_ITEM, &code, nullptr);
}

// The cursor starts at 0 and is moved on by GetNext until it returns null. The filter only narrows
// what is offered; IsListed still decides on each upgrade.
template <class FFilter>
void CGuildUpgradeList::OfferAll(FFilter filter) {
    const Content::CContext* content = CnContextGet();
    if (!content)
        return;
    uint32_t cursor = 0;
    while (const Content::IContentDef* def = content->GetNext(UPGRADE_LIST_CONTENT_TYPE, &cursor)) {
        const auto* upgradeDef = static_cast<const Content::IGuildUpgradeDef*>(def);
        if (filter(upgradeDef))
            Offer(upgradeDef);
    }
}

void CGuildUpgradeList::Rebuild() {
    const uint32_t list = FrameList();
    if (m_category == GUILD_RESEARCH_CATEGORY_NONE || !list)
        return;
    // A list frame was found through the inset view, so Inset() is not null here. The title is set
    // before the guild is checked, so a list without a guild still names its category.
    Inset()->SetTitle(TextGetCoded(GuildUpgradeListCategoryTitle(m_category)));
    // Clearing comes before offering: Offer does not look at rows already present, so those of the
    // previous category or guild would stay.
    FrameSendMsg(list, CTL_FRAME_LIST_MSG_CLEAR, nullptr, nullptr);
    if (!m_guild)
        return;
    OfferAll([](const Content::IGuildUpgradeDef*) { return true; });
    FrameSendMsg(list, CTL_FRAME_LIST_MSG_SORT, nullptr, nullptr);
}

// A new research level can make the next one listed; the bought upgrade
// leaves the list unless it can be bought again.
void CGuildUpgradeList::OnTechItemAdded(GuildClient::IGuild* guild, const GuildClient::CTechInventoryItem* item) {
    ASSERTMSG(guild == m_guild, "guild == m_guild");
    const Content::IGuildUpgradeDef* upgradeDef = item ? item->GetUpgradeDef() : nullptr;
    const uint32_t list = FrameList();
    if (guild != m_guild || !upgradeDef || !list || m_category == GUILD_RESEARCH_CATEGORY_NONE)
        return;
    // Only research levels need offering again, since they alone are hidden while their
    // prerequisites are missing. The upgrades of other types are already listed if they belong
    // here.
    if (GuildUpgradeListIsResearch(upgradeDef))
        OfferAll(GuildUpgradeListIsResearch);
    // The new item may meet the prerequisites of rows already listed, which moves them up among
    // the available ones.
    FrameSendMsg(list, CTL_FRAME_LIST_MSG_SORT, nullptr, nullptr);
    // Asked after the item was added, so an unlock with an owned count of 1 is no longer listed
    // and its row goes, while a consumable stays. An upgrade without a row, such as one of another
    // category, ends here.
    if (IsListed(upgradeDef) || !CtlFrameListGetItemFrameId(list, upgradeDef->GetDataId()))
        return;
    FrameSendMsg(list, CTL_FRAME_LIST_MSG_REMOVE_ITEM, reinterpret_cast<void*>(uintptr_t(upgradeDef->GetDataId())),
                 nullptr);
}

// Losing the last item of a once-only upgrade brings its owned count back to 0, so it can be
// listed again. Offer handles an upgrade that still has its row.
void CGuildUpgradeList::OnTechItemRemoved(GuildClient::IGuild* guild, const Content::IGuildUpgradeDef* upgradeDef) {
    ASSERTMSG(guild == m_guild, "guild == m_guild");
    if (guild == m_guild && m_category != GUILD_RESEARCH_CATEGORY_NONE)
        Offer(upgradeDef);
}

void CGuildUpgradeList::OnGuildDestroyed(GuildClient::IGuild* guild) {
    ASSERTMSG(guild == m_guild, "guild == m_guild");
    if (guild != m_guild)
        return;
    // Unregisters while the guild can still be called, then forgets it, so neither SetGuild nor
    // the destructor touches it later. The rows stay until the next Rebuild clears them.
    m_guild->RemoveNotify(this);
    m_guild = nullptr;
}

// The inset view fills the whole frame from its origin.
void CGuildUpgradeList::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    if (const uint32_t inset = GetChildFrame(GUILD_UPGRADE_LIST_CHILD_INSET))
        FrameSetRect(inset, {0, 0, sized->width, sized->height});
}

// Answers a fixed 600 x 600, whatever rows are listed and whatever size was proposed.
void CGuildUpgradeList::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    msg->answer[0] = UPGRADE_LIST_NATIVE_SIZE;
    msg->answer[1] = UPGRADE_LIST_NATIVE_SIZE;
}

}  // namespace

// The range check keeps the lookup inside the table: 2 gives 173617, while 4, the value of none,
// gives 0.
uint32_t GuildUpgradeListCategoryTitle(uint32_t category) {
    return category < GUILD_RESEARCH_CATEGORIES ? UPGRADE_LIST_TITLES[category] : 0;
}

}  // namespace Ui::GuildInfluence

// The list class is local to its unnamed namespace, so other code creates a list through this
// procedure and reaches it through IGuildUpgradeList.
void GuildUpgradeListProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildInfluence::CGuildUpgradeList::FrameProc(hdr, param, out);
}
