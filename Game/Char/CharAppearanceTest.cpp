// The expansion of packed appearances against creation configurations of
// every race and sex, the sliders' weights and scale, the dye colours, the
// look-ups beside it, and the appearances from the server that are refused.

#include "Game/Char/CharAppearance.h"

#include "Game/Char/ConstChar.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Content/ContentPackFormat.h"
#include "Services/Token/Token.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

using namespace Content;

namespace {

// Hue is written in degrees in the content and compared in radians, so the expected colours below
// are given as parts of pi: 180 becomes s_pi and 90 becomes s_pi / 2.
const float s_pi = std::numbers::pi_v<float>;

// Colours: Red has a Default and a Cloth record, Green only Metal, Blue a
// Leather and two Default records (the last one counts).
const char* const s_appearanceColors =
    "<ColorDef Name='Red' DataId='1'>"
    "<Material Type='Default' Brightness='192' Contrast='64' Hue='180' Saturation='32' Lightness='96'/>"
    "<Material Type='Cloth' Brightness='128' Contrast='128' Hue='90' Saturation='128' Lightness='128'/>"
    "</ColorDef>"
    "<ColorDef Name='Green' DataId='2'><Material Type='Metal' Brightness='0'/></ColorDef>"
    "<ColorDef Name='Blue' DataId='3'>"
    "<Material Type='Leather' Brightness='255'/>"
    "<Material Type='Default' Brightness='255' Contrast='255'/>"
    "<Material Type='Default' Brightness='64' Contrast='128'/>"
    "</ColorDef>"
    "<ColorPaletteDef Name='Dye Set Starter'><Color Name='Red'/><Color Name='Green'/><Color Name='Blue'/>"
    "</ColorPaletteDef>"
    "<ColorPaletteDef Name='Dye Set Fernling HairMask2'><Color Name='Blue'/><Color Name='Red'/></ColorPaletteDef>"
    "<ColorPaletteDef Name='Skin'><Color Name='Green'/><Color Name='Red'/></ColorPaletteDef>"
    "<ColorPaletteDef Name='Empty'/>";

// The converted colours of the palette entries above.
const CompositeColor s_redDefault = {0.5f, 0.5f, s_pi, 0.25f, 0.75f};
// Brightness is centred on 128 and the other channels start at 0, all in units of 128: the Cloth
// record's brightness 128 gives (128 - 128) / 128 = 0, while its contrast, saturation and
// lightness of 128 give 1. The Default record above follows the same rule: 192 gives 0.5, 64 gives
// 0.5, 32 gives 0.25 and 96 gives 0.75.
const CompositeColor s_redCloth = {0.0f, 1.0f, s_pi / 2, 1.0f, 1.0f};
// What Green gives when asked for Default or Cloth: it has neither record, and its Metal one is
// not used in their place. The result is a neutral colour and not five zeros, which keeps it apart
// from s_noColor.
const CompositeColor s_fixedDefault = {0.0f, 1.0f, 0.0f, 1.0f, 1.0f};
// Blue's last Default record: brightness 64 gives (64 - 128) / 128 = -0.5 and contrast 128 gives
// 1. Hue, saturation and lightness are left out of the record and come out as 0. Had the first
// Default record counted, brightness 255 would give about 0.99.
const CompositeColor s_blueDefault = {-0.5f, 1.0f, 0.0f, 0.0f, 0.0f};
// The answer when there is no palette entry to read: a null or unknown palette name, or a palette
// without entries.
const CompositeColor s_noColor = {0, 0, 0, 0, 0};

// The groups every test configuration shares: a scale slider, a two-morph
// slider, a bone-scale slider, a slider without increments, controls that
// are no sliders, and a sub-menu with one more bone-scale slider.
const char* const s_appearanceGroups =
    "<MainGroup>"
    "<Option AdjustmentType='Scale' Type='Slider' Increments='10' Range='0.5,1.5'/>"
    "<Option AdjustmentType='JawWidth' Type='Slider' Increments='10' Range='-1,1' TokenMorph='jawnarrow'"
    " TokenMorphSecondary='jawwide'/>"
    "<Option AdjustmentType='SkinColor' Type='ColorPicker' ColorPalette='Kx2.Common.Color.Skin'/>"
    "</MainGroup>"
    "<MainGroup>"
    "<Option AdjustmentType='EyeSize' Type='Slider' Increments='4' Range='0,2' TokenBoneScale='eyesize'/>"
    "<Option AdjustmentType='NoseLength' Type='Slider' Increments='0' Range='0.25,1' TokenMorph='noselong'/>"
    "<Option AdjustmentType='Face' Type='DollButton'/>"
    "<SubMenu><OptionGroup>"
    "<Option AdjustmentType='Cheeks' Type='Slider' Increments='5' Range='0,1' TokenBoneScale='cheeks'/>"
    "</OptionGroup></SubMenu>"
    "</MainGroup>";

// The loadouts: two warriors of level 1 (the first counts), one of level
// 20, a thief, one of no profession, two PvP warriors of level 80 and a
// reference to a loadout the content lacks.
const char* const s_appearanceLoadouts =
    "<CharLoadoutDef Name='Unset'/>"
    "<CharLoadoutDef Name='Warrior Low' Profession='Warrior' Level='1'/>"
    "<CharLoadoutDef Name='Warrior High' Profession='Warrior' Level='20'/>"
    "<CharLoadoutDef Name='Warrior Low Again' Profession='Warrior' Level='1'/>"
    "<CharLoadoutDef Name='Thief' Profession='Thief' Level='1'/>"
    "<CharLoadoutDef Name='Warrior Pvp' Profession='Warrior' Level='80'/>"
    "<CharLoadoutDef Name='Warrior Pvp Again' Profession='Warrior' Level='80'/>";
// The unresolved reference stands first, so a search of the normal loadouts has to get past it
// before it can reach a match. The thief is listed among the PvP loadouts as well although its
// level is 1, which shows that the PvP search does not look at the level.
const char* const s_appearanceLoadoutLists =
    "<Loadout Name='Kx2.Common.CharLoadout.Missing'/>"
    "<Loadout Name='Kx2.Common.CharLoadout.Unset'/>"
    "<Loadout Name='Kx2.Common.CharLoadout.Warrior Low'/>"
    "<Loadout Name='Kx2.Common.CharLoadout.Warrior High'/>"
    "<Loadout Name='Kx2.Common.CharLoadout.Warrior Low Again'/>"
    "<Loadout Name='Kx2.Common.CharLoadout.Thief'/>"
    "<PvpLoadout Name='Kx2.Common.CharLoadout.Thief'/>"
    "<PvpLoadout Name='Kx2.Common.CharLoadout.Warrior Pvp'/>"
    "<PvpLoadout Name='Kx2.Common.CharLoadout.Warrior Pvp Again'/>";

// The creation configurations' names by race and sex, with the entry of
// the configuration table that names each.
struct AppearanceRaceSex {
    // Race and sex are the numbers as they stand in the packed bytes; the tests pass them on to
    // the look-ups unchanged.
    uint32_t race;
    uint32_t sex;
    const char* name;
    // Written into the configuration as the TexVariation of its first body variation. Reading it
    // back from an expansion therefore proves which configuration was used, since the ten numbers
    // 10 to 19 are all different.
    int32_t entry;
    // The text whose token the expansion must report. It has at most twelve characters, so
    // "fernlingfemale", with fourteen, appears here as "fernlingfema".
    const char* token;
};
// Female entries come before male ones in the configuration table, while sex 0 is male: Tiblet
// male is 11 and Tiblet female 10. A look-up that mixed up the two orders would expand against the
// wrong sex's configuration, and the texture variation would show it.
const AppearanceRaceSex s_raceSexes[] = {
    {0, 0, "TibletMale", 11, "tibletmale"},     {0, 1, "TibletFemale", 10, "tibletfemale"},
    {1, 0, "KrevvMale", 13, "krevvmale"},       {1, 1, "KrevvFemale", 12, "krevvfemale"},
    {2, 0, "HumanMale", 15, "humanmale"},       {2, 1, "HumanFemale", 14, "humanfemale"},
    {3, 0, "JotvarMale", 17, "jotvarmale"},     {3, 1, "JotvarFemale", 16, "jotvarfemale"},
    {4, 0, "FernlingMale", 19, "fernlingmale"}, {4, 1, "FernlingFemale", 18, "fernlingfema"},
};

// Every configuration tells itself by its body variation of body type 1:
// the texture variation is its table entry. Body type 2 has two variations,
// of which the last counts.
std::string AppearanceTestConfigs() {
    // The ten definitions share sliders and body type 2 and differ in name and in the variation of
    // body type 1. HumanFemale alone gets the loadout lists, so a loadout found for any other race
    // or sex would mean that the wrong configuration was searched.
    std::string text;
    for (const AppearanceRaceSex& raceSex : s_raceSexes) {
        const std::string name = raceSex.name;
        text += "<CharCreateConfigDef Name='" + name + "'>" + "<BodyVariation BodyIndex='1' BoneScaleName='" + name +
                " Body' TexVariation='" + std::to_string(raceSex.entry) + "'/>" +
                "<BodyVariation BodyIndex='2' BoneScaleName='First' TexVariation='40'/>"
                "<BodyVariation BodyIndex='2' BoneScaleName='Second' TexVariation='41'/>" +
                s_appearanceGroups + (name == "HumanFemale" ? s_appearanceLoadoutLists : "") +
                "</CharCreateConfigDef>";
    }
    return text;
}

// Builds a fresh source on each call, so a test may change its copy before writing it, as the test
// of the lacking configuration does.
ContentPackSource AppearanceTestSource() {
    ContentPackSource source;
    source.manifest =
        "<Manifest>"
        "<Namespace Domain='Common' Name='Kx2.Common.Color'/>"
        "<Namespace Domain='Common' Name='Kx2.Common.CharCreateConfig'/>"
        "<Namespace Domain='Common' Name='Kx2.Common.CharLoadout'/>"
        "</Manifest>";
    // The order counts: the test of the lacking configuration replaces the document at index 1,
    // the creation configurations, by position. The configurations refer to palettes and loadouts
    // in the other two namespaces by full name.
    source.namespaces = {
        {u"Kx2.Common.Color", CONTENT_DOMAIN_COMMON,
         std::string("<Content Name='Kx2.Common.Color'>") + s_appearanceColors + "</Content>"},
        {u"Kx2.Common.CharCreateConfig", CONTENT_DOMAIN_COMMON,
         "<Content Name='Kx2.Common.CharCreateConfig'>" + AppearanceTestConfigs() + "</Content>"},
        {u"Kx2.Common.CharLoadout", CONTENT_DOMAIN_COMMON,
         std::string("<Content Name='Kx2.Common.CharLoadout'>") + s_appearanceLoadouts + "</Content>"},
    };
    return source;
}

// The composite's table as the tests set it: skin and hair from "Skin",
// the skin pattern from a palette without entries, the eyes from none.
class CAppearanceTestPalettes final : public ICharCompositePalettes {
public:
    // A null name must give five zeros, whatever the eye colour byte holds (45 in the test bytes).
    const char16_t* GetEyeColorPalette(uint64_t) const override { return nullptr; }
    // The hair shares the skin's palette on purpose: a Fernling's hair is looked up by the skin
    // colour byte (1, Red) and other races' by the hair colour byte (0, Green), so the colour
    // tells which byte was used.
    const char16_t* GetHairColorPalette(uint64_t) const override { return u"Kx2.Common.Color.Skin"; }
    const char16_t* GetSkinColorPalette(uint64_t) const override { return u"Kx2.Common.Color.Skin"; }
    // This palette exists but has no entries, so there is no entry count to take the index modulo
    // of; the colour must still come out as zeros.
    const char16_t* GetSkinPatternColorPalette(uint64_t) const override { return u"Kx2.Common.Color.Empty"; }
};

// Loads the packs above and sets the composite's palettes for the length of one test. Tests that
// need other content, none at all or the demonstration packs use plain TEST and set up what they
// need themselves.
class CharAppearanceTest : public ::testing::Test {
protected:
    // The packs must be written before they can be loaded. The palettes are set last, so when
    // loading fails the ASSERT returns before m_previous is filled, and TearDown then sets null.
    void SetUp() override {
        m_packs.Write(AppearanceTestSource());
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        m_previous = CharAppearanceSetCompositePalettes(&m_palettes);
    }
    // The table is held by pointer and m_palettes dies with the fixture, so the previous table has
    // to go back before the members are destroyed. This also undoes a test that set the table to
    // null itself.
    void TearDown() override { CharAppearanceSetCompositePalettes(m_previous); }

