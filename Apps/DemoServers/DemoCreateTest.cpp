// Character creation on the demo game server: the checks of a request, and
// the road of a creation's join (its step, the accepted character's data,
// a refusal's record) with the world description that keeps the new
// character across a restart.

#include "Apps/DemoServers/DemoCreate.h"
#include "Apps/DemoServers/DemoGame.h"
#include "Apps/DemoServers/DemoMsgClient.h"
#include "Apps/DemoServers/DemoWorldStore.h"
#include "Game/Mission/MsnState.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

namespace {

// A good request: a female human warrior of the first level.
DemoCreateRequest DemoCreateTestRequest(const std::u16string& name = u"Ayla") {
    DemoCreateRequest request;
    request.name = name;
    // The pattern gives values from 0 to 6, well away from the unset 255, and leaves the bytes
    // past the summary at 0, as the check demands. It has to run before the race, sex and height
    // are set, or it would overwrite them.
    for (unsigned i = 0; i < CHAR_SELECT_SUMMARY_APPEARANCE_BYTES; ++i)
        request.appearance[i] = uint8_t(i % 7);
    request.appearance[CHAR_SELECT_APPEARANCE_RACE] = 2;
    request.appearance[CHAR_SELECT_APPEARANCE_SEX] = 1;
    // The greatest height that is still accepted, so the good request also covers the upper edge
    // of the range.
    request.appearance[DEMO_CHARACTER_SCALE_BYTE] = DEMO_CHARACTER_SCALE_MAX;
    request.profession = 2;
    request.level = 1;
    request.answerIds = {3, 9};
    // Gives 10, 11, 12 and so on: with no two alike, a dye that lands in the wrong channel shows.
    for (unsigned i = 0; i < MSN_MSG_CREATE_VALUES; ++i)
        request.values[i] = 10 + i;
    return request;
}

// Two accounts: "demo" with Alda, "other" with bren (a name the rules
// would refuse today, from an older description).
DemoWorld DemoCreateTestWorld() {
    DemoWorld world;
    std::string error;
    // This account is added first and the tests reach it as accounts[0], so the order of these two
    // calls matters.
    EXPECT_TRUE(DemoWorldSetPassword(&world, "demo", "pass-word", u"Alda", &error)) << error;
    EXPECT_TRUE(DemoWorldSetPassword(&world, "other", "pass-word", u"bren", &error)) << error;
    return world;
}

// Writes the body in the order in which the server's definition unpacks it: name, appearance,
// profession, level, flags, answers, values. The values go out without a count, so the whole array
// has to be written.
CDemoMsgWriter DemoCreateTestWire(const DemoCreateRequest& request) {
    CDemoMsgWriter wire(MSN_MSG_SEND_CHARACTER_CREATE);
    wire.String(request.name)
        .Raw(request.appearance, sizeof(request.appearance))
        .Byte(request.profession)
        .Byte(request.level)
        .Varint(request.demoFlags)
        .BufferSmall(request.answerIds.data(), uint8_t(request.answerIds.size()));
    for (const uint32_t value : request.values)
        wire.Varint(value);
    return wire;
}

// One game connection joined for a creation (or for a map), its client and
// the log.
class CDemoCreateRig {
public:
    // With a path the world is first saved there and the store works on that file; with an empty
    // one no file is written here. The default game type joins for a creation, any other one joins
    // map 15 as Alda.
    explicit CDemoCreateRig(const std::string& path = std::string(), uint32_t gameType = MSN_GAME_TYPE_CHARCREATE) {
        DemoGamePrepareTables();
        DemoWorld world = DemoCreateTestWorld();
        if (!path.empty()) {
            std::string error;
            EXPECT_TRUE(DemoWorldSave(path, world, &error)) << error;
        }
        store = std::make_unique<CDemoWorldStore>(world, path);
        DemoJoin join;
        join.account = "demo";
        join.userId = world.accounts[0].userId;
        join.gameType = gameType;
        join.mapId = gameType == MSN_GAME_TYPE_CHARCREATE ? 0 : 15;
        if (gameType != MSN_GAME_TYPE_CHARCREATE)
            join.character = u"Alda";
        // The key is issued once the other fields are set, and the finished join then makes the
        // header the client opens with. A field changed after this would differ from what was
        // issued.
        join.joinKey = joins.Issue(join);
        // The server gets pointers to the store, the tokens, the log and the joins, and writes its
        // output into sent, where the client picks it up.
        server = std::make_unique<CDemoGameConnection>(
            1, DemoServiceContext{store.get(), &tokens, &log, &joins}, DemoMsgClientSink(&sent));
        client = std::make_unique<CDemoMsgClient>(server.get(), &sent);
        EXPECT_TRUE(client->Key(DemoMsgClientGameHeader(join)));
    }
    // The hello and the ready, whose answers are left unread.
    void Walk() {
        EXPECT_TRUE(client->Send(CDemoMsgWriter(MSN_MSG_SEND_HELLO).String(u"").Byte(0).Byte(0)));
        EXPECT_TRUE(client->Send(CDemoMsgWriter(MSN_MSG_SEND_READY_LANGUAGES).Byte(0).Byte(0)));
        // Takes the answers out of the way, so that the next Received holds just the reply to the
        // creation request.
        client->Received();
    }
    // Asks the store afresh on each call, because the world built in the constructor does not show
    // a character added later.
    size_t CharacterCount() const {
        DemoAccount account;
        EXPECT_TRUE(store->FindAccount("demo", &account));
        return account.characters.size();
    }
    // A wait of 0 accepts just the lines already logged, so the step under test has to be finished
    // before this is asked.
    bool Logged(const std::string& text) const { return log.WaitFor(text, std::chrono::milliseconds(0)); }

