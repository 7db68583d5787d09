// The sector context over messages 481 to 483: the current sector and the
// crash report's map sector text, the reveal set sized from the content's
// sectors, single reveals, the listeners and the context's end.

#include "Game/Sector/Cli/SctCliContextInt.h"
#include "Game/Sector/Cli/SctCliMsg.h"

#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Mission/Mission.h"
#include "Game/Net/GcConn.h"
#include "Services/WorldState/WorldState.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/MsgTestBody.h"
#include "Tests/MsgTestDispatch.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace SectorClient {
namespace {

// Writes each notice as one line ("entered 3", "revealed 7 2", "reset").
class CSctTestListener final : public ISectorNotify {
public:
    // Only the id is logged, so tests compare plain strings and need no definition pointers.
    void OnSectorEntered(const Content::ISectorDef* sectorDef) override {
        log.push_back("entered " + Id(sectorDef));
    }
    void OnSectorRevealReset() override { log.push_back("reset"); }
    void OnSectorRevealed(const Content::ISectorDef* sectorDef, uint8_t flag) override {
        log.push_back("revealed " + Id(sectorDef) + " " + std::to_string(flag));
    }
    void OnSectorContextDestroyed() override {
        log.push_back("destroyed");
        // Left null, the listener stays listed, so whoever added it must remove it before the
        // context ends.
        if (leaveOnDestroyed)
            leaveOnDestroyed->RemoveNotify(this);
    }
    static std::string Id(const Content::ISectorDef* sectorDef) {
        // A null definition is a normal notice, sent when the character is in no sector.
        return sectorDef ? std::to_string(sectorDef->GetDataId()) : "none";
    }

    std::vector<std::string> log;
    IContext* leaveOnDestroyed = nullptr;
};

// Sectors 1 to 40 (sector 3 named "Quay"), the thread's
// context listened to; the crash report's text is restored afterwards.
class SctCliContextTest : public CTestPropContext {
protected:
    // The base goes first because SctCliContextOwn needs the thread's property slots. The packs
    // must be written before the content loads, and the content loaded before a message looks up a
    // sector.
    void SetUp() override {
        CTestPropContext::SetUp();
        std::string sectors;
        // Ids run without gaps up to 40, so the reveal set is sized to 41 bits, or two words.
        for (int id = 1; id <= 40; ++id)
            sectors += "<SectorDef Name='" + std::string(id == 3 ? "Quay" : "S" + std::to_string(id)) +
                       "' DataId='" + std::to_string(id) + "'/>";
        m_packs.Write(ContentTestCommonSource(sectors));
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        // Read before a test sends anything, since message 481 overwrites this text.
        m_savedSector = WorldStateGet()->MapSector;
        m_context = SctCliContextOwn();
        m_context->AddNotify(&m_listener);
    }
    void TearDown() override {
        // The listener has no leaveOnDestroyed, so it must be taken out here; otherwise the
        // context's destructor would find its list not empty and assert.
        m_context->RemoveNotify(&m_listener);
        WorldStateSetMapSector(m_savedSector.c_str());
        CTestPropContext::TearDown();
    }
    // Goes through the message layer, so field definitions, handler and context are tested
    // together. False means the dispatch refused the record.
    static bool Send(uint16_t msgId, const CMsgTestBody& body) {
        return MsgTestDispatchBody(GC_PROTOCOL_GAME, msgId, body.Bytes().data(), body.Bytes().size());
    }
    // Builds the body of message 482: a 16-bit count, then that many compact words.
    static CMsgTestBody Words(const std::vector<uint32_t>& words) {
        CMsgTestBody body;
        body.Word(uint16_t(words.size()));
        for (uint32_t word : words)
            body.Varint(word);
        return body;
    }
    std::vector<uint32_t> RevealWords() {
        TFArray<uint32_t> words;
        m_context->GetRevealBits(&words);
        // Copied into a vector so that EXPECT_EQ can compare the words.
        return std::vector<uint32_t>(words.begin(), words.end());
    }

