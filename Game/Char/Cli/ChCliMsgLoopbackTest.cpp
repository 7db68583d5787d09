// The demo game server's scripted stream of map 15 against a client made as
// the client makes it: the server's bytes, deciphered, go message by
// message through the message layer into the agent world (whose character
// agents the character context takes) and the character protocol's
// handlers. The world steps after each message, as the client's frames do.

#include "Apps/DemoServers/DemoAgents.h"
#include "Apps/DemoServers/DemoCharacter.h"
#include "Apps/DemoServers/DemoCombat.h"
#include "Apps/DemoServers/DemoGame.h"
#include "Apps/DemoServers/DemoMsgClient.h"
#include "Apps/DemoServers/DemoPlayer.h"
#include "Apps/DemoServers/DemoSkills.h"
#include "Game/Agent/AgCharTestUtil.h"
#include "Game/Agent/AgMsg.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliEndurance.h"
#include "Game/Char/Cli/ChCliHealth.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliMsg.h"
#include "Game/Char/Cli/ChCliMsgTables.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliSkillbar.h"
#include "Game/Char/Cli/ChCliTraitMgr.h"
#include "Game/Combat/Cli/CombatCliBuff.h"
#include "Game/Combat/Cli/CombatCliMsg.h"
#include "Game/Char/Cli/ChCliProfession.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Mission/MsnMsg.h"
#include "Game/Mission/MsnMsgInt.h"
#include "Game/Net/GcConn.h"
#include "Services/Msg/MsgChannel.h"
#include "Services/Msg/MsgPack.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestBuildPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// The box's collision load without an archive (the test mounts none).
constexpr char16_t kChLoopTestBoxNoFile[] = u"Unable to load geometry file 0x24afe: no archive holds the game data";

// One account's world and the game server's connection to the client,
// keyed, with the client's ciphers.
class CChLoopTestServer {
public:
    // shape changes the world before the server reads it.
    explicit CChLoopTestServer(const DemoWorldHurt& hurt = {}, const std::vector<DemoWorldCreature>& creatures = {},
                               const std::function<void(DemoWorld*)>& shape = nullptr) {
        std::string error;
        EXPECT_TRUE(DemoWorldSetPassword(&m_world, "demo", "pass-word", u"Alda", &error)) << error;
        m_world.hurt = hurt;
        m_world.creatures = creatures;
        // Her weapon and skills, as the demo's world description gives them.
        for (DemoCharacter& character : m_world.accounts[0].characters) {
            EXPECT_TRUE(DemoCharacterTakeField(&character, "item", "29 Recruit Greatblade", &error)) << error;
            for (const char* skill : {"5 Ironbite Swing", "6 Cleaving Arc", "7 Ridge Breaker", "8 Shield Hook",
                                      "9 Rampart Bash", "0 Mending Roar", "1 Grit Banner", "2 Stonefoot Stance",
                                      "3 Valley Shout", "4 Heartfire Surge"})
                EXPECT_TRUE(DemoCharacterTakeField(&character, "skill", skill, &error)) << error;
        }
        if (shape)
            shape(&m_world);
        DemoGamePrepareTables();
        m_store = std::make_unique<CDemoWorldStore>(m_world, std::string());
        DemoJoin join;
        join.account = "demo";
        join.character = u"Alda";
        join.userId = m_world.accounts[0].userId;
        join.mapId = 15;
        join.joinKey = m_joins.Issue(join);
        m_server = std::make_unique<CDemoGameConnection>(
            1, DemoServiceContext{m_store.get(), &m_tokens, &m_log, &m_joins}, [this](const void* data, size_t bytes) {
                m_sent.append(static_cast<const char*>(data), bytes);
                return true;
            });
        EXPECT_TRUE(DemoMsgClientKey(m_server.get(), DemoMsgClientGameHeader(join), &m_sent, &m_ciphers));
    }

    // The client's message; the server's answers, deciphered.
    std::vector<uint8_t> Exchange(const CDemoMsgWriter& message) {
        const std::vector<uint8_t> wire =
            DemoMsgRun(m_ciphers.send.get(), message.Bytes().data(), unsigned(message.Bytes().size()));
        EXPECT_TRUE(m_server->Receive(wire.data(), wire.size())) << message.Bytes()[0];
        std::vector<uint8_t> plain = DemoMsgRun(m_ciphers.recv.get(), m_sent.data(), unsigned(m_sent.size()));
        m_sent.clear();
        return plain;
    }

