// The character creation, race, colour and table definitions read from
// documents by the parser under the content schema, and the accessors that
// do more than read a field: a colour's material by type, its conversion
// for rendering, and a palette entry's sort key.

#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentParserFixture.h"
#include "Services/Token/Token.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>

using namespace Content;
using namespace ContentFixture;

namespace {

// Type numbers as FindTyped takes them. Each has to go with the interface named as the template
// argument of Find, because the result is cast without a check.
enum : uint32_t {
    TYPE_COLOR = 4,
    TYPE_SKILL = 30,
    TYPE_CHAR_CREATE_CONFIG = 54,
    TYPE_CHAR_LOADOUT = 55,
    TYPE_COLOR_PALETTE = 57,
    TYPE_RACE = 97,
    TYPE_TABLE_FLOAT = 108,
    TYPE_TABLE_INT = 109,
};

// One text holds every definition the tests look up. Red has two Default records around its Cloth
// record, so a test can tell the first match from the last fallback; Plain has one Metal record
// and no Default. References are written both short ('Red') and full ('Test.Char.Plain'), and the
// second palette colour, preset and race skill leave attributes out to show what an absent one
// reads as.
const char* const s_charDefDocument =
    "<ColorDef Name='Red' DataId='7'>"
    "<TextName Id='70'/>"
    "<Material Type='Default' Brightness='192' Contrast='64' Hue='180' Saturation='32' Lightness='96'/>"
    "<Material Type='Cloth' Brightness='128' Contrast='128' Hue='90' Saturation='128' Lightness='128'/>"
    "<Material Type='Default' Brightness='0' Contrast='256' Hue='360' Saturation='0' Lightness='64'/>"
    "</ColorDef>"
    "<ColorDef Name='Plain' DataId='8'><Material Type='Metal' Brightness='10'/></ColorDef>"
    "<ColorPaletteDef Name='Starter' BaseRGB='10,20,30'>"
    "<Color Name='Red' SortHue='11' SortMaterial='12' SortSet='13'/>"
    "<Color Name='Test.Char.Plain'/>"
    "</ColorPaletteDef>"
    "<CharLoadoutDef Name='Warrior Start'/>"
    "<CharLoadoutDef Name='Warrior Pvp'/>"
    "<CharCreateConfigDef Name='HumanMale'>"
    "<BodyVariation BodyIndex='2' BoneScaleName='Human Body Two' TexVariation='5'/>"
    "<Hair SortOrder='3' Token='hair02'/>"
    "<Face SortOrder='4' Token='face07'/><Face SortOrder='5' Token='face08'/>"
    "<Loadout Name='Warrior Start'/>"
    "<MainGroup FileIcon='0'><TextTitle Id='21'/><TextTooltip Id='22'/>"
    "<Option AdjustmentType='SkinColor' Type='ColorPicker' ColorPalette='Starter' Columns='6' Rows='2'>"
    "<TextOptionName Id='23'/></Option>"
    "<Option AdjustmentType='Face' Type='DollButton'><DollButton Columns='4' Rows='3'/></Option>"
    "<Option AdjustmentType='Eyelid' Type='Slider' TokenBoneScale='lid' Increments='20' TokenMorph='open'"
    " TokenMorphSecondary='shut' Range='-1,2'><TextMin Id='24'/><TextMax Id='25'/></Option>"
    "<SubMenu Flags='SettingsBackground UseFaceCamera'><OptionGroup><TextTitle Id='26'/></OptionGroup></SubMenu>"
    "</MainGroup>"
    "<Preset Data='preset bytes' Profession='Thief'/><Preset Data='other'/>"
    "<PvpLoadout Name='Warrior Pvp'/>"
    "</CharCreateConfigDef>"
    "<SkillDef Name='Stone Skin' DataId='1' Type='Buff'/>"
    "<SkillDef Name='Rock Throw' DataId='2' Type='Ability'/>"
    "<RaceDef Name='Jotvar' Race='Jotvar'>"
    "<Skill Name='Stone Skin' PointCost='3'/><Skill Name='Test.Char.Rock Throw'/>"
    "</RaceDef>"
    "<RaceDef Name='Unnamed'/>"
    "<TableFloatDef Name='Floats'><Data><V>0.5</V><V>-2</V></Data></TableFloatDef>"
    "<TableIntDef Name='Ints'><Data><V>7</V><V>8</V><V>9</V></Data></TableIntDef>";

// Parses the whole document anew for each test, since the framework builds a fresh fixture object
// per test and runs SetUp on it.
class ContentCharDefTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The only file reference, so FileIcon='0' in the main group is an index that has to come
        // out as this path.
        m_documents.fileRefs = {u"icons/skin.tex"};
        m_documents.Add(u"Test.Char", FixtureDoc("Test.Char", s_charDefDocument));
        ContentParseInput input = m_documents.Input();
        // The test must cover the real schema, so the specs in the fixture's input are replaced
        // with null before the parse.
        input.specs = nullptr;  // the content schema's own specs
        input.conditionSpec = nullptr;
        // The fixture takes ownership of the raw pointer that the parse returns.
        m_pool.reset(ContentParseRun(input));
    }

    template <class I>
    const I* Find(uint32_t type, const char16_t* shortName) const {
        const std::u16string full = std::u16string(u"Test.Char.") + shortName;
        // nameSpace and name may point into this buffer, so they are used only within this call.
        char16_t buffer[512];
        CStrPtr nameSpace, name;
        if (!ContentSplitName(full.c_str(), buffer, 512, &nameSpace, &name))
            return nullptr;
        return static_cast<const I*>(m_pool->FindTyped(type, nameSpace, name));
    }

    // Members are destroyed in reverse order, so the pool goes before the documents it was parsed
    // from.
    CDocuments m_documents;
    std::unique_ptr<CPool> m_pool;
};

