/*
 * Runs the instance client against worlds, a portal and a listener that record what it does, so
 * that a test can compare plain text lines. Server messages enter through Receive and the
 * registered handlers, and their effects show up in the listener's and the entrance world's logs.
 * Requests leave through InsTestCatch, which packs each through its send definition and keeps it
 * as a line in s_insTestSent. The caught requests and the packing result are globals, reset by
 * SetUp and judged in TearDown. The fixture sets up the property context and content before the
 * client, and takes the client's listener and characters away before the context goes.
 */
#pragma once
// The instance client's tests: a thread context of their own with two maps
// and a story quest in its content, a controlled character, a test world
// view, a recording entrance world, a recording listener and the requests
// caught as wire-less records.

#include "Apps/ContentPack/ContentPackBuilder.h"
#include "Core/Common/Prop.h"
#include "Core/Common/PropSlots.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Instance/Cli/InsCliContextInt.h"
#include "Game/Instance/Cli/InsCliMsg.h"
#include "Game/Net/GcConn.h"
#include "Game/Portal/Cli/PlCliTestUtil.h"
#include "Services/Msg/MsgChannel.h"
#include "Services/Msg/MsgPackBuffer.h"
#include "Services/Msg/MsgTestBytes.h"
#include "Tests/MsgTestDispatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace InsCliTest {

using InstanceClient::CContext;
using InstanceClient::CInstanceJoinable;
using InstanceClient::IContext;
using InstanceClient::IContextNotify;
using InstanceClient::IEntranceWorld;
using InstanceClient::IInstanceWorld;
using InstanceClient::InstanceBoundary;
using InstanceClient::InstanceMapConnection;
using InstanceClient::InstanceQuestRoute;
using InstanceClient::INSTANCE_BOUNDARY_POINTS_MAX;
using InstanceClient::INSTANCE_FLAG_0;
using InstanceClient::INSTANCE_FLAG_1;
using InstanceClient::INSTANCE_FLAG_2;
using InstanceClient::INSTANCE_FLAG_3;
using InstanceClient::INSTANCE_JOINABLE_ANNOUNCED;
using InstanceClient::INSTANCE_JOINABLE_PLAIN;
using InstanceClient::INSTANCE_JOINABLE_READY;
using InstanceClient::INSTANCE_REQUEST_TIMEOUT_MS;

// The map values repeat the DataId attributes in INS_TEST_CONTENT, which is how InsTestMap finds
// the definitions; change them together.
enum : uint32_t {
    INS_TEST_MAP_KEEP = 5,
    INS_TEST_MAP_DEN = 7,
    INS_TEST_AGENT = 40,
};

// Map 5 is public, map 7 an instance; the quest's first goal lies on map
// 5, its second on map 7.
inline const char* const INS_TEST_CONTENT =
    "<MapDef Name='Keep' DataId='5' Type='Public'/>"
    "<MapDef Name='Den' DataId='7' Type='Instance'/>"
    "<QuestDef Name='Tale' DataId='11'>"
    "<Goal Name='Gate' Id='1' Map='Keep' Guid='77777777-0000-0000-0000-000000000001'>"
    "<Step Name='Knock' Id='1' Guid='77777777-0000-0000-0000-000000000002'/></Goal>"
    "<Goal Name='Lair' Id='2' Map='Den' Guid='77777777-0000-0000-0000-000000000003'>"
    "<Step Name='Enter' Id='2' Guid='77777777-0000-0000-0000-000000000004'/></Goal>"
    "</QuestDef>";

// Asks the content context at each call, so it gives null as long as no content context exists.
inline const Content::IMapDef* InsTestMap(uint32_t mapId) {
    const Content::CContext* content = CnContextGet();
    return content ? content->GetMap(mapId) : nullptr;
}

