/*
 * Checks the composite data lookups by building small race tables in memory, saving them as a pack
 * image, loading it and comparing the answers with the records put in. The fixture fills two races
 * before each of its tests, but a test must call Load itself before it asks anything. The loaded
 * table is shared by the whole process, so the fixture unloads it after each test, and tests
 * without the fixture unload it themselves after a successful load. Error paths are observed
 * through catchers that collect log lines and assertions. The last tests need no table: they check
 * colour arithmetic and the remembered player race.
 */
#include "Game/Char/CompositeData.h"
#include "Game/Char/CompositeDataTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Two digits at the end of a name become the variant number in the token's top 4 bits, so "chest"
// and "chest01" name the same part as variants 0 and 1.
uint64_t T(const char* text) {
    return Token64FromStr(text);
}

// Two races: "human" with its own parts and "humanb" that falls back to it.
class CompositeDataTest : public testing::Test {
protected:
    // Only fills records; nothing reaches the lookups until a test calls m_data.Load(). Fields not
    // assigned here are expected to read as zero, which is how facetwo ends up without the face
    // choice flag.
    void SetUp() override {
        PackCompositeRaceDataV14* races = m_data.Races(2);
        PackCompositeRaceDataV14& human = races[0];
        human.nameToken = T("human");
        m_data.Tokens(&human.beard, {"beardone", "beardtwo"});
        m_data.Tokens(&human.ears, {"earone", "eartwo", "earthree"});
        m_data.Tokens(&human.faces, {"faceone", "facetwo", "facethree01"});
        m_data.Tokens(&human.hairStyles, {"hairone", "hairtwo"});
        human.skeletonFile.Set(m_data.Text(u"Skeletons/human.skel"));
        human.eyeColorPalette.Set(m_data.Text(u"Kx2.Eyes"));
        // The patterns stay blank because the tests compare only their addresses with the start of
        // the loaded array.
        auto* patterns = m_data.New<PackCompositeSkinPatternV14>(2);
        human.skinPatterns.Set(patterns, 2);
        auto* files = m_data.New<PackCompositeBoneScaleFileV14>(2);
        files[0].fileName.Set(m_data.Text(u"Slim.bsc"));
        files[1].fileName.Set(m_data.Text(u"Broad.bsc"));
        human.bodyBoneScaleFiles.Set(files, 2);
        PackCompositeFileDataV14* parts = m_data.Parts(&human, 5);
        parts[0].name = T("faceone");
        parts[0].type = 5;
        parts[0].flags = COMPOSITE_FILE_FLAG_FACE_CHOICE;
        parts[1].name = T("facetwo");
        parts[1].type = 5;
        // Stored as variant 1 with no variant 0 beside it. The face search and the variant count
        // both depend on that gap.
        parts[2].name = T("facethree01");
        parts[2].type = 5;
        parts[2].flags = COMPOSITE_FILE_FLAG_FACE_CHOICE;
        parts[3].name = T("chest");
        parts[3].type = 8;
        // Two bits per channel, lowest channel first: 0x1B is binary 00 01 10 11, so channel 0
        // reads 11 = 3 and channel 3 reads 00 = 0.
        parts[3].dyeFlags = 0x1B;  // channels 0..3: modes 3, 2, 1, 0
        // Masks exist for channels 0 and 2 only. Channel 1 has mode 2 but no mask, which lets a
        // test tell a channel's mode from its use.
        parts[3].maskDye1.Set(m_data.Text(u"dye1.tex"));
        parts[3].maskDye3.Set(m_data.Text(u"dye3.tex"));
        parts[4].name = T("chest01");
        parts[4].type = 8;
        PackCompositeRaceDataV14& humanb = races[1];
        humanb.nameToken = T("humanb");
        // The link goes one way: humanb finds parts of human, while human does not find those of
        // humanb.
        humanb.variantRefRace = T("human");
        m_data.Tokens(&humanb.faces, {"faceone"});
        m_data.Tokens(&humanb.hairStyles, {"hairone"});
        PackCompositeFileDataV14* own = m_data.Parts(&humanb, 1);
        own[0].name = T("boots");
        own[0].type = 14;
        own[0].flags = COMPOSITE_FILE_FLAG_NO_DYES;
        // With a mask present, a missing mask cannot be the reason why channel 0 of the boots
        // reads as unused; the flag decides.
        own[0].maskDye1.Set(m_data.Text(u"dye1.tex"));
    }
    // The table outlives m_data, so without this the next test would start with these races still
    // loaded.
    void TearDown() override { CpsDataUnload(); }

