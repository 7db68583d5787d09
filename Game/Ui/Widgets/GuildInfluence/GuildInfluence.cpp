/*
 * Builds and runs the page for the guild the player controls: a left column with caption,
 * influence figure, category list and upgrade queue, and a content pane to its right. The guild is
 * looked up once, when the page is created, and the page listens to it until the guild or the page
 * goes. A row chosen in the list comes back through the notify interface to SelectCategory, which
 * swaps the content pane between the tech inventory and an upgrade list. One table maps each
 * category type to its research category and tooltip, and both the free functions and the page
 * read it. Children are found by child code whenever they are needed, so a child that couldn't be
 * created is passed over by layout and refresh.
 */
#include "Game/Ui/Widgets/GuildInfluence/GuildInfluence.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Game/Guild/Cli/GldCliContext.h"
#include "Game/Ui/Widgets/Common/InsetView.h"
#include "Game/Ui/Widgets/GuildInfluence/GuildInfluenceDisplay.h"
#include "Game/Ui/Widgets/GuildInfluence/GuildTechInventory.h"
#include "Game/Ui/Widgets/GuildInfluence/GuildUpgradeList.h"
#include "Game/Ui/Widgets/GuildInfluence/GuildUpgradeQueue.h"

#include <algorithm>

namespace Ui::GuildInfluence {

namespace {

constexpr uint32_t PAGE_CHILD_STYLE = 0x90;
constexpr uint32_t PAGE_LIST_STYLE = 0x10;
constexpr uint32_t PAGE_LIST_VIEW_FLAGS = 0x1000;
constexpr uint32_t PAGE_ENTRY_STYLE = 0x30;
constexpr int32_t PAGE_CAPTION_TEXT_STYLE = 9;
constexpr int32_t PAGE_DISPLAY_TEXT_STYLE = 7;
// The content starts 15 px right of the 250 px column, which leaves a gutter between them.
constexpr float PAGE_CONTENT_LEFT = 265;
constexpr float PAGE_COLUMN_WIDTH = 250;
constexpr float PAGE_TOP_MARGIN = 10;
constexpr float PAGE_CAPTION_GAP = 5;
constexpr float PAGE_DISPLAY_GAP = 8;
constexpr float PAGE_LIST_GAP = 16;

// The category type is the index into the table and isn't stored, so the order of the rows has to
// match the order of the types.
struct CategoryRow {
    uint32_t researchCategory;
    uint32_t toolTip;
};

// By category type: the tech inventory, then Politics, ArtOfWar, Economy
// and Architecture.
constexpr CategoryRow CATEGORY_ROWS[GUILD_CATEGORY_TYPES] = {
    {GUILD_RESEARCH_CATEGORY_NONE, 90632}, {3, 90631}, {1, 90629}, {2, 90630}, {0, 90628},
};

}  // namespace

// Type 1 gives research category 3 and type 4 gives 0. Type 0 and types out of range both give
// GUILD_RESEARCH_CATEGORY_NONE, with no assert. Callers test the result against
// GUILD_RESEARCH_CATEGORIES, so the none value must not be below that count.
uint32_t GuildCategoryResearchCategory(uint32_t categoryType) {
    return categoryType < GUILD_CATEGORY_TYPES ? CATEGORY_ROWS[categoryType].researchCategory
                                               : GUILD_RESEARCH_CATEGORY_NONE;
}

// The upgrade list supplies the titles of research categories, which keeps row and pane titles the
// same; a type without a research category gets the tech inventory title.
uint32_t GuildCategoryTitle(uint32_t categoryType) {
    ASSERTMSG(categoryType < GUILD_CATEGORY_TYPES, "No valid case for switch variable 'type'");
    const uint32_t research = GuildCategoryResearchCategory(categoryType);
    return research < GUILD_RESEARCH_CATEGORIES ? GuildUpgradeListCategoryTitle(research)
                                                : GUILD_INFLUENCE_TEXT_TECH_INVENTORY;
}

// Returns text id 0 for a type out of range, after the assert.
uint32_t GuildCategoryToolTip(uint32_t categoryType) {
    ASSERTMSG(categoryType < GUILD_CATEGORY_TYPES, "No valid case for switch variable 'type'");
    return categoryType < GUILD_CATEGORY_TYPES ? CATEGORY_ROWS[categoryType].toolTip : 0;
}

namespace {

class CGuildInfluence final : public TFrame<CGuildInfluence, IGuildInfluence>,
                              public GuildClient::IGuildNotify,
                              public ICtlTextNotify,
                              public ICategoryItemNotify {
public:
    ~CGuildInfluence();

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // IGuildInfluence
    uint32_t GetSelectedCategory() const override { return m_selected; }
    void SelectCategory(uint32_t categoryType) override;

    // GuildClient::IGuildNotify
    void OnInfluenceChanged(GuildClient::IGuild* guild, int64_t previous) override;
    void OnGuildDestroyed(GuildClient::IGuild* guild) override;

    // ICtlTextNotify
    void OnTextMouse(uint32_t, const CtlTextMouseMsg&) override {}
    void OnTextHover(uint32_t, const CtlTextHoverMsg&) override {}
    void OnTextEdited(uint32_t, TFArray<char16_t>*) override {}
    void OnTextReplaced(uint32_t, uint32_t) override {}

    // ICategoryItemNotify
    void OnCategoryChosen(uint32_t categoryType) override { SelectCategory(categoryType); }

private:
    void CreateCategoryList();
    uint32_t CategoryList() const;
    ICategoryItem* Entry(uint32_t categoryType) const;
    void CreateContent(uint32_t categoryType);
    void RefreshInfluence() const;

    // Set only while the page is registered as the guild's listener; null when no guild was
    // controlled at creation or once the guild has gone.
    GuildClient::IGuild* m_guild = nullptr;
    // The start value must differ from 0, or the first SelectCategory(0) would count as no change
    // and build no pane.
    uint32_t m_selected = GUILD_CATEGORY_TYPE_NONE;
};

// OnGuildDestroyed clears m_guild, so a guild that went first is not called here.
CGuildInfluence::~CGuildInfluence() {
    if (m_guild)
        m_guild->RemoveNotify(this);
}

// Without a controlled guild the page stays without children and nothing is selected; the guild is
// not looked up again later.
void CGuildInfluence::OnCreate(const void*) {
    const GuildClient::IContext* guilds = GldCliContextGet();
    m_guild = guilds ? guilds->GetControlledGuild() : nullptr;
    if (!m_guild)
        return;
    m_guild->AddNotify(this);
    const uint32_t self = ThisFrame();
    // The children's style takes the page as the caption's notify target.
    if (const uint32_t text = FrameCreate(self, PAGE_CHILD_STYLE, GUILD_INFLUENCE_CHILD_CAPTION, CtlTextFrameProc,
                                          static_cast<ICtlTextNotify*>(this))) {
        CtlTextSetStyle(text, PAGE_CAPTION_TEXT_STYLE);
        CtlTextSetCodedText(text, TextGetCoded(GUILD_INFLUENCE_TEXT_CAPTION));
    }
    if (const uint32_t display =
            FrameCreate(self, PAGE_CHILD_STYLE, GUILD_INFLUENCE_CHILD_DISPLAY, GuildInfluenceDisplayProc, nullptr))
        CtlInstanceFromFrame<GuildDialog::IGuildInfluenceDisplay>(display)->SetTextStyle(PAGE_DISPLAY_TEXT_STYLE);
    // Gives the display its first figure; it has to follow the display's creation, because the
    // refresh looks that child up.
    RefreshInfluence();
    if (const uint32_t queue = FrameCreate(self, PAGE_CHILD_STYLE, GUILD_INFLUENCE_CHILD_QUEUE, GuildUpgradeQueueProc, nullptr))
        CtlInstanceFromFrame<IGuildUpgradeQueue>(queue)->SetGuild(m_guild);
    // The rows must exist before the first selection, since SelectCategory looks up the row to
    // mark. Type 0 opens the page on the tech inventory.
    CreateCategoryList();
    SelectCategory(0);
}

void CGuildInfluence::CreateCategoryList() {
    if (!FrameCreate(ThisFrame(), PAGE_CHILD_STYLE, GUILD_INFLUENCE_CHILD_CATEGORIES, InsetViewProc, nullptr))
        return;
    IInsetView* inset = CtlInstanceFromFrame<IInsetView>(GetChildFrame(GUILD_INFLUENCE_CHILD_CATEGORIES));
    inset->SetTitle(TextGetCoded(GUILD_INFLUENCE_TEXT_CATEGORIES));
    const uint32_t list = inset->SetContent(PAGE_LIST_STYLE, PAGE_LIST_VIEW_FLAGS, CtlFrameListProc, nullptr);
    if (!list)
        return;
    // The category type doubles as the list's item code, which is how Entry finds a row again.
    for (uint32_t type = 0; type < GUILD_CATEGORY_TYPES; ++type) {
        const uint32_t entry = CtlFrameListAddItem(list, PAGE_ENTRY_STYLE, type, GuildInfluenceCategoryProc, nullptr);
        // A row that can't be made is left out and the remaining ones are still added.
        if (!entry)
            continue;
        // Choosing a row reaches OnCategoryChosen through this target. The cast hands over that
        // one base of a class that has several.
        FrameSetNotifyTarget(entry, static_cast<ICategoryItemNotify*>(this));
        ICategoryItem* item = CtlInstanceFromFrame<ICategoryItem>(entry);
        item->SetCategoryType(type);
        item->SetGuild(m_guild);
    }
}

// The list is the inset view's content and not a direct child of the page, so it is reached
// through the inset; 0 when there is no inset.
uint32_t CGuildInfluence::CategoryList() const {
    const uint32_t inset = GetChildFrame(GUILD_INFLUENCE_CHILD_CATEGORIES);
    return inset ? CtlInstanceFromFrame<IInsetView>(inset)->GetContentFrame() : 0;
}

// Expects the list and the row to exist and asserts otherwise; callers still have to check for
// null.
ICategoryItem* CGuildInfluence::Entry(uint32_t categoryType) const {
    const uint32_t list = CategoryList();
    ASSERTMSG(list, "frameListId");
    const uint32_t entry = list ? CtlFrameListGetItemFrameId(list, categoryType) : 0;
    ASSERTMSG(entry, "categoryFrameId");
    return entry ? CtlInstanceFromFrame<ICategoryItem>(entry) : nullptr;
}

// Choosing the current category again does nothing, so its pane is kept and not rebuilt. A type
// out of range asserts and leaves the selection alone.
void CGuildInfluence::SelectCategory(uint32_t categoryType) {
    ASSERTMSG(categoryType < GUILD_CATEGORY_TYPES, "categoryType < GUILD_CATEGORY_TYPES");
    if (categoryType >= GUILD_CATEGORY_TYPES || categoryType == m_selected)
        return;
    // The old pane goes before CreateContent runs, because both panes use the same child code.
    if (const uint32_t content = GetChildFrame(GUILD_INFLUENCE_CHILD_CONTENT))
        FrameDestroy(content);
    // Unmarks the old row while m_selected still names it; on the first selection there is none to
    // unmark.
    if (m_selected < GUILD_CATEGORY_TYPES) {
        if (ICategoryItem* previous = Entry(m_selected))
            previous->SetSelected(false);
    }
    m_selected = categoryType;
    if (ICategoryItem* chosen = Entry(categoryType))
        chosen->SetSelected(true);
    CreateContent(categoryType);
    // The new pane has no rectangle yet; the sizing handler places it.
    FrameInvalidateLayout(ThisFrame());
}

// Type 0 has no research category and gets the tech inventory; type 2, for example, gets an
// upgrade list set to research category 1. After the guild has gone m_guild is null, and that null
// is what the new pane receives.
void CGuildInfluence::CreateContent(uint32_t categoryType) {
    const uint32_t self = ThisFrame();
    const uint32_t research = GuildCategoryResearchCategory(categoryType);
    if (research >= GUILD_RESEARCH_CATEGORIES) {
        if (const uint32_t pane =
                FrameCreate(self, PAGE_CHILD_STYLE, GUILD_INFLUENCE_CHILD_CONTENT, GuildTechInventoryProc, nullptr))
            CtlInstanceFromFrame<ITechInventory>(pane)->SetGuild(m_guild);
        return;
    }
    if (const uint32_t pane = FrameCreate(self, PAGE_CHILD_STYLE, GUILD_INFLUENCE_CHILD_CONTENT, GuildUpgradeListProc, nullptr)) {
        IGuildUpgradeList* list = CtlInstanceFromFrame<IGuildUpgradeList>(pane);
        list->SetGuild(m_guild);
        list->SetCategory(research);
    }
}

void CGuildInfluence::RefreshInfluence() const {
    const uint32_t display = GetChildFrame(GUILD_INFLUENCE_CHILD_DISPLAY);
    if (display && m_guild)
        CtlInstanceFromFrame<GuildDialog::IGuildInfluenceDisplay>(display)->SetInfluence(m_guild->GetAvailableInfluence());
}

// The previous amount is ignored, as the refresh reads the current one from the guild.
void CGuildInfluence::OnInfluenceChanged(GuildClient::IGuild* guild, int64_t) {
    ASSERTMSG(m_guild == guild, "m_guild == guild");
    if (guild == m_guild)
        RefreshInfluence();
}

// The children keep what they show.
void CGuildInfluence::OnGuildDestroyed(GuildClient::IGuild* guild) {
    ASSERTMSG(m_guild == guild, "m_guild == guild");
    if (guild != m_guild)
        return;
    // Clearing the pointer after unregistering keeps the destructor and RefreshInfluence from
    // using a guild that is gone.
    m_guild->RemoveNotify(this);
    m_guild = nullptr;
}

// The content pane right of a 265 px strip; the left column 250 px wide,
// from the top: a margin, the caption, the influence, the category list,
// and the queue over the rest.
void CGuildInfluence::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    // On a page narrower than 265 px the left edge is held to the page's width, so the pane gets
    // zero width and not a negative one.
    if (const uint32_t content = GetChildFrame(GUILD_INFLUENCE_CHILD_CONTENT))
        FrameSetRect(content, {std::min(PAGE_CONTENT_LEFT, sized->width), 0, sized->width, sized->height});
    const float width = std::min(PAGE_COLUMN_WIDTH, sized->width);
    // Heights count up from the bottom edge, so top starts high and falls with each child placed.
    // On a page 600 high it starts at 590.
    float top = sized->height - PAGE_TOP_MARGIN;
    // Centres a child in the column at its native size and moves top below it. A caption of 100 by
    // 20 in a 250 px column with top at 590 lands at x 75, y 570, and top becomes 565. A missing
    // child uses neither height nor gap.
    const auto placeCentred = [&](uint32_t code, float gapBelow) {
        const uint32_t child = GetChildFrame(code);
        if (!child)
            return;
        // On a low page top can fall below zero, so it is clamped wherever it serves as a size or
        // an edge.
        const Vec2 size = FrameGetNativeSizeFit(child, {width, std::max(0.0f, top)});
        FrameSetPosAndSize(child, {(width - size.x) / 2, top - size.y}, size);
        top -= size.y + gapBelow;
    };
    placeCentred(GUILD_INFLUENCE_CHILD_CAPTION, PAGE_CAPTION_GAP);
    placeCentred(GUILD_INFLUENCE_CHILD_DISPLAY, PAGE_DISPLAY_GAP);
    // The list takes the full column width and only its height is asked for. With top at 527 and a
    // height of 200 it spans 327 to 527, and the queue then gets 0 to 311.
    if (const uint32_t categories = GetChildFrame(GUILD_INFLUENCE_CHILD_CATEGORIES)) {
        const float height = FrameGetNativeSizeFit(categories, {width, std::max(0.0f, top)}).y;
        FrameSetRect(categories, {0, std::max(0.0f, top - height), width, std::max(0.0f, top)});
        top -= height + PAGE_LIST_GAP;
    }
    if (const uint32_t queue = GetChildFrame(GUILD_INFLUENCE_CHILD_QUEUE))
        FrameSetRect(queue, {0, 0, width, std::max(0.0f, top)});
}

// Claims all the space offered, so the page fills whatever its parent gives it.
void CGuildInfluence::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    msg->answer[0] = msg->maxWidth;
    msg->answer[1] = msg->maxHeight;
}

}  // namespace

}  // namespace Ui::GuildInfluence

// Entry point for creating the page as a frame; the class itself is local to this file, so other
// code reaches it through IGuildInfluence.
void GuildInfluenceProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildInfluence::CGuildInfluence::FrameProc(hdr, param, out);
}
