/*
 * Shows one guild upgrade that can be queued, with its cost and build time, and keeps it in step
 * with the guild. SetUpgradeDef is called once: it stores guild and definition, registers the row
 * as a listener, creates the fixed children and refreshes. From then on the guild's events lead to
 * Refresh, which shows either the queue button or the required level and recolours the rest. Both
 * size handlers take their geometry from MeasureLayout, so the measured and the placed row agree.
 * A click on the button is checked against the guild once more before the upgrade is queued.
 */
#include "Game/Ui/Widgets/GuildInfluence/GuildUpgradeItem.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameText.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentValue.h"
#include "Game/Guild/Cli/GldCliContext.h"
#include "Game/Guild/Cli/GldCliInfluence.h"
#include "Game/Ui/Controls/CtlDialogButton.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/Common/SimpleTime.h"
#include "Game/Ui/Widgets/GuildInfluence/GuildInfluenceDisplay.h"
#include "Game/Ui/Widgets/GuildInfluence/GuildLevelIcon.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Ui::GuildInfluence {

namespace {

constexpr uint32_t UPGRADE_ITEM_CHILD_STYLE = 0x30;
constexpr uint32_t UPGRADE_ITEM_NOTIFY_STYLE = 0xb0;
constexpr int32_t UPGRADE_ITEM_NAME_STYLE = 11;
constexpr int32_t UPGRADE_ITEM_DESCRIPTION_STYLE = 3;
constexpr float UPGRADE_ITEM_ICON_ART = 64;
constexpr float UPGRADE_ITEM_ICON_SIZE = 48;
constexpr float UPGRADE_ITEM_ICON_GAP = 13;
constexpr float UPGRADE_ITEM_COLUMN_GAP = 4;
constexpr float UPGRADE_ITEM_TEXT_GAP = 4;
constexpr float UPGRADE_ITEM_INSET_LEFT = 3 + 9;
constexpr float UPGRADE_ITEM_INSET_RIGHT = 5;
constexpr float UPGRADE_ITEM_INSET_TOP = 5;
constexpr float UPGRADE_ITEM_INSET_BOTTOM = 5;
// The least height inside the insets, so no row is lower than 56 + 5 + 5 = 66. The icon of 48 then
// has 4 to spare above and below.
constexpr float UPGRADE_ITEM_MIN_HEIGHT = 56;
constexpr uint32_t UPGRADE_ITEM_TEXT_QUEUE = 173622;
constexpr uint32_t UPGRADE_ITEM_TEXT_QUEUED = 181314;
constexpr uint32_t UPGRADE_ITEM_TEXT_BUILD_TIME = 146500;
// The right column, top down.
constexpr uint32_t UPGRADE_ITEM_COLUMN[] = {GUILD_UPGRADE_ITEM_CHILD_COST, GUILD_UPGRADE_ITEM_CHILD_BUILD_TIME,
                                            GUILD_UPGRADE_ITEM_CHILD_QUEUE, GUILD_UPGRADE_ITEM_CHILD_LEVEL};

// The build time in milliseconds, within what a 32-bit count holds.
uint32_t GuildUpgradeItemBuildMs(const Content::IGuildUpgradeDef* upgradeDef) {
    // A negative time becomes 0, and anything above 4294967295 ms, a little under 50 days, is held
    // at that value. A plain cast would wrap round and show a short time for a very long one.
    const int64_t ms = Time64Get(upgradeDef->GetBuildTime());
    return uint32_t(std::clamp<int64_t>(ms, 0, std::numeric_limits<uint32_t>::max()));
}

// The cost as the guild's checks read it.
int64_t GuildUpgradeItemCost(const Content::IGuildUpgradeDef* upgradeDef) {
    // The step through 32 unsigned bits means that the result is never negative: a stored -1 reads
    // as 4294967295. The wide result can be compared with the guild's influence without a mix of
    // signs.
    return int64_t(uint32_t(upgradeDef->GetCost()));
}

// Accepts 0 for a child that does not exist, so callers can pass the result of GetChildFrame
// directly.
void GuildUpgradeItemSetTextColor(uint32_t textFrame, uint32_t color) {
    if (textFrame)
        CtlInstanceFromFrame<ICtlText>(textFrame)->SetTextColor(color);
}

// The row is registered with the guild from SetUpgradeDef until either the guild is destroyed or
// the row is, whichever comes first.
class CGuildUpgradeListItem final : public TFrame<CGuildUpgradeListItem, IGuildUpgradeListItem>,
                                    public GuildClient::IGuildNotify {
public:
    ~CGuildUpgradeListItem();

    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // IGuildUpgradeListItem
    const Content::IGuildUpgradeDef* GetUpgradeDef() const override { return m_upgradeDef; }
    void SetUpgradeDef(GuildClient::IGuild* guild, const Content::IGuildUpgradeDef* upgradeDef) override;

    // GuildClient::IGuildNotify
    void OnInfluenceChanged(GuildClient::IGuild* guild, int64_t previous) override;
    void OnTechItemAdded(GuildClient::IGuild* guild, const GuildClient::CTechInventoryItem* item) override;
    void OnQueuedUpgradeAdded(GuildClient::IGuild* guild, const GuildClient::CUpgradeQueued* item) override;
    void OnQueuedUpgradeRemoved(GuildClient::IGuild* guild, const GuildClient::CUpgradeQueued* item) override;
    void OnGuildDestroyed(GuildClient::IGuild* guild) override;

private:
    // Worked out afresh for each size message and not kept, since the children's sizes may change
    // between two messages.
    struct Layout {
        FrameRect icon;
        FrameRect column;  // the right column's room
        float textLeft;
        float textRight;
        // The sum of the heights of the column's children, which the native size needs; placing
        // them does not use it.
        float columnHeight;
    };

    void CreateChildren();
    void Refresh();
    void RefreshButton(uint32_t button);
    void OnGuildChanged(GuildClient::IGuild* guild);
    Layout MeasureLayout(const FrameRect& rect) const;
    float TextHeight(uint32_t code, float width) const;

    // Non-null means that this row is registered as a listener with that guild. It is null before
    // SetUpgradeDef and again after the guild is destroyed, so its users check it.
    GuildClient::IGuild* m_guild = nullptr;
    // Set once and kept even when the guild goes.
    const Content::IGuildUpgradeDef* m_upgradeDef = nullptr;
};

// Without this the guild would go on calling a destroyed row. After OnGuildDestroyed the pointer
// is null and there is nothing left to remove.
CGuildUpgradeListItem::~CGuildUpgradeListItem() {
    if (m_guild)
        m_guild->RemoveNotify(this);
}

void CGuildUpgradeListItem::SetUpgradeDef(GuildClient::IGuild* guild, const Content::IGuildUpgradeDef* upgradeDef) {
    ASSERTMSG(guild, "guild");
    ASSERTMSG(upgradeDef, "upgradeDef");
    ASSERTMSG(!m_upgradeDef, "!m_guildUpgradeDef");
    // A second call is refused, even with the same upgrade: it would register the listener again
    // and create the children twice.
    if (!guild || !upgradeDef || m_upgradeDef)
        return;
    m_guild = guild;
    m_upgradeDef = upgradeDef;
    m_guild->AddNotify(this);
    // The children have to exist before the first Refresh, which colours the ones it finds and
    // does not create texts, cost or time.
    CreateChildren();
    Refresh();
}

// Creates what stays the same for the row's whole life. The queue button and the level icon depend
// on the guild's state and are left to Refresh.
void CGuildUpgradeListItem::CreateChildren() {
    const uint32_t self = ThisFrame();
    if (const uint32_t icon = FrameCreate(self, UPGRADE_ITEM_NOTIFY_STYLE, GUILD_UPGRADE_ITEM_CHILD_ICON,
                                          SimpleImageFrameProc, nullptr)) {
        const float art[2] = {UPGRADE_ITEM_ICON_ART, UPGRADE_ITEM_ICON_ART};
        CtlInstanceFromFrame<ISimpleImageFrame>(icon)->SetImageFull(m_upgradeDef->GetFileIcon().GetStr(), art);
    }
    const struct {
        uint32_t code;
        int32_t style;
        uint32_t textId;
    } texts[] = {{GUILD_UPGRADE_ITEM_CHILD_NAME, UPGRADE_ITEM_NAME_STYLE, m_upgradeDef->GetTextName()},
                 {GUILD_UPGRADE_ITEM_CHILD_DESCRIPTION, UPGRADE_ITEM_DESCRIPTION_STYLE,
                  m_upgradeDef->GetTextDescription()}};
    for (const auto& text : texts) {
        const CtlTextRecord record{Content::ContentTextGet(text.textId)};
        if (const uint32_t frame =
                FrameCreate(self, UPGRADE_ITEM_CHILD_STYLE, text.code, CtlTextFrameProc, const_cast<CtlTextRecord*>(&record)))
            CtlTextSetStyle(frame, text.style);
    }
    if (const uint32_t cost = FrameCreate(self, UPGRADE_ITEM_NOTIFY_STYLE, GUILD_UPGRADE_ITEM_CHILD_COST,
                                          GuildInfluenceDisplayProc, nullptr))
        CtlInstanceFromFrame<GuildDialog::IGuildInfluenceDisplay>(cost)->SetInfluence(GuildUpgradeItemCost(m_upgradeDef));
    if (const uint32_t time = FrameCreate(self, UPGRADE_ITEM_NOTIFY_STYLE, GUILD_UPGRADE_ITEM_CHILD_BUILD_TIME,
                                          SimpleTimeProc, nullptr)) {
        ISimpleTime* simpleTime = CtlInstanceFromFrame<ISimpleTime>(time);
        simpleTime->SetDisplayType(SIMPLE_TIME_DISPLAY_SPAN_LONG);
        // A fixed span and not a countdown: this is how long the upgrade would take, not the time
        // left of one being built.
        simpleTime->SetFixed(GuildUpgradeItemBuildMs(m_upgradeDef));
        simpleTime->SetCodedToolTip(TextGetCoded(UPGRADE_ITEM_TEXT_BUILD_TIME));
    }
}

// The button or the required level, the texts' colours and the cost's.
void CGuildUpgradeListItem::Refresh() {
    ASSERTMSG(m_upgradeDef, "m_guildUpgradeDef");
    if (!m_upgradeDef)
        return;
    // Without a guild or its influence the prerequisites count as not met, so the row turns to the
    // unavailable look and not to a button.
    const GuildClient::CInfluence* influence = m_guild ? m_guild->GetInfluence() : nullptr;
    const bool met = influence && influence->ArePrerequisitesMet(m_upgradeDef);
    const uint32_t self = ThisFrame();
    uint32_t button = GetChildFrame(GUILD_UPGRADE_ITEM_CHILD_QUEUE);
    // The button exists just while the prerequisites are met. When it is destroyed the local
    // variable becomes 0 in the same step, so the code further down cannot use the dead frame and
    // goes on to show the level.
    if (met && !button)
        button = CtlBtnCreate(self, UPGRADE_ITEM_CHILD_STYLE, GUILD_UPGRADE_ITEM_CHILD_QUEUE, CtlDialogButtonProc,
                              TextGetCoded(UPGRADE_ITEM_TEXT_QUEUE));
    else if (!met && button)
        FrameDestroy(std::exchange(button, 0));
    const uint32_t textColor = met ? GUILD_UPGRADE_COLOR_AVAILABLE : GUILD_UPGRADE_COLOR_UNAVAILABLE;
    GuildUpgradeItemSetTextColor(GetChildFrame(GUILD_UPGRADE_ITEM_CHILD_NAME), textColor);
    GuildUpgradeItemSetTextColor(GetChildFrame(GUILD_UPGRADE_ITEM_CHILD_DESCRIPTION), textColor);
    if (const uint32_t time = GetChildFrame(GUILD_UPGRADE_ITEM_CHILD_BUILD_TIME))
        CtlInstanceFromFrame<ISimpleTime>(time)->SetColor(textColor);

    // Judged apart from the prerequisites, so a locked upgrade can still show an affordable cost.
    // Equality is enough: 500 influence pays for a cost of 500.
    const bool affordable = m_guild && m_guild->GetAvailableInfluence() >= GuildUpgradeItemCost(m_upgradeDef);
    if (const uint32_t cost = GetChildFrame(GUILD_UPGRADE_ITEM_CHILD_COST))
        CtlInstanceFromFrame<GuildDialog::IGuildInfluenceDisplay>(cost)->SetTextColor(
            affordable ? FrameGetTextStyleColor(UPGRADE_ITEM_NAME_STYLE) | 0xFF000000u
                       : GUILD_UPGRADE_COLOR_UNAFFORDABLE);

    // If the button could not be created the variable is 0 too, and the row falls back to the
    // level icon.
    if (button) {
        RefreshButton(button);
    } else {
        uint32_t level = GetChildFrame(GUILD_UPGRADE_ITEM_CHILD_LEVEL);
        if (!level)
            level = FrameCreate(self, UPGRADE_ITEM_NOTIFY_STYLE, GUILD_UPGRADE_ITEM_CHILD_LEVEL, GuildLevelIconProc,
                                nullptr);
        // An existing icon is used again. A negative level is raised to 0 first, as the cast to
        // unsigned would turn -1 into 4294967295.
        if (level)
            CtlInstanceFromFrame<IGuildUpgradeLevelIcon>(level)->SetRequiredLevel(
                uint32_t(std::max(0, m_upgradeDef->GetUpgradeLevel())), GUILD_UPGRADE_COLOR_REQUIRED_LEVEL);
    }
    // The button and the level icon may have changed places, which alters the column's width and
    // with it the wrapping of the texts.
    FrameInvalidateNativeSize(self);
    FrameInvalidateLayout(self);
}

// Enabled exactly when the guild may queue the upgrade; a refused one that
// is queued already says so.
void CGuildUpgradeListItem::RefreshButton(uint32_t button) {
    // The button and the level icon stand for opposite states, so an icon left from the time
    // before the prerequisites were met has to go.
    if (const uint32_t level = GetChildFrame(GUILD_UPGRADE_ITEM_CHILD_LEVEL))
        FrameDestroy(level);
    const bool enabled = m_guild && m_guild->CanQueueGuildUpgrade(m_upgradeDef);
    FrameEnable(button, enabled);
    const GuildClient::CInfluence* influence = m_guild ? m_guild->GetInfluence() : nullptr;
    const bool queued = influence && influence->CountQueued(m_upgradeDef) > 0;
    // The queued label needs both conditions. An upgrade that is queued but may be queued again
    // keeps the normal label on an enabled button, and one refused for another reason keeps it on
    // a disabled button.
    CtlBtnSetCodedLabel(button, TextGetCoded(!enabled && queued ? UPGRADE_ITEM_TEXT_QUEUED : UPGRADE_ITEM_TEXT_QUEUE));
}

// The four change events come together here, and the row is worked out anew from the guild's
// present state. What the event carried, such as the previous influence or the item, is not
// needed.
void CGuildUpgradeListItem::OnGuildChanged(GuildClient::IGuild* guild) {
    ASSERTMSG(m_guild == guild, "m_guild == guild");
    if (guild == m_guild)
        Refresh();
}

void CGuildUpgradeListItem::OnInfluenceChanged(GuildClient::IGuild* guild, int64_t) {
    OnGuildChanged(guild);
}

void CGuildUpgradeListItem::OnTechItemAdded(GuildClient::IGuild* guild, const GuildClient::CTechInventoryItem*) {
    OnGuildChanged(guild);
}

void CGuildUpgradeListItem::OnQueuedUpgradeAdded(GuildClient::IGuild* guild, const GuildClient::CUpgradeQueued*) {
    OnGuildChanged(guild);
}

void CGuildUpgradeListItem::OnQueuedUpgradeRemoved(GuildClient::IGuild* guild, const GuildClient::CUpgradeQueued*) {
    OnGuildChanged(guild);
}

// The listener is removed before the pointer is cleared, because the destructor skips the removal
// once m_guild is null. The row is not refreshed, so it keeps its last look, and a click then does
// nothing.
void CGuildUpgradeListItem::OnGuildDestroyed(GuildClient::IGuild* guild) {
    ASSERTMSG(m_guild == guild, "m_guild == guild");
    if (guild != m_guild)
        return;
    m_guild->RemoveNotify(this);
    m_guild = nullptr;
}

// The queue button asks the guild, which checks again.
void CGuildUpgradeListItem::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    if (!msg || msg->childCode != GUILD_UPGRADE_ITEM_CHILD_QUEUE || msg->notifyId != CTL_BTN_NOTIFY_CLICKED)
        return;
    // The guild's state may have changed since the button was enabled, so the same question as in
    // RefreshButton is put again before queueing.
    if (m_guild && m_upgradeDef && m_guild->CanQueueGuildUpgrade(m_upgradeDef))
        m_guild->QueueGuildUpgrade(m_upgradeDef);
}