    CCpsTestData m_data;
};

TEST_F(CompositeDataTest, LoadsAndFindsPartsOfEachRace) {
    ASSERT_TRUE(m_data.Load());
    EXPECT_TRUE(CpsDataIsLoaded());
    EXPECT_EQ(CpsDataGetTable()->raceSexData.Count(), 2u);
    EXPECT_EQ(CpsDataGetRaceSexIndex(T("humanb")), 1);
    EXPECT_EQ(CpsDataGetCompositeType(T("human"), T("chest")), 8u);
    EXPECT_EQ(CpsDataGetCompositeType(T("humanb"), T("boots")), 14u);
    // The boots belong to humanb, and the search from human does not go back along the fallback
    // link.
    EXPECT_EQ(CpsDataGetCompositeType(T("human"), T("boots")), COMPOSITE_TYPE_NONE);
}

TEST_F(CompositeDataTest, FallbackRaceLendsItsPartsAndSkeleton) {
    ASSERT_TRUE(m_data.Load());
    const PackCompositeFileDataV14* chest = CpsDataFindFileData(T("humanb"), T("chest"), true);
    ASSERT_NE(chest, nullptr);
    // Comparing pointers shows that the fallback returns human's own record and not a copy made
    // for humanb.
    EXPECT_EQ(chest, CpsDataFindFileData(T("human"), T("chest"), true));
    char16_t skeleton[64];
    ASSERT_TRUE(CpsDataGetSkeletonFile(T("humanb"), skeleton, 64));
    EXPECT_EQ(std::u16string(skeleton), u"Skeletons/human.skel");
}

TEST_F(CompositeDataTest, MissingTokenLogsWhenAsked) {
    ASSERT_TRUE(m_data.Load());
    CLogCatcher log;
    EXPECT_EQ(CpsDataFindFileData(T("human"), T("helm"), false), nullptr);
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(CpsDataFindFileData(T("human"), T("helm"), true), nullptr);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Failed to find composite token 'helm' for race 'human'"));
}

// Beards and skin patterns count from 1, with 0 meaning none: beard 3 of 2 gives (3 - 1) % 2 = 0,
// the first. Ears, faces and hair styles count from 0: ear 4 of 3 gives 4 % 3 = 1, the second.
TEST_F(CompositeDataTest, IndexesWrapOrMeanNone) {
    ASSERT_TRUE(m_data.Load());
    const uint64_t human = T("human");
    EXPECT_EQ(CpsDataGetBeard(0, human), 0u);
    EXPECT_EQ(CpsDataGetBeard(1, human), T("beardone"));
    EXPECT_EQ(CpsDataGetBeard(3, human), T("beardone"));
    EXPECT_EQ(CpsDataGetEar(0, human), T("earone"));
    EXPECT_EQ(CpsDataGetEar(4, human), T("eartwo"));
    EXPECT_EQ(CpsDataGetFace(4, false, human), T("facetwo"));
    EXPECT_EQ(CpsDataGetHairStyle(2, human), T("hairone"));
    EXPECT_EQ(CpsDataGetSkinPattern(0, human), nullptr);
    const PackCompositeRaceDataV14* race = CpsDataGetRaceData(human);
    EXPECT_EQ(CpsDataGetSkinPattern(1, human), race->skinPatterns.Data());
    EXPECT_EQ(CpsDataGetSkinPattern(3, human), race->skinPatterns.Data());
    EXPECT_EQ(CpsDataGetBeardCount(human), 2u);
    // Part lookups follow the fallback race, but this table does not: humanb has no ears of its
    // own, so the count is 0 although human has three. An ear lookup on the empty table then
    // answers 0 and does not wrap.
    EXPECT_EQ(CpsDataGetEarCount(T("humanb")), 0u);
    EXPECT_EQ(CpsDataGetEar(5, T("humanb")), 0u);
}

