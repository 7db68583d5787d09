/*
 * Fills and lays out a row for an upgrade that the guild owns or has running. The owner stores the
 * stock and the boost through the setters and then calls Refresh, which takes the upgrade's
 * definition from one of them, fills the icon and texts made in OnCreate, and creates or destroys
 * the button, the countdown and the stock text to fit. It then invalidates size and layout, and
 * the two size handlers measure whichever children exist by then. A click on the button comes back
 * as a child notification and goes on to the player's guild if the right is still there.
 */
#include "Game/Ui/Widgets/GuildInfluence/GuildTechItem.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentValue.h"
#include "Game/Guild/Cli/GldCliContext.h"
#include "Game/Guild/Cli/GldCliInfluence.h"
#include "Game/Ui/Controls/CtlDialogButton.h"
#include "Game/Ui/Widgets/Common/CtlTextTooltip/CtlTextTooltip.h"
#include "Game/Ui/Widgets/Common/SimpleTime.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"

#include <algorithm>

namespace Ui::GuildInfluence {

namespace {

constexpr uint32_t TECH_ITEM_CHILD_STYLE = 0x30;
constexpr uint32_t TECH_ITEM_NOTIFY_STYLE = 0xb0;
constexpr int32_t TECH_ITEM_NAME_STYLE = 11;
constexpr int32_t TECH_ITEM_DESCRIPTION_STYLE = 3;
// The art size is what the image control is told about the picture, and the icon size is the room
// the layout gives it. Changing one does not change the other.
constexpr float TECH_ITEM_ICON_ART = 64;
constexpr float TECH_ITEM_ICON_SIZE = 48;
constexpr float TECH_ITEM_INSET = 5;
constexpr float TECH_ITEM_ICON_GAP = 5;
// Added to the native height but not set apart when the row is laid out: the icon is centred in
// it, the texts hang from the top and the button stands at the bottom.
constexpr float TECH_ITEM_EXTRA_HEIGHT = 17;
constexpr uint32_t TECH_ITEM_TEXT_ACTIVATE = 175952;
constexpr uint32_t TECH_ITEM_TEXT_BOOST_TIME = 146499;
constexpr uint32_t TECH_ITEM_TEXT_CONSUMABLE_TIME = 146498;
constexpr uint32_t TECH_ITEM_TEXT_STOCK = 130819;
constexpr uint32_t TECH_ITEM_TEXT_STOCK_TOOL_TIP = 146497;

// Looked up at each use and not stored, so the row has no guild pointer that could outlive the
// guild. Null without a guild context.
GuildClient::IGuild* GuildTechItemPlayerGuild() {
    const GuildClient::IContext* guilds = GldCliContextGet();
    return guilds ? guilds->GetControlledGuild() : nullptr;
}

// The row listens to no guild events. Its owner has to call Refresh after a change of stock, boost
// or rights, or the row goes on showing the old state.
class CTechInventoryItem final : public TFrame<CTechInventoryItem, ITechInventoryItem> {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // ITechInventoryItem
    void Refresh() override;
    void SetActiveUpgrade(const GuildClient::IActiveUpgrade* boost) override { m_boost = boost; }
    void SetTechItem(const GuildClient::CTechInventoryItem* techItem) override { m_techItem = techItem; }
    const GuildClient::IActiveUpgrade* GetActiveUpgrade() const override { return m_boost; }

private:
    // This decides whether there is a button at all, MayActivate whether it is enabled. A player
    // without the right therefore sees a disabled button.
    bool CanBeActivated(uint32_t upgradeType) const;
    bool MayActivate() const;
    void RefreshButton(bool activatable);
    void RefreshBoostTime(uint32_t upgradeType);
    void RefreshStock(uint32_t upgradeType);
    // The widest of the stock, the button and the time.
    float RightWidth() const;
    float TextHeight(uint32_t code, float width) const;