float CGuildUpgradeListItem::TextHeight(uint32_t code, float width) const {
    const uint32_t text = GetChildFrame(code);
    // The caller's width is 0 when the right column leaves no room, and is raised to 1 for the
    // measurement. A missing text takes no height.
    return text ? FrameGetNativeSizeFit(text, {std::max(1.0f, width), 0}).y : 0;
}

// The rectangle inset; the icon at the left, the right column's children
// at their natural sizes, the texts between.
CGuildUpgradeListItem::Layout CGuildUpgradeListItem::MeasureLayout(const FrameRect& rect) const {
    const FrameRect inner = UiRectInsetEdges(rect, UPGRADE_ITEM_INSET_LEFT, UPGRADE_ITEM_INSET_RIGHT,
                                             UPGRADE_ITEM_INSET_TOP, UPGRADE_ITEM_INSET_BOTTOM);
    // The braces set all fields to zero, which columnHeight needs as the loop below adds to it.
    Layout layout{};
    const float middle = (inner.y0 + inner.y1) / 2;
    // In a row of 300 by 66 the inner area runs from 12,5 to 295,61. Its middle is at 33, so the
    // icon reaches from 9 to 57 in height and from 12 to 60 across.
    layout.icon = {inner.x0, middle - UPGRADE_ITEM_ICON_SIZE / 2, inner.x0 + UPGRADE_ITEM_ICON_SIZE,
                   middle + UPGRADE_ITEM_ICON_SIZE / 2};
    float widest = 0;
    for (const uint32_t code : UPGRADE_ITEM_COLUMN) {
        if (const uint32_t child = GetChildFrame(code)) {
            const Vec2 size = FrameGetNativeSize(child);
            widest = std::max(widest, size.x);
            layout.columnHeight += size.y;
        }
    }
    layout.column = {inner.x1 - widest, inner.y0, inner.x1, inner.y1};
    layout.textLeft = inner.x0 + UPGRADE_ITEM_ICON_SIZE + UPGRADE_ITEM_ICON_GAP;
    // With an inner right edge of 295 and a widest child of 80 the texts end at 295 - 84 = 211. An
    // empty column takes no gap either, so they would reach 295. The texts start at 73, and the
    // max keeps their width from going below 0 in a narrow row.
    layout.textRight = std::max(layout.textLeft, inner.x1 - (widest > 0 ? widest + UPGRADE_ITEM_COLUMN_GAP : 0));
    return layout;
}

