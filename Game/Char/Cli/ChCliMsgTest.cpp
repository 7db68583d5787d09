/*
 * Tests the client's character messages in both directions, from typed struct to wire bytes and
 * back. The fixture registers the message tables, acquires the client side of the game channel and
 * puts a recording receiver in place of the current one; server messages are encoded, dispatched
 * through the layer and compared with what was recorded. CChMsgTestFill supplies the field values
 * through the messages' own Visit, so a message type joins the sweeps by being in its variant.
 * Requests are decoded from their own bytes, compared with hand-written bytes, or sent on a
 * connection that has to finish its key exchange first. The remaining tests cover refused values,
 * the look-up of a message's target and the tie between the receiver and the thread context table.
 */
#include "Game/Char/Cli/ChCliMsg.h"
#include "Game/Char/Cli/ChCliMsgAccount.h"
#include "Game/Char/Cli/ChCliMsgCheck.h"
#include "Game/Char/Cli/ChCliMsgCollection.h"
#include "Game/Char/Cli/ChCliMsgInventory.h"
#include "Game/Char/Cli/ChCliMsgQuest.h"
#include "Game/Char/Cli/ChCliMsgTask.h"
#include "Game/Char/Cli/ChCliMsgWorld.h"
#include "Game/Char/Cli/ChCliMsgSend.h"
#include "Game/Char/Cli/ChCliMsgTables.h"
#include "Game/Char/Cli/ChCliMsgTarget.h"

#include "Core/Common/Prop.h"
#include "Game/Net/GcConn.h"
#include "Services/Msg/MsgChannel.h"
#include "Services/Msg/MsgConn.h"
#include "Services/Msg/MsgPackBuffer.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/MsgTestDispatch.h"
#include "Tests/Peers/MsgTestPeer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

namespace CharClient {
namespace {

// Fills every field of a message with a value of its own inside the
// protocol's ranges: texts and lists at their longest, options present or
// absent.
class CChMsgTestFill {
public:
    // With false, optional fields are reset and left empty; with true they are created and filled.
    // Running both ways covers the two wire forms of a message that has them.
    explicit CChMsgTestFill(bool optionals) : m_optionals(optionals) {}

    // The counter is cut to eight bits, so the 256th draw gives 0 and long byte arrays repeat
    // their values after 256 elements.
    void Byte(uint8_t& value) { value = uint8_t(Next()); }
    // Remainder plus one gives 1 to 7. Zero must not occur, because the receiving side refuses
    // attribute 0.
    void Attribute(uint8_t& value) { value = uint8_t(1 + Next() % 7); }
    // Level 0 is refused on receipt, so the range is shifted by one: a remainder of 0 gives 1 and
    // the largest remainder gives CH_MSG_LEVEL_MAX itself.
    void Level(uint8_t& value) { value = uint8_t(1 + Next() % CH_MSG_LEVEL_MAX); }
    // The maximum is itself a legal state, hence the + 1 in the divisor. Attitudes below use a
    // count instead, so their divisor is the count as it stands.
    void LifeState(uint8_t& value) { value = uint8_t(Next() % (CH_MSG_LIFE_STATE_MAX + 1)); }
    void Attitude(uint8_t& value) { value = uint8_t(Next() % CH_MSG_ATTITUDES); }
    void Word(uint16_t& value) { value = uint16_t(Next() * 1000); }
    // The first draw gives 300007, which is above 16383 and below 2097152 and so takes three 7-bit
    // groups on the wire. A small value would fit in one byte and leave the continuation bits
    // untested.
    void Varint(uint32_t& value) { value = Next() * 300007u; }  // several 7-bit groups
    // Ids count down from the top of the legal range: the first draw gives CH_MSG_AGENT_ID_LIMIT -
    // 2. Large ids exercise the long encodings while staying under the bound that the receiver
    // checks.
    void Agent(uint32_t& value) { value = CH_MSG_AGENT_ID_LIMIT - 1 - Next(); }
    void Player(uint32_t& value) { value = CH_MSG_PLAYER_ID_LIMIT - 1 - Next(); }
    void Karma(uint32_t& value) { value = CH_MSG_KARMA_MAX - Next(); }
    void SkillbarSlot(uint8_t& value) { value = uint8_t(Next() % CH_MSG_SKILLBAR_SLOTS); }
    void SelectedSlot(uint8_t& value) { SkillbarSlot(value); }
    void StandardSlot(uint8_t& value) { value = uint8_t(Next() % (CH_MSG_SKILLBAR_STANDARD_SLOT_LAST + 1)); }
    void RateScale(float& value) { value = 0.5f + float(Next()) * 0.25f; }
    // Multiples of a quarter are exact in binary floating point, so a message that went over the
    // wire can be compared with == and needs no tolerance.
    void Float(float& value) { value = float(Next()) * 0.25f; }
    // The shift binds tighter than the |, so the counter lands from bit 40 upwards and 0xABCD
    // fills the low 16 bits. A codec that lost either half of the value would change it.
    void Qword(uint64_t& value) { value = uint64_t(Next()) << 40 | 0xABCDu; }
    // The comma operator fixes the order, x before y, so a filled point is the same on every run.
    void Point(ChMsgPoint& value) { Float(value.x), Float(value.y); }
    void Dwords2(std::array<uint32_t, 2>& value) { Varint(value[0]), Varint(value[1]); }
    void Dwords4(std::array<uint32_t, 4>& value) {
        for (uint32_t& item : value)
            Varint(item);
    }
    void Key(ChMsgKey& value) {
        for (uint8_t& byte : value)
            Byte(byte);
    }
    // chars counts the terminator, so the loop condition i + 1 < chars yields chars - 1 units: for
    // 20 that is 19 characters. Writing it as i < chars - 1 would wrap around for chars == 0,
    // while this form gives an empty text.
    void Text(std::u16string& text, uint32_t chars) {
        text.clear();
        // The units run from 0x00E0 to 0x00FF, which all have the high bit of the low byte set, so
        // a codec that narrowed texts to 7-bit ASCII would not reproduce them.
        for (uint32_t i = 0; i + 1 < chars; ++i)
            text.push_back(char16_t(0x00E0 + Next() % 32));  // beyond ASCII
    }
    template <size_t N> void Bytes(std::array<uint8_t, N>& bytes) {
        for (uint8_t& byte : bytes)
            Byte(byte);
    }
    // Elements are visited with this same object, so the counter runs on from one element to the
    // next and swapped neighbours are likely to show up as a difference.
    template <class E, size_t N> void Fixed(std::array<E, N>& items) {
        for (E& item : items)
            item.Visit(*this);
    }
    // max is the bound the message declares for the list, and the list is filled right up to it.
    // One element more is what the tests of refused messages use.
    template <class E> void List(std::vector<E>& items, uint32_t max) {
        items.resize(max);
        for (E& item : items)
            item.Visit(*this);
    }
    void Data(std::vector<uint8_t>& bytes, uint32_t max) {
        bytes.resize(max);
        for (uint8_t& byte : bytes)
            Byte(byte);
    }
    template <class E> void Optional(std::optional<E>& item) {
        item.reset();
        // emplace creates the item and returns a reference to it, so its fields can be visited at
        // once.
        if (m_optionals)
            item.emplace().Visit(*this);
    }

private:
    // Increments before returning, so the first draw is 1. Since a new filler starts from 0, the
    // same message type filled twice with the same flag gets identical values.
    uint32_t Next() { return ++m_counter; }