// Building a std::u16string from a null pointer is undefined, so a null text becomes a visible
// marker that fails the comparison with readable output.
std::u16string CharDefTestText(CStrPtr text) {
    return text.m_str ? std::u16string(text.m_str) : std::u16string(u"<null>");
}

TEST_F(ContentCharDefTest, ACreationConfigurationReadsEveryField) {
    const auto* config = Find<ICharCreateConfigDef>(TYPE_CHAR_CREATE_CONFIG, u"HumanMale");
    ASSERT_NE(config, nullptr);
    // The counts are asserted rather than expected: a wrong count ends the test before an element
    // that may not exist is read.
    ASSERT_EQ(config->GetBodyVariationCount(), 1u);
    EXPECT_EQ(config->GetBodyVariation(0)->GetBodyIndex(), 2);
    EXPECT_EQ(CharDefTestText(config->GetBodyVariation(0)->GetBoneScaleName()), u"Human Body Two");
    EXPECT_EQ(config->GetBodyVariation(0)->GetTexVariation(), 5);
    ASSERT_EQ(config->GetHairCount(), 1u);
    EXPECT_EQ(config->GetHair(0)->GetSortOrder(), 3);
    EXPECT_EQ(config->GetHair(0)->GetToken(), Token64FromStr("hair02"));
    ASSERT_EQ(config->GetFaceCount(), 2u);
    // Index 1 is the second Face element, so this also shows that repeated elements keep the order
    // of the document.
    EXPECT_EQ(config->GetFace(1)->GetToken(), Token64FromStr("face08"));
    ASSERT_EQ(config->GetLoadoutCount(), 1u);
    // Loadout and PvpLoadout name definitions of the same type. Giving them different targets
    // shows that the two lists are kept apart.
    EXPECT_EQ(config->GetLoadout(0), Find<ICharLoadoutDef>(TYPE_CHAR_LOADOUT, u"Warrior Start"));
    ASSERT_EQ(config->GetPvpLoadoutCount(), 1u);
    EXPECT_EQ(config->GetPvpLoadout(0), Find<ICharLoadoutDef>(TYPE_CHAR_LOADOUT, u"Warrior Pvp"));
    ASSERT_EQ(config->GetPresetCount(), 2u);
    EXPECT_EQ(CharDefTestText(config->GetPreset(0)->GetData()), u"preset bytes");
    // A profession name is read as its number: 'Thief' gives 5, and the preset without the
    // attribute gives 10 rather than 0.
    EXPECT_EQ(config->GetPreset(0)->GetProfession(), 5u);
    EXPECT_EQ(config->GetPreset(1)->GetProfession(), 10u);  // no profession given

    ASSERT_EQ(config->GetMainGroupCount(), 1u);
    const ICharCreateConfigOptionGroup* group = config->GetMainGroup(0);
    EXPECT_EQ(CharDefTestText(group->GetFileIcon()), u"icons/skin.tex");
    EXPECT_EQ(group->GetTextTitle(), 21u);
    EXPECT_EQ(group->GetTextTooltip(), 22u);
    ASSERT_EQ(group->GetOptionCount(), 3u);
    const ICharCreateConfigSubMenu* subMenu = group->GetSubMenu();
    ASSERT_NE(subMenu, nullptr);
    // The two flag names in one attribute, parted by a space, combine into the single value 3.
    EXPECT_EQ(subMenu->GetFlags(), 3u);
    ASSERT_EQ(subMenu->GetOptionGroupCount(), 1u);
    EXPECT_EQ(subMenu->GetOptionGroup(0)->GetTextTitle(), 26u);
    // The nested group has a title and nothing else: an absent submenu answers null, and absent
    // options answer a count of 0.
    EXPECT_EQ(subMenu->GetOptionGroup(0)->GetSubMenu(), nullptr);
    EXPECT_EQ(subMenu->GetOptionGroup(0)->GetOptionCount(), 0u);
}