void CGuildUpgradeListItem::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const Layout layout = MeasureLayout({0, 0, sized->width, sized->height});
    if (const uint32_t icon = GetChildFrame(GUILD_UPGRADE_ITEM_CHILD_ICON))
        FrameSetRect(icon, layout.icon);
    // The y axis points up, so the column starts at y1 and works down. From a top of 61, a cost 16
    // high lies at 45 to 61 and a build time 14 high at 31 to 45. Each child keeps its own width
    // and is aligned to the right edge.
    float top = layout.column.y1;
    for (const uint32_t code : UPGRADE_ITEM_COLUMN) {
        if (const uint32_t child = GetChildFrame(code)) {
            const Vec2 size = FrameGetNativeSize(child);
            FrameSetRect(child, {layout.column.x1 - size.x, top - size.y, layout.column.x1, top});
            top -= size.y;
        }
    }
    const float width = layout.textRight - layout.textLeft;
    // The texts begin one gap below the top edge, and another gap follows the name. From 61 a name
    // 14 high lies at 43 to 57, and the description starts at 39.
    top = layout.column.y1 - UPGRADE_ITEM_TEXT_GAP;
    for (const uint32_t code : {GUILD_UPGRADE_ITEM_CHILD_NAME, GUILD_UPGRADE_ITEM_CHILD_DESCRIPTION}) {
        if (const uint32_t text = GetChildFrame(code)) {
            const float height = TextHeight(code, width);
            FrameSetRect(text, {layout.textLeft, top - height, layout.textRight, top});
            top -= height + UPGRADE_ITEM_TEXT_GAP;
        }
    }
}

