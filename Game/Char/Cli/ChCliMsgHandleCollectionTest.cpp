// The collection messages over the thread's real character context and
// content with one collection: each reaches the controlled player's
// collection manager; without a controlled player they are logged and not
// applied. The six messages are the bytes the server writes and reads, and
// a request without a game connection is dropped with its Error line.

#include "Apps/DemoServers/DemoMsgWriter.h"
#include "Game/Char/Cli/ChCliMsgCollection.h"
#include "Game/Char/Cli/ChCliMsgPlayerTestUtil.h"
#include "Game/Item/Cli/ItCliContext.h"
#include "Game/Item/Cli/ItCliMsg.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace CharClient {
namespace {

class CCollMsgTestListener final : public ICollectionMgrNotify {
public:
    void OnCollectibleCountChanged(ICollectionMgr*, const Content::ICollectionDef* collectionDef,
                                   const Content::ICollectible*, uint8_t previousCount, uint8_t newCount) override {
        log.push_back(std::to_string(collectionDef->GetDataId()) + " " + std::to_string(previousCount) + " " +
                      std::to_string(newCount));
    }
    std::vector<std::string> log;
};

class ChCliMsgHandleCollectionTest : public ChCliTest::CChCliMsgPlayerTest {
protected:
    const char* TestContent() const override {
        return "<ItemDef Name='Tooth' DataId='2' Type='Trophy' Rarity='Basic'/>"
               "<CollectionDef Name='Wardrobe' DataId='1'><Collectible Item='Tooth' SlotIndex='4'/></CollectionDef>";
    }
    CCollectionMgr* Collections() const { return m_player->GetCollectionMgr(); }
    // Slots 0 and 4 hold 3 and 4.
    static ChMsgCollectionAdd Wardrobe() {
        ChMsgCollectionAdd msg;
        msg.collectionId = 1;
        msg.slotWords = {{0x11}};
        msg.counts = {{3}, {4}};
        return msg;
    }
};

TEST_F(ChCliMsgHandleCollectionTest, EachMessageFeedsTheControlledPlayersManager) {
    Control();
    CCollMsgTestListener listener;
    Collections()->AddNotify(&listener);
    CLogCatcher log;
    Send(Wardrobe());
    Send(ChMsgCollectibleCount{{1, 4, 9}});
    Send(ChMsgCollectibleCount{{1, 0, 0}});
    Collections()->RemoveNotify(&listener);
    EXPECT_EQ(Collections()->GetCollectibleCount(1, 4), 9u);
    EXPECT_EQ(Collections()->GetCollectionSize(1), 1u);
    EXPECT_EQ(listener.log, (std::vector<std::string>{"1 4 9", "1 3 0"}));
    EXPECT_TRUE(log.Texts(LOG_SEVERITY_ERROR).empty());
}

TEST_F(ChCliMsgHandleCollectionTest, WithoutAControlledPlayerNothingIsApplied) {
    CLogCatcher log;
    Send(Wardrobe());
    Send(ChMsgCollectibleCount{{1, 4, 9}});
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              (std::vector<std::u16string>{u"Character message CollectionAdd(51) not applied: player",
                                           u"Character message CollectibleCount(50) not applied: player"}));
    EXPECT_EQ(Collections()->GetCollectionSize(1), 0u);
}

// More bit words than the message holds are refused by the message layer.
TEST_F(ChCliMsgHandleCollectionTest, ABitListPastItsBoundIsRefused) {
    Control();
    std::vector<uint8_t> body = {1, 0, CH_MSG_COLLECTION_SLOT_WORDS_MAX + 1};
    body.insert(body.end(), CH_MSG_COLLECTION_SLOT_WORDS_MAX + 1, 1);
    body.push_back(0);
    MsgTestDispatchBody(GC_PROTOCOL_GAME, CH_MSG_RECV_COLLECTION_ADD, body.data(), body.size());
    uint32_t iterator = 0;
    EXPECT_EQ(Collections()->GetNextCollection(&iterator), nullptr);
}

std::vector<uint8_t> CollMsgTestBytes(std::initializer_list<int> bytes) {
    std::vector<uint8_t> result;
    for (const int byte : bytes)
        result.push_back(uint8_t(byte));
    return result;
}

template <class T>
std::vector<uint8_t> CollMsgTestWire(const T& msg) {
    std::vector<uint8_t> wire;
    EXPECT_TRUE(ChCliMsgToWire(msg, &wire)) << T::ID;
    return wire;
}

// Little-endian words, varints in 7-bit groups, lists after their count
// byte.
TEST_F(ChCliMsgHandleCollectionTest, TheMessagesAreTheBytesTheServerWritesAndReads) {
    const struct {
        std::vector<uint8_t> wire;
        std::vector<uint8_t> expected;
    } cases[] = {
        {CollMsgTestWire(Wardrobe()), CollMsgTestBytes({51, 0, 1, 0, 1, 0x11, 2, 3, 4})},
        {CollMsgTestWire(ChMsgCollectibleCount{{0x1234, 4, 9}}), CollMsgTestBytes({50, 0, 0x34, 0x12, 4, 0, 9})},
        {CollMsgTestWire(ChMsgSendCollectionDeposit{{1, 0xFFFF, 128, 5}}),
         CollMsgTestBytes({20, 0, 1, 0, 0xFF, 0xFF, 0x80, 0x01, 5})},
        {CollMsgTestWire(ChMsgSendCollectionWithdraw{{1, 4, 4, 300, 2}}),
         CollMsgTestBytes({21, 0, 1, 0, 4, 0, 4, 0x2C, 0x01, 2})},
        {CollMsgTestWire(ChMsgSendCollectionFromDeck{{1, 9, 14, 3}}), CollMsgTestBytes({162, 0, 1, 0, 9, 0, 14, 3})},
        {CollMsgTestWire(ChMsgSendCollectionToDeck{{1, 9, 14, 0}}), CollMsgTestBytes({163, 0, 1, 0, 9, 0, 14, 0})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.wire, c.expected) << int(c.expected[0]);
}

// The manager's own requests go to the character protocol, which drops
// them while the game connection is not encrypted: the transfer answers
// that nothing was sent.
TEST_F(ChCliMsgHandleCollectionTest, ARequestWithoutAGameConnectionIsDropped) {
    ItemClient::ItCliMsgRegisterTables();
    const std::vector<uint8_t> create =
        CDemoMsgWriter(ITEM_MSG_RECV_CREATE_GENERIC).Varint(12).Varint(2).Byte(0).Bytes();
    ASSERT_TRUE(MsgTestDispatchWire(GC_PROTOCOL_GAME, create.data(), create.size()));
    CCollectionMgr mgr(m_player);
    mgr.AddCollection(1, nullptr, 0, nullptr, 0);
    CLogCatcher log;
    EXPECT_FALSE(mgr.AddToCollection(CnContextGet()->GetCollection(1), 4, ItCliContextGet()->GetItem(12), 1));
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"Character request CollectionDeposit(20) dropped: the game connection "
                                          u"is not in its encrypted mode"});
    ItCliContextGet()->DestroyAllItems();
}

}  // namespace
}  // namespace CharClient