    // The client's road from its hello into the game; what the map's load
    // and the entry brought, deciphered.
    std::vector<uint8_t> EnterGame() {
        Exchange(CDemoMsgWriter(MSN_MSG_SEND_HELLO).String(u"hello").Byte(0).Byte(1));
        Exchange(CDemoMsgWriter(MSN_MSG_SEND_READY));
        std::vector<uint8_t> stream = Exchange(CDemoMsgWriter(MSN_MSG_SEND_MAP_LOADED));
        const std::vector<uint8_t> entry = Exchange(CDemoMsgWriter(MSN_MSG_SEND_LOADED));
        stream.insert(stream.end(), entry.begin(), entry.end());
        return stream;
    }

    // Waits until the server's next timed message falls due (at most the
    // time-out), lets it send, and answers what it sent, deciphered; empty
    // when nothing is timed any more.
    std::vector<uint8_t> NextTimed(int timeoutMs) {
        const int wait = m_server->GetWaitMilliseconds();
        if (wait < 0 || wait > timeoutMs)
            return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(wait));
        EXPECT_TRUE(m_server->OnTime());
        std::vector<uint8_t> plain = DemoMsgRun(m_ciphers.recv.get(), m_sent.data(), unsigned(m_sent.size()));
        m_sent.clear();
        return plain;
    }
    const CDemoLog& Log() const { return m_log; }
    const DemoSkillSlots& Skills() const { return m_world.accounts[0].characters[0].skills; }

private:
    DemoWorld m_world;
    std::unique_ptr<CDemoWorldStore> m_store;
    CDemoTokens m_tokens;
    CDemoLog m_log;
    CDemoJoins m_joins;
    std::string m_sent;
    std::unique_ptr<CDemoGameConnection> m_server;
    DemoMsgCiphers m_ciphers;
};

// Unpacks and dispatches each message of the stream on the game channel,
// the entry into the game left to the mission module's map load; the world
// steps after each. The ids handled, in order.
// The player's character steps forward, as the client writes it.
CDemoMsgWriter ChLoopTestMove() {
    Agent::AgMsgSendMoveDirection move;
    move.head.agentId = DEMO_AGENT_PLAYER;
    move.movement = {0.0f, 1.0f, 0.0f};
    move.direction = Agent::AgMsgPackDir(Vec3{0.0f, 1.0f, 0.0f});
    std::vector<uint8_t> wire;
    EXPECT_TRUE(Agent::AgMsgToWire(move, &wire));
    CDemoMsgWriter writer(Agent::AgMsgSendMoveDirection::ID);
    if (wire.size() > 2)
        writer.Raw(wire.data() + 2, wire.size() - 2);
    return writer;
}

// The demo content, whose greatblade the server's item names, in the
// world's context.
CContentTestBuiltPacks ChLoopTestContent() {
    return CContentTestBuiltPacks(KX_CONTENT_PACK_DEMO_DIR,
                                  std::string(KX_SOURCE_DIR) + "/Apps/ContentPack/Demo/ContentKey.txt");
}

std::vector<uint16_t> ChLoopTestDispatch(const std::vector<uint8_t>& stream, AgCharTest::CAgCharTestWorld* world) {
    std::vector<uint16_t> ids;
    uint32_t largest = 0;
    Msg::IMsgChannel* channel = Msg::MsgChannelAcquire(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, &largest);
    const uint8_t* at = stream.data();
    const uint8_t* end = at + stream.size();
    while (channel && end - at >= 2) {
        uint16_t msgId;
        std::memcpy(&msgId, at, sizeof(msgId));
        const Msg::MsgRecvEntry* entry = Msg::MsgChannelFindRecv(channel, msgId);
        if (!entry || !entry->defArray)
            break;
        std::vector<uint8_t> record(entry->defArray->defSize);
        CMsgUnpackAllocator allocator;
        bool error = false;
        if (!Msg::MsgUnpack(entry->defArray, &at, end, record.data(), &allocator, &error))
            break;
        if (msgId != MSN_MSG_RECV_ENTER_GAME) {
            EXPECT_TRUE(entry->dispatch(nullptr, record.data())) << msgId;
            ids.push_back(msgId);
        }
        world->Steps(6);
    }
    EXPECT_EQ(at, end) << "a message did not unpack";
    if (channel)
        Msg::MsgChannelRelease(channel);
    return ids;
}

