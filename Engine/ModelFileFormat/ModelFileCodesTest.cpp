/*
 * Checks the file-code translators, the packed unit vectors, the tangent-frame update, the
 * bone-name hash and the listing of a bank's animations against values written out by hand. The
 * translators share one function type, so tables of codes and bit maps drive them through common
 * loops and one helper. The vector tests go from single bytes through a round trip to whole
 * frames, which are written and read with the same pack and unpack functions the first tests pin
 * down. Hash and bank tests build their input records in memory with CModelGlueTestRecords and
 * compare the result with expected bytes or parallel lists.
 */
#include "Engine/ModelFileFormat/ModelFileCodes.h"

#include "Engine/Model/ModelGlueTestUtil.h"
#include "Kits/Anim/Anim.h"

#include "Core/Collections/Hash.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using FModelFileCode = uint32_t (*)(uint32_t);

// One translator with its whole expected mapping. The length of expected doubles as the number of
// valid codes, so the first code past the table is expected.size().
struct ModelFileCodeTable {
    const char* name;
    FModelFileCode translate;
    std::vector<uint32_t> expected;  // renderer code of file code i
    // Text the translator's range check raises. It is compared as a whole string, so renaming the
    // variable or array in that condition fails the test.
    const char* assertion;
};

// Position is the file code and value the renderer code: for "spawn shape" file code 2 gives 4,
// and file code 5 gives 0.
const ModelFileCodeTable MODEL_FILE_CODE_TABLES[] = {
    {"curve", ModelFileCurveType, {0, 1, 2}, "curve < arrsize(curves)"},
    {"spawn shape", ModelFileSpawnShape, {1, 2, 4, 3, 6, 0, 5}, "shape < arrsize(shapes)"},
    {"obstacle", ModelFileObstacleType, {2, 3, 1, 0}, "type < arrsize(types)"},
    {"alignment", ModelFileAlignmentType, {1, 5, 4, 2, 0, 3}, "type < arrsize(types)"},
};

TEST(ModelFileCodesTest, CodeTablesTranslateEveryStoredCode) {
    for (const ModelFileCodeTable& table : MODEL_FILE_CODE_TABLES) {
        for (uint32_t code = 0; code < table.expected.size(); ++code)
            EXPECT_EQ(table.translate(code), table.expected[code]) << table.name << " " << code;
    }
}

// Zero alone does not show a refused code, because 0 is also a regular result in each table
// (obstacle code 3 gives 0, for instance). The assertion text is what tells the two apart.
TEST(ModelFileCodesTest, CodePastItsTableAssertsAndGivesZero) {
    for (const ModelFileCodeTable& table : MODEL_FILE_CODE_TABLES) {
        // The first code past the end catches an off-by-one bound; the largest 32-bit value
        // catches a check made on a signed or narrowed number.
        for (const uint32_t code : {uint32_t(table.expected.size()), 255u, 0xFFFFFFFFu}) {
            // A new catcher for each code, so that exactly one assertion is expected per call.
            CAssertCatcher catcher;
            EXPECT_EQ(table.translate(code), 0u) << table.name << " " << code;
            EXPECT_EQ(catcher.Texts(), std::vector<std::string>{table.assertion}) << table.name;
        }
    }
}

// The counts are the lengths of the expected lists above: 3, 7, 4 and 6. A code added to a table
// needs its count, its list and this test changed together.
TEST(ModelFileCodesTest, CountsMatchTheTables) {
    EXPECT_EQ(MODEL_FILE_CURVE_TYPE_COUNT, 3u);
    EXPECT_EQ(MODEL_FILE_SPAWN_SHAPE_COUNT, 7u);
    EXPECT_EQ(MODEL_FILE_OBSTACLE_TYPE_COUNT, 4u);
    EXPECT_EQ(MODEL_FILE_ALIGNMENT_TYPE_COUNT, 6u);
}

struct ModelFileBitCase {
    uint32_t fileBit;
    uint32_t rendererBit;
};

