// The mail client: parcels assembled from the server's messages as they
// come off the wire, the changes to listed parcels, the pickup, the
// player's requests and new parcels (caught as records), and the parcels'
// texts.

#include "Core/Common/Prop.h"
#include "Core/Common/PropSlots.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/ConstChar.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Item/Cli/ItCliItemKinds.h"
#include "Game/Item/ConstItem.h"
#include "Game/Mail/Cli/MailCliContextInt.h"
#include "Game/Mail/Cli/MailCliMsg.h"
#include "Game/Net/GcConn.h"
#include "Services/Msg/MsgPackBuffer.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/MsgTestDispatch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace MailClient {
namespace {

// Plays both ends of the wire around a real mail client. MailTestReceive packs a server record and
// dispatches its bytes to the context in the thread's mail slot, and the listener writes what the
// context broadcasts as lines of text. Requests go the other way: MailTestCatch packs them too and
// keeps them as strings. The hooks are plain functions, so what they read and write is file-scope
// state, which the fixture sets before a test and lets go of after it. Events and requests pile up
// until a test takes or clears them, so a step that leaves some behind changes the next
// comparison.
enum : uint32_t {
    MAIL_TEST_PARCEL = 40,
    MAIL_TEST_OTHER_PARCEL = 41,
    MAIL_TEST_TEMPLATE = 8,
    MAIL_TEST_UPGRADE_SKU = 12,
    MAIL_TEST_UPGRADE_NAME = 70001,
    MAIL_TEST_RACE = 2,
};

// Requests in the order they were sent, one string each. The fixture empties it before a test;
// within a test a step clears it before the next comparison.
std::vector<std::string> s_mailTestSent;
// Latches: once a request fails to pack it stays false for the rest of the test, and the fixture's
// destructor reports it. A test therefore need not check packing itself.
bool s_mailTestPacked = true;

// Keeps the low byte of each character, which is enough for the ASCII texts sent here; a null text
// gives an empty string.
std::string MailTestNarrow(const char16_t* text) {
    std::string out;
    for (; text && *text; ++text)
        out.push_back(char(*text));
    return out;
}

// A request as "id field field ...", after packing it through its
// definition (a record its definition does not pack is remembered).
void MailTestCatch(const void* record, unsigned bytes) {
    // The record arrives untyped, but it begins with its 16-bit message id, which picks both the
    // definition to pack by and the struct to read it as.
    uint16_t msgId = 0;
    memcpy(&msgId, record, sizeof(msgId));
    CMsgPackBuffer buffer;
    unsigned packed = 0;
    // The order matters: an id without a definition stops the chain before Pack is given a null
    // one. A pack that yields no bytes counts as a failure as well.
    s_mailTestPacked = s_mailTestPacked && MailCliMsgDef(msgId) &&
                       buffer.Pack(MailCliMsgDef(msgId), record, bytes, &packed) && packed;
    std::string text = std::to_string(msgId);
    const auto add = [&text](uint32_t value) { text += " " + std::to_string(value); };
    switch (msgId) {
        // Only the entries counted by entryCount are written, as item id, "x" and count: three
        // single items under request 1 read "100 1 3 11x1 12x1 13x1".
        case MAIL_MSG_SEND_ITEMS: {
            MailMsgItems items;
            memcpy(&items, record, sizeof(items));
            add(items.requestId);
            add(items.entryCount);
            for (uint8_t i = 0; i < items.entryCount; ++i)
                text += " " + std::to_string(items.entries[i].itemId) + "x" + std::to_string(items.entries[i].count);
            break;
        }
        case MAIL_MSG_SEND_BODY: {
            MailMsgBody body;
            memcpy(&body, record, sizeof(body));
            text += " " + MailTestNarrow(body.body);
            break;
        }
        // Only the first word of the recipient id is written, so data1 of 0xA5 shows as 165. Empty
        // texts still leave their separating spaces, which is why an empty parcel with 7 coins
        // reads "102 0   7".
        case MAIL_MSG_SEND_ADDRESS: {
            MailMsgAddress address;
            memcpy(&address, record, sizeof(address));
            add(address.recipientId[0]);
            text += " " + MailTestNarrow(address.recipientName) + " " + MailTestNarrow(address.subject);
            add(address.coins);
            break;
        }
        case MAIL_MSG_SEND_SELL_ITEM: {
            MailMsgSellItem sell;
            memcpy(&sell, record, sizeof(sell));
            add(sell.requestId);
            add(sell.itemId);
            add(sell.count);
            add(sell.unitPrice);
            break;
        }
        default:
            // Reads the record as 32-bit words directly behind the two-byte id, so it suits only
            // requests laid out that way; one with texts or narrower fields needs a case of its
            // own above. Taking item 8 of parcel 40 as request 7 reads "98 40 7 8".
            for (unsigned offset = sizeof(msgId); offset + sizeof(uint32_t) <= bytes; offset += sizeof(uint32_t)) {
                uint32_t value = 0;
                memcpy(&value, static_cast<const uint8_t*>(record) + offset, sizeof(value));
                add(value);
            }
    }
    s_mailTestSent.push_back(text);
}

// A server message packed from its record and handed to the wire side.
template <class T>
bool MailTestReceive(const T& record) {
    // Going through the definition and the dispatcher, rather than calling the context's On...
    // methods, lets a test cover the message layout and the handler's field order too. False means
    // that the record did not pack or the dispatcher did not accept it.
    CMsgPackBuffer buffer;
    unsigned bytes = 0;
    const uint8_t* wire = buffer.Pack(MailCliMsgDef(record.msgId), &record, sizeof(record), &bytes);
    if (!wire)
        return false;
    // The dispatcher gets a copy of exactly the packed length, apart from the pack buffer and
    // whatever room that has behind the message.
    const std::vector<uint8_t> copy(wire, wire + bytes);
    return MsgTestDispatchWire(GC_PROTOCOL_GAME, copy.data(), copy.size());
}

// Read anew at each call of MailTestInventory, so a test can take the controlled character away by
// setting it to null and give it back later.
const CharClient::CInventory* s_mailTestInventory = nullptr;
const Content::IMailDef* s_mailTestTemplate = nullptr;

// Ids other than MAIL_TEST_TEMPLATE answer null, which is how a test reaches the path for content
// without the template.
const Content::IMailDef* MailTestFindTemplate(uint32_t templateId) {
    return templateId == MAIL_TEST_TEMPLATE ? s_mailTestTemplate : nullptr;
}

// The 0 for other SKU ids means "no such upgrade" to the client, so a parcel that never got a SKU
// message lands there as well.
uint32_t MailTestUpgradeName(uint32_t skuId) {
    return skuId == MAIL_TEST_UPGRADE_SKU ? uint32_t(MAIL_TEST_UPGRADE_NAME) : 0u;
}

const CharClient::CInventory* MailTestInventory() {
    return s_mailTestInventory;
}

uint32_t MailTestRace() {
    return MAIL_TEST_RACE;
}

// Writes each event as one line.
class CMailTestNotify final : public IContextNotify {
public:
    // A reset names no parcel, so it is written without the "@id" ending that Log adds.
    void OnMailReset() override { m_events.push_back("reset"); }
    void OnParcelAdded(IParcel* p) override { Log("added", p); }
    // The id is read during the call, while the parcel still exists; the stored line holds no
    // pointer that could outlive it.
    void OnParcelRemoved(IParcel* p, uint32_t index) override { Log("removed " + std::to_string(index), p); }
    void OnParcelChanged(IParcel* p) override { Log("changed", p); }
    void OnParcelItemRemoved(IParcel* p, uint32_t itemId) override { Log("item gone " + std::to_string(itemId), p); }
    void OnParcelItemCountChanged(IParcel* p, uint32_t itemId, uint32_t count) override {
        Log("count " + std::to_string(itemId) + " " + std::to_string(count), p);
    }
    void OnParcelRead(IParcel* p) override { Log("read", p); }
    void OnMailResponse(uint32_t requestId, uint32_t response, uint32_t value) override {
        m_events.push_back("response " + std::to_string(requestId) + " " + std::to_string(response) + " " +
                           std::to_string(value));
    }
    void OnPickupChanged() override { m_events.push_back("pickup"); }