// The agent world and the demo content the client reads, with the message
// tables of the game channel registered.
class ChCliMsgLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_packs.Loaded());
        MsnMsgRegisterTables();
        Agent::AgMsgRegisterTables();
        CharClient::ChCliMsgRegisterTables();
        CombatCliMsgRegisterTables();
    }

    AgCharTest::CAgCharTestWorld m_world;
    const CContentTestBuiltPacks m_packs = ChLoopTestContent();
};

TEST_F(ChCliMsgLoopbackTest, TheDemoServersStreamBuildsTheCharacterAndThePlayer) {
    CChLoopTestServer server;
    const std::vector<uint8_t> stream = server.EnterGame();

    CLogCatcher log;
    const std::vector<uint16_t> ids = ChLoopTestDispatch(stream, &m_world);
    // The box is a gadget, which the gadget client makes from its record;
    // its model's file, its collision file too, is in no archive here.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{kChLoopTestBoxNoFile});
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.front(), CH_MSG_RECV_PLAYER_CREATE);
    // The character's preferences end the entry; the account's unlocked
    // dyes follow it.
    ASSERT_GE(ids.size(), 2u);
    EXPECT_EQ(ids[ids.size() - 2], CH_MSG_RECV_CHARACTER_PREFS);
    EXPECT_EQ(ids.back(), CH_MSG_RECV_UNLOCKED_DYES);

    CharClient::CContext* context = CharClientContext();
    CharClient::CPlayer* player = context->PlayerFind(DEMO_PLAYER_ID);
    ASSERT_TRUE(player);
    EXPECT_EQ(std::u16string(player->GetName()), u"Alda");
    CharClient::CCharacter* character = context->GetCharacter(DEMO_AGENT_PLAYER);
    ASSERT_TRUE(character);
    EXPECT_EQ(character->GetAgent(), static_cast<IAgent*>(m_world.Char(DEMO_AGENT_PLAYER)));
    EXPECT_EQ(character->GetPlayer(), player);
    EXPECT_EQ(player->GetOwnedCharacter(), character);
    EXPECT_EQ(context->GetControlledPlayer(), player);
    EXPECT_EQ(context->GetControlledCharacter(), character);
    EXPECT_TRUE(context->IsControlledCharacterReady());
    const DemoCharacter alda = DemoCharacterMake(u"Alda");
    ASSERT_TRUE(character->GetCoreStats() && character->GetHealth() && character->GetEndurance());
    EXPECT_EQ(character->GetCoreStats()->GetLevel(), alda.fields.m_level);
    EXPECT_EQ(character->GetCoreStats()->GetProfession(), alda.fields.m_profession);
    EXPECT_EQ(character->GetHealth()->GetValueMax(), DemoPlayerHealth(alda.fields.m_level));
    // The greatblade of her world section in the first land set's main
    // hand, which that set's choice makes the active hand.
    CharClient::CInventory* inventory = character->GetInventory();
    ASSERT_TRUE(inventory);
    ItemClient::CItem* blade = inventory->GetEquippedItem(CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_PRIMARY);
    ASSERT_TRUE(blade && blade->GetDef());
    EXPECT_EQ(blade->GetDef(), CnContextGet()->GetItem(104));
    EXPECT_EQ(inventory->GetActiveWeaponSet(), uint32_t{CHAR_WEAPON_SET_TERRESTRIAL_A});
    EXPECT_EQ(inventory->GetActiveMainHandItem(), blade);
    // The item first, then the inventory around its equipment, all before
    // the skill bar, whose weapon slots read the wielded weapon.
    const auto at = [&](uint16_t id) { return std::find(ids.begin(), ids.end(), id) - ids.begin(); };
    const std::vector<uint16_t> order = {332, CH_MSG_RECV_INVENTORY_CREATE, 98, 104, CH_MSG_RECV_INVENTORY_READY,
                                         CH_MSG_RECV_SKILLBAR_CREATE};
    for (size_t i = 1; i < order.size(); ++i)
        EXPECT_LT(at(order[i - 1]), at(order[i])) << order[i - 1] << " before " << order[i];
    EXPECT_LT(at(CH_MSG_RECV_SKILLBAR_CREATE), std::ptrdiff_t(ids.size()));
    // The lines the stage tests look for.
    for (const char* line : {"game send ItemCreateWeapon(332) c1 ok item 1 Recruit Greatblade definition 104",
                             "game send InventoryCreate(94) c1 ok agent 1",
                             "game send InventoryEquip(98) c1 ok agent 1 item 1 Recruit Greatblade equipment slot 29",
                             "game send InventoryWeaponSet(104) c1 ok agent 1 weapon set 4",
                             "game send InventoryReady(95) c1 ok agent 1"})
        EXPECT_TRUE(server.Log().WaitFor(line, std::chrono::milliseconds(0))) << line;
}