    // Declared before the packs, so it is constructed first and destroyed after them.
    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
    CAppearanceTestPalettes m_palettes;
    const ICharCompositePalettes* m_previous = nullptr;
};

// Every byte distinct (1 + index), then race, sex and the bytes a test reads.
CharAppearance AppearanceTestBytes(uint32_t race, uint32_t sex) {
    // Distinct values make a mix-up of two bytes visible: the face (byte 12) must read 13 and its
    // variant (byte 13) must read 14. The assignments below have to follow the loop, which would
    // otherwise overwrite them.
    CharAppearance appearance;
    for (uint32_t index = 0; index < CHAR_APPEARANCES; ++index)
        appearance.m_bytes[index] = uint8_t(1 + index);
    // The casts keep the low eight bits, so the refused values 5 and 255 arrive in the byte as
    // they are.
    appearance.m_bytes[CHAR_APPEARANCE_RACE] = uint8_t(race);
    appearance.m_bytes[CHAR_APPEARANCE_SEX] = uint8_t(sex);
    // Body type 1 is the variation that differs between configurations; the byte's own value would
    // be 3, for which there is no variation.
    appearance.m_bytes[CHAR_APPEARANCE_BODY_TYPE] = 1;
    appearance.m_bytes[CHAR_APPEARANCE_SKIN_COLOR] = 1;  // Red in "Skin"
    appearance.m_bytes[CHAR_APPEARANCE_HAIR_COLOR] = 0;  // Green in "Skin"
    appearance.m_bytes[CHAR_APPEARANCE_HAIR_COLOR2] = 0;
    // The slider runs from 0.5 to 1.5 in 10 increments, so a step is 0.1 and 8 steps give 1.3.
    appearance.m_bytes[CHAR_APPEARANCE_SCALE] = 8;  // 0.5 + 0.8
    // From -1 to 1 in 10 increments a step is 0.2: -1 + 8 * 0.2 = 0.6. Being above 0, it drives
    // the secondary morph.
    appearance.m_bytes[18] = 8;                     // jaw: 0.6
    // From 0 to 2 in 4 increments a step is 0.5, so 3 steps give 1.5.
    appearance.m_bytes[10] = 3;                     // eye size: 1.5
    // From 0 to 1 in 5 increments a step is 0.2, so 10 steps give 2.0, past the end of the range:
    // the value is not clamped.
    appearance.m_bytes[34] = 10;                    // cheeks: twice the increments, 2.0
    return appearance;
}

// Compares channel by channel with a tolerance of a few units in the last place, since the hue
// passes through pi. The checks are not fatal, so one failing colour reports all its wrong
// channels, each with the caller's label.
void ExpectColor(const CompositeColor& actual, const CompositeColor& expected, const std::string& what) {
    EXPECT_FLOAT_EQ(actual.m_brightness, expected.m_brightness) << what;
    EXPECT_FLOAT_EQ(actual.m_contrast, expected.m_contrast) << what;
    EXPECT_FLOAT_EQ(actual.m_hue, expected.m_hue) << what;
    EXPECT_FLOAT_EQ(actual.m_saturation, expected.m_saturation) << what;
    EXPECT_FLOAT_EQ(actual.m_lightness, expected.m_lightness) << what;
}

// Copies the weights, in the order they stand, into pairs that can be compared as a whole; the
// order is kept because some tests check it.
std::vector<std::pair<uint64_t, float>> AppearanceWeights(const TFArray<CompositeWeight>& weights) {
    std::vector<std::pair<uint64_t, float>> list;
    for (const CompositeWeight& weight : weights)
        list.emplace_back(weight.m_token, weight.m_weight);
    return list;
}

// Pairs compare by token first. Ordering by the high and then the low 32 bits is the same as
// ordering the whole 64-bit number, so this gives the order the expansion must keep, and tests
// need not know which token is the smaller.
std::vector<std::pair<uint64_t, float>> AppearanceSorted(std::vector<std::pair<uint64_t, float>> list) {
    std::sort(list.begin(), list.end());
    return list;
}

// Widens char by char, which is right for the ASCII names used here and for nothing beyond them.
std::u16string AppearanceWide(const char* text) {
    return std::u16string(text, text + std::strlen(text));
}

// Each race and sex expands against its own configuration (the entry of the
// configuration table the table above names) with its race/sex token.
TEST_F(CharAppearanceTest, EachRaceAndSexExpandsAgainstItsConfiguration) {
    // The record is made anew for each race and sex, so no value can be left over from the one
    // before.
    for (const AppearanceRaceSex& raceSex : s_raceSexes) {
        SCOPED_TRACE(raceSex.name);
        CompositeParams params;
        ASSERT_TRUE(CharAppearanceExpand(AppearanceTestBytes(raceSex.race, raceSex.sex), &params));
        // Checked against the literal text as well as CharGetRaceSexToken, so an error shared by
        // the expansion and that function would still show.
        EXPECT_EQ(params.m_raceSexToken, Token64FromStr(raceSex.token));
        EXPECT_EQ(params.m_raceSexToken, CharGetRaceSexToken(raceSex.race, raceSex.sex));
        EXPECT_EQ(params.m_texVariation, raceSex.entry);
        // Has to be fatal: building a string from a null pointer on the next line would be
        // undefined.
        ASSERT_NE(params.m_boneScaleName.GetStr(), nullptr);
        EXPECT_EQ(std::u16string(params.m_boneScaleName.GetStr()), AppearanceWide(raceSex.name) + u" Body");
        // The parts are the bytes as they came (1 + index).
        EXPECT_EQ(params.m_beard, 1);
        EXPECT_EQ(params.m_beardVariant, 2);
        EXPECT_EQ(params.m_ears, 5);
        EXPECT_EQ(params.m_earsVariant, 6);
        EXPECT_EQ(params.m_face, 13);
        EXPECT_EQ(params.m_faceVariant, 14);
        EXPECT_EQ(params.m_hairStyle, 17);
        EXPECT_EQ(params.m_hairStyleVariant, 18);
        EXPECT_EQ(params.m_skinPattern, 32);
        EXPECT_FLOAT_EQ(params.m_scale, 1.3f);
        ExpectColor(params.m_skinColor, s_redDefault, "skin");
        ExpectColor(params.m_eyeColor, s_noColor, "eyes: no palette");
        ExpectColor(params.m_skinPatternColor, s_noColor, "skin pattern: a palette without entries");
        // Both hair colours depend on this. For other races byte 14 picks Green in "Skin", which
        // has no Default record, and byte 15 picks Red from the starter palette, which has a Cloth
        // record. For a Fernling byte 15 picks Blue from the hair-mask palette; it has no Cloth
        // record, so its last Default one is used.
        const bool fernling = raceSex.race == CHAR_RACE_FERNLING;
        // A Fernling's hair takes the index of its skin colour; the second
        // colour comes from its hair-mask palette in cloth.
        ExpectColor(params.m_hairColor, fernling ? s_redDefault : s_fixedDefault, "hair");
        ExpectColor(params.m_hairColor2, fernling ? s_blueDefault : s_redCloth, "second hair colour");
    }
}

// Weights stay sorted by token; a two-morph slider above 0 drives the
// secondary morph; a step above the increments extrapolates; a slider
// without increments takes its minimum.
TEST_F(CharAppearanceTest, SlidersWriteSortedWeightsAndTheScale) {
    CompositeParams params;
    ASSERT_TRUE(CharAppearanceExpand(AppearanceTestBytes(CHAR_RACE_HUMAN, CHAR_SEX_FEMALE), &params));
    // Eye size comes from a main group and cheeks from that group's sub-menu, so both present in
    // token order shows that sub-menus are followed and that their weights are inserted in place,
    // not appended.
    EXPECT_EQ(AppearanceWeights(params.m_boneScaleWeights),
              AppearanceSorted({{Token64FromStr("eyesize"), 1.5f}, {Token64FromStr("cheeks"), 2.0f}}));
    const auto morphs = AppearanceWeights(params.m_morphWeights);
    // One from the jaw, which writes a single weight although it names two morphs, and one from
    // the nose. The controls that are no sliders add none.
    ASSERT_EQ(morphs.size(), 2u);
    EXPECT_EQ(morphs, AppearanceSorted(morphs));
    for (const auto& [token, weight] : morphs) {
        if (token == Token64FromStr("jawwide"))
            EXPECT_FLOAT_EQ(weight, 0.6f);
        else
            EXPECT_EQ(std::make_pair(token, weight), std::make_pair(Token64FromStr("noselong"), 0.25f));
    }
}

// At exactly 0 a two-morph slider inserts its primary morph with the
// negated value; below 0 the primary's weight is the value's magnitude.
TEST_F(CharAppearanceTest, ATwoMorphSliderAtZeroOrBelowDrivesThePrimary) {
    // With a step of 0.2 from -1, step 5 gives 0, step 2 gives -0.6 and step 0 gives -1; the
    // weights are these values negated.
    const struct {
        uint8_t step;
        float weight;
    } cases[] = {{5, 0.0f}, {2, 0.6f}, {0, 1.0f}};
    for (const auto& c : cases) {
        CharAppearance appearance = AppearanceTestBytes(CHAR_RACE_KREVV, CHAR_SEX_MALE);
        appearance.m_bytes[18] = c.step;
        CompositeParams params;
        ASSERT_TRUE(CharAppearanceExpand(appearance, &params));
        bool found = false;
        for (const CompositeWeight& weight : params.m_morphWeights) {
            EXPECT_NE(weight.m_token, Token64FromStr("jawwide")) << int(c.step);
            if (weight.m_token == Token64FromStr("jawnarrow")) {
                found = true;
                EXPECT_FLOAT_EQ(weight.m_weight, c.weight) << int(c.step);
                // The float comparison above takes -0 and 0 as equal, so the sign bit is read
                // separately to show that the value really is negated at 0.
                EXPECT_EQ(std::signbit(weight.m_weight), c.step == 5) << int(c.step);  // -0 at 0
            }
        }
        // Without this the test would pass when no jaw weight was written at all, as the loop
        // would then check nothing.
        EXPECT_TRUE(found) << int(c.step);
    }
}

// Without a body variation for the body type the texture variation is 0
// and the bone-scale name null; of two the last counts.
TEST_F(CharAppearanceTest, BodyVariationsByBodyType) {
    // An unmatched body type, the not-chosen byte 255 among them, is no reason to refuse: the
    // expansion still succeeds with these two fields at their defaults.
    const struct {
        uint8_t bodyType;
        uint16_t texVariation;
        const char16_t* boneScale;
    } cases[] = {{0, 0, nullptr}, {2, 41, u"Second"}, {INVALID_APPEARANCE, 0, nullptr}};
    for (const auto& c : cases) {
        CharAppearance appearance = AppearanceTestBytes(CHAR_RACE_JOTVAR, CHAR_SEX_FEMALE);
        appearance.m_bytes[CHAR_APPEARANCE_BODY_TYPE] = c.bodyType;
        CompositeParams params;
        ASSERT_TRUE(CharAppearanceExpand(appearance, &params));
        EXPECT_EQ(params.m_texVariation, c.texVariation) << int(c.bodyType);
        if (c.boneScale)
            EXPECT_EQ(std::u16string(params.m_boneScaleName.GetStr()), c.boneScale);
        else
            EXPECT_EQ(params.m_boneScaleName.GetStr(), nullptr);
    }
}

// The server's appearance with a race above 4, a sex that is none or above
// 2 is refused with an error line; the record stays as it was.
TEST_F(CharAppearanceTest, AnAppearanceOfNoRaceOrSexIsRefused) {
    const struct {
        uint8_t race, sex;
        const char16_t* line;
    } cases[] = {
        {5, 0, u"Char: appearance with race 5 (above 4) refused"},
        {255, 1, u"Char: appearance with race 255 (above 4) refused"},
        {2, 2, u"Char: appearance with sex 2 (none or above 2) refused"},
        {4, 3, u"Char: appearance with sex 3 (none or above 2) refused"},
    };
    for (const auto& c : cases) {
        CLogCatcher log;
        CAssertCatcher asserts;
        CompositeParams params;
        // A mark that is neither the default 0 nor the 13 the bytes would give, so it shows
        // whether the refused expansion touched the record or reset it.
        params.m_face = 77;
        EXPECT_FALSE(CharAppearanceExpand(AppearanceTestBytes(c.race, c.sex), &params));
        // Compares the whole list, so a second error line fails the test too.
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{c.line});
        // The configuration look-up asserts on a race or sex out of range. None may be seen here,
        // so the expansion has to check the bytes before it asks for the configuration.
        EXPECT_EQ(asserts.Count(), 0u);
        EXPECT_EQ(params.m_face, 77);
        EXPECT_EQ(params.m_raceSexToken, 0u);
        EXPECT_EQ(params.m_morphWeights.Count(), 0u);
    }
}

