// Signing in through the view's road against the demo servers in this
// process: the view's Login goes to the demo portal over TLS with SRP and
// on to the demo authentication server, as a user of `make run` signs in.

#include "Apps/DemoServers/DemoAuth.h"
#include "Apps/DemoServers/DemoGame.h"
#include "Apps/DemoServers/DemoMsgClient.h"
#include "Apps/DemoServers/DemoPortal.h"
#include "Apps/DemoServers/DemoServers.h"

#include "Game/Char/ConstChar.h"

#include "Engine/Event/Evt.h"
#include "Engine/FileCli/FcServer.h"
#include "Game/Net/GcGame.h"
#include "Game/Mission/MsnMsg.h"
#include "Game/Net/GcTrans.h"
#include "Game/View/ViewLoopbackTestUtil.h"
#include "Services/PortalCli/PortalCliAuth.h"
#include "Services/TlsSrp/TlsSrpTestLink.h"
#include "Tests/Peers/GnutlsTestPeer.h"
#include "Tests/TestFiles.h"
#include "Tests/TestFolder.h"
#include "Tests/TestText.h"
#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

namespace {

const char DEMO_SIGN_IN_ACCOUNT[] = "demo@example.com";
const char DEMO_SIGN_IN_PASSWORD[] = "right-pass-word";
const char16_t DEMO_SIGN_IN_CHARACTER[] = u"Alda";

// The content key of the world: 32 bytes that differ from one another.
std::vector<uint8_t> DemoSignInContentKey() {
    std::vector<uint8_t> key;
    for (uint8_t i = 0; i < 32; ++i)
        key.push_back(uint8_t(0xA0 + i));
    return key;
}

// Every read of the message clock is a second later, so that the flush
// limit of a connection never holds a message back.
std::atomic<uint32_t> s_demoSignInMs{0};
uint32_t DemoSignInClock() {
    return s_demoSignInMs += 1000;
}

class DemoServersSignInTest : public testing::Test {
protected:
    void SetUp() override {
        DemoWorld world;
        std::string error;
        ASSERT_TRUE(DemoWorldSetPassword(&world, DEMO_SIGN_IN_ACCOUNT, DEMO_SIGN_IN_PASSWORD,
                                         DEMO_SIGN_IN_CHARACTER, &error))
            << error;
        DescribeCharacters(&world.accounts[0]);
        if (!m_salt.empty()) {
            world.accounts[0].salt = m_salt;
            world.accounts[0].verifier = GnutlsTestVerifier(DEMO_SIGN_IN_ACCOUNT, DEMO_SIGN_IN_PASSWORD, m_salt);
        }
        m_account = world.accounts[0];
        world.contentKey = m_contentKey;
        // Served from a file, as `make run` serves it.
        ASSERT_TRUE(m_folder.Valid());
        ASSERT_TRUE(DemoWorldSave(WorldFile(), world, &error)) << error;
        // The game server at the client's game port.
        DemoServersOptions options;
        options.gamePort = FcGetServerPort();
        ASSERT_TRUE(m_servers.Start(WorldFile(), options, &error)) << error;

        MsgConnSetClock(DemoSignInClock);
        m_modules = std::make_unique<CViewSessionTestModules>();
        ParamSetString(PARAM_STRING_PORTAL, m_servers.GetPortalAddressText().c_str());
        GcConnSetAuthServer(m_servers.GetAuthAddressText().c_str());
        ViewContextCreateWith(VIEW_CONTEXT_DEFAULT, m_modules->Neighbours());
        m_view = ViewContextGetDefault();
        ASSERT_EQ(m_view->Initialize(nullptr, &m_record), 1u);
        ASSERT_EQ(m_view->GetView(), uint32_t(VIEW_LOGIN));
    }
    void TearDown() override {
        ViewLoopbackEnd(&m_view, &m_modules, m_saved);
        m_servers.Stop();
    }