    // Both pointers are borrowed and either may be null. An owned upgrade that is not running has
    // just the stock, a boost running on after its last stock is gone has just the boost.
    const GuildClient::IActiveUpgrade* m_boost = nullptr;
    const GuildClient::CTechInventoryItem* m_techItem = nullptr;
};

void CTechInventoryItem::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    const CtlTextRecord empty{};
    const struct {
        uint32_t code;
        int32_t style;
    } texts[] = {{TECH_ITEM_CHILD_DESCRIPTION, TECH_ITEM_DESCRIPTION_STYLE}, {TECH_ITEM_CHILD_NAME, TECH_ITEM_NAME_STYLE}};
    // The texts start empty and get their content in Refresh. A child that could not be created is
    // passed over here, and the later code looks it up and checks it before use.
    for (const auto& text : texts) {
        if (const uint32_t frame =
                FrameCreate(self, TECH_ITEM_CHILD_STYLE, text.code, CtlTextFrameProc, const_cast<CtlTextRecord*>(&empty)))
            CtlTextSetStyle(frame, text.style);
    }
    FrameCreate(self, TECH_ITEM_CHILD_STYLE, TECH_ITEM_CHILD_ICON, SimpleImageFrameProc, nullptr);
}

// Shows the entry's upgrade: the stock's, else the boost's.
void CTechInventoryItem::Refresh() {
    const Content::IGuildUpgradeDef* upgradeDef =
        m_techItem ? m_techItem->GetUpgradeDef() : (m_boost ? m_boost->GetUpgradeDef() : nullptr);
    // With neither stock nor boost the row keeps what it last showed.
    if (!upgradeDef)
        return;
    if (const uint32_t icon = GetChildFrame(TECH_ITEM_CHILD_ICON)) {
        const float art[2] = {TECH_ITEM_ICON_ART, TECH_ITEM_ICON_ART};
        CtlInstanceFromFrame<ISimpleImageFrame>(icon)->SetImageFull(upgradeDef->GetFileIcon().GetStr(), art);
    }
    if (const uint32_t name = GetChildFrame(TECH_ITEM_CHILD_NAME))
        CtlTextSetCodedText(name, Content::ContentTextGet(upgradeDef->GetTextName()));
    if (const uint32_t description = GetChildFrame(TECH_ITEM_CHILD_DESCRIPTION))
        CtlTextSetCodedText(description, Content::ContentTextGet(upgradeDef->GetTextDescription()));
    const uint32_t upgradeType = upgradeDef->GetUpgradeType();
    RefreshButton(CanBeActivated(upgradeType));
    RefreshBoostTime(upgradeType);
    RefreshStock(upgradeType);
    // Children may have come or gone above, which changes the width left for the texts and so
    // their height. Both the size and the layout have to be worked out again.
    FrameInvalidateNativeSize(ThisFrame());
    FrameInvalidateLayout(ThisFrame());
}

// Boosts and consumables in stock while none of them runs, and outsourced
// queues, are used up by activation; the rest never are. A type past the
// known ones is reported by the sections and has no button.
bool CTechInventoryItem::CanBeActivated(uint32_t upgradeType) const {
    switch (upgradeType) {
        case Content::GUILD_UPGRADE_TYPE_BOOST:
        case Content::GUILD_UPGRADE_TYPE_CONSUMABLE:
            // With one rally in stock and none running this is true. Once it runs m_boost is set,
            // the result is false, and the countdown takes the button's place.
            return !m_boost && m_techItem;
        case Content::GUILD_UPGRADE_TYPE_QUEUE_OUTSOURCE:
            // Neither the boost nor the stock is asked here, but MayActivate still needs the stock
            // to enable the button.
            return true;
        default:
            return false;
    }
}

bool CTechInventoryItem::MayActivate() const {
    const GuildClient::IGuild* guild = GuildTechItemPlayerGuild();
    return guild && m_techItem && guild->CanActivateTechItem(m_techItem);
}

void CTechInventoryItem::RefreshButton(bool activatable) {
    uint32_t button = GetChildFrame(TECH_ITEM_CHILD_ACTIVATE);
    if (!activatable) {
        if (button)
            FrameDestroy(button);
        return;
    }
    // An existing button is kept, so its frame id stays the same through refreshes.
    if (!button)
        button = CtlBtnCreate(ThisFrame(), TECH_ITEM_CHILD_STYLE, TECH_ITEM_CHILD_ACTIVATE, CtlDialogButtonProc,
                              TextGetCoded(TECH_ITEM_TEXT_ACTIVATE));
    if (!button)
        return;
    CtlBtnSetCodedLabel(button, TextGetCoded(TECH_ITEM_TEXT_ACTIVATE));
    FrameEnable(button, MayActivate());
}

void CTechInventoryItem::RefreshBoostTime(uint32_t upgradeType) {
    uint32_t time = GetChildFrame(TECH_ITEM_CHILD_BOOST_TIME);
    // The boost alone decides whether there is a countdown; the upgrade type just chooses the
    // tooltip.
    if (!m_boost) {
        if (time)
            FrameDestroy(time);
        return;
    }
    if (!time)
        time = FrameCreate(ThisFrame(), TECH_ITEM_NOTIFY_STYLE, TECH_ITEM_CHILD_BOOST_TIME, SimpleTimeProc, nullptr);
    if (!time)
        return;
    ISimpleTime* simpleTime = CtlInstanceFromFrame<ISimpleTime>(time);
    simpleTime->SetTextStyle(TECH_ITEM_NAME_STYLE);
    simpleTime->SetDisplayType(SIMPLE_TIME_DISPLAY_CLOCK);
    // A refresh starts the countdown again from the boost's own remaining time, so the display is
    // brought back in line with the boost.
    simpleTime->StartCountdown(m_boost->GetRemainingMs());
    if (upgradeType == Content::GUILD_UPGRADE_TYPE_BOOST)
        simpleTime->SetCodedToolTip(TextGetCoded(TECH_ITEM_TEXT_BOOST_TIME));
    else if (upgradeType == Content::GUILD_UPGRADE_TYPE_CONSUMABLE)
        simpleTime->SetCodedToolTip(TextGetCoded(TECH_ITEM_TEXT_CONSUMABLE_TIME));
}

// A consumable shows how many the guild holds; one that is not in stock
// (a running consumable whose stock is gone) shows none.
void CTechInventoryItem::RefreshStock(uint32_t upgradeType) {
    uint32_t stock = GetChildFrame(TECH_ITEM_CHILD_STOCK);
    const bool shown = upgradeType == Content::GUILD_UPGRADE_TYPE_CONSUMABLE;
    ASSERTMSG(!shown || m_techItem, "m_techItem");
    if (!shown || !m_techItem) {
        if (stock)
            FrameDestroy(stock);
        return;
    }
    const uint32_t count = m_techItem->GetCount();
    const char16_t* text = TextFormat(TECH_ITEM_TEXT_STOCK, TEXT_PARAM_NUMERIC1, count, TEXT_PARAM_END);
    if (!stock) {
        stock = FrameCreate(ThisFrame(), TECH_ITEM_CHILD_STYLE, TECH_ITEM_CHILD_STOCK, TextToolTipProc,
                            const_cast<char16_t*>(text));
        if (!stock)
            return;
        TextToolTipSetTextStyle(stock, TECH_ITEM_NAME_STYLE);
    } else {
        CtlTextSetCodedText(stock, text);
    }
    // The tooltip contains the count as well, so it is set for a new frame and for a kept one.
    TextToolTipSetCodedToolTip(stock,
                               TextFormat(TECH_ITEM_TEXT_STOCK_TOOL_TIP, TEXT_PARAM_NUMERIC1, count, TEXT_PARAM_END));
}

// The activate button asks the player's guild, which checks again.
void CTechInventoryItem::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    if (!msg || msg->childCode != TECH_ITEM_CHILD_ACTIVATE || msg->notifyId != CTL_BTN_NOTIFY_CLICKED)
        return;
    // The right may have changed since the button was last refreshed, so it is checked again.
    // MayActivate has also found the guild and the stock to be non-null, which the next call
    // relies on.
    if (MayActivate())
        GuildTechItemPlayerGuild()->ActivateTechItem(m_techItem);
}