// Each option answers the control of its type and null for the other two.
TEST_F(ContentCharDefTest, AnOptionAnswersOnlyTheControlOfItsType) {
    const auto* config = Find<ICharCreateConfigDef>(TYPE_CHAR_CREATE_CONFIG, u"HumanMale");
    ASSERT_NE(config, nullptr);
    const ICharCreateConfigOptionGroup* group = config->GetMainGroup(0);
    ASSERT_EQ(group->GetOptionCount(), 3u);
    // One row per option in document order. Exactly one of the three booleans is true in each row,
    // so the loop checks both the control that is present and the two that are not.
    const struct {
        uint32_t adjustmentType;
        uint32_t type;
        bool color, dollButton, slider;
    } cases[] = {
        {25, 0, true, false, false},  // SkinColor
        {5, 1, false, true, false},   // Face
        {38, 2, false, false, true},  // Eyelid
    };
    // The index is streamed into each check, so a failure names the row it came from.
    for (uint32_t index = 0; index < 3; ++index) {
        const ICharCreateConfigOption* option = group->GetOption(index);
        EXPECT_EQ(option->GetAdjustmentType(), cases[index].adjustmentType) << index;
        EXPECT_EQ(option->GetType(), cases[index].type) << index;
        EXPECT_EQ(option->GetCharCreateConfigControlColor() != nullptr, cases[index].color) << index;
        EXPECT_EQ(option->GetCharCreateConfigControlDollButton() != nullptr, cases[index].dollButton) << index;
        EXPECT_EQ(option->GetCharCreateConfigControlSlider() != nullptr, cases[index].slider) << index;
    }
    const ICharCreateConfigControlColor* color = group->GetOption(0)->GetCharCreateConfigControlColor();
    // Definitions are compared by address: the control has to answer the very object that a lookup
    // by name finds in the pool.
    EXPECT_EQ(color->GetColorPalette(), Find<IColorPaletteDef>(TYPE_COLOR_PALETTE, u"Starter"));
    EXPECT_EQ(color->GetColumns(), 6);
    EXPECT_EQ(color->GetRows(), 2);
    EXPECT_EQ(group->GetOption(0)->GetTextOptionName(), 23u);
    const ICharCreateConfigControlDollButton* dolls = group->GetOption(1)->GetCharCreateConfigControlDollButton();
    EXPECT_EQ(dolls->GetColumns(), 4);
    EXPECT_EQ(dolls->GetRows(), 3);
    const ICharCreateConfigControlSlider* slider = group->GetOption(2)->GetCharCreateConfigControlSlider();
    EXPECT_EQ(slider->GetTokenBoneScale(), Token64FromStr("lid"));
    EXPECT_EQ(slider->GetIncrements(), 20);
    EXPECT_EQ(slider->GetTextMin(), 24u);
    EXPECT_EQ(slider->GetTextMax(), 25u);
    EXPECT_EQ(slider->GetTokenMorph(), Token64FromStr("open"));
    EXPECT_EQ(slider->GetTokenMorphSecondary(), Token64FromStr("shut"));
    // Range='-1,2' fills the two components in the order written. Both values are exact as floats,
    // so plain equality is enough.
    EXPECT_EQ(slider->GetRange().v[0], -1.0f);
    EXPECT_EQ(slider->GetRange().v[1], 2.0f);
}

