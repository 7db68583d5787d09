// The combat log's lines: their wording piece by piece, which lines the
// player's own fights filter, which go to the file only, and the file
// itself: a bare name in the log folder, appended to by every session,
// never a path or a symbolic link.

#include "Game/Char/Cli/ChCliCombatLog.h"

#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Chat/Cli/CtCliContext.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Ui/Controls/CtlDataLinkTextTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestFiles.h"
#include "Tests/TestFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace CharClient {
namespace {

// Agents and skills are numbered apart, so 1 is both Alda's agent id and the data id of Gore. The
// skill values must match the DataId attributes in the fixture's content source.
enum : uint32_t {
    COMBAT_LOG_TEST_ALDA = 1,
    COMBAT_LOG_TEST_BOAR = 2,
    COMBAT_LOG_TEST_STRANGER = 3,
    COMBAT_LOG_TEST_GORE = 1,
    COMBAT_LOG_TEST_VENOM = 2,
};

// The chat's lines, decoded.
class CCombatLogTestChat final : public ChatClient::IContext {
public:
    // Each line is kept as "channel/displayType text", so "1/1 Boar (2) sinks Alda (1 F)" checks
    // both numbers along with the wording. The name and the last argument are ignored.
    void AddLine(uint32_t channel, uint32_t displayType, const char16_t* codedText, const char16_t*,
                 const uint8_t*) override {
        const char16_t* pos = codedText;
        const std::u16string text = DlTestDecodeAt(pos);
        // Narrowing goes character by character, which is right for ASCII text; names and skills
        // in these tests have to stay within it.
        lines.push_back(std::to_string(channel) + "/" + std::to_string(displayType) + " " +
                        std::string(text.begin(), text.end()));
    }
    uint32_t GetFilterLevel() const override { return 0; }
    void SetFilterLevel(uint32_t) override {}
    void AddNotify(ChatClient::IContextNotify*) override {}
    void RemoveNotify(ChatClient::IContextNotify*) override {}
    // Hands over the lines and leaves the list empty, so one test can check case after case
    // without seeing the lines of an earlier one.
    std::vector<std::string> Take() { return std::exchange(lines, {}); }

    std::vector<std::string> lines;
};

// Alda, the controlled character, a boar and a stranger; two skills.
class ChCliCombatLogTest : public ::testing::Test {
protected:
    // Content is loaded while the members are built; the body then sets the decoder and the names.
    // The boar and the stranger get their characters by a direct CreateCharacter call here, and
    // the destructor has to remove those same two.
    ChCliCombatLogTest()
        : m_content(ContentTestCommonSource("<SkillDef Name='Gore' DataId='1' Type='Ability'/>"
                                            "<SkillDef Name='Venom' DataId='2' Type='Buff'>"
                                            "<Buff Type='Condition' Status='Poison'/></SkillDef>")) {
        EXPECT_TRUE(m_content.Loaded());
        TextSetDecoder(&m_decoder);
        m_alda.Get()->SetNameOverride(u"Alda");
        for (ChCliTest::CChCliTestAgent* agent : {&m_boarAgent, &m_strangerAgent})
            CharClientContext()->CreateCharacter(agent);
        Character(COMBAT_LOG_TEST_BOAR)->SetNameOverride(u"Boar");
        Character(COMBAT_LOG_TEST_STRANGER)->SetNameOverride(u"Stranger");
    }
    // The characters go while the agents they were made for still exist, since the members are
    // destroyed only after this body. The decoder is unset for the same reason: the global pointer
    // must not outlive m_decoder.
    ~ChCliCombatLogTest() override {
        for (uint32_t id : {COMBAT_LOG_TEST_BOAR, COMBAT_LOG_TEST_STRANGER})
            CharClientContext()->RemoveCharacter(Character(id));
        TextSetDecoder(nullptr);
    }
    // Looks up by GetCharacterAny, so a character that is not finalized is found as well. An
    // unknown id gives null, which Agent() would dereference.
    static CCharacter* Character(uint32_t agentId) { return CharClientContext()->GetCharacterAny(agentId); }
    static IAgent* Agent(uint32_t agentId) { return Character(agentId)->GetAgent(); }
    static const Content::ISkillDef* Skill(uint32_t id) { return CnContextGet()->GetSkill(id); }
    // The file's lines, time stamps replaced by "[t] ".
    std::vector<std::string> FileLines(const std::string& name) const {
        std::vector<std::string> lines;
        std::ifstream file(m_folder.Path(name));
        // Anchored at the line's start, so only the leading stamp is replaced: "[12:34:56.789]
        // Alda" becomes "[t] Alda". A line without a stamp, such as "Session ended.", passes
        // through unchanged.
        const std::regex stamp(R"(^\[\d\d:\d\d:\d\d\.\d\d\d\] )");
        const std::regex started(R"(^Session started - \d\d/\d\d/\d{4} \d\d:\d\d:\d\d$)");
        for (std::string line; std::getline(file, line);) {
            // The start line carries its own date and time in place of a stamp. It is shortened
            // only when the whole line fits the pattern, so a malformed start line shows up in the
            // comparison.
            if (std::regex_match(line, started))
                line = "Session started";
            lines.push_back(std::regex_replace(line, stamp, "[t] "));
        }
        return lines;
    }
    std::u16string Folder() const {
        const std::string path = m_folder.Path("");
        // Cuts the last character of Path(""), which relies on that path ending in a separator.
        // The widening is per byte, so the folder's path has to be ASCII.
        return std::u16string(path.begin(), path.end() - 1);
    }