// The world view of a test: none until hasView, and the map the player is
// on.
class CTestWorld final : public IInstanceWorld {
public:
    bool HasWorldView() override { return hasView; }
    bool IsCameraReady() override { return cameraReady; }
    void GetCameraPoints(Vec3* first, Vec3* second) override {
        *first = cameraFirst;
        *second = cameraSecond;
    }
    // Answers from currentMapId whatever hasView says; a test of a player without a view depends
    // on the client asking HasWorldView first.
    const Content::IMapDef* GetCurrentMapDef() override { return InsTestMap(currentMapId); }
    const Content::IMapDef* GetMapDef(uint32_t mapId) override { return InsTestMap(mapId); }

    bool hasView = false;
    bool cameraReady = true;
    // The camera looks along +x.
    Vec3 cameraFirst{0.0f, 0.0f, 0.0f};
    Vec3 cameraSecond{1.0f, 0.0f, 0.0f};
    // Separate from the entrance world's currentMapId, which starts on the other map. A test that
    // moves the player has to set both.
    uint32_t currentMapId = INS_TEST_MAP_DEN;
};

// An effect of the recording entrance world.
class CTestEffect final : public EffectClient::IEffect {
public:
    ~CTestEffect() override { ClearRefs(); }
    void Attach(EffectClient::IEffectHost*, IModel*, IModel*, uint64_t, bool, bool) override {}
    void Finish() override {}
    void Detach() override {}
    bool IsStopped() const override { return false; }
    void SetSourceAgent(IAgent*) override {}
    void UpdateTransform() override {}
    void Reapply() override {}
    const Content::IEffectDef* GetEffectDef() const override { return nullptr; }
    void Advance(float, const Vec3&) override {}
    bool AdvanceStopped(float, const Vec3&) override { return true; }
    void OnAttach(IModel*, IModel*, uint64_t, bool, bool) override {}
    void OnDetach() override {}
};

// The entrance's world: a definition unless `noDefinition`, effects it
// owns, the quest manager and the routes and connections the test sets; it
// writes "place x y z" and "remove" lines.
class CTestEntranceWorld final : public IEntranceWorld {
public:
    const Content::IEffectDef* FindEffectDef() override {
        // The address of an int passed off as a definition. It only serves to be non-null and must
        // not be dereferenced; CreateEffect and PlaceEffect ignore the effect's content.
        return noDefinition ? nullptr : reinterpret_cast<const Content::IEffectDef*>(&m_definition);
    }
    EffectClient::IEffect* CreateEffect(const Content::IEffectDef*) override {
        // Held through unique_ptr so that growth of the vector moves the pointers and not the
        // effects. The raw pointer handed out stays valid until RemoveEffect.
        m_effects.push_back(std::make_unique<CTestEffect>());
        return m_effects.back().get();
    }
    void PlaceEffect(EffectClient::IEffect*, const Vec3& position) override {
        log.push_back("place " + Axis(position.x) + " " + Axis(position.y) + " " + Axis(position.z));
    }
    void RemoveEffect(EffectClient::IEffect* effect) override {
        // Logged before the search, so removing an effect that is not in the list still writes a
        // line while LiveEffects() stays the same.
        log.push_back("remove");
        std::erase_if(m_effects, [effect](const std::unique_ptr<CTestEffect>& e) { return e.get() == effect; });
    }
    uint32_t GetCurrentMapId() override { return currentMapId; }
    CharClient::IQuestMgr* GetQuestMgr() override { return questMgr; }
    // The goal is ignored: the same routes answer for each goal. The span looks into the vector,
    // so a test should not change routes while the client may still hold one.
    std::span<const InstanceQuestRoute> GetRoutes(const Content::IQuestGoal*) override { return routes; }
    std::span<const InstanceMapConnection> GetMapConnections() override { return connections; }

    size_t LiveEffects() const { return m_effects.size(); }
    // Hands over the lines and leaves the log empty, so each comparison covers just what happened
    // since the previous one.
    std::vector<std::string> Take() { return std::exchange(log, {}); }

