// The creation context against a small content set of its own: the record
// and its bounds, presets, the appearance text, biography answers, dyes,
// the preview's rebuilds through a recording composite, and the request.

#include "Game/CharCreate/CcContextInt.h"

#include "Core/Common/Random.h"
#include "Game/Char/Composite.h"
#include "Game/Char/CompositeDataTestUtil.h"
#include "Game/CharCreate/CcContextTestUtil.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Mission/MsnMsg.h"
#include "Game/Param/Param.h"
#include "Services/Token/Token.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Red, Green and Blue are dyes 1 to 3.
const char* const s_ccColors =
    "<ColorDef Name='Red' DataId='1'><Material Type='Cloth' Brightness='160' Contrast='128' Hue='0'"
    " Saturation='128' Lightness='128'/></ColorDef>"
    "<ColorDef Name='Green' DataId='2'><Material Type='Cloth' Brightness='96'/></ColorDef>"
    "<ColorDef Name='Blue' DataId='3'><Material Type='Cloth' Brightness='64'/></ColorDef>"
    "<ColorPaletteDef Name='Skin'><Color Name='Red'/><Color Name='Green'/><Color Name='Blue'/></ColorPaletteDef>";

// A coat dyed Red and Green, a helm dyed Blue, and a helm for water.
const char* const s_ccItems =
    "<ItemDef Name='Coat' DataId='10' Type='Armor' Rarity='Basic'><Armor Type='Coat' WeightClass='Light'"
    " CompositeToken='cccoat' ColorChannel1='Kx2.Common.Color.Red' ColorChannel2='Kx2.Common.Color.Green'/></ItemDef>"
    "<ItemDef Name='Helm' DataId='11' Type='Armor' Rarity='Basic'><Armor Type='Helm' WeightClass='Light'"
    " CompositeToken='cchelm' ColorChannel1='Kx2.Common.Color.Blue'/></ItemDef>";

// The Item paths join a namespace name from CcTestSource with an ItemDef name from s_ccItems, so
// renaming either side means changing these strings too. The chest piece goes to equipment slot 2
// and the head piece to slot 5, the numbers the dye and preview tests work with.
const char* const s_ccLoadouts =
    "<CharLoadoutDef Name='Warrior' Profession='Warrior' Level='1'>"
    "<Equipment Slot='ArmorChest' Item='Kx2.Common.Item.Coat'/>"
    "<Equipment Slot='ArmorHead' Item='Kx2.Common.Item.Helm'/></CharLoadoutDef>";

// The human question admits every profession; its answer 12 only Krevv.
const char* const s_ccMadLib =
    "<MadLibDef Name='Bio'>"
    "<Question Id='3' Name='Race Human' Flags='ShowHuman ShowAllProfessions'>"
    "<Answer Id='20' Name='Noble' Flags='ShowHuman ShowAllProfessions'/>"
    "<Answer Id='12' Name='Krevv Only' Flags='ShowKrevv ShowAllProfessions'/>"
    "<Answer Id='21' Name='Street' Flags='ShowHuman ShowAllProfessions'/></Question>"
    "<Question Id='40' Name='Profession Warrior' Flags='ShowHuman ShowWarrior'>"
    "<Answer Id='5' Name='Soldier' Flags='ShowHuman ShowWarrior'/></Question>"
    "<Question Id='41' Name='Krevv Question' Flags='ShowKrevv ShowAllProfessions'>"
    "<Answer Id='7' Name='Any' Flags='ShowKrevv ShowAllProfessions'/></Question>"
    "</MadLibDef>";

// Byte 28 (Scale, 0..10) and 30 (SkinColor, 3 colours) are bounded, byte 34
// (Cheeks) is a sub-menu slider, byte 18 (JawWidth) a main-group one.
const char* const s_ccGroups =
    "<MainGroup>"
    "<Option AdjustmentType='Scale' Type='Slider' Increments='10' Range='0.9,1.1'/>"
    "<Option AdjustmentType='JawWidth' Type='Slider' Increments='10' Range='-1,1' TokenMorph='jaw'/>"
    "<Option AdjustmentType='SkinColor' Type='ColorPicker' ColorPalette='Kx2.Common.Color.Skin'/>"
    "<SubMenu><OptionGroup>"
    "<Option AdjustmentType='Cheeks' Type='Slider' Increments='5' Range='0,1' TokenBoneScale='cheeks'/>"
    "</OptionGroup></SubMenu>"
    "</MainGroup>";

// Preset values: byte i is i % 7 except race, sex and the bounded bytes;
// only 40 of the 45 are written. Dyes: slot 2 channel 0 Green, channel 1 a
// colour the content lacks.
std::string CcTestPresetText(uint32_t race, uint32_t sex) {
    std::string text = "appearanceV0='";
    // Stopping at 40 leaves bytes 40 to 44 out of the text, so that a short list is covered as
    // well: the tests expect those five to read as CC_APPEARANCE_UNSET. Byte 34 gets 34 % 7 = 6,
    // one above its slider's 5 increments, and so tests clamping without a special case here.
    for (uint32_t i = 0; i < 40; ++i) {
        uint32_t value = i % 7;
        if (i == CHAR_APPEARANCE_RACE)
            value = race;
        else if (i == CHAR_APPEARANCE_SEX)
            value = sex;
        else if (i == CHAR_APPEARANCE_SCALE)
            value = 40;
        else if (i == 30)
            value = 9;
        text += (i ? "," : "") + std::to_string(value);
    }
    text += "' armorColorV0='";
    // The list is flat, slot times channels plus channel. With four channels, slot 2 starts at 2 *
    // 4 = 8, so entry 8 is the chest's channel 0 and entry 9 its channel 1. Unlike the appearance
    // list this one is written in full, because the reader refuses dyes that end early.
    for (uint32_t i = 0; i < uint32_t(CHAR_EQUIP_SLOTS) * CC_DYE_CHANNELS; ++i)
        text += (i ? "," : "") + std::string(i == 8 ? "2" : i == 9 ? "99" : "0");
    return text + "'";
}