// Covers four small definition kinds in one test: race, palette, number table and colour.
TEST_F(ContentCharDefTest, RacesPalettesAndTablesReadTheirFields) {
    const auto* jotvar = Find<IRaceDef>(TYPE_RACE, u"Jotvar");
    const auto* unnamed = Find<IRaceDef>(TYPE_RACE, u"Unnamed");
    ASSERT_NE(jotvar, nullptr);
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(jotvar->GetRace(), 3u);
    EXPECT_EQ(unnamed->GetRace(), 5u);  // the default: no race
    // The skills a race unlocks, each with its point cost (1 when not given).
    ASSERT_EQ(jotvar->GetSkillCount(), 2u);
    EXPECT_EQ(jotvar->GetSkill(0)->GetName(), Find<ISkillDef>(TYPE_SKILL, u"Stone Skin"));
    // The comparison above would also hold if both sides were null, so this check proves that the
    // skill was found.
    EXPECT_NE(jotvar->GetSkill(0)->GetName(), nullptr);
    EXPECT_EQ(jotvar->GetSkill(0)->GetPointCost(), 3);
    // The document gives this skill by its full name and the one before by its short name; both
    // have to lead to the definition in Test.Char.
    EXPECT_EQ(jotvar->GetSkill(1)->GetName(), Find<ISkillDef>(TYPE_SKILL, u"Rock Throw"));
    EXPECT_NE(jotvar->GetSkill(1)->GetName(), nullptr);
    EXPECT_EQ(jotvar->GetSkill(1)->GetPointCost(), 1);
    EXPECT_EQ(unnamed->GetSkillCount(), 0u);

    const auto* palette = Find<IColorPaletteDef>(TYPE_COLOR_PALETTE, u"Starter");
    ASSERT_NE(palette, nullptr);
    const ContentColorRgb base = palette->GetBaseRGB();
    // The text '10,20,30' fills blue first and red last, so red is 30, green 20 and blue 10. The
    // components go into vectors of int so that one comparison covers all three and a failure
    // prints numbers.
    EXPECT_EQ((std::vector<int>{base.red, base.green, base.blue}), (std::vector<int>{30, 20, 10}));
    ASSERT_EQ(palette->GetColorCount(), 2u);
    EXPECT_EQ(palette->GetColor(0)->GetName(), Find<IColorDef>(TYPE_COLOR, u"Red"));
    // The second entry, written with the full name, resolves just as the short one does.
    EXPECT_EQ(palette->GetColor(1)->GetName(), Find<IColorDef>(TYPE_COLOR, u"Plain"));

    const auto* floats = Find<ITableFloatDef>(TYPE_TABLE_FLOAT, u"Floats");
    ASSERT_NE(floats, nullptr);
    ASSERT_EQ(floats->GetDataCount(), 2u);
    // 0.5 and -2 are exact in binary, so no tolerance is needed.
    EXPECT_EQ(floats->GetData(0), 0.5f);
    EXPECT_EQ(floats->GetData(1), -2.0f);
    const auto* ints = Find<ITableIntDef>(TYPE_TABLE_INT, u"Ints");
    ASSERT_NE(ints, nullptr);
    ASSERT_EQ(ints->GetDataCount(), 3u);
    EXPECT_EQ(ints->GetData(2), 9);

    const auto* red = Find<IColorDef>(TYPE_COLOR, u"Red");
    EXPECT_EQ(red->GetDataId(), 7u);
    EXPECT_EQ(red->GetTextName(), 70u);
}

// Sort kinds 0, 1 and 2 answer hue, material and set; any other kind 0.
TEST_F(ContentCharDefTest, APaletteEntryAnswersTheKeyOfItsSortKind) {
    const auto* palette = Find<IColorPaletteDef>(TYPE_COLOR_PALETTE, u"Starter");
    ASSERT_NE(palette, nullptr);
    const IColorPaletteEntry* entry = palette->GetColor(0);
    // Runs in step with kinds, entry by entry, so the two arrays must keep the same length. The
    // first palette colour is used because its keys 11, 12 and 13 are distinct and not zero, which
    // keeps them apart from the 0 of an unknown kind.
    const int32_t expected[] = {11, 12, 13, 0, 0};
    const uint32_t kinds[] = {0, 1, 2, 3, 0xFFFFFFFF};
    for (size_t index = 0; index < std::size(kinds); ++index)
        EXPECT_EQ(entry->GetSortKey(kinds[index]), expected[index]) << kinds[index];
}