    // Members are built in this order and destroyed in reverse: the thread context exists before
    // the content is loaded, and both outlast the agents.
    CContentTestThreadContext m_thread;
    CContentTestLoaded m_content;
    CDlTestDecoder m_decoder;
    ChCliTest::CChCliTestControlled m_alda{nullptr, COMBAT_LOG_TEST_ALDA};
    ChCliTest::CChCliTestAgent m_boarAgent{COMBAT_LOG_TEST_BOAR, CHAR_KIND_MONSTER};
    ChCliTest::CChCliTestAgent m_strangerAgent{COMBAT_LOG_TEST_STRANGER, CHAR_KIND_MONSTER};
    CTestFolder m_folder{"combat-log"};
    CCombatLogTestChat m_chat;
};

TEST_F(ChCliCombatLogTest, EachLineReadsItsPiecesInOrder) {
    // A null name means no file, so this test looks at the chat alone. One log serves all the
    // cases.
    CCombatLog log(nullptr, Folder(), &m_chat);
    CCharacter* alda = Character(COMBAT_LOG_TEST_ALDA);
    CCharacter* stranger = Character(COMBAT_LOG_TEST_STRANGER);
    IAgent* boar = Agent(COMBAT_LOG_TEST_BOAR);
    const Content::ISkillDef* gore = Skill(COMBAT_LOG_TEST_GORE);
    const Content::ISkillDef* venom = Skill(COMBAT_LOG_TEST_VENOM);
    // Target comes first in the calls but the wording mostly leads with the source: LogHit(boar,
    // alda, 150, 0, gore) reads "Alda (1 F) hits Boar (2) for 150 damage using Gore". Flags 0x10
    // alone read FUMBLE, while 0x11 has both bits and reads CRITICAL. An empty chat list means
    // that the call must leave the chat silent.
    const struct {
        const char* name;
        std::function<void()> log;
        std::vector<std::string> chat;
    } cases[] = {
        {"hit", [&] { log.LogHit(boar, alda->GetAgent(), 150, 0, gore); },
         {"1/1 Alda (1 F) hits Boar (2) for 150 damage using Gore"}},
        {"critical and fumble read critical", [&] { log.LogHit(alda->GetAgent(), boar, 81, 0x11, gore); },
         {"1/1 Boar (2) hits Alda (1 F) for 81 damage using Gore CRITICAL!"}},
        {"fumble", [&] { log.LogHit(alda->GetAgent(), boar, 3, 0x10, nullptr); },
         {"1/1 Boar (2) hits Alda (1 F) for 3 damage using [Skill Not Known] FUMBLE!"}},
        {"buff applied", [&] { log.LogBuffApplied(alda, boar, venom); }, {"1/1 Boar (2) applies Venom to Alda (1 F)"}},
        {"buff applied without a source", [&] { log.LogBuffApplied(alda, nullptr, venom); },
         {"1/1 [Source Agent Not Known] applies Venom to Alda (1 F)"}},
        {"buff removed", [&] { log.LogBuffRemoved(alda, boar, venom); }, {"1/1 Boar (2) removes Venom from Alda (1 F)"}},
        {"buff expired", [&] { log.LogBuffRemoved(alda, nullptr, venom); }, {"1/1 Venom has expired on Alda (1 F)"}},
        {"block", [&] { log.LogBlock(alda, boar, gore); }, {"1/1 Alda (1 F) blocks Boar (2)'s Gore"}},
        {"evade", [&] { log.LogEvade(alda, boar, gore); }, {"1/1 Alda (1 F) evades Boar (2)'s Gore"}},
        {"invulnerable", [&] { log.LogInvulnerable(alda, boar, gore); },
         {"1/1 Alda (1 F)'s invulnerability absorbs Boar (2)'s Gore"}},
        {"miss", [&] { log.LogMiss(alda, boar, gore); }, {"1/1 Boar (2) misses Alda (1 F) with Gore"}},
        {"blowout", [&] { log.LogBlowout(alda, boar); }, {"1/1 Boar (2) blows out Alda (1 F)"}},
        {"float", [&] { log.LogFloat(alda, boar); }, {"1/1 Boar (2) floats Alda (1 F)"}},
        {"knockback", [&] { log.LogKnockback(alda, boar); }, {"1/1 Boar (2) knocksback Alda (1 F)"}},
        {"knockdown", [&] { log.LogKnockdown(alda, boar); }, {"1/1 Boar (2) knocksdown Alda (1 F)"}},
        {"sink", [&] { log.LogSink(alda, boar); }, {"1/1 Boar (2) sinks Alda (1 F)"}},
        {"stun", [&] { log.LogStun(alda, boar, 0); }, {"1/1 Boar (2) stuns Alda (1 F)"}},
        {"stun of kind 1 freezes", [&] { log.LogStun(alda, boar, 1); }, {"1/1 Boar (2) freezes Alda (1 F)"}},
        {"resist", [&] { log.LogResist(alda, boar, 13); }, {"1/1 Alda (1 F) resists Stun from Boar (2)"}},
        {"the last resistance", [&] { log.LogResist(alda, boar, 15); }, {"1/1 Alda (1 F) resists Weakness from Boar (2)"}},
        {"the player's level-up", [&] { log.LogLevelUp(alda); }, {"1/1 Alda (1 F) has become level 0"}},
        {"anybody's death", [&] { log.LogDeath(stranger); }, {"1/1 Stranger (3) has died."}},
        {"others' fights are not the player's", [&] { log.LogHit(stranger->GetAgent(), boar, 5, 0, gore); }, {}},
        {"another's buff", [&] { log.LogBuffApplied(stranger, boar, venom); }, {}},
        {"another's level-up", [&] { log.LogLevelUp(stranger); }, {}},
        {"visibility goes to the file only", [&] { log.LogVisibilityEntered(stranger), log.LogVisibilityLeft(stranger); },
         {}},
    };
    for (const auto& c : cases) {
        // A fresh catcher for each case ties an unexpected assertion to the case's name. Null
        // sources and skills in the table are valid input and must not assert.
        CAssertCatcher asserts;
        c.log();
        EXPECT_EQ(m_chat.Take(), c.chat) << c.name;
        EXPECT_EQ(asserts.Count(), 0u) << c.name;
    }
}

// A resistance past the table and a missing target are our callers'
// errors: asserted, nothing written.
TEST_F(ChCliCombatLogTest, AResistanceOutOfRangeOrAMissingTargetWritesNothing) {
    CCombatLog log(nullptr, Folder(), &m_chat);
    CAssertCatcher asserts;
    // CHAR_RESISTANCES is the count, hence the first index that is out of range.
    log.LogResist(Character(COMBAT_LOG_TEST_ALDA), Agent(COMBAT_LOG_TEST_BOAR), CHAR_RESISTANCES);
    log.LogHit(nullptr, Agent(COMBAT_LOG_TEST_BOAR), 1, 0, nullptr);
    log.LogBuffApplied(nullptr, nullptr, nullptr);
    // The exact list shows that each call stops at its first failed check: LogBuffApplied gets
    // three nulls and still reports only the target.
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"resistance < CHAR_RESISTANCES", "targetAgent", "targetChar"}));
    EXPECT_EQ(m_chat.Take(), std::vector<std::string>{});
}

