/*
 * Builds and lays out two rows of meters and labels: a price beside the controlled character's
 * coins, and a character's karma and coins. The cost row is destroyed and remade on each set
 * message and reads the coins only then, so it does not follow later changes. The karma row makes
 * its children once and then follows its character through notifications from the core stats and
 * the inventory. Both rows take their order and gaps from tables that placing and measuring share.
 */
#include "Game/Ui/Widgets/Conversation/ConvCost.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Ui/Widgets/Common/CountMeter.h"
#include "Game/Ui/Widgets/Common/MoneyMeter.h"

#include <algorithm>

namespace {

constexpr uint32_t CONV_MONEY_METER_STYLE = 304;
constexpr int32_t CONV_COST_TEXT_STYLE = 4;
constexpr int32_t CONV_KARMA_LAYER = 2;
// The cost's children left to right, each with the gap after it.
constexpr struct {
    // The position in the table decides the place on screen, not the child code: the first label
    // has code 2 but stands leftmost.
    uint32_t child;
    float gap;
} CONV_COST_ROW[] = {{CONV_COST_CHILD_FIRST_LABEL, 5},
                     {CONV_COST_CHILD_PLAYER_COINS, 10},
                     {CONV_COST_CHILD_SECOND_LABEL, 5},
                     {CONV_COST_CHILD_PRICE, 0}};
constexpr struct {
    uint32_t child;
    float gap;
} CONV_KARMA_ROW[] = {{CONV_KARMA_CHILD_KARMA, 5}, {CONV_KARMA_CHILD_COINS, 0}, {CONV_KARMA_CHILD_TITLE, 0}};

uint32_t ConvMoneyMeter(uint32_t parent, uint32_t childCode, uint32_t amount) {
    const uint32_t meter = FrameCreate(parent, CONV_MONEY_METER_STYLE, childCode, MoneyMeterProc, nullptr);
    FrameSendMsg(meter, MONEY_METER_MSG_SET_AMOUNT, &amount, nullptr);
    return meter;
}

void ConvCostLabel(uint32_t parent, uint32_t childCode, uint32_t textId) {
    const uint32_t text =
        ConvCreateText(parent, childCode, 0, CONV_COST_TEXT_STYLE, CONV_TEXT_FORMAT_FLAGS, CONV_COLOR_WHITE);
    ConvSetText(text, TextGetCoded(textId));
}

// Answers 0 when there is no controlled character or it has no inventory.
uint32_t ConvControlledCharacterCoins() {
    CharClient::CCharacter* character = CharClientContext()->GetControlledCharacter();
    const CharClient::CInventory* inventory = character ? character->GetInventory() : nullptr;
    return inventory ? inventory->GetCoins() : 0;
}

// Places a row's children left and vertically centred, each consuming its
// width and the gap after it.
template <class Row>
void ConvPlaceRow(uint32_t parent, const Row& row, float width, float height) {
    // The left edge of this rectangle moves along the row. A first child 30 wide with a gap of 5
    // takes x0 from 0 to 30 and then to 35, where the next child starts. An absent child moves
    // nothing, not even by its gap.
    FrameRect rect = {0, 0, width, height};
    for (const auto& entry : row) {
        const uint32_t child = FrameGetChild(parent, entry.child);
        if (!child)
            continue;
        FrameSetMargins(child, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_CONSUME_X, &rect,
                        nullptr);
        rect.x0 += entry.gap;
    }
}

// The row's width (children and gaps) and its tallest child.
template <class Row>
Vec2 ConvMeasureRow(uint32_t parent, const Row& row, Vec2 max) {
    // Children 30, 40, 20 and 25 wide in the cost row give 115 plus gaps of 20, so 135. An absent
    // child adds no width, but its gap still counts. Each child is fitted to the full maximum, not
    // to what its neighbours leave.
    Vec2 size = {0, 0};
    for (const auto& entry : row) {
        const Vec2 child = ConvNativeSize(FrameGetChild(parent, entry.child), max);
        size.x += child.x + entry.gap;
        size.y = std::max(size.y, child.y);
    }
    return size;
}

}  // namespace