// A configuration the content lacks refuses the expansion too.
TEST(CharAppearance, AnAppearanceWithoutItsConfigurationIsRefused) {
    CContentTestThreadContext thread;
    CContentTestPacks packs;
    ContentPackSource source = AppearanceTestSource();
    // Index 1 is the namespace of the creation configurations. It still loads, but is empty, so
    // the race and sex are valid and the look-up finds nothing for them.
    source.namespaces[1].document = "<Content Name='Kx2.Common.CharCreateConfig'/>";
    packs.Write(source);
    ASSERT_TRUE(ContentLoadContent(0, nullptr));
    CLogCatcher log;
    CAssertCatcher asserts;
    CompositeParams params;
    EXPECT_FALSE(CharAppearanceExpand(AppearanceTestBytes(CHAR_RACE_TIBLET, CHAR_SEX_MALE), &params));
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Char: appearance of race 0 sex 0 refused: no creation configuration"));
    // Unlike a bad race or sex, which is caught before the look-up, a lacking configuration raises
    // the look-up's assertion and then the expansion's own error line.
    EXPECT_TRUE(asserts.Saw("configDef"));
    EXPECT_EQ(params.m_raceSexToken, 0u);
}

// An option whose adjustment type is above 38 refuses the whole expansion:
// the record goes back to the default one.
TEST(CharAppearance, AnAdjustmentTypeAbove38IsRefused) {
    // The definitions are built by hand on the stack, with no content loaded. They refer to one
    // another by pointer, so all of them have to live until the last call below.
    CCharCreateConfigControlSlider slider{};
    slider.m_TokenMorph = Token64FromStr("brow");
    slider.m_Increments = 1;
    slider.m_Range = {{0.0f, 1.0f}};
    CCharCreateConfigOption good{}, bad{};
    good.m_AdjustmentType = 10;  // EyebrowAngle
    good.m_Type = 2;
    good.m_Control = &slider;
    // The copy shares the slider with the good option, so the adjustment type set next is the one
    // difference between the two.
    bad = good;
    bad.m_AdjustmentType = 39;
    // The good option comes first so that a weight has already been written when the bad one is
    // met; otherwise there would be nothing for the expansion to take back.
    const void* options[] = {&good, &bad};
    CCharCreateConfigOptionGroup group{};
    group.m_Option = {5, options, 2, 2};
    const void* groups[] = {&group};
    CCharCreateConfigDef config{};
    config.m_MainGroup = {5, groups, 1, 1};

    CLogCatcher log;
    CAssertCatcher asserts;
    CompositeParams params;
    EXPECT_FALSE(CharAppearanceExpandWithConfig(AppearanceTestBytes(CHAR_RACE_HUMAN, CHAR_SEX_MALE), &config, &params));
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"Char: appearance option with adjustment type 39 (above 38) refused"});
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_EQ(params.m_morphWeights.Count(), 0u);
    EXPECT_EQ(params.m_raceSexToken, 0u);
    // The bytes hold 13 for the face, so 0 shows that no part of the refused appearance is left.
    EXPECT_EQ(params.m_face, 0);

    // The group alone: the good option's weight, then the refusal.
    CompositeParams direct;
    // Called directly, the group function does not clean up: the weight written before the refusal
    // stays, and going back to the default record is the work of the expansion.
    EXPECT_FALSE(ConstCharAppearanceApplyOptionGroup(&group, AppearanceTestBytes(2, 0), &direct));
    EXPECT_EQ(AppearanceWeights(direct.m_morphWeights),
              (std::vector<std::pair<uint64_t, float>>{{Token64FromStr("brow"), 8.0f}}));  // byte 7 holds 8
    // Cuts the bad option off the end. The configuration points at this group, so the expansion
    // below sees the change and now succeeds with one weight.
    group.m_Option.m_count = 1;
    CompositeParams expanded;
    EXPECT_TRUE(CharAppearanceExpandWithConfig(AppearanceTestBytes(2, 0), &config, &expanded));
    EXPECT_EQ(expanded.m_morphWeights.Count(), 1u);
}

