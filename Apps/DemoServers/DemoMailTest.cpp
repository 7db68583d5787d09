// The demo game server's mail: parcels sent to the scripted player are
// checked against the server's copy of the inventory, his answer arrives
// later, and the requests on a listed parcel move its coins and items.

#include "Apps/DemoServers/DemoExchangeTestUtil.h"
#include "Apps/DemoServers/DemoMail.h"
#include "Apps/DemoServers/DemoMsgStream.h"
#include "Apps/DemoServers/DemoWorld.h"

#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Mail/Cli/MailCliContextInt.h"
#include "Game/Mail/Cli/MailCliMsg.h"
#include "Apps/DemoServers/DemoFuzzRecord.h"
#include "Core/Common/Prop.h"
#include "Core/Common/PropSlots.h"
#include "Game/Net/GcConn.h"
#include "Tests/MsgTestDispatch.h"
#include "Services/Msg/MsgAlloc.h"
#include "Services/Msg/MsgPack.h"
#include "Tests/TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr Guid kDemoMailOwnId = {0x70D93BE1, 0x6575, 0x93A0, {0xFB, 0x5E, 0x0F, 0xFA, 0xF3, 0x02, 0xCC, 0x5D}};
constexpr Guid kDemoMailScriptedId = {0x3C5A9E10, 0x7B21, 0x4D4E, {0x9A, 0x0C, 0x2F, 0x6B, 0x81, 0xD4, 0xE5, 0xA7}};
const auto kDemoMailNow = std::chrono::steady_clock::time_point() + std::chrono::hours(1);

DemoMailRequest DemoMailTestRequest(uint16_t msgId, uint32_t parcelId, uint32_t requestId, uint32_t itemId = 0) {
    DemoMailRequest request;
    request.msgId = msgId;
    request.parcelId = parcelId;
    request.requestId = requestId;
    request.itemId = itemId;
    return request;
}

// A parcel's head to a recipient by name (or by id when the name is empty).
DemoMailRequest DemoMailTestHead(const std::u16string& recipient, uint32_t coins = 0,
                                 const std::u16string& subject = u"Hello") {
    DemoMailRequest head;
    head.msgId = DEMO_MAIL_REQUEST_SEND;
    head.recipient = recipient;
    if (recipient.empty())
        head.recipientId = kDemoMailScriptedId;
    head.subject = subject;
    head.coins = coins;
    return head;
}

// The message unpacked whole by the client's definition of its id (a
// failure when it does not unpack or bytes are left); its texts point into
// the message's bytes.
uint16_t DemoMailTestId(const DemoMsgOut& out) {
    uint16_t msgId = 0;
    if (out.message.Bytes().size() >= sizeof(msgId))
        std::memcpy(&msgId, out.message.Bytes().data(), sizeof(msgId));
    return msgId;
}

template <class T>
T DemoMailTestUnpack(const DemoMsgOut& out, CMsgUnpackAllocator* allocator) {
    MsgFieldDef* def = MailCliMsgDef(DemoMailTestId(out));
    T record{};
    EXPECT_NE(def, nullptr) << out.name;
    if (!def)
        return record;
    MsgDefPrepare(def);
    const std::vector<uint8_t>& wire = out.message.Bytes();
    const uint8_t* at = wire.data();
    bool bad = false;
    EXPECT_EQ(sizeof(T), def[0].defSize);
    EXPECT_NE(Msg::MsgUnpack(def, &at, wire.data() + wire.size(), &record, allocator, &bad), nullptr) << out.name;
    EXPECT_EQ(at, wire.data() + wire.size()) << out.name;
    return record;
}

// An unpacked text (it points into the message where the unpacker left
// it, not aligned for char16_t).
std::u16string DemoMailTestText(const char16_t* text) {
    return DemoMsgText(text, DEMO_MAIL_BODY_CHARS);
}

class DemoMailTest : public ::testing::Test {
protected:
    DemoMailTest() { DemoMailPrepareTables(); }

