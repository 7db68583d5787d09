/*
 * Runs one vendor's exchange as a small state machine: Interact opens it, and Receive turns away
 * requests while it is closed or when they name another vendor, then passes the rest on by kind.
 * Raw bytes come in through DemoVendorIsInteraction and DemoVendorDecode, which share no state
 * with the vendor. Buy and Buyback go through Deliver, Sell releases the item itself, and all
 * three end in Settle, which alone changes the coins. The list of sold items links Sell, the
 * buyback tab and Buyback: an item must be sold, then listed there, before it can be bought back.
 */
#include "Apps/DemoServers/DemoVendor.h"

#include "Apps/DemoServers/DemoRequestTable.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr MsgFieldDef F(uint32_t kind) {
    return MsgFieldMake(kind);
}

// The client's requests as it packs them: the id, then 4-byte integers.
MsgFieldDef s_demoVendorBuy[] = {MsgFieldMake(MP_MSGID, DEMO_VENDOR_REQUEST_BUY), F(MP_DWORD), F(MP_DWORD),
                                 F(MP_DWORD), F(MP_DWORD), F(MP_DWORD), F(MP_END)};
MsgFieldDef s_demoVendorBuyback[] = {MsgFieldMake(MP_MSGID, DEMO_VENDOR_REQUEST_BUYBACK), F(MP_DWORD), F(MP_DWORD),
                                     F(MP_DWORD), F(MP_END)};
MsgFieldDef s_demoVendorSell[] = {MsgFieldMake(MP_MSGID, DEMO_VENDOR_REQUEST_SELL), F(MP_DWORD), F(MP_DWORD),
                                  F(MP_DWORD), F(MP_DWORD), F(MP_DWORD), F(MP_END)};
MsgFieldDef s_demoVendorSelectTab[] = {MsgFieldMake(MP_MSGID, DEMO_VENDOR_REQUEST_SELECT_TAB), F(MP_DWORD),
                                       F(MP_DWORD), F(MP_DWORD), F(MP_END)};
MsgFieldDef s_demoVendorClose[] = {MsgFieldMake(MP_MSGID, DEMO_VENDOR_REQUEST_CLOSE), F(MP_DWORD), F(MP_END)};

// Each with its count of 4-byte fields after the id.
const DemoRequestDef kDemoVendorRequests[] = {
    {s_demoVendorBuy, "VendorBuy(134)", 5},
    {s_demoVendorBuyback, "VendorBuyback(135)", 3},
    {s_demoVendorSell, "VendorSell(137)", 5},
    {s_demoVendorSelectTab, "VendorSelectTab(138)", 3},
    {s_demoVendorClose, "VendorClose(139)", 1},
};

// The services in the order they are announced, each with its one tab.
struct DemoVendorService {
    // The id sent to the client and compared with the tab request; the ids are not the positions
    // in the table, which run 0, 5 and 1.
    uint32_t service;
    const char* word;
    const char* tabName;
    const char* tabDescription;
};
constexpr DemoVendorService kDemoVendorServices[] = {
    {DEMO_VENDOR_SERVICE_BUY, "buy", "Wares", "Arms and supplies for the road."},
    {DEMO_VENDOR_SERVICE_SELL, "sell", "Sell", ""},
    {DEMO_VENDOR_SERVICE_BUYBACK, "buyback", "Buyback", ""},
};

const char* DemoVendorResultText(uint32_t result) {
    switch (result) {
        case DEMO_VENDOR_RESULT_DONE:
            return "done";
        case DEMO_VENDOR_RESULT_NO_COINS:
            return "not enough coins";
        case DEMO_VENDOR_RESULT_NO_ROOM:
            return "no room in the bags";
        default:
            return "no such offer or item";
    }
}

std::string DemoVendorItemText(uint32_t id, const DemoItemDef* def, uint32_t count) {
    return "item " + std::to_string(id) + (def ? std::string(" ") + def->name : "") + " x" + std::to_string(count);
}

}  // namespace

