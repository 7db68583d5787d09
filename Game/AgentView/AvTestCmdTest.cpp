/*
 * Runs the commands against a fake host and compares what it recorded. Host and characters append
 * their actions to one shared log, so the order of searches and changes can be checked, while
 * printed text is gathered separately. Most command tests are tables that AvTestRun works through
 * with a new host per row. Tests that need state across several commands, such as the search
 * flags, build a host themselves. The last two cover the file name matcher and the context's entry
 * point.
 */
#include "Game/AgentView/AvContext.h"
#include "Game/AgentView/AvTestCmd.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace AgentView {
namespace {

// Cuts each UTF-16 unit down to a char, which is exact for the ASCII names used here.
std::string AvTestNarrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

// Stands for a visual character and writes each change to the log, led by its own name, so a row
// can tell which of the two characters was hit.
class CAvTestTestCharacter final : public IAvTestCharacter {
public:
    CAvTestTestCharacter(const char* name, std::vector<std::string>* log) : m_name(name), m_log(log) {}

    void SetEffectsEnabled(bool enabled) override {
        m_log->push_back(m_name + (enabled ? " effects on" : " effects off"));
    }
    void SetSpeciesOverride(const Content::ISpeciesDef* species) override {
        // Logs the pointer as a number and doesn't follow it: the host below gives out small
        // integers in place of definitions, so "species 1" is the first name in its list.
        m_log->push_back(m_name + " species " + std::to_string(reinterpret_cast<uintptr_t>(species)));
    }
    void ClearSpeciesOverride() override { m_log->push_back(m_name + " clear"); }
    void SetModelFile(const char16_t* path) override { m_log->push_back(m_name + " model " + AvTestNarrow(path)); }

private:
    std::string m_name;
    // Not owned; points at the log of the host that holds this character.
    std::vector<std::string>* m_log;
};

// The lists' files, the species by full name (their definitions are
// stand-in addresses 1, 2, ...), what the commands did and printed.
class CAvTestTestHost final : public IAvTestHost {
public:
    IAvTestCharacter* GetControlledCharacter() override { return hasControlled ? &controlled : nullptr; }
    IAvTestCharacter* GetSelectedCharacter() override { return hasSelected ? &selected : nullptr; }
    void PlayEffectFile(const char16_t* path) override { log.push_back("play " + AvTestNarrow(path)); }
    const Content::ISpeciesDef* FindSpecies(const char16_t* name) override {
        // Recorded before the lookup, so misses show up too and the order of the tried categories
        // can be checked.
        asked.push_back(AvTestNarrow(name));
        // The result is the index plus one, because index 0 as a pointer would read as "not
        // found".
        for (size_t i = 0; i < species.size(); ++i)
            if (species[i] == name)
                return reinterpret_cast<const Content::ISpeciesDef*>(i + 1);
        return nullptr;
    }
    void FindFiles(const char16_t* pattern, std::vector<std::u16string>* paths) override {
        // One entry per search, which is how the tests tell a kept list from a new search.
        log.push_back("search " + AvTestNarrow(pattern));
        *paths = std::u16string(pattern) == AV_TEST_EFFECT_PATTERN ? effects : models;
    }
    // Held apart from the log, so the order between an action and a printed line isn't checked.
    void PrintLine(const char16_t* text) override { printed.push_back(text); }
    void EnableHeadTest() override { log.push_back("head"); }