    // One request's lines.
    std::vector<std::string> Serve(const DemoMailRequest& request, CDemoInventory* inventory) {
        return DemoExchangeLines(m_mail.Receive(request, inventory, 1, kDemoMailNow));
    }
    std::vector<std::string> Serve(const DemoMailRequest& request) { return Serve(request, &m_inventory); }
    // A whole parcel (items, body, head) under request 7: the head's lines.
    std::vector<std::string> Send(const std::vector<std::pair<uint32_t, uint32_t>>& items,
                                  const DemoMailRequest& head, bool withBody = true) {
        DemoMailRequest begin = DemoMailTestRequest(DEMO_MAIL_REQUEST_SEND_ITEMS, 0, 7);
        begin.items = items;
        Serve(begin);
        if (withBody) {
            DemoMailRequest body = DemoMailTestRequest(DEMO_MAIL_REQUEST_SEND_BODY, 0, 0);
            body.body = u"Greetings from the square.";
            Serve(body);
        }
        return Serve(head);
    }
    // The scripted player's answer, delivered.
    DemoMsgOuts Answer() { return m_mail.TakeDue(kDemoMailNow + std::chrono::milliseconds(DEMO_MAIL_ANSWER_DELAY_MS)); }

    CDemoInventory m_inventory{DemoExchangeCharacter(), nullptr};
    CDemoMail m_mail{DemoMailPerson{u"Alda", "demo", kDemoMailOwnId},
                     DemoMailPerson{u"Brannoc", "Brannoc.4821", kDemoMailScriptedId}};
};

}  // namespace

// A parcel to the scripted player: the items leave the bags (a part of a
// stack by its count, a whole item), the coins the purse, and the result
// comes last; his answer three seconds later holds one item, its body and
// its completion, as the client's tables read them.
TEST_F(DemoMailTest, AParcelToTheScriptedPlayerIsSentAndAnsweredLater) {
    m_inventory.ChangeCoins(500);
    EXPECT_EQ(Send({{201, 2}, {202, 1}}, DemoMailTestHead(u"Brannoc", 120)),
              (std::vector<std::string>{
                  "recv MailSend(102) ok request 7 to Brannoc subject=Hello coins 120",
                  "send ItemQuantity(318) ok item 201 quantity 3",
                  "send InventoryRemove(100) ok agent 1 item 202",
                  "send InventoryCoins(107) ok agent 1 coins 380",
                  "send MailResult(352) ok request 7 response 0 Success, delivered to Brannoc's mailbox, his answer in "
                  "3000 ms"}));
    EXPECT_EQ(m_inventory.Find(201)->count, 3u);
    EXPECT_EQ(m_inventory.Find(202), nullptr);
    ASSERT_EQ(m_mail.GetScriptedMailbox().size(), 1u);
    const DemoMailParcel& sent = m_mail.GetScriptedMailbox()[0];
    EXPECT_EQ(sent.body, u"Greetings from the square.");
    ASSERT_EQ(sent.items.size(), 2u);
    EXPECT_EQ(sent.items[0].count, 2u);
    EXPECT_EQ(sent.items[1].itemId, 202u);

    EXPECT_EQ(m_mail.GetWaitMilliseconds(kDemoMailNow), int(DEMO_MAIL_ANSWER_DELAY_MS));
    EXPECT_TRUE(m_mail.TakeDue(kDemoMailNow + std::chrono::milliseconds(DEMO_MAIL_ANSWER_DELAY_MS - 1)).empty());
    const DemoMsgOuts answer = Answer();
    EXPECT_EQ(DemoExchangeLines(answer),
              (std::vector<std::string>{"send MailItem(345) ok parcel 1000 item 9000 Minor Healing Potion x3",
                                        "send MailBody(346) ok parcel 1000 body of 93 characters",
                                        "send MailParcel(348) ok parcel 1000 from Brannoc subject=Re:?Hello coins 0"}));
    ASSERT_EQ(answer.size(), 3u);
    CMsgUnpackAllocator allocator;
    const auto item = DemoMailTestUnpack<MailMsgParcelItem>(answer[0], &allocator);
    EXPECT_EQ(uint32_t(item.parcelId), 1000u);
    EXPECT_EQ(uint32_t(item.itemId), 9000u);
    EXPECT_EQ(uint32_t(item.itemDefId), uint32_t(DEMO_MAIL_GIFT_ITEM));
    EXPECT_EQ(uint32_t(item.count), DEMO_MAIL_GIFT_COUNT);
    const auto parcel = DemoMailTestUnpack<MailMsgParcelDone>(answer[2], &allocator);
    EXPECT_EQ(uint32_t(parcel.parcelId), 1000u);
    EXPECT_EQ(DemoMailTestText(parcel.sender), u"Brannoc");
    EXPECT_EQ(DemoMailTestText(parcel.subject), u"Re: Hello");
    ASSERT_EQ(m_mail.GetMailbox().size(), 1u);
    EXPECT_EQ(m_mail.GetMailbox()[0].body,
              u"Well met, Alda! Your letter found me by the river. Take these potions for the road. - Brannoc");
    EXPECT_EQ(m_mail.GetWaitMilliseconds(kDemoMailNow), -1);
}

