// The world description: its reader and writer, the verifiers it holds, the
// content key and game hold, and the program's --add-account and
// --set-content-key.

#include "Apps/DemoServers/DemoProgress.h"
#include "Apps/DemoServers/DemoWorld.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefBlob.h"
#include "Game/Pref/PrefKeys.h"

#include "Game/Char/ConstChar.h"

#include "Tests/Peers/GnutlsTestPeer.h"
#include "Tests/TestFiles.h"
#include "Tests/TestFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

const char DEMO_WORLD_TEST_SALT[] = "salt = 0102030405060708\n";
// 2, a number in the group.
const char DEMO_WORLD_TEST_VERIFIER[] = "verifier = 02\n";
// The first group, 5E55A001, is what the reading test expects in userId.data1.
const char DEMO_WORLD_TEST_ID[] = "user-id = 5E55A001-0B0B-4C4C-8182-838485868788\n";

std::string DemoWorldTestAccount(const std::string& name, const std::string& extra = std::string()) {
    return "[account " + name + "]\n" + DEMO_WORLD_TEST_ID + DEMO_WORLD_TEST_SALT + DEMO_WORLD_TEST_VERIFIER + extra;
}

// count lines "character = C<i>".
std::string DemoWorldTestCharacters(int count) {
    // The names differ by their number, so the lines do not trip over the check for a character
    // that stands twice.
    std::string lines;
    for (int i = 0; i < count; ++i)
        lines += "character = C" + std::to_string(i) + "\n";
    return lines;
}

// A file that cannot be opened gives an empty string and no error, so callers that care about its
// existence have to check that separately.
std::string DemoWorldTestRead(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The program with --world path and more arguments, input on its standard
// input; its exit status and output.
int DemoWorldTestRun(const std::vector<std::string>& arguments, const std::string& input, std::string* output) {
    // KX_DEMO_SERVERS is the path of the program, set by the build. The arguments follow it as
    // separate strings, so a name such as "two words" arrives as one argument.
    std::vector<std::string> command = {KX_DEMO_SERVERS};
    command.insert(command.end(), arguments.begin(), arguments.end());
    CGnutlsTestProcess program(command);
    EXPECT_TRUE(program.Started());
    program.Write(input);
    // Ends the program's standard input, so a program waiting for a password sees the end of the
    // input and does not hang.
    program.CloseInput();
    // The marker is a byte the output is not expected to contain, so the call keeps reading until
    // the program closes its output. Seen then holds the complete text.
    program.ReadLineAfter("\x01");  // reads to the end
    *output = program.Seen();
    // This is the raw wait status and not the exit code: success is 0, and an exit code of 2
    // appears as 2 << 8, which is 512. The tests below compare with that form.
    return program.Wait();
}

}  // namespace