    bool m_optionals;
    uint32_t m_counter = 0;
};

// Builds a message by letting its Visit call the filler once per field. The result depends only on
// the type and the flag, so a failure can be repeated.
template <class T>
T ChMsgTestFilled(bool optionals) {
    T msg;
    CChMsgTestFill fill(optionals);
    msg.Visit(fill);
    return msg;
}

// The model as the handlers see it: the messages of each family it got.
class CChMsgTestReceiver final : public IMsgReceiver {
public:
    void OnBuildUpMsg(const ChMsgBuildUp& msg) override { m_buildUp.push_back(msg); }
    void OnStatsMsg(const ChMsgStats& msg) override { m_stats.push_back(msg); }
    void OnPlayerMsg(const ChMsgPlayerFamily& msg) override { m_player.push_back(msg); }
    void OnCharacterMsg(const ChMsgCharacter& msg) override { m_character.push_back(msg); }
    void OnTraitMsg(const ChMsgTrait& msg) override { m_trait.push_back(msg); }
    void OnSkillMsg(const ChMsgSkill& msg) override { m_skill.push_back(msg); }
    void OnSkillbarMsg(const ChMsgSkillbar& msg) override { m_skillbar.push_back(msg); }
    void OnInventoryMsg(const ChMsgInventoryFamily& msg) override { m_inventory.push_back(msg); }
    void OnQuestMsg(const ChMsgQuestFamily& msg) override { m_quest.push_back(msg); }
    void OnTaskMsg(const ChMsgTaskFamily& msg) override { m_task.push_back(msg); }
    void OnCollectionMsg(const ChMsgCollectionFamily& msg) override { m_collection.push_back(msg); }
    void OnAccountMsg(const ChMsgAccountFamily& msg) override { m_account.push_back(msg); }
    void OnWorldMsg(const ChMsgWorldFamily& msg) override { m_world.push_back(msg); }

    // Sums over all families, so a message delivered to the wrong handler still counts and cannot
    // pass unnoticed. A new family vector has to be added here, in Clear and in Only.
    size_t Count() const {
        return m_buildUp.size() + m_stats.size() + m_player.size() + m_character.size() + m_trait.size() +
               m_skill.size() + m_skillbar.size() + m_inventory.size() + m_quest.size() + m_task.size() +
               m_collection.size() + m_account.size() + m_world.size();
    }
    void Clear() {
        m_buildUp.clear(), m_stats.clear(), m_player.clear(), m_character.clear(), m_trait.clear(), m_skill.clear(),
            m_skillbar.clear(), m_inventory.clear(), m_quest.clear(), m_task.clear(), m_collection.clear(),
            m_account.clear(), m_world.clear();
    }
    // The one message received, when it is the only one and of that type.
    template <class T> const T* Only() const {
        // Zero messages and several messages both give null, so a message delivered twice fails
        // the caller's check just as a lost one does.
        if (Count() != 1)
            return nullptr;
        // The branch is picked at compile time from T::FAMILY, because get_if<T> only compiles on
        // a variant that holds T. get_if then gives null when the stored message is another type
        // of that family. Some family types are cast to their variant first. The last branch takes
        // the character family, so a family without a branch of its own would end up there.
        if constexpr (T::FAMILY == EMsgFamily::BUILD_UP)
            return std::get_if<T>(&m_buildUp[0]);
        else if constexpr (T::FAMILY == EMsgFamily::STATS)
            return std::get_if<T>(&m_stats[0]);
        else if constexpr (T::FAMILY == EMsgFamily::PLAYER)
            return std::get_if<T>(&m_player[0]);
        else if constexpr (T::FAMILY == EMsgFamily::TRAIT)
            return std::get_if<T>(&m_trait[0]);
        else if constexpr (T::FAMILY == EMsgFamily::SKILL)
            return std::get_if<T>(&m_skill[0]);
        else if constexpr (T::FAMILY == EMsgFamily::SKILLBAR)
            return std::get_if<T>(&m_skillbar[0]);
        else if constexpr (T::FAMILY == EMsgFamily::INVENTORY)
            return std::get_if<T>(static_cast<const ChMsgInventoryVariant*>(&m_inventory[0]));
        else if constexpr (T::FAMILY == EMsgFamily::QUEST)
            return std::get_if<T>(static_cast<const ChMsgQuestVariant*>(&m_quest[0]));
        else if constexpr (T::FAMILY == EMsgFamily::TASK)
            return std::get_if<T>(static_cast<const ChMsgTaskVariant*>(&m_task[0]));
        else if constexpr (T::FAMILY == EMsgFamily::COLLECTION)
            return std::get_if<T>(static_cast<const ChMsgCollectionVariant*>(&m_collection[0]));
        else if constexpr (T::FAMILY == EMsgFamily::ACCOUNT)
            return std::get_if<T>(static_cast<const ChMsgAccountVariant*>(&m_account[0]));
        else if constexpr (T::FAMILY == EMsgFamily::WORLD)
            return std::get_if<T>(static_cast<const ChMsgWorldVariant*>(&m_world[0]));
        else
            return std::get_if<T>(&m_character[0]);
    }