// The head's checks: each refusal comes as the result alone and changes
// nothing; cash on delivery takes no coins.
TEST_F(DemoMailTest, AParcelsHeadIsCheckedBeforeAnythingMoves) {
    const struct {
        const char* name;
        std::vector<std::pair<uint32_t, uint32_t>> items;
        DemoMailRequest head;
        bool withBody;
        uint32_t response;
    } cases[] = {
        {"by his portal name", {{202, 1}}, DemoMailTestHead(u"kx2:brannoc.4821"), true, DEMO_MAIL_SUCCESS},
        {"by his id", {}, DemoMailTestHead(u""), true, DEMO_MAIL_SUCCESS},
        {"cash on delivery beyond the purse", {{202, 1}}, DemoMailTestHead(u"Brannoc", DEMO_MAIL_COD | 900), true,
         DEMO_MAIL_SUCCESS},
        {"nobody of the name", {}, DemoMailTestHead(u"Nobody"), true, DEMO_MAIL_BAD_RECIPIENT},
        {"oneself by name", {}, DemoMailTestHead(u"alda"), true, DEMO_MAIL_RECIPIENT_IS_SELF},
        {"an item not held", {{999, 1}}, DemoMailTestHead(u"Brannoc"), true, DEMO_MAIL_BAD_ITEM},
        {"a bag in its bag slot", {{200, 1}}, DemoMailTestHead(u"Brannoc"), true, DEMO_MAIL_BAD_ITEM},
        {"more than the stack", {{201, 6}}, DemoMailTestHead(u"Brannoc"), true, DEMO_MAIL_BAD_ITEM},
        {"a count of none", {{201, 0}}, DemoMailTestHead(u"Brannoc"), true, DEMO_MAIL_BAD_ITEM},
        {"one item twice", {{201, 2}, {201, 2}}, DemoMailTestHead(u"Brannoc"), true, DEMO_MAIL_BAD_ITEM},
        {"coins beyond the purse", {}, DemoMailTestHead(u"Brannoc", 101), true, DEMO_MAIL_BAD_COINS},
        {"no body", {}, DemoMailTestHead(u"Brannoc"), false, DEMO_MAIL_UNAVAILABLE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_inventory = CDemoInventory(DemoExchangeCharacter(), nullptr);
        m_inventory.ChangeCoins(100);
        m_mail = CDemoMail(DemoMailPerson{u"Alda", "demo", kDemoMailOwnId},
                           DemoMailPerson{u"Brannoc", "Brannoc.4821", kDemoMailScriptedId});
        const std::vector<std::string> lines = Send(c.items, c.head, c.withBody);
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back().find("response " + std::to_string(c.response) + " " + DemoMailResponseName(c.response)),
                  std::string::npos)
            << lines.back();
        const bool sent = c.response == DEMO_MAIL_SUCCESS;
        EXPECT_EQ(m_mail.GetScriptedMailbox().size(), sent ? 1u : 0u);
        EXPECT_EQ(m_mail.GetWaitMilliseconds(kDemoMailNow), sent ? int(DEMO_MAIL_ANSWER_DELAY_MS) : -1);
        EXPECT_EQ(m_inventory.GetCoins(), 100u) << "no coins leave but those sent";
        if (!sent) {
            EXPECT_EQ(lines.size(), 2u) << "the result alone";
        }
    }
    // Without a character in the game nothing is sent.
    DemoMailRequest begin = DemoMailTestRequest(DEMO_MAIL_REQUEST_SEND_ITEMS, 0, 8);
    Serve(begin, nullptr);
    DemoMailRequest body = DemoMailTestRequest(DEMO_MAIL_REQUEST_SEND_BODY, 0, 0);
    Serve(body, nullptr);
    EXPECT_NE(Serve(DemoMailTestHead(u"Brannoc"), nullptr).back().find("response 7 Unavailable"), std::string::npos);
}