// Checks a flag translator bit by bit, then with all listed bits set at once, then with all the
// others. The single bits prove where each one goes; the union proves that bits do not disturb one
// another.
void ModelFileCodesExpectBitMap(FModelFileCode translate, const std::vector<ModelFileBitCase>& cases) {
    uint32_t allFile = 0;
    uint32_t allRenderer = 0;
    for (const ModelFileBitCase& c : cases) {
        EXPECT_EQ(translate(c.fileBit), c.rendererBit) << std::hex << c.fileBit;
        allFile |= c.fileBit;
        allRenderer |= c.rendererBit;
    }
    // Together, and every bit the map does not list dropped.
    EXPECT_EQ(translate(allFile), allRenderer);
    // For a map of the file bits 0x1 to 0x200 the union is 0x3FF, so this passes 0xFFFFFC00 and
    // expects nothing to come through.
    EXPECT_EQ(translate(~allFile), 0u);
}

// Both unions are 0x3FF here, so only the single-bit checks can tell the map from a plain mask:
// 0x2 becomes 0x4 while 0x4 becomes 0x2.
TEST(ModelFileCodesTest, EmitterFlagsMoveListedBitsOnly) {
    ModelFileCodesExpectBitMap(ModelFileEmitterFlags,
                               {{0x1, 0x1}, {0x2, 0x4}, {0x4, 0x2}, {0x8, 0x8}, {0x10, 0x20},
                                {0x20, 0x80}, {0x40, 0x100}, {0x80, 0x200}, {0x100, 0x10},
                                {0x200, 0x40}});
}

// File bits 0x4000 and 0x8000 are not in the map and must be dropped, although the renderer has
// bits of the same values: those are reached from 0x20000 and 0x2000.
TEST(ModelFileCodesTest, EmitterBehaviourFlagsMoveListedBitsOnly) {
    ModelFileCodesExpectBitMap(
        ModelFileEmitterFlags2,
        {{0x1, 0x2}, {0x2, 0x4}, {0x4, 0x10}, {0x8, 0x20000}, {0x10, 0x800}, {0x20, 0x10000},
         {0x40, 0x8}, {0x80, 0x80}, {0x100, 0x40}, {0x200, 0x400}, {0x400, 0x200},
         {0x800, 0x100}, {0x1000, 0x20}, {0x2000, 0x8000}, {0x10000, 0x2000},
         {0x20000, 0x4000}, {0x40000, 0x1000}, {0x80000, 0x1}});
}

// No bit moves here, the value is only masked: 0x35 & 0x1F is 0x15, and 0x4A & 0x3F is 0x0A.
TEST(ModelFileCodesTest, AffinityAndObstacleFlagsKeepTheirLowBits) {
    EXPECT_EQ(ModelFileAffinity(0xFFFFFFFF), 0x1Fu);
    EXPECT_EQ(ModelFileAffinity(0x35), 0x15u);
    EXPECT_EQ(ModelFileObstacleFlags(0xFFFFFFFF), 0x3Fu);
    EXPECT_EQ(ModelFileObstacleFlags(0x4A), 0x0Au);
}

// The word holds x in bits 16 to 23, y in bits 8 to 15 and z in the low byte, with the top byte
// zero. Zero packs to 128, which is why the two components left at 0 show up as 0x80 in the
// expected words.
TEST(ModelFileCodesTest, PackUnitVectorBytes) {
    struct {
        float component;
        uint32_t byte;
    } const cases[] = {
        {-1.0f, 0},   {0.0f, 128},  {1.0f, 255},
        // The factor just below one half keeps 0.5 below 192.
        {0.5f, 191},  {-0.5f, 64},  {0.25f, 159},
        // Past the range: the nearer end; NaN as -1.
        {1.5f, 255},  {-7.0f, 0},   {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 255},
    };
    // The same value goes through each of the three positions, so a clamp or rounding missing from
    // one component is found.
    for (const auto& c : cases) {
        const float v = c.component;
        EXPECT_EQ(ModelPackUnitVector({v, 0, 0}), c.byte << 16 | 0x8080) << v;
        EXPECT_EQ(ModelPackUnitVector({0, v, 0}), 0x800080 | c.byte << 8) << v;
        EXPECT_EQ(ModelPackUnitVector({0, 0, v}), 0x808000 | c.byte) << v;
    }
    // Three different bytes in one word, FF, 80 and 00, fix the order of the components.
    EXPECT_EQ(ModelPackUnitVector({1, 0, -1}), 0x00FF8000u);
}