// The skill build-up fills the controlled character's bar from the
// server's palettes and the wielded greatblade's: each slot holds the
// skill of its `skill` line.
TEST_F(ChCliMsgLoopbackTest, TheDemoServersSkillsFillTheBarInTheirSlots) {
    CChLoopTestServer server;
    CLogCatcher log;
    ChLoopTestDispatch(server.EnterGame(), &m_world);
    CharClient::CCharacter* character = CharClientContext()->GetControlledCharacter();
    ASSERT_TRUE(character && character->GetSkillbar());
    ASSERT_TRUE(character->GetProfession());
    for (uint32_t slot = 0; slot < CHAR_SKILLBAR_SLOTS; ++slot) {
        const Content::ISkillDef* skill = character->GetSkillbar()->GetSlotSkill(slot);
        EXPECT_EQ(skill ? skill->GetDataId() : 0u, server.Skills()[slot]) << "slot " << slot;
    }
}

// The world's hurts come through the client's own message handling: the
// character's health falls in the amount's steps to 0, it is downed, then
// defeated; its respawn request brings it back alive with full health.
TEST_F(ChCliMsgLoopbackTest, TheDemoServersHurtsDownAndDefeatTheCharacterUntilItRespawns) {
    const DemoCharacter alda = DemoCharacterMake(u"Alda");
    const float maximum = DemoPlayerHealth(alda.fields.m_level);
    // Three hurts: two of the amount and the rest.
    const unsigned amount = unsigned(maximum) * 2 / 5;
    CChLoopTestServer server(DemoWorldHurt{amount, 100, 0});
    const std::vector<uint8_t> stream = server.EnterGame();
    CLogCatcher log;
    ChLoopTestDispatch(stream, &m_world);
    CharClient::CCharacter* character = CharClientContext()->GetControlledCharacter();
    ASSERT_TRUE(character && character->GetHealth());
    // The hurts begin with the player's first move.
    server.Exchange(ChLoopTestMove());

    std::vector<uint16_t> timed;
    std::vector<float> healths;
    // Until the defeat (the rail's end, timed as well, may come between).
    while (!character->IsDead()) {
        const std::vector<uint8_t> sent = server.NextTimed(5000);
        ASSERT_FALSE(sent.empty()) << "the server's hurts stopped before the defeat";
        for (const uint16_t id : ChLoopTestDispatch(sent, &m_world)) {
            timed.push_back(id);
            if (id == CH_MSG_RECV_HEALTH_CHANGE)
                healths.push_back(character->GetHealth()->GetValue());
        }
    }
    const std::vector<uint16_t> expected = {CH_MSG_RECV_HEALTH_CHANGE, CH_MSG_RECV_HEALTH_CHANGE, CH_MSG_RECV_HEALTH_CHANGE,
                                            AG_MSG_RECV_SIGNAL, AG_MSG_RECV_SIGNAL};
    std::erase(timed, uint16_t(AG_MSG_RECV_MOVE_RAIL_SEGMENT));
    EXPECT_EQ(timed, expected);
    EXPECT_EQ(healths, (std::vector<float>{maximum - float(amount), maximum - 2.0f * float(amount), 0.0f}));
    EXPECT_TRUE(character->IsDead());

    const std::vector<uint16_t> answer =
        ChLoopTestDispatch(server.Exchange(CDemoMsgWriter(CH_MSG_SEND_RESPAWN)), &m_world);
    EXPECT_EQ(answer, (std::vector<uint16_t>{AG_MSG_RECV_SIGNAL, CH_MSG_RECV_HEALTH_CURRENT,
                                             AG_MSG_RECV_MOVE_TELEPORT}));
    EXPECT_TRUE(character->IsAlive());
    EXPECT_EQ(character->GetHealth()->GetValue(), maximum);
    EXPECT_TRUE(ChLoopTestDispatch(server.Exchange(CDemoMsgWriter(CH_MSG_SEND_RESPAWN)), &m_world).empty())
        << "a living character's request is not answered";
    // The lines the stage tests look for.
    const std::string health = std::to_string(unsigned(maximum));
    for (const std::string& line :
         {"game send HealthChange(81) c1 ok agent 1 change -" + std::to_string(amount) + " health " +
              std::to_string(unsigned(maximum) - amount) + "/" + health,
          std::string("game send Signal(39) c1 ok agent 1 event 43 downed"),
          std::string("game send Signal(39) c1 ok agent 1 event 42 defeated"),
          std::string("game recv Respawn(62) c1 ok agent 1 respawns at the start"),
          std::string("game send Signal(39) c1 ok agent 1 event 59 rallied"),
          "game send HealthCurrent(83) c1 ok agent 1 health " + health,
          std::string("game send MoveTeleport(30) c1 ok agent 1 to the start at 0.00 0.00 -100.00"),
          std::string("game recv Respawn(62) c1 ignored: the character is alive")})
        EXPECT_TRUE(server.Log().WaitFor(line, std::chrono::milliseconds(0))) << line;
}

