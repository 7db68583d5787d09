// One entry of the influence page's category list: its title, the guild's
// research level in its research category, and a highlight that follows
// the hover and stays while the entry is selected.

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Guild/Cli/GldCliContext.h"
#include "Game/Guild/Cli/GldCliInfluence.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Widgets/Common/Highlights.h"
#include "Game/Ui/Widgets/GuildInfluence/GuildInfluence.h"
#include "Game/Ui/Widgets/GuildInfluence/GuildLevelIcon.h"
#include "Game/Ui/Widgets/GuildInfluence/GuildUpgradeList.h"

#include <algorithm>

namespace Ui::GuildInfluence {

namespace {

// Button 0 brings the press that chooses the entry, hover brings the messages that switch the
// highlight and raise the tool tip.
constexpr uint32_t CATEGORY_MOUSE = FRAME_MOUSE_ENABLE_BUTTON0 | FRAME_MOUSE_ENABLE_HOVER;
constexpr uint32_t CATEGORY_HIGHLIGHT_STYLE = 0x88;
constexpr uint32_t CATEGORY_CHILD_STYLE = 0x10;
// The highlight goes in this layer, the title and level icon in the front one, so it does not
// cover them.
constexpr int32_t CATEGORY_BACK_LAYER = 0;
constexpr int32_t CATEGORY_FRONT_LAYER = 1;
constexpr int32_t CATEGORY_TITLE_TEXT_STYLE = 3;
constexpr float CATEGORY_INSET_X = 10;
constexpr float CATEGORY_INSET_Y = 8;
constexpr uint32_t CATEGORY_MOUSE_BUTTON_SELECT = 0;

// The entry is registered with m_guild exactly while that pointer is set: SetGuild,
// OnGuildDestroyed and the destructor change both together, and new code has to do the same.
class CCategoryItem final : public TFrame<CCategoryItem, ICategoryItem>, public GuildClient::IGuildNotify {
public:
    ~CCategoryItem();

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // ICategoryItem
    void SetCategoryType(uint32_t categoryType) override;
    void SetGuild(GuildClient::IGuild* guild) override;
    void SetSelected(bool selected) override;
    bool IsSelected() const override { return m_selected; }
    bool IsHighlighted() const override { return m_highlighted; }

    // GuildClient::IGuildNotify
    void OnResearchLevelChanged(GuildClient::IGuild* guild, uint32_t category, uint32_t previousLevel) override;
    void OnGuildDestroyed(GuildClient::IGuild* guild) override;

private:
    void Highlight(bool on);
    void Refresh();