// Widens char by char without decoding, which is right for ASCII only. The preset texts hold
// nothing else.
std::u16string CcTestWide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// The races Begin draws, each sex: HumanMale has a warrior preset and the
// warrior loadout, KrevvMale a warrior preset, the others no presets.
std::string CcTestConfigs() {
    // The config names are what ties an entry to a race and sex, and the race is repeated as a
    // number because the preset text has to carry it in its race byte.
    const struct {
        const char* name;
        uint32_t race;
        bool preset;
    } configs[] = {
        {"HumanMale", CHAR_RACE_HUMAN, true},     {"HumanFemale", CHAR_RACE_HUMAN, false},
        {"KrevvMale", CHAR_RACE_KREVV, true},     {"KrevvFemale", CHAR_RACE_KREVV, false},
        {"JotvarMale", CHAR_RACE_JOTVAR, false},  {"JotvarFemale", CHAR_RACE_JOTVAR, false},
    };
    std::string text;
    for (const auto& config : configs) {
        text += "<CharCreateConfigDef Name='" + std::string(config.name) + "'>" + s_ccGroups;
        // The preset text quotes its own two lists with single quotes, so the Data attribute
        // around it needs double quotes. The sex can be fixed to male because both entries with a
        // preset are male ones.
        if (config.preset)
            text += "<Preset Profession='Warrior' Data=\"" + CcTestPresetText(config.race, CHAR_SEX_MALE) + "\"/>";
        if (config.race == CHAR_RACE_HUMAN && config.preset)
            text += "<Loadout Name='Kx2.Common.CharLoadout.Warrior'/>";
        text += "</CharCreateConfigDef>";
    }
    return text;
}

// Manifest and namespaces are built from one table, so a namespace can't be listed without a body
// or have a body without being listed. A new kind of test content needs just one more row.
ContentPackSource CcTestSource() {
    ContentPackSource source;
    const struct {
        const char16_t* name;
        std::string body;
    } namespaces[] = {
        {u"Kx2.Common.Color", s_ccColors},       {u"Kx2.Common.Item", s_ccItems},
        {u"Kx2.Common.CharLoadout", s_ccLoadouts}, {u"Kx2.Common.MadLib", s_ccMadLib},
        {u"Kx2.Common.CharCreateConfig", CcTestConfigs()},
    };
    source.manifest = "<Manifest>";
    for (const auto& ns : namespaces) {
        const std::string name = ContentTestNarrow(ns.name);
        source.manifest += "<Namespace Domain='Common' Name='" + name + "'/>";
        source.namespaces.push_back(
            {ns.name, Content::CONTENT_DOMAIN_COMMON, "<Content Name='" + name + "'>" + ns.body + "</Content>"});
    }
    source.manifest += "</Manifest>";
    return source;
}

// A composite that records what the preview asks of it.
class CCcTestComposite final : public CCcTestCompositeBase {
public:
    explicit CCcTestComposite(uint64_t raceSex) : CCcTestCompositeBase(raceSex) {}
    // The byte count comes from the member, not from the parameter: an array parameter is a
    // pointer, and its sizeof would copy only a pointer's worth of the four colours.
    void SetItem(uint64_t token, const CompositeColor colors[4]) override {
        m_items.push_back(token);
        std::memcpy(m_lastColors, colors, sizeof(m_lastColors));
    }
    void RemoveItem(uint64_t token) override { m_removed.push_back(token); }
    // Recolouring goes to a list of its own, apart from m_items, so that a test can tell a dye
    // change on a worn part from a part being put on again.
    void SetItemColors(uint64_t token, const CompositeColor colors[4]) override {
        m_recoloured.push_back(token);
        std::memcpy(m_lastColors, colors, sizeof(m_lastColors));
    }
    void SetAppearance(const CompositeAppearance&) override { ++m_appearanceUpdates; }
    // Reports completion at once, so no test has to wait for a build. Only updates with keepAlive
    // set are counted, which is what m_builds stands for in the reuse test.
    uint32_t Update(bool keepAlive) override {
        m_builds += keepAlive ? 1 : 0;
        return COMPOSITE_UPDATE_DONE;
    }

    std::vector<uint64_t> m_items, m_removed, m_recoloured;
    // Overwritten by SetItem and SetItemColors alike, so it shows just the latest call. After an
    // outfit of coat and then helm it holds the helm's colours; after a SetDye on the chest it
    // holds the coat's.
    CompositeColor m_lastColors[4] = {};
    unsigned m_appearanceUpdates = 0;
    unsigned m_builds = 0;
};

struct CcTestCreated {
    uint32_t count = 0;
    uint32_t flags = 0;
    uint64_t modelToken = 0;
};
// Global because the factory hook is a plain function pointer and can carry no state of its own.
// It outlives a single test, so SetUp has to clear it.
CcTestCreated s_ccTestCreated;