// A material type the colour has answers its (first) record of that type;
// another one the last Default record; a colour without a Default record the fixed default
// {128, 128, 0, 128, 128}, which converts to {0, 1, 0, 1, 1}.
TEST_F(ContentCharDefTest, AColourAnswersItsMaterialOrItsFallbackConverted) {
    const auto* red = Find<IColorDef>(TYPE_COLOR, u"Red");
    const auto* plain = Find<IColorDef>(TYPE_COLOR, u"Plain");
    ASSERT_NE(red, nullptr);
    ASSERT_NE(plain, nullptr);
    const float pi = std::numbers::pi_v<float>;
    // Each row picks the colour and type that lead GetMaterial down one path: a match past the
    // first record, the first of two matches, the last Default as fallback, a match whose other
    // attributes were left out and read as 0, and the fixed record.
    const struct {
        const IColorDef* color;
        uint32_t materialType;
        float expected[5];
    } cases[] = {
        {red, 1, {0.0f, 1.0f, pi / 2, 1.0f, 1.0f}},    // its Cloth record
        {red, 0, {0.5f, 0.5f, pi, 0.25f, 0.75f}},      // its first Default record
        {red, 3, {-1.0f, 2.0f, 2 * pi, 0.0f, 0.5f}},   // no Metal record: the last Default
        {plain, 3, {(10.0f - 128) / 128, 0, 0, 0, 0}}, // its Metal record
        {plain, 2, {0.0f, 1.0f, 0.0f, 1.0f, 1.0f}},    // no Default record: the fixed one
    };
    for (const auto& c : cases) {
        // The 9 occurs in no expected row, so a value that GetMaterialColor failed to write would
        // show up as a mismatch.
        float color[5] = {9, 9, 9, 9, 9};
        c.color->GetMaterialColor(color, c.materialType);
        for (int index = 0; index < 5; ++index)
            EXPECT_FLOAT_EQ(color[index], c.expected[index]) << c.materialType << " value " << index;
    }
    // The same choices seen on the raw records: 128 comes from the fixed record, 192 from Red's
    // first Default, and 0 from its last Default, reached because Red has no record of type 2.
    EXPECT_EQ(plain->GetMaterial(2)->m_Brightness, 128.0f);
    EXPECT_EQ(red->GetMaterial(0)->m_Brightness, 192.0f);
    EXPECT_EQ(red->GetMaterial(2)->m_Brightness, 0.0f);
}

// Brightness 192 converts to 0.5 and hue 180 to pi.
TEST_F(ContentCharDefTest, MaterialValuesConvertForRendering) {
    // Built by hand without the parser, so only the record lookup and the arithmetic are under
    // test.
    CColorDef color{};
    // The record holds lightness before saturation, while the converted values have saturation
    // first. The fourth value here, 96, therefore comes out last as 96 / 128 = 0.75, and the
    // fifth, 32, comes out as 32 / 128 = 0.25 at index 3. Using two different numbers makes a swap
    // visible.
    CMaterial material{192.0f, 64.0f, 180.0f, 96.0f, 32.0f, 2};
    const void* materials[] = {&material};
    // The array refers to the local materials table, so both locals have to live until the
    // conversion below is done.
    color.m_Material = {5, materials, 1, 1};
    float converted[5];
    color.GetMaterialColor(converted, 2);
    // Brightness is measured from its neutral 128, (192 - 128) / 128 = 0.5, while contrast is a
    // plain ratio, 64 / 128 = 0.5.
    EXPECT_FLOAT_EQ(converted[0], 0.5f);
    EXPECT_FLOAT_EQ(converted[1], 0.5f);
    EXPECT_FLOAT_EQ(converted[2], std::numbers::pi_v<float>);
    EXPECT_FLOAT_EQ(converted[3], 0.25f);  // saturation
    EXPECT_FLOAT_EQ(converted[4], 0.75f);  // lightness
}

}  // namespace