// With the second argument true, the index runs over the faces whose part carries the choice flag.
// That leaves faceone and facethree01, so index 1 steps over facetwo and index 2 wraps to faceone.
TEST_F(CompositeDataTest, OfferedFacesSkipThoseNotOffered) {
    ASSERT_TRUE(m_data.Load());
    EXPECT_EQ(CpsDataGetFace(0, true, T("human")), T("faceone"));
    EXPECT_EQ(CpsDataGetFace(1, true, T("human")), T("facethree01"));
    EXPECT_EQ(CpsDataGetFace(2, true, T("human")), T("faceone"));
}

// The result is a position in the race's table, found with the variant bits left out: facethree05
// matches facethree01 at position 2. A miss also gives 0, so callers cannot tell it from a match
// on the first entry.
TEST_F(CompositeDataTest, FindFaceIgnoresTheVariantNumber) {
    ASSERT_TRUE(m_data.Load());
    EXPECT_EQ(CpsDataFindFace(T("human"), T("facethree05")), 2u);
    EXPECT_EQ(CpsDataFindFace(T("human"), T("facetwo03")), 1u);
    EXPECT_EQ(CpsDataFindFace(T("human"), T("nosuchface")), 0u);
    EXPECT_EQ(CpsDataFindHairStyle(T("human"), T("hairtwo07")), 1u);
}

TEST_F(CompositeDataTest, ChannelModesAndUseFollowTheMasks) {
    ASSERT_TRUE(m_data.Load());
    const uint64_t human = T("human");
    const unsigned modes[4] = {3, 2, 1, 0};
    const bool used[4] = {true, false, true, false};
    for (unsigned channel = 0; channel < COMPOSITE_COLOR_CHANNELS; ++channel) {
        EXPECT_EQ(CpsIntGetColorChannelMode(channel, human, T("chest")), modes[channel]) << channel;
        EXPECT_EQ(CpsIntIsColorChannelUsed(channel, human, T("chest")), used[channel]) << channel;
    }
    // A part that takes no dyes uses no channel, whatever its masks.
    EXPECT_FALSE(CpsIntIsColorChannelUsed(0, T("humanb"), T("boots")));
    CAssertCatcher asserts;
    // Channel 4 is one past the last. The lookup asserts and still returns 0, so the catcher must
    // already be in place before this call.
    EXPECT_EQ(CpsIntGetColorChannelMode(4, human, T("chest")), 0u);
    EXPECT_TRUE(asserts.Saw("channel < COMPOSITE_COLOR_CHANNELS"));
}

TEST_F(CompositeDataTest, CountsConsecutiveTokenVariants) {
    ASSERT_TRUE(m_data.Load());
    // Counting starts at variant 0 and stops at the first gap: chest and chest01 exist and a
    // variant 2 does not, so the answer is 2.
    EXPECT_EQ(CpsDataCountTokenVariants(T("human"), T("chest")), 2u);
    EXPECT_EQ(CpsDataCountTokenVariants(T("human"), T("faceone")), 1u);
    // facethree exists only as variant 1: no variant 0, so none counts.
    EXPECT_EQ(CpsDataCountTokenVariants(T("human"), T("facethree")), 0u);
    // A token of variant bits alone names no file, without an assertion.
    CAssertCatcher asserts;
    EXPECT_EQ(CpsDataCountTokenVariants(T("human"), uint64_t(3) << 60), 0u);
    EXPECT_EQ(asserts.Count(), 0u);
}