    CContentTestPacks m_packs;
    std::u16string m_savedSector;
    // Owned by the thread's slot, not by the fixture.
    CContext* m_context = nullptr;
    CSctTestListener m_listener;
};

// The cases run in order on one context, so the second row repeats the sector that is already
// current, and the last two start from a cleared one.
TEST_F(SctCliContextTest, TheCurrentSectorNamesTheCrashReportsMapSector) {
    const struct {
        uint32_t sectorId;
        std::string told;
        std::u16string text;
    } cases[] = {
        {3, "entered 3", u"Quay"},
        {3, "entered 3", u"Quay"},  // told again when unchanged
        {0, "entered none", u""},
        {99, "entered none", u""},  // content has none
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sectorId);
        ASSERT_TRUE(Send(SECTOR_MSG_RECV_CURRENT, CMsgTestBody().Varint(c.sectorId)));
        EXPECT_EQ(m_listener.log.back(), c.told);
        // Skips the 8 characters of "entered ", leaving "3" or "none" to compare with the stored
        // sector.
        EXPECT_EQ(CSctTestListener::Id(m_context->GetCurrentSector()), c.told.substr(8));
        EXPECT_EQ(std::u16string(WorldStateGet()->MapSector), c.text);
    }
    // Clearing (the game connection ends) tells no one and leaves the text.
    Send(SECTOR_MSG_RECV_CURRENT, CMsgTestBody().Varint(3));
    Send(SECTOR_MSG_RECV_REVEAL, CMsgTestBody().Byte(0).Varint(3));
    const size_t told = m_listener.log.size();
    // The disconnect is sent through the mission clients instead of calling Clear directly, so the
    // link between the two is tested as well.
    MissionClientsGet()->OnGameDisconnected(MISSION_SECTOR);
    // Both parts of the state were set just before, so these checks show that Clear emptied them.
    EXPECT_FALSE(m_context->IsSectorRevealed(3));
    EXPECT_EQ(m_context->GetCurrentSector(), nullptr);
    EXPECT_EQ(m_listener.log.size(), told);
    EXPECT_EQ(std::u16string(WorldStateGet()->MapSector), u"Quay");
}