// A byte b stands for 2b/255 - 1, so 255 gives 1, 0 gives -1 and 128 gives 1/255, about 0.0039. A
// packed zero therefore does not come back as exactly zero.
TEST(ModelFileCodesTest, UnpackUnitVectorNormalises) {
    // (1, 0.0039, -1) before normalising.
    const Vec3 v = ModelUnpackUnitVector(0x00FF8000);
    // One over the length of the vector before normalising, the factor expected on all three
    // components.
    const float s = 1.0f / std::sqrt(2.0f + 0.0039216f * 0.0039216f);
    EXPECT_NEAR(v.x, s, 1e-5f);
    EXPECT_NEAR(v.y, 0.0039216f * s, 1e-5f);
    EXPECT_NEAR(v.z, -s, 1e-5f);
    // The top byte is not part of the vector.
    EXPECT_EQ(ModelUnpackUnitVector(0xAB00FF80), ModelUnpackUnitVector(0x0000FF80));
}

// A byte step is 2/255, about 0.0078. An error of one step in all three components has length
// 0.0136, which the limit of 0.015 just admits.
TEST(ModelFileCodesTest, UnitVectorsSurviveATripWithinOneStep) {
    for (int i = 0; i < 200; ++i) {
        const float a = 0.1f * float(i);
        const float b = 0.37f * float(i);
        // Spherical coordinates, so the length is 1 for any a and b; the two different step sizes
        // spread the points over the sphere.
        const Vec3 v = {std::cos(a) * std::sin(b), std::sin(a) * std::sin(b), std::cos(b)};
        const Vec3 back = ModelUnpackUnitVector(ModelPackUnitVector(v));
        EXPECT_LT(MathLength(back - v), 0.015f) << i;
    }
}

// Lays out a frame as three packed words: normal, tangent, then the third axis. The copy goes
// through memcpy because the target may lie at an odd address.
void ModelFileCodesWriteFrame(uint8_t* bytes, const Vec3& n, const Vec3& t, const Vec3& b) {
    const uint32_t words[3] = {ModelPackUnitVector(n), ModelPackUnitVector(t), ModelPackUnitVector(b)};
    std::memcpy(bytes, words, sizeof(words));
}

// Reads word i of a frame, 0 to 2 in the order written above, again by memcpy for frames that are
// not aligned.
Vec3 ModelFileCodesFrameVector(const uint8_t* bytes, int i) {
    uint32_t word;
    std::memcpy(&word, bytes + 4 * i, sizeof(word));
    return ModelUnpackUnitVector(word);
}

// The normal (0, 0, 1) plus the offset (1, 0, 0) is (1, 0, 1), or (h, 0, h) at unit length. Taking
// the part along it out of the tangent (1, 0, 0) leaves (0.5, 0, -0.5), or (h, 0, -h). The third
// axis, n x t, stays (0, 1, 0).
TEST(ModelFileCodesTest, NormalDeltaRebuildsASquareFrame) {
    // At an odd offset: frames follow half-float positions in some formats.
    uint8_t buffer[1 + MODEL_TANGENT_FRAME_BYTES] = {};
    uint8_t* frame = buffer + 1;
    ModelFileCodesWriteFrame(frame, {0, 0, 1}, {1, 0, 0}, {0, 1, 0});
    ModelFrameApplyNormalDelta({1, 0, 0}, frame);
    const Vec3 n = ModelFileCodesFrameVector(frame, 0);
    const Vec3 t = ModelFileCodesFrameVector(frame, 1);
    const Vec3 b = ModelFileCodesFrameVector(frame, 2);
    const float h = std::sqrt(0.5f);
    const Vec3 expected[3] = {{h, 0, h}, {h, 0, -h}, {0, 1, 0}};
    const Vec3 got[3] = {n, t, b};
    // The tolerance of 0.01 is a little more than one byte step of the packed form.
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(got[i].x, expected[i].x, 0.01f) << i;
        EXPECT_NEAR(got[i].y, expected[i].y, 0.01f) << i;
        EXPECT_NEAR(got[i].z, expected[i].z, 0.01f) << i;
    }
    // The byte in front of the frame must not be written.
    EXPECT_EQ(buffer[0], 0);
}