// The directory part is dropped before comparing, so Data/Scales/broad.BSC matches Broad.bsc at
// index 1. No match, an empty name and a null name all give -1, which keeps them apart from index
// 0.
TEST_F(CompositeDataTest, BodyBoneScaleFileMatchesTheFileNameCaseInsensitively) {
    ASSERT_TRUE(m_data.Load());
    EXPECT_EQ(CpsDataFindBodyBoneScaleFile(u"Data/Scales/broad.BSC", T("human")), 1);
    EXPECT_EQ(CpsDataFindBodyBoneScaleFile(u"Slim.bsc", T("human")), 0);
    EXPECT_EQ(CpsDataFindBodyBoneScaleFile(u"Other.bsc", T("human")), -1);
    EXPECT_EQ(CpsDataFindBodyBoneScaleFile(u"", T("human")), -1);
    EXPECT_EQ(CpsDataFindBodyBoneScaleFile(nullptr, T("human")), -1);
}

TEST_F(CompositeDataTest, PalettesReachTheAppearanceExpansion) {
    ASSERT_TRUE(m_data.Load());
    EXPECT_EQ(std::u16string(CpsDataGetEyeColorPalette(T("human"))), u"Kx2.Eyes");
    EXPECT_EQ(CpsDataGetHairColorPalette(T("human")), nullptr);
    // The setter returns the previously installed provider, so passing null is the way to read it.
    // This also removes it for the moment.
    const ICharCompositePalettes* installed = CharAppearanceSetCompositePalettes(nullptr);
    ASSERT_NE(installed, nullptr);
    EXPECT_EQ(std::u16string(installed->GetEyeColorPalette(T("human"))), u"Kx2.Eyes");
    // Put back before unloading; otherwise the last check would find null even if the unload had
    // removed nothing.
    CharAppearanceSetCompositePalettes(installed);
    CpsDataUnload();
    EXPECT_EQ(CharAppearanceSetCompositePalettes(nullptr), nullptr);
}

TEST_F(CompositeDataTest, UnknownRaceWithRecordsUsesTheFirst) {
    ASSERT_TRUE(m_data.Load());
    CAssertCatcher asserts;
    // The index lookup reports the unknown race as -1, while the value lookups assert and go on
    // with record 0, hence human's first beard below.
    EXPECT_EQ(CpsDataGetRaceSexIndex(T("sylvan")), -1);
    EXPECT_EQ(CpsDataGetBeard(1, T("sylvan")), T("beardone"));
    EXPECT_TRUE(asserts.Saw("0"));
}

// Without data (the file missing or unreadable) an unknown race gives
// nothing and one error line, however many lookups ask.
TEST(CompositeDataEmptyTest, UnknownRaceWithoutDataGivesNothingAndOneErrorLine) {
    // Tests share one table, so this one clears it first and does not rely on what ran before.
    CpsDataUnload();
    CLogCatcher log;
    CAssertCatcher asserts;
    const uint64_t race = T("sylvan");
    EXPECT_EQ(CpsDataGetRaceData(race), nullptr);
    EXPECT_EQ(CpsDataFindFileData(race, T("chest"), true), nullptr);
    EXPECT_EQ(CpsDataGetFace(3, true, race), 0u);
    EXPECT_EQ(CpsDataGetHairStyle(3, race), 0u);
    EXPECT_EQ(CpsDataGetSkinPattern(1, race), nullptr);
    EXPECT_EQ(CpsDataGetEyeColorPalette(race), nullptr);
    char16_t skeleton[8];
    EXPECT_FALSE(CpsDataGetSkeletonFile(race, skeleton, 8));
    CompositeBoneScales scales;
    CpsDataGetFaceBoneScale(2, race, nullptr, &scales);
    EXPECT_EQ(scales.m_regions.Count(), 0u);
    // Eight lookups ran above, yet a single line is expected for the race. The part lookup was
    // asked to log and still adds no line of its own.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"Composite: no composite data for race 'sylvan'"});
    EXPECT_FALSE(asserts.Saw("0"));
}