    // Hands over the lines and leaves the list empty, so each comparison covers just what happened
    // since the previous Take.
    std::vector<std::string> Take() { return std::exchange(m_events, {}); }

private:
    // The number behind "@" is the parcel. In "count 7 40 @40" item 7 now counts 40, and the
    // parcel's id happens to be 40 too.
    void Log(const std::string& what, IParcel* p) { m_events.push_back(what + " @" + std::to_string(p->GetId())); }

    std::vector<std::string> m_events;
};

// The thread's client context with a mail client of the test's services in
// its slot; requests are caught.
class MailCliContextTest : public ::testing::Test {
protected:
    MailCliContextTest() {
        // The new property context has to be the thread's current one before the slots are filled,
        // as PropSetSlot names no context and works on the current one.
        m_props = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT | PROP_CONTEXT_FLAG_SKIP_CREATE);
        PropContextSet(m_props);
        // The parcels' text getters and the tests' own TextGetCoded calls need the text slot, so
        // it is filled here through its registered create procedure.
        PropSetSlot(PROP_SLOT_TEXT, PropGetCreateProc(PROP_SLOT_TEXT)());
        // Each of the four lookups is replaced. One left null would fall back to the thread's own
        // contexts, and this fixture sets up none but text and mail.
        MailServices services;
        services.findTemplate = MailTestFindTemplate;
        services.upgradeNameText = MailTestUpgradeName;
        services.controlledInventory = MailTestInventory;
        services.controlledRace = MailTestRace;
        m_context = new CContext(services);
        // Messages from the dispatcher and MailCliContextGet find the client through this slot, so
        // both reach the same object as m_context.
        PropSetSlot(PROP_SLOT_MAIL_CLIENT, m_context);
        m_context->AddNotify(&m_notify);
        MailCliMsgSetSender(MailTestCatch);
        s_mailTestSent.clear();
        s_mailTestPacked = true;
        s_mailTestInventory = &m_inventory;
        // Three different text ids, so a sender, subject or body taken from the wrong field of the
        // template shows up in the comparison.
        m_template.m_TextSender = 70010;
        m_template.m_TextSubject = 70011;
        m_template.m_TextMessage = 70012;
        s_mailTestTemplate = &m_template;
    }
    // The listener is removed while the client still exists; PropContextDestroy then ends the
    // client with its slot, after which m_context dangles. The hooks and the current context are
    // cleared first, so nothing static keeps pointing into this fixture when the next test starts.
    ~MailCliContextTest() override {
        EXPECT_TRUE(s_mailTestPacked) << "a request did not pack through its definition";
        m_context->RemoveNotify(&m_notify);
        MailCliMsgSetSender(nullptr);
        s_mailTestInventory = nullptr;
        s_mailTestTemplate = nullptr;
        PropContextSet(nullptr);
        PropContextDestroy(m_props);
    }

    // A player's parcel from the wire: one item per id (definition 500 + id,
    // count 2, data 9), the body, then the last message.
    IParcel* Deliver(uint32_t parcelId, const std::vector<uint32_t>& itemIds, uint32_t coins,
                     const char16_t* subject = u"Hello", const char16_t* sender = u"Brannoc") {
        // Item 7 thus becomes definition 507 with data 9 and count 2. The record carries data
        // before count, the reverse of MailItem's order.
        for (uint32_t itemId : itemIds)
            EXPECT_TRUE(MailTestReceive(MailMsgParcelItem{MAIL_MSG_RECV_PARCEL_ITEM, parcelId, itemId, 500 + itemId, 9, 2}));
        EXPECT_TRUE(MailTestReceive(MailMsgParcelBody{MAIL_MSG_RECV_PARCEL_BODY, parcelId, u"A body"}));
        // The message has the sender before the subject, while this function takes the subject
        // first. The two literals behind the coins are flags 0 and value 3.
        EXPECT_TRUE(MailTestReceive(MailMsgParcelDone{MAIL_MSG_RECV_PARCEL_DONE, parcelId, coins, 0, 3, sender, subject}));
        // Null when the client refused the parcel, for example because its id is already listed.
        return m_context->FindParcel(parcelId);
    }
    // The same with every event and request so far dropped.
    IParcel* Listed(uint32_t parcelId, const std::vector<uint32_t>& itemIds, uint32_t coins) {
        // The pointer stays good while the parcel is listed: the context holds parcels by
        // unique_ptr, so a growing or shifting list moves the pointers and not the parcels.
        IParcel* parcel = Deliver(parcelId, itemIds, coins);
        m_notify.Take();
        s_mailTestSent.clear();
        return parcel;
    }
    // For messages whose only field is one 32-bit value, be it a parcel id, an item id or an
    // amount of coins.
    bool Receive(uint16_t msgId, uint32_t value) { return MailTestReceive(MailMsgOne{msgId, value}); }

    PropContext* m_props = nullptr;
    CContext* m_context = nullptr;  // owned by the slot
    CMailTestNotify m_notify;
    CharClient::CInventory m_inventory{nullptr};
    Content::CMailDef m_template{};
};