// The hits a character hears (what the combat tracker, and with it the
// combat text, takes): amount, source agent and skill.
class CChLoopTestHits final : public CharClient::ICharacterNotify {
public:
    struct Hit {
        float amount;
        uint32_t sourceId;
        Def skill;
        bool operator==(const Hit&) const = default;
    };
    void OnHit(CharClient::CCharacter*, float amount, Def skill, int32_t, IAgent* source, const uint8_t (&)[3],
               const CharClient::CharacterHitPair*, uint32_t) override {
        hits.push_back({amount, source ? source->GetAgentId() : 0u, skill});
    }
    std::vector<Hit> hits;
};

// Two creatures of the world stand as two hostile monsters of their own
// names, the demo species' level and full health, the second as the next
// agent.
TEST_F(ChCliMsgLoopbackTest, TheDemoServersTwoCreaturesStandApart) {
    CChLoopTestServer server({}, {DemoWorldCreature{"Thornback", 300.0f, 90.0f, 1000, 81, 2000},
                                  DemoWorldCreature{"Briarback", 700.0f, 300.0f, 800, 81, 2000}});
    CLogCatcher log;
    ChLoopTestDispatch(server.EnterGame(), &m_world);
    const struct {
        uint32_t agentId;
        const char16_t* name;
        float health;
    } creatures[] = {{DEMO_AGENT_CREATURE, u"Thornback", 1000.0f}, {DEMO_AGENT_CREATURE + 1, u"Briarback", 800.0f}};
    for (const auto& c : creatures) {
        SCOPED_TRACE(c.agentId);
        CharClient::CCharacter* creature = CharClientContext()->GetCharacter(c.agentId);
        ASSERT_TRUE(creature && creature->GetHealth() && creature->GetCoreStats());
        EXPECT_TRUE(creature->IsMonster());
        EXPECT_EQ(creature->GetAttitudeTowardControlled(), uint32_t{DEMO_COMBAT_ATTITUDE_HOSTILE});
        EXPECT_EQ(creature->GetNameOverride(), c.name);
        EXPECT_EQ(creature->GetCoreStats()->GetLevel(), uint32_t{DEMO_COMBAT_CREATURE_LEVEL});
        EXPECT_EQ(creature->GetHealth()->GetValue(), c.health);
    }
}