// The offset tilts the normal to (0, -h, h) with h the root of one half. The old tangent (1, 0, 0)
// is already square to that, so it has to stay, and t.x near 1 shows that no other direction in
// the plane was picked.
TEST(ModelFileCodesTest, NormalDeltaKeepsTheOldTangentDirection) {
    // A tangent not square to the new normal is made square in its plane.
    uint8_t frame[MODEL_TANGENT_FRAME_BYTES];
    ModelFileCodesWriteFrame(frame, {0, 0, 1}, {1, 0, 0}, {0, 1, 0});
    ModelFrameApplyNormalDelta({0, -1, 0}, frame);
    const Vec3 n = ModelFileCodesFrameVector(frame, 0);
    const Vec3 t = ModelFileCodesFrameVector(frame, 1);
    const Vec3 b = ModelFileCodesFrameVector(frame, 2);
    EXPECT_NEAR(MathDot(n, t), 0.0f, 0.02f);
    EXPECT_NEAR(MathDot(n, b), 0.0f, 0.02f);
    EXPECT_NEAR(MathDot(t, b), 0.0f, 0.02f);
    EXPECT_GT(t.x, 0.99f);
    EXPECT_NEAR(n.y, -std::sqrt(0.5f), 0.01f);
    // b = n x t.
    const Vec3 cross = MathCross(n, t);
    EXPECT_LT(MathLength(cross - b), 0.02f);
}

// The limit lies between lengths 0.0009 and 0.0011. The third offset is about 0.00093 long though
// its components add up to 0.0016, so a limit on their sum would fail here. Unnormalised bytes are
// used because any unpacking and repacking would alter them.
TEST(ModelFileCodesTest, SmallNormalDeltaChangesNothing) {
    // Stored bytes that are no unit vectors stay as they are.
    const uint8_t stored[MODEL_TANGENT_FRAME_BYTES] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0};
    for (const Vec3& offset : {Vec3{0.0009f, 0, 0}, Vec3{0, 0, 0}, Vec3{0.0005f, -0.0005f, 0.0006f}}) {
        uint8_t frame[MODEL_TANGENT_FRAME_BYTES];
        std::memcpy(frame, stored, sizeof(frame));
        ModelFrameApplyNormalDelta(offset, frame);
        EXPECT_EQ(std::memcmp(frame, stored, sizeof(frame)), 0) << offset.x;
    }
    uint8_t frame[MODEL_TANGENT_FRAME_BYTES];
    std::memcpy(frame, stored, sizeof(frame));
    // Just past the limit the frame is rebuilt, which shows that the unchanged bytes above come
    // from the limit and not from a call without effect.
    ModelFrameApplyNormalDelta({0.0011f, 0, 0}, frame);
    EXPECT_NE(std::memcmp(frame, stored, sizeof(frame)), 0);
}

}  // namespace