// Items, body and the last message make one listed parcel; the items are
// kept under their ids.
TEST_F(MailCliContextTest, AParcelIsListedWhenItsLastMessageArrives) {
    // Item 7 is sent before item 6, so the index checks below tell arrival order from an order by
    // id.
    EXPECT_TRUE(MailTestReceive(MailMsgParcelItem{MAIL_MSG_RECV_PARCEL_ITEM, MAIL_TEST_PARCEL, 7, 501, 9, 3}));
    EXPECT_TRUE(MailTestReceive(MailMsgParcelItem{MAIL_MSG_RECV_PARCEL_ITEM, MAIL_TEST_PARCEL, 6, 502, 0, 1}));
    EXPECT_TRUE(MailTestReceive(MailMsgParcelBody{MAIL_MSG_RECV_PARCEL_BODY, MAIL_TEST_PARCEL, u"Bring ale"}));
    // While its messages are still coming in, the parcel exists only as the incoming one: neither
    // counted nor announced to listeners.
    EXPECT_EQ(m_context->GetParcelCount(), 0u);
    EXPECT_NE(m_context->GetIncomingParcel(), nullptr);
    EXPECT_TRUE(MailTestReceive(
        MailMsgParcelDone{MAIL_MSG_RECV_PARCEL_DONE, MAIL_TEST_PARCEL, MAIL_COINS_COD | 250, 0, 77, u"Brannoc", u"Ale"}));
    EXPECT_EQ(m_notify.Take(), (std::vector<std::string>{"added @40"}));
    EXPECT_EQ(m_context->GetIncomingParcel(), nullptr);
    ASSERT_EQ(m_context->GetParcelCount(), 1u);
    IParcel* parcel = m_context->GetParcel(0);
    EXPECT_EQ(m_context->FindParcel(MAIL_TEST_PARCEL), parcel);
    EXPECT_EQ(m_context->IndexOfParcel(MAIL_TEST_PARCEL), 0);
    EXPECT_EQ(std::u16string(parcel->GetSenderRaw()), u"Brannoc");
    EXPECT_EQ(std::u16string(parcel->GetSubjectRaw()), u"Ale");
    EXPECT_EQ(std::u16string(parcel->GetBodyRaw()), u"Bring ale");
    // The coins went out as bit 31 plus 250; the getter masks the bit off and IsCod reads it on
    // its own.
    EXPECT_EQ(parcel->GetCoins(), 250u);
    EXPECT_TRUE(parcel->IsCod());
    EXPECT_EQ(parcel->GetValue(), 77u);
    EXPECT_FALSE(parcel->IsRead());
    ASSERT_EQ(parcel->GetItemCount(), 2u);
    EXPECT_EQ(parcel->GetItemId(0), 7u);
    EXPECT_EQ(parcel->GetItemId(1), 6u);
    ASSERT_NE(parcel->GetItem(0), nullptr);
    // Sent as definition 501, data 9, count 3; MailItem lists definition, count, data. Swapped
    // fields in the handler would fail here.
    EXPECT_EQ(*parcel->GetItem(0), (MailItem{501, 3, 9}));
    // Both lookups lead to the one entry in the context's item map, so the addresses are equal and
    // not just the contents.
    EXPECT_EQ(parcel->GetItemById(6), parcel->GetItem(1));
    EXPECT_EQ(parcel->GetItem(2), nullptr);
    EXPECT_EQ(parcel->GetItemById(8), nullptr);
}

// A parcel of no message but its last one still arrives; ids 0 and listed
// ids are refused.
TEST_F(MailCliContextTest, TheLastMessageAloneListsAParcelAndListedIdsAreKept) {
    EXPECT_TRUE(MailTestReceive(MailMsgParcelDone{MAIL_MSG_RECV_PARCEL_DONE, MAIL_TEST_PARCEL, 5, 0, 0, u"A", u"First"}));
    // Begun after the first parcel is listed, so the three lines counted at the end belong to the
    // three refusals: a repeated last message, an item for a listed parcel, and id 0.
    CLogCatcher log;
    EXPECT_TRUE(MailTestReceive(MailMsgParcelDone{MAIL_MSG_RECV_PARCEL_DONE, MAIL_TEST_PARCEL, 9, 0, 0, u"B", u"Again"}));
    EXPECT_TRUE(MailTestReceive(MailMsgParcelItem{MAIL_MSG_RECV_PARCEL_ITEM, MAIL_TEST_PARCEL, 3, 1, 0, 1}));
    EXPECT_TRUE(MailTestReceive(MailMsgParcelDone{MAIL_MSG_RECV_PARCEL_DONE, 0, 9, 0, 0, u"C", u"Zero"}));
    ASSERT_EQ(m_context->GetParcelCount(), 1u);
    EXPECT_EQ(std::u16string(m_context->GetParcel(0)->GetSubjectRaw()), u"First");
    EXPECT_EQ(m_context->GetParcel(0)->GetItemCount(), 0u);
    // The refused item must not reach the item map either, where no parcel would own it and
    // nothing would remove it.
    EXPECT_EQ(m_context->GetItemTotal(), 0u);
    EXPECT_EQ(m_context->IndexOfParcel(0), -1);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_DEBUG).size(), 3u);
}

// A message of another parcel while one is being assembled drops the stale
// one with its items and starts the new one.
TEST_F(MailCliContextTest, AnotherParcelsMessageDropsTheStaleIncomingParcel) {
    // One round for each kind of message tried as the first of a new parcel; dropping a stale
    // parcel must not depend on which kind comes first.
    const struct {
        const char* name;
        uint16_t msgId;
    } cases[] = {
        {"item", MAIL_MSG_RECV_PARCEL_ITEM}, {"body", MAIL_MSG_RECV_PARCEL_BODY},
        {"sku", MAIL_MSG_RECV_PARCEL_SKU},   {"last", MAIL_MSG_RECV_PARCEL_DONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Shutdown clears what the last round listed, as parcel 41 would otherwise be refused as
        // already listed. This listener does not remove itself on a reset, so it is taken out
        // beforehand and put back afterwards.
        m_context->RemoveNotify(&m_notify);
        m_context->Shutdown();
        m_context->AddNotify(&m_notify);
        EXPECT_TRUE(MailTestReceive(MailMsgParcelItem{MAIL_MSG_RECV_PARCEL_ITEM, MAIL_TEST_PARCEL, 7, 501, 0, 1}));
        CLogCatcher log;
        switch (c.msgId) {
            case MAIL_MSG_RECV_PARCEL_ITEM:
                MailTestReceive(MailMsgParcelItem{c.msgId, MAIL_TEST_OTHER_PARCEL, 8, 502, 0, 1});
                break;
            case MAIL_MSG_RECV_PARCEL_BODY:
                MailTestReceive(MailMsgParcelBody{c.msgId, MAIL_TEST_OTHER_PARCEL, u"New"});
                break;
            case MAIL_MSG_RECV_PARCEL_SKU: MailTestReceive(MailMsgParcelSku{c.msgId, MAIL_TEST_OTHER_PARCEL, 4}); break;
            // In this round one message does both jobs: it drops parcel 40 and lists parcel 41 at
            // once.
            default: MailTestReceive(MailMsgParcelDone{c.msgId, MAIL_TEST_OTHER_PARCEL, 0, 0, 0, u"B", u"S"}); break;
        }
        // The client's warnings are logged at debug severity with "Warning:" in the text, so they
        // are looked for there.
        const std::vector<std::u16string> warnings = log.Texts(LOG_SEVERITY_DEBUG);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(u"Warning: mail client: parcel 40 dropped"), std::u16string::npos);
        EXPECT_EQ(m_context->FindItem(7), nullptr) << "the stale parcel's item goes with it";
        // Completes parcel 41 in the first three rounds. In the last one 41 is already listed, so
        // this repeat is refused and the count stays at one.
        MailTestReceive(MailMsgParcelDone{MAIL_MSG_RECV_PARCEL_DONE, MAIL_TEST_OTHER_PARCEL, 0, 0, 0, u"B", u"S"});
        ASSERT_EQ(m_context->GetParcelCount(), 1u);
        EXPECT_EQ(m_context->GetParcel(0)->GetId(), MAIL_TEST_OTHER_PARCEL);
        EXPECT_EQ(m_context->FindParcel(MAIL_TEST_PARCEL), nullptr);
        // Only the item round gave parcel 41 an item, number 8; a total of 2 would mean that item
        // 7 had outlived its parcel.
        EXPECT_EQ(m_context->GetItemTotal(), c.msgId == MAIL_MSG_RECV_PARCEL_ITEM ? 1u : 0u);
    }
}