// Stands in for the real composite factory while the fixture is set up. The count tells reuse from
// a rebuild, and flags and token keep the arguments of the last call. There is no model to hand
// out, so the out parameter is set to null rather than left as it was.
IComposite* CcTestCompositeCreate(const CompositeParams& params, uint32_t flags, IModel** model, uint64_t token) {
    ++s_ccTestCreated.count;
    s_ccTestCreated.flags = flags;
    s_ccTestCreated.modelToken = token;
    *model = nullptr;
    return new CCcTestComposite(params.m_raceSexToken);
}

// The creation request as the mission client handed it on.
struct CcTestRequest {
    // All fields are copies, so a request can still be checked after the sender has returned and
    // the message it came from is gone.
    std::u16string name;
    std::vector<uint8_t> appearance, answers;
    uint32_t profession = 0, level = 0, demoFlags = 0;
    std::vector<uint32_t> values;
};
std::vector<CcTestRequest> s_ccTestRequests;

// Takes the record to be a MsnMsgCharacterCreate without looking at a type, so it fits only tests
// whose sole message is the creation request. The record must hold at least sizeof(message) bytes.
// Copying it out first avoids relying on the alignment of an untyped pointer.
void CcTestSender(const void* record, unsigned) {
    MsnMsgCharacterCreate message;
    std::memcpy(&message, record, sizeof(message));
    CcTestRequest request;
    request.name = message.name;
    request.appearance.assign(message.appearance, message.appearance + CHAR_APPEARANCES);
    request.answers.assign(message.answerIds, message.answerIds + message.answerIdCount);
    request.profession = message.profession;
    request.level = message.level;
    request.demoFlags = message.demoFlags;
    request.values.assign(message.values, message.values + MSN_MSG_CREATE_VALUES);
    s_ccTestRequests.push_back(request);
}

// Each test gets freshly loaded content, composite data for the two human bodies, and hooks that
// catch the composites and messages the context produces. Those hooks and the parameters are
// process-wide, so what SetUp installs TearDown has to take back, or the next test would inherit
// it.
class CcContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Reset here as well as in TearDown, so that parameters from before this fixture, such as
        // a demo switch, can't influence what Begin draws.
        ParamReset();
        m_packs.Write(CcTestSource());
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        // Only the human bodies get composite data, one per sex, under the token computed from
        // race and sex. A preview test for another race would need its own entry here.
        PackCompositeRaceDataV14* races = m_composites.Races(2);
        for (uint32_t sex = 0; sex < 2; ++sex) {
            races[sex].nameToken = CharGetRaceSexToken(CHAR_RACE_HUMAN, sex);
            PackCompositeFileDataV14* parts = m_composites.Parts(&races[sex], 2);
            // The part names must match the CompositeToken values of the items in s_ccItems, since
            // the token is what links an armour item to its part.
            parts[0].name = Token64FromStr("cccoat");
            parts[0].type = COMPOSITE_TYPE_ARMOR_FIRST;
            // The coat gets two dye masks and the helm none. The dye test expects channel counts
            // of 2 and 0 for them, although the helm does have a colour.
            parts[0].maskDye1.Set(m_composites.Text(u"dye1.tex"));
            parts[0].maskDye3.Set(m_composites.Text(u"dye3.tex"));
            parts[0].dyeFlags = 1;  // channel 0 leather
            parts[1].name = Token64FromStr("cchelm");
            parts[1].type = COMPOSITE_TYPE_HELM;
        }
        ASSERT_TRUE(m_composites.Load());
        // The previous factory is kept so that TearDown can put it back instead of guessing a
        // default.
        m_previousCreate = CcSetCompositeCreate(CcTestCompositeCreate);
        s_ccTestCreated = {};
        s_ccTestRequests.clear();
        MsnMsgSetSender(CcTestSender);
    }
    void TearDown() override {
        // Ended first, while the factory, the sender and the composite data are still in place,
        // because the context may hold a preview built on them. Some tests have already called End
        // themselves, so End has to accept a context without data.
        m_context.End();
        MsnMsgSetSender(nullptr);
        CcSetCompositeCreate(m_previousCreate);
        CpsDataUnload();
        ParamReset();
    }

    // A human male warrior of the seed's draws.
    void BeginHumanWarrior() {
        // Begin draws race, sex and profession at random. The fixed seed makes that starting point
        // the same on every run, and the setters below then force the character the tests expect.
        RandomSeed(7);
        m_context.Begin();
        m_context.SetSex(CHAR_SEX_MALE);
        m_context.SetRace(CHAR_RACE_HUMAN);
        // A setter given the current value changes nothing, so setting Warrior directly would do
        // nothing if it were already the profession. Going through Necromancer first makes the
        // second call a real change, which brings in the warrior preset whatever was drawn.
        m_context.SetProfession(CHAR_PROFESSION_NECROMANCER);
        m_context.SetProfession(CHAR_PROFESSION_WARRIOR);
    }
    const Content::IMadLibQuestion* Question(const char16_t* name) {
        const Content::IMadLibQuestion* question = nullptr;
        // Used for its out parameter only: the returned answer is ignored, so a question is found
        // even when it hasn't been answered. If no question has the name, the result is null.
        m_context.GetAnswerByQuestionName(name, &question);
        return question;
    }
    // Gives back the reference at once and returns a borrowed pointer, which is good only as long
    // as the context keeps the same composite. After a change of race or sex, or with forceNew,
    // take the new return value and leave the old pointer alone.
    CCcTestComposite* Preview(uint32_t flags, bool forceNew = false, bool forceRedress = false) {
        IModel* model = nullptr;
        IComposite* composite = m_context.BuildPreview(&model, flags, forceNew, forceRedress);
        if (composite)
            composite->Release();
        // The cast holds because SetUp installed a factory that creates nothing but
        // CCcTestComposite.
        return static_cast<CCcTestComposite*>(composite);
    }

    // Members are destroyed in reverse order of declaration, so the context goes before the
    // composite data, the packs and the thread context it works with. Keep it below them.
    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
    CCpsTestData m_composites;
    CharCreate::CContext m_context;
    FCcCompositeCreate m_previousCreate = nullptr;
};