// The world's creature through the client's own message handling: a
// finalized hostile monster with its health; Alda's first weapon skill on
// it takes its health and is heard as the creature's hit, puts its
// condition on her (her combatant's buffs of its stack, active), and
// its strikes take hers, each heard as her hit.
TEST_F(ChCliMsgLoopbackTest, TheDemoServersCreatureTakesTheHitAndPutsItsConditionOnThePlayer) {
    CChLoopTestServer server({}, {DemoWorldCreature{"Thornback", 96.0f, 0.0f, 1000, 81, 100}});
    const std::vector<uint8_t> stream = server.EnterGame();
    CLogCatcher log;
    ChLoopTestDispatch(stream, &m_world);
    CharClient::CContext* context = CharClientContext();
    CharClient::CCharacter* creature = context->GetCharacter(DEMO_AGENT_CREATURE);
    ASSERT_TRUE(creature && creature->GetHealth());
    EXPECT_TRUE(creature->IsMonster());
    EXPECT_EQ(creature->GetAttitudeTowardControlled(), uint32_t{DEMO_COMBAT_ATTITUDE_HOSTILE});
    EXPECT_EQ(creature->GetNameOverride(), u"Thornback");
    EXPECT_EQ(creature->GetHealth()->GetValue(), 1000.0f);
    CharClient::CCharacter* alda = context->GetControlledCharacter();
    ASSERT_TRUE(alda && alda->GetHealth());
    const float maximum = alda->GetHealth()->GetValueMax();
    CChLoopTestHits creatureHits, aldaHits;
    creature->AddNotify(&creatureHits);
    alda->AddNotify(&aldaHits);

    Agent::AgMsgSendSignal use;
    use.head.agentId = DEMO_AGENT_PLAYER;
    use.behavior.bytes = 6;
    use.behavior.data[0] = 54;
    const uint32_t target = DEMO_AGENT_CREATURE;
    std::memcpy(use.behavior.data + 1, &target, sizeof(target));
    use.behavior.data[5] = 5;
    std::vector<uint8_t> wire;
    ASSERT_TRUE(Agent::AgMsgToWire(use, &wire));
    ChLoopTestDispatch(server.Exchange(CDemoMsgWriter(Agent::AgMsgSendSignal::ID).Raw(wire.data() + 2, wire.size() - 2)),
                       &m_world);
    while (alda->GetHealth()->GetValue() == maximum) {
        const std::vector<uint8_t> sent = server.NextTimed(5000);
        ASSERT_FALSE(sent.empty()) << "the creature never struck";
        ChLoopTestDispatch(sent, &m_world);
    }
    EXPECT_EQ(creature->GetHealth()->GetValue(), 1000.0f - float(DEMO_COMBAT_SKILL_DAMAGE));
    EXPECT_EQ(alda->GetHealth()->GetValue(), maximum - 81.0f);
    // Ironbite Swing (skill 20) on the creature, the creature's attack on her.
    using Hit = CChLoopTestHits::Hit;
    EXPECT_EQ(creatureHits.hits,
              (std::vector<Hit>{{float(DEMO_COMBAT_SKILL_DAMAGE), DEMO_AGENT_PLAYER, CnContextGet()->GetSkill(20)}}));
    EXPECT_EQ(aldaHits.hits, (std::vector<Hit>{{81.0f, DEMO_AGENT_CREATURE,
                                                CnContextGet()->GetSkill(DEMO_COMBAT_SKILL_ATTACK)}}));
    creature->RemoveNotify(&creatureHits);
    alda->RemoveNotify(&aldaHits);
    // The condition's stack: its buffs in a row, each active and from the
    // creature.
    const Content::ISkillDef* condition = CnContextGet()->GetSkill(DEMO_COMBAT_SKILL_CONDITION);
    const CombatClient::IBuffMgr* buffs = alda->GetCombatant()->GetBuffMgr();
    EXPECT_EQ(buffs->CountBuffs(condition), uint32_t{DEMO_COMBAT_CONDITION_STACKS});
    uint32_t cursor = 0;
    for (uint32_t buffId = 1; buffId <= DEMO_COMBAT_CONDITION_STACKS; ++buffId) {
        SCOPED_TRACE(buffId);
        const CombatClient::BuffData* buff = buffs->NextBuff(&cursor);
        ASSERT_NE(buff, nullptr);
        EXPECT_EQ(buff->buffId, buffId);
        EXPECT_EQ(buff->skillDef, condition);
        EXPECT_EQ(buff->isActive, 1u);
        EXPECT_EQ(buff->stackCount, 1u);
        EXPECT_EQ(buff->source.Get(), creature->GetAgent());
    }
    EXPECT_TRUE(buffs->HasBuffType(15)) << "a poison";
    // The box is a gadget whose model's file is in no archive here; this
    // client has no animation data for the order.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              (std::vector<std::u16string>{kChLoopTestBoxNoFile,
                                           u"Orders: skill order 256 of skill 20 dropped: animationData"}));
}

}  // namespace