// A template parcel whose template the content lacks is dropped, and the
// next parcel does not meet it; one whose template exists is listed.
TEST_F(MailCliContextTest, ATemplateParcelWithoutItsTemplateIsDropped) {
    EXPECT_TRUE(MailTestReceive(MailMsgParcelItem{MAIL_MSG_RECV_PARCEL_ITEM, MAIL_TEST_PARCEL, 7, 501, 0, 1}));
    {
        CLogCatcher log;
        // Template 99 is unknown to MailTestFindTemplate. The fields behind it are coins 1, second
        // amount 2, flags 0 and value 0.
        EXPECT_TRUE(MailTestReceive(MailMsgTemplateDone{MAIL_MSG_RECV_TEMPLATE_DONE, MAIL_TEST_PARCEL, 99, 1, 2, 0, 0}));
        const std::vector<std::u16string> warnings = log.Texts(LOG_SEVERITY_DEBUG);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(u"names no mail template"), std::u16string::npos);
    }
    EXPECT_EQ(m_context->GetIncomingParcel(), nullptr);
    EXPECT_EQ(m_context->GetItemTotal(), 0u);
    EXPECT_EQ(m_context->GetParcelCount(), 0u);
    CLogCatcher log;
    // Had parcel 40 remained as the incoming one, this message would log its drop; the empty log
    // checked below shows that it was already gone.
    EXPECT_TRUE(MailTestReceive(MailMsgParcelSku{MAIL_MSG_RECV_PARCEL_SKU, MAIL_TEST_OTHER_PARCEL, 3}));
    EXPECT_TRUE(MailTestReceive(
        MailMsgTemplateDone{MAIL_MSG_RECV_TEMPLATE_DONE, MAIL_TEST_OTHER_PARCEL, MAIL_TEST_TEMPLATE, 10, 20, 0, 5}));
    EXPECT_TRUE(log.Texts(LOG_SEVERITY_DEBUG).empty());
    IParcel* parcel = m_context->FindParcel(MAIL_TEST_OTHER_PARCEL);
    ASSERT_NE(parcel, nullptr);
    EXPECT_EQ(parcel->GetTemplate(), &m_template);
    EXPECT_EQ(parcel->GetCoins(), 10u);
    EXPECT_EQ(parcel->GetSecondAmount(), 20u);
    EXPECT_EQ(parcel->GetSkuId(), 3u);
    EXPECT_EQ(parcel->GetValue(), 5u);
    // The template is changed after the parcel was listed. The amount goes from 20 to 0 because
    // the getter asks the template at each call and the parcel keeps only a pointer to it.
    m_template.m_Flags = 1u << 2;
    EXPECT_EQ(parcel->GetSecondAmount(), 0u) << "the template hides the amount";
    // The sender is the template's text as it stands, while subject and body are formatted with
    // the race's name. The strings are copied because the getters answer text from the pool, which
    // may be recycled.
    EXPECT_EQ(std::u16string(parcel->GetSender()), std::u16string(TextGetCoded(70010)));
    EXPECT_EQ(std::u16string(parcel->GetSubject()),
              std::u16string(TextFormat(70011, 13, ConstRaceGetName(MAIL_TEST_RACE), 0)));
    EXPECT_EQ(std::u16string(parcel->GetBody()),
              std::u16string(TextFormat(70012, 13, ConstRaceGetName(MAIL_TEST_RACE), 0)));
}