// The three parts out of turn: a body or head without its items is refused
// with nothing sent, and a parcel begun anew ends the unfinished one with
// its result.
TEST_F(DemoMailTest, AParcelsPartsOutOfTurnAreRefused) {
    DemoMailRequest body = DemoMailTestRequest(DEMO_MAIL_REQUEST_SEND_BODY, 0, 0);
    body.body = u"x";
    EXPECT_EQ(Serve(body), (std::vector<std::string>{
                               "recv MailSendBody(101) refused: body of 1 characters: no parcel begun (100); nothing sent"}));
    EXPECT_EQ(Serve(DemoMailTestHead(u"Brannoc")).size(), 1u);
    Serve(DemoMailTestRequest(DEMO_MAIL_REQUEST_SEND_ITEMS, 0, 3));
    EXPECT_EQ(Serve(DemoMailTestRequest(DEMO_MAIL_REQUEST_SEND_ITEMS, 0, 4)),
              (std::vector<std::string>{
                  "recv MailSendItems(100) ok request 4 items 0; the unfinished request 3 is dropped",
                  "send MailResult(352) ok request 3 response 1 ProcessingPreviousMail, dropped for request 4"}));
    Serve(body);
    const std::vector<std::string> sent = Serve(DemoMailTestHead(u"Brannoc"));
    EXPECT_NE(sent.back().find("request 4 response 0 Success"), std::string::npos) << sent.back();
    EXPECT_EQ(Serve(DemoMailTestHead(u"Brannoc")).size(), 1u) << "one head a parcel";
}

// The requests on the answer: its item taken into the bags, then the
// others answered by their results; an unlisted parcel is unavailable.
TEST_F(DemoMailTest, TheAnswersItemIsTakenAndTheParcelRequestsAnswered) {
    Send({}, DemoMailTestHead(u"Brannoc"));
    Answer();
    EXPECT_EQ(Serve(DemoMailTestRequest(DEMO_MAIL_REQUEST_READ, 1000, 0)),
              (std::vector<std::string>{"recv MailRead(93) ok parcel 1000 read"}));
    EXPECT_TRUE(m_mail.GetMailbox()[0].read);
    const std::vector<std::string> taken = Serve(DemoMailTestRequest(DEMO_MAIL_REQUEST_TAKE_ITEM, 1000, 11, 9000));
    ASSERT_EQ(taken.size(), 5u);
    EXPECT_EQ(taken[0], "recv MailTakeItem(98) ok request 11 parcel 1000 item 9000");
    EXPECT_EQ(taken[3], "send MailItemTaken(351) ok parcel 1000 item 9000 Minor Healing Potion x3 taken");
    EXPECT_EQ(taken[4], "send MailResult(352) ok request 11 response 0 Success");
    EXPECT_EQ(m_inventory.Find(m_inventory.AtSlot(2))->count, uint32_t(DEMO_MAIL_GIFT_COUNT)) << "the first free slot";

    const struct {
        DemoMailRequest request;
        uint32_t response;
    } cases[] = {
        {DemoMailTestRequest(DEMO_MAIL_REQUEST_TAKE_ITEM, 1000, 12, 9000), DEMO_MAIL_BAD_ITEM},
        {DemoMailTestRequest(DEMO_MAIL_REQUEST_TAKE_COINS, 1000, 13), DEMO_MAIL_BAD_COINS},
        {DemoMailTestRequest(DEMO_MAIL_REQUEST_PAY_COD, 1000, 14), DEMO_MAIL_UNAVAILABLE},
        {DemoMailTestRequest(DEMO_MAIL_REQUEST_TAKE_AMOUNT, 1000, 15), DEMO_MAIL_UNAVAILABLE},
        {DemoMailTestRequest(DEMO_MAIL_REQUEST_RETURN, 1000, 16), DEMO_MAIL_UNAVAILABLE},
        {DemoMailTestRequest(DEMO_MAIL_REQUEST_96, 1000, 17), DEMO_MAIL_SUCCESS},
        {DemoMailTestRequest(DEMO_MAIL_REQUEST_SELL, 0, 18, 201), DEMO_MAIL_UNAVAILABLE},
        {DemoMailTestRequest(DEMO_MAIL_REQUEST_DELETE, 4242, 19), DEMO_MAIL_UNAVAILABLE},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> lines = Serve(c.request);
        ASSERT_EQ(lines.size(), 2u) << lines[0];
        EXPECT_NE(lines[1].find("request " + std::to_string(c.request.requestId) + " response " +
                                std::to_string(c.response) + " " + DemoMailResponseName(c.response)),
                  std::string::npos)
            << lines[1];
    }
    // The result as the client's table reads it.
    const DemoReply unlisted =
        m_mail.Receive(DemoMailTestRequest(DEMO_MAIL_REQUEST_96, 4242, 21), &m_inventory, 1, kDemoMailNow);
    ASSERT_EQ(unlisted.answers.size(), 1u);
    CMsgUnpackAllocator allocator;
    const auto result = DemoMailTestUnpack<MailMsgResponse>(unlisted.answers[0], &allocator);
    EXPECT_EQ(uint32_t(result.requestId), 21u);
    EXPECT_EQ(uint32_t(result.response), DEMO_MAIL_UNAVAILABLE);
    EXPECT_EQ(uint32_t(result.value), 0u);
    EXPECT_EQ(Serve(DemoMailTestRequest(DEMO_MAIL_REQUEST_READ, 4242, 0)),
              (std::vector<std::string>{"recv MailRead(93) refused: parcel 4242: not in the mailbox; nothing sent"}));
    EXPECT_EQ(Serve(DemoMailTestRequest(DEMO_MAIL_REQUEST_DELETE, 1000, 20)),
              (std::vector<std::string>{"recv MailDelete(92) ok request 20 parcel 1000",
                                        "send MailGone(349) ok parcel 1000 deleted",
                                        "send MailResult(352) ok request 20 response 0 Success"}));
    EXPECT_TRUE(m_mail.GetMailbox().empty());
    EXPECT_EQ(Serve(DemoMailTestRequest(DEMO_MAIL_REQUEST_PICKUP, 0, 0)),
              (std::vector<std::string>{"recv MailPickup(122) ok",
                                        "send PickupCoins(618) ok coins 0, the trading-post pickup is empty"}));
}