    // One vector per handler, in order of arrival. The messages are stored as copies, so they can
    // be examined after the dispatch has returned.
    std::vector<ChMsgBuildUp> m_buildUp;
    std::vector<ChMsgStats> m_stats;
    std::vector<ChMsgPlayerFamily> m_player;
    std::vector<ChMsgCharacter> m_character;
    std::vector<ChMsgTrait> m_trait;
    std::vector<ChMsgSkill> m_skill;
    std::vector<ChMsgSkillbar> m_skillbar;
    std::vector<ChMsgInventoryFamily> m_inventory;
    std::vector<ChMsgQuestFamily> m_quest;
    std::vector<ChMsgTaskFamily> m_task;
    std::vector<ChMsgCollectionFamily> m_collection;
    std::vector<ChMsgAccountFamily> m_account;
    std::vector<ChMsgWorldFamily> m_world;
};

// Calls the functor once for each alternative of the variant V, in the order they are declared.
// The functor takes the type as an explicit template argument and no value, which is why it is
// called through operator().
template <class V, class F>
void ChMsgTestEach(F&& call) {
    [&]<size_t... I>(std::index_sequence<I...>) {
        (call.template operator()<std::variant_alternative_t<I, V>>(), ...);
    }(std::make_index_sequence<std::variant_size_v<V>>());
}

// Encodes a message and records a failure if that does not work. It uses EXPECT because gtest's
// ASSERT macros return without a value and so cannot be used in a function that returns one.
template <class T>
std::vector<uint8_t> ChMsgTestWire(const T& msg) {
    std::vector<uint8_t> wire;
    EXPECT_TRUE(ChCliMsgToWire(msg, &wire)) << T::ID;
    return wire;
}

class ChCliMsgTest : public ::testing::Test {
protected:
    void SetUp() override {
        ChCliMsgRegisterTables();
        // The current receiver has to be read before it is replaced, or TearDown would have
        // nothing to put back.
        m_previousReceiver = ChCliMsgGetReceiver();
        ChCliMsgSetReceiver(&m_receiver);
        LogCatcherUnthrottle();
        uint32_t largest = 0;
        m_channel = Msg::MsgChannelAcquire(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, &largest);
        // The tests look entries up through this channel, so a null channel ends the setup with a
        // fatal failure and gtest skips the test body.
        ASSERT_TRUE(m_channel);
    }
    void TearDown() override {
        Msg::MsgChannelRelease(m_channel);
        // m_receiver dies with the fixture, so the context must stop pointing to it here. This
        // also undoes a test that set the receiver to null.
        ChCliMsgSetReceiver(m_previousReceiver);
        LogSetThrottleClock(nullptr);
    }

    // Wire bytes as the game stream hands them to the channel's handler:
    // unpacked by the layer, then dispatched. False when the layer refuses
    // them (or waits for more).
    bool Receive(const std::vector<uint8_t>& wire) {
        return MsgTestDispatchWire(GC_PROTOCOL_GAME, wire.data(), wire.size());
    }

    // Checks the whole way in: encode, dispatch, record, compare. The ASSERT macros return from
    // this helper alone and not from the test that called it, so a sweep goes on to the next type
    // after a failure and the streamed id tells which one broke.
    template <class T>
    void ExpectDelivered(const T& msg) {
        // Only() demands a total of one message, so whatever an earlier call left behind has to go
        // first.
        m_receiver.Clear();
        ASSERT_TRUE(Receive(ChMsgTestWire(msg))) << T::ID;
        const T* got = m_receiver.Only<T>();
        ASSERT_TRUE(got) << T::ID;
        EXPECT_TRUE(*got == msg) << T::ID;
    }

    // Requests have no handler on the client, so they are decoded directly and not dispatched. The
    // first check ties the channel's send entry for T::ID to the definition that T itself uses;
    // without it a table could list the wrong definition and the round trip would still pass.
    template <class T>
    void ExpectSendRoundTrip(const T& msg) {
        const Msg::MsgSendEntry* entry = Msg::MsgChannelFindSend(m_channel, T::ID);
        ASSERT_TRUE(entry && entry->defArray == ChCliMsgDef<T>()) << T::ID;
        T back;
        const std::vector<uint8_t> wire = ChMsgTestWire(msg);
        ASSERT_TRUE(ChCliMsgFromWire(wire.data(), unsigned(wire.size()), &back)) << T::ID;
        EXPECT_TRUE(back == msg) << T::ID;
    }