// A slider without tokens may only address the scale byte.
TEST(CharAppearance, ASliderWithoutTokensOnAnotherByteIsReported) {
    CCharCreateConfigControlSlider slider{};
    slider.m_Increments = 1;
    slider.m_Range = {{0.0f, 1.0f}};
    CCharCreateConfigOption option{};
    // Type 9 addresses byte 18. With no token there is no morph or bone to write to, and the byte
    // is not the scale's, so the slider has no target.
    option.m_AdjustmentType = 9;  // JawWidth
    option.m_Type = 2;
    option.m_Control = &slider;
    const void* options[] = {&option};
    CCharCreateConfigOptionGroup group{};
    group.m_Option = {5, options, 1, 1};
    CAssertCatcher asserts;
    CompositeParams params;
    // This is reported by an assertion but is no refusal: the function answers true and the record
    // keeps its default scale and empty weights.
    EXPECT_TRUE(ConstCharAppearanceApplyOptionGroup(&group, AppearanceTestBytes(2, 0), &params));
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'appearance'"));
    EXPECT_FLOAT_EQ(params.m_scale, 1.0f);
    EXPECT_EQ(params.m_morphWeights.Count() + params.m_boneScaleWeights.Count(), 0u);
}

// The byte each adjustment type addresses and its variant byte.
TEST(CharAppearance, AdjustmentTypesAddressTheirBytes) {
    // The position is the adjustment type and the value its byte. The 39 bytes are all different;
    // the six left over are the variant bytes 1, 5, 13 and 17, the race (27) and the sex (29),
    // which together make up the 45.
    const uint8_t bytes[CHAR_ADJUSTMENT_TYPES] = {
        0,  2,  3,  4,  44, 12, 14, 15, 16, 18, 7,  8,  9,  6,  10, 11, 19, 20, 21, 25,
        26, 22, 23, 24, 28, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43,
    };
    for (uint32_t type = 0; type < CHAR_ADJUSTMENT_TYPES; ++type) {
        EXPECT_EQ(ConstCharAdjustmentTypeGetAppearance(type), bytes[type]) << type;
        // Starts as the answer for "no variant" and is replaced for the four types that have one:
        // 0 (beard), 3 (ears), 5 (face) and 8 (hair style).
        uint32_t variant = CHAR_APPEARANCES;
        for (const auto& [withVariant, variantByte] : {std::pair{0u, 1u}, {3u, 5u}, {5u, 13u}, {8u, 17u}})
            variant = type == withVariant ? variantByte : variant;
        EXPECT_EQ(ConstCharAdjustmentTypeGetVariantAppearance(type), variant) << type;
    }
    CLogCatcher log;
    EXPECT_EQ(ConstCharAdjustmentTypeGetAppearance(39), CHAR_APPEARANCES);
    EXPECT_EQ(ConstCharAdjustmentTypeGetVariantAppearance(0xFFFFFFFF), CHAR_APPEARANCES);
    // One line from each of the two calls, so the variant look-up reports a type out of range as
    // well.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 2u);
}