TEST_F(CcContextTest, BeginDrawsOnlyOfferedRacesAndProfessions) {
    EXPECT_FALSE(m_context.HasData());
    // One context goes through sixty rounds of Begin and End, so besides the draws this checks
    // that a name, answers or level can't carry over from one round to the next.
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        RandomSeed(seed);
        m_context.Begin();
        ASSERT_TRUE(m_context.HasData());
        EXPECT_TRUE(CcIsRaceSelectable(m_context.GetRace())) << seed;
        EXPECT_LT(m_context.GetSex(), uint32_t(CHAR_SEX_NONE)) << seed;
        EXPECT_NE(m_context.GetProfession(), uint32_t(CHAR_PROFESSION_VEMMARO)) << seed;
        EXPECT_GE(m_context.GetProfession(), uint32_t(CHAR_PROFESSION_VIZUDOVO)) << seed;
        EXPECT_LE(m_context.GetProfession(), uint32_t(CHAR_PROFESSION_NECROMANCER)) << seed;
        EXPECT_EQ(m_context.GetLevel(), 1u);
        EXPECT_EQ(std::u16string(m_context.GetName()), u"");
        EXPECT_EQ(m_context.GetAnswers().Count(), 0u);
        m_context.End();
        EXPECT_FALSE(m_context.HasData());
    }
}

TEST_F(CcContextTest, DemoBeginsAsHuman) {
    // Writable arrays rather than literals, since argv is an array of non-const char pointers. The
    // arguments must be set before ParamInit reads them.
    char program[] = "kx2";
    char demo[] = "-demo";
    char* argv[] = {program, demo};
    ParamSetProcessArgs(2, argv);
    ParamInit();
    // Three races can be drawn without the switch, so a single seed could give a human by luck.
    // Twenty in a row would hardly do so.
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        RandomSeed(seed);
        m_context.Begin();
        EXPECT_EQ(m_context.GetRace(), uint32_t(CHAR_RACE_HUMAN)) << seed;
        m_context.End();
    }
}

TEST_F(CcContextTest, SettersRefuseValuesOutOfRange) {
    BeginHumanWarrior();
    m_context.SetName(u"Ayla");
    CharAppearance before;
    m_context.CopyAppearance(&before);
    // Exactly CC_NAME_LENGTH characters, with no room left for a terminator in a buffer of that
    // size. This is the case that has to fail the upper length check, while the empty name fails
    // the lower one.
    const std::u16string longName(CC_NAME_LENGTH, u'a');
    // Every row pairs a bad call with the text of the assertion it must raise, so rewording an
    // assertion means editing its row. The lambdas capture nothing and so convert to plain
    // function pointers; the name argument matters to the long-name row alone.
    const struct {
        const char* assertion;
        void (*set)(ICharCreateContext*, const char16_t*);
    } cases[] = {
        {"appearance < CHAR_APPEARANCES", [](ICharCreateContext* c, const char16_t*) { c->SetAppearance(45, 1); }},
        {"level != 0", [](ICharCreateContext* c, const char16_t*) { c->SetLevel(0); }},
        {"level <= CHAR_MAX_LEVEL_PLAYER", [](ICharCreateContext* c, const char16_t*) { c->SetLevel(81); }},
        {"nameLength != 0", [](ICharCreateContext* c, const char16_t*) { c->SetName(u""); }},
        {"nameLength < GAME_CHAR_NAME_LENGTH", [](ICharCreateContext* c, const char16_t* name) { c->SetName(name); }},
        {"profession < CHAR_PROFESSIONS", [](ICharCreateContext* c, const char16_t*) { c->SetProfession(10); }},
        {"race < CHAR_RACES", [](ICharCreateContext* c, const char16_t*) { c->SetRace(5); }},
        {"sex != CHAR_SEX_NONE", [](ICharCreateContext* c, const char16_t*) { c->SetSex(CHAR_SEX_NONE); }},
    };
    for (const auto& c : cases) {
        // A new catcher for each row, so that an assertion raised by an earlier call can't satisfy
        // a later one.
        CAssertCatcher asserts;
        c.set(&m_context, longName.c_str());
        EXPECT_TRUE(asserts.Saw(c.assertion)) << c.assertion;
        CharAppearance after;
        m_context.CopyAppearance(&after);
        // Race and sex are stored among the appearance bytes, so this comparison also proves that
        // the refused SetRace and SetSex left them alone. Level, name and profession are kept
        // elsewhere and are checked one by one.
        EXPECT_EQ(std::memcmp(before.m_bytes, after.m_bytes, CHAR_APPEARANCES), 0) << c.assertion;
        EXPECT_EQ(m_context.GetLevel(), 1u) << c.assertion;
        EXPECT_EQ(std::u16string(m_context.GetName()), u"Ayla") << c.assertion;
        EXPECT_EQ(m_context.GetProfession(), uint32_t(CHAR_PROFESSION_WARRIOR)) << c.assertion;
    }
    // 44 is the last valid index, the counterpart of the refused 45 above.
    m_context.SetAppearance(44, 9);
    EXPECT_EQ(m_context.GetAppearance(44), 9u);
    // Without data the getter falls back to INVALID_APPEARANCE and the setter asserts, and neither
    // may crash.
    m_context.End();
    CAssertCatcher asserts;
    EXPECT_EQ(m_context.GetAppearance(0), uint8_t(INVALID_APPEARANCE));
    m_context.SetLevel(5);
    EXPECT_TRUE(asserts.Saw("m_data"));
}