// A file that does not open or read leaves the data unloaded with one error
// line each, never a fatal assertion: the client goes on without composites.
TEST(CompositeDataLoadTest, ReportsFilesThatDoNotRead) {
    CAssertCatcher asserts;
    CLogCatcher log;
    const uint8_t garbage[16] = {1, 2, 3};
    EXPECT_FALSE(CpsDataLoadImage(sizeof(garbage), garbage));
    EXPECT_FALSE(CpsDataLoad(u"/nonexistent/154681.pack"));
    EXPECT_FALSE(CpsDataIsLoaded());
    // A chunk at an older version has no layout to convert from here.
    CCpsTestData data;
    // The records keep their current layout and only the version stamped on the chunk changes. The
    // file therefore opens and the failure comes from reading the chunk, which gives the third
    // message and not the first.
    EXPECT_FALSE(data.Load(13));
    EXPECT_FALSE(CpsDataIsLoaded());
    std::vector<std::u16string> ours;
    // Other layers may log errors of their own on these paths, so only lines that start with the
    // composite prefix are compared.
    for (const std::u16string& text : log.Texts(LOG_SEVERITY_ERROR))
        if (text.rfind(u"Composite: ", 0) == 0)
            ours.push_back(text);
    EXPECT_EQ(ours, (std::vector<std::u16string>{u"Composite: Failed to open composite data file",
                                                 u"Composite: Failed to open composite data file",
                                                 u"Composite: Failed to read composite data file"}));
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST(CompositeDataLoadTest, CutChunkDoesNotRead) {
    CCpsTestData data;
    PackCompositeRaceDataV14* races = data.Races(1);
    races[0].nameToken = T("human");
    data.Tokens(&races[0].faces, {"faceone", "facetwo"});
    std::vector<uint8_t> image = data.Image();
    // The faces array of the race record (its name token at offset 4)
    // claims far more tokens than the chunk holds.
    const uint64_t human = T("human");
    // Finds the record by scanning for its name token byte by byte, as its place in the image is
    // not fixed. If the scan runs out, race + 12 exceeds the size, so the race + 68 check below
    // fails as well.
    size_t race = 0;
    while (race + 12 <= image.size() && std::memcmp(&image[race + 4], &human, 8))
        ++race;
    ASSERT_LE(race + 68, image.size());
    uint32_t count = 0;
    std::memcpy(&count, &image[race + 64], 4);
    // Reading back the 2 faces stored above proves that offset 64 is their count before it is
    // overwritten.
    ASSERT_EQ(count, 2u);
    // 65536 tokens of 8 bytes would take 512 KiB.
    count = 0x10000;
    std::memcpy(&image[race + 64], &count, 4);
    CAssertCatcher asserts;
    EXPECT_FALSE(CpsDataLoadImage(uint32_t(image.size()), image.data()));
    EXPECT_FALSE(CpsDataIsLoaded());
}

// Races that fall back to each other end the chain instead of looping.
TEST(CompositeDataLoadTest, FallbackCycleEnds) {
    CCpsTestData data;
    PackCompositeRaceDataV14* races = data.Races(2);
    races[0].nameToken = T("alpha");
    races[0].variantRefRace = T("beta");
    races[1].nameToken = T("beta");
    races[1].variantRefRace = T("alpha");
    ASSERT_TRUE(data.Load());
    CLogCatcher log;
    EXPECT_EQ(CpsDataFindFileData(T("alpha"), T("chest"), true), nullptr);
    char16_t skeleton[8];
    EXPECT_FALSE(CpsDataGetSkeletonFile(T("alpha"), skeleton, 8));
    EXPECT_EQ(log.Count(), 1u);
    CpsDataUnload();
}

// A race without faces or hair styles answers 0 instead of dividing by zero.
TEST(CompositeDataLoadTest, EmptyFaceAndHairTablesAnswerNone) {
    // Wrapping an index takes it modulo the table's count, so an empty table needs its own exit:
    // the lookup asserts on the count and returns 0.
    CCpsTestData data;
    data.Races(1)[0].nameToken = T("alpha");
    ASSERT_TRUE(data.Load());
    CAssertCatcher asserts;
    EXPECT_EQ(CpsDataGetFace(7, false, T("alpha")), 0u);
    EXPECT_EQ(CpsDataGetFace(7, true, T("alpha")), 0u);
    EXPECT_EQ(CpsDataGetHairStyle(7, T("alpha")), 0u);
    EXPECT_TRUE(asserts.Saw("raceData.faceCount"));
    EXPECT_TRUE(asserts.Saw("raceData.hairCount"));
    CpsDataUnload();
}

TEST(CompositeDataBoneScaleTest, RegionsTakeMorphWeightsAndKeepFlagBits) {
    CCpsTestData data;
    auto* bones = data.New<PackCompositeBoneScaleParamV14>(2);
    bones[0].name = T("spine");
    bones[0].flags = 0xFF;
    bones[0].min = -1.0f;
    bones[0].max = 2.0f;
    bones[0].scale[1] = 1.5f;
    bones[1].name = T("neck");
    auto* regions = data.New<PackCompositeBoneScaleRegionV14>(2);
    regions[0].name = T("torso");
    regions[0].value = 0.25f;
    regions[0].Bone.Set(bones, 2);
    regions[1].name = T("legs");
    regions[1].value = 0.75f;
    // The morph weight names only the torso, so it replaces 0.25 by 0.5 there, while the legs keep
    // their stored 0.75.
    auto* morphs = data.New<PackCompositeMorphWeightV14>(1);
    morphs[0] = {T("torso"), 0.5f};
    auto* scales = data.New<PackCompositeBoneScaleV14>(1);
    scales[0].BodyRegion.Set(regions, 2);
    scales[0].MorphWeight.Set(morphs, 1);
    data.Root()->boneScales.Set(scales, 1);
    PackCompositeRaceDataV14* race = data.Races(1);
    race->nameToken = T("human");
    // The same record serves the root table and the race, so the two lookups below can be compared
    // directly.
    race->bodyBoneScales.Set(scales, 1);
    ASSERT_TRUE(data.Load());

    CompositeBoneScales out;
    TFArray<CompositeWeight> weights;
    CpsDataGetBoneScale(0, &out, &weights);
    ASSERT_EQ(weights.Count(), 1u);
    EXPECT_EQ(weights[0].m_token, T("torso"));
    ASSERT_EQ(out.m_regions.Count(), 2u);
    EXPECT_FLOAT_EQ(out.m_regions[0].m_weight, 0.5f);
    EXPECT_FLOAT_EQ(out.m_regions[1].m_weight, 0.75f);
    EXPECT_EQ(out.m_regions[0].m_boneCount, 2u);
    // Bones of all regions lie in one array, and each region stores where its own begin. The torso
    // takes entries 0 and 1, so the legs start at 2 although they have none.
    EXPECT_EQ(out.m_regions[1].m_firstBone, 2u);
    // Only the low two bits survive loading: 0xFF & 3 = 3.
    EXPECT_EQ(out.m_bones[0].m_flags, 3u);
    EXPECT_FLOAT_EQ(out.m_bones[0].m_scale[1], 1.5f);
    EXPECT_FLOAT_EQ(out.m_limits[0].m_min, -1.0f);
    EXPECT_FLOAT_EQ(out.m_limits[0].m_max, 2.0f);

    CompositeBoneScales body;
    CpsDataGetBodyBoneScale(0, T("human"), nullptr, &body);
    ASSERT_EQ(body.m_regions.Count(), 2u);
    // No morph weights are passed to this lookup, and the torso shows its stored 0.25, not the 0.5
    // seen above.
    EXPECT_FLOAT_EQ(body.m_regions[0].m_weight, 0.25f);
    CpsDataGetBodyBoneScale(1, T("human"), nullptr, &body);
    // The second call reuses the same output and still leaves 2 regions, not 4, so results do not
    // pile up.
    EXPECT_EQ(body.m_regions.Count(), 2u);

    CAssertCatcher asserts;
    CompositeBoneScales none;
    CpsDataGetBoneScale(1, &none, &weights);
    EXPECT_EQ(none.m_regions.Count(), 0u);
    EXPECT_TRUE(asserts.Saw("boneScaleIndex < s_compositeTable->boneScaleCount"));
    CpsDataUnload();
}

// Byte 128 is the neutral point of brightness, contrast, saturation and lightness. Hue spans a
// full turn over 256 steps: 64 / 256 of 2 pi is pi / 2.
TEST(CompositeColorTest, DecodesStoredBytes) {
    const CompositeColor color = CpsDataDecodeColor(PackCompositeColorV14{128, 128, 64, 128, 128});
    EXPECT_FLOAT_EQ(color.m_brightness, 0.0f);
    EXPECT_FLOAT_EQ(color.m_contrast, 1.0f);
    EXPECT_FLOAT_EQ(color.m_hue, 3.14159265f / 2.0f);
    EXPECT_FLOAT_EQ(color.m_saturation, 1.0f);
    EXPECT_FLOAT_EQ(color.m_lightness, 1.0f);
}

struct ColorCase {
    CompositeColor color;
    uint8_t in[3];
    uint8_t out[3];
};

TEST(CompositeColorTest, TransformsRgbValues) {
    // Results are clamped to a byte: brightness 0.25 adds 64, so 200 becomes 264 and is stored as
    // 255, while -0.5 subtracts 128 and takes 10 to 0. Removing saturation uses the plain average,
    // (255 + 0 + 0) / 3 = 85.
    const ColorCase cases[] = {
        {COMPOSITE_COLOR_NEUTRAL, {0, 0, 0}, {0, 0, 0}},
        {COMPOSITE_COLOR_NEUTRAL, {12, 200, 255}, {12, 200, 255}},
        // Brightness alone shifts every channel by 256 x brightness.
        {{0.25f, 1, 0, 1, 1}, {10, 100, 200}, {74, 164, 255}},
        {{-0.5f, 1, 0, 1, 1}, {10, 100, 200}, {0, 0, 72}},
        // Contrast scales around the middle grey.
        {{0, 0.5f, 0, 1, 1}, {0, 128, 255}, {64, 128, 191}},
        // No saturation leaves the grey of the input.
        {{0, 1, 0, 0, 1}, {255, 0, 0}, {85, 85, 85}},
        // Grey stays grey whatever the hue.
        {{0, 1, 2.0f, 1, 1}, {90, 90, 90}, {89, 89, 90}},
        {{0, 1, 0, 1, 0.5f}, {90, 90, 90}, {45, 45, 45}},
    };
    for (const ColorCase& c : cases) {
        uint8_t out[3];
        CpsIntTransformColor(out, c.in, c.color);
        // A difference of 1 is accepted because the float arithmetic may round either way, as with
        // the 89, 89, 90 expected for a grey of 90.
        for (unsigned i = 0; i < 3; ++i)
            EXPECT_NEAR(out[i], c.out[i], 1) << int(c.in[0]) << " " << i;
    }
}

TEST(CompositeColorTest, RemembersThePlayerRace) {
    CompositeRememberPlayerRace(T("human"));
    EXPECT_EQ(CompositeGetPlayerRace(), T("human"));
    // The remembered race is process-wide state, so it is set back to 0 for whatever runs next.
    CompositeRememberPlayerRace(0);
}

}  // namespace