// What the character hears of its inventory: the items added with where
// they came from, and the coins' changes.
class CChLoopTestInventory final : public CharClient::IInventoryNotify {
public:
    struct Added {
        uint32_t dataId, locationType, slot, source;
        bool operator==(const Added&) const = default;
    };
    void OnItemAdded(CharClient::CCharacter*, ItemClient::CItem* item, uint32_t locationType, uint32_t slot,
                     uint32_t source) override {
        added.push_back({item->GetDef() ? item->GetDef()->GetDataId() : 0u, locationType, slot, source});
    }
    void OnCoinsChanged(CharClient::CCharacter*, uint32_t oldCoins) override { coinsBefore.push_back(oldCoins); }
    std::vector<Added> added;
    std::vector<uint32_t> coinsBefore;
};

// The world's rewards after the first move, through the client's handling:
// the axe lands in the backpack's first slot as a newly received item, the
// coins rise by the reward's, and the character's level rises with the
// trait points of the new level.
TEST_F(ChCliMsgLoopbackTest, TheDemoServersRewardsGiveTheItemCoinsAndLevel) {
    CChLoopTestServer server({}, {}, [](DemoWorld* world) {
        std::string error;
        EXPECT_TRUE(DemoCharacterTakeField(&world->accounts[0].characters[0], "inventory", "bag 0 111", &error))
            << error;
        world->coins = 100;
        world->rewards = {{true, 0, 2, 0}, {true, 0, 105, 250}, {true, 0, 13, 0}};
    });
    ChLoopTestDispatch(server.EnterGame(), &m_world);
    CharClient::CCharacter* character = CharClientContext()->GetControlledCharacter();
    ASSERT_TRUE(character && character->GetInventory() && character->GetCoreStats());
    CharClient::CPlayer* player = CharClientContext()->GetControlledPlayer();
    ASSERT_NE(player, nullptr);
    const uint32_t levelBefore = character->GetCoreStats()->GetLevel();
    const uint32_t pointsBefore = player->GetTraitMgr()->GetUnspentTraitPoints();
    CChLoopTestInventory heard;
    character->GetInventory()->AddNotify(&heard, "ChCliMsgLoopbackTest");
    server.Exchange(ChLoopTestMove());
    while (character->GetCoreStats()->GetLevel() != 13) {
        const std::vector<uint8_t> sent = server.NextTimed(5000);
        ASSERT_FALSE(sent.empty()) << "the rewards stopped before the level";
        ChLoopTestDispatch(sent, &m_world);
    }
    character->GetInventory()->RemoveNotify(&heard, "ChCliMsgLoopbackTest");
    EXPECT_EQ(heard.added, (std::vector<CChLoopTestInventory::Added>{{105, 3, 0, 0}}));
    EXPECT_EQ(heard.coinsBefore, std::vector<uint32_t>{100});
    EXPECT_EQ(character->GetInventory()->GetCoins(), 350u);
    EXPECT_LT(levelBefore, 13u);
    EXPECT_EQ(character->GetCoreStats()->GetEffectiveLevel(), 13u);
    EXPECT_GT(player->GetTraitMgr()->GetUnspentTraitPoints(), pointsBefore);
}