TEST_F(CcContextTest, PresetGivesTheLookWithBoundsAndKnownColours) {
    // Must exist before the character is set up, because the clamping and dye errors are logged
    // while the preset is applied.
    CLogCatcher log;
    BeginHumanWarrior();
    ASSERT_NE(m_context.GetPreset(), nullptr);
    for (uint32_t i = 0; i < CHAR_APPEARANCES; ++i) {
        uint32_t expected = i < 40 ? i % 7 : CC_APPEARANCE_UNSET;
        if (i == CHAR_APPEARANCE_RACE)
            expected = CHAR_RACE_HUMAN;
        else if (i == CHAR_APPEARANCE_SEX)
            expected = CHAR_SEX_MALE;
        else if (i == CHAR_APPEARANCE_SCALE)
            expected = 10;  // 40 clamped to the slider's increments
        else if (i == 30)
            expected = 2;   // 9 clamped to the palette's last colour
        else if (i == 34)
            expected = 5;   // 6 clamped to the sub-menu slider's increments
        EXPECT_EQ(m_context.GetAppearance(i), expected) << i;
    }
    EXPECT_TRUE(
        log.Saw(LOG_SEVERITY_ERROR, u"CharCreate: appearance value 40 of byte 28 is above its option's 10; clamped"));
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR,
                        u"CharCreate: dye colour 99 of slot 2 is not in the content; the armour's own applies"));
    // A channel without a chosen dye falls back to the colour of the armour worn, and the armour
    // is known only once a preview has dressed the character. Dye 99 was dropped, so channel 1
    // shows that fallback.
    Preview(CC_PREVIEW_OUTFIT);
    EXPECT_EQ(m_context.GetDye(CHAR_EQUIP_SLOT_ARMOR_CHEST, 0), 2u);  // the preset's Green
    EXPECT_EQ(m_context.GetDye(CHAR_EQUIP_SLOT_ARMOR_CHEST, 1), 2u);  // the coat's own Green
}

TEST_F(CcContextTest, ChangesReplaceTheLookOnlyWhenTheyChangeSomething) {
    BeginHumanWarrior();
    // A marker: the preset gives byte 0 the value 0, so 77 survives only if none of the three
    // calls below applies the preset again.
    m_context.SetAppearance(0, 77);
    m_context.SetRace(CHAR_RACE_HUMAN);
    m_context.SetSex(CHAR_SEX_MALE);
    m_context.SetProfession(CHAR_PROFESSION_WARRIOR);
    EXPECT_EQ(m_context.GetAppearance(0), 77u);
    // No presets for a human woman: zeros but race and sex, the dyes kept.
    m_context.SetSex(CHAR_SEX_FEMALE);
    EXPECT_EQ(m_context.GetPreset(), nullptr);
    for (uint32_t i = 0; i < CHAR_APPEARANCES; ++i)
        EXPECT_EQ(m_context.GetAppearance(i),
                  i == CHAR_APPEARANCE_RACE ? uint32_t(CHAR_RACE_HUMAN) : i == CHAR_APPEARANCE_SEX ? 1u : 0u) << i;
    char16_t text[CC_APPEARANCE_TEXT_CHARS];
    m_context.FormatAppearanceText(text, CC_APPEARANCE_TEXT_CHARS);
    // Entry 8 still holds the preset's Green although the woman has no preset. Entry 9 is 0 and
    // not 99, since the unknown colour was discarded when the preset was read.
    EXPECT_NE(std::u16string(text).find(u"armorColorV0='0,0,0,0,0,0,0,0,2,0,"), std::u16string::npos);
}

TEST_F(CcContextTest, AppearanceTextWritesWhatThePlayerCanChangeAndReadsBack) {
    BeginHumanWarrior();
    m_context.SetAppearance(3, 4);   // no slider: default
    m_context.SetAppearance(18, 6);  // a main group's slider: default
    m_context.SetAppearance(34, 5);  // a sub-menu's slider
    m_context.SetAppearance(44, 3);  // always
    char16_t text[CC_APPEARANCE_TEXT_CHARS];
    m_context.FormatAppearanceText(text, CC_APPEARANCE_TEXT_CHARS);
    uint8_t appearance[CHAR_APPEARANCES];
    CharCreate::CcDyes dyes;
    ASSERT_TRUE(CharCreate::CcAppearanceTextRead(text, appearance, &dyes));
    // The values set above, 4 and 6, must not come back: bytes the player can't change are written
    // as default, which reads as CC_APPEARANCE_UNSET.
    EXPECT_EQ(appearance[3], CC_APPEARANCE_UNSET);
    EXPECT_EQ(appearance[18], CC_APPEARANCE_UNSET);
    EXPECT_EQ(appearance[34], 5u);
    EXPECT_EQ(appearance[44], 3u);
    EXPECT_EQ(dyes[2][0], 2u);

    // Three appearance values are acceptable, as a short list leaves the rest unset, but a single
    // dye is not. The text is refused as a whole: byte 0 keeps its 0 instead of taking the 9 that
    // was read before the failure.
    const std::u16string imported = u"appearanceV0='9,8,7' armorColorV0='3'";
    CAssertCatcher asserts;
    EXPECT_FALSE(m_context.ImportAppearanceText(imported.c_str()));  // the dyes end early
    EXPECT_TRUE(asserts.Saw("appearanceStr"));
    EXPECT_EQ(m_context.GetAppearance(0), 0u);
    EXPECT_FALSE(m_context.ImportAppearanceText(u"no appearance here"));
    // A text of another race keeps the character's race.
    EXPECT_TRUE(m_context.ImportAppearanceText(CcTestWide(CcTestPresetText(CHAR_RACE_KREVV, CHAR_SEX_MALE)).c_str()));
    EXPECT_TRUE(asserts.Saw("appearanceData[CHAR_APPEARANCE_RACE] == (byte)race"));
    EXPECT_EQ(m_context.GetRace(), uint32_t(CHAR_RACE_HUMAN));
    // One that leaves race and sex to their default keeps them silently.
    asserts.Clear();
    // Only race and sex differ from the Krevv text in being unset, so the missing assertion shows
    // that unset is not treated as a mismatch.
    const std::u16string unset = CcTestWide(CcTestPresetText(CC_APPEARANCE_UNSET, CC_APPEARANCE_UNSET));
    EXPECT_TRUE(m_context.ImportAppearanceText(unset.c_str()));
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_EQ(m_context.GetRace(), uint32_t(CHAR_RACE_HUMAN));
    EXPECT_EQ(m_context.GetSex(), uint32_t(CHAR_SEX_MALE));
    EXPECT_TRUE(m_context.ImportAppearanceText(text));
    // An import replaces bytes with the text's defaults too: byte 3 held 3 from the text imported
    // before and is now unset.
    EXPECT_EQ(m_context.GetAppearance(3), CC_APPEARANCE_UNSET);
    EXPECT_EQ(m_context.GetAppearance(34), 5u);
    EXPECT_EQ(m_context.GetRace(), uint32_t(CHAR_RACE_HUMAN));
}