// A parcel asking coins on delivery: nothing is taken before it is paid,
// a payment beyond the purse is refused, then its items come free; a
// returned parcel goes back to the scripted player's mailbox.
TEST_F(DemoMailTest, CashOnDeliveryIsPaidBeforeTheItemsAndAParcelReturns) {
    DemoMailParcel cod = DemoMailAnswer(DemoMailPerson{u"Brannoc", "Brannoc.4821", kDemoMailScriptedId}, u"Alda", u"");
    cod.coins = DEMO_MAIL_COD | 300;
    const DemoMsgOuts listed = m_mail.Deliver(cod);
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed.back().result, "ok parcel 1000 from Brannoc subject=A?letter?from?the?valley coins 300 on delivery");
    m_inventory.ChangeCoins(200);
    const auto response = [&](const DemoMailRequest& request) {
        const std::vector<std::string> lines = Serve(request);
        return lines.back().substr(lines.back().find("response "));
    };
    EXPECT_EQ(response(DemoMailTestRequest(DEMO_MAIL_REQUEST_TAKE_ITEM, 1000, 1, 9000)),
              "response 3 CodNotPaid, pay on delivery first");
    EXPECT_EQ(response(DemoMailTestRequest(DEMO_MAIL_REQUEST_TAKE_COINS, 1000, 2)),
              "response 3 CodNotPaid, the coins are asked on delivery");
    EXPECT_EQ(response(DemoMailTestRequest(DEMO_MAIL_REQUEST_PAY_COD, 1000, 3)),
              "response 5 BadCoins, 300 coins, more than the purse holds");
    m_inventory.ChangeCoins(150);
    EXPECT_EQ(Serve(DemoMailTestRequest(DEMO_MAIL_REQUEST_PAY_COD, 1000, 4)),
              (std::vector<std::string>{"recv MailPayCod(94) ok request 4 parcel 1000",
                                        "send InventoryCoins(107) ok agent 1 coins 50",
                                        "send MailCoinsTaken(350) ok parcel 1000 300 coins paid on delivery",
                                        "send MailResult(352) ok request 4 response 0 Success"}));
    EXPECT_EQ(response(DemoMailTestRequest(DEMO_MAIL_REQUEST_RETURN, 1000, 5)), "response 0 Success");
    EXPECT_TRUE(m_mail.GetMailbox().empty());
    ASSERT_EQ(m_mail.GetScriptedMailbox().size(), 1u) << "back to its sender";
    EXPECT_EQ(m_mail.GetScriptedMailbox()[0].items.size(), 1u);
}