// Entries wrap by the entry count; a missing palette or one without entries
// gives no colour.
TEST_F(CharAppearanceTest, DyeColoursComeFromThePaletteEntryInTheMaterial) {
    const struct {
        const char16_t* palette;
        uint32_t index;
        uint32_t material;
        CompositeColor expected;
    } cases[] = {
        {u"Kx2.Common.Color.Dye Set Starter", 0, CHAR_MATERIAL_CLOTH, s_redCloth},
        {u"Kx2.Common.Color.Dye Set Starter", 3, CHAR_MATERIAL_CLOTH, s_redCloth},  // 3 mod 3
        {u"Kx2.Common.Color.Dye Set Starter", 0, CHAR_MATERIAL_METAL, s_redDefault},
        {u"Kx2.Common.Color.Dye Set Starter", 1, CHAR_MATERIAL_CLOTH, s_fixedDefault},
        {u"Kx2.Common.Color.Dye Set Starter", 1, CHAR_MATERIAL_METAL, {-1.0f, 0, 0, 0, 0}},
        {u"Kx2.Common.Color.Dye Set Starter", 2, CHAR_MATERIAL_LEATHER, {127.0f / 128, 0, 0, 0, 0}},
        {u"Kx2.Common.Color.Dye Set Starter", INVALID_APPEARANCE, CHAR_MATERIAL_DEFAULT, s_redDefault},  // 255 mod 3
        {u"Kx2.Common.Color.Empty", 4, CHAR_MATERIAL_DEFAULT, s_noColor},
        {u"Kx2.Common.Color.Missing", 0, CHAR_MATERIAL_DEFAULT, s_noColor},
        {nullptr, 0, CHAR_MATERIAL_DEFAULT, s_noColor},
    };
    // The cases also show the fallback: Red has no Metal record and gives its Default one, while
    // Green in Cloth has neither and gives the neutral colour. Brightness at its ends is 0, giving
    // -1, and 255, giving 127 / 128.
    for (const auto& c : cases) {
        // Starts with values that match no expected colour, so a call that leaves the output
        // alone, in the cases of five zeros too, fails.
        CompositeColor color = {9, 9, 9, 9, 9};
        ConstCharDyeSetGetColor(c.palette, &color, c.index, c.material);
        ExpectColor(color, c.expected, std::to_string(c.index) + " in material " + std::to_string(c.material));
    }
}

