// A response item: what the response shows (icon, text, vote count), when
// it is locked or unaffordable, its hover look and tool tip, and the
// player's choice.

#include "Game/Ui/Widgets/Conversation/ConvResponse.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Audio/AuContext.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/ConstChar.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/Common/AttentionAnimation.h"

#include <algorithm>

namespace {

// Runs one response item from its data to the player's choice. The list's data message fills the
// fields, works out whether the item is locked or affordable, and updates the icon, text and vote
// children. Mouse messages then move the item through hovered and pressed to chosen, and these
// flags pick the bar that the paint handler draws. A choice goes up to the list as a notification.
// The icon and text exist from creation on, while the vote count, tool tip and attention animation
// are made when needed, so code that touches those looks the child up first.
constexpr uint32_t CONV_ITEM_MOUSE_FLAGS = 17;
constexpr uint32_t CONV_ITEM_VOTES_STYLE = 32;
constexpr uint32_t CONV_ITEM_ATTENTION_STYLE = 0x2100;
constexpr int32_t CONV_ITEM_ICON_LAYER = 1, CONV_ITEM_VOTES_LAYER = 1, CONV_ITEM_TEXT_LAYER = 2,
                  CONV_ITEM_ATTENTION_LAYER = 3;
constexpr int32_t CONV_ITEM_TEXT_STYLE = 4;
constexpr uint32_t CONV_ITEM_PAINT_SHADER = 1;

// The count the cost type compares; false without one.
bool ConvControlledCount(uint32_t costType, uint32_t* count) {
    CharClient::CCharacter* character = CharClientContext()->GetControlledCharacter();
    if (!character)
        return false;
    if (costType == CONV_COST_COINS) {
        const CharClient::CInventory* inventory = character->GetInventory();
        if (!inventory)
            return false;
        *count = inventory->GetCoins();
        return true;
    }
    // Any type other than coins is read as karma, so the caller has to filter out the costless
    // type first.
    const CharClient::CCoreStats* stats = character->GetCoreStats();
    if (!stats)
        return false;
    *count = stats->GetKarma();
    return true;
}

// The response text, or the text joined with the personality's name.
const char16_t* ConvResponseShownText(const char16_t* text, uint32_t nameKind) {
    // A plain response passes through untouched, null included. Otherwise the text is joined with
    // the personality's name.
    if (nameKind == CONV_NAME_KIND_PLAIN)
        return text;
    // Coded text has to go in as a segment and raw text as a literal, so the tag follows the kind
    // of text; the name takes the second segment slot.
    const uint32_t tag = ConvIsCodedText(text) ? TEXT_PARAM_SEGMENT1 : TEXT_PARAM_LITERAL1;
    return TextFormat(CONV_TEXT_PERSONALITY_RESPONSE, tag, text ? text : u"", TEXT_PARAM_SEGMENT1 + 1,
                      ConstCharPersonalityGetName(nameKind), TEXT_PARAM_END);
}

}  // namespace

bool ConvResponseIsAffordable(uint32_t costType, uint32_t costAmount) {
    // A free response is settled before any character is looked up, so it stays affordable even
    // with no controlled character.
    if (costType >= CONV_COST_NONE || costAmount == 0)
        return true;
    uint32_t count = 0;
    // A count that can't be read makes the cost unaffordable. The amount itself is enough: a cost
    // of 50 karma passes with 50 held and fails with 49.
    return ConvControlledCount(costType, &count) && count >= costAmount;
}

bool ConvResponseIsLocked(uint32_t personalityType, uint32_t availableAmount, uint32_t karmaAmount) {
    // With 100 karma needed, 40 available locks the response and 100 does not. Without a
    // personality the amounts are not compared at all.
    return personalityType != CONV_PERSONALITY_NONE && availableAmount < karmaAmount;
}

namespace Ui::Conversation {

void CConversationResponseFrame::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    FrameEnableMouse(self, CONV_ITEM_MOUSE_FLAGS);
    const uint32_t icon = FrameCreate(self, CONV_CHILD_STYLE, CONV_ITEM_CHILD_ICON, ConvResponseIconProc, nullptr);
    FrameSetLayer(icon, CONV_ITEM_ICON_LAYER);
    // The icon takes no mouse input of its own, so that hover and clicks over it belong to the
    // item; the vote count is set up the same way.
    FrameEnableMouse(icon, 0);
    ConvCreateText(self, CONV_ITEM_CHILD_TEXT, CONV_ITEM_TEXT_LAYER, CONV_ITEM_TEXT_STYLE, CONV_TEXT_FORMAT_FLAGS,
                   CONV_COLOR_WHITE);
}