    bool noDefinition = false;
    uint32_t currentMapId = INS_TEST_MAP_KEEP;
    CharClient::IQuestMgr* questMgr = nullptr;
    std::vector<InstanceQuestRoute> routes;
    std::vector<InstanceMapConnection> connections;
    std::vector<std::string> log;

private:
    static std::string Axis(float value) {
        // The largest float does not fit in an int, and converting it would be undefined, so it
        // gets a word of its own. Other values lose their fraction towards zero: 2.9 is written as
        // 2 and -0.5 as 0.
        return value == std::numeric_limits<float>::max() ? "max" : std::to_string(int(value));
    }

    int m_definition = 0;
    std::vector<std::unique_ptr<CTestEffect>> m_effects;
};

// Writes one line per notification.
class CTestListener final : public IContextNotify {
public:
    void OnInstanceFlag3Cleared() override { log.push_back("Flag3Cleared"); }
    void OnInstanceFlag3Set() override { log.push_back("Flag3Set"); }
    void OnInstanceFlag2Cleared() override { log.push_back("Flag2Cleared"); }
    void OnInstanceFlag2Set() override { log.push_back("Flag2Set"); }
    void OnInstanceInfo() override { log.push_back("Info"); }
    void OnInstanceJoinOffered(const CInstanceJoinable* joinable) override {
        log.push_back("JoinOffered " + std::to_string(joinable->instanceEntryGroupIndex));
    }
    void OnInstanceJoinWithdrawn(int32_t groupIndex) override { log.push_back("JoinWithdrawn " + std::to_string(groupIndex)); }
    void OnInstanceNotice() override { log.push_back("Notice"); }
    void OnInstanceRequestEnded(uint32_t requestId) override { log.push_back("RequestEnded " + std::to_string(requestId)); }
    void OnInstanceRequestStarted(uint32_t requestId, uint32_t mapId) override {
        log.push_back("RequestStarted " + std::to_string(requestId) + " " + std::to_string(mapId));
    }
    void OnInstanceMemberAccepted(uint32_t requestId, uint32_t playerId) override {
        log.push_back("MemberAccepted " + std::to_string(requestId) + " " + std::to_string(playerId));
    }
    void OnInstanceMemberDeclined(uint32_t requestId, uint32_t playerId) override {
        log.push_back("MemberDeclined " + std::to_string(requestId) + " " + std::to_string(playerId));
    }
    void OnInstanceMemberLeft(uint32_t requestId, uint32_t playerId) override {
        log.push_back("MemberLeft " + std::to_string(requestId) + " " + std::to_string(playerId));
    }
    void OnInstanceFlag1Set() override { log.push_back("Flag1Set"); }

    std::vector<std::string> Take() { return std::exchange(log, {}); }

    // Lines stay in the order of the calls, so a test can check the sequence of notifications as
    // well as their content.
    std::vector<std::string> log;
};

// A character agent standing where the test puts it.
class CTestAgent final : public IAgent {
public:
    uint32_t GetCategory() const override { return AGENT_CATEGORY_CHAR; }
    IAgentKeyframed* AsKeyframed() override { return nullptr; }
    uint32_t GetAgentId() const override { return INS_TEST_AGENT; }
    uint32_t GetCreationValue() const override { return CharClient::CHAR_KIND_MONSTER; }
    uint32_t GetType() const override { return AGENT_TYPE_CHAR; }
    Vec3 GetPosition() override { return position; }

    // Read at each GetPosition call, so assigning it moves the agent at once, with no further
    // call.
    Vec3 position{0.0f, 0.0f, 0.0f};
};

// A portal client that keeps its party listeners.
class CTestPortal final : public PortalClient::CTestContext {
public:
    // The pointers are kept unchecked and not owned. A listener added twice is listed twice, and
    // one removal takes out both entries.
    void AddPartyNotify(PortalClient::IPartyNotify* notify) override { party.push_back(notify); }
    void RemovePartyNotify(PortalClient::IPartyNotify* notify) override { std::erase(party, notify); }

