/*
 * Shows one attribute as an icon, a name and up to two figures, and keeps the figures current.
 * OnCreate stores the attribute, binds the stats, creates the children and calls Refresh. Events
 * about a single attribute pass through RefreshAttribute, which drops those for other characters
 * or attributes, while level and equipment events go through the inherited refresh helpers.
 * Whether the adjusted figure is shown is decided in Refresh, and the native size handler leaves
 * hidden children out.
 */
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpAttributeModify.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameCore.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Char/ConstChar.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Widgets/ToolTip/TtSmall.h"

#include <algorithm>

namespace Ui::Equipment {

namespace {

constexpr int32_t ATTRIBUTE_ROW_TEXT_STYLE = 3;
constexpr int32_t ATTRIBUTE_ROW_TEXT_LAYER = 1;
constexpr float ATTRIBUTE_ROW_ICON_SIZE = 32;
constexpr float ATTRIBUTE_ROW_GAP = 4;
constexpr const char* ATTRIBUTE_ROW_LISTENER = "Game/Ui/Widgets/HeroDialog/Equipment/EqpAttributeModify";

// Unlike the panel's own helper, this one counts a hidden child as zero, so a hidden adjusted
// figure asks for no width. The width is held to at least 1 for the case where the other parts use
// up the whole row.
Vec2 AttributeRowChildSize(uint32_t parent, uint32_t childCode, float maxWidth) {
    const uint32_t child = FrameGetChild(parent, childCode);
    return child && FrameIsShown(child) ? FrameGetNativeSizeFit(child, {std::max(maxWidth, 1.0f), 0})
                                        : Vec2{0, 0};
}

}  // namespace

// The panel creates rows for attribute 1 onwards, ATTRIBUTE_LIST_ROWS of them, so raising that
// count needs a new case here; otherwise the assert fires and the art id is 0.
uint32_t EqpAttributeIcon(uint32_t attribute) {
    switch (attribute) {
    case CharClient::CHAR_ATTRIBUTE_POWER: return 66722;
    case CharClient::CHAR_ATTRIBUTE_PRECISION: return 156609;
    case CharClient::CHAR_ATTRIBUTE_TOUGHNESS: return 156612;
    case CharClient::CHAR_ATTRIBUTE_VITALITY: return 156613;
    default: ASSERT_SWITCH_DEFAULT(attribute); return 0;
    }
}

CAttributeModifyFrame::CAttributeModifyFrame() : TAttributeSources(ATTRIBUTE_ROW_LISTENER) {}

CAttributeModifyFrame::~CAttributeModifyFrame() {
    Unbind();
}

void CAttributeModifyFrame::OnCreate(const AttributeRowData* data) {
    ASSERTMSG(data != nullptr, "msg.createParam != NULL");
    // In builds where the assert lets execution go on, the row stays unbound and without children.
    if (!data)
        return;
    ASSERTMSG(data->coreStats != nullptr, "m_coreStats != NULL");
    // Set before Bind and Refresh, because both the event filter and the figures depend on it.
    m_attribute = data->attribute;
    Bind(data->coreStats);
    const uint32_t self = ThisFrame();
    const char16_t* name = CharAttributeGetName(m_attribute);
    // The name never changes for a row, so it is set once; the two figures start empty and are
    // filled by Refresh.
    EqpAttributeCreateText(self, ATTRIBUTE_CHILD_STYLE, ATTRIBUTE_ROW_CHILD_NAME, name ? name : u"",
                           ATTRIBUTE_ROW_TEXT_STYLE, ATTRIBUTE_WHITE, ATTRIBUTE_ROW_TEXT_LAYER);
    EqpAttributeCreateText(self, ATTRIBUTE_CHILD_STYLE, ATTRIBUTE_ROW_CHILD_UNADJUSTED, nullptr,
                           ATTRIBUTE_ROW_TEXT_STYLE, ATTRIBUTE_WHITE, ATTRIBUTE_ROW_TEXT_LAYER);
    EqpAttributeCreateText(self, ATTRIBUTE_CHILD_STYLE, ATTRIBUTE_ROW_CHILD_ADJUSTED, nullptr,
                           ATTRIBUTE_ROW_TEXT_STYLE, ATTRIBUTE_GREEN, ATTRIBUTE_ROW_TEXT_LAYER);
    EqpAttributeCreateImage(self, ATTRIBUTE_CHILD_STYLE, ATTRIBUTE_ROW_CHILD_ICON, EqpAttributeIcon(m_attribute),
                            ATTRIBUTE_ROW_ICON_SIZE);
    // Lets the row receive the hover message that opens the tool tip.
    FrameEnableMouse(self, ATTRIBUTE_MOUSE_OVER);
    Refresh();
}

void CAttributeModifyFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    // Only a message that carries a parameter opens the tool tip.
    if (!param)
        return;
    // This record is local, so the tool tip must not hold on to its address after the call.
    ToolTip::AttributeToolTipData data{m_attribute, m_coreStats};
    CtlDialogCreateToolTip(ThisFrame(), ATTRIBUTE_ROW_CHILD_TOOL_TIP, {0, AttributeToolTipProc, &data});
}