TEST(DemoWorldTest, ReadsAccountsWithTheirCharacters) {
    // The comment and the blank line in front show that both are skipped, and the second account
    // has no characters, which is allowed.
    const std::string text = "# a comment\n\n" + DemoWorldTestAccount("demo@example.com", "character = Alda\ncharacter = Bärbel\n") +
                             DemoWorldTestAccount("second");
    DemoWorld world;
    std::string error;
    ASSERT_TRUE(DemoWorldParse(text, &world, &error)) << error;
    ASSERT_EQ(world.accounts.size(), 2u);
    const DemoAccount* account = world.Find("demo@example.com");
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(account->salt, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(account->verifier, std::vector<uint8_t>{2});
    EXPECT_EQ(account->userId.data1, 0x5E55A001u);
    ASSERT_EQ(account->characters.size(), 2u);
    EXPECT_EQ(account->characters[0].name, u"Alda");
    EXPECT_EQ(account->characters[1].name, u"Bärbel");
    // The account was written with a small d, so the lookup with a capital D must miss.
    EXPECT_EQ(world.Find("Demo@example.com"), nullptr) << "names compare exactly";

    DemoWorld again;
    ASSERT_TRUE(DemoWorldParse(DemoWorldFormat(world), &again, &error)) << error;
    // Comparing the two formatted texts covers whatever the writer puts out without naming single
    // fields. A field the writer leaves out would go unnoticed here, which is why the values are
    // also checked one by one above.
    EXPECT_EQ(DemoWorldFormat(again), DemoWorldFormat(world));
}

TEST(DemoWorldTest, ReadsCharactersWithTheFieldsOfTheirSummaries) {
    // 54 digits are bytes 0 to 26, then come 04 as byte 27 and 0f as byte 28, and 32 digits fill
    // bytes 29 to 44. That makes 45 bytes, the length the reader demands.
    const std::string appearance = std::string(54, '0') + "04" + "0f" + std::string(32, '0');  // bytes 27, 28
    const std::string text = DemoWorldTestAccount("a", "slots = 7\n"
                                                       "terms = 0\n"
                                                       "config = 00ff\n"
                                                       "character = Bren\n"
                                                       "  race = Krevv\n"
                                                       "  sex = male\n"
                                                       "  profession = NECROMANCER\n"
                                                       "  level = 80\n"
                                                       "  map = 65535\n"
                                                       "  appearance = " + appearance + "\n"
                                                       "  equipment = 100 1 2 3 65535\n"
                                                       "  equipment = 4294967295 0 0 0 0\n"
                                                       "  position = 2500 -12.5\n"
                                                       "character = Alda\n");
    DemoWorld world;
    std::string error;
    ASSERT_TRUE(DemoWorldParse(text, &world, &error)) << error;
    // account, and bren and placed below, refer into world. They are good only until world is
    // parsed into again, so the loop that does so stands at the end of the test, after their last
    // use.
    const DemoAccount& account = world.accounts.at(0);
    EXPECT_EQ(account.slots, 7u);
    EXPECT_EQ(account.terms, 0u);
    // The bytes 00 and ff show that a zero byte is kept and that the top byte value is not cut or
    // sign-extended.
    EXPECT_EQ(account.config, (std::vector<uint8_t>{0, 255}));
    ASSERT_EQ(account.characters.size(), 2u);
    const CharSelectSummaryFields& bren = account.characters[0].fields;
    EXPECT_EQ(account.characters[0].name, u"Bren");
    EXPECT_EQ(bren.m_race, CHAR_RACE_KREVV);
    EXPECT_EQ(bren.m_sex, CHAR_SEX_MALE);
    EXPECT_EQ(bren.m_profession, CHAR_PROFESSION_NECROMANCER);
    EXPECT_EQ(bren.m_level, 80);
    // 65535 is the highest map id the reader takes. The level of 80 above and the item id
    // 4294967295 below are upper limits too, so a field that is too narrow would show up here.
    EXPECT_EQ(bren.m_mapId, 65535);
    // 15 is the 0f from the input and the highest value allowed for this byte; 16 is refused in
    // the test of bad descriptions.
    EXPECT_EQ(bren.m_appearance[DEMO_CHARACTER_SCALE_BYTE], 15);
    EXPECT_EQ(bren.m_equipment[0].m_itemId, 100u);
    EXPECT_EQ(bren.m_equipment[0].m_dyes[3], 65535);
    EXPECT_EQ(bren.m_equipment[1].m_itemId, 4294967295u);
    // Two equipment lines fill entries 0 and 1 in the order they stand; an entry without a line
    // stays at item id 0.
    EXPECT_EQ(bren.m_equipment[2].m_itemId, 0u);
    const DemoCharacterPosition& placed = account.characters[0].position;
    EXPECT_TRUE(placed.placed);
    EXPECT_EQ(placed.x, 2500.0f);
    EXPECT_EQ(placed.y, -12.5f);
    // A character named alone has the defaults.
    const CharSelectSummaryFields& alda = account.characters[1].fields;
    // Alda follows Bren's fields, so the defaults also show that nothing carries over from one
    // character to the next.
    EXPECT_EQ(alda.m_race, CHAR_RACE_HUMAN);
    EXPECT_EQ(alda.m_sex, CHAR_SEX_FEMALE);
    EXPECT_EQ(alda.m_profession, CHAR_PROFESSION_WARRIOR);
    EXPECT_EQ(alda.m_level, DEMO_CHARACTER_DEFAULT_LEVEL);
    EXPECT_EQ(alda.m_mapId, DEMO_CHARACTER_DEFAULT_MAP);
    EXPECT_FALSE(account.characters[1].position.placed) << "at the map's start point";

    // The written text reads back as the same world, the appearance's race
    // and sex bytes written as the summary carries them.
    const std::string written = DemoWorldFormat(world);
    // Byte 27 went in as 04 and comes out as 01, byte 28 keeps its 0f, and byte 29 is 00. What the
    // race and sex lines say therefore replaces what the appearance text carried in those places.
    EXPECT_NE(written.find("appearance = " + appearance.substr(0, 54) + "010f00"), std::string::npos) << written;
    EXPECT_NE(written.find("  position = 2500 -12.5\n"), std::string::npos) << written;
    // The search starts at Alda's line, so Bren's position in front of it is not found. A
    // character that was not placed gets no position line.
    EXPECT_EQ(written.find("position", written.find("character = Alda")), std::string::npos) << written;
    DemoWorld again;
    ASSERT_TRUE(DemoWorldParse(written, &again, &error)) << error;
    EXPECT_EQ(DemoWorldFormat(again), written);
    EXPECT_EQ(again.accounts[0].config, account.config);
    // Compares the whole equipment array, including the dyes and the entries that were never set.
    EXPECT_EQ(memcmp(&again.accounts[0].characters[0].fields.m_equipment, &bren.m_equipment, sizeof(bren.m_equipment)), 0);

    // Without a slots line: five, or as many as the account's characters.
    for (const auto& c : {std::make_pair(std::string(), 5u), std::make_pair(DemoWorldTestCharacters(6), 6u)}) {
        // With no extra lines the account gets five slots. Six characters raise that to 6, whereas
        // a slots line of 5 with six characters is refused in the test of bad descriptions.
        ASSERT_TRUE(DemoWorldParse(DemoWorldTestAccount("a", c.first), &world, &error)) << error;
        EXPECT_EQ(world.accounts[0].slots, c.second);
    }
}

TEST(DemoWorldTest, TheContentKeyIsASettingOfTheWholeWorld) {
    // 64 digits of "a" make 32 bytes of 0xAA. The line stands before the first section, since
    // inside an account the key is unknown.
    const std::string key(64, 'a');
    DemoWorld world;
    std::string error;
    ASSERT_TRUE(DemoWorldParse("content-key = " + key + "\n" + DemoWorldTestAccount("a"), &world, &error)) << error;
    EXPECT_EQ(world.contentKey, std::vector<uint8_t>(32, 0xAA));
    DemoWorld again;
    ASSERT_TRUE(DemoWorldParse(DemoWorldFormat(world), &again, &error)) << error;
    EXPECT_EQ(again.contentKey, world.contentKey);
    // The account must survive as well, which it would not if the key were written after the
    // section header.
    EXPECT_EQ(again.accounts.size(), 1u);
    // Without the setting the world has none, and the text stays without it.
    ASSERT_TRUE(DemoWorldParse(DemoWorldTestAccount("a"), &world, &error)) << error;
    // Parsing into the same world again must clear the key from the first parse, so no setting is
    // left over from an earlier text.
    EXPECT_TRUE(world.contentKey.empty());
    EXPECT_EQ(DemoWorldFormat(world).find("content-key"), std::string::npos);
    // The key file's form: the digits with a line end.
    std::vector<uint8_t> bytes;
    // The line end of a key file is accepted. 62 digits are one byte too few and 66 one byte too
    // many, and both are refused.
    EXPECT_TRUE(DemoWorldParseContentKey(key + "\n", &bytes));
    EXPECT_FALSE(DemoWorldParseContentKey(key.substr(2), &bytes));
    EXPECT_FALSE(DemoWorldParseContentKey(key + "aa", &bytes));
}

// The game server's hold: 0 without the line, written back when set.
TEST(DemoWorldTest, TheGameHoldIsASettingOfTheWholeWorld) {
    // 60000 is the highest hold accepted; 60001 is refused further down. The last case has no
    // account at all, which is a valid description.
    const struct {
        std::string text;
        unsigned holdMs;
    } cases[] = {{DemoWorldTestAccount("a"), 0}, {"game-hold = 2000\n" + DemoWorldTestAccount("a"), 2000},
                 {"game-hold = 60000\n", 60000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        DemoWorld world;
        std::string error;
        ASSERT_TRUE(DemoWorldParse(c.text, &world, &error)) << error;
        EXPECT_EQ(world.gameHoldMs, c.holdMs);
        DemoWorld again;
        ASSERT_TRUE(DemoWorldParse(DemoWorldFormat(world), &again, &error)) << error;
        EXPECT_EQ(again.gameHoldMs, c.holdMs);
        // A setting written in the wrong place could swallow or break the account section, so the
        // number of accounts is compared too.
        EXPECT_EQ(again.accounts.size(), world.accounts.size());
    }
}

// The withheld finalization: off without the line, written back when on.
TEST(DemoWorldTest, WithholdingTheFinalizationIsASettingOfTheWholeWorld) {
    // An explicit "no" gives the same as leaving the line out. Other words and numbers, such as 1,
    // are refused in the test of bad descriptions.
    const struct {
        std::string text;
        bool withhold;
    } cases[] = {{DemoWorldTestAccount("a"), false},
                 {"withhold-finalize = yes\n" + DemoWorldTestAccount("a"), true},
                 {"withhold-finalize = no\n", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        DemoWorld world;
        std::string error;
        ASSERT_TRUE(DemoWorldParse(c.text, &world, &error)) << error;
        EXPECT_EQ(world.withholdFinalize, c.withhold);
        DemoWorld again;
        ASSERT_TRUE(DemoWorldParse(DemoWorldFormat(world), &again, &error)) << error;
        EXPECT_EQ(again.withholdFinalize, c.withhold);
    }
}

// The game clock: noon without the line, read as minutes after midnight
// and written back as "HH:MM" unless it is noon.
TEST(DemoWorldTest, TheTimeOfDayIsASettingOfTheWholeWorld) {
    // The minutes are hours times 60 plus minutes: 5:30 gives 5 * 60 + 30 = 330, and 23:59 gives
    // 1439, the highest value. A single-digit hour is read, but written back with two digits.
    const struct {
        std::string text;
        unsigned minutes;
        const char* written;  // the line written back, or null
    } cases[] = {{DemoWorldTestAccount("a"), 720, nullptr},
                 {"time-of-day = 12:00\n" + DemoWorldTestAccount("a"), 720, nullptr},
                 {"time-of-day = 0:00\n", 0, "time-of-day = 00:00\n"},
                 {"time-of-day = 5:30\n", 330, "time-of-day = 05:30\n"},
                 {"time-of-day = 23:59\n", 1439, "time-of-day = 23:59\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        DemoWorld world;
        std::string error;
        ASSERT_TRUE(DemoWorldParse(c.text, &world, &error)) << error;
        EXPECT_EQ(world.timeOfDayMinutes, c.minutes);
        const std::string text = DemoWorldFormat(world);
        // Noon, 720, is the default and leaves no line even when the text named it, so the
        // presence of the key is compared with whether a written line is expected.
        EXPECT_EQ(text.find("time-of-day") != std::string::npos, c.written != nullptr);
        if (c.written) {
            EXPECT_NE(text.find(c.written), std::string::npos) << text;
        }
        DemoWorld again;
        ASSERT_TRUE(DemoWorldParse(text, &again, &error)) << error;
        // The default has to come back as well: with no line in the text the second parse must
        // arrive at 720 by itself.
        EXPECT_EQ(again.timeOfDayMinutes, c.minutes);
    }
}

// The player's hurts: none without hurt-player, the downed time 5000 ms
// without its line; both written back when set.
TEST(DemoWorldTest, TheHurtsOfThePlayerAreSettingsOfTheWholeWorld) {
    // The three numbers are the amount, the period and the downed time. The cases touch both ends
    // of the ranges: amount 1 and 10000, period 100 and 60000, downed time 0 and 60000. They also
    // show that two spaces between numbers are accepted and that the two lines may stand in either
    // order.
    const struct {
        std::string text;
        DemoWorldHurt hurt;
    } cases[] = {{DemoWorldTestAccount("a"), {0, 0, 5000}},
                 {"hurt-player = 40 1000\n" + DemoWorldTestAccount("a"), {40, 1000, 5000}},
                 {"hurt-player = 10000  60000\ndowned-time = 0\n", {10000, 60000, 0}},
                 {"downed-time = 60000\nhurt-player = 1 100\n", {1, 100, 60000}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        DemoWorld world;
        std::string error;
        ASSERT_TRUE(DemoWorldParse(c.text, &world, &error)) << error;
        EXPECT_EQ(world.hurt, c.hurt);
        DemoWorld again;
        ASSERT_TRUE(DemoWorldParse(DemoWorldFormat(world), &again, &error)) << error;
        // A downed time of 0 differs from the default of 5000, so the writer must not treat 0 as
        // "not set"; it would read back as 5000.
        EXPECT_EQ(again.hurt, c.hurt);
    }
}

TEST(DemoWorldTest, RefusesABadDescriptionWithItsLineAndReason) {
    const std::string nineCharacters = DemoWorldTestCharacters(9);
    const auto character = [](const std::string& fields) { return DemoWorldTestAccount("a", "character = Alda\n" + fields); };
    std::string sevenEntries;
    for (int i = 0; i < 7; ++i)
        sevenEntries += "equipment = 100 1 2 3 4\n";
    const struct {
        // One text splits its literal right after \xff. A hex escape takes in the hex digits that
        // follow it, and "da" would be read as part of the number if the literal were not split.
        std::string text;
        // A part of the message that must occur somewhere in it, not the full text, so some
        // entries stop after the first words. Including the line number also pins down where the
        // reader noticed the error.
        std::string error;
    } cases[] = {
        {DemoWorldTestAccount("a", "password = secret\n"), "line 5: a clear password is refused"},
        {"salt = 01\n", "line 1: a field before the first [account <name>]"},
        {"content-key = " + std::string(62, '0') + "\n", "line 1: content-key is no hex text of 32 bytes"},
        {"content-key = " + std::string(64, 'x') + "\n", "line 1: content-key is no hex text of 32 bytes"},
        {"content-key = " + std::string(64, '0') + "\ncontent-key = " + std::string(64, '1') + "\n",
         "line 2: content-key stands twice"},
        {DemoWorldTestAccount("a", "content-key = " + std::string(64, '0') + "\n"), "line 5: unknown key content-key"},
        {"game-hold = 60001\n", "line 1: game-hold is a number of milliseconds from 0 to 60000"},
        {"game-hold = -1\n", "line 1: game-hold is a number of milliseconds from 0 to 60000"},
        {"game-hold = 1\ngame-hold = 2\n", "line 2: game-hold stands twice"},
        {"withhold-finalize = 1\n", "line 1: withhold-finalize is yes or no"},
        {"withhold-finalize = yes\nwithhold-finalize = no\n", "line 2: withhold-finalize stands twice"},
        {"time-of-day = 24:00\n", "line 1: time-of-day is a time from 0:00 to 23:59"},
        {"time-of-day = 12:60\n", "line 1: time-of-day is a time from 0:00 to 23:59"},
        {"time-of-day = 12\n", "line 1: time-of-day is a time from 0:00 to 23:59"},
        {"time-of-day = 12:0\n", "line 1: time-of-day is a time from 0:00 to 23:59"},
        {"time-of-day = 123:00\n", "line 1: time-of-day is a time from 0:00 to 23:59"},
        {"time-of-day = -1:00\n", "line 1: time-of-day is a time from 0:00 to 23:59"},
        {"time-of-day = 1:2a\n", "line 1: time-of-day is a time from 0:00 to 23:59"},
        {"time-of-day = :00\n", "line 1: time-of-day is a time from 0:00 to 23:59"},
        {"time-of-day = 6:00\ntime-of-day = 7:00\n", "line 2: time-of-day stands twice"},
        {DemoWorldTestAccount("a", "time-of-day = 6:00\n"), "line 5: unknown key time-of-day"},
        {DemoWorldTestAccount("a", "game-hold = 1\n"), "line 5: unknown key game-hold"},
        {"hurt-player = 0 1000\n", "line 1: hurt-player is an amount from 1 to 10000 and a period of 100 to 60000"},
        {"hurt-player = 40\n", "line 1: hurt-player is an amount from 1 to 10000 and a period of 100 to 60000"},
        {"hurt-player = 40 99\n", "line 1: hurt-player is an amount from 1 to 10000 and a period of 100 to 60000"},
        {"hurt-player = 40 1000 5\n", "line 1: hurt-player is an amount from 1 to 10000 and a period of 100 to"},
        {"hurt-player = 1 100\nhurt-player = 2 100\n", "line 2: hurt-player stands twice"},
        {"downed-time = 60001\n", "line 1: downed-time is a number of milliseconds from 0 to 60000"},
        {"downed-time = 1\ndowned-time = 2\n", "line 2: downed-time stands twice"},
        {DemoWorldTestAccount("a", "hurt-player = 1 100\n"), "line 5: unknown key hurt-player"},
        {"[player a]\n", "line 1: a section is \"[account <name>]\""},
        {"[account two words]\n", "line 1: an account name is"},
        {DemoWorldTestAccount("a") + DemoWorldTestAccount("a"), "line 5: account a stands twice"},
        {DemoWorldTestAccount("a", "colour = red\n"), "line 5: unknown key colour"},
        {DemoWorldTestAccount("a", "just words\n"), "line 5: neither a section"},
        {"[account a]\n" + std::string(DEMO_WORLD_TEST_ID) + "salt = 0g\n", "line 3: salt is no hex text"},
        {"[account a]\n" + std::string(DEMO_WORLD_TEST_ID) + "verifier = 01\n", "line 3: verifier is no hex number"},
        {"[account a]\nverifier = " + std::string(256, 'f') + "\n", "line 2: verifier is no hex number"},
        {"[account a]\nuser-id = nothing\n", "line 2: user-id is no GUID"},
        {DemoWorldTestAccount("a", "character = " + std::string(20, 'n') + "\n"), "line 5: character is empty"},
        {DemoWorldTestAccount("a", nineCharacters), "line 13: character is empty, longer than 19 characters, not whole"},
        // Bytes that are no UTF-8 would be dropped, and the space left at
        // the name's start would not survive the next read.
        {DemoWorldTestAccount("a", "character = \xa5\xa5 Alda\n"), "line 5: character is empty"},
        {DemoWorldTestAccount("a", "character = Al\xff" "da\n"), "line 5: character is empty"},
        // Missing fields are named at the section's end.
        {"[account a]\n" + std::string(DEMO_WORLD_TEST_ID) + DEMO_WORLD_TEST_VERIFIER, "line 3: account a has no salt"},
        {"[account a]\n" + std::string(DEMO_WORLD_TEST_ID) + DEMO_WORLD_TEST_SALT + "[account b]\n",
         "line 4: account a has no verifier"},
        {"[account a]\n" + std::string(DEMO_WORLD_TEST_SALT) + DEMO_WORLD_TEST_VERIFIER, "account a has no user-id"},
        // A character's fields, and the account's slots.
        {DemoWorldTestAccount("a", "race = human\n"), "line 5: race before the account's first character"},
        {character("character = Alda\n"), "line 6: character Alda stands twice"},
        {character("race = elf\n"), "line 6: race is tiblet, krevv, human, jotvar or fernling"},
        {character("race = 2\n"), "line 6: race is"},
        {character("sex = both\n"), "line 6: sex is male, female or none"},
        {character("profession = monster\n"), "line 6: profession is one of the eight"},
        {character("profession = \n"), "line 6: profession is one of the eight"},
        {character("level = 0\n"), "line 6: level is a number from 1 to 80"},
        {character("level = 81\n"), "line 6: level is a number from 1 to 80"},
        {character("level = -1\n"), "line 6: level is a number"},
        {character("level = 12a\n"), "line 6: level is a number"},
        {character("map = 0\n"), "line 6: map is a map id from 1 to 65535"},
        {character("map = 65536\n"), "line 6: map is a map id"},
        {character("map = 99999999999\n"), "line 6: map is a map id"},
        {character("appearance = 00\n"), "line 6: appearance is 45 bytes in hex"},
        {character("appearance = " + std::string(88, '0') + "zz\n"), "line 6: appearance is 45 bytes in hex"},
        // Byte 28, the height, above 15: the client would refuse the summary.
        {character("appearance = " + std::string(56, '0') + "10" + std::string(32, '0') + "\n"),
         "line 6: appearance is 45 bytes in hex (90 digits) whose byte 28, the height, is at most 15"},
        {character("equipment = 100 1 2 3\n"), "line 6: equipment is an item id and four dye ids"},
        {character("equipment = 100 1 2 3 4 5\n"), "line 6: equipment is an item id"},
        {character("equipment = 100 1 2 3 65536\n"), "line 6: equipment is an item id"},
        {character("equipment = 4294967296 1 2 3 4\n"), "line 6: equipment is an item id"},
        {character("equipment = 0 0 0 0 0\n"), "line 6: equipment is an item id"},
        {character("position = 1\n"), "line 6: position is two numbers x y from -6144 to 6144"},
        {character("position = 1 2 3\n"), "line 6: position is two numbers"},
        {character("position = 6144.5 0\n"), "line 6: position is two numbers"},
        {character("position = 0 -7000\n"), "line 6: position is two numbers"},
        {character("position = nan 0\n"), "line 6: position is two numbers"},
        {character("position = inf 0\n"), "line 6: position is two numbers"},
        {character("position = 12a 0\n"), "line 6: position is two numbers"},
        {character(sevenEntries), "line 12: equipment is an item id and four dye ids, at most six entries"},
        {DemoWorldTestAccount("a", "slots = 4\n"), "line 5: slots is a number from 5 to 64"},
        {DemoWorldTestAccount("a", "slots = 65\n"), "line 5: slots is a number from 5 to 64"},
        {DemoWorldTestAccount("a", "slots = many\n"), "line 5: slots is a number"},
        {DemoWorldTestAccount("a", "terms = 256\n"), "line 5: terms is a number from 0 to 255"},
        {DemoWorldTestAccount("a", "terms = -1\n"), "line 5: terms is a number"},
        {DemoWorldTestAccount("a", "config = 0g\n"), "line 5: config is no hex text of 1 to 1024 bytes"},
        {DemoWorldTestAccount("a", "config = " + std::string(2050, 'a') + "\n"), "line 5: config is no hex text"},
        {DemoWorldTestAccount("a", "slots = 5\n" + DemoWorldTestCharacters(6)), "line 11: account a has 6 characters in 5 slots"},
        // The checks of the whole description name its last line too.
        {DemoWorldTestAccount("a", "friend = b\n"), "line 5: account a: friend b is no account of the description"},
        {"event = 1 0 0 9 2\nevent-creature = T 0 0 1 1 100\n" + DemoWorldTestAccount("a", ""),
         "line 6: the event counts 2 creatures, 1 event-creature lines stand"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        DemoWorld world;
        // An account put in beforehand makes the last check meaningful: a reader that cleared or
        // filled the world before failing would change the count from 1.
        world.accounts.push_back(DemoAccount{});
        std::string error;
        EXPECT_FALSE(DemoWorldParse(c.text, &world, &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(world.accounts.size(), 1u) << "the world is left as it was";
    }
}

TEST(DemoWorldTest, APasswordBecomesTheVerifierGnutlsMakes) {
    DemoWorld world;
    std::string error;
    // The world is empty, so this creates the account, with a fresh salt and the character Alda.
    ASSERT_TRUE(DemoWorldSetPassword(&world, "demo", "first-pass", u"Alda", &error)) << error;
    ASSERT_EQ(world.accounts.size(), 1u);
    // A copy and not a reference, because the second password overwrites the account in place and
    // the old values are compared afterwards.
    const DemoAccount first = world.accounts[0];
    ASSERT_EQ(first.salt.size(), size_t(DEMO_WORLD_SALT_BYTES));
    // The expected verifier is computed by the GnuTLS test helper from the same name, password and
    // salt, so it does not rely on the code under test agreeing with itself.
    EXPECT_EQ(first.verifier, GnutlsTestVerifier("demo", "first-pass", first.salt));

    // A new password: a new salt and verifier, the same user and characters.
    ASSERT_TRUE(DemoWorldSetPassword(&world, "demo", "second-pass", u"", &error)) << error;
    ASSERT_EQ(world.accounts.size(), 1u);
    EXPECT_NE(world.accounts[0].salt, first.salt);
    EXPECT_NE(world.accounts[0].verifier, first.verifier);
    // The user id is kept when the password changes. Whatever refers to the account by that id
    // would otherwise lose it.
    EXPECT_EQ(memcmp(&world.accounts[0].userId, &first.userId, sizeof(Guid)), 0);
    ASSERT_EQ(world.accounts[0].characters.size(), 1u);
    EXPECT_EQ(world.accounts[0].characters[0].name, first.characters[0].name);

    // The three refusals are a name with a space, an empty password, and one of 64 characters, one
    // more than the 63 allowed.
    for (const auto& refused : {std::make_pair(std::string("two words"), std::string("pass")),
                                std::make_pair(std::string("demo"), std::string()),
                                std::make_pair(std::string("demo"), std::string(64, 'p'))}) {
        EXPECT_FALSE(DemoWorldSetPassword(&world, refused.first, refused.second, u"", &error)) << refused.first;
        EXPECT_EQ(world.accounts.size(), 1u);
    }
}

// Runs the real program, which reads the password from its standard input and not from its
// arguments. The written file is then read back through the same loader the servers use.
TEST(DemoWorldTest, AddAccountWritesTheVerifierAndNeverThePassword) {
    CTestFolder folder("kx-demo-world");
    ASSERT_TRUE(folder.Valid());
    const std::string path = folder.Path("world.txt");
    // The temporary file of a deletion the servers write meanwhile.
    const std::string otherWrite = path + ".new";
    // Stands for a write in progress by someone else. The program must neither use this name for
    // its own temporary file nor remove it.
    ASSERT_TRUE(std::ofstream(otherWrite) << "[account half]\n");
    std::string output;
    ASSERT_EQ(DemoWorldTestRun({"--world", path, "--add-account", "demo", "--character", "Alda"}, "demo-pass\n", &output),
              0)
        << output;
    EXPECT_EQ(DemoWorldTestRead(otherWrite), "[account half]\n") << "another write's temporary file is left alone";
    // A default directory_iterator marks the end, so the distance is the number of entries. The
    // two are the description and the other writer's file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path("")), {}), 2)
        << "no temporary file of its own is left behind";
    DemoWorld world;
    std::string error;
    ASSERT_TRUE(DemoWorldLoad(path, &world, &error)) << error;
    ASSERT_NE(world.Find("demo"), nullptr);
    // The salt is made anew for the account, so the expected verifier can only be computed with
    // the salt read back from the file.
    EXPECT_EQ(world.Find("demo")->verifier, DemoWorldVerifier("demo", "demo-pass", world.Find("demo")->salt));
    ASSERT_EQ(world.Find("demo")->characters.size(), 1u);
    EXPECT_EQ(world.Find("demo")->characters[0].name, u"Alda");
    EXPECT_EQ(DemoWorldTestRead(path).find("demo-pass"), std::string::npos);
    struct stat info{};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The verifiers in the file come from passwords, so group and others get no access bits.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the description is the owner's alone";

    // Refusals change nothing and say why.
    const std::string before = DemoWorldTestRead(path);
    // An empty input and a password of 80 bytes give the same refusal, as both fall outside 1 to
    // 63 bytes. The last case leaves out --world, without which there is no file to change.
    const struct {
        std::vector<std::string> arguments;
        std::string input;
        std::string error;
    } refusals[] = {
        {{"--world", path, "--add-account", "two words"}, "pass\n", "an account name is"},
        {{"--world", path, "--add-account", "other"}, "", "no password of 1 to 63 bytes"},
        {{"--world", path, "--add-account", "other"}, std::string(80, 'p') + "\n", "no password of 1 to 63 bytes"},
        {{"--add-account", "other"}, "pass\n", "--world <file> is needed"},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.error);
        EXPECT_EQ(DemoWorldTestRun(refusal.arguments, refusal.input, &output), 2 << 8);
        EXPECT_NE(output.find(refusal.error), std::string::npos) << output;
        // Checked after each refusal and not once at the end, so a change is reported under the
        // case that made it.
        EXPECT_EQ(DemoWorldTestRead(path), before);
    }

    // A bad description: the servers do not start and name the line.
    const std::string passwordLine = std::to_string(std::count(before.begin(), before.end(), '\n') + 1);
    // Appends as a user might by hand. The temporary stream closes at the end of the statement, so
    // the program started next reads the complete line.
    std::ofstream(path, std::ios::app) << "password = demo-pass\n";
    // The program must stop by itself with exit code 2. Had it begun to serve, the run would not
    // return, because the helper sends no signal.
    EXPECT_EQ(DemoWorldTestRun({"--world", path, "--quiet"}, "", &output), 2 << 8);
    EXPECT_NE(output.find(path + ": line " + passwordLine + ": a clear password is refused"), std::string::npos)
        << output;
}

TEST(DemoWorldTest, SetContentKeyWritesTheKeyFilesKeyAndKeepsTheAccounts) {
    CTestFolder folder("kx-demo-key");
    ASSERT_TRUE(folder.Valid());
    const std::string path = folder.Path("world.txt");
    const std::string keyFile = folder.Path("key.txt");
    std::string output;
    ASSERT_EQ(DemoWorldTestRun({"--world", path, "--add-account", "demo"}, "demo-pass\n", &output), 0) << output;
    // The line end after the 64 digits is part of what is tested: the key file is taken in the
    // form an editor or shell leaves it in.
    std::ofstream(keyFile) << std::string(64, 'c') << "\n";
    ASSERT_EQ(DemoWorldTestRun({"--world", path, "--set-content-key", keyFile}, "", &output), 0) << output;
    DemoWorld world;
    std::string error;
    ASSERT_TRUE(DemoWorldLoad(path, &world, &error)) << error;
    // Each pair "cc" is one byte, so the 64 digits become 32 bytes of 0xCC.
    EXPECT_EQ(world.contentKey, std::vector<uint8_t>(32, 0xCC));
    EXPECT_NE(world.Find("demo"), nullptr);
    // output holds what the last run printed, the one that set the key, so this covers the run in
    // which the program had the key in its hands.
    EXPECT_EQ(output.find(std::string(64, 'c')), std::string::npos) << "the key is never printed";

    // A key file without a key changes nothing.
    const std::string before = DemoWorldTestRead(path);
    // Opening the stream without the append mode empties the file first, so nothing of the valid
    // key remains.
    std::ofstream(keyFile) << "not a key\n";
    EXPECT_EQ(DemoWorldTestRun({"--world", path, "--set-content-key", keyFile}, "", &output), 2 << 8);
    EXPECT_NE(output.find("no content key of 64 hex digits"), std::string::npos) << output;
    // Compares the whole text, so the key set before must still stand in the description, along
    // with the account.
    EXPECT_EQ(DemoWorldTestRead(path), before);
}

TEST(DemoWorldTest, TheProgramServesUntilASignalAndLogsToItsFile) {
    CTestFolder folder("kx-demo-serve");
    ASSERT_TRUE(folder.Valid());
    const std::string world = folder.Path("world.txt");
    std::string output;
    ASSERT_EQ(DemoWorldTestRun({"--world", world, "--add-account", "demo"}, "demo-pass\n", &output), 0) << output;
    // Both signals must lead to the same orderly end, so the program is started anew for each of
    // them.
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        // A log of its own for each signal. With a shared file, the lines of the first run could
        // satisfy the checks of the second.
        const std::string log = folder.Path("servers-" + std::to_string(signal) + ".log");
        CGnutlsTestProcess program({KX_DEMO_SERVERS, "--world", world, "--log", log, "--quiet"});
        ASSERT_TRUE(program.Started());
        // The address lines are awaited in the order portal, auth, game, and they come even with
        // --quiet. Waiting for the last one before sending the signal makes sure the program is
        // past its start; an earlier signal could end it before its handling is in place.
        EXPECT_NE(program.ReadLineAfter("portal 127.0.0.1:"), "") << program.Seen();
        EXPECT_NE(program.ReadLineAfter("auth 127.0.0.1:"), "") << program.Seen();
        EXPECT_NE(program.ReadLineAfter("game 127."), "") << program.Seen();
        program.Signal(signal);
        // 0 is a normal exit with code 0. A program killed by the signal itself would give a
        // nonzero wait status.
        EXPECT_EQ(program.Wait(), 0);
        const std::string lines = DemoWorldTestRead(log);
        EXPECT_NE(lines.find("servers note Start 1 accounts"), std::string::npos) << lines;
        // This line is the sign that the shutdown ran its course, and the log is read only after
        // Wait, when the program can no longer add to it.
        EXPECT_NE(lines.rfind("servers note Stop every connection closed\n"), std::string::npos) << lines;
        EXPECT_EQ(lines.find("demo-pass"), std::string::npos);
    }
}

// The progress the demonstration account is given reads back, through the
// client's account preferences, as the summary its character select shows.
TEST(DemoWorldTest, SetProgressGivesTheAccountTheSummaryTheClientReads) {
    CTestFolder folder("kx-demo-progress");
    ASSERT_TRUE(folder.Valid());
    const std::string path = folder.Path("world.txt");
    std::string output;
    ASSERT_EQ(DemoWorldTestRun({"--world", path, "--add-account", "demo"}, "demo-pass\n", &output), 0) << output;
    // Passes six fields in one argument, separated by spaces and in one place by a comma as well,
    // so both separators are covered.
    ASSERT_EQ(DemoWorldTestRun({"--world", path, "--set-progress", "demo", "--progress",
                                "achievement=1250 legendary=1, map=42 glory=750 story=5 kills=120"},
                               "", &output),
              0)
        << output;
    DemoWorld world;
    std::string error;
    ASSERT_TRUE(DemoWorldLoad(path, &world, &error)) << error;
    // Refers into world, which therefore has to stay alive until the pack file has been made from
    // the bytes.
    const std::vector<uint8_t>& config = world.Find("demo")->config;
    ASSERT_FALSE(config.empty());
    IPackFile* packFile = PrefBlobPackFromBytes(PREF_LOCATION_ACCOUNT, config.data(), uint32_t(config.size()));
    ASSERT_NE(packFile, nullptr);
    CharClient::CContext context;
    context.OnPrefLoad(PREF_LOCATION_ACCOUNT, packFile);
    // Released before the summary is read, so the context must have taken over the values in
    // OnPrefLoad and must not depend on the pack file afterwards.
    packFile->Release();
    const CharClient::ProgressSummary* summary = context.GetProgressSummary();
    EXPECT_EQ(summary->achievementValue, 1250u);
    EXPECT_EQ(summary->legendaryFlag, 1u);
    // The percentage is stored in steps of 1/255: 42 percent of 255 is 107.1, which becomes 107.
    // The value read back is about 0.4196 and not exactly 0.42, so the expectation is written as
    // the same fraction.
    EXPECT_EQ(summary->mapCompletion, 107.0f / 255.0f);
    EXPECT_EQ(summary->competitiveGlory, 750u);
    // The 5 is binary 101, two of the three bits that the allowed range of 0 to 7 has room for.
    EXPECT_EQ(summary->storyFlags, 5u);
    EXPECT_EQ(summary->wvwKills, 120u);
}

// The account flags the data carry beside the summary (a stage's account
// that loots containers at once): set in the data's preferences, every other
// account flag at its default, and this process's own preferences as they
// were; a name that is no account flag refuses the data.
TEST(DemoWorldTest, TheProgressDataCarryTheNamedAccountFlags) {
    // Preferences are shared by the whole process, so they are set up first and the two flags
    // remembered. The end of the test compares with these values.
    PrefInit();
    const int32_t autoLoot = PrefGetFlag(PREF_FLAG_AUTO_LOOT_CONTAINERS);
    const int32_t autoTarget = PrefGetFlag(PREF_FLAG_AUTO_TARGET_ON_SKILL_USE);
    std::vector<uint8_t> config;
    std::string error;
    ASSERT_TRUE(DemoProgressConfig("glory=3", "AutoLootContainers", &config, &error)) << error;
    // Producing the data must not leave the flag set in this process, even though the data
    // themselves carry it as 1.
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_AUTO_LOOT_CONTAINERS), autoLoot);

    // The caller owns the pack file and releases it below, after the chunk has been unlocked.
    IPackFile* packFile = PrefBlobPackFromBytes(PREF_LOCATION_ACCOUNT, config.data(), uint32_t(config.size()));
    ASSERT_NE(packFile, nullptr);
    CharClient::CContext context;
    context.OnPrefLoad(PREF_LOCATION_ACCOUNT, packFile);
    EXPECT_EQ(context.GetProgressSummary()->competitiveGlory, 3u);
    uint32_t bytes = 0;
    // The chunk pointer is good only while the lock lasts, so its data are read into the
    // preferences before UnlockChunk is called.
    const auto* chunk =
        static_cast<const PrefChunk*>(packFile->LockChunk(PREF_CHUNK_PREF, PREF_CHUNK_PREF_VERSION, &bytes));
    ASSERT_NE(chunk, nullptr);
    TFArray<uint8_t> saved;
    // Saves this process's account preferences as bytes, because the lines below reset and
    // overwrite them.
    PrefBlobWrite(PREF_LOCATION_ACCOUNT, &saved);
    PrefResetAccount();
    // From the reset until the saved bytes are read back, the checks are EXPECT and not ASSERT. An
    // ASSERT would return early and leave the test's values in place for whatever runs later in
    // this process.
    EXPECT_TRUE(PrefBlobRead(PREF_LOCATION_ACCOUNT, chunk->data.Data(), chunk->data.Count()));
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_AUTO_LOOT_CONTAINERS), 1);
    // Remembers the value that came with the data. The reset in the next line then puts the flag
    // at its default, and the two are compared, so the test need not know what the default is.
    const int32_t autoTargetRead = PrefGetFlag(PREF_FLAG_AUTO_TARGET_ON_SKILL_USE);
    PrefResetAccount();
    EXPECT_EQ(autoTargetRead, PrefGetFlag(PREF_FLAG_AUTO_TARGET_ON_SKILL_USE)) << "at its default";
    // Puts the saved preferences back; the two checks after the release confirm it for both flags.
    PrefBlobRead(PREF_LOCATION_ACCOUNT, saved.Ptr(), saved.Count());
    packFile->UnlockChunk(PREF_CHUNK_PREF);
    packFile->Release();
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_AUTO_LOOT_CONTAINERS), autoLoot);
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_AUTO_TARGET_ON_SKILL_USE), autoTarget);

    // The second entry starts with a valid flag name and then has a wrong one. The whole list is
    // refused, not just the bad part.
    for (const char* refused : {"ShowFps", "AutoLootContainers Loot"}) {
        SCOPED_TRACE(refused);
        std::vector<uint8_t> unchanged = {1};
        EXPECT_FALSE(DemoProgressConfig("", refused, &unchanged, &error));
        // The first 16 characters are the fixed part of the message, including its trailing space.
        // What follows them is not checked here.
        EXPECT_EQ(error.substr(0, 16), "no account flag ");
        // The byte 1 put in before the call must still be the only content, so a refusal leaves no
        // half-written data behind.
        EXPECT_EQ(unchanged, std::vector<uint8_t>{1});
    }
}