float CTechInventoryItem::RightWidth() const {
    float widest = 0;
    // The three share one column at the right edge, so the widest counts and not the sum: widths
    // of 60, 90 and 40 give 90. Absent children add nothing.
    for (const uint32_t code : {TECH_ITEM_CHILD_STOCK, TECH_ITEM_CHILD_ACTIVATE, TECH_ITEM_CHILD_BOOST_TIME}) {
        if (const uint32_t child = GetChildFrame(code))
            widest = std::max(widest, FrameGetNativeSize(child).x);
    }
    return widest;
}

float CTechInventoryItem::TextHeight(uint32_t code, float width) const {
    const uint32_t text = GetChildFrame(code);
    // The width can come down to 0 when the right column takes all the room, and is raised to 1
    // for the measurement.
    return text ? FrameGetNativeSizeFit(text, {std::max(1.0f, width), 0}).y : 0;
}

// Inset; the icon at the left; the stock at the top right, the button and
// the time at the bottom right; the name over the description between.
void CTechInventoryItem::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    // The y axis points up here, so y1 is the top edge. A row of 300 by 75 gives an inner area
    // from 5,5 to 295,70, its middle at 37.5 and the icon from 13.5 to 61.5. The max calls keep a
    // row smaller than its insets from turning the area inside out.
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    FrameRect inner = {TECH_ITEM_INSET, TECH_ITEM_INSET, std::max(TECH_ITEM_INSET, sized->width - TECH_ITEM_INSET),
                       std::max(TECH_ITEM_INSET, sized->height - TECH_ITEM_INSET)};
    const float middle = (inner.y0 + inner.y1) / 2;
    if (const uint32_t icon = GetChildFrame(TECH_ITEM_CHILD_ICON))
        FrameSetRect(icon, {inner.x0, middle - TECH_ITEM_ICON_SIZE / 2, inner.x0 + TECH_ITEM_ICON_SIZE,
                            middle + TECH_ITEM_ICON_SIZE / 2});
    inner.x0 += TECH_ITEM_ICON_SIZE + TECH_ITEM_ICON_GAP;
    if (const uint32_t stock = GetChildFrame(TECH_ITEM_CHILD_STOCK)) {
        const Vec2 size = FrameGetNativeSize(stock);
        FrameSetRect(stock, {inner.x1 - size.x, inner.y1 - size.y, inner.x1, inner.y1});
    }
    float bottom = inner.y0;
    // Stacked upwards from the bottom edge, the time lowest. A boost or consumable has at most one
    // of the two, but an outsourced queue keeps its button whatever m_boost holds.
    for (const uint32_t code : {TECH_ITEM_CHILD_BOOST_TIME, TECH_ITEM_CHILD_ACTIVATE}) {
        if (const uint32_t child = GetChildFrame(code)) {
            const Vec2 size = FrameGetNativeSize(child);
            FrameSetRect(child, {inner.x1 - size.x, bottom, inner.x1, bottom + size.y});
            bottom += size.y;
        }
    }
    // This has to follow the placing of the right column, which still needs the old right edge.
    inner.x1 = std::max(inner.x0, inner.x1 - RightWidth());
    const float width = inner.x1 - inner.x0;
    float top = inner.y1;
    for (const uint32_t code : {TECH_ITEM_CHILD_NAME, TECH_ITEM_CHILD_DESCRIPTION}) {
        if (const uint32_t text = GetChildFrame(code)) {
            const float height = TextHeight(code, width);
            FrameSetRect(text, {inner.x0, top - height, inner.x1, top});
            top -= height;
        }
    }
}

// The offered width; the icon's room or the texts', whichever is taller,
// with the insets and the extra height.
void CTechInventoryItem::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    // This must equal the text width used when the row is laid out, or the texts would wrap
    // differently from what was measured. For an offered 300 and a right column of 90 both give
    // 147.
    const float width = std::max(0.0f, msg->maxWidth - 2 * TECH_ITEM_INSET - TECH_ITEM_ICON_SIZE - TECH_ITEM_ICON_GAP -
                                           RightWidth());
    const float texts = TextHeight(TECH_ITEM_CHILD_NAME, width) + TextHeight(TECH_ITEM_CHILD_DESCRIPTION, width);
    msg->answer[0] = msg->maxWidth;
    // Texts of 40 in height are less than the icon's 48, so the row is 48 + 10 + 17 = 75 high;
    // texts of 60 make it 87.
    msg->answer[1] = std::max(TECH_ITEM_ICON_SIZE, texts) + 2 * TECH_ITEM_INSET + TECH_ITEM_EXTRA_HEIGHT;
}

}  // namespace

}  // namespace Ui::GuildInfluence

void GuildTechItemProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildInfluence::CTechInventoryItem::FrameProc(hdr, param, out);
}