    Msg::IMsgChannel* m_channel = nullptr;
    // gtest makes a new fixture object for each test, so this starts out empty every time.
    CChMsgTestReceiver m_receiver;
    IMsgReceiver* m_previousReceiver = nullptr;  // the context's handlers
};

TEST_F(ChCliMsgTest, EveryServerMessageReachesTheReceiverAsItWasSent) {
    // The optional fields make two wire forms, and both must arrive: once present and filled, once
    // absent.
    for (const bool optionals : {true, false}) {
        auto each = [&]<class T>() { ExpectDelivered(ChMsgTestFilled<T>(optionals)); };
        ChMsgTestEach<ChMsgBuildUp>(each);
        ChMsgTestEach<ChMsgStats>(each);
        ChMsgTestEach<ChMsgPlayerFamily>(each);
        ChMsgTestEach<ChMsgCharacter>(each);
        ChMsgTestEach<ChMsgTrait>(each);
        ChMsgTestEach<ChMsgSkill>(each);
        ChMsgTestEach<ChMsgSkillbar>(each);
        ChMsgTestEach<ChMsgInventoryVariant>(each);
        ChMsgTestEach<ChMsgQuestVariant>(each);
        ChMsgTestEach<ChMsgTaskVariant>(each);
        ChMsgTestEach<ChMsgCollectionVariant>(each);
        ChMsgTestEach<ChMsgAccountVariant>(each);
        ChMsgTestEach<ChMsgWorldVariant>(each);
    }
}

TEST_F(ChCliMsgTest, EveryRequestComesBackFromItsWireBytes) {
    const auto each = [&]<class T>() { ExpectSendRoundTrip(ChMsgTestFilled<T>(false)); };
    ChMsgTestEach<ChMsgRequest>(each);
    ChMsgTestEach<ChMsgInventoryRequest>(each);
    ChMsgTestEach<ChMsgQuestRequest>(each);
    ChMsgTestEach<ChMsgTaskRequest>(each);
    ChMsgTestEach<ChMsgCollectionRequest>(each);
    // These three are passed by name, beside the variants above. The lambda has no parameter from
    // which T could be deduced, so its operator() is called with the type spelled out.
    each.operator()<ChMsgSendTraitRefund>();
    each.operator()<ChMsgSendTraitMajor>();
    each.operator()<ChMsgSendTraitLinePoints>();
}

// Requests and server messages are two number spaces: 48 and 49 are map
// marks one way and flags the other.
TEST_F(ChCliMsgTest, TheSameIdIsTwoMessagesByDirection) {
    for (const uint16_t msgId : {uint16_t(48), uint16_t(49)}) {
        const Msg::MsgSendEntry* send = Msg::MsgChannelFindSend(m_channel, msgId);
        const Msg::MsgRecvEntry* recv = Msg::MsgChannelFindRecv(m_channel, msgId);
        ASSERT_TRUE(send && recv) << msgId;
        EXPECT_NE(send->defArray, recv->defArray) << msgId;
    }
    // The loop has already asserted that both entries exist for 48, so the pointers can be
    // followed here. The checks then pin which message belongs to which direction, as unequal
    // definitions alone would also hold if the two were swapped.
    EXPECT_EQ(Msg::MsgChannelFindSend(m_channel, 48)->defArray, ChCliMsgDef<ChMsgSendMapPings>());
    EXPECT_EQ(Msg::MsgChannelFindRecv(m_channel, 48)->defArray, ChCliMsgDef<ChMsgFlag1>());
    EXPECT_STREQ(ChCliMsgSendName(48), "MapPings(48)");
    EXPECT_STREQ(ChCliMsgRecvName(48), "Flag1(48)");
}

// The layer's record sizes with 8-byte pointer slots: what a handler is
// handed and what a sender must fill.
TEST_F(ChCliMsgTest, RecordSizesAreTheLayersPackedForms) {
    // The leading 2 in every sum is the message id. PlayerCreate is 2 for the id, 4 for the player
    // id, 8 for the pointer to the name and 16 for the key, 30 in all. CharacterPrefs adds a
    // 2-byte length and an 8-byte pointer. ClientReady has no fields, so its id is the whole
    // record.
    const struct {
        MsgFieldDef* def;
        uint32_t bytes;
    } cases[] = {
        {ChCliMsgDef<ChMsgFinalize>(), 2 + 4},
        {ChCliMsgDef<ChMsgPlayerCreate>(), 2 + 4 + 8 + 16},
        {ChCliMsgDef<ChMsgCoreStats>(), 2 + 4 + 8 + 3 + 4 + 4 + 8 + 12},
        {ChCliMsgDef<ChMsgMonsterName>(), 2 + 4 + 8 + 1 + 8},
        {ChCliMsgDef<ChMsgMapPings>(), 2 + 9 + 4},
        {ChCliMsgDef<ChMsgMapStroke>(), 2 + 4 + 1 + 9 + 4},
        {ChCliMsgDef<ChMsgHealthChange>(), 2 + 4 + 4 + 1 + 1 + 4 + 4},
        {ChCliMsgDef<ChMsgCharacterPrefs>(), 2 + 10},
        {ChCliMsgDef<ChMsgSendLocation>(), 2 + 4 + 16 + 4},
        {ChCliMsgDef<ChMsgSendClientReady>(), 2},
    };
    // The first element of a definition array describes the record as a whole, so its defSize is
    // the size of the packed form.
    for (const auto& c : cases)
        EXPECT_EQ(c.def->defSize, c.bytes) << c.def->param;
    // One attribute triple of the stats message is three words.
    EXPECT_EQ(ChCliMsgDef<ChMsgCoreStats>()[8].defSize, 6u);
}

std::vector<uint8_t> ChMsgTestBytes(std::initializer_list<int> bytes) {
    std::vector<uint8_t> result;
    for (const int byte : bytes)
        result.push_back(uint8_t(byte));
    return result;
}

// The bytes a server writes: little-endian ids, varints in 7-bit groups,
// texts with their terminator, buffers after their word length.
TEST_F(ChCliMsgTest, MessagesAreTheBytesTheServerWrites) {
    ChMsgAttitude attitude;
    // 127 is the largest value that fits one 7-bit group, and the 128 used next is the smallest
    // that needs two. Together they pin the point where the continuation bit appears.
    attitude.agentId = 127;
    attitude.attitude = 3;
    ChMsgFinalize finalize;
    finalize.agentId = 128;
    ChMsgEndurancePoints points;
    points.agentId = 1;
    // The widest 32-bit value: four groups carry 28 bits as 0xFF each, and the last 4 bits follow
    // as 0x0F, five bytes in total.
    points.value = 0xFFFFFFFFu;
    ChMsgPlayerCreate player;
    player.playerId = 2;
    // Each character takes two bytes, low byte first, so the name is 41 00 E9 00 followed by the
    // terminator 00 00. The key's first byte is also 0, which makes three zero bytes in a row
    // after the high byte of the second character.
    player.name = u"A\u00e9";
    for (uint8_t i = 0; i < 16; ++i)
        player.key[i] = i;
    ChMsgMapPing ping;
    ping.point = ChMsgPoint{1.0f, -2.0f};
    ping.value = 5;
    ChMsgPlayerFlag0 flag;
    flag.on = 1;
    flag.playerId = 3;
    ChMsgMonsterName name;
    // Only the agent id is set, so the text stays empty and the optional part absent. The empty
    // text still writes its two terminator bytes.
    name.agentId = 1;
    ChMsgSendCharacterPrefs prefs;
    prefs.data = {1, 2, 3};
    // 200 needs two groups: its low seven bits are 72, written with the continuation bit as 0xC8,
    // and the remaining 1 follows as 0x01.
    const ChMsgAchievementPoints achievementPoints{{8, {10, 200, 3}}};
    ChMsgHintRecord hints;
    hints.words = {{1}, {0x80}};
    // Qwords are written as eight fixed bytes, low byte first, and not as varints. That is why the
    // value 9 still takes eight bytes below.
    const ChMsgAccountCurrencies currencies{{0x0102030405060708u, 9}};
    const ChMsgPreloadComposite composite{{7, {1, 2, 0xFF00000000000000u}, 1}};
    // The expected bytes are written out by hand, since a round trip would also pass if encoder
    // and decoder shared a mistake. Ids come first as two bytes: PlayerFlag0 is 556, or 0x022C,
    // and so begins 2C 02. In the ping, 1.0f is 00 00 80 3F and -2.0f is 00 00 00 C0.
    const struct {
        std::vector<uint8_t> wire;
        std::vector<uint8_t> expected;
    } cases[] = {
        {ChMsgTestWire(attitude), ChMsgTestBytes({0x2F, 0, 0x7F, 3})},
        {ChMsgTestWire(finalize), ChMsgTestBytes({0x31, 0, 0x80, 0x01})},
        {ChMsgTestWire(points), ChMsgTestBytes({0x4D, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F})},
        {ChMsgTestWire(player), ChMsgTestBytes({0x96, 0, 2, 0x41, 0, 0xE9, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9,
                                                10, 11, 12, 13, 14, 15})},
        {ChMsgTestWire(ping), ChMsgTestBytes({0x85, 0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0xC0, 5})},
        {ChMsgTestWire(flag), ChMsgTestBytes({0x2C, 0x02, 1, 3})},
        {ChMsgTestWire(name), ChMsgTestBytes({0x8B, 0, 1, 0, 0, 0, 0})},  // empty name, no composite
        {ChMsgTestWire(prefs), ChMsgTestBytes({0x93, 0, 3, 0, 1, 2, 3})},
        {ChMsgTestWire(ChMsgSendClientReady{}), ChMsgTestBytes({0x45, 0})},
        {ChMsgTestWire(ChMsgSendRespawn{}), ChMsgTestBytes({0x3E, 0})},
        {ChMsgTestWire(achievementPoints), ChMsgTestBytes({0x36, 0x02, 8, 10, 0xC8, 0x01, 3})},
        {ChMsgTestWire(hints), ChMsgTestBytes({0x58, 0, 2, 1, 0x80, 0x01})},
        {ChMsgTestWire(currencies), ChMsgTestBytes({0x61, 0x02, 8, 7, 6, 5, 4, 3, 2, 1, 9, 0, 0, 0, 0, 0, 0, 0})},
        {ChMsgTestWire(composite), ChMsgTestBytes({0xA1, 0, 7, 1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                   0, 0, 0, 0, 0, 0xFF, 1})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.wire, c.expected);
}

// Server values past their bounds or ranges are reported and not handed
// on; the stream goes on and the next message arrives.
TEST_F(ChCliMsgTest, HostileValuesAreRefusedWhileTheStreamGoesOn) {
    ChMsgFinalize agentPast;
    // The limit itself is the first refused id. The good message below uses the limit minus one,
    // so the two pin the bound from both sides.
    agentPast.agentId = CH_MSG_AGENT_ID_LIMIT;
    ChMsgPlayerCreate playerPast;
    playerPast.playerId = CH_MSG_PLAYER_ID_LIMIT;
    ChMsgPlayerCreate playerFar;
    // Close to the top of 32 bits, where a check that adds to the id or treats it as signed could
    // wrap and let it through.
    playerFar.playerId = 0xFFFFFFF0u;
    ChMsgAttitude attitude;
    // CH_MSG_ATTITUDES is a count, so the count itself is already out of range. The life state
    // below has an inclusive maximum and needs + 1 to be refused.
    attitude.attitude = CH_MSG_ATTITUDES;
    ChMsgHealth health;
    health.lifeState = CH_MSG_LIFE_STATE_MAX + 1;
    ChMsgEarnedAttribute noAttribute;
    noAttribute.attribute = 0;
    ChMsgAttribute attributePast;
    attributePast.attribute = CH_MSG_ATTRIBUTE_TRIPLES;
    ChMsgLevel levelZero;
    levelZero.level = 0;
    ChMsgEffectiveLevel levelPast;
    levelPast.level = CH_MSG_LEVEL_MAX + 1;
    ChMsgKarma karma;
    karma.karma = CH_MSG_KARMA_MAX + 1;
    ChMsgMapStroke stroke;
    stroke.agentId = CH_MSG_AGENT_ID_LIMIT + 5;
    ChMsgPlayerFlag0 playerLast;
    playerLast.playerId = CH_MSG_PLAYER_ID_LIMIT;
    // Each message has one field out of range and the log line it must produce. Encoding them
    // succeeds, so the range rules act on receipt and not in the encoder.
    const struct {
        std::vector<uint8_t> wire;
        const char* line;
    } cases[] = {
        {ChMsgTestWire(agentPast), "Character message Finalize(49) dropped: agent id past the agent world's bound"},
        {ChMsgTestWire(playerPast), "Character message PlayerCreate(150) dropped: player id past the bound"},
        {ChMsgTestWire(playerFar), "Character message PlayerCreate(150) dropped: player id past the bound"},
        {ChMsgTestWire(attitude),
         "Character message Attitude(47) dropped: attitude < Content::AFFINITY_ATTITUDES"},
        {ChMsgTestWire(health), "Character message Health(82) dropped: life state <= 2"},
        {ChMsgTestWire(noAttribute),
         "Character message EarnedAttribute(59) dropped: attribute != CHAR_ATTRIBUTE_NONE"},
        {ChMsgTestWire(attributePast),
         "Character message Attribute(61) dropped: attribute < arrsize(m_earnedAttributes)"},
        {ChMsgTestWire(levelZero), "Character message Level(60) dropped: level >= 1"},
        {ChMsgTestWire(levelPast),
         "Character message EffectiveLevel(515) dropped: level <= CHAR_MAX_LEVEL_MONSTER"},
        {ChMsgTestWire(karma), "Character message Karma(63) dropped: karma <= CHAR_KARMA_MAX"},
        {ChMsgTestWire(stroke), "Character message MapStroke(132) dropped: agent id past the agent world's bound"},
        {ChMsgTestWire(playerLast), "Character message PlayerFlag0(556) dropped: player id past the bound"},
    };
    ChMsgFinalize good;
    good.agentId = CH_MSG_AGENT_ID_LIMIT - 1;
    for (const auto& c : cases) {
        CLogCatcher log;
        m_receiver.Clear();
        // True although the message is refused: the bytes are well formed, so the layer accepts
        // them, and it is the value check behind it that drops the message.
        EXPECT_TRUE(Receive(c.wire)) << c.line;
        EXPECT_EQ(m_receiver.Count(), 0u) << c.line;
        // The expected line is plain ASCII, so widening it one character at a time gives the
        // UTF-16 text to look for.
        EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, std::u16string(c.line, c.line + strlen(c.line)))) << c.line;
        ExpectDelivered(good);
    }
}

// A truncated message, a list or text past its bound and an attitude past
// a byte never reach the receiver; a complete message after them does.
TEST_F(ChCliMsgTest, MalformedBytesNeverReachTheReceiver) {
    ChMsgPlayerCreate player = ChMsgTestFilled<ChMsgPlayerCreate>(false);
    // A small id, encoded in a single byte, in place of the large one from the filler.
    player.playerId = 1;
    std::vector<uint8_t> truncated = ChMsgTestWire(player);
    // Takes one byte off the key, the last field, so all fields before it are still complete.
    truncated.pop_back();
    std::vector<uint8_t> pings = ChMsgTestBytes({0x83, 0, CH_MSG_PINGS_MAX + 1});
    // After the count come 8 bytes for each point, two floats, and one byte for the last field.
    // The message is therefore complete for the count it claims, and the count being one over the
    // bound is the reason to refuse it.
    pings.resize(pings.size() + (CH_MSG_PINGS_MAX + 1) * 8 + 1);
    std::vector<uint8_t> longName = ChMsgTestBytes({0x96, 0, 1});
    for (unsigned i = 0; i < CH_MSG_NAME_CHARS + 4; ++i)
        longName.insert(longName.end(), {0x41, 0});
    // 18 is the 2-byte terminator plus the 16-byte key, so the message is whole apart from the
    // length of its name.
    longName.insert(longName.end(), 18, 0);
    // 0xAC carries 44 with the continuation bit and 0x02 adds 2 * 128, which gives 300. Cut to a
    // byte it would be 44, so it has to be refused before it is narrowed.
    const std::vector<uint8_t> attitude = ChMsgTestBytes({0x2F, 0, 1, 0xAC, 0x02});  // 300
    const std::vector<uint8_t>* wires[] = {&truncated, &pings, &longName, &attitude};
    for (const std::vector<uint8_t>* wire : wires) {
        m_receiver.Clear();
        // The result is not checked, because Receive answers false both for refused bytes and for
        // bytes still waiting for more. What counts is that the receiver stays empty and the next
        // whole message arrives.
        Receive(*wire);
        EXPECT_EQ(m_receiver.Count(), 0u) << (*wire)[0];
        ExpectDelivered(player);
    }
    ChMsgPlayerCreate decoded;
    EXPECT_FALSE(ChCliMsgFromWire(truncated.data(), unsigned(truncated.size()), &decoded));
    // A record shorter than its definition does not decode.
    CChMsgRecord record;
    ASSERT_TRUE(ChCliMsgEncode(player, &record));
    // The record itself is valid, and only the stated size is one byte short, so this tests the
    // size check by itself.
    EXPECT_FALSE(ChCliMsgDecode(record.Data(), record.Bytes() - 1, &decoded));
}

TEST_F(ChCliMsgTest, WithoutAReceiverMessagesAreDroppedQuietly) {
    // Nothing needs to be put back at the end of the test, since TearDown sets the earlier
    // receiver again.
    ChCliMsgSetReceiver(nullptr);
    CLogCatcher log;
    // The layer still consumes the message and reports success, so having no receiver does not
    // stop the stream.
    EXPECT_TRUE(Receive(ChMsgTestWire(ChMsgTestFilled<ChMsgHealth>(false))));
    EXPECT_TRUE(log.Texts(LOG_SEVERITY_ERROR).empty());
}

constexpr uint8_t CH_MSG_TEST_SEED[8] = {1, 2, 3, 4, 5, 6, 7, 8};
constexpr uint8_t CH_MSG_TEST_KEY[20] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

// Callback for the key exchange. It ignores both arguments and reports success; the test reads the
// connection's mode to see how the exchange ended.
MsgError ChMsgTestOnKey(void*, const StsErrorPacked&) {
    return MsgErrorSuccess();
}

// The sender queues a request only on a connection in its encrypted mode;
// without one it logs the drop and answers false.
TEST_F(ChCliMsgTest, TheSenderAnswersWhetherItQueued) {
    CMsgTestPeer peer;
    MsgConn* conn = MsgConnCreateClient(nullptr, GC_PROTOCOL_GAME, ChMsgTestOnKey, peer.GetKeyParams(),
                                        MSG_TEST_KEY_PARAMS_BYTES, sizeof(CH_MSG_TEST_SEED), CH_MSG_TEST_SEED);
    ASSERT_TRUE(conn);
    // The peer needs the connection's secret before it can make a matching key reply, so this has
    // to come before KeyReply.
    peer.UseSecret(MsgConnGetSecret(conn));
    const char16_t* dropped =
        u"Character request ClientReady(69) dropped: the game connection is not in its encrypted mode";
    // Covers no connection at all and one that exists but has not received its key reply. The cast
    // gives both list elements the same type, which the deduction of the initializer list
    // requires.
    for (MsgConn* before : {static_cast<MsgConn*>(nullptr), conn}) {
        CLogCatcher log;
        EXPECT_FALSE(ChCliMsgSendOn(before, ChMsgSendClientReady{}));
        EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, dropped));
    }
    const std::vector<uint8_t> reply = peer.KeyReply(CH_MSG_TEST_KEY);
    void* param = nullptr;
    // Handing the peer's reply to the connection is the step that moves it to the encrypted mode.
    // The same request that was refused above is accepted afterwards.
    const MsgError keyed = MsgConnDispatch(conn, reply.data(), unsigned(reply.size()), &param);
    ASSERT_TRUE(keyed.IsSuccess()) << keyed.text;
    ASSERT_EQ(MsgConnGetMode(conn), MSGCONN_MODE_ENCRYPTED);
    CLogCatcher log;
    EXPECT_TRUE(ChCliMsgSendOn(conn, ChMsgSendClientReady{}));
    ChMsgSendCharacterPrefs prefs;
    // Exactly the largest size allowed. The next test uses one byte more and is refused.
    prefs.data.assign(CH_MSG_PREF_DATA_MAX_BYTES, 7);
    EXPECT_TRUE(ChCliMsgSendOn(conn, prefs));
    EXPECT_TRUE(log.Texts(LOG_SEVERITY_ERROR).empty());
    MsgConnDestroy(conn, false, MSGCONN_KEEP_PROP);
}