namespace Ui::Conversation {

void CConversationCostFrame::OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
    // Other messages and a null record are ignored, and the row stays as it was.
    if (hdr.msgId != CONV_COST_MSG_SET || !param)
        return;
    const auto* cost = static_cast<const ConvCost*>(param);
    // Amount and type are copied, so the sender's record need not outlive the message.
    m_costAmount = cost->amount;
    m_costType = cost->type;
    Rebuild();
}

void CConversationCostFrame::Rebuild() {
    const uint32_t self = ThisFrame();
    // The old children go first because the new ones use the same child codes. A type that builds
    // nothing therefore leaves the row empty.
    FrameDestroyChildren(self);
    switch (m_costType) {
        case CONV_COST_COINS:
            // The order of creation does not matter for the layout; the row table places the
            // children by code.
            ConvMoneyMeter(self, CONV_COST_CHILD_PRICE, m_costAmount);
            ConvMoneyMeter(self, CONV_COST_CHILD_PLAYER_COINS, ConvControlledCharacterCoins());
            ConvCostLabel(self, CONV_COST_CHILD_FIRST_LABEL, CONV_TEXT_COST_FIRST_LABEL);
            ConvCostLabel(self, CONV_COST_CHILD_SECOND_LABEL, CONV_TEXT_COST_SECOND_LABEL);
            break;
        case CONV_COST_KARMA:
            ASSERT_ALWAYS("No UI created for karma cost functions");
            break;
        default:
            ASSERT_SWITCH_DEFAULT(m_costType);
            ASSERT_ALWAYS("No UI created for karma cost functions");
            break;
    }
    // The size is measured from the children, so it has to be asked for again whenever they are
    // replaced, also when none were made.
    FrameInvalidateNativeSize(self);
}

void CConversationCostFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    ConvPlaceRow(ThisFrame(), CONV_COST_ROW, sized->width, sized->height);
}

void CConversationCostFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    // The gaps make up the 20 units beside the four children.
    const Vec2 size = ConvMeasureRow(ThisFrame(), CONV_COST_ROW, {msg->maxWidth, msg->maxHeight});
    msg->answer[0] = size.x;
    msg->answer[1] = size.y;
}

CConversationKarmaAvailable::~CConversationKarmaAvailable() {
    // The core stats and the inventory hold this object as their listener and would otherwise
    // notify it after its end.
    Unregister();
}

void CConversationKarmaAvailable::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    uint32_t none = 0;
    const uint32_t karma = FrameCreate(self, CONV_CHILD_STYLE, CONV_KARMA_CHILD_KARMA, KarmaMeterProc, nullptr);
    FrameSetLayer(karma, CONV_KARMA_LAYER);
    // Both meters start at 0 and show that until a character is bound.
    FrameSendMsg(karma, COUNT_METER_MSG_SET_COUNT, &none, nullptr);
    FrameSendMsg(karma, COUNT_METER_MSG_SET_TOOL_TIP, const_cast<char16_t*>(TextGetCoded(CONV_TEXT_KARMA_LABEL)),
                 nullptr);
    const uint32_t coins = FrameCreate(self, CONV_MONEY_METER_STYLE, CONV_KARMA_CHILD_COINS, MoneyMeterProc, nullptr);
    FrameSetLayer(coins, CONV_KARMA_LAYER);
    FrameSendMsg(coins, MONEY_METER_MSG_SET_AMOUNT, &none, nullptr);
    FrameSendMsg(coins, MONEY_METER_MSG_SET_TOOL_TIP, const_cast<char16_t*>(TextGetCoded(CONV_TEXT_COINS_LABEL)),
                 nullptr);
    const uint32_t title = ConvCreateText(self, CONV_KARMA_CHILD_TITLE, CONV_KARMA_LAYER, 0, CONV_TEXT_FORMAT_FLAGS,
                                          CONV_COLOR_WHITE);
    ConvSetText(title, TextGetCoded(CONV_TEXT_KARMA_AVAILABLE));
}

void CConversationKarmaAvailable::OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
    if (hdr.msgId != CONV_KARMA_MSG_SET) {
        ASSERT_SWITCH_DEFAULT(hdr.msgId);
        return;
    }
    // A null character is allowed: it ends the current registrations, and the meters are sent
    // nothing new.
    Register(static_cast<CharClient::CCharacter*>(param));
}