// Sectors up to 40 make 41 bits in two words: a set of another length is
// reported, cut or padded with cleared words, and replaces the old one.
TEST_F(SctCliContextTest, TheRevealSetHoldsTheContentsSectors) {
    const struct {
        const char* name;
        std::vector<uint32_t> words;
        std::vector<uint32_t> held;
        const char* report;
    } cases[] = {
        {"two words", {0x0000000A, 0x00000100}, {0x0000000A, 0x00000100}, nullptr},
        {"one word", {0x00000004}, {0x00000004, 0}, "(sectorCount * sizeof(dword)) == m_revealBits.Bytes()"},
        {"three words", {1, 2, 3}, {1, 2}, "(sectorCount * sizeof(dword)) == m_revealBits.Bytes()"},
        {"none", {}, {0, 0}, "message.sectors"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CAssertCatcher asserts;
        m_listener.log.clear();
        ASSERT_TRUE(Send(SECTOR_MSG_RECV_REVEAL_SET, Words(c.words)));
        EXPECT_EQ(RevealWords(), c.held);
        EXPECT_EQ(m_listener.log, (std::vector<std::string>{"reset"}));
        // The empty set asserts twice: the handler reports the zero count, then the context
        // reports 0 words where 2 are needed. A wrong length alone asserts once.
        EXPECT_EQ(asserts.Count(), c.report ? (std::string(c.report) == "message.sectors" ? 2u : 1u) : 0u);
        if (c.report) {
            EXPECT_TRUE(asserts.Saw(c.report));
        }
    }
    // 0x0000000A has bits 1 and 3 set; 0x00000100 is bit 8 of the second word, so sector 32 + 8 =
    // 40.
    Send(SECTOR_MSG_RECV_REVEAL_SET, Words({0x0000000A, 0x00000100}));
    for (uint32_t id : {1u, 3u, 40u})
        EXPECT_TRUE(m_context->IsSectorRevealed(id)) << id;
    // Covers id 0, direct neighbours of set bits, the last bits' successor 41, the first id past
    // two words (64) and the largest possible id.
    for (uint32_t id : {0u, 2u, 39u, 41u, 64u, 0xFFFFFFFFu})
        EXPECT_FALSE(m_context->IsSectorRevealed(id)) << id;
}

TEST_F(SctCliContextTest, ASingleRevealGrowsTheSetAndUnknownSectorsAreReported) {
    EXPECT_FALSE(m_context->IsSectorRevealed(40));  // before any set
    ASSERT_TRUE(Send(SECTOR_MSG_RECV_REVEAL, CMsgTestBody().Byte(2).Varint(40)));
    EXPECT_TRUE(m_context->IsSectorRevealed(40));
    // Sector 40 falls in word 1, so growing the set also creates word 0, which must read as
    // cleared.
    EXPECT_EQ(RevealWords(), (std::vector<uint32_t>{0, 0x00000100}));
    // The bit is already set, yet the listener hears of it again with the new flag, 7 instead of
    // 2.
    ASSERT_TRUE(Send(SECTOR_MSG_RECV_REVEAL, CMsgTestBody().Byte(7).Varint(40)));  // told again
    EXPECT_EQ(m_listener.log, (std::vector<std::string>{"revealed 40 2", "revealed 40 7"}));
    CAssertCatcher asserts;
    // The content ends at 40, so 41 resolves to a null definition. Dispatch still succeeds; the
    // context asserts, sets no bit and tells no one.
    ASSERT_TRUE(Send(SECTOR_MSG_RECV_REVEAL, CMsgTestBody().Byte(1).Varint(41)));
    EXPECT_TRUE(asserts.Saw("sectorDef"));
    EXPECT_EQ(m_listener.log.size(), 2u);
    EXPECT_FALSE(m_context->IsSectorRevealed(41));
    // A null target must be reported and skipped, not written to.
    m_context->GetRevealBits(nullptr);
    EXPECT_TRUE(asserts.Saw("revealBits"));
}

// Records that do not match their fields are dropped whole.
TEST_F(SctCliContextTest, RecordsThatDoNotMatchAreDropped) {
    CLogCatcher log;
    // The flag byte is there but the sector id after it is missing.
    EXPECT_FALSE(Send(SECTOR_MSG_RECV_REVEAL, CMsgTestBody().Byte(2)));
    CMsgTestBody tooMany;
    tooMany.Word(SECTOR_MSG_REVEAL_WORDS_MAX + 1);
    // Runs 126 times, matching the count written above, so the record is consistent in itself and
    // only the limit of 125 can refuse it.
    for (uint32_t i = 0; i <= SECTOR_MSG_REVEAL_WORDS_MAX; ++i)
        tooMany.Varint(i);
    EXPECT_FALSE(Send(SECTOR_MSG_RECV_REVEAL_SET, tooMany));
    EXPECT_TRUE(m_listener.log.empty());
    // Zero words shows that neither record reached the context, since an accepted set would have
    // sized it to two.
    EXPECT_EQ(m_context->GetRevealWordCount(), 0u);
}

// A listener given twice is reported and kept once; removing one not
// listed is reported.
TEST_F(SctCliContextTest, AListenerAddedTwiceIsKeptOnce) {
    CSctTestListener twice;
    CAssertCatcher asserts;
    m_context->AddNotify(&twice);
    m_context->AddNotify(&twice);
    EXPECT_TRUE(asserts.Saw("!iterator.IsValid()"));
    Send(SECTOR_MSG_RECV_CURRENT, CMsgTestBody().Varint(3));
    // A single line proves the second AddNotify made no second entry, as that would log the sector
    // twice.
    EXPECT_EQ(twice.log, (std::vector<std::string>{"entered 3"}));
    m_context->RemoveNotify(&twice);
    Send(SECTOR_MSG_RECV_CURRENT, CMsgTestBody().Varint(4));
    // Sector 4 was sent after the removal, so the log must still hold only the first notice.
    EXPECT_EQ(twice.log.size(), 1u);
    // The one removal above already took the listener out, so this one finds nothing and asserts.
    m_context->RemoveNotify(&twice);
    EXPECT_TRUE(asserts.Saw("iterator.IsValid()"));
}

// Uses a context of its own, outside the thread's slot, so that the test can delete it. Both
// listeners remove themselves while the list is being walked, and the second must still be told
// after the first has gone.
TEST(SctCliContextEndTest, TheEndIsToldAndListenersLeave) {
    auto* context = new CContext;
    CSctTestListener first;
    CSctTestListener second;
    first.leaveOnDestroyed = context;
    second.leaveOnDestroyed = context;
    context->AddNotify(&first);
    context->AddNotify(&second);
    delete context;
    EXPECT_EQ(first.log, (std::vector<std::string>{"destroyed"}));
    EXPECT_EQ(second.log, (std::vector<std::string>{"destroyed"}));
}

TEST(SctCliMsgTest, TheTableIsRegisteredInOrder) {
    const auto ids = SctCliMsgRecvIds();
    // The order matters because the fuzz run picks a message by its index in this list.
    EXPECT_EQ(std::vector<uint16_t>(ids.begin(), ids.end()),
              (std::vector<uint16_t>{SECTOR_MSG_RECV_CURRENT, SECTOR_MSG_RECV_REVEAL_SET, SECTOR_MSG_RECV_REVEAL}));
}

}  // namespace
}  // namespace SectorClient