const std::vector<DemoVendorOffer>& DemoVendorOffers() {
    static const std::vector<DemoVendorOffer> offers = {{112, 1, 1500}, {103, 1, 80}, {110, 1, 300}};
    return offers;
}

MsgFieldDef* DemoVendorClientDef(uint16_t msgId) {
    return DemoRequestFieldDef(kDemoVendorRequests, msgId);
}

std::string DemoVendorClientName(uint16_t msgId) {
    return DemoRequestName(kDemoVendorRequests, msgId);
}

void DemoVendorPrepareTables() {
    DemoRequestPrepare(kDemoVendorRequests);
}

bool DemoVendorDecode(uint16_t msgId, const uint8_t* record, DemoVendorRequest* request) {
    const DemoRequestDef* def = DemoRequestFind(kDemoVendorRequests, msgId);
    if (!def)
        return false;
    *request = DemoVendorRequest{};
    request->msgId = msgId;
    // The fields start right after the 2-byte id, where they need not be aligned, hence the copy.
    // The table's count sets how much is read and written: it may not exceed the 5 slots of v, and
    // the record must hold that many fields. For a close, with a count of 1, v[1] to v[4] keep the
    // zeros set above.
    std::memcpy(request->v, record + sizeof(uint16_t), def->size * sizeof(uint32_t));
    return true;
}

bool DemoVendorIsInteraction(const uint8_t* bytes, uint32_t count, uint32_t agentId) {
    // The length is compared before bytes[0] is read, so an empty signal is turned away unread. An
    // agentId of 0 never matches, even if the signal itself names agent 0.
    if (!agentId || count != DEMO_VENDOR_SIGNAL_BYTES ||
        (bytes[0] != DEMO_VENDOR_SIGNAL_INTERACT_CHARACTER && bytes[0] != DEMO_VENDOR_SIGNAL_INTERACT))
        return false;
    uint32_t target = 0;
    std::memcpy(&target, bytes + 1, sizeof(target));
    return target == agentId;
}

// Puts the vendor id ahead of the given fields, so callers list only what follows it. It writes
// nothing but 4-byte fields, which is why Interact builds the tab message, with its byte and
// texts, by itself.
DemoMsgOut CDemoVendor::Message(uint16_t msgId, const char* name, const std::vector<uint32_t>& fields,
                                const std::string& result) const {
    CDemoMsgWriter message(msgId);
    message.Dword(m_vendorId);
    for (const uint32_t field : fields)
        message.Dword(field);
    return DemoMsgOut{name, std::move(message), "ok vendor " + std::to_string(m_vendorId) + result};
}

DemoMsgOut CDemoVendor::Result(uint32_t transactionId, uint32_t result) const {
    return Message(DEMO_VENDOR_MSG_RESULT, "VendorResult(497)", {transactionId, result},
                   " transaction " + std::to_string(transactionId) + " result " + std::to_string(result) + " " +
                       DemoVendorResultText(result));
}