namespace {

// Hashes a byte string, zero bytes included. The expected strings are built with an explicit
// length for that reason: a plain literal would end at its first zero.
uint32_t ModelFileCodesHashOf(const std::string& bytes) {
    return HashBytes(bytes.data(), unsigned(bytes.size()));
}

// The hash runs over the bone count in two bytes and then the names, sorted without regard to case
// and joined without separators. Unnamed bones still count: 300 is 0x012C, stored as 2C 01. Bytes
// compare as unsigned, so "Abc" comes before "ab" followed by 0xC3, which a signed comparison
// would reverse.
TEST(ModelFileCodesTest, BoneNameHashRunsOverCountAndSortedNames) {
    CModelGlueTestRecords records;
    struct {
        std::vector<ModelGlueTestBone> bones;
        std::string hashed;
    } const cases[] = {
        // Case ignored for the order: "a" before "B".
        {{{"B", -1}, {"a", 0}}, std::string("\x02\x00", 2) + "aB"},
        // A name before the longer names it begins, bytes above 0x7F too.
        {{{"ab\xC3", -1}, {"ab", 0}, {"Abc", 0}}, std::string("\x03\x00", 2) + "abAbcab\xC3"},
        // Unnamed bones add no bytes; the count's two low bytes, low first.
        {std::vector<ModelGlueTestBone>(300, {nullptr, -1}), std::string("\x2C\x01", 2)},
        {{}, std::string("\x00\x00", 2)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ModelFileBoneNameHash(records.Skeleton(c.bones)), ModelFileCodesHashOf(c.hashed))
            << c.hashed;
    }
    // No skeleton hashes like one without bones: a count of zero and no names.
    EXPECT_EQ(ModelFileBoneNameHash(nullptr), ModelFileCodesHashOf(std::string("\x00\x00", 2)));
}

// The first two skeletons also differ in their parent indices, so the hierarchy has no part in the
// hash. Case is ignored for sorting only; the bytes hashed keep it, hence "Hand" and "hand"
// differ.
TEST(ModelFileCodesTest, BoneNameHashIgnoresOrderButNotCase) {
    CModelGlueTestRecords records;
    const uint32_t a = ModelFileBoneNameHash(records.Skeleton({{"Root", -1}, {"Hand", 0}, {"foot", 0}}));
    const uint32_t b = ModelFileBoneNameHash(records.Skeleton({{"foot", -1}, {"Root", 0}, {"Hand", 1}}));
    const uint32_t c = ModelFileBoneNameHash(records.Skeleton({{"Root", -1}, {"hand", 0}, {"foot", 0}}));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // Names equal but for case give one hash in either order.
    const uint32_t d = ModelFileBoneNameHash(records.Skeleton({{"Hand", -1}, {"hand", 0}}));
    const uint32_t e = ModelFileBoneNameHash(records.Skeleton({{"hand", -1}, {"Hand", 0}}));
    EXPECT_EQ(d, e);
}

}  // namespace

namespace {

// Builds kit animation bytes that differ only in duration. All carry the name "Clip", so the
// tokens a listing returns cannot have come from the kit data.
std::vector<uint8_t> ModelFileCodesAnimBlob(float duration) {
    Granny::AnimationDesc desc;
    desc.name = "Clip";
    desc.duration = duration;
    std::vector<uint8_t> blob;
    Granny::BuildAnimation(desc, &blob);
    EXPECT_TRUE(Granny::CheckAnimation(blob.data(), blob.size()));
    return blob;
}

// The output lists of one listing call. Entry i of each describes the same animation, as long as
// the lists start out equally long.
struct ModelFileCodesListing {
    TFArray<Token64> tokens;
    TFArray<float> durations;
    TFArray<float> moveSpeeds;
    TFArray<uint32_t> additive;
    TFArray<uint32_t> compound;