    [[nodiscard]] testing::AssertionResult StepUntil(const char* what, const std::function<bool()>& done) {
        return TestPumpUntil(what, done, [this](int) {
            m_modules->prefs.Step(1);
            std::this_thread::yield();
        });
    }
    // The account's characters beyond the one it signs up with.
    virtual void DescribeCharacters(DemoAccount* account) {}
    std::string WorldFile() const { return m_folder.Path("world.txt"); }
    bool LogHolds(const std::string& text) const {
        for (const std::string& line : m_servers.GetLog().Lines()) {
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

    // The account's salt, with GnuTLS's verifier, when not empty.
    std::vector<uint8_t> m_salt;
    CTestFolder m_folder{"DemoServersSignIn"};
    CDemoServers m_servers;
    DemoAccount m_account;
    const std::vector<uint8_t> m_contentKey = DemoSignInContentKey();
    std::unique_ptr<CViewSessionTestModules> m_modules;
    View::CContext* m_view = nullptr;
    LoginRecord m_record{};
    const ViewLoopbackSaved m_saved{};
};

std::string DemoSignInHex(const std::vector<uint8_t>& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t byte : bytes)
        text += {digits[byte >> 4], digits[byte & 15]};
    return text;
}

}  // namespace

TEST_F(DemoServersSignInTest, TheRightPasswordReachesCharacterSelectAndOthersAreRefused) {
    struct Case {
        const char* name;
        const char* account;
        const char* password;
        bool signsIn;
        std::vector<std::string> logged;  // texts of server log lines
    };
    const Case cases[] = {
        {"right password", DEMO_SIGN_IN_ACCOUNT, DEMO_SIGN_IN_PASSWORD, true,
         {"portal recv Auth/StartTls", "portal recv TlsHandshake", "Auth/LoginFinish c1 200",
          "Auth/RequestGameToken c1 200", "auth recv Login c1 ok account=demo@example.com",
          "auth send LoginRecord c1 ok, content key handed out", "auth send Result c1 login ok"}},
        {"wrong password", DEMO_SIGN_IN_ACCOUNT, "wrong-pass-word", false,
         {"portal send TlsHandshake", "refused sign-in"}},
        {"unknown account", "nobody@example.com", DEMO_SIGN_IN_PASSWORD, false, {"refused sign-in"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (&c != cases) {
            TearDown();
            ASSERT_NO_FATAL_FAILURE(SetUp());
        }
        m_view->Login(TestWiden(c.account).c_str(), TestWiden(c.password).c_str(), 0);
        const uint32_t outcome = c.signsIn ? VIEW_MSG_LOGIN_DONE : VIEW_MSG_LOGIN_FAILED;
        ASSERT_TRUE(StepUntil("the sign-in's end", [&] { return m_modules->frame.Last(outcome) != nullptr; }));
        if (c.signsIn) {
            ASSERT_TRUE(StepUntil("character select", [&] { return m_view->GetView() == VIEW_CHAR_SELECT; }));
            GcCharacter character{};
            ASSERT_EQ(GcGetCharacterCount(), 1u);
            ASSERT_TRUE(GcGetCharacter(0, &character));
            EXPECT_EQ(std::u16string(character.name), DEMO_SIGN_IN_CHARACTER);
            // The login answer's server data is the world's content key.
            EXPECT_EQ(m_modules->content.contentKey, m_contentKey);
        } else {
            // The refused handshake reaches the view as the portal's bad
            // record MAC: the result the login screen's error text reads.
            const StsErrorPacked result = m_modules->frame.Last(outcome)->As<StsErrorPacked>();
            EXPECT_EQ(result.code, PORTAL_CLI_AUTH_ERR_BAD_RECORD_MAC);
            EXPECT_EQ(result.module, PORTAL_CLI_AUTH_MODULE);
            EXPECT_EQ(m_view->GetView(), uint32_t(VIEW_LOGIN));
        }
        for (const std::string& text : c.logged)
            EXPECT_TRUE(m_servers.GetLog().WaitFor(text, std::chrono::seconds(10))) << text;
        // No secret of the sign-in stands in the log.
        for (const std::string& secret :
             {std::string(c.password), DemoSignInHex(m_account.verifier), DemoSignInHex(m_account.salt),
              DemoSignInHex(m_contentKey)})
            EXPECT_FALSE(LogHolds(secret)) << secret;
    }
}

// RFC 5054 hashes a salt's bytes as they stand, leading zero bytes too: the
// client signs in with every salt to gnutls-serv and through the demo
// portal (both GnuTLS) with GnuTLS's verifier, which the demo servers'
// --add-account makes alike.
TEST_F(DemoServersSignInTest, EverySaltSignsInToGnutlsAndThroughTheDemoPortal) {
    // 16 bytes A0 A1 .. AF, the first zeros of them zero.
    const auto salt = [](unsigned zeros) {
        std::vector<uint8_t> bytes;
        for (uint8_t i = 0; i < 16; ++i)
            bytes.push_back(i < zeros ? 0 : uint8_t(0xA0 + i));
        return bytes;
    };
    const struct {
        const char* name;
        std::vector<uint8_t> salt;
    } cases[] = {
        {"no zero byte", salt(0)},
        {"a leading zero byte", salt(1)},
        {"two leading zero bytes", salt(2)},
        {"four bytes, the first zero", {0x00, 0x01, 0x02, 0x03}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> verifier = GnutlsTestVerifier(DEMO_SIGN_IN_ACCOUNT, DEMO_SIGN_IN_PASSWORD, c.salt);
        ASSERT_FALSE(verifier.empty());
        EXPECT_EQ(DemoWorldVerifier(DEMO_SIGN_IN_ACCOUNT, DEMO_SIGN_IN_PASSWORD, c.salt), verifier);

        CGnutlsTestServer gnutls(GNUTLS_TEST_SRP_AES256, DEMO_SIGN_IN_ACCOUNT, c.salt, verifier);
        ASSERT_TRUE(gnutls.Ready()) << gnutls.Log();
        CTlsSrpTestLink link;
        link.SignIn(gnutls.Port(), DEMO_SIGN_IN_ACCOUNT, DEMO_SIGN_IN_PASSWORD);
        EXPECT_EQ(link.completions, std::vector<unsigned>{0xC020});
        EXPECT_TRUE(link.alertsReceived.empty());

        TearDown();
        m_salt = c.salt;
        ASSERT_NO_FATAL_FAILURE(SetUp());
        m_view->Login(TestWiden(DEMO_SIGN_IN_ACCOUNT).c_str(), TestWiden(DEMO_SIGN_IN_PASSWORD).c_str(), 0);
        ASSERT_TRUE(StepUntil("the sign-in's end", [&] {
            return m_modules->frame.Last(VIEW_MSG_LOGIN_DONE) || m_modules->frame.Last(VIEW_MSG_LOGIN_FAILED);
        }));
        EXPECT_NE(m_modules->frame.Last(VIEW_MSG_LOGIN_DONE), nullptr);
        EXPECT_TRUE(m_servers.GetLog().WaitFor("signed in account=demo@example.com", std::chrono::seconds(10)));
    }
}

// The portal reads the change and refuses it with its record, which the
// view broadcasts as the failed change; the world description stays as it
// was and nothing of either password reaches the log.
TEST_F(DemoServersSignInTest, APasswordChangeIsRefusedWithThePortalsRecordAndNothingIsStored) {
    m_view->Login(TestWiden(DEMO_SIGN_IN_ACCOUNT).c_str(), TestWiden(DEMO_SIGN_IN_PASSWORD).c_str(), 0);
    ASSERT_TRUE(StepUntil("character select", [&] { return m_view->GetView() == VIEW_CHAR_SELECT; }));
    const std::vector<uint8_t> before = TestReadFile(WorldFile());
    const char newPassword[] = "newer-pass-wd";  // the protocol takes 15 characters

    m_view->ChangePassword(TestWiden(DEMO_SIGN_IN_PASSWORD).c_str(), TestWiden(newPassword).c_str());
    EXPECT_NE(m_modules->frame.Last(VIEW_MSG_PASSWORD_REQUESTED), nullptr);
    ASSERT_TRUE(StepUntil("the change's end", [&] { return m_modules->frame.Last(VIEW_MSG_PASSWORD_FAILED) != nullptr; }));
    const StsErrorPacked result = m_modules->frame.Last(VIEW_MSG_PASSWORD_FAILED)->As<StsErrorPacked>();
    EXPECT_EQ(result.code, DEMO_PORTAL_ERR_NOT_SERVED);
    EXPECT_EQ(result.server, DEMO_PORTAL_SERVER);
    EXPECT_EQ(result.module, DEMO_PORTAL_MODULE);
    EXPECT_EQ(m_modules->frame.Last(VIEW_MSG_PASSWORD_DONE), nullptr);

    EXPECT_TRUE(m_servers.GetLog().WaitFor("Auth/ChangeMyPassword c1 400 error 3", std::chrono::seconds(10)));
    EXPECT_EQ(TestReadFile(WorldFile()), before);
    for (const std::string& secret : {std::string(DEMO_SIGN_IN_PASSWORD), std::string(newPassword),
                                      DemoSignInHex(m_account.verifier), DemoSignInHex(m_account.salt)})
        EXPECT_FALSE(LogHolds(secret)) << secret;
}

namespace {

const char16_t DEMO_SIGN_IN_SECOND[] = u"Bren";

// Two characters in seven slots: the sign-up's Alda as she stands and a
// dressed, dyed Krevv engineer.
class DemoServersCharacterTest : public DemoServersSignInTest {
protected:
    void DescribeCharacters(DemoAccount* account) override {
        DemoCharacter second = DemoCharacterMake(DEMO_SIGN_IN_SECOND);
        second.fields.m_race = CHAR_RACE_KREVV;
        second.fields.m_sex = CHAR_SEX_MALE;
        second.fields.m_profession = CHAR_PROFESSION_ENGINEER;
        second.fields.m_level = 42;
        second.fields.m_mapId = 0x1234;
        second.fields.m_appearance[DEMO_CHARACTER_SCALE_BYTE] = 9;
        second.fields.m_equipment[0] = {100, {1, 2, 3, 4}};
        second.fields.m_equipment[1] = {102, {9, 0, 0, 7}};
        account->characters.push_back(second);
        account->slots = 7;
    }

    [[nodiscard]] testing::AssertionResult SignIn() {
        m_view->Login(TestWiden(DEMO_SIGN_IN_ACCOUNT).c_str(), TestWiden(DEMO_SIGN_IN_PASSWORD).c_str(), 0);
        return StepUntil("character select", [&] { return m_view->GetView() == VIEW_CHAR_SELECT; });
    }
    // The client's entry of that name, listed or not.
    GcCharacter ClientCharacter(const char16_t* name) {
        GcCharacter character{};
        EXPECT_TRUE(GcFindCharacter(name, &character)) << DemoCharacterNameText(name);
        return character;
    }
    std::vector<std::u16string> StoredCharacters() {
        DemoWorld world;
        std::string error;
        EXPECT_TRUE(DemoWorldLoad(WorldFile(), &world, &error)) << error;
        std::vector<std::u16string> names;
        for (const DemoCharacter& character : world.accounts.at(0).characters)
            names.push_back(character.name);
        return names;
    }
};

}  // namespace

TEST_F(DemoServersCharacterTest, TheLoginCarriesEachCharacterWithItsSummaryAndTheSlots) {
    ASSERT_TRUE(SignIn());
    ASSERT_EQ(GcGetCharacterCount(), 2u);
    EXPECT_EQ(GcGetAccountRecordValue(DEMO_AUTH_RECORD_EXTRA_SLOTS), 2u) << "seven slots: two beyond the five";
    const struct {
        const char16_t* name;
        uint16_t map;
        uint8_t level, profession, race, sex;
        uint32_t firstItem;
        uint16_t lastDye;  // of the second entry
    } expected[] = {
        {DEMO_SIGN_IN_CHARACTER, DEMO_CHARACTER_DEFAULT_MAP, 1, CHAR_PROFESSION_WARRIOR, CHAR_RACE_HUMAN,
         CHAR_SEX_FEMALE, 0, 0},
        {DEMO_SIGN_IN_SECOND, 0x1234, 42, CHAR_PROFESSION_ENGINEER, CHAR_RACE_KREVV, CHAR_SEX_MALE, 100, 7},
    };
    for (uint32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(DemoCharacterNameText(expected[i].name));
        GcCharacter character{};
        ASSERT_TRUE(GcGetCharacter(i, &character));
        EXPECT_EQ(std::u16string(character.name), expected[i].name) << "in the description's order";
        EXPECT_EQ(character.timerSeconds, 0u) << "listed";
        ASSERT_EQ(character.dataBytes, uint32_t(CHAR_SELECT_SUMMARY_BYTES));
        const uint8_t* summary = character.data;
        EXPECT_EQ(summary[1] | summary[2] << 8, expected[i].map);
        EXPECT_EQ(summary[4], expected[i].level);
        EXPECT_EQ(summary[5], expected[i].profession);
        EXPECT_EQ(summary[6 + 27], expected[i].race);
        EXPECT_EQ(summary[6 + 29], expected[i].sex);
        EXPECT_EQ(summary[61] | summary[62] << 8, int(expected[i].firstItem));
        EXPECT_EQ(summary[61 + 12 + 10] | summary[61 + 12 + 11] << 8, expected[i].lastDye);
        uint8_t summaryBytes[CHAR_SELECT_SUMMARY_BYTES];
        CharSelectSummaryWrite(m_account.characters[i].fields, summaryBytes);
        EXPECT_EQ(memcmp(summary, summaryBytes, sizeof(summaryBytes)), 0);
    }
    EXPECT_NE(memcmp(ClientCharacter(DEMO_SIGN_IN_CHARACTER).id, ClientCharacter(DEMO_SIGN_IN_SECOND).id, 16), 0)
        << "each character has an id of its own";
    EXPECT_TRUE(m_servers.GetLog().WaitFor("auth send Character c1 2 of 2 character=Bren, summary of 153 bytes",
                                           std::chrono::seconds(10)));
    EXPECT_TRUE(m_servers.GetLog().WaitFor("7 character slots", std::chrono::seconds(10)));
}

TEST_F(DemoServersCharacterTest, ADeletedCharacterLeavesTheListAndTheFileAndASelectionNamesTheGameServer) {
    ASSERT_TRUE(SignIn());
    GcDeleteCharacter(DEMO_SIGN_IN_CHARACTER);
    ASSERT_TRUE(StepUntil("the deletion", [&] { return m_modules->frame.Last(VIEW_MSG_DELETE_DONE) != nullptr; }));
    EXPECT_NE(ClientCharacter(DEMO_SIGN_IN_CHARACTER).timerSeconds, 0u) << "no longer listed";
    EXPECT_EQ(ClientCharacter(DEMO_SIGN_IN_SECOND).timerSeconds, 0u);
    EXPECT_EQ(StoredCharacters(), std::vector<std::u16string>{DEMO_SIGN_IN_SECOND});
    EXPECT_TRUE(m_servers.GetLog().WaitFor("auth recv DeleteCharacter c1 ok account=demo@example.com character=Alda",
                                           std::chrono::seconds(10)));

    // Gone from the server too: a second deletion is refused and the file
    // stays as it is.
    const std::vector<uint8_t> before = TestReadFile(WorldFile());
    GcDeleteCharacter(DEMO_SIGN_IN_CHARACTER);
    ASSERT_TRUE(StepUntil("the refusal", [&] { return m_modules->frame.Last(VIEW_MSG_DELETE_FAILED) != nullptr; }));
    const auto refused = m_modules->frame.Last(VIEW_MSG_DELETE_FAILED)->As<GcCharacterDeleteResult>();
    EXPECT_EQ(refused.error.code, DEMO_AUTH_ERR_NO_SUCH_CHARACTER);
    EXPECT_EQ(std::u16string(refused.name), DEMO_SIGN_IN_CHARACTER);
    EXPECT_EQ(TestReadFile(WorldFile()), before);

    // The selection reaches the server with the character's name and is
    // answered with the game server and the character's id.
    GcSelectCharacter(DEMO_SIGN_IN_SECOND);
    ASSERT_TRUE(StepUntil("the selection", [&] { return m_modules->frame.Last(VIEW_MSG_SELECT_DONE) != nullptr; }));
    EXPECT_TRUE(m_servers.GetLog().WaitFor("auth recv SelectCharacter c1 ok account=demo@example.com character=Bren",
                                           std::chrono::seconds(10)));
    uint8_t selected[16];
    GcGetSelectedCharacterId(selected);
    EXPECT_EQ(memcmp(selected, ClientCharacter(DEMO_SIGN_IN_SECOND).id, 16), 0);
}

namespace {

// The results of the client's redirect and join transactions, as the
// mission client hears them.
struct DemoJoinResults {
    std::vector<GcRedirectResult> redirects;
    std::vector<GcJoinResult> joins;
};
DemoJoinResults s_demoJoinResults;

template <class T>
void DemoJoinTake(const void* payload, std::vector<T>* into) {
    EvtPostHeader header;
    memcpy(&header, payload, sizeof(header));
    T result{};
    memcpy(&result, static_cast<const uint8_t*>(payload) + sizeof(header), std::min<size_t>(header.bytes, sizeof(T)));
    into->push_back(result);
}

void DemoJoinOnResult(const EvtRecord*, const void* payload) {
    EvtPostHeader header;
    memcpy(&header, payload, sizeof(header));
    if (header.code == GC_EVENT_REDIRECT)
        DemoJoinTake(payload, &s_demoJoinResults.redirects);
    else if (header.code == GC_EVENT_JOIN)
        DemoJoinTake(payload, &s_demoJoinResults.joins);
}

class DemoServersJoinTest : public DemoServersCharacterTest {
protected:
    void SetUp() override {
        s_demoJoinResults = {};
        ASSERT_NO_FATAL_FAILURE(DemoServersCharacterTest::SetUp());
        EvtAddHandler(EVENT_QUEUED, DemoJoinOnResult, 0);
    }
    void TearDown() override {
        EvtRemoveHandler(EVENT_QUEUED, DemoJoinOnResult);
        DemoServersCharacterTest::TearDown();
    }
    [[nodiscard]] testing::AssertionResult Select(const char16_t* name) {
        GcSelectCharacter(name);
        return StepUntil("the selection", [&] { return m_modules->frame.Last(VIEW_MSG_SELECT_DONE) != nullptr; });
    }
    // The redirect of the chosen character to mapId (0: its own map).
    [[nodiscard]] testing::AssertionResult Redirect(const char16_t* name, uint32_t mapId) {
        const size_t before = s_demoJoinResults.redirects.size();
        GcGameRedirect(DEMO_JOIN_GAME_TYPE, 0, mapId, 0, name, ClientCharacter(name).id);
        return StepUntil("the redirect", [&] { return s_demoJoinResults.redirects.size() > before; });
    }
    [[nodiscard]] testing::AssertionResult Join(uint32_t joinKey, uint32_t mapId, const NetAddress& address) {
        const size_t before = s_demoJoinResults.joins.size();
        GcGameJoin(joinKey, mapId, address, DEMO_JOIN_VALUE, 0);
        return StepUntil("the join", [&] { return s_demoJoinResults.joins.size() > before; });
    }

    static constexpr uint32_t DEMO_JOIN_GAME_TYPE = 3;
    static constexpr uint32_t DEMO_JOIN_VALUE = 1;
};

}  // namespace

// The redirect of the chosen character names the game server and a join
// of the character's map (or the one asked for); the game server takes
// that join once, from the same login, and refuses any other.
TEST_F(DemoServersJoinTest, TheRedirectsJoinIsTakenOnceByTheGameServer) {
    ASSERT_TRUE(SignIn());
    ASSERT_TRUE(Select(DEMO_SIGN_IN_SECOND));
    ASSERT_TRUE(Redirect(DEMO_SIGN_IN_SECOND, 0));
    const GcRedirectResult redirect = s_demoJoinResults.redirects.back();
    EXPECT_EQ(redirect.error.code, 0);
    EXPECT_EQ(redirect.values[1], 0x1234u) << "the character's own map";
    EXPECT_EQ(AddressGetPort(redirect.address), m_servers.GetGamePort());
    EXPECT_EQ(ntohl(redirect.address.ipv4), m_servers.GetGameHost());
    EXPECT_TRUE(m_servers.GetLog().WaitFor("auth recv Redirect c1 ok account=demo@example.com character=Bren game type 3 "
                                           "map 4660",
                                           std::chrono::seconds(10)));

    // A join under another key is refused in the key exchange.
    ASSERT_TRUE(Join(redirect.values[0] + 1, redirect.values[1], redirect.address));
    EXPECT_EQ(s_demoJoinResults.joins.back().error.code, DEMO_GAME_ERR_JOIN_REFUSED);
    EXPECT_EQ(s_demoJoinResults.joins.back().error.server, DEMO_GAME_SERVER);
    EXPECT_TRUE(m_servers.GetLog().WaitFor("game recv Join c1 refused", std::chrono::seconds(10)));

    ASSERT_TRUE(Join(redirect.values[0], redirect.values[1], redirect.address));
    EXPECT_EQ(s_demoJoinResults.joins.back().error.code, 0);
    EXPECT_TRUE(m_servers.GetLog().WaitFor("game recv Join c2 ok account=demo@example.com character=Bren map 4660",
                                           std::chrono::seconds(10)));

    // Used up: the same join again is refused.
    GcGameClose();
    ASSERT_TRUE(Join(redirect.values[0], redirect.values[1], redirect.address));
    EXPECT_EQ(s_demoJoinResults.joins.back().error.code, DEMO_GAME_ERR_JOIN_REFUSED);

    // A map asked for is the join's map.
    ASSERT_TRUE(Redirect(DEMO_SIGN_IN_SECOND, 15));
    EXPECT_EQ(s_demoJoinResults.redirects.back().values[1], 15u);
    // No key of the join stands in the log.
    EXPECT_FALSE(LogHolds(std::to_string(redirect.values[0])));
}

// A redirect before a selection names no game server.
TEST_F(DemoServersJoinTest, ARedirectBeforeTheSelectionIsRefused) {
    ASSERT_TRUE(SignIn());
    ASSERT_TRUE(Redirect(DEMO_SIGN_IN_SECOND, 0));
    EXPECT_EQ(s_demoJoinResults.redirects.back().error.code, DEMO_AUTH_ERR_NO_CHARACTER_CHOSEN);
    EXPECT_TRUE(m_servers.GetLog().WaitFor("auth recv Redirect c1 refused: no character chosen",
                                           std::chrono::seconds(10)));
}

// The client's redirect into character creation needs no chosen
// character: its join has no map, and the game server takes it.
TEST_F(DemoServersJoinTest, ACreationsRedirectNeedsNoSelection) {
    ASSERT_TRUE(SignIn());
    const size_t before = s_demoJoinResults.redirects.size();
    GcGameRedirectDefault();
    ASSERT_TRUE(StepUntil("the redirect", [&] { return s_demoJoinResults.redirects.size() > before; }));
    const GcRedirectResult redirect = s_demoJoinResults.redirects.back();
    EXPECT_EQ(redirect.error.code, 0);
    EXPECT_EQ(redirect.values[1], 0u) << "no map";
    EXPECT_TRUE(m_servers.GetLog().WaitFor("auth recv Redirect c1 ok account=demo@example.com character creation",
                                           std::chrono::seconds(10)));
    ASSERT_TRUE(Join(redirect.values[0], redirect.values[1], redirect.address));
    EXPECT_EQ(s_demoJoinResults.joins.back().error.code, 0);
    EXPECT_TRUE(m_servers.GetLog().WaitFor("game recv Join c1 ok account=demo@example.com character creation map 0",
                                           std::chrono::seconds(10)));

    // The mission client's creation request: the character is stored and
    // its data reach the client's list.
    MsCliSendHello(u"", 0);
    MsnMsgSendId(MSN_MSG_SEND_READY);
    ASSERT_TRUE(StepUntil("the server's step", [&] { return LogHolds("game send ServerStep(379) c1 ok character creation"); }));
    MsnCharacterCreate create{};
    create.name = u"Ayla";
    create.appearance[CHAR_SELECT_APPEARANCE_RACE] = CHAR_RACE_HUMAN;
    create.appearance[CHAR_SELECT_APPEARANCE_SEX] = CHAR_SEX_FEMALE;
    create.profession = CHAR_PROFESSION_WARRIOR;
    create.level = 1;
    ASSERT_TRUE(MsCliSendCharacterCreate(create));
    EXPECT_TRUE(StepUntil("the creation", [&] {
        return LogHolds("game recv CharacterCreate(110) c1 name 'Ayla' account=demo@example.com character creation "
                        "accepted");
    }));
    EXPECT_TRUE(StepUntil("the character's data", [] {
        GcCharacter character{};
        return GcFindCharacter(u"Ayla", &character);
    }));
    const std::vector<std::u16string> stored = StoredCharacters();
    EXPECT_NE(std::find(stored.begin(), stored.end(), u"Ayla"), stored.end());
}

namespace {

// A client of the demo game server over a socket: the connect header of
// a join, the key exchange with the client's private value 1, then
// enciphered messages.
class CDemoGameSocket {
public:
    CDemoGameSocket(uint32_t host, uint16_t port) {
        m_socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(host);
        address.sin_port = htons(port);
        m_connected = m_socket >= 0 && connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }
    ~CDemoGameSocket() {
        if (m_socket >= 0)
            close(m_socket);
    }
    bool Key(const std::string& header) {
        const uint8_t packet[6] = {0, 6, 2, 0, 0, 0};
        uint8_t reply[22];
        if (!m_connected || !SendRaw(header.data(), header.size()) || !SendRaw(packet, sizeof(packet)) ||
            !ReadRaw(reply, sizeof(reply), 10000) || reply[0] != 1)
            return false;
        unsigned paramBytes = 0;
        DemoMsgKeyReply(reply + 2, MsgKeyExchangeDefaultParams(&paramBytes) + 72, &m_ciphers);
        return true;
    }
    bool Send(const CDemoMsgWriter& message) {
        const std::vector<uint8_t> wire =
            DemoMsgRun(m_ciphers.send.get(), message.Bytes().data(), unsigned(message.Bytes().size()));
        return SendRaw(wire.data(), wire.size());
    }
    // The next bytes the server sends within limitMs, deciphered; empty
    // when they did not come.
    std::vector<uint8_t> Read(size_t bytes, int limitMs) {
        std::vector<uint8_t> wire(bytes);
        if (!ReadRaw(wire.data(), bytes, limitMs))
            return {};
        return DemoMsgRun(m_ciphers.recv.get(), wire.data(), unsigned(bytes));
    }

private:
    bool SendRaw(const void* data, size_t bytes) {
        return send(m_socket, data, bytes, MSG_NOSIGNAL) == ssize_t(bytes);
    }
    bool ReadRaw(void* out, size_t bytes, int limitMs) {
        auto* at = static_cast<uint8_t*>(out);
        while (bytes) {
            pollfd wait = {m_socket, POLLIN, 0};
            if (poll(&wait, 1, limitMs) <= 0)
                return false;
            const ssize_t got = recv(m_socket, at, bytes, 0);
            if (got <= 0)
                return false;
            at += got;
            bytes -= size_t(got);
        }
        return true;
    }

    int m_socket = -1;
    bool m_connected = false;
    DemoMsgCiphers m_ciphers;
};

}  // namespace

// The game server's hold waits on the connection's own thread: a short one
// ends in the entry into the game, a long one holds it back until Stop,
// which ends that wait at once too.
TEST(DemoServersGameTest, TheHoldEndsInTheEntryOrInTheStop) {
    const struct {
        unsigned holdMs;
        bool enters;  // within the test's wait
    } cases[] = {{1, true}, {DEMO_WORLD_GAME_HOLD_MAX_MS, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.holdMs);
        DemoWorld world;
        std::string error;
        ASSERT_TRUE(DemoWorldSetPassword(&world, DEMO_SIGN_IN_ACCOUNT, DEMO_SIGN_IN_PASSWORD, DEMO_SIGN_IN_CHARACTER,
                                         &error))
            << error;
        world.gameHoldMs = c.holdMs;
        CDemoServers servers;
        ASSERT_TRUE(servers.StartWorld(world, DemoServersOptions{}, &error)) << error;
        // The redirect's join, as the authentication server hands it out.
        DemoJoin join;
        join.account = DEMO_SIGN_IN_ACCOUNT;
        join.character = DEMO_SIGN_IN_CHARACTER;
        join.userId = world.accounts[0].userId;
        join.mapId = DEMO_CHARACTER_DEFAULT_MAP;
        join.joinKey = servers.GetJoins()->Issue(join);

        CDemoGameSocket client(servers.GetGameHost(), servers.GetGamePort());
        ASSERT_TRUE(client.Key(DemoMsgClientGameHeader(join)));
        ASSERT_TRUE(client.Send(CDemoMsgWriter(MSN_MSG_SEND_HELLO).String(u"").Byte(0).Byte(0)));
        EXPECT_EQ(client.Read(8, 10000).size(), 8u) << "the map information";
        ASSERT_TRUE(client.Send(CDemoMsgWriter(MSN_MSG_SEND_READY_LANGUAGES).Byte(0).Byte(0)));
        EXPECT_EQ(client.Read(29, 10000).size(), 29u) << "the map's load";
        const std::vector<uint8_t> clock = DemoGameClock(DEMO_WORLD_TIME_OF_DAY_DEFAULT).Bytes();
        EXPECT_EQ(client.Read(clock.size(), 10000), clock) << "the game clock";
        ASSERT_TRUE(client.Send(CDemoMsgWriter(MSN_MSG_SEND_LOADED)));
        const std::vector<uint8_t> entry = client.Read(2, c.enters ? 10000 : 300);
        EXPECT_EQ(entry, c.enters ? CDemoMsgWriter(MSN_MSG_RECV_ENTER_GAME).Bytes() : std::vector<uint8_t>{});
        servers.Stop();
        EXPECT_TRUE(servers.GetLog().WaitFor("game note Close c1 the server stops", std::chrono::seconds(0)));
    }
}