// A request past its bounds is the caller's error: asserted with its text
// and not sent.
TEST_F(ChCliMsgTest, RequestsPastTheirBoundsAreNotSent) {
    ChMsgSendMapPings pings;
    pings.points.resize(CH_MSG_PINGS_MAX + 1);
    ChMsgSendMapStroke stroke;
    stroke.points.resize(CH_MSG_STROKE_POINTS_MAX + 1);
    ChMsgSendMiniSlot slot;
    // A nonzero deck item gets the request past the deckItemId check, so the slot index is what
    // fails. The other requests here likewise set the fields that are checked before the one under
    // test.
    slot.deckItemId = 1;
    slot.slot = CH_MSG_MINI_DECK_SLOTS;
    ChMsgSendMiniAdd add;
    add.miniItemId = 1;
    add.deckItemId = 2;
    add.miniType = CH_MSG_MINI_BATTLE_TYPE;
    ChMsgSendMiniSwap swap;
    swap.sourceDeckItemId = 1;
    ChMsgSendMiniMove move;
    move.deckItemId = 1;
    move.sourceDeckSlot = CH_MSG_MINI_DECK_SLOTS;
    ChMsgSendWaypointClear clear;
    clear.value = CH_MSG_WAYPOINT_TYPES;
    ChMsgSendWaypointSet set;
    set.type = CH_MSG_WAYPOINT_TYPES;
    ChMsgSendCharacterPrefs prefs;
    prefs.data.resize(CH_MSG_PREF_DATA_MAX_BYTES + 1);
    static constexpr uint32_t kColors[CH_MSG_INVENTORY_COLOR_SLOTS] = {1, 2, 3, 4};
    // The calls are stored and run later, because each has to happen while its own catchers exist.
    // Where a connection is passed it is null, which shows that the bounds are checked first. The
    // inventory cases pass values too wide for a byte: 256 would become 0, 259 would become 3 and
    // 300 would become 44. Since 3 looks like a legal value, the check compares the stored field
    // with the argument.
    const struct {
        std::function<bool()> send;
        const char* text;
    } cases[] = {
        {[&] { return ChCliMsgSendOn(nullptr, pings); }, "pingCount <= PINGS_MAX"},
        {[&] { return ChCliMsgSendOn(nullptr, stroke); }, "strokePointCount <= STROKE_POINTS_MAX"},
        {[&] { return ChCliMsgSendOn(nullptr, ChMsgSendMiniSlot{}); }, "deckItemId != 0"},
        {[&] { return ChCliMsgSendOn(nullptr, slot); }, "minipetSlotIndex < ConstItem::MINI_DECK_MAX_MINIPET_COUNT"},
        {[&] { return ChCliMsgSendOn(nullptr, add); }, "slotType != MINIPET_BATTLE_MINI_TYPES"},
        {[&] { return ChCliMsgSendOn(nullptr, swap); }, "targetDeckItemId != 0"},
        {[&] { return ChCliMsgSendOn(nullptr, move); }, "minipetSlotIndex < ConstItem::MINI_DECK_MAX_MINIPET_COUNT"},
        {[&] { return ChCliMsgSendOn(nullptr, ChMsgSendPointOfInterest{}); }, "pointOfInterestDataId != 0"},
        {[&] { return ChCliMsgSendOn(nullptr, clear); }, "type < PLAYER_WAYPOINT_TYPES"},
        {[&] { return ChCliMsgSendOn(nullptr, set); }, "type < PLAYER_WAYPOINT_TYPES"},
        {[&] { return ChCliMsgSendOn(nullptr, prefs); }, "bytes <= PREF_DATA_MAX_BYTES"},
        {[&] { return ChCliMsgSendCharacterPrefs(nullptr, 4); }, "data"},
        {[&] { return ChCliMsgSendInventoryDye(kColors, 3, 1); }, "dyeCount == ConstItem::COLOR_SLOTS"},
        {[&] { return ChCliMsgSendInventoryMove(1, 256, 3, 0); }, "message.movementQuantity == movementQuantity"},
        {[&] { return ChCliMsgSendInventoryMove(1, 1, 259, 0); }, "message.destLocationType == destLocationType"},
        {[&] { return ChCliMsgSendInventoryMove(1, 1, 3, 300); }, "message.destSlotIndex == destSlotIndex"},
        {[&] { return ChCliMsgSendInventoryHideSlot(256 + 5, 1); }, "message.equipSlot == equipSlot"},
        {[&] { return ChCliMsgSendInventoryHideSlot(5, 2 + 255); }, "message.hidden == hidden"},
    };
    for (const auto& c : cases) {
        CAssertCatcher asserts;
        CLogCatcher log;
        EXPECT_FALSE(c.send()) << c.text;
        EXPECT_TRUE(asserts.Saw(c.text)) << c.text;
        // A request that got as far as the connection would log that it was dropped, so an empty
        // error log shows it was stopped earlier.
        EXPECT_TRUE(log.Texts(LOG_SEVERITY_ERROR).empty()) << c.text << ": refused before the connection";
    }
}