    // Members are destroyed from the last to the first: the client goes before the server it
    // points to, and the server before the store, tokens, log, joins and sent that it uses. Keep
    // this order when adding a member.
    std::unique_ptr<CDemoWorldStore> store;
    CDemoTokens tokens;
    CDemoLog log;
    CDemoJoins joins;
    std::string sent;
    std::unique_ptr<CDemoGameConnection> server;
    std::unique_ptr<CDemoMsgClient> client;
};

}  // namespace

// Each check refuses with its own code; a good request passes.
TEST(DemoCreateTest, TheChecksRefuseEachBadField) {
    const DemoWorld world = DemoCreateTestWorld();
    // A copy of the demo account filled up to its slots with repeats of Alda. DemoCreateCheck gets
    // the account apart from the world, so the copy need not be part of the world, and the repeats
    // do not touch the search for taken names.
    DemoAccount full = world.accounts[0];
    full.characters.resize(full.slots, full.characters[0]);
    // A row holds one change to the good request, none when the function is empty, and the account
    // it is checked for. The accounts are pointed to, so world and full have to outlive the table.
    const struct {
        const char* name;
        std::function<void(DemoCreateRequest*)> change;
        const DemoAccount* account;
        EDemoCreateResult result;
    } cases[] = {
        {"good", nullptr, &world.accounts[0], DEMO_CREATE_OK},
        {"empty name", [](DemoCreateRequest* r) { r->name.clear(); }, &world.accounts[0], DEMO_CREATE_ERR_NAME_RULES},
        {"a digit", [](DemoCreateRequest* r) { r->name = u"Ayla2"; }, &world.accounts[0], DEMO_CREATE_ERR_NAME_RULES},
        {"twenty characters", [](DemoCreateRequest* r) { r->name = u"Aaaaaaaaaaaaaaaaaaaa"; }, &world.accounts[0],
         DEMO_CREATE_ERR_NAME_RULES},
        {"a rejected character", [](DemoCreateRequest* r) { r->name = u"Ay#la"; }, &world.accounts[0],
         DEMO_CREATE_ERR_NAME_RULES},
        {"the account's own name", [](DemoCreateRequest* r) { r->name = u"Alda"; }, &world.accounts[0],
         DEMO_CREATE_ERR_NAME_TAKEN},
        {"another account's name in other case", [](DemoCreateRequest* r) { r->name = u"Bren"; },
         &world.accounts[0], DEMO_CREATE_ERR_NAME_TAKEN},
        {"race 5", [](DemoCreateRequest* r) { r->appearance[CHAR_SELECT_APPEARANCE_RACE] = 5; }, &world.accounts[0],
         DEMO_CREATE_ERR_RACE},
        {"sex none", [](DemoCreateRequest* r) { r->appearance[CHAR_SELECT_APPEARANCE_SEX] = 2; }, &world.accounts[0],
         DEMO_CREATE_ERR_SEX},
        {"an unset value", [](DemoCreateRequest* r) { r->appearance[12] = DEMO_CREATE_APPEARANCE_UNSET; },
         &world.accounts[0], DEMO_CREATE_ERR_APPEARANCE},
        {"height 16", [](DemoCreateRequest* r) { r->appearance[DEMO_CHARACTER_SCALE_BYTE] = 16; },
         &world.accounts[0], DEMO_CREATE_ERR_APPEARANCE},
        {"a byte past the values", [](DemoCreateRequest* r) { r->appearance[MSN_MSG_APPEARANCE_BYTES - 1] = 1; },
         &world.accounts[0], DEMO_CREATE_ERR_APPEARANCE},
        {"profession none", [](DemoCreateRequest* r) { r->profession = 0; }, &world.accounts[0],
         DEMO_CREATE_ERR_PROFESSION},
        {"the monster profession", [](DemoCreateRequest* r) { r->profession = 9; }, &world.accounts[0],
         DEMO_CREATE_ERR_PROFESSION},
        {"level 0", [](DemoCreateRequest* r) { r->level = 0; }, &world.accounts[0], DEMO_CREATE_ERR_LEVEL},
        {"level 81", [](DemoCreateRequest* r) { r->level = 81; }, &world.accounts[0], DEMO_CREATE_ERR_LEVEL},
        {"a dye past 16 bits", [](DemoCreateRequest* r) { r->values[MSN_MSG_CREATE_VALUES - 1] = 0x10000; },
         &world.accounts[0], DEMO_CREATE_ERR_DYE},
        {"every slot taken", nullptr, &full, DEMO_CREATE_ERR_NO_SLOT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for the row, so the code that comes back belongs to this row's change alone.
        DemoCreateRequest request = DemoCreateTestRequest();
        if (c.change)
            c.change(&request);
        EXPECT_EQ(DemoCreateCheck(world, *c.account, request), c.result);
    }
}

// The new character's summary comes from the request; it wears the
// starting coat in the request's coat dyes, and the cape.
TEST(DemoCreateTest, TheCharacterTakesTheRequestsFields) {
    const DemoCreateRequest request = DemoCreateTestRequest();
    const DemoCharacter character = DemoCreateCharacter(request);
    EXPECT_EQ(character.name, u"Ayla");
    EXPECT_EQ(character.fields.m_race, 2u);
    EXPECT_EQ(character.fields.m_sex, 1u);
    EXPECT_EQ(character.fields.m_profession, 2u);
    EXPECT_EQ(character.fields.m_level, 1u);
    EXPECT_EQ(character.fields.m_mapId, DEMO_CHARACTER_DEFAULT_MAP);
    // Compares the summary's bytes only; the request's array is allowed to be longer, with zeros
    // behind them.
    EXPECT_EQ(memcmp(character.fields.m_appearance, request.appearance, CHAR_SELECT_SUMMARY_APPEARANCE_BYTES), 0);
    EXPECT_EQ(character.fields.m_equipment[0].m_itemId, DEMO_CREATE_ITEM_COAT);
    // The coat's four channels take the first four of the values 10, 11, 12, 13 and onward, in
    // order.
    EXPECT_EQ(std::vector<uint16_t>(character.fields.m_equipment[0].m_dyes, character.fields.m_equipment[0].m_dyes + 4),
              (std::vector<uint16_t>{10, 11, 12, 13}));
    EXPECT_EQ(character.fields.m_equipment[1].m_itemId, DEMO_CREATE_ITEM_CAPE);
    // The outfit has two pieces, so the next place must stay empty.
    EXPECT_EQ(character.fields.m_equipment[2].m_itemId, 0u);
}

// A creation's join: the ready gets the server's step, a good request the
// character's data, and the description's file keeps the character for the
// next start of the servers.
TEST(DemoCreateTest, AnAcceptedCharacterIsAnsweredAndStored) {
    const std::string path = ::testing::TempDir() + "demo-create-world.txt";
    {
        // The rig lives in this inner block, so the server and its store are gone before the file
        // is loaded again below; what the later checks find can come only from the file.
        CDemoCreateRig rig(path);
        ASSERT_TRUE(rig.client->Send(CDemoMsgWriter(MSN_MSG_SEND_HELLO).String(u"").Byte(0).Byte(0)));
        // Takes out the answer to the hello, so that the next comparison sees the answer to the
        // ready alone.
        rig.client->Received();
        ASSERT_TRUE(rig.client->Send(CDemoMsgWriter(MSN_MSG_SEND_READY_LANGUAGES).Byte(0).Byte(0)));
        // The whole answer is compared: the step is a bare message id with no body, and nothing
        // else may come with it.
        EXPECT_EQ(rig.client->Received(), CDemoMsgWriter(MSN_MSG_RECV_SERVER_STEP).Bytes());
        ASSERT_TRUE(rig.client->Send(CDemoMsgWriter(MSN_MSG_SEND_STEP_DONE)));
        ASSERT_TRUE(rig.client->Send(DemoCreateTestWire(DemoCreateTestRequest())));
        EXPECT_TRUE(rig.Logged("game recv CharacterCreate(110) c1 name 'Ayla' account=demo character creation accepted"))
            << ::testing::PrintToString(rig.log.Lines());
        const std::vector<uint8_t> data = rig.client->Received();
        // 377: the id, 16 unused bytes, the name, a word, the summary.
        const size_t nameAt = 2 + 32;
        // "Ayla" fills 10 bytes, four characters of 2 bytes and 2 more, then come a word and the
        // summary's length of 2 bytes each. So the length stands at nameAt + 12 and the summary at
        // nameAt + 14; a name of another length would move both.
        ASSERT_EQ(data.size(), nameAt + 10 + 2 + 2 + CHAR_SELECT_SUMMARY_BYTES);
        uint16_t msgId, summaryBytes;
        // The numbers are copied out of the byte buffer because their places in it need not be
        // aligned.
        memcpy(&msgId, data.data(), 2);
        memcpy(&summaryBytes, data.data() + nameAt + 12, 2);
        EXPECT_EQ(msgId, MSN_MSG_RECV_CHARACTER_DATA);
        EXPECT_EQ(summaryBytes, CHAR_SELECT_SUMMARY_BYTES);
        uint8_t summary[CHAR_SELECT_SUMMARY_BYTES];
        // The expected bytes come from DemoCreateCharacter itself, so this proves that the
        // character is sent unchanged; the test before this one checks that its fields are right.
        CharSelectSummaryWrite(DemoCreateCharacter(DemoCreateTestRequest()).fields, summary);
        EXPECT_EQ(memcmp(data.data() + nameAt + 14, summary, sizeof(summary)), 0);
        // Alda, who was there from the start, and the new Ayla.
        EXPECT_EQ(rig.CharacterCount(), 2u);
        // A second request on the same join is not a creation any more.
        EXPECT_FALSE(rig.client->Send(DemoCreateTestWire(DemoCreateTestRequest(u"Brin"))));
        // Brin differs from the taken bren by a letter, so the name is not what stops this
        // request: the first one has used up the join.
        EXPECT_EQ(rig.CharacterCount(), 2u);
    }
    DemoWorld restarted;
    std::string error;
    ASSERT_TRUE(DemoWorldLoad(path, &restarted, &error)) << error;
    // The pointer leads into restarted, which must stay alive while stored is read.
    const DemoCharacter* stored = restarted.Find("demo")->FindCharacter(u"Ayla");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->fields.m_profession, 2u);
    EXPECT_EQ(memcmp(stored->fields.m_appearance, DemoCreateTestRequest().appearance,
                     CHAR_SELECT_SUMMARY_APPEARANCE_BYTES),
              0);
    std::remove(path.c_str());
}