TEST(DemoWorldTest, ProgressFieldsThatDoNotReadChangeNothing) {
    // The numbers lie one past their limits: 101 for map, 2 for legendary, 8 for story, and
    // 4294967296, which is one more than 32 bits hold and would wrap to 0 if it were cut. A field
    // without a value, a negative number, a repeated field and an unknown name complete the list.
    const struct {
        const char* fields;
        const char* error;
    } cases[] = {
        {"glory", "progress field glory is given twice or is no number from 0 to 4294967295"},
        {"map=101", "progress field map is given twice or is no number from 0 to 100"},
        {"legendary=2", "progress field legendary is given twice or is no number from 0 to 1"},
        {"story=8", "progress field story is given twice or is no number from 0 to 7"},
        {"kills=-1", "progress field kills is given twice"},
        {"kills=4294967296", "progress field kills is given twice"},
        {"kills=1 kills=2", "progress field kills is given twice"},
        {"wins=3", "unknown progress field wins"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        // A recognisable byte, so the last check of the loop can tell an untouched vector from one
        // that was cleared or filled.
        std::vector<uint8_t> config = {1};
        std::string error;
        EXPECT_FALSE(DemoProgressConfig(c.fields, "", &config, &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(config, std::vector<uint8_t>{1});
    }
    CTestFolder folder("kx-demo-progress-none");
    ASSERT_TRUE(folder.Valid());
    const std::string path = folder.Path("world.txt");
    std::string output;
    ASSERT_EQ(DemoWorldTestRun({"--world", path, "--add-account", "demo"}, "demo-pass\n", &output), 0) << output;
    const std::string before = DemoWorldTestRead(path);
    // The fields themselves are valid here, so the refusal can come only from the account name.
    // The file is compared byte for byte afterwards to show it was not rewritten.
    EXPECT_EQ(DemoWorldTestRun({"--world", path, "--set-progress", "other", "--progress", "glory=1"}, "", &output),
              2 << 8);
    EXPECT_NE(output.find("holds no account other"), std::string::npos) << output;
    EXPECT_EQ(DemoWorldTestRead(path), before);
}