// The look-ups of a context with one character (agent 7) and one player
// (id 3), which may be the controlled one.
struct ChMsgTestLookups {
    // The values of the two ints do not matter. The tests compare addresses to see which object a
    // look-up returned.
    int character = 0;
    int player = 0;
    bool controlled = false;
    int* CharacterFind(uint32_t agentId) { return agentId == 7 ? &character : nullptr; }
    int* PlayerFind(uint32_t playerId) { return playerId == 3 ? &player : nullptr; }
    // Both controlled look-ups follow the one flag, so they give null until a test sets it.
    int* GetControlledPlayer() { return controlled ? &player : nullptr; }
    int* GetControlledCharacter() { return controlled ? &character : nullptr; }
};

// Every message's rule against a context that lacks its target: strict
// rules report the check and give nothing, lenient ones give nothing
// quietly.
TEST_F(ChCliMsgTest, AMissingTargetIsReportedUnderAStrictRuleOnly) {
    auto each = [&]<class T>() {
        // Messages whose target is the context itself need no look-up and are skipped at compile
        // time.
        if constexpr (T::TARGET != EMsgTarget::CONTEXT) {
            T msg{};
            // The message types keep their ids under different members, and some have none. The
            // requires tests set those that exist to 8 and 4, ids the look-ups do not know, and a
            // type without an id relies on controlled being false.
            if constexpr (requires { msg.agentId; })
                msg.agentId = 8;
            if constexpr (requires { msg.head.agentId; })
                msg.head.agentId = 8;
            if constexpr (requires { msg.playerId; })
                msg.playerId = 4;
            ChMsgTestLookups lookups;
            CLogCatcher log;
            EXPECT_EQ(ChCliMsgFindTarget(msg, lookups), nullptr) << T::ID;
            const bool strict = CH_MSG_TARGET_STRICT<T::TARGET>;
            // Exactly one line is expected under a strict rule, so a check reported twice fails as
            // well.
            EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), strict ? 1u : 0u) << T::ID;
        }
    };
    ChMsgTestEach<ChMsgBuildUp>(each);
    ChMsgTestEach<ChMsgStats>(each);
    ChMsgTestEach<ChMsgPlayerFamily>(each);
    ChMsgTestEach<ChMsgCharacter>(each);
    ChMsgTestEach<ChMsgTrait>(each);
    ChMsgTestEach<ChMsgSkill>(each);
    ChMsgTestEach<ChMsgSkillbar>(each);
    ChMsgTestEach<ChMsgInventoryVariant>(each);
    ChMsgTestEach<ChMsgTaskVariant>(each);
    ChMsgTestEach<ChMsgCollectionVariant>(each);
}