// A mailbox takes DEMO_MAIL_MAILBOX_MAX parcels; a full one lists no more,
// and the scripted player answers no parcel it could not hold.
TEST_F(DemoMailTest, AFullMailboxListsNoMore) {
    const DemoMailParcel answer =
        DemoMailAnswer(DemoMailPerson{u"Brannoc", "Brannoc.4821", kDemoMailScriptedId}, u"Alda", u"x");
    for (uint32_t i = 0; i < DEMO_MAIL_MAILBOX_MAX; ++i)
        ASSERT_FALSE(m_mail.Deliver(answer).empty());
    EXPECT_TRUE(m_mail.Deliver(answer).empty());
    EXPECT_NE(Send({}, DemoMailTestHead(u"Brannoc")).back().find("response 7 Unavailable, the mailboxes are full"),
              std::string::npos);
}

// The demo content's mail template, with its texts in the client's
// strings.
TEST(DemoMailContentTest, TheDemoContentHoldsTheWelcomeLetter) {
    CContentTestThreadContext thread;
    const CContentTestBuiltPacks packs(KX_CONTENT_PACK_DEMO_DIR,
                                       std::string(KX_SOURCE_DIR) + "/Apps/ContentPack/Demo/ContentKey.txt");
    ASSERT_TRUE(packs.Loaded());
    const Content::IMailDef* letter = CnContextGet()->GetMail(1);
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(letter->GetCoins(), 25);
    const std::vector<uint8_t> strings = TestReadFile(std::string(KX_SOURCE_DIR) + "/Apps/TextPack/Tables/Client.txt");
    const std::string text(strings.begin(), strings.end());
    for (const uint32_t textId : {letter->GetTextSender(), letter->GetTextSubject(), letter->GetTextMessage()})
        EXPECT_NE(text.find("string\t" + std::to_string(textId) + "\ten\tplain\t"), std::string::npos) << textId;
}

namespace {

// What the client's mail context sends, caught as its records.
std::vector<std::vector<uint8_t>> s_demoMailClientSent;

void DemoMailClientCatch(const void* record, unsigned bytes) {
    const auto* at = static_cast<const uint8_t*>(record);
    s_demoMailClientSent.emplace_back(at, at + bytes);
}

// The client's own mail context in the thread's slot, its requests caught,
// and the demo's mailbox: each request the client makes goes over the
// wire to the demo, each mail message of the demo's answers back to the
// client's handlers.
class DemoMailClientTest : public ::testing::Test {
protected:
    DemoMailClientTest() {
        DemoMailPrepareTables();
        m_props = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT | PROP_CONTEXT_FLAG_SKIP_CREATE);
        PropContextSet(m_props);
        PropSetSlot(PROP_SLOT_TEXT, PropGetCreateProc(PROP_SLOT_TEXT)());
        m_context = new MailClient::CContext(MailClient::MailServices{});
        PropSetSlot(PROP_SLOT_MAIL_CLIENT, m_context);
        MailCliMsgSetSender(DemoMailClientCatch);
        s_demoMailClientSent.clear();
    }
    ~DemoMailClientTest() override {
        MailCliMsgSetSender(nullptr);
        s_demoMailClientSent.clear();
        PropContextSet(nullptr);
        PropContextDestroy(m_props);
    }