// Works inwards from both ends: icon at the left, unadjusted figure at the far right, adjusted
// figure to its left, name after the icon. In a row 200 wide with a 32 wide icon and a 20 wide
// unadjusted figure, that figure ends at 196 and the adjusted one at 172.
void CAttributeModifyFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    FrameRect rect = {sized->x0, sized->y0, sized->x1, sized->y1};
    // Each placed child takes its width off the shared rectangle, so the order of the calls below
    // decides who sits where.
    const auto place = [&](uint32_t code, uint32_t side) {
        if (const uint32_t child = GetChildFrame(code))
            FrameSetMargins(child, side | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_CONSUME_X, &rect, nullptr);
    };
    place(ATTRIBUTE_ROW_CHILD_ICON, FRAME_MARGINS_PLACE_LEFT);
    rect.x1 -= ATTRIBUTE_ROW_GAP;
    place(ATTRIBUTE_ROW_CHILD_UNADJUSTED, FRAME_MARGINS_PLACE_RIGHT);
    rect.x1 -= ATTRIBUTE_ROW_GAP;
    place(ATTRIBUTE_ROW_CHILD_ADJUSTED, FRAME_MARGINS_PLACE_RIGHT);
    place(ATTRIBUTE_ROW_CHILD_NAME, FRAME_MARGINS_PLACE_LEFT);
}

// The name is measured last, in what the other parts leave. With a limit of 200, a figure of 20, a
// hidden adjusted figure and an icon of 32, the fixed part is 56 and the name gets 144. The height
// is that of the tallest part.
void CAttributeModifyFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const uint32_t self = ThisFrame();
    const Vec2 unadjusted = AttributeRowChildSize(self, ATTRIBUTE_ROW_CHILD_UNADJUSTED, msg->maxWidth);
    const Vec2 adjusted = AttributeRowChildSize(self, ATTRIBUTE_ROW_CHILD_ADJUSTED, msg->maxWidth);
    const Vec2 icon = AttributeRowChildSize(self, ATTRIBUTE_ROW_CHILD_ICON, msg->maxWidth);
    const float fixed = unadjusted.x + adjusted.x + icon.x + ATTRIBUTE_ROW_GAP;
    const Vec2 name = AttributeRowChildSize(self, ATTRIBUTE_ROW_CHILD_NAME, msg->maxWidth - fixed);
    msg->answer[0] = fixed + name.x;
    msg->answer[1] = std::max({unadjusted.y, adjusted.y, icon.y, name.y});
}

// Reported, earned and effective values are the three inputs of Refresh, so a change to one of
// them has to lead there.
void CAttributeModifyFrame::OnReportedAttributeChanged(CharClient::CCharacter* character, uint32_t attribute,
                                                       uint32_t) {
    RefreshAttribute(character, attribute);
}
void CAttributeModifyFrame::OnEarnedAttributeChanged(CharClient::CCharacter* character, uint32_t attribute,
                                                     uint32_t) {
    RefreshAttribute(character, attribute);
}
void CAttributeModifyFrame::OnEffectiveAttributeChanged(CharClient::CCharacter* character, uint32_t attribute,
                                                        uint32_t) {
    RefreshAttribute(character, attribute);
}
// A level change can show or hide the adjusted figure even when the figures themselves stay the
// same.
void CAttributeModifyFrame::OnLevelChanged(CharClient::CCharacter* character, uint32_t) {
    RefreshForStats(character);
}
void CAttributeModifyFrame::OnEffectiveLevelChanged(CharClient::CCharacter* character, uint32_t) {
    RefreshForStats(character);
}
void CAttributeModifyFrame::OnItemEquipped(CharClient::CCharacter* character, uint32_t) {
    RefreshForInventory(character);
}
void CAttributeModifyFrame::OnItemUnequipped(CharClient::CCharacter* character, ItemClient::CItem*, uint32_t) {
    RefreshForInventory(character);
}

// Each row hears about every attribute of the stats it follows, so a change to Power must not make
// the Vitality row redraw.
void CAttributeModifyFrame::RefreshAttribute(const CharClient::CCharacter* character, uint32_t attribute) {
    if (IsOwnStats(character) && attribute == m_attribute)
        Refresh();
}

void CAttributeModifyFrame::Refresh() {
    if (!m_coreStats)
        return;
    const uint32_t adjusted = m_coreStats->GetEffectiveAttribute(m_attribute);
    // Reported 30 plus earned 20 gives 50. An effective value of 50 at an unscaled level hides the
    // green figure; 51 shows it.
    const uint32_t unadjusted =
        m_coreStats->GetReportedAttribute(m_attribute) + m_coreStats->GetEarnedAttribute(m_attribute);
    CtlTextSetCodedText(GetChildFrame(ATTRIBUTE_ROW_CHILD_UNADJUSTED),
                        EqpAttributeValueText(ATTRIBUTE_TEXT_VALUE, unadjusted));
    const uint32_t adjustedText = GetChildFrame(ATTRIBUTE_ROW_CHILD_ADJUSTED);
    CtlTextSetCodedText(adjustedText, EqpAttributeValueText(ATTRIBUTE_TEXT_VALUE, adjusted));
    // Equal figures still show when the effective level differs from the level, such as 100 and
    // 100 at level 80 scaled to 40.
    FrameShow(adjustedText, EqpAttributeShowsAdjusted(*m_coreStats, adjusted, unadjusted));
    // A figure may have gained a digit or changed visibility, so its neighbours have to be placed
    // again.
    FrameInvalidateLayout(ThisFrame());
}

}  // namespace Ui::Equipment

void EqpAttributeModifyProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Equipment::CAttributeModifyFrame::FrameProc(hdr, param, out);
}