TEST_F(ChCliMsgTest, EachMessageFindsItsTargetByItsRule) {
    ChMsgTestLookups lookups;
    // Returns the address that the message's rule found. It captures the look-ups by reference, so
    // setting controlled later changes what the same lambda finds.
    const auto find = [&](const auto& msg) { return ChCliMsgFindTarget(msg, lookups); };
    ChMsgAttitude attitude;
    ChMsgFlag5 flag5;
    ChMsgPlayerByteValue playerByte;
    ChMsgPlayerTitle title;
    ChMsgSessionOpen session;
    ChMsgFocusAgent focus;
    // None of the messages has been given a known id and nobody is controlled, so every look-up
    // here fails. The expected line separates the strict rules from the lenient ones, whose entry
    // is null.
    const struct {
        std::function<int*()> find;
        const char* line;  // null: quietly
    } missing[] = {
        {[&] { return find(attitude); }, nullptr},
        {[&] { return find(flag5); }, "Character message Flag5(52) not applied: character"},
        {[&] { return find(playerByte); }, nullptr},
        {[&] { return find(title); }, "Character message PlayerTitle(125) not applied: player"},
        {[&] { return find(session); }, "Character message SessionOpen(177) not applied: player"},
        {[&] { return find(focus); }, nullptr},
    };
    for (const auto& c : missing) {
        CLogCatcher log;
        EXPECT_EQ(c.find(), nullptr);
        const std::vector<std::u16string> lines = log.Texts(LOG_SEVERITY_ERROR);
        if (c.line)
            EXPECT_EQ(lines, std::vector<std::u16string>{std::u16string(c.line, c.line + strlen(c.line))});
        else
            EXPECT_TRUE(lines.empty());
    }
    // The same messages now get the known ids, agent 7 and player 3. The session message is given
    // no id: it is found through the controlled player.
    attitude.agentId = flag5.agentId = 7;
    title.playerId = 3;
    lookups.controlled = true;
    EXPECT_EQ(find(attitude), &lookups.character);
    EXPECT_EQ(find(flag5), &lookups.character);
    EXPECT_EQ(find(title), &lookups.player);
    EXPECT_EQ(find(session), &lookups.player);
    EXPECT_EQ(ChMsgPlayerCreate::TARGET, EMsgTarget::CONTEXT);
    EXPECT_EQ(ChMsgCharacterPrefs::TARGET, EMsgTarget::CONTEXT);
}

}  // namespace