// All the width offered; the height of the tallest of the icon's room, the
// right column and the texts, with the insets.
void CGuildUpgradeListItem::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    // The height passed in moves just the icon and the column's rectangle, which are not read
    // here. The text edges and the column's height do not depend on it.
    const Layout layout = MeasureLayout({0, 0, msg->maxWidth, msg->maxHeight});
    const float width = layout.textRight - layout.textLeft;
    // One gap before each text, the same as when they are placed; a change to the spacing has to
    // be made in both handlers.
    const float texts = UPGRADE_ITEM_TEXT_GAP + TextHeight(GUILD_UPGRADE_ITEM_CHILD_NAME, width) +
                        UPGRADE_ITEM_TEXT_GAP + TextHeight(GUILD_UPGRADE_ITEM_CHILD_DESCRIPTION, width);
    msg->answer[0] = msg->maxWidth;
    // Texts of 14 and 30 come to 52 with their gaps. With a column of 50 the minimum of 56 wins
    // and the row is 66 high; texts that come to 80 would make it 90.
    msg->answer[1] = UPGRADE_ITEM_INSET_TOP + UPGRADE_ITEM_INSET_BOTTOM +
                     std::max({UPGRADE_ITEM_MIN_HEIGHT, layout.columnHeight, texts});
}

}  // namespace

}  // namespace Ui::GuildInfluence

// The row's class is local to this source, so other code creates a row by passing this procedure
// and reaches it through IGuildUpgradeListItem.
void GuildUpgradeListItemProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildInfluence::CGuildUpgradeListItem::FrameProc(hdr, param, out);
}