// A monster's composite race takes the composite's hair palette in the
// Default material.
TEST_F(CharAppearanceTest, SecondHairColourOfAnotherTokenComesFromTheComposite) {
    CompositeColor color{};
    // Entry 1 of "Skin" is Red, which has both a Default and a Cloth record with different values,
    // so the result shows that Default was asked for here.
    ConstCharHairColor2GetColor(1, &color, Token64FromStr("wolfmale"));
    ExpectColor(color, s_redDefault, "monster");
    CharAppearanceSetCompositePalettes(nullptr);
    // The colour still holds Red from the call before, so zeros here mean that they were written
    // and not merely left.
    ConstCharHairColor2GetColor(1, &color, Token64FromStr("wolfmale"));
    ExpectColor(color, s_noColor, "no composite table");
    // The Fernling palette is named by the function itself and not by the composite's table, so it
    // works with the table gone.
    ConstCharHairColor2GetColor(0, &color, CharGetRaceSexToken(CHAR_RACE_FERNLING, CHAR_SEX_FEMALE));
    ExpectColor(color, s_blueDefault, "fernling");
}

TEST_F(CharAppearanceTest, ConfigurationsByRaceAndSex) {
    for (const AppearanceRaceSex& raceSex : s_raceSexes) {
        const ICharCreateConfigDef* config = ConstCharCreateConfigGet(raceSex.race, raceSex.sex);
        ASSERT_NE(config, nullptr) << raceSex.name;
        // Variation 0 is the one of body type 1, which carries the configuration's own table
        // entry.
        EXPECT_EQ(config->GetBodyVariation(0)->GetTexVariation(), raceSex.entry);
    }
    const struct {
        uint32_t race, sex;
        const char* assertion;
    } faults[] = {{5, 0, "race < CHAR_RACES"}, {0, 2, "sex != CHAR_SEX_NONE"}, {0, 3, "sex < CHAR_SEXES"}};
    for (const auto& fault : faults) {
        // A new catcher for each fault, so an assertion from the fault before cannot satisfy this
        // one.
        CAssertCatcher asserts;
        EXPECT_EQ(ConstCharCreateConfigGet(fault.race, fault.sex), nullptr);
        EXPECT_TRUE(asserts.Saw(fault.assertion)) << fault.assertion;
    }
}