// The receiver belongs to the thread context table: another thread served
// by the same table reaches it (the client's network thread dispatches to
// the context its main thread made), a thread with a table of its own does
// not, and clearing it leaves every thread without one.
TEST(ChCliMsgReceiverTest, TheReceiverFollowsTheContextTable) {
    // This test runs without the fixture, so it has to save the receiver itself and put it back at
    // the end.
    IMsgReceiver* const previous = ChCliMsgGetReceiver();
    CChMsgTestReceiver receiver;
    ChCliMsgSetReceiver(&receiver);
    PropContext* const table = PropContextGet();
    // Each result starts as the opposite of what is expected: null here and the receiver's address
    // for ownTable. A thread that failed to store its answer would therefore fail the test.
    IMsgReceiver* sameTable = nullptr;
    IMsgReceiver* ownTable = &receiver;
    // join is called at once, so the threads run one after the other and their writes to the
    // captured locals are visible to the checks below.
    std::thread([&] {
        PropContextSet(table);
        sameTable = ChCliMsgGetReceiver();
    }).join();
    std::thread([&] {
        PropContext* own = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT | PROP_CONTEXT_FLAG_SKIP_CREATE);
        PropContextSet(own);
        ownTable = ChCliMsgGetReceiver();
        // The table made for this thread is destroyed by it, after the receiver has been read.
        PropContextDestroy(own);
    }).join();
    EXPECT_EQ(sameTable, &receiver);
    EXPECT_EQ(ownTable, nullptr);
    ChCliMsgSetReceiver(nullptr);
    EXPECT_EQ(ChCliMsgGetReceiver(), nullptr);
    ChCliMsgSetReceiver(previous);
}

}  // namespace CharClient