    // The client's requests since the last call, packed by the client's
    // definitions, read by the demo's, and served; the mail messages of the
    // answers handed to the client. The requests' log lines.
    std::vector<std::string> Exchange() {
        std::vector<std::string> lines;
        for (const std::vector<uint8_t>& record : std::exchange(s_demoMailClientSent, {})) {
            uint16_t msgId = 0;
            std::memcpy(&msgId, record.data(), sizeof(msgId));
            CMsgPackBuffer packer;
            unsigned bytes = 0;
            const uint8_t* wire = packer.Pack(MailCliMsgDef(msgId), record.data(), unsigned(record.size()), &bytes);
            EXPECT_NE(wire, nullptr) << msgId;
            if (!wire)
                continue;
            const uint8_t* body = wire + sizeof(msgId);
            CDemoFuzzRecord read;
            EXPECT_TRUE(read.Read(DemoMailClientDef(msgId), msgId, &body, wire + bytes)) << msgId;
            DemoMailRequest request;
            EXPECT_TRUE(DemoMailDecode(msgId, read.Data(), &request)) << msgId;
            const DemoReply reply = m_mail.Receive(request, &m_inventory, 1, kDemoMailNow);
            lines.push_back(reply.request + " " + reply.result);
            Deliver(reply.answers);
        }
        return lines;
    }
    // The demo's mail messages handed to the client's handlers.
    void Deliver(const DemoMsgOuts& messages) {
        for (const DemoMsgOut& message : messages) {
            if (!MailCliMsgDef(DemoMailTestId(message)))
                continue;
            EXPECT_TRUE(
                MsgTestDispatchWire(GC_PROTOCOL_GAME, message.message.Bytes().data(), message.message.Bytes().size()))
                << message.name;
        }
    }

    PropContext* m_props = nullptr;
    MailClient::CContext* m_context = nullptr;
    CDemoInventory m_inventory{DemoExchangeCharacter(), nullptr};
    CDemoMail m_mail{DemoMailPerson{u"Alda", "demo", kDemoMailOwnId},
                     DemoMailPerson{u"Brannoc", "Brannoc.4821", kDemoMailScriptedId}};
};

}  // namespace

// A parcel the client sends to the scripted player, his answer listed by
// the client's context with its sender, subject, body and item, and the
// client's requests on it answered so that the context takes them.
TEST_F(DemoMailClientTest, TheClientsMailboxTakesTheScriptedPlayersAnswer) {
    const MailMsgItemEntry entry{201, 2};
    MailCliMsgSendItems(5, &entry, 1);
    MailCliMsgSendBody(u"Greetings from the square.");
    const uint8_t nobody[16] = {};
    MailCliMsgSendAddress(nobody, u"Brannoc", u"Hello", 0);
    EXPECT_EQ(Exchange(), (std::vector<std::string>{
                              "MailSendItems(100) ok request 5 items 1 201x2",
                              "MailSendBody(101) ok request 5 body of 26 characters",
                              "MailSend(102) ok request 5 to Brannoc subject=Hello coins 0"}));
    Deliver(m_mail.TakeDue(kDemoMailNow + std::chrono::milliseconds(DEMO_MAIL_ANSWER_DELAY_MS)));
    ASSERT_EQ(m_context->GetParcelCount(), 1u);
    MailClient::IParcel* parcel = m_context->GetParcel(0);
    EXPECT_EQ(parcel->GetId(), 1000u);
    EXPECT_EQ(std::u16string(parcel->GetSenderRaw()), u"Brannoc");
    EXPECT_EQ(std::u16string(parcel->GetSubjectRaw()), u"Re: Hello");
    EXPECT_EQ(std::u16string(parcel->GetBodyRaw()),
              u"Well met, Alda! Your letter found me by the river. Take these potions for the road. - Brannoc");
    ASSERT_EQ(parcel->GetItemCount(), 1u);
    EXPECT_EQ(parcel->GetItem(0)->itemDefId, uint32_t(DEMO_MAIL_GIFT_ITEM));
    EXPECT_EQ(parcel->GetItem(0)->count, uint32_t(DEMO_MAIL_GIFT_COUNT));

    parcel->MarkRead();
    parcel->TakeItem(0);
    EXPECT_EQ(Exchange(), (std::vector<std::string>{"MailRead(93) ok parcel 1000 read",
                                                    "MailTakeItem(98) ok request 1 parcel 1000 item 9000"}));
    EXPECT_EQ(parcel->GetItemCount(), 0u) << "the item taken out of the client's parcel";
    parcel->Delete();
    EXPECT_EQ(Exchange(), (std::vector<std::string>{"MailDelete(92) ok request 2 parcel 1000"}));
    EXPECT_EQ(m_context->GetParcelCount(), 0u);
}