    // Lets a test call the registered listeners itself to play party events, or check that none is
    // left.
    std::vector<PortalClient::IPartyNotify*> party;
};

// A portal user who is the player of the id.
class CTestUser final : public PortalClient::CTestUser {
public:
    explicit CTestUser(CharClient::IPlayer* player) : m_player(player) {}
    CharClient::IPlayer* GetPlayer() override { return m_player; }

private:
    // Not owned; the player must outlive this user.
    CharClient::IPlayer* m_player;
};

// Requests as "<id> <byte> <byte> ..." of the record after the id, once
// packed through the id's send definition (a record it does not pack is
// remembered).
inline std::vector<std::string> s_insTestSent;
// Once false it stays false for the rest of the test, so a single bad request fails TearDown even
// if later ones pack well.
inline bool s_insTestPacked = true;

// True only if the channel exists, the id has a send definition, and packing succeeds with a
// result that is not empty.
inline bool InsTestPacks(uint16_t msgId, const void* record, unsigned bytes) {
    uint32_t largest = 0;
    Msg::IMsgChannel* channel = Msg::MsgChannelAcquire(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, &largest);
    if (!channel)
        return false;
    // The table is indexed by message id, so the id is checked against the count first; an id
    // outside it counts as having no definition.
    MsgFieldDef* def = msgId < channel->SendTable().Count() ? channel->SendTable()[msgId].defArray : nullptr;
    Msg::MsgChannelRelease(channel);
    CMsgPackBuffer buffer;
    unsigned packed = 0;
    return def && buffer.Pack(def, record, bytes, &packed) && packed;
}

inline void InsTestCatch(const void* record, unsigned bytes) {
    const auto* data = static_cast<const uint8_t*>(record);
    uint16_t msgId = 0;
    // The record is a packed struct starting with the two-byte id. Copying it out makes no demand
    // on the alignment of the pointer.
    memcpy(&msgId, data, sizeof(msgId));
    s_insTestPacked = s_insTestPacked && InsTestPacks(msgId, record, bytes);
    std::string line = std::to_string(msgId);
    // Starts after the id, already written as a number. A join of group 3 and data id 300 gives
    // "80 3 44 1", the data id appearing as its low byte 44 and high byte 1.
    for (unsigned i = sizeof(msgId); i < bytes; ++i)
        line += " " + std::to_string(data[i]);
    s_insTestSent.push_back(line);
}

// A compact dword on the wire.
inline CMsgTestBytes& InsTestVarint(CMsgTestBytes& bytes, uint32_t value) {
    // Tests at the end so that 0 still writes one byte. For 300 the low seven bits are 44 and 2
    // remains, giving 0xAC with the continue bit, then 0x02 without it. A 32-bit value takes at
    // most five bytes.
    do {
        const uint8_t low = value & 0x7F;
        value >>= 7;
        bytes.U8(value ? low | 0x80 : low);
    } while (value);
    return bytes;
}

inline CMsgTestBytes& InsTestFloat(CMsgTestBytes& bytes, float value) {
    return bytes.Raw(&value, sizeof(value));
}

inline CMsgTestBytes& InsTestPosition(CMsgTestBytes& bytes, const Vec3& position) {
    // The innermost call runs first, so the bytes go out as x, y, z, the order in which the
    // handlers read a position.
    return InsTestFloat(InsTestFloat(InsTestFloat(bytes, position.x), position.y), position.z);
}