// A refused request is answered with the server's error record of its
// code and ends the connection; the world keeps what it had.
TEST(DemoCreateTest, ARefusedRequestIsAnsweredWithItsCodeAndLogged) {
    // The last row sends a good request over a map's join, so its refusal comes from the join and
    // not from a field, and its log line names the character that joined. An empty function leaves
    // the request as it is.
    const struct {
        const char* name;
        uint32_t gameType;
        std::u16string characterName;
        std::function<void(DemoCreateRequest*)> change;
        EDemoCreateResult result;
        const char* logged;
    } cases[] = {
        {"bad name", MSN_GAME_TYPE_CHARCREATE, u"Ay1a", nullptr, DEMO_CREATE_ERR_NAME_RULES,
         "name 'Ay1a' account=demo character creation refused 200"},
        {"taken name", MSN_GAME_TYPE_CHARCREATE, u"Alda", nullptr, DEMO_CREATE_ERR_NAME_TAKEN,
         "name 'Alda' account=demo character creation refused 201"},
        {"race", MSN_GAME_TYPE_CHARCREATE, u"Ayla",
         [](DemoCreateRequest* r) { r->appearance[CHAR_SELECT_APPEARANCE_RACE] = 9; }, DEMO_CREATE_ERR_RACE,
         "refused 202"},
        {"profession", MSN_GAME_TYPE_CHARCREATE, u"Ayla", [](DemoCreateRequest* r) { r->profession = 10; },
         DEMO_CREATE_ERR_PROFESSION, "refused 204"},
        {"appearance", MSN_GAME_TYPE_CHARCREATE, u"Ayla", [](DemoCreateRequest* r) { r->appearance[0] = 255; },
         DEMO_CREATE_ERR_APPEARANCE, "refused 205"},
        {"a map's join", 3, u"Ayla", nullptr, DEMO_CREATE_ERR_NOT_CREATING,
         "name 'Ayla' account=demo character=Alda refused 209"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new connection for the row, because a refusal ends the one it came on.
        CDemoCreateRig rig(std::string(), c.gameType);
        rig.Walk();
        DemoCreateRequest request = DemoCreateTestRequest(c.characterName);
        if (c.change)
            c.change(&request);
        // False here means that the server has ended the connection; its error record was written
        // before that and can still be read.
        EXPECT_FALSE(rig.client->Send(DemoCreateTestWire(request)));
        const StsErrorPacked error{int16_t(c.result), DEMO_GAME_SERVER, DEMO_CREATE_MODULE, 0};
        const std::vector<uint8_t> received = rig.client->Received();
        const std::vector<uint8_t> head = CDemoMsgWriter(1).Error(error).Bytes();
        // The size has to be checked first: std::equal reads as many bytes from received as the
        // range of head has.
        ASSERT_GE(received.size(), head.size());
        // The last byte of head is left out, so the comparison covers the parts that the message
        // lists and not the record's end.
        EXPECT_TRUE(std::equal(head.begin(), head.end() - 1, received.begin())) << "message 1, code, server, module";
        EXPECT_TRUE(rig.Logged(c.logged)) << ::testing::PrintToString(rig.log.Lines());
        EXPECT_EQ(rig.CharacterCount(), 1u);
    }
}

// A request cut short waits for the rest and adds nothing; one whose name
// runs past its room does not unpack and ends the connection.
TEST(DemoCreateTest, ATruncatedRequestAddsNothing) {
    // The first 2 bytes are the message id, which the writer of the cut message puts in by itself.
    // Copying size - 10 bytes from offset 2 leaves off the last 8: of 100 bytes, those from 2 to
    // 91 are sent.
    const std::vector<uint8_t> whole = DemoCreateTestWire(DemoCreateTestRequest()).Bytes();
    CDemoMsgWriter cut(MSN_MSG_SEND_CHARACTER_CREATE);
    cut.Raw(whole.data() + 2, whole.size() - 10);
    // Four characters more than the field takes, so unpacking fails and the name rules never see
    // this name.
    const std::u16string longName(MSN_MSG_NAME_CHARS + 4, u'a');
    const struct {
        const char* name;
        CDemoMsgWriter wire;
        bool served;
    } cases[] = {
        {"cut short", cut, true},
        {"a name past its room", DemoCreateTestWire(DemoCreateTestRequest(longName)), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDemoCreateRig rig;
        rig.Walk();
        // The short request leaves the connection open, as its missing bytes could still arrive;
        // the long name closes it.
        EXPECT_EQ(rig.client->Send(c.wire), c.served);
        EXPECT_EQ(rig.CharacterCount(), 1u);
        // A request that reaches the checks is logged with its name, so the lack of such a line
        // shows that neither message got that far.
        for (const std::string& line : rig.log.Lines())
            EXPECT_EQ(line.find("CharacterCreate(110) c1 name"), std::string::npos) << line;
    }
}