void CConversationResponseFrame::OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
    switch (hdr.msgId) {
        case CONV_ITEM_MSG_REPORT:
            // Only the item with the matching id answers, so the same request can go to several
            // items. The info is const, so the frame id is filled into a copy, which lives only
            // for the duration of the notification.
            if (const auto* info = static_cast<const ConvResponseInfo*>(param); info && info->responseId == m_responseId) {
                ConvResponseInfo copy = *info;
                copy.frameId = ThisFrame();
                NotifyParent(CONV_ITEM_NOTIFY_POSITION, 0, &copy);
            }
            break;
        case CONV_ITEM_MSG_HOVER:
            Hover(param && *static_cast<const uint32_t*>(param));
            break;
        case CONV_ITEM_MSG_RESET:
            Reset();
            break;
        case CONV_ITEM_MSG_CHOOSE:
            Choose();
            break;
        case CONV_ITEM_MSG_SET_DATA:
            if (param)
                SetData(*static_cast<const ConvResponseInfo*>(param));
            break;
        case CONV_ITEM_MSG_VOTES:
            FrameSendMsg(GetChildFrame(CONV_ITEM_CHILD_VOTES), CONV_VOTE_MSG_SET, param, nullptr);
            break;
        case CONV_ITEM_MSG_MARK:
            Mark();
            break;
        default:
            ASSERT_SWITCH_DEFAULT(hdr.msgId);
    }
}

// A value out of its range is reported once; the item then shows no icon
// and stays silent, and a bad personality counts as none.
void CConversationResponseFrame::SetData(const ConvResponseInfo& info) {
    // Each check runs into its own variable before they are combined; joined directly with &&, a
    // bad icon would keep a bad cost or personality from being checked. The cost type matters only
    // when there is an amount, so an odd type with amount 0 still counts as valid.
    const bool iconValid = ConvCheckIcon(info.icon);
    const bool costValid = info.costAmount == 0 || ConvCheckCostType(info.costType);
    const bool personalityValid = ConvCheckPersonality(info.personalityType);
    m_valid = iconValid && costValid && personalityValid;
    m_responseId = info.responseId;
    m_contentDef = info.contentDef;
    m_availableAmount = info.availableAmount;
    m_karmaAmount = info.karmaAmount;
    m_personalityType = personalityValid ? info.personalityType : CONV_PERSONALITY_NONE;
    m_costAmount = info.costAmount;
    m_costType = costValid ? info.costType : CONV_COST_NONE;
    m_voteFlag = info.voteFlag;
    m_responseMode = info.responseMode;
    // Both results are worked out from the cleaned fields, so these must be stored first. A bad
    // personality has become none and can't lock the item, and a bad cost type has become none and
    // can't make it unaffordable.
    m_locked = ConvResponseIsLocked(m_personalityType, m_availableAmount, m_karmaAmount);
    m_affordable = ConvResponseIsAffordable(m_costType, m_costAmount);

    const uint32_t icon = GetChildFrame(CONV_ITEM_CHILD_ICON);
    uint32_t selected = m_valid ? info.icon : CONV_ICON_NONE;
    FrameSendMsg(icon, CONV_ICON_MSG_SELECT, &selected, nullptr);
    if (!CanPress()) {
        uint32_t dark = 0;
        FrameSendMsg(icon, CONV_ICON_MSG_LIT, &dark, nullptr);
    }
    uint32_t badge = m_karmaAmount != 0;
    FrameSendMsg(icon, CONV_ICON_MSG_BADGE, &badge, nullptr);

    const uint32_t text = GetChildFrame(CONV_ITEM_CHILD_TEXT);
    ConvSetText(text, ConvResponseShownText(info.text, info.personalityNameKind));
    SetTextColor(CanPress() ? CONV_COLOR_WHITE : CONV_COLOR_GREY);

    // The check for an existing child keeps a second data message from creating another vote count
    // under the same child code.
    if (ConvIsGroupVote(m_voteFlag, m_responseMode) && !GetChildFrame(CONV_ITEM_CHILD_VOTES)) {
        const uint32_t votes =
            FrameCreate(ThisFrame(), CONV_ITEM_VOTES_STYLE, CONV_ITEM_CHILD_VOTES, ConvResponseVoteProc, nullptr);
        FrameSetLayer(votes, CONV_ITEM_VOTES_LAYER);
        FrameEnableMouse(votes, 0);
    }
    // New text can change the item's height, so the layout has to be asked for again.
    FrameInvalidateLayout(ThisFrame());
}