void CConversationKarmaAvailable::Register(CharClient::CCharacter* character) {
    // Dropping the old registrations first keeps one listener per source, also when the same
    // character is bound twice.
    Unregister();
    m_registeredCoreStats = character ? character->GetCoreStats() : nullptr;
    if (m_registeredCoreStats) {
        m_registeredCoreStats->AddNotify(this);
        ShowKarma();
    }
    m_registeredInventory = character ? character->GetInventory() : nullptr;
    if (m_registeredInventory)
        m_registeredInventory->AddNotify(this, CONV_KARMA_INVENTORY_TAG);
    // Has to follow the inventory's registration, since ShowCoins reads the coins from it. With
    // core stats but no inventory the meter shows 0; without core stats the coins are not sent at
    // all.
    if (m_registeredCoreStats)
        ShowCoins();
}

// Can be called at any time, also twice: each source is released only if held, and its pointer is
// then cleared.
void CConversationKarmaAvailable::Unregister() {
    if (m_registeredCoreStats)
        m_registeredCoreStats->RemoveNotify(this);
    m_registeredCoreStats = nullptr;
    if (m_registeredInventory)
        m_registeredInventory->RemoveNotify(this, CONV_KARMA_INVENTORY_TAG);
    m_registeredInventory = nullptr;
}

void CConversationKarmaAvailable::ShowKarma() const {
    if (!m_registeredCoreStats)
        return;
    uint32_t karma = m_registeredCoreStats->GetKarma();
    FrameSendMsg(GetChildFrame(CONV_KARMA_CHILD_KARMA), COUNT_METER_MSG_SET_COUNT, &karma, nullptr);
}

void CConversationKarmaAvailable::ShowCoins() const {
    // Reads the current amount from the inventory, so callers need not pass on the values a
    // notification carries.
    uint32_t coins = m_registeredInventory ? m_registeredInventory->GetCoins() : 0;
    FrameSendMsg(GetChildFrame(CONV_KARMA_CHILD_COINS), MONEY_METER_MSG_SET_AMOUNT, &coins, nullptr);
}

void CConversationKarmaAvailable::OnKarmaChanged(CharClient::CCharacter*, uint32_t) {
    ASSERTMSG(m_registeredCoreStats != nullptr, "m_registeredCoreStats != NULL");
    ShowKarma();
}

// Forgetting the pointer keeps a later Unregister from calling into core stats that are gone. Coin
// updates stop from here on too, as OnCoinsChanged requires core stats.
void CConversationKarmaAvailable::OnCoreStatsDestroyed(CharClient::CCharacter*) {
    ASSERTMSG(m_registeredCoreStats != nullptr, "m_registeredCoreStats != NULL");
    if (m_registeredCoreStats)
        m_registeredCoreStats->RemoveNotify(this);
    m_registeredCoreStats = nullptr;
}

void CConversationKarmaAvailable::OnCoinsChanged(CharClient::CCharacter*, uint32_t) {
    ASSERTMSG(m_registeredInventory != nullptr, "m_registeredInventory != NULL");
    if (m_registeredCoreStats)
        ShowCoins();
}

// Only the inventory's side ends here; the core stats stay registered and karma changes are still
// shown.
void CConversationKarmaAvailable::OnInventoryDestroyed(CharClient::CCharacter*) {
    ASSERTMSG(m_registeredInventory != nullptr, "m_registeredInventory != NULL");
    if (m_registeredInventory)
        m_registeredInventory->RemoveNotify(this, CONV_KARMA_INVENTORY_TAG);
    m_registeredInventory = nullptr;
}

void CConversationKarmaAvailable::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    ConvPlaceRow(ThisFrame(), CONV_KARMA_ROW, sized->width, sized->height);
}

void CConversationKarmaAvailable::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    // The only gap is the 5 after the karma meter: children 40, 60 and 80 wide make a row of 185.
    const Vec2 size = ConvMeasureRow(ThisFrame(), CONV_KARMA_ROW, {msg->maxWidth, msg->maxHeight});
    msg->answer[0] = size.x;
    msg->answer[1] = size.y;
}

}  // namespace Ui::Conversation

// A plain function in the form FrameCreate takes as a frame procedure; the class behind it handles
// the messages.
void ConvCostProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Conversation::CConversationCostFrame::FrameProc(hdr, param, out);
}
void ConvKarmaAvailableProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Conversation::CConversationKarmaAvailable::FrameProc(hdr, param, out);
}