DemoReply CDemoVendor::Interact(const std::string& request, uint16_t agentId) {
    DemoReply reply{request,
                    "ok agent " + std::to_string(agentId) + " talks to agent " + std::to_string(m_vendorId) + " " +
                        DEMO_VENDOR_NAME,
                    {}};
    DemoMsgOuts& out = reply.answers;
    // The client hears that the old exchange is closed before the new one is announced. m_sold is
    // left alone here and on a close, so items sold earlier can still be bought back after
    // reopening.
    if (m_open)
        out.push_back(Message(DEMO_VENDOR_MSG_CLOSED, "VendorClosed(496)", {}, " closed before it opens again"));
    m_open = true;
    m_service = DEMO_VENDOR_SERVICE_NONE;
    out.push_back(Message(DEMO_VENDOR_MSG_VENDOR, "VendorOpen(494)", {}, " " + std::string(DEMO_VENDOR_NAME)));
    for (const DemoVendorService& service : kDemoVendorServices)
        out.push_back(Message(DEMO_VENDOR_MSG_SERVICE, "VendorService(486)", {service.service},
                              " service " + std::to_string(service.service) + " " + service.word));
    for (const DemoVendorService& service : kDemoVendorServices) {
        CDemoMsgWriter tab(DEMO_VENDOR_MSG_TAB);
        tab.Dword(m_vendorId).Dword(service.service).Dword(0).Dword(DEMO_VENDOR_COST_COINS).Dword(0).Byte(0);
        // Each char is widened to one UTF-16 unit, which gives the right text only while the table
        // holds plain ASCII.
        tab.String(std::u16string(service.tabName, service.tabName + strlen(service.tabName)));
        tab.String(std::u16string(service.tabDescription, service.tabDescription + strlen(service.tabDescription)));
        out.push_back(DemoMsgOut{"VendorTab(487)", std::move(tab),
                                 "ok vendor " + std::to_string(m_vendorId) + " service " +
                                     std::to_string(service.service) + " tab 0 " + service.tabName + ", coins"});
    }
    out.push_back(Message(DEMO_VENDOR_MSG_OPENED, "VendorOpened(491)", {}, ""));
    return reply;
}

DemoReply CDemoVendor::Receive(const DemoVendorRequest& request, CDemoInventory* inventory, uint16_t agentId) {
    const std::string name = DemoVendorClientName(request.msgId);
    if (!m_open || request.v[0] != m_vendorId)
        return DemoReply{name, "ignored: vendor " + std::to_string(request.v[0]) + " is not open", {}};
    // Buy, Sell and Buyback use the inventory without a null check and depend on this line; a
    // close or a tab choice does not touch it.
    if (!inventory && request.msgId != DEMO_VENDOR_REQUEST_CLOSE && request.msgId != DEMO_VENDOR_REQUEST_SELECT_TAB)
        return DemoReply{name, "refused: no inventory yet", {}};
    switch (request.msgId) {
        case DEMO_VENDOR_REQUEST_SELECT_TAB:
            return SelectTab(request);
        case DEMO_VENDOR_REQUEST_BUY:
            return Buy(request, inventory, agentId);
        case DEMO_VENDOR_REQUEST_SELL:
            return Sell(request, inventory, agentId);
        case DEMO_VENDOR_REQUEST_BUYBACK:
            return Buyback(request, inventory, agentId);
        // Of the ids DemoVendorDecode lets through only the close is left here. A new request kind
        // needs its own case, or it would close the exchange.
        default:
            m_open = false;
            m_service = DEMO_VENDOR_SERVICE_NONE;
            return DemoReply{name, "ok vendor " + std::to_string(m_vendorId) + " closed", {}};
    }
}