// Each session appends to the file: its start, its lines with their time
// stamps (the visibility lines too), its end.
TEST_F(ChCliCombatLogTest, TheFileTakesEverySessionsLines) {
    // The log lives inside the loop body, so its destructor ends the session before the next pass
    // opens the same file again.
    for (int session = 0; session < 2; ++session) {
        CCombatLog log(u"combat.log", Folder(), &m_chat);
        ASSERT_TRUE(log.HasFile());
        log.LogHit(Agent(COMBAT_LOG_TEST_BOAR), Agent(COMBAT_LOG_TEST_ALDA), 150, 0, Skill(COMBAT_LOG_TEST_GORE));
        log.LogVisibilityEntered(Character(COMBAT_LOG_TEST_STRANGER));
    }
    // What one pass must leave: four lines, with the hit and the visibility line between start and
    // end. Two passes give eight lines, which also proves that the second open did not truncate
    // the first session.
    const std::vector<std::string> session = {"Session started",
                                              "[t] Alda (1 F) hits Boar (2) for 150 damage using Gore",
                                              "[t] Stranger (3) has entered your visibility. [Level 0]",
                                              "Session ended."};
    std::vector<std::string> both = session;
    both.insert(both.end(), session.begin(), session.end());
    EXPECT_EQ(FileLines("combat.log"), both);
    struct stat status = {};
    ASSERT_EQ(stat(m_folder.Path("combat.log").c_str(), &status), 0);
    // The mask keeps the permission bits and the comparison is exact: read and write for the
    // owner, nothing for group or others.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(m_chat.Take().size(), 2u) << "the hits only";
}