TEST_F(CcContextTest, AnswersKeepOnePerQuestionSortedAndAllowed) {
    BeginHumanWarrior();
    // Written in lower case on purpose, as question names are matched without regard to case.
    const Content::IMadLibQuestion* race = Question(u"race human");
    const Content::IMadLibQuestion* profession = Question(u"Profession Warrior");
    ASSERT_TRUE(race && profession);
    EXPECT_EQ(Question(u"Nobody"), nullptr);
    // GetAnswer takes the position within the question, not the id: position 2 is Street with id
    // 21. The ids are stored in the order 21, 5, 20, yet the list must come out as 5, 20, sorted
    // and with 21 replaced.
    m_context.SetAnswer(race, race->GetAnswer(2));        // 21
    m_context.SetAnswer(profession, profession->GetAnswer(0));  // 5
    m_context.SetAnswer(race, race->GetAnswer(0));        // 20 replaces 21
    const std::vector<uint8_t> ids(m_context.GetAnswers().begin(), m_context.GetAnswers().end());
    EXPECT_EQ(ids, (std::vector<uint8_t>{5, 20}));
    const TFArray<uint32_t>& answered = m_context.GetAnsweredQuestions();
    ASSERT_EQ(answered.Count(), 2u);
    // The answered questions are a bit set in 32-bit words, indexed by question id. Id 3 is bit 3
    // of word 0, and id 40 is bit 40 - 32 = 8 of word 1.
    EXPECT_EQ(answered[0], 1u << 3);
    EXPECT_EQ(answered[1], 1u << (40 - 32));
    EXPECT_EQ(m_context.GetAnswer(race), race->GetAnswer(0));
    EXPECT_EQ(m_context.GetAnswerByQuestionName(u"PROFESSION WARRIOR", nullptr), profession->GetAnswer(0));

    // An id of an answer the race excludes is never the answer.
    TFArray<uint8_t> excluded;
    excluded.Add(12);
    m_context.SetAnswers(excluded);
    EXPECT_EQ(m_context.GetAnswer(race), nullptr);
    // The only answer to this question is for Krevv, so a human has no candidate and the pick must
    // yield null rather than an excluded answer.
    EXPECT_EQ(m_context.PickRandomAnswer(Question(u"Krevv Question")), nullptr);
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        RandomSeed(seed);
        const Content::IMadLibAnswer* picked = m_context.PickRandomAnswer(race);
        ASSERT_NE(picked, nullptr);
        EXPECT_NE(picked->GetId(), 12);
        // Picking also records the answer, replacing the unusable 12 set above.
        EXPECT_EQ(m_context.GetAnswer(race), picked);
    }
}

TEST_F(CcContextTest, ArmourKindsAndChannelsMapToSlots) {
    const struct {
        uint32_t kind, slot;
    } cases[] = {
        {CC_ARMOR_COAT, 2},      {CC_ARMOR_BOOTS, 3},     {CC_ARMOR_GLOVES, 4},    {CC_ARMOR_HELM, 5},
        {CC_ARMOR_MASQUE, 5},    {CC_ARMOR_LEGGINGS, 6},  {CC_ARMOR_SHOULDERS, 7}, {CC_ARMOR_HELM_AQUATIC, 59},
        {8, 59},
    };
    for (const auto& c : cases) {
        CLogCatcher log;
        EXPECT_EQ(CharCreate::CcArmorKindToEquipSlot(c.kind), c.slot) << c.kind;
        // A kind without a slot of its own, such as the aquatic helm or the out-of-range 8, yields
        // CHAR_EQUIP_SLOTS and one log entry. Callers must check for that value before using it as
        // an index.
        EXPECT_EQ(log.Count(), c.slot == CHAR_EQUIP_SLOTS ? 1u : 0u) << c.kind;
    }
    BeginHumanWarrior();
    // Dresses the character first, so that the chest has an item and the bad channel is reached
    // instead of the missing-item check.
    Preview(CC_PREVIEW_OUTFIT);
    CAssertCatcher asserts;
    // The arguments are dye, slot, channel. Channels run from 0 to 3, which makes 4 the first bad
    // one.
    m_context.SetDye(1, CHAR_EQUIP_SLOT_ARMOR_CHEST, 4);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'itemColorSlot'"));
    m_context.SetDye(1, CHAR_EQUIP_SLOT_ARMOR_FEET, 0);  // no armour there
    EXPECT_TRUE(asserts.Saw("itemDef"));
    m_context.SetDye(1, CHAR_EQUIP_SLOTS, 0);
    EXPECT_TRUE(asserts.Saw("equipSlot < CHAR_EQUIP_SLOTS"));
    EXPECT_EQ(m_context.GetDye(CHAR_EQUIP_SLOT_ARMOR_FEET, 0), 0u);
    EXPECT_EQ(m_context.GetDye(CHAR_EQUIP_SLOT_ARMOR_CHEST, 3), 0u);  // no colour at all
}