    // By default there is a controlled character and no selected one.
    bool hasControlled = true;
    bool hasSelected = false;
    std::vector<std::string> log;
    std::vector<std::string> asked;
    std::vector<std::u16string> printed;
    // Spark stands before Flame on purpose of the expected lists: the commands must number the
    // files in the order the host gives, without sorting them again.
    std::vector<std::u16string> effects = {u"R:/Effect/Test/Spark.cvmdl2", u"R:/Effect/Test/Flame.cvmdl2",
                                           u"R:/Effect/Test/Deep/Smoke.cvmdl2"};
    std::vector<std::u16string> models = {u"R:/Player/KXtest/Golem.cvmdl2"};
    std::vector<std::u16string> species;
    // Both characters hold the address of this host's log, so a copied host would still write to
    // the log of the first one. The tests build each host in place.
    CAvTestTestCharacter controlled{"controlled", &log};
    CAvTestTestCharacter selected{"selected", &log};
};

// The help texts are written out again here, since those of the commands are local to their own
// source. A change of wording has to be made in both places.
const std::u16string AV_TEST_GENERAL_HELP =
    u"AgentView commands:\n/.av effect               - Play an effect\n"
    u"/.av enableeffects        - Enable or disable effects played by the target\n"
    u"/.av shapeshift           - Change model\n";
const std::u16string AV_TEST_EFFECT_HELP =
    u"AgentView::Effect\n  /.av effect refresh         - Rebuild effect list\n"
    u"  /.av effect #               - Play effect";
// Entry 3 lies in the subfolder Deep, yet shows as "Smoke.cvmdl2": the list prints file names
// without folders.
const std::u16string AV_TEST_EFFECT_LIST = u"Effect list:\n  1 - Spark.cvmdl2\n  2 - Flame.cvmdl2\n  3 - Smoke.cvmdl2";
const std::u16string AV_TEST_SWITCH_HELP =
    u"AgentView::EnableEffects\n  /.av enableeffects off      - Disable effects played by the target\n"
    u"  /.av enableeffects on       - Reenable effects played by the target\n";
const std::u16string AV_TEST_MODEL_LIST = u"Model list:\n  1 - Golem.cvmdl2";

std::u16string AvTestShapeshiftHelp() {
    return u"AgentView::Shapeshift\n  /.av shapeshift refresh             - Rebuild model list\n"
           u"  /.av shapeshift clear               - Revert model\n"
           u"  /.av shapeshift target clear        - Revert selected target's model\n"
           u"  /.av shapeshift #                   - Apply model to self\n"
           u"  /.av shapeshift Speces Name         - Apply species override to self\n"
           u"  /.av shapeshift target #            - Apply model to selected target\n"
           u"  /.av shapeshift target Species Name - Apply species override to selected target";
}

// One table row. Rows are filled by position, so the field order matters; an empty log or printed
// list claims that nothing was recorded there.
struct AvTestCase {
    const char* name;
    const char16_t* command;  // null: no text
    bool controlled, selected;
    std::vector<std::string> log;
    std::vector<std::u16string> printed;
};

// Each row gets a new host and a new CAvTest, so no list or flag carries over and the first use of
// a list shows up as a search.
void AvTestRun(const std::vector<AvTestCase>& cases) {
    for (const AvTestCase& c : cases) {
        // Adds the row's name to a failure message, as the expectations below are shared by all
        // rows.
        SCOPED_TRACE(c.name);
        CAvTestTestHost host;
        host.hasControlled = c.controlled;
        host.hasSelected = c.selected;
        // Wolf exists in a category and directly below Species. The rows expect "species 1", which
        // shows that the category is tried before the bare name.
        host.species = {u"Kx2.Common.Species.Natural Creature Species.Wolf", u"Kx2.Common.Species.Wolf"};
        CAvTest test(&host);
        test.RunCommand(c.command);
        EXPECT_EQ(host.log, c.log);
        EXPECT_EQ(host.printed, c.printed);
    }
}

// Spelled as the fake host logs a search, pattern included.
const std::string SEARCH_EFFECTS = "search R:/Effect/Test/**.cvmdl2";
const std::string SEARCH_MODELS = "search R:/Player/KXtest/**.cvmdl2";

// Covers the choice of the command word: leading spaces, letter case, and the general help for
// null, empty or unknown text.
TEST(AvTest, WordsAndTheGeneralHelp) {
    AvTestRun({
        {"no text", nullptr, true, false, {}, {AV_TEST_GENERAL_HELP}},
        {"empty", u"", true, false, {}, {AV_TEST_GENERAL_HELP}},
        {"an unknown word", u"  dance", true, false, {}, {AV_TEST_GENERAL_HELP}},
        {"head, with what follows ignored", u"head whatever", true, false, {"head"}, {}},
        {"upper case", u"  HEAD", true, false, {"head"}, {}},
    });
}

// With three files, "0x2" plays the second one, while "010" reads as octal 8 and falls outside the
// list. Without a controlled character the search still takes place, but nothing is played or
// printed.
TEST(AvTest, EffectCommands) {
    AvTestRun({
        {"refresh searches and prints", u"effect refresh", true, false, {SEARCH_EFFECTS}, {AV_TEST_EFFECT_LIST}},
        {"REFRESH", u"EFFECT REFRESH", true, false, {SEARCH_EFFECTS}, {AV_TEST_EFFECT_LIST}},
        {"a number searches first and plays", u"effect 3", true, false,
         {SEARCH_EFFECTS, "play R:/Effect/Test/Deep/Smoke.cvmdl2"}, {}},
        {"hexadecimal", u"effect 0x2", true, false, {SEARCH_EFFECTS, "play R:/Effect/Test/Flame.cvmdl2"}, {}},
        {"beyond the list", u"effect 4", true, false, {SEARCH_EFFECTS}, {AV_TEST_EFFECT_HELP, AV_TEST_EFFECT_LIST}},
        {"octal beyond the list", u"effect 010", true, false, {SEARCH_EFFECTS},
         {AV_TEST_EFFECT_HELP, AV_TEST_EFFECT_LIST}},
        {"zero", u"effect 0", true, false, {SEARCH_EFFECTS}, {AV_TEST_EFFECT_HELP, AV_TEST_EFFECT_LIST}},
        {"no number", u"effect spark", true, false, {SEARCH_EFFECTS}, {AV_TEST_EFFECT_HELP, AV_TEST_EFFECT_LIST}},
        {"no argument", u"effect", true, false, {SEARCH_EFFECTS}, {AV_TEST_EFFECT_HELP, AV_TEST_EFFECT_LIST}},
        {"no controlled character", u"effect 1", false, false, {SEARCH_EFFECTS}, {}},
    });
}

// The selected character comes first here without the word "target". No row expects a search,
// since this command uses no list.
TEST(AvTest, EffectSwitchCommands) {
    AvTestRun({
        {"off on the controlled character", u"enableeffects off", true, false, {"controlled effects off"}, {}},
        {"ON on the selected character", u"EnableEffects ON", true, true, {"selected effects on"}, {}},
        {"the selected without a controlled one", u"enableeffects on", false, true, {"selected effects on"}, {}},
        {"nobody", u"enableeffects on", false, false, {}, {}},
        {"another word", u"enableeffects maybe", true, false, {}, {AV_TEST_SWITCH_HELP}},
    });
}

// With nothing selected, "target 1" falls back to the controlled character but "target clear"
// changes nobody. A species that is found logs no search; one that isn't leads to a search,
// because the help is followed by the model list.
TEST(AvTest, ShapeshiftCommands) {
    const std::u16string help = AvTestShapeshiftHelp();
    AvTestRun({
        {"refresh", u"shapeshift Refresh", true, false, {SEARCH_MODELS}, {AV_TEST_MODEL_LIST}},
        {"target refresh", u"shapeshift target refresh", true, false, {SEARCH_MODELS}, {AV_TEST_MODEL_LIST}},
        {"a number to self", u"shapeshift 1", true, true,
         {SEARCH_MODELS, "controlled model R:/Player/KXtest/Golem.cvmdl2"}, {}},
        {"a number to the target", u"shapeshift TARGET 1", true, true,
         {SEARCH_MODELS, "selected model R:/Player/KXtest/Golem.cvmdl2"}, {}},
        {"a number to the target while nothing is selected", u"shapeshift target 1", true, false,
         {SEARCH_MODELS, "controlled model R:/Player/KXtest/Golem.cvmdl2"}, {}},
        {"a number beyond the list", u"shapeshift 2", true, false, {SEARCH_MODELS}, {help, AV_TEST_MODEL_LIST}},
        {"clear", u"shapeshift clear", true, true, {"controlled clear"}, {}},
        {"target clear", u"shapeshift target CLEAR", true, true, {"selected clear"}, {}},
        {"target clear while nothing is selected", u"shapeshift target clear", true, false, {}, {}},
        {"a species to self", u"shapeshift Wolf", true, true, {"controlled species 1"}, {}},
        {"a species to the target", u"shapeshift targetWolf", true, true, {"selected species 1"}, {}},
        {"an unknown species", u"shapeshift Bear", true, false, {SEARCH_MODELS}, {help, AV_TEST_MODEL_LIST}},
        {"zero is a species name", u"shapeshift 0", true, false, {SEARCH_MODELS}, {help, AV_TEST_MODEL_LIST}},
    });
}

TEST(AvTest, SpeciesNamesAreTriedUnderEveryCategoryInOrder) {
    CAvTestTestHost host;
    // The bare name is first in the host's list and the QA one second, so "species 2" below proves
    // that category order decides, not the host's order.
    host.species = {u"Kx2.Common.Species.Bear", u"Kx2.Common.Species.QA.Bear"};
    CAvTest test(&host);
    test.RunCommand(u"shapeshift Bear");
    // QA is the twelfth category, so the lookups stop at twelve. An ASSERT, because front and back
    // need a vector that isn't empty.
    ASSERT_EQ(host.asked.size(), 12u);
    EXPECT_EQ(host.asked.front(), "Kx2.Common.Species.Cinematic Species.Bear");
    EXPECT_EQ(host.asked.back(), "Kx2.Common.Species.QA.Bear");
    EXPECT_EQ(host.log, std::vector<std::string>{"controlled species 2"});
    // Lets the next count start from zero; the search for Grey Wolf misses everywhere and so goes
    // through all sixteen categories.
    host.asked.clear();
    test.RunCommand(u"shapeshift Grey Wolf");
    ASSERT_EQ(host.asked.size(), 16u);
    // Index 6 is the seventh category. The space within "Grey Wolf" must survive, as the whole
    // remainder is the name.
    EXPECT_EQ(host.asked[6], "Kx2.Common.Species.Natural Creature Species.Grey Wolf");
    EXPECT_EQ(host.asked.back(), "Kx2.Common.Species.Grey Wolf");
}

// The lists are searched once, then only on refresh; a file added later
// shows after the refresh.
TEST(AvTest, ListsAreSearchedLazily) {
    CAvTestTestHost host;
    CAvTest test(&host);
    EXPECT_EQ(test.GetFlags(), 0u);
    test.RunCommand(u"effect 1");
    test.RunCommand(u"effect 2");
    host.effects.push_back(u"R:/Effect/Test/New.cvmdl2");
    // The new file would be number 4, but the kept list still has three entries, so this prints
    // help and adds nothing to the log.
    test.RunCommand(u"effect 4");
    EXPECT_EQ(test.GetFlags(), AV_TEST_FLAG_EFFECTS_SEARCHED);
    // Searches again and takes in the fourth file, which the same command then plays.
    test.RunCommand(u"effect refresh");
    test.RunCommand(u"effect 4");
    test.RunCommand(u"shapeshift 1");
    EXPECT_EQ(test.GetFlags(), AV_TEST_FLAG_EFFECTS_SEARCHED | AV_TEST_FLAG_MODELS_SEARCHED);
    // Two effect searches for five effect commands: one from the first number, one from the
    // refresh. The model list gets its own search when it is first used.
    EXPECT_EQ(host.log, (std::vector<std::string>{SEARCH_EFFECTS, "play R:/Effect/Test/Spark.cvmdl2",
                                                  "play R:/Effect/Test/Flame.cvmdl2", SEARCH_EFFECTS,
                                                  "play R:/Effect/Test/New.cvmdl2", SEARCH_MODELS,
                                                  "controlled model R:/Player/KXtest/Golem.cvmdl2"}));
}

TEST(AvTest, AnEmptyListPrintsItsHeaderAlone) {
    CAvTestTestHost host;
    host.effects.clear();
    CAvTest test(&host);
    // Even 1 is beyond an empty list, so the effect help comes first, then the header with no line
    // break after it.
    test.RunCommand(u"effect 1");
    EXPECT_EQ(host.printed, (std::vector<std::u16string>{AV_TEST_EFFECT_HELP, u"Effect list:"}));
}

TEST(AvTest, ListEntriesAreCutAtTheirWidth) {
    CAvTestTestHost host;
    host.effects = {u"R:/Effect/Test/" + std::u16string(80, u'x') + u".cvmdl2"};
    CAvTest test(&host);
    test.RunCommand(u"effect refresh");
    ASSERT_EQ(host.printed.size(), 1u);
    // An entry has room for 63 characters besides the terminator. "\n  1 - " uses 7, so 56 of the
    // 80 letters remain and the file ending is lost.
    EXPECT_EQ(host.printed[0], u"Effect list:\n  1 - " + std::u16string(63 - 7, u'x'));
}

TEST(AvTest, ArchiveNamesMatchInSearchOrder) {
    // Full paths with backslashes, mixed case and another root than the pattern's "R:", so a match
    // has to rest on folder and ending alone. Other\Miss fails by its folder, Alpha.model by its
    // ending.
    const std::vector<std::u16string> names = {
        u"D:\\Art\\Effect\\Test\\b\\Deep.cvmdl2",
        u"D:\\Art\\Effect\\Test\\Zed.CVMDL2",
        u"D:\\Art\\Effect\\Test\\a\\Inner.cvmdl2",
        u"D:\\Art\\Effect\\Other\\Miss.cvmdl2",
        u"D:\\Art\\Effect\\Test\\Alpha.cvmdl2",
        u"D:\\Art\\Effect\\Test\\Alpha.model",
        u"D:\\Art\\EFFECT\\TEST\\a\\b\\Lowest.cvmdl2",
        u"D:\\Art\\Player\\KXtest\\Golem.cvmdl2",
    };
    // Files directly in the folder come first, Alpha then Zed, though "a" sorts before both.
    // Within "a", Inner comes before the subfolder holding Lowest; "b" follows last. The names
    // come back in their original spelling.
    EXPECT_EQ(AvTestMatchFiles(AV_TEST_EFFECT_PATTERN, names),
              (std::vector<std::u16string>{names[4], names[1], names[2], names[6], names[0]}));
    EXPECT_EQ(AvTestMatchFiles(AV_TEST_MODEL_PATTERN, names), (std::vector<std::u16string>{names[7]}));
    // Without "**" and a slash there is no folder to look for, so the result is empty.
    EXPECT_TRUE(AvTestMatchFiles(u"no pattern", names).empty());
}

// CAvTest answers null with the general help, but the context in front of it is expected to assert
// on its "command" argument.
TEST(AvTest, TheContextAssertsANullCommand) {
    AgentView::CContext context;
    // Has to exist before the call, so that the assert is caught while it is raised.
    CAssertCatcher asserts;
    context.RunTestCommand(nullptr);
    EXPECT_TRUE(asserts.Saw("command"));
}

}  // namespace
}  // namespace AgentView