    // Not owned. Null until SetGuild, and null again once the guild reports its end.
    GuildClient::IGuild* m_guild = nullptr;
    // Starts one past the last type, so Refresh does nothing until both a type and a guild are
    // set; the two setters may come in either order.
    uint32_t m_categoryType = GUILD_CATEGORY_TYPE_NONE;
    bool m_selected = false;
    // Differs from m_selected while the mouse is over an unselected entry.
    bool m_highlighted = false;
};

// Without this the guild would go on notifying an entry that no longer exists.
CCategoryItem::~CCategoryItem() {
    if (m_guild)
        m_guild->RemoveNotify(this);
}

// Only the highlight is made here; title and level icon wait for Refresh, which knows the type and
// the guild.
void CCategoryItem::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    FrameEnableMouse(self, CATEGORY_MOUSE);
    if (const uint32_t highlight =
            FrameCreate(self, CATEGORY_HIGHLIGHT_STYLE, GUILD_CATEGORY_CHILD_HIGHLIGHT, EntryHighlightProc, nullptr)) {
        FrameSetLayer(highlight, CATEGORY_BACK_LAYER);
        // With its own mouse input off, the highlight does not take the hover and presses meant
        // for the entry.
        FrameEnableMouse(highlight, 0);
    }
}

void CCategoryItem::SetCategoryType(uint32_t categoryType) {
    if (categoryType == m_categoryType)
        return;
    m_categoryType = categoryType;
    Refresh();
}

// The old guild is left before m_guild is overwritten, since afterwards there is no pointer to it.
// Null is allowed and just detaches the entry; Refresh then returns at once and the last title and
// level stay in place.
void CCategoryItem::SetGuild(GuildClient::IGuild* guild) {
    if (guild == m_guild)
        return;
    if (m_guild)
        m_guild->RemoveNotify(this);
    m_guild = guild;
    if (m_guild)
        m_guild->AddNotify(this);
    Refresh();
}

// The state is recorded even when the highlight child could not be created, so IsHighlighted does
// not depend on that child.
void CCategoryItem::Highlight(bool on) {
    m_highlighted = on;
    if (const uint32_t highlight = GetChildFrame(GUILD_CATEGORY_CHILD_HIGHLIGHT))
        CtlInstanceFromFrame<IEntryHighlight>(highlight)->SetHighlighted(on);
}

// While hovered the highlight already shows.
void CCategoryItem::SetSelected(bool selected) {
    // Stored before the hover test, because the hover handler reads it when the mouse leaves. An
    // entry deselected under the mouse keeps its highlight until then, and loses it because
    // m_selected is already false.
    m_selected = selected;
    if (!FrameIsMouseOver(ThisFrame()))
        Highlight(selected);
}

// Brings title and level in line with the type and guild. It can run any number of times: children
// are created on first need and reused after that.
void CCategoryItem::Refresh() {
    if (!m_guild || m_categoryType >= GUILD_CATEGORY_TYPES)
        return;
    const uint32_t self = ThisFrame();
    uint32_t title = GetChildFrame(GUILD_CATEGORY_CHILD_TITLE);
    if (!title) {
        const CtlTextRecord record{};
        title = FrameCreate(self, CATEGORY_CHILD_STYLE, GUILD_CATEGORY_CHILD_TITLE, CtlTextFrameProc,
                            const_cast<CtlTextRecord*>(&record));
        if (title) {
            CtlTextSetStyle(title, CATEGORY_TITLE_TEXT_STYLE);
            FrameSetLayer(title, CATEGORY_FRONT_LAYER);
            FrameEnableMouse(title, 0);
        }
    }
    if (title)
        CtlTextSetCodedText(title, TextGetCoded(GuildCategoryTitle(m_categoryType)));
    const uint32_t research = GuildCategoryResearchCategory(m_categoryType);
    // A type without a research category has no level to show. An entry switched from type 2 to
    // type 0 loses the icon it had.
    if (research >= GUILD_RESEARCH_CATEGORIES) {
        if (const uint32_t icon = GetChildFrame(GUILD_CATEGORY_CHILD_LEVEL))
            FrameDestroy(icon);
        return;
    }
    uint32_t icon = GetChildFrame(GUILD_CATEGORY_CHILD_LEVEL);
    if (!icon) {
        icon = FrameCreate(self, CATEGORY_CHILD_STYLE, GUILD_CATEGORY_CHILD_LEVEL, GuildLevelIconProc, nullptr);
        ASSERTMSG(icon, "frameId");
        if (!icon)
            return;
        FrameSetLayer(icon, CATEGORY_FRONT_LAYER);
        FrameEnableMouse(icon, 0);
    }
    const GuildClient::CInfluence* influence = m_guild->GetInfluence();
    // A guild without influence data shows level 0.
    CtlInstanceFromFrame<IGuildUpgradeLevelIcon>(icon)->SetLevel(influence ? influence->GetResearchLevel(research) : 0);
    // Children are placed only in the SIZED handler, so a new icon or a changed title needs
    // another layout pass.
    FrameInvalidateLayout(self);
}

// The entry does not select itself: it reports its type to the notify target, and its own state
// changes only through SetSelected. Without a target the press has no effect.
void CCategoryItem::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
    const auto* mouse = static_cast<const FrameMouseMsg*>(param);
    if (!mouse || mouse->button != CATEGORY_MOUSE_BUTTON_SELECT)
        return;
    if (ICategoryItemNotify* page = GetNotifyTarget())
        page->OnCategoryChosen(m_categoryType);
}