TEST_F(CcContextTest, DyesFollowTheArmourAndTheComposite) {
    BeginHumanWarrior();
    // The count is taken from the armour worn, so before the first preview it is 0 even for a slot
    // the loadout will fill.
    EXPECT_EQ(m_context.GetDyeChannelCount(CHAR_EQUIP_SLOT_ARMOR_CHEST), 0u);  // not dressed yet
    CLogCatcher log;
    CCcTestComposite* composite = Preview(CC_PREVIEW_OUTFIT | CC_PREVIEW_SHOW_HEAD);
    ASSERT_NE(composite, nullptr);
    // The coat's channels 2 and 3 have no colour, and the content no fallback.
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR,
                        u"CharCreate: armour of slot 2 has channels without a colour; they stay neutral"));
    EXPECT_FLOAT_EQ(composite->m_lastColors[3].m_contrast, 1.0f);
    EXPECT_EQ(m_context.GetDyeChannelCount(CHAR_EQUIP_SLOT_ARMOR_CHEST), 2u);
    EXPECT_EQ(m_context.GetDyeChannelCount(CHAR_EQUIP_SLOT_ARMOR_HEAD), 0u);
    EXPECT_EQ(m_context.GetDye(CHAR_EQUIP_SLOT_ARMOR_HEAD, 0), 3u);

    // Dyeing a worn part recolours it in place: the composite gets one SetItemColors call for the
    // coat, with no new preview and no re-dressing.
    m_context.SetDye(3, CHAR_EQUIP_SLOT_ARMOR_CHEST, 1);
    EXPECT_EQ(m_context.GetDye(CHAR_EQUIP_SLOT_ARMOR_CHEST, 1), 3u);
    ASSERT_EQ(composite->m_recoloured.size(), 1u);
    EXPECT_EQ(composite->m_recoloured[0], Token64FromStr("cccoat"));
    // Blue's cloth brightness 64 on channel 1 (cloth): (64 - 128) / 128.
    EXPECT_FLOAT_EQ(composite->m_lastColors[1].m_brightness, -0.5f);
    uint8_t rgba[4];
    m_context.GetDyeRgba(rgba, CHAR_EQUIP_SLOT_ARMOR_CHEST, 1);
    EXPECT_EQ(rgba[3], 255u);
    EXPECT_LT(rgba[0], 128u);  // darker than the neutral grey
    m_context.GetDyeRgba(rgba, CHAR_EQUIP_SLOT_ARMOR_FEET, 0);
    // The or of the four bytes is 0 only if each is 0, so a slot without armour gives fully
    // transparent black, unlike a dyed one with its alpha of 255.
    EXPECT_EQ(rgba[0] | rgba[1] | rgba[2] | rgba[3], 0);

    // 0 stores the armour's own colour id.
    m_context.SetDye(0, CHAR_EQUIP_SLOT_ARMOR_CHEST, 0);
    char16_t text[CC_APPEARANCE_TEXT_CHARS];
    m_context.FormatAppearanceText(text, CC_APPEARANCE_TEXT_CHARS);
    EXPECT_NE(std::u16string(text).find(u"armorColorV0='0,0,0,0,0,0,0,0,1,3,0,0,"), std::u16string::npos);

    TFArray<uint64_t> tokens;
    // The list has CC_PARTS entries indexed by armour kind, with 0 where nothing is worn, so the
    // index matters and empty kinds must not be skipped. The returned 1 is not the number of
    // tokens, as two are set.
    EXPECT_EQ(m_context.AppendPartTokens(&tokens), 1u);
    ASSERT_EQ(tokens.Count(), uint32_t(CC_PARTS));
    EXPECT_EQ(tokens[CC_ARMOR_COAT], Token64FromStr("cccoat"));
    EXPECT_EQ(tokens[CC_ARMOR_HELM], Token64FromStr("cchelm"));
    EXPECT_EQ(tokens[CC_ARMOR_BOOTS], 0u);
}