// The first loadout of the profession and level; PvP loadouts by profession
// alone. Only the configuration of the race and sex asked is searched.
TEST_F(CharAppearanceTest, LoadoutsByProfessionAndLevel) {
    const CContext* content = CnContextGet();
    // Finds the expected definition by its full name. The tests compare pointers, which is what
    // tells "Warrior Low" from "Warrior Low Again", equal in profession and level. The check for
    // null matters because a misspelt name would otherwise turn into an expectation that nothing
    // is found.
    const auto loadout = [&](const char16_t* name) {
        const IContentDef* def =
            content->FindTyped(55, CStrPtr::Make((std::u16string(u"Kx2.Common.CharLoadout.") + name).c_str()));
        EXPECT_NE(def, nullptr);
        return def;
    };
    const struct {
        uint32_t race, profession, sex, level;
        const IContentDef* found;
    } cases[] = {
        {CHAR_RACE_HUMAN, CHAR_PROFESSION_WARRIOR, CHAR_SEX_FEMALE, 1, loadout(u"Warrior Low")},
        {CHAR_RACE_HUMAN, CHAR_PROFESSION_WARRIOR, CHAR_SEX_FEMALE, 20, loadout(u"Warrior High")},
        {CHAR_RACE_HUMAN, CHAR_PROFESSION_WARRIOR, CHAR_SEX_FEMALE, 5, nullptr},
        {CHAR_RACE_HUMAN, CHAR_PROFESSION_WARRIOR, CHAR_SEX_FEMALE, 80, nullptr},  // only a PvP loadout
        {CHAR_RACE_HUMAN, CHAR_PROFESSION_THIEF, CHAR_SEX_FEMALE, 1, loadout(u"Thief")},
        {CHAR_RACE_HUMAN, CHAR_PROFESSION_RANGER, CHAR_SEX_FEMALE, 1, nullptr},
        {CHAR_RACE_HUMAN, CHAR_PROFESSION_NONE, CHAR_SEX_FEMALE, 0, loadout(u"Unset")},
        {CHAR_RACE_HUMAN, CHAR_PROFESSION_WARRIOR, CHAR_SEX_MALE, 1, nullptr},
        {CHAR_RACE_KREVV, CHAR_PROFESSION_WARRIOR, CHAR_SEX_FEMALE, 1, nullptr},
    };
    // The unset loadout is found with no profession and level 0, the values its missing attributes
    // read as. The level must match exactly: a warrior of level 5 gets nothing although one of
    // level 1 exists.
    for (const auto& c : cases) {
        EXPECT_EQ(ConstCharCreateConfigFindLoadout(c.race, c.profession, c.sex, c.level), c.found)
            << c.race << " " << c.profession << " " << c.sex << " " << c.level;
    }
    const struct {
        uint32_t race, profession, sex;
        const IContentDef* found;
    } pvp[] = {
        {CHAR_RACE_HUMAN, CHAR_PROFESSION_WARRIOR, CHAR_SEX_FEMALE, loadout(u"Warrior Pvp")},
        {CHAR_RACE_HUMAN, CHAR_PROFESSION_THIEF, CHAR_SEX_FEMALE, loadout(u"Thief")},
        {CHAR_RACE_HUMAN, CHAR_PROFESSION_RANGER, CHAR_SEX_FEMALE, nullptr},
        {CHAR_RACE_HUMAN, CHAR_PROFESSION_WARRIOR, CHAR_SEX_MALE, nullptr},
    };
    // The thief found here has level 1, and of the two warriors of level 80 the first in the list
    // is the answer.
    for (const auto& c : pvp) {
        EXPECT_EQ(ConstCharCreateConfigFindPvpLoadout(c.race, c.profession, c.sex), c.found)
            << c.race << " " << c.profession << " " << c.sex;
    }
    CAssertCatcher asserts;
    EXPECT_EQ(ConstCharCreateConfigFindLoadout(CHAR_RACES, CHAR_PROFESSION_WARRIOR, CHAR_SEX_FEMALE, 1), nullptr);
    EXPECT_EQ(ConstCharCreateConfigFindPvpLoadout(CHAR_RACE_HUMAN, CHAR_PROFESSION_WARRIOR, CHAR_SEX_NONE), nullptr);
    // One assertion per call, in call order: both searches leave the range checks to
    // ConstCharCreateConfigGet and answer null without adding an assertion of their own.
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"race < CHAR_RACES", "sex != CHAR_SEX_NONE"}));
}