// The thread's context with the test content, the instance client of the
// test's worlds in its slot, a controlled character at the origin and the
// listener registered.
class CInsCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_packs.Write(ContentTestCommonSource(INS_TEST_CONTENT));
        m_props = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT | PROP_CONTEXT_FLAG_SKIP_CREATE);
        // The new context has to be current before the slot calls that follow, since they name no
        // context and act on the thread's own.
        PropContextSet(m_props);
        PropSetSlot(PROP_SLOT_CONTENT, PropGetCreateProc(PROP_SLOT_CONTENT)());
        // A failed ASSERT leaves SetUp here and skips the test body, yet TearDown still runs. That
        // is why m_context and m_character start as null and are tested there.
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        Agent::AgentTimerHeapSet(&m_heap);
        PlCliContextSet(&m_portal);
        InsCliMsgSetSender(InsTestCatch);
        // These globals outlive a fixture, so what an earlier test sent would otherwise show up in
        // this one.
        s_insTestSent.clear();
        s_insTestPacked = true;
        // The client gets the addresses of fixture members, which outlive it. TearDown has no
        // delete for it: once in the slot, it is left to the property context.
        m_context = new CContext(&m_world, &m_entranceWorld);
        PropSetSlot(PROP_SLOT_INSTANCE_CLIENT, m_context);
        m_context->AddNotify(&m_listener);
        CharClient::CContext* characters = CharClientContext();
        m_character = characters->CreateCharacter(&m_agent);
        // The character is finalised before it becomes the controlled one.
        ASSERT_TRUE(m_character->Finalize());
        characters->SetControlledCharacter(m_character);
    }
    void TearDown() override {
        EXPECT_TRUE(s_insTestPacked) << "a request did not pack through its definition";
        // The listener is a fixture member and is taken out while the client still exists.
        if (m_context)
            m_context->RemoveNotify(&m_listener);
        CharClient::CContext* characters = CharClientContext();
        // Both controlled pointers are cleared before the objects are destroyed, so neither is
        // left pointing at a character or player that is gone.
        characters->SetControlledCharacter(nullptr);
        characters->SetControlledPlayer(nullptr);
        if (m_character)
            characters->RemoveCharacter(m_character);
        for (CharClient::CPlayer* player : m_players)
            characters->DestroyPlayer(player);
        PropContextSet(nullptr);
        // Destroyed while the sender, the portal and the timer heap are still set, so that
        // anything the client does on its way out still finds them; they are unset afterwards.
        PropContextDestroy(m_props);
        InsCliMsgSetSender(nullptr);
        PlCliContextSet(nullptr);
        Agent::AgentTimerHeapSet(nullptr);
    }

    // Dispatches the body as the server's message of the id.
    void Receive(uint16_t msgId, const CMsgTestBytes& body = {}) {
        // Handlers return true for a dropped record too, so passing here does not show that the
        // message was accepted. Look at the listener's log for that.
        EXPECT_TRUE(MsgTestDispatchBody(GC_PROTOCOL_GAME, msgId, body.Data(), body.Size())) << msgId;
    }
    CharClient::CPlayer* AddPlayer(uint32_t playerId) {
        // Only the first byte is filled, with the low byte of the id; the other fifteen are zero.
        // Ids 1 and 257 would share a guid, so ids below 256 keep players distinct.
        const uint8_t guid[16] = {uint8_t(playerId)};
        CharClient::CPlayer* player = CharClientContext()->CreatePlayer(playerId, u"Member", guid);
        // TearDown destroys the players listed here, so a test should not destroy one itself.
        m_players.push_back(player);
        return player;
    }
    // Counts from the heap's present time, without real waiting: at 1000, a step of 500 fires what
    // is due up to 1500. Repeated calls add up.
    void AdvanceTime(uint32_t ms) { m_heap.FireUntil(m_heap.GetTime() + ms); }

    CContentTestPacks m_packs;
    PropContext* m_props = nullptr;
    Agent::CAgentTimerHeap m_heap;
    CTestPortal m_portal;
    CTestWorld m_world;
    CTestEntranceWorld m_entranceWorld;
    CTestListener m_listener;
    CTestAgent m_agent;
    CContext* m_context = nullptr;
    CharClient::CCharacter* m_character = nullptr;
    std::vector<CharClient::CPlayer*> m_players;
};

}  // namespace InsCliTest