TEST_F(CcContextTest, PreviewIsReusedAndRedressedOnlyWhenAsked) {
    BeginHumanWarrior();
    const uint64_t coat = Token64FromStr("cccoat");
    const uint64_t helm = Token64FromStr("cchelm");
    CCcTestComposite* composite = Preview(CC_PREVIEW_OUTFIT);
    ASSERT_NE(composite, nullptr);
    EXPECT_EQ(s_ccTestCreated.count, 1u);
    EXPECT_EQ(s_ccTestCreated.flags, CharCreate::CC_PREVIEW_CREATE_FLAGS);
    EXPECT_EQ(s_ccTestCreated.modelToken, CharCreate::CC_PREVIEW_MODEL_TOKEN);
    EXPECT_EQ(composite->m_builds, 1u);
    EXPECT_EQ(composite->m_items, (std::vector<uint64_t>{coat}));  // the helm hidden

    // The same flags: the body follows, nothing is re-dressed.
    m_context.SetAppearance(34, 3);
    EXPECT_EQ(Preview(CC_PREVIEW_OUTFIT), composite);
    EXPECT_EQ(composite->m_appearanceUpdates, 1u);
    EXPECT_EQ(composite->m_items.size(), 1u);

    // The rows depend on their order, because re-dressing is decided against the flags of the call
    // before. The second row repeats the first row's flags, so its items come back only because of
    // forceRedress; the others re-dress because their flags changed.
    const struct {
        uint32_t flags;
        bool forceRedress;
        std::vector<uint64_t> added;
    } steps[] = {
        {CC_PREVIEW_OUTFIT | CC_PREVIEW_SHOW_HEAD, false, {coat, helm}},
        {CC_PREVIEW_OUTFIT | CC_PREVIEW_SHOW_HEAD, true, {coat, helm}},
        {CC_PREVIEW_OUTFIT, false, {coat}},
        {0, false, {CharCreate::CC_UNDERGARMENT_BOTTOM}},
    };
    for (const auto& step : steps) {
        // Cleared so that the comparison sees just the parts this step put on.
        composite->m_items.clear();
        EXPECT_EQ(Preview(step.flags, false, step.forceRedress), composite);
        EXPECT_EQ(composite->m_items, step.added) << step.flags;
    }
    EXPECT_EQ(s_ccTestCreated.count, 1u);
    EXPECT_EQ(composite->m_builds, 1u);

    // Another race and sex, or force new: a new composite.
    m_context.SetSex(CHAR_SEX_FEMALE);
    CCcTestComposite* female = Preview(0);
    EXPECT_EQ(s_ccTestCreated.count, 2u);
    ASSERT_NE(female, nullptr);
    EXPECT_EQ(female->m_items,
              (std::vector<uint64_t>{CharCreate::CC_UNDERGARMENT_TOP, CharCreate::CC_UNDERGARMENT_BOTTOM}));
    // The same character and flags as the call before, so the third creation can come only from
    // forceNew.
    Preview(0, true);
    EXPECT_EQ(s_ccTestCreated.count, 3u);
}

TEST_F(CcContextTest, CreateSendsACompleteRecordOnly) {
    BeginHumanWarrior();
    CAssertCatcher asserts;
    EXPECT_FALSE(m_context.Create());  // no name yet
    EXPECT_TRUE(asserts.Saw("nameLength != 0"));
    m_context.SetName(u"Ayla");
    // SetAppearance checks the index but not the value, so an invalid value can get into the
    // record. Create looks for it before sending.
    m_context.SetAppearance(31, INVALID_APPEARANCE);
    EXPECT_FALSE(m_context.Create());
    EXPECT_TRUE(asserts.Saw("appearanceValue != INVALID_APPEARANCE"));
    // Checked after both failures, since a refused creation must not send a partial request.
    EXPECT_TRUE(s_ccTestRequests.empty());

    // The preset gives byte 31 the value 31 % 7 = 3, so finding 4 in the request proves that the
    // player's change was sent.
    m_context.SetAppearance(31, 4);
    m_context.SetAnswer(Question(u"Race Human"), Question(u"Race Human")->GetAnswer(2));
    EXPECT_TRUE(m_context.Create());
    // Fatal on purpose, as the next line indexes the first request.
    ASSERT_EQ(s_ccTestRequests.size(), 1u);
    const CcTestRequest& request = s_ccTestRequests[0];
    EXPECT_EQ(request.name, u"Ayla");
    EXPECT_EQ(request.appearance[CHAR_APPEARANCE_RACE], CHAR_RACE_HUMAN);
    EXPECT_EQ(request.appearance[31], 4u);
    EXPECT_EQ(request.profession, uint32_t(CHAR_PROFESSION_WARRIOR));
    EXPECT_EQ(request.level, 1u);
    EXPECT_EQ(request.demoFlags, 0u);
    EXPECT_EQ(request.answers, (std::vector<uint8_t>{21}));
    ASSERT_EQ(request.values.size(), 24u);
    EXPECT_EQ(request.values[0], 2u);  // slot 2 channel 0: the preset's Green
}

TEST_F(CcContextTest, QuestionsShowOnTheirPageForTheirCharacters) {
    const uint32_t human = 0x4 | 0x2000;  // ShowHuman ShowAllProfessions
    // The second and third rows each differ from the shown one in a single field, first the index
    // on the page and then the race, so either alone is enough to hide a question.
    const struct {
        uint32_t flags, race, page, index;
        bool hidden;
    } cases[] = {
        {human, CHAR_RACE_HUMAN, 1, 1, false},
        {human, CHAR_RACE_HUMAN, 1, 2, true},
        {human, CHAR_RACE_KREVV, 1, 1, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CcIsQuestionHidden(c.flags, c.race, CHAR_PROFESSION_THIEF, c.page, c.index), c.hidden);
    // Indexed by race number, so a new race needs an entry at its own position.
    const bool selectable[CHAR_RACES] = {false, true, true, true, false};
    for (uint32_t race = 0; race < CHAR_RACES; ++race)
        EXPECT_EQ(CcIsRaceSelectable(race), selectable[race]) << race;
}

}  // namespace