TEST(CharAppearance, HeightScaleOfTheScaleByte) {
    // The factor is 0.9 + 0.2 * byte / 15: byte 7 gives 0.9933 and byte 8 gives 1.0067. A byte
    // above 15 is not clamped to 1.1 but gives 1.0.
    const struct {
        uint32_t scaleByte;
        float scale;
    } cases[] = {{0, 0.9f}, {7, 0.993333f}, {8, 1.006667f}, {15, 1.1f}, {16, 1.0f}, {255, 1.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(ConstCharAppearanceGetScale(c.scaleByte), c.scale, 1e-6f) << c.scaleByte;
    // The middle of the range lies at 7.5, between two bytes, so no valid byte gives exactly 1.0.
    for (uint32_t scaleByte = 0; scaleByte <= CHAR_APPEARANCE_SCALE_MAX; ++scaleByte)
        EXPECT_NE(ConstCharAppearanceGetScale(scaleByte), 1.0f) << scaleByte;
    EXPECT_EQ(ConstCharAppearanceGetScale(INVALID_APPEARANCE), 1.0f);
}

// The demonstration packs hold the five races, a configuration per race and
// sex against which every race and sex expands, the default dyes of new
// characters and the two palettes of the second hair colour.
TEST(CharAppearance, TheDemonstrationContentServesEveryRaceAndSex) {
    CContentTestThreadContext thread;
    const CContentTestBuiltPacks packs(KX_CONTENT_PACK_DEMO_DIR,
                                       std::string(KX_SOURCE_DIR) + "/Apps/ContentPack/Demo/ContentKey.txt");
    // Fatal, as the look-ups below would have no content to work on.
    ASSERT_TRUE(packs.Loaded());
    const CContext* context = CnContextGet();
    const char* const dyes[] = {"Blue Rose", "Sky",      "Abyss",   "Truffle",   "Country Teal",
                                "Shale",     "Midnight Olive", "Green Apple", "Hot Pink", "Peach Tint",
                                "Lemonade",  "Clay",     "Grass",   "Celery"};
    for (const char* dye : dyes) {
        const std::u16string name = u"Kx2.Common.Color.Dye " + AppearanceWide(dye);
        EXPECT_NE(context->FindTyped(4, CStrPtr::Make(name.c_str())), nullptr) << dye;
    }
    for (const char16_t* palette : {u"Kx2.Common.Color.Dye Set Starter", u"Kx2.Common.Color.Dye Set Fernling HairMask2"}) {
        // The cast is unchecked: the type number passed to FindTyped has to be the one of colour
        // palettes. The same holds for the races below.
        const auto* def = static_cast<const IColorPaletteDef*>(context->FindTyped(57, CStrPtr::Make(palette)));
        ASSERT_NE(def, nullptr);
        // Reads a name through each entry, so an entry whose colour reference does not resolve is
        // caught.
        for (uint32_t index = 0; index < def->GetColorCount(); ++index)
            EXPECT_NE(def->GetColor(index)->GetName(), nullptr) << index;
    }
    EXPECT_EQ(context->GetCount(97), CHAR_RACES);
    for (const char16_t* race : {u"Tiblet", u"Krevv", u"Human", u"Jotvar", u"Fernling"}) {
        const std::u16string name = std::u16string(u"Kx2.Common.Race.") + race;
        const auto* def = static_cast<const IRaceDef*>(context->FindTyped(97, CStrPtr::Make(name.c_str())));
        ASSERT_NE(def, nullptr);
        EXPECT_LT(def->GetRace(), CHAR_RACES);
    }
    // Every race's skill, and the loadouts of every profession in every
    // configuration.
    for (uint32_t race = 0; race < CHAR_RACES; ++race) {
        // The names were checked above; this goes by number and shows that each race number from 0
        // up has a definition.
        const IRaceDef* def = ConstRaceGetDef(race);
        ASSERT_NE(def, nullptr) << race;
        ASSERT_EQ(def->GetSkillCount(), 1u) << race;
        EXPECT_NE(def->GetSkill(0)->GetName(), nullptr) << race;
    }
    for (const AppearanceRaceSex& raceSex : s_raceSexes) {
        // Walks the professions by number, so those between the two named ones have to follow one
        // another without gaps.
        for (uint32_t profession = CHAR_PROFESSION_VIZUDOVO; profession <= CHAR_PROFESSION_NECROMANCER; ++profession) {
            const ICharLoadoutDef* start = ConstCharCreateConfigFindLoadout(raceSex.race, profession, raceSex.sex, 1);
            const ICharLoadoutDef* pvp = ConstCharCreateConfigFindPvpLoadout(raceSex.race, profession, raceSex.sex);
            ASSERT_NE(start, nullptr) << raceSex.name << " " << profession;
            ASSERT_NE(pvp, nullptr) << raceSex.name << " " << profession;
            EXPECT_EQ(start->GetProfession(), profession);
            // New characters start in the starting outfit with potions.
            ASSERT_EQ(start->GetEquipmentCount(), 3u) << profession;
            for (uint32_t piece = 0; piece < start->GetEquipmentCount(); ++piece)
                EXPECT_NE(start->GetEquipment(piece)->GetItem(), nullptr) << profession << " " << piece;
            // The second piece of the starting outfit has to be the weapon, so the order of the
            // equipment in the content matters.
            EXPECT_EQ(start->GetEquipment(1)->GetItem()->GetItemType(), uint32_t(ITEM_TYPE_WEAPON));
            ASSERT_EQ(start->GetInventoryCount(), 1u) << profession;
            EXPECT_EQ(start->GetInventory(0)->GetCount(), 3);
            EXPECT_NE(start->GetInventory(0)->GetItem(), nullptr);
            EXPECT_EQ(pvp->GetProfession(), profession);
            // The PvP search ignores the level, so the level of what it found is checked here.
            EXPECT_EQ(pvp->GetLevel(), 80);
        }
    }
    EXPECT_EQ(context->GetCount(54), 10u);
    // The catchers start here, after the look-ups, and so cover the ten expansions alone.
    CAssertCatcher asserts;
    CLogCatcher log;
    for (const AppearanceRaceSex& raceSex : s_raceSexes) {
        CompositeParams params;
        EXPECT_TRUE(CharAppearanceExpand(AppearanceTestBytes(raceSex.race, raceSex.sex), &params)) << raceSex.name;
        EXPECT_EQ(std::u16string(params.m_boneScaleName.GetStr()), AppearanceWide(raceSex.name) + u" Body 1");
        // Also shows that the demonstration configurations have the same number of sliders that
        // write weights for each race and sex.
        EXPECT_EQ(params.m_morphWeights.Count(), 2u) << raceSex.name;
        EXPECT_EQ(params.m_boneScaleWeights.Count(), 1u) << raceSex.name;
    }
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{});
}

}  // namespace