DemoReply CDemoVendor::SelectTab(const DemoVendorRequest& request) {
    const uint32_t service = request.v[1];
    const uint32_t tab = request.v[2];
    const std::string text = "vendor " + std::to_string(m_vendorId) + " service " + std::to_string(service) +
                             " tab " + std::to_string(tab);
    const bool served = std::any_of(std::begin(kDemoVendorServices), std::end(kDemoVendorServices),
                                    [service](const DemoVendorService& s) { return s.service == service; });
    if (!served || tab != 0)
        return DemoReply{DemoVendorClientName(request.msgId), "refused: " + text + ": no such tab", {}};
    // Kept for GetService; Buy and Sell do not look at it, so they need an open exchange but no
    // chosen tab.
    m_service = service;
    DemoReply reply{DemoVendorClientName(request.msgId), "ok " + text, {}};
    DemoMsgOuts& out = reply.answers;
    const std::string tabText = " service " + std::to_string(service) + " tab 0";
    out.push_back(Message(DEMO_VENDOR_MSG_CURRENT_TAB, "VendorCurrentTab(495)", {service, 0}, tabText));
    if (service == DEMO_VENDOR_SERVICE_BUY) {
        for (const DemoVendorOffer& offer : DemoVendorOffers())
            out.push_back(Message(DEMO_VENDOR_MSG_OFFER, "VendorOffer(488)", {offer.dataId, offer.count, offer.price},
                                  " " + DemoVendorItemText(offer.dataId, DemoItemFindId(offer.dataId), offer.count) +
                                      " for " + std::to_string(offer.price)));
    } else if (service == DEMO_VENDOR_SERVICE_BUYBACK) {
        for (Sold& sold : m_sold) {
            // The item has to exist on the client before an offer can name it. The flag keeps a
            // second visit to the tab from creating it twice, and it is also what Buyback asks
            // for.
            if (!sold.onClient)
                out.push_back(DemoInventoryItemMsg(sold.itemId, *sold.def, sold.count));
            sold.onClient = true;
            out.push_back(Message(DEMO_VENDOR_MSG_BUYBACK_OFFER, "VendorBuybackOffer(489)",
                                  {sold.itemId, sold.price, DEMO_VENDOR_COST_COINS},
                                  " " + DemoVendorItemText(sold.itemId, sold.def, sold.count) + " for " +
                                      std::to_string(sold.price)));
        }
    }
    out.push_back(Message(DEMO_VENDOR_MSG_CONTENTS, "VendorContents(493)", {service, 0}, tabText));
    return reply;
}

DemoReply CDemoVendor::Buy(const DemoVendorRequest& request, CDemoInventory* inventory, uint16_t agentId) {
    const uint32_t transaction = request.v[1];
    const uint32_t dataId = request.v[2];
    const uint32_t count = request.v[3];
    const uint32_t price = request.v[4];
    const DemoItemDef* def = DemoItemFindId(dataId);
    const std::string text = "vendor " + std::to_string(m_vendorId) + " transaction " + std::to_string(transaction) +
                             " " + DemoVendorItemText(dataId, def, count) + " for " + std::to_string(price);
    const std::vector<DemoVendorOffer>& offers = DemoVendorOffers();
    // All three values must match one offer. Item 112 x1 for 1500 passes; the same item for 1, or
    // two of it for 3000, does not.
    const bool offered = std::any_of(offers.begin(), offers.end(), [&](const DemoVendorOffer& offer) {
        return offer.dataId == dataId && offer.count == count && offer.price == price;
    });
    DemoInventoryResult received;
    // The item has no id yet, so 0 is passed where Buyback gives the id to restore. An offer whose
    // id has no definition is answered as unknown.
    const uint32_t result = offered && def ? Deliver(inventory, def, count, 0, price, &received)
                                           : uint32_t(DEMO_VENDOR_RESULT_UNKNOWN);
    return Settle(request, text, result, received.answers, -int64_t(price), inventory, agentId);
}

DemoReply CDemoVendor::Sell(const DemoVendorRequest& request, CDemoInventory* inventory, uint16_t agentId) {
    const uint32_t transaction = request.v[1];
    const uint32_t itemId = request.v[2];
    const uint32_t quantity = request.v[3];
    const uint32_t total = request.v[4];
    const DemoInventoryItem* item = inventory->Find(itemId);
    const std::string text = "vendor " + std::to_string(m_vendorId) + " transaction " + std::to_string(transaction) +
                             " " + DemoVendorItemText(itemId, item ? item->def : nullptr, quantity) + " for " +
                             std::to_string(total);
    // The client prices the sale from the content; the server takes any
    // price of at least a coin and at most the unit limit per unit, in 64
    // bits.
    const bool priced = total > 0 && uint64_t(total) <= uint64_t(quantity) * DEMO_VENDOR_SELL_UNIT_MAX;
    // Copied before Release, which may take the item that the pointer refers to out of the
    // inventory.
    const DemoItemDef* def = item ? item->def : nullptr;
    uint32_t soldId = 0;
    uint32_t soldCount = 0;
    DemoInventoryResult released;
    // Release stands last because it changes the inventory: it runs only once the item, the
    // quantity and the price have passed. Quantities from 1 to the whole stack are allowed.
    if (!item || quantity == 0 || quantity > item->count || !priced ||
        !(released = inventory->Release(itemId, quantity, &soldId, &soldCount)).accepted)
        return Settle(request, text, DEMO_VENDOR_RESULT_UNKNOWN, {}, 0, inventory, agentId);
    // With 10 items kept, the eleventh sale drops the first, which can then no longer be bought
    // back.
    if (m_sold.size() == DEMO_VENDOR_BUYBACK_MAX)
        m_sold.erase(m_sold.begin());
    // The id and count are the ones Release hands back, not the ones asked for. onClient starts
    // false since the sale takes the item from the client, so the buyback tab must create it
    // first.
    m_sold.push_back(Sold{soldId, def, soldCount, total, false});
    return Settle(request, text, DEMO_VENDOR_RESULT_DONE, released.answers, total, inventory, agentId);
}