// Without a name no file is touched; a name with a path, or a symbolic
// link in the folder, is refused with one line and the log goes to the
// chat only.
TEST_F(ChCliCombatLogTest, ANameThatIsNotABareFileIsRefused) {
    // Despite its name this file lies in the test folder too. It exists before the link is made,
    // so link.log points to a real file and its refusal is not due to a dangling target.
    const std::string outside = m_folder.Path("outside.txt");
    TestWriteFile(outside, {'k', 'e', 'p', 't'});
    ASSERT_EQ(symlink(outside.c_str(), m_folder.Path("link.log").c_str()), 0);
    // An empty line stands for no error at all: a null or empty name is a plain way to ask for no
    // file, not a mistake to report.
    const struct {
        const char16_t* name;
        std::u16string line;
    } cases[] = {
        {nullptr, u""},
        {u"", u""},
        {u"../combat.log", u"Combat log: ../combat.log is not a bare file name, no file written"},
        {u"/tmp/combat.log", u"Combat log: /tmp/combat.log is not a bare file name, no file written"},
        {u"sub\\combat.log", u"Combat log: sub\\combat.log is not a bare file name, no file written"},
        {u"..", u"Combat log: .. is not a bare file name, no file written"},
        {u"link.log", u"Combat log: link.log cannot be opened in the log folder, no file written"},
    };
    for (const auto& c : cases) {
        // The catcher is set up before the log, because the refusal is reported while the log is
        // constructed. The inner scope ends the log before the texts are read, so an error from
        // its destructor would count too.
        CLogCatcher caught;
        {
            CCombatLog log(c.name, Folder(), &m_chat);
            EXPECT_FALSE(log.HasFile());
            // A stranger's death is written to the chat without the filter for the player's own
            // fights, so it shows that the log still works after a refusal.
            log.LogDeath(Character(COMBAT_LOG_TEST_STRANGER));
        }
        EXPECT_EQ(caught.Texts(LOG_SEVERITY_ERROR),
                  c.line.empty() ? std::vector<std::u16string>{} : std::vector<std::u16string>{c.line});
        EXPECT_EQ(m_chat.Take(), std::vector<std::string>{"1/1 Stranger (3) has died."});
    }
    // The bytes behind the link must be exactly as written, neither truncated nor appended to.
    EXPECT_EQ(TestReadFile(outside), (std::vector<uint8_t>{'k', 'e', 'p', 't'}));
    // Several refused names end in combat.log. This makes sure that none of them was cut down to
    // its last part and created in the folder after all.
    EXPECT_NE(access(m_folder.Path("combat.log").c_str(), F_OK), 0);
}

}  // namespace
}  // namespace CharClient