// A null param means the mouse has left. A selected entry ignores both directions, so its
// highlight stays on.
void CCategoryItem::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    if (!m_selected)
        Highlight(param != nullptr);
    // The range test keeps an entry without a type from asking for a text that would be reported
    // as an error.
    if (param && m_categoryType < GUILD_CATEGORY_TYPES)
        CtlDialogCreateToolTipCoded(ThisFrame(), GUILD_CATEGORY_CHILD_TOOL_TIP,
                                    TextGetCoded(GuildCategoryToolTip(m_categoryType)));
}

// Inside the insets: the level icon at the right edge and the title at the
// left, both centred on the height.
void CCategoryItem::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    // Clamped, as a narrow entry would give a negative size: a width of 15 less two insets of 10
    // is -5, and becomes 0.
    const float innerWidth = std::max(0.0f, sized->width - 2 * CATEGORY_INSET_X);
    const float innerHeight = std::max(0.0f, sized->height - 2 * CATEGORY_INSET_Y);
    if (const uint32_t icon = GetChildFrame(GUILD_CATEGORY_CHILD_LEVEL)) {
        const Vec2 size = FrameGetNativeSizeFit(icon, {innerWidth, innerHeight});
        // In an entry 200 wide, an icon 24 wide starts at 200 - 10 - 24 = 166 and ends at 190, one
        // inset from the edge.
        FrameSetPosAndSize(icon, {sized->width - CATEGORY_INSET_X - size.x, (sized->height - size.y) / 2}, size);
    }
    if (const uint32_t title = GetChildFrame(GUILD_CATEGORY_CHILD_TITLE)) {
        const Vec2 size = FrameGetNativeSizeFit(title, {innerWidth, innerHeight});
        FrameSetPosAndSize(title, {CATEGORY_INSET_X, (sized->height - size.y) / 2}, size);
    }
}

// Widths add up, while the height comes from the title alone. A 24 wide icon and a title of 100 by
// 16 ask for 144 by 32. A child not yet created counts as zero.
void CCategoryItem::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const Vec2 within = {std::max(0.0f, msg->maxWidth - 2 * CATEGORY_INSET_X),
                         std::max(0.0f, msg->maxHeight - 2 * CATEGORY_INSET_Y)};
    const uint32_t icon = GetChildFrame(GUILD_CATEGORY_CHILD_LEVEL);
    const uint32_t title = GetChildFrame(GUILD_CATEGORY_CHILD_TITLE);
    const Vec2 iconSize = icon ? FrameGetNativeSizeFit(icon, within) : Vec2{0, 0};
    const Vec2 titleSize = title ? FrameGetNativeSizeFit(title, within) : Vec2{0, 0};
    msg->answer[0] = iconSize.x + titleSize.x + 2 * CATEGORY_INSET_X;
    msg->answer[1] = titleSize.y + 2 * CATEGORY_INSET_Y;
}

// The guild reports changes in all its research categories; only the one this entry lists leads to
// a refresh.
void CCategoryItem::OnResearchLevelChanged(GuildClient::IGuild* guild, uint32_t category, uint32_t) {
    ASSERTMSG(m_guild == guild, "m_guild == guild");
    if (guild == m_guild && category == GuildCategoryResearchCategory(m_categoryType))
        Refresh();
}

// Clearing the pointer keeps the destructor and a later SetGuild from calling into a guild that is
// gone. The test after the assert leaves the entry unchanged if the call concerns another guild.
void CCategoryItem::OnGuildDestroyed(GuildClient::IGuild* guild) {
    ASSERTMSG(m_guild == guild, "m_guild == guild");
    if (guild != m_guild)
        return;
    m_guild->RemoveNotify(this);
    m_guild = nullptr;
}

}  // namespace

}  // namespace Ui::GuildInfluence

// The class is local to this source, so other code creates an entry by passing this procedure to
// FrameCreate.
void GuildInfluenceCategoryProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildInfluence::CCategoryItem::FrameProc(hdr, param, out);
}