DemoReply CDemoVendor::Buyback(const DemoVendorRequest& request, CDemoInventory* inventory, uint16_t agentId) {
    const uint32_t transaction = request.v[1];
    const uint32_t itemId = request.v[2];
    const auto sold = std::find_if(m_sold.begin(), m_sold.end(),
                                   [itemId](const Sold& s) { return s.itemId == itemId && s.onClient; });
    const bool found = sold != m_sold.end();
    const std::string text = "vendor " + std::to_string(m_vendorId) + " transaction " + std::to_string(transaction) +
                             " " + DemoVendorItemText(itemId, found ? sold->def : nullptr, found ? sold->count : 0) +
                             (found ? " for " + std::to_string(sold->price) : "");
    DemoInventoryResult received;
    const uint32_t price = found ? sold->price : 0;
    const uint32_t result = found ? Deliver(inventory, sold->def, sold->count, itemId, price, &received)
                                  : uint32_t(DEMO_VENDOR_RESULT_UNKNOWN);
    // Erased only after a delivery, so a refusal for coins or room leaves the item to be tried
    // again. The text and price were taken out before, as erase invalidates the iterator.
    if (result == DEMO_VENDOR_RESULT_DONE)
        m_sold.erase(sold);
    return Settle(request, text, result, received.answers, -int64_t(price), inventory, agentId);
}

uint32_t CDemoVendor::Deliver(CDemoInventory* inventory, const DemoItemDef* def, uint32_t count, uint32_t itemId,
                              uint32_t price, DemoInventoryResult* received) const {
    // Coins are checked before the inventory is touched: 1500 covers a price of 1500, 1499 does
    // not. Nothing is deducted here; Settle takes the price after a delivery.
    if (inventory->GetCoins() < price)
        return DEMO_VENDOR_RESULT_NO_COINS;
    *received = inventory->Receive(def, count, itemId);
    return received->accepted ? uint32_t(DEMO_VENDOR_RESULT_DONE) : uint32_t(DEMO_VENDOR_RESULT_NO_ROOM);
}

DemoReply CDemoVendor::Settle(const DemoVendorRequest& request, const std::string& text, uint32_t result,
                              DemoInventoryAnswers moved, int64_t coins, CDemoInventory* inventory,
                              uint16_t agentId) const {
    const std::string name = DemoVendorClientName(request.msgId);
    const uint32_t transaction = request.v[1];
    // The refusal path uses neither moved nor coins, so Buy and Buyback can pass the price even
    // when nothing was delivered.
    if (result != DEMO_VENDOR_RESULT_DONE)
        return DemoReply{name, "refused: " + text + ": " + DemoVendorResultText(result), {Result(transaction, result)}};
    moved.push_back(inventory->ChangeCoins(coins));
    DemoReply reply{name, "ok " + text, DemoInventoryAnswerMsgs(agentId, moved)};
    reply.answers.push_back(Result(transaction, result));
    return reply;
}