    void List(const ModelFileAnimationBank* bank) {
        ModelFileListBankAnimations(bank, &tokens, &durations, &moveSpeeds, &additive, &compound);
    }
};

template <class T>
std::vector<T> ModelFileCodesItems(const TFArray<T>& list) {
    return std::vector<T>(list.begin(), list.end());
}

// A compound's parts are start, loop and stop, and its duration is their sum: sprint lasts 0.25 +
// 1.0 + 0.75 = 2.0. The 1.0 comes from the first run, not from its later twin of 3.0. Speed and
// additive flag follow the loop, so sprint has 4.0 and 0 although its start is additive; getUp,
// without a loop, has 0 for both.
TEST(ModelFileCodesTest, BankListsAnimationsThenCompounds) {
    const Token64 walk = Token64FromStr("Walk");
    const Token64 run = Token64FromStr("Run");
    const Token64 nod = Token64FromStr("Nod");
    const Token64 rise = Token64FromStr("Rise");
    const Token64 stop = Token64FromStr("Stop");
    const Token64 sprint = Token64FromStr("Sprint");
    const Token64 nodding = Token64FromStr("Nodding");
    const Token64 getUp = Token64FromStr("GetUp");
    const Token64 broken = Token64FromStr("Broken");
    CModelGlueTestRecords records;
    const ModelFileAnimationBank* bank = records.Bank(
        {
            {walk, 1.5f, 0, {}, ModelFileCodesAnimBlob(2.0f)},
            {run, 4.0f, 0, {}, ModelFileCodesAnimBlob(1.0f)},
            {nod, 0.0f, 1, {}, ModelFileCodesAnimBlob(0.5f)},
            {rise, 9.0f, 1, {}, ModelFileCodesAnimBlob(0.25f)},
            {stop, 8.0f, 0, {}, ModelFileCodesAnimBlob(0.75f)},
            {run, 7.0f, 1, {}, ModelFileCodesAnimBlob(3.0f)},  // a later twin
        },
        {
            {sprint, rise, run, stop},     // all three parts
            {nodding, 0, nod, 0},          // a loop only
            {getUp, rise, 0, 0},           // a start only
            {broken, 0, 0, stop},          // neither start nor loop
        });
    ModelFileCodesListing listing;
    // Entries already present must survive, since the call appends. Only these two lists are
    // filled beforehand, so their expected values are one longer than the rest.
    listing.tokens.Add(42);
    listing.durations.Add(-1.0f);
    CLogCatcher log;
    listing.List(bank);
    EXPECT_EQ(ModelFileCodesItems(listing.tokens),
              (std::vector<Token64>{42, walk, run, nod, rise, stop, run, sprint, nodding, getUp}));
    EXPECT_EQ(ModelFileCodesItems(listing.durations),
              (std::vector<float>{-1.0f, 2.0f, 1.0f, 0.5f, 0.25f, 0.75f, 3.0f, 2.0f, 0.5f, 0.25f}));
    EXPECT_EQ(ModelFileCodesItems(listing.moveSpeeds),
              (std::vector<float>{1.5f, 4.0f, 0.0f, 9.0f, 8.0f, 7.0f, 4.0f, 0.0f, 0.0f}));
    EXPECT_EQ(ModelFileCodesItems(listing.additive), (std::vector<uint32_t>{0, 0, 1, 1, 0, 1, 0, 1, 0}));
    EXPECT_EQ(ModelFileCodesItems(listing.compound), (std::vector<uint32_t>{0, 0, 0, 0, 0, 0, 1, 1, 1}));

    // The compound with only a stop is left out of the lists and reported once, with its token as
    // text. Widening the line character by character works because it is plain ASCII.
    char text[16];
    Token64ToStr(broken, text, sizeof(text));
    const std::string line = std::string("Invalid compound animation: ") + text;
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{std::u16string(line.begin(), line.end())});
}

// A null list is skipped along with the work behind it: without a durations list the missing kit
// data goes unnoticed.
TEST(ModelFileCodesTest, BankListsOnlyTheListsGiven) {
    CModelGlueTestRecords records;
    const Token64 idle = Token64FromStr("Idle");
    // No kit animation: its duration is never asked for.
    const ModelFileAnimationBank* bank = records.Bank({{idle, 2.0f, 1}}, {{Token64FromStr("Loop"), 0, idle, 0}});
    TFArray<Token64> tokens;
    TFArray<uint32_t> compound;
    {
        CAssertCatcher catcher;
        ModelFileListBankAnimations(bank, &tokens, nullptr, nullptr, nullptr, &compound);
        EXPECT_EQ(catcher.Count(), 0u);
    }
    EXPECT_EQ(ModelFileCodesItems(tokens), (std::vector<Token64>{idle, Token64FromStr("Loop")}));
    EXPECT_EQ(ModelFileCodesItems(compound), (std::vector<uint32_t>{0, 1}));
    // Asked for, a missing kit animation asserts and lasts 0.
    ModelFileCodesListing listing;
    // The compound takes its duration from its loop, the same animation without kit data, so both
    // entries are 0.
    CAssertCatcher catcher;
    listing.List(bank);
    EXPECT_EQ(ModelFileCodesItems(listing.durations), (std::vector<float>{0.0f, 0.0f}));
    EXPECT_TRUE(catcher.Saw("grannyAnim"));
    // A null bank adds nothing; the two tokens are those of the first call.
    ModelFileListBankAnimations(nullptr, &tokens, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(tokens.Count(), 2u);
}

}  // namespace