void CConversationResponseFrame::SetTextColor(uint32_t color) const {
    ConvSetTextColor(GetChildFrame(CONV_ITEM_CHILD_TEXT), color);
}

void CConversationResponseFrame::PlaySound(uint32_t sound) const {
    if (m_valid)
        AuPlayUiSound(sound);
}

// Leaving removes the tool tip whether or not the item is locked. An unlocked item gets the
// highlight bar, plus a tool tip and sound if it has a karma amount or a personality; a plain
// response gets just the highlight. A locked item never sets m_hovered, so it gets no bar, only
// the tool tip saying how much is missing.
void CConversationResponseFrame::Hover(bool hovered) {
    const uint32_t self = ThisFrame();
    if (const uint32_t tip = GetChildFrame(CONV_ITEM_CHILD_TOOL_TIP); tip && !hovered)
        FrameDestroy(tip);
    if (!m_locked) {
        if (hovered && (m_karmaAmount != 0 || m_personalityType != CONV_PERSONALITY_NONE)) {
            ConvResponseTooltipParams params = {nullptr, m_karmaAmount, m_personalityType};
            CtlDialogCreateToolTip(self, CONV_ITEM_CHILD_TOOL_TIP, {0, ConvResponseTooltipProc, &params});
            PlaySound(CONV_SOUND_HOVER);
        }
        m_hovered = hovered;
        FrameInvalidate(self);
    }
    else if (hovered) {
        // The subtraction can't wrap, because locked means the available amount is below the karma
        // amount: 100 needed with 40 available shows 60.
        CtlDialogCreateToolTipCoded(
            self, CONV_ITEM_CHILD_TOOL_TIP,
            TextFormat(CONV_TEXT_MORE_NEEDED, TEXT_PARAM_NUMERIC1, m_karmaAmount - m_availableAmount, TEXT_PARAM_END));
    }
    SetTextColor(hovered ? CONV_COLOR_HOVER : CONV_COLOR_WHITE);
}

void CConversationResponseFrame::Reset() {
    m_chosen = m_pressed = m_hovered = false;
    SetTextColor(CONV_COLOR_WHITE);
    FrameInvalidate(ThisFrame());
}

// Marks the item chosen, adds the player's own vote to the displayed count and tells the list.
// With a shown count of 2 the child is set to 3 and the choice carries 3; an item without a vote
// child sends 0.
void CConversationResponseFrame::Choose() {
    m_chosen = true;
    PlaySound(CONV_SOUND_CHOSEN);
    uint32_t votes = 0;
    if (const uint32_t voteFrame = GetChildFrame(CONV_ITEM_CHILD_VOTES)) {
        FrameSendMsg(voteFrame, CONV_VOTE_MSG_GET, nullptr, &votes);
        ++votes;
        FrameSendMsg(voteFrame, CONV_VOTE_MSG_SET, &votes, nullptr);
    }
    // The choice identifies the response and its cost but carries no text or icon. It is a local,
    // so the list must copy whatever it wants to keep after the notification returns.
    ConvResponseChoice choice = {{nullptr, m_responseId, m_contentDef, ThisFrame(), CONV_ICON_NONE, 0, 0,
                                  m_personalityType, CONV_NAME_KIND_PLAIN, m_costAmount, m_costType, m_voteFlag,
                                  m_responseMode},
                                 votes};
    NotifyParent(CONV_ITEM_NOTIFY_CHOOSE, 0, &choice);
}

// Gives the item the chosen look and starts the animation, but unlike Choose it plays no sound,
// adds no vote and notifies nobody. The layout is invalidated because the animation gets its
// position in the sized handler.
void CConversationResponseFrame::Mark() {
    m_chosen = true;
    AttentionAnimationCreate(ThisFrame(), CONV_ITEM_CHILD_ATTENTION, CONV_ITEM_ATTENTION_STYLE,
                             CONV_ITEM_ATTENTION_LAYER);
    FrameInvalidateLayout(ThisFrame());
    FrameInvalidate(ThisFrame());
}

void CConversationResponseFrame::OnMsg(TCtlMsg<FRAME_MSG_ENABLE>, const FrameMsgHdr&, void* param, void*) {
    // The parameter is itself the flag: non-null means enabled, and it is not read through. A
    // change in either direction also ends a running attention animation.
    uint32_t lit = param ? 1 : 0;
    SetTextColor(lit ? CONV_COLOR_WHITE : CONV_COLOR_GREY);
    FrameSendMsg(GetChildFrame(CONV_ITEM_CHILD_ICON), CONV_ICON_MSG_LIT, &lit, nullptr);
    if (const uint32_t attention = GetChildFrame(CONV_ITEM_CHILD_ATTENTION))
        FrameDestroy(attention);
}

void CConversationResponseFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void*, void*) {
    // This is where a locked or unaffordable item refuses the mouse. The release handler only
    // looks at m_pressed, so the flag must not be set before this test.
    if (!CanPress())
        return;
    m_pressed = true;
    FrameInvalidate(ThisFrame());
}

void CConversationResponseFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    const bool inside = param != nullptr;
    // Moving off the item cancels the press, so a release outside chooses nothing. Coming back
    // with the button still held does not restore it.
    if (!inside && m_pressed) {
        m_pressed = false;
        FrameInvalidate(ThisFrame());
    }
    Hover(inside);
}

void CConversationResponseFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr&, void*, void*) {
    if (!m_pressed)
        return;
    // The press is cleared before the choice is sent, so one press gives one choice.
    m_pressed = false;
    Choose();
}

void CConversationResponseFrame::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    uint32_t art = 0;
    // Pressed wins over hovered and chosen; with none of the three set, no bar is drawn.
    if (m_pressed)
        art = CONV_ART_RESPONSE_PRESSED;
    else if (m_hovered || m_chosen)
        art = CONV_ART_RESPONSE_HIGHLIGHT;
    if (!art)
        return;
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    const float iconHeight = ConvNativeSize(GetChildFrame(CONV_ITEM_CHILD_ICON), {0, 0}).y;
    const float height = paint->y1 - paint->y0;
    // The bar is as high as the icon and centred in the item. With an icon 48 high in an item 80
    // high, the offset is 16 and the bar runs from 16 to 64; in an item 40 high the offset is 0
    // and the bar is cut to 40.
    const float offset = iconHeight < height ? (height - iconHeight) / 2 : 0;
    const float shown = iconHeight < height ? iconHeight : height;
    FrameContentParams params;
    params.Init();
    UiArtDrawQuad(ThisFrame(), art, CONV_ITEM_PAINT_SHADER, CONV_ITEM_ART_SIZE, params,
                  {paint->x0, paint->y0 + offset, paint->x0 + CONV_ITEM_WIDTH, paint->y0 + offset + shown}, 0);
}

void CConversationResponseFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    FrameRect rect = {0, 0, sized->width, sized->height};
    const uint32_t icon = GetChildFrame(CONV_ITEM_CHILD_ICON);
    const uint32_t place = FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_CONSUME_X;
    // The icon must be placed before the text: it consumes its width from the shared rect, and the
    // text then takes the left of what remains.
    if (icon)
        FrameSetMargins(icon, place, &rect, nullptr);
    if (const uint32_t text = GetChildFrame(CONV_ITEM_CHILD_TEXT))
        FrameSetMargins(text, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER, &rect, nullptr);
    if (icon && GetChildFrame(CONV_ITEM_CHILD_ATTENTION)) {
        // The animation is centred on the icon, so this has to follow the icon's placement. An
        // icon at 0, 0 of size 48 by 48 gives the centre 24, 24.
        const Vec2 pos = FrameGetPosition(icon), size = FrameGetSize(icon);
        const float centre[2] = {pos.x + size.x / 2, pos.y + size.y / 2};
        AttentionAnimationSetPosition(ThisFrame(), CONV_ITEM_CHILD_ATTENTION, centre);
    }
}

void CConversationResponseFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const Vec2 icon = ConvNativeSize(GetChildFrame(CONV_ITEM_CHILD_ICON), {0, 0});
    // The text is measured in the width left beside the icon: a maximum of 400 with an icon 48
    // wide leaves 352. The floor of 1 keeps the width positive when the icon is wider than the
    // space offered.
    const Vec2 text = ConvNativeSize(GetChildFrame(CONV_ITEM_CHILD_TEXT),
                                            {std::max(1.0f, msg->maxWidth - icon.x), msg->maxHeight});
    // The width is fixed whatever maximum was offered; only the height follows the content, and it
    // never drops below the icon's.
    msg->answer[0] = CONV_ITEM_WIDTH;
    msg->answer[1] = std::max(text.y, icon.y);
}

}  // namespace Ui::Conversation

void ConvResponseProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Conversation::CConversationResponseFrame::FrameProc(hdr, param, out);
}