// The changes to listed parcels; one naming a parcel not listed changes
// nothing.
TEST_F(MailCliContextTest, MessagesForAParcelNotListedAreIgnored) {
    // Parcel 99 in the cases is listed nowhere, yet two of them name item 7, which parcel 40 does
    // hold. Items share one map by id, so a handler that skipped the parcel check would change
    // parcel 40's item.
    Listed(MAIL_TEST_PARCEL, {7}, 100);
    const struct {
        const char* name;
        bool (*send)();
    } cases[] = {
        {"gone", [] { return MailTestReceive(MailMsgOne{MAIL_MSG_RECV_PARCEL_GONE, 99}); }},
        {"coins", [] { return MailTestReceive(MailMsgOne{MAIL_MSG_RECV_COINS_TAKEN, 99}); }},
        {"amount", [] { return MailTestReceive(MailMsgOne{MAIL_MSG_RECV_AMOUNT_TAKEN, 99}); }},
        {"item", [] { return MailTestReceive(MailMsgItemTaken{MAIL_MSG_RECV_ITEM_TAKEN, 99, 7}); }},
        {"count", [] { return MailTestReceive(MailMsgItemCount{MAIL_MSG_RECV_ITEM_COUNT, 99, 7, 5}); }},
        {"other item", [] { return MailTestReceive(MailMsgItemTaken{MAIL_MSG_RECV_ITEM_TAKEN, MAIL_TEST_PARCEL, 8}); }},
        {"other count", [] { return MailTestReceive(MailMsgItemCount{MAIL_MSG_RECV_ITEM_COUNT, MAIL_TEST_PARCEL, 8, 5}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A server message that does not fit is passed over without an assertion, unlike a request
        // from the player that the parcel cannot make.
        CAssertCatcher asserts;
        EXPECT_TRUE(c.send());
        EXPECT_EQ(asserts.Count(), 0u);
        EXPECT_TRUE(m_notify.Take().empty());
        IParcel* parcel = m_context->FindParcel(MAIL_TEST_PARCEL);
        ASSERT_NE(parcel, nullptr);
        EXPECT_EQ(parcel->GetCoins(), 100u);
        ASSERT_EQ(parcel->GetItemCount(), 1u);
        EXPECT_EQ(parcel->GetItem(0)->count, 2u);
    }
}

// Taking coins, the second amount and items: the parcel cannot be returned
// once nothing is left in it.
TEST_F(MailCliContextTest, ANothingLeftParcelCannotBeReturned) {
    // The flag depends on what remains and not on the order of taking: with item 7 and 50 coins,
    // taking the item alone leaves the parcel returnable, and taking the coins as well, before or
    // after, does not.
    const struct {
        const char* name;
        std::vector<uint32_t> items;
        uint32_t coins;
        std::vector<std::pair<uint16_t, uint32_t>> taken;  // message, item id
        bool noReturn;
        std::vector<std::string> events;
    } cases[] = {
        {"coins with items", {7}, 50, {{MAIL_MSG_RECV_COINS_TAKEN, 0}}, false, {"changed @40"}},
        {"coins alone", {}, 50, {{MAIL_MSG_RECV_COINS_TAKEN, 0}}, true, {"changed @40"}},
        {"amount alone", {}, 0, {{MAIL_MSG_RECV_AMOUNT_TAKEN, 0}}, true, {"changed @40"}},
        {"last item, coins left", {7}, 50, {{MAIL_MSG_RECV_ITEM_TAKEN, 7}}, false, {"item gone 7 @40"}},
        {"one of two items", {7, 8}, 0, {{MAIL_MSG_RECV_ITEM_TAKEN, 7}}, false, {"item gone 7 @40"}},
        {"items then coins", {7}, MAIL_COINS_COD | 50,
         {{MAIL_MSG_RECV_ITEM_TAKEN, 7}, {MAIL_MSG_RECV_COINS_TAKEN, 0}}, true, {"item gone 7 @40", "changed @40"}},
        {"coins then items", {7}, 50,
         {{MAIL_MSG_RECV_COINS_TAKEN, 0}, {MAIL_MSG_RECV_ITEM_TAKEN, 7}}, true, {"changed @40", "item gone 7 @40"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Frees the id for the next round, as a listed id would be refused. In the first round
        // nothing is listed yet and the message is ignored. Listed then drops the removal event.
        Receive(MAIL_MSG_RECV_PARCEL_GONE, MAIL_TEST_PARCEL);
        IParcel* parcel = Listed(MAIL_TEST_PARCEL, c.items, c.coins);
        ASSERT_NE(parcel, nullptr);
        for (const auto& [msgId, itemId] : c.taken) {
            // Only the item message carries an item id; the others name just the parcel, and the 0
            // in their rows is unused.
            if (msgId == MAIL_MSG_RECV_ITEM_TAKEN)
                MailTestReceive(MailMsgItemTaken{msgId, MAIL_TEST_PARCEL, itemId});
            else
                Receive(msgId, MAIL_TEST_PARCEL);
        }
        EXPECT_EQ(m_notify.Take(), c.events);
        uint32_t flags = 0;
        parcel->GetFlags(&flags);
        EXPECT_EQ((flags & PARCEL_FLAG_NO_RETURN) != 0, c.noReturn);
        // The refusal is judged by three signs together: the id 0, the assertion's text and that
        // no message went out.
        CAssertCatcher asserts;
        const uint32_t requestId = parcel->ReturnToSender();
        EXPECT_EQ(requestId == 0, c.noReturn);
        EXPECT_EQ(asserts.Saw("!m_flags.TestBits(PARCEL_FLAG_NO_RETURN)"), c.noReturn);
        EXPECT_EQ(s_mailTestSent.size(), c.noReturn ? 0u : 1u);
        s_mailTestSent.clear();
    }
}

// The other changes: an item's count, the response, and the parcel gone
// (the later ones move up).
TEST_F(MailCliContextTest, CountsResponsesAndRemovalReachTheListeners) {
    Listed(MAIL_TEST_PARCEL, {7}, 0);
    // Kept to show below that removing the first parcel moves this same object from index 1 to 0.
    IParcel* second = Listed(MAIL_TEST_OTHER_PARCEL, {8}, 0);
    EXPECT_TRUE(MailTestReceive(MailMsgItemCount{MAIL_MSG_RECV_ITEM_COUNT, MAIL_TEST_PARCEL, 7, 40}));
    EXPECT_EQ(m_context->FindParcel(MAIL_TEST_PARCEL)->GetItem(0)->count, 40u);
    EXPECT_TRUE(MailTestReceive(MailMsgResponse{MAIL_MSG_RECV_RESPONSE, 12, MAIL_RESPONSE_INVENTORY_FULL, 3}));
    EXPECT_TRUE(Receive(MAIL_MSG_RECV_PARCEL_GONE, MAIL_TEST_PARCEL));
    // The removal reports index 0, where the parcel had been listed, and comes last because events
    // follow the order of the messages.
    EXPECT_EQ(m_notify.Take(), (std::vector<std::string>{"count 7 40 @40", "response 12 2 3", "removed 0 @40"}));
    EXPECT_EQ(m_context->FindItem(7), nullptr);
    ASSERT_EQ(m_context->GetParcelCount(), 1u);
    EXPECT_EQ(m_context->GetParcel(0), second);
    EXPECT_EQ(m_context->IndexOfParcel(MAIL_TEST_OTHER_PARCEL), 0);
}

// Each request sends its message with the parcel and a new request id.
TEST_F(MailCliContextTest, ParcelRequestsSendTheirMessages) {
    // Cash on delivery lets PayCod through, and the second item gives TakeItem(1) something to
    // take.
    IParcel* parcel = Listed(MAIL_TEST_PARCEL, {7, 8}, MAIL_COINS_COD | 5);
    const struct {
        uint32_t (*request)(IParcel*);
        std::string sent;
    } cases[] = {
        {[](IParcel* p) { return p->Delete(); }, "92 40 "},
        {[](IParcel* p) { return p->PayCod(); }, "94 40 "},
        {[](IParcel* p) { return p->ReturnToSender(); }, "95 40 "},
        {[](IParcel* p) { return p->Request96(); }, "96 40 "},
        {[](IParcel* p) { return p->TakeCoins(); }, "97 40 "},
        {[](IParcel* p) { return p->TakeSecondAmount(); }, "178 40 "},
    };
    // A new context counts from 1 and each request uses up one id, so the six rows take 1 to 6,
    // TakeItem 7 and DeleteParcel 8.
    uint32_t expectedId = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        EXPECT_EQ(c.request(parcel), expectedId);
        EXPECT_EQ(s_mailTestSent, (std::vector<std::string>{c.sent + std::to_string(expectedId)}));
        s_mailTestSent.clear();
        ++expectedId;
    }
    // The caller gives an index but the message carries the item's id: index 1 sends item 8.
    // Delete was the first row, and the parcel is still usable here because it stays listed until
    // the server says it is gone.
    EXPECT_EQ(parcel->TakeItem(1), expectedId);
    EXPECT_EQ(m_context->DeleteParcel(MAIL_TEST_PARCEL), expectedId + 1);
    // Takes no request id; its message is sent with a plain 0.
    m_context->RequestPickup();
    EXPECT_EQ(s_mailTestSent,
              (std::vector<std::string>{"98 40 " + std::to_string(expectedId) + " 8", "92 40 " + std::to_string(expectedId + 1),
                                        "122 0"}));
}

// Requests a parcel cannot make report and send nothing.
TEST_F(MailCliContextTest, RefusedParcelRequestsSendNothing) {
    // Without cash on delivery and with a single item, PayCod and index 1 are both out of bounds
    // for this parcel.
    IParcel* parcel = Listed(MAIL_TEST_PARCEL, {7}, 5);
    CAssertCatcher asserts;
    EXPECT_EQ(parcel->PayCod(), 0u);
    EXPECT_EQ(parcel->TakeItem(1), 0u);
    EXPECT_EQ(m_context->DeleteParcel(99), 0u);
    EXPECT_EQ(parcel->GetItemId(1), 0u);
    EXPECT_EQ(m_context->GetParcel(1), nullptr);
    // One assertion for each call above, in call order. The two plain getters report an index past
    // the end as well, besides answering 0 or null.
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"IsCod()", "!(itemIndex >= m_itemIds.Count())", "parcel",
                                                         "index < m_itemIds.Count()", "index < m_count"}));
    EXPECT_TRUE(s_mailTestSent.empty());
}

// Marking read always tells the server, the listeners only once.
TEST_F(MailCliContextTest, MarkReadTellsTheListenersOnce) {
    IParcel* parcel = Listed(MAIL_TEST_PARCEL, {}, 0);
    parcel->MarkRead();
    parcel->MarkRead();
    EXPECT_TRUE(parcel->IsRead());
    // Marking read takes no request id, so the two messages are identical.
    EXPECT_EQ(s_mailTestSent, (std::vector<std::string>{"93 40", "93 40"}));
    EXPECT_EQ(m_notify.Take(), (std::vector<std::string>{"read @40"}));
}

// A sendable item of the character's bags.
struct CMailTestItem {
    // The location struct wants a non-const inventory pointer while the fixture hands out const
    // ones, hence the cast. The defaults describe an item that may be mailed and sold.
    CMailTestItem(uint32_t itemId, const CharClient::CInventory* inventory,
                  uint32_t location = ConstItem::LOCATION_INVENTORY, uint32_t defFlags = 0)
        : item(itemId) {
        def.m_Flags = defFlags;
        item.SetDef(&def);
        item.SetInventoryLocation({location, const_cast<CharClient::CInventory*>(inventory), 0});
    }
    // Detaches the item while the inventory still exists: the tests declare their inventories
    // before their items, and the fixture's own outlives both.
    ~CMailTestItem() { item.ClearLocation(); }

    // Stands before the item, which points at it, so it is destroyed after the item.
    Content::CItemDef def{};
    ItemClient::CItemCraftingMaterial item;
};

// A new parcel goes out as items, body and address under one request id;
// texts are cut to their bounds.
TEST_F(MailCliContextTest, SendMailSendsItemsBodyAndAddress) {
    // The three items lie in three different locations, all of which count as the character's
    // bags.
    CMailTestItem first(11, &m_inventory);
    CMailTestItem second(12, &m_inventory, ConstItem::LOCATION_INVENTORY_ACCOUNT);
    CMailTestItem third(13, &m_inventory, ConstItem::LOCATION_INVENTORY_OVERFLOW);
    MailSendRecord record{};
    record.recipientId.data1 = 0xA5;
    record.recipientName = u"Brannoc";
    record.subject = u"Forty characters of subject, far too many";
    record.body = u"Hi";
    record.coins = 300;
    record.cashOnDelivery = 1;
    // Slots 1 and 3 stay null. The message closes the gaps and carries three entries in slot
    // order.
    record.items[0] = &first.item;
    record.items[2] = &second.item;
    record.items[4] = &third.item;
    // Set to a refusal beforehand, so the check for MAIL_SEND_OK shows that SendMail writes it on
    // success too.
    MailSendRefusal refusal = MAIL_SEND_NO_ITEM;
    EXPECT_EQ(m_context->SendMail(record, &refusal), 1u);
    EXPECT_EQ(refusal, MAIL_SEND_OK);
    // The subject has 41 characters. The bound of 32 includes the terminating NUL, so 31 are left,
    // ending in the middle of "far".
    const std::string subject = "Forty characters of subject, fa";
    EXPECT_EQ(s_mailTestSent, (std::vector<std::string>{"100 1 3 11x1 12x1 13x1", "101 Hi",
                                                        "102 165 Brannoc " + subject + " " +
                                                            std::to_string(MAIL_COINS_COD | 300)}));
    s_mailTestSent.clear();
    // A record with null texts and no items still goes out as three messages, the texts empty, and
    // takes the next request id.
    record = MailSendRecord{};
    record.coins = MAIL_COINS_COD | 7;  // the flag travels only from its own field
    EXPECT_EQ(m_context->SendMail(record), 2u);
    EXPECT_EQ(s_mailTestSent, (std::vector<std::string>{"100 2 0", "101 ", "102 0   7"}));
}

// An item that is not mailable or not in the character's bags keeps the
// parcel from going out.
TEST_F(MailCliContextTest, SendMailRefusesItemsItCannotSend) {
    // Built just like the fixture's inventory, so an item placed in it differs only in whose bags
    // it lies in.
    CharClient::CInventory otherInventory(nullptr);
    CMailTestItem good(11, &m_inventory);
    CMailTestItem noTrade(12, &m_inventory, ConstItem::LOCATION_INVENTORY, ConstItem::ITEM_FLAG_NO_TRADE);
    CMailTestItem equipped(13, &m_inventory, ConstItem::LOCATION_EQUIPMENT);
    CMailTestItem elsewhere(14, &otherInventory);
    const struct {
        const char* name;
        const ItemClient::IItem* item;
        bool character;
        MailSendRefusal refusal;
    } cases[] = {
        {"not tradable", &noTrade.item, true, MAIL_SEND_ITEM_NOT_MAILABLE},
        {"equipped", &equipped.item, true, MAIL_SEND_ITEM_NOT_IN_BAGS},
        {"another inventory", &elsewhere.item, true, MAIL_SEND_ITEM_NOT_IN_BAGS},
        {"no character", &good.item, false, MAIL_SEND_NO_CHARACTER},
        {"sendable", &good.item, true, MAIL_SEND_OK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        s_mailTestInventory = c.character ? &m_inventory : nullptr;
        EXPECT_EQ(m_context->CheckMailItem(c.item), c.refusal);
        MailSendRecord record{};
        // A sendable item goes first, so a refusal in slot 1 shows that one bad item holds back
        // the whole parcel.
        record.items[0] = &good.item;
        record.items[1] = c.item;
        MailSendRefusal refusal = MAIL_SEND_OK;
        const uint32_t requestId = m_context->SendMail(record, &refusal);
        EXPECT_EQ(refusal, c.refusal);
        EXPECT_EQ(requestId != 0, c.refusal == MAIL_SEND_OK);
        // Nothing or the full set of three: the items are checked before the first message leaves,
        // so the server never sees half a parcel.
        EXPECT_EQ(s_mailTestSent.size(), c.refusal == MAIL_SEND_OK ? 3u : 0u);
        s_mailTestSent.clear();
    }
    // Asked about directly, null is refused, whereas SendMail takes a null slot as empty and
    // passes over it.
    EXPECT_EQ(m_context->CheckMailItem(nullptr), MAIL_SEND_NO_ITEM);
}

// A sale listing needs an item of the bags that may be sold and a count and
// price the message carries.
TEST_F(MailCliContextTest, SellItemSendsOnlyWhatMayBeSold) {
    CharClient::CInventory otherInventory(nullptr);
    CMailTestItem good(11, &m_inventory);
    CMailTestItem noSell(12, &m_inventory, ConstItem::LOCATION_INVENTORY, ConstItem::ITEM_FLAG_NO_SELL);
    CMailTestItem elsewhere(14, &otherInventory);
    // 0x10000 is one more than a 16-bit count can hold; cut to a word it would become 0.
    const struct {
        const char* name;
        const ItemClient::IItem* item;
        uint32_t count;
        uint32_t price;
        bool sent;
    } cases[] = {
        {"no item", nullptr, 1, 1, false},          {"another inventory", &elsewhere.item, 1, 1, false},
        {"not for sale", &noSell.item, 1, 1, false}, {"no count", &good.item, 0, 1, false},
        {"no price", &good.item, 1, 0, false},       {"count past a word", &good.item, 0x10000, 1, false},
        {"sold", &good.item, 3, 250, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CAssertCatcher asserts;
        // Begins at 77 so that a refusal has to write the 0 and cannot merely leave the variable
        // alone.
        uint32_t requestId = 77;
        EXPECT_EQ(m_context->SellItem(c.item, c.count, c.price, &requestId), c.sent);
        EXPECT_EQ(requestId != 0, c.sent);
    }
    // One message for the whole table. Its request id is 1 although it came last, so the refused
    // rows used up no ids.
    EXPECT_EQ(s_mailTestSent, (std::vector<std::string>{"99 1 11 3 250"}));
}

// The pickup: items arrive, their counts change, they go (the last moving
// into the gap); what is not waiting there is left alone.
TEST_F(MailCliContextTest, ThePickupFollowsItsMessages) {
    // Parcel and pickup items share one map, so this item 7 is there for the pickup messages below
    // to collide with.
    Listed(MAIL_TEST_PARCEL, {7}, 0);
    for (uint32_t itemId : {20u, 21u, 22u})
        EXPECT_TRUE(MailTestReceive(MailMsgPickupItem{MAIL_MSG_RECV_PICKUP_ITEM, itemId, 600 + itemId, 1, 4}));
    EXPECT_TRUE(Receive(MAIL_MSG_RECV_PICKUP_COINS, 900));
    EXPECT_TRUE(MailTestReceive(MailMsgPickupCount{MAIL_MSG_RECV_PICKUP_COUNT, 21, 9}));
    EXPECT_TRUE(Receive(MAIL_MSG_RECV_PICKUP_GONE, 20));
    // Three arrivals, the coins, the count and the removal: six changes, each told once.
    EXPECT_EQ(m_notify.Take(), (std::vector<std::string>(6, "pickup")));
    CLogCatcher log;
    // Id 7 already belongs to the parcel, so the pickup may not take it over. This and the three
    // messages after it are each ignored with one log line, the last because item 20 has already
    // left.
    EXPECT_TRUE(MailTestReceive(MailMsgPickupItem{MAIL_MSG_RECV_PICKUP_ITEM, 7, 1, 1, 1}));
    EXPECT_TRUE(MailTestReceive(MailMsgPickupCount{MAIL_MSG_RECV_PICKUP_COUNT, 7, 50}));
    EXPECT_TRUE(Receive(MAIL_MSG_RECV_PICKUP_GONE, 7));
    EXPECT_TRUE(Receive(MAIL_MSG_RECV_PICKUP_GONE, 20));
    EXPECT_TRUE(m_notify.Take().empty());
    EXPECT_EQ(log.Texts(LOG_SEVERITY_DEBUG).size(), 4u);
    EXPECT_EQ(m_context->FindParcel(MAIL_TEST_PARCEL)->GetItem(0)->count, 2u) << "the parcel's item is untouched";
    EXPECT_EQ(m_context->GetPickupCoins(), 900u);
    ASSERT_EQ(m_context->GetPickupItemCount(), 2u);
    // From 20, 21, 22 the first goes and the last fills its place, leaving 22, 21. Indexes into
    // the pickup therefore do not survive a removal.
    EXPECT_EQ(m_context->GetPickupItemId(0), 22u);
    EXPECT_EQ(m_context->GetPickupItemId(1), 21u);
    // Definition 600 + 21, the count changed from 4 to 9, and data 1 as it arrived.
    EXPECT_EQ(*m_context->GetPickupItem(1), (MailItem{621, 9, 1}));
    EXPECT_EQ(m_context->GetPickupItem(2), nullptr);
}

// Shutdown tells the listeners, then empties the mailbox and the pickup;
// the pickup coins and the request counter stay.
TEST_F(MailCliContextTest, ShutdownEmptiesAllButCoinsAndTheRequestCounter) {
    Listed(MAIL_TEST_PARCEL, {7}, 0);
    // Left unfinished on purpose, so that Shutdown has an incoming parcel and its item to clear
    // besides the listed one and the pickup.
    EXPECT_TRUE(MailTestReceive(MailMsgParcelItem{MAIL_MSG_RECV_PARCEL_ITEM, MAIL_TEST_OTHER_PARCEL, 8, 1, 0, 1}));
    EXPECT_TRUE(MailTestReceive(MailMsgPickupItem{MAIL_MSG_RECV_PICKUP_ITEM, 20, 1, 1, 4}));
    EXPECT_TRUE(Receive(MAIL_MSG_RECV_PICKUP_COINS, 900));
    m_context->RequestPickup();
    // Gets id 1 although RequestPickup was called before it; after Shutdown the next id must be 2,
    // which shows that the counter does not start over.
    EXPECT_EQ(m_context->FindParcel(MAIL_TEST_PARCEL)->Delete(), 1u);
    m_notify.Take();
    class CLeaver final : public IContextNotify {
    public:
        // Removes itself while the context is walking its listeners, so the list has to bear a
        // removal during the walk.
        void OnMailReset() override { MailCliContextGet()->RemoveNotify(this); }
    } leaver;
    m_context->AddNotify(&leaver);
    m_context->RemoveNotify(&m_notify);
    m_context->Shutdown();
    EXPECT_EQ(m_context->GetParcelCount(), 0u);
    EXPECT_EQ(m_context->GetIncomingParcel(), nullptr);
    EXPECT_EQ(m_context->GetItemTotal(), 0u);
    EXPECT_EQ(m_context->GetPickupItemCount(), 0u);
    EXPECT_EQ(m_context->GetPickupCoins(), 900u);
    EXPECT_EQ(m_context->TakeRequestId(), 2u);
    // Put back because the fixture's destructor removes it again.
    m_context->AddNotify(&m_notify);
}

// The parcel's texts: kinds with texts of their own, the template's, and
// the player's as literals; text that is not a valid literal shows "...".
TEST_F(MailCliContextTest, TextsFollowTheParcelsKind) {
    // What the client shows when there is no text. It is copied, as a pooled string may be
    // recycled while the cases run.
    const std::u16string none = TextGetCoded(49800);
    // Builds the coded form that a player's own text is expected to come back in, as opposed to
    // the raw text.
    const auto literal = [](const char16_t* text) { return std::u16string(TextFormat(49804, 7, text, 0)); };
    const struct {
        const char* name;
        uint32_t flags;
        uint32_t skuId;
        std::u16string sender, subject, body;
    } cases[] = {
        {"system", PARCEL_FLAG_SYSTEM, 0, TextGetCoded(46602), TextGetCoded(47897), TextGetCoded(46670)},
        {"shop", PARCEL_FLAG_SHOP, 0, TextGetCoded(46260), TextGetCoded(48530), TextGetCoded(46963)},
        {"upgrade", PARCEL_FLAG_UPGRADE, MAIL_TEST_UPGRADE_SKU, TextGetCoded(46260), TextGetCoded(48530),
         TextGetCoded(MAIL_TEST_UPGRADE_NAME)},
        {"player", 0, 0, literal(u"Brannoc"), literal(u"Ale"), literal(u"A body")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Receive(MAIL_MSG_RECV_PARCEL_GONE, MAIL_TEST_PARCEL);
        // Has to come before the last message, which closes the parcel to further parts. In rows
        // without an upgrade it carries 0.
        MailTestReceive(MailMsgParcelSku{MAIL_MSG_RECV_PARCEL_SKU, MAIL_TEST_PARCEL, c.skuId});
        MailTestReceive(MailMsgParcelBody{MAIL_MSG_RECV_PARCEL_BODY, MAIL_TEST_PARCEL, u"A body"});
        MailTestReceive(MailMsgParcelDone{MAIL_MSG_RECV_PARCEL_DONE, MAIL_TEST_PARCEL, 0, c.flags, 0, u"Brannoc", u"Ale"});
        IParcel* parcel = m_context->FindParcel(MAIL_TEST_PARCEL);
        ASSERT_NE(parcel, nullptr);
        EXPECT_EQ(std::u16string(parcel->GetSender()), c.sender);
        EXPECT_EQ(std::u16string(parcel->GetSubject()), c.subject);
        EXPECT_EQ(std::u16string(parcel->GetBody()), c.body);
        // Keeps the comparisons above from passing merely because both sides had fallen back to
        // the text for no text.
        EXPECT_NE(none, c.body);
    }
    Receive(MAIL_MSG_RECV_PARCEL_GONE, MAIL_TEST_PARCEL);
    // Control characters are not allowed in a literal. The whole text is replaced when it arrives,
    // so even the raw getters answer "..." and not the received characters.
    MailTestReceive(MailMsgParcelBody{MAIL_MSG_RECV_PARCEL_BODY, MAIL_TEST_PARCEL, u"Bad\x01"});
    MailTestReceive(MailMsgParcelDone{MAIL_MSG_RECV_PARCEL_DONE, MAIL_TEST_PARCEL, 0, 0, 0, u"", u"Tab\x09"});
    IParcel* parcel = m_context->FindParcel(MAIL_TEST_PARCEL);
    ASSERT_NE(parcel, nullptr);
    EXPECT_EQ(std::u16string(parcel->GetBodyRaw()), u"...");
    EXPECT_EQ(std::u16string(parcel->GetSubjectRaw()), u"...");
    // An empty sender is not treated as a bad one: it shows the text for no text instead of "...".
    EXPECT_EQ(std::u16string(parcel->GetSender()), none);
}

// An upgrade the content does not know reports and shows the text of no
// text.
TEST_F(MailCliContextTest, AnUnknownUpgradeShowsNoText) {
    // No SKU message was sent, so the id is 0. Asking for the body reports that first and then the
    // failed lookup, and still answers a usable text.
    MailTestReceive(MailMsgParcelDone{MAIL_MSG_RECV_PARCEL_DONE, MAIL_TEST_PARCEL, 0, PARCEL_FLAG_UPGRADE, 0, u"", u""});
    CAssertCatcher asserts;
    EXPECT_EQ(std::u16string(m_context->FindParcel(MAIL_TEST_PARCEL)->GetBody()), std::u16string(TextGetCoded(49800)));
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"GetSkuId()", "Could not find cashshop account upgrade"}));
}

// Needs no fixture, as the names come from a free function that uses no mail client.
TEST(MailCliResponse, NamesItsResponses) {
    const struct {
        uint32_t response;
        const char* name;
    } cases[] = {
        {MAIL_RESPONSE_SUCCESS, "Success"},
        {MAIL_RESPONSE_PROCESSING_PREVIOUS_MAIL, "ProcessingPreviousMail"},
        {MAIL_RESPONSE_COD_NOT_PAID, "CodNotPaid"},
        {MAIL_RESPONSE_RECIPIENT_IS_SELF, "RecipientIsSelf"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(MailResponseGetName(c.response), c.name);
    CAssertCatcher asserts;
    // MAIL_RESPONSES is 12, the first value past the last known response (11), so it tests the
    // bound exactly.
    EXPECT_STREQ(MailResponseGetName(MAIL_RESPONSES), "Unknown");
    EXPECT_TRUE(asserts.Saw("response < MAIL_RESPONSES"));
}

}  // namespace
}  // namespace MailClient
