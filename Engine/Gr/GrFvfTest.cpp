/*
 * Pins down how vertex format flags turn into sizes, offsets, names and converted vertex bytes.
 * The first tests fix the layout arithmetic, which later ones use to size arrays and to check
 * hand-written structs. Conversion is tested from two sides: registered converters are compared
 * byte for byte with the general path on random vertices, and small hand-made vertices go through
 * ConvertFvf with results worked out by hand. Destinations are often filled with 0xEE first, so
 * that both written and untouched bytes show. Refused input is watched through CAssertCatcher, and
 * the test then goes on to inspect the destination.
 */
#include "Engine/Gr/GrFvf.h"

#include "Core/Basics/MathHalf.h"
#include "Engine/Gr/GrFvfConvert.h"
#include "Engine/Gr/GrFvfInt.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct GrFvfSizeCase {
    uint32_t flags;
    uint32_t bytes;
};

}  // namespace

// Sizes add up field by field, but coordinate sets count by the highest bit of their range:
// position plus 0x0300 is 12 + 2 * 8 = 28, and 0x0200 without 0x0100 is still 16. The top two bits
// add nothing.
TEST(GrFvfTest, VertexSizeOfFormats) {
    const GrFvfSizeCase cases[] = {
        {0, 0},
        {GR_FVF_POSITION, 12},
        {GR_FVF_POSITION | GR_FVF_WEIGHTS | GR_FVF_GROUP, 20},
        {GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_DIFFUSE | 0x0100, 36},
        {GR_FVF_POSITION | 0x0300, 28},
        {0x0200, 16},  // the highest bit alone counts: two sets
        {GR_FVF_POSITION | 0x0F00, 44},
        {GR_FVF_POSITION | 0x8000, 76},
        {GR_FVF_POSITION | 0x10000, 16},
        {0x800000, 32},
        {GR_FVF_POSITION | 0x0400 | 0x20000, 12 + 24 + 8},  // both kinds count
        {GR_FVF_POSITION_COMPRESSED, 6},
        {0xC0000000, 0},
        {GR_FVF_POSITION | 0x1000000, 60},
        {GR_FVF_POSITION | GR_FVF_TANGENT_FRAME | 0x0100, 32},
        {0xFFFFFFFF, 12 + 4 + 4 + 12 + 4 + 12 + 12 + 12 + 64 + 32 + 48 + 4 + 4 + 16 + 6 + 12},
    };
    for (const GrFvfSizeCase& c : cases) {
        EXPECT_EQ(GrFvfVertexSize(c.flags), c.bytes) << std::hex << c.flags;
    }
}

// A coordinate bit on its own gives the size of all sets up to it, so bit 10 is 3 * 8 = 24 bytes
// and bit 18, in half floats, 3 * 4 = 12.
TEST(GrFvfTest, EachSingleBitAddsItsOwnBytes) {
    const uint32_t bitBytes[32] = {12, 4, 4, 12, 4, 12, 12, 12, 8, 16, 24, 32, 40, 48, 56, 64,
                                   4,  8, 12, 16, 20, 24, 28, 32, 48, 4, 4, 16, 6, 12, 0, 0};
    for (unsigned bit = 0; bit < 32; ++bit) {
        EXPECT_EQ(GrFvfVertexSize(1u << bit), bitBytes[bit]) << "bit " << bit;
    }
}

// The two coordinate fields are read independently, bits 8-15 for floats and 16-23 for half
// floats. 0x060000 has bits 17 and 18 set; the higher one is the third of its field, so the count
// is 3 although two bits are set.
TEST(GrFvfTest, TexCoordCountsFollowTheHighestBitOfEachField) {
    struct {
        uint32_t flags;
        uint32_t count;
        uint32_t countF16;
    } const cases[] = {
        {0, 0, 0},
        {0x0100, 1, 0},
        {0x0700, 3, 0},
        {0x0400, 3, 0},
        {0x8000, 8, 0},
        {0x010000, 0, 1},
        {0x800000, 0, 8},
        {0x0300 | 0x060000 | GR_FVF_POSITION, 2, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GrFvfTexCoordCount(c.flags), c.count) << std::hex << c.flags;
        EXPECT_EQ(GrFvfTexCoordCountF16(c.flags), c.countF16) << std::hex << c.flags;
    }
}

TEST(GrFvfTest, SizeOfTheFlagsBelowAFieldIsItsOffset) {
    // A skinned vertex with a normal: position 0, weights 12, bone indices
    // 16, normal 20, first coordinate set 32.
    const uint32_t flags = GR_FVF_POSITION | GR_FVF_WEIGHTS | GR_FVF_GROUP | GR_FVF_NORMAL | 0x0100;
    // Subtracting one from a single-bit flag leaves a mask of all lower bits, so the size of what
    // remains is the number of bytes ahead of the field. This relies on these fields lying in bit
    // order.
    EXPECT_EQ(GrFvfVertexSize(flags & (GR_FVF_WEIGHTS - 1)), 12u);
    EXPECT_EQ(GrFvfVertexSize(flags & (GR_FVF_GROUP - 1)), 16u);
    EXPECT_EQ(GrFvfVertexSize(flags & (GR_FVF_NORMAL - 1)), 20u);
    EXPECT_EQ(GrFvfVertexSize(flags & (0x0100 - 1)), 32u);
    EXPECT_EQ(GrFvfVertexSize(flags), 40u);
}

namespace {

constexpr uint32_t kP = GR_FVF_POSITION;
constexpr uint32_t kN = GR_FVF_NORMAL;
constexpr uint32_t kT = GR_FVF_TANGENT | GR_FVF_BITANGENT;

// The '#' fill means the terminator has to come from GrFvfToString itself, since the returned
// string is read up to it. The default of 32 stays above the count of 11 below which GrFvfToString
// asserts.
std::string GrFvfTestName(uint32_t fvf, unsigned count = 32) {
    std::vector<char> buffer(count, '#');
    GrFvfToString(buffer.data(), count, fvf);
    return buffer.data();
}

// Random vertex bytes in whole words whose floats stay small, so that the
// float fields hold ordinary values while the byte fields see every value.
std::vector<uint8_t> GrFvfTestRandomBytes(std::mt19937* random, size_t bytes) {
    // Rounded up to whole words because the loop writes four bytes at a time: 97 vertices of 6
    // bytes are 582 bytes, filled as 584 and cut back at the end.
    std::vector<uint8_t> out((bytes + 3) & ~size_t(3));
    std::uniform_real_distribution<float> small(-2.0f, 2.0f);
    for (size_t at = 0; at < out.size(); at += 4) {
        uint32_t word = (*random)();
        // The comparison is negated so that a NaN, for which < is false, is replaced too, along
        // with infinities and large values.
        if (!(std::fabs(std::bit_cast<float>(word)) < 1e4f))
            word = std::bit_cast<uint32_t>(small(*random));
        std::memcpy(&out[at], &word, 4);
    }
    out.resize(bytes);
    return out;
}

// Four random matrices and a group table that spreads all 256 group bytes
// over them.
struct GrFvfTestSkin {
    alignas(16) Transform matrices[4];
    uint32_t groupTable[256];

    explicit GrFvfTestSkin(std::mt19937* random) {
        std::uniform_real_distribution<float> value(-2.0f, 2.0f);
        for (Transform& m : matrices) {
            for (auto& row : m.m) {
                for (float& f : row)
                    f = value(*random);
            }
        }
        // 7 shares no factor with 4, so consecutive groups reach all four matrices: groups 0, 1,
        // 2, 3 map to 0, 3, 2, 1, and the pattern repeats.
        for (uint32_t g = 0; g < 256; ++g)
            groupTable[g] = (g * 7) % 4;
    }
};

// The registry is the table of cases: every converter against the general
// path, under every combination of options, on random vertices and on
// random destination bytes (which keep-missing leaves in place).
TEST(GrFvfTest, EveryFastConverterWritesTheBytesOfTheGeneralPath) {
    // The fixed seed makes a failure repeatable. Matrices, sources and destinations all draw from
    // this one generator, so adding or reordering a converter changes the data of those after it.
    std::mt19937 random(1234);
    const GrFvfTestSkin skin(&random);
    constexpr unsigned count = 97;
    const CFvfTable& table = GrFvfGetConverterTable();
    // An empty registry would let the loop below pass without checking anything.
    ASSERT_NE(table.Head(), nullptr);
    for (const CFvfInterface* c = table.Head(); c; c = table.Next(c)) {
        const uint32_t destFvf = c->GetDestFvf();
        const uint32_t sourceFvf = c->GetSourceFvf();
        const std::vector<uint8_t> source = GrFvfTestRandomBytes(&random, count * GrFvfVertexSize(sourceFvf));
        // Both paths start from the same random destination, so a byte written by one and left
        // alone by the other shows up as a difference.
        const std::vector<uint8_t> before = GrFvfTestRandomBytes(&random, count * GrFvfVertexSize(destFvf));
        // Eight values cover every combination of the three low option bits.
        for (uint32_t options = 0; options < 8; ++options) {
            std::vector<uint8_t> fast = before;
            std::vector<uint8_t> general = before;
            // The converter has its formats and transform built in, while the general path is told
            // them as arguments; the table, matrices and options are the same for both.
            c->Convert(fast.data(), fast.data() + fast.size(), source.data(), source.data() + source.size(),
                       count, skin.groupTable, skin.matrices, options);
            GrFvfConvertGeneral(general.data(), general.data() + general.size(), destFvf, source.data(),
                                source.data() + source.size(), sourceFvf, count, c->GetTransform() != 0,
                                {skin.groupTable, skin.matrices, options});
            ASSERT_EQ(fast, general) << GrFvfTestName(destFvf) << " <- " << GrFvfTestName(sourceFvf)
                                     << " transform " << c->GetTransform() << " options " << options;
        }
    }
}

TEST(GrFvfTest, RegistryHoldsEachKeyOnceAndFindsIt) {
    std::set<std::tuple<uint32_t, uint32_t, uint32_t>> keys;
    const CFvfTable& table = GrFvfGetConverterTable();
    for (const CFvfInterface* c = table.Head(); c; c = table.Next(c)) {
        // insert reports false for a key already present, so two converters for the same formats
        // and transform fail here. The lookup must then return this very object, not merely one
        // that would do.
        EXPECT_TRUE(keys.insert({c->GetDestFvf(), c->GetSourceFvf(), c->GetTransform()}).second);
        EXPECT_EQ(GrFvfFindConverter(c->GetDestFvf(), c->GetSourceFvf(), c->GetTransform() != 0), c);
        // The hash mixes both formats and the transform. For 0x187 from 0x16F without a transform
        // it is 0x18 ^ 0x2DE ^ 0x187 ^ 0 = 0x341.
        EXPECT_EQ(c->GetHash(), (c->GetDestFvf() >> 4) ^ (c->GetSourceFvf() << 1) ^ c->GetDestFvf() ^
                                    c->GetTransform());
    }
    // Adding or removing a converter changes this number, so it has to be kept in step with the
    // registry.
    EXPECT_EQ(keys.size(), 52u);
    // A key has a direction and a transform: 0x187 from 0x16F is registered without a transform,
    // but neither with one nor the other way round.
    EXPECT_NE(GrFvfFindConverter(0x187, 0x16F, false), nullptr);
    EXPECT_EQ(GrFvfFindConverter(0x187, 0x16F, true), nullptr);
    EXPECT_EQ(GrFvfFindConverter(0x16F, 0x187, false), nullptr);
}

// An offset is the sum of the fields in front: 12 + 4 + 4 puts the normal at 20, and the tangent
// at 36 follows the four bytes of colour. Behind a position and a tangent frame the first
// coordinate set lies at 12 + 12 = 24.
TEST(GrFvfTest, FieldOffsets) {
    const uint32_t skinned = kP | GR_FVF_WEIGHTS | GR_FVF_GROUP | kN | GR_FVF_DIFFUSE | kT | 0x300;
    const struct {
        uint32_t fvf;
        uint32_t field;
        unsigned offset;
    } cases[] = {
        {skinned, GR_FVF_POSITION, 0},
        {skinned, GR_FVF_WEIGHTS, 12},
        {skinned, GR_FVF_GROUP, 16},
        {skinned, GR_FVF_NORMAL, 20},
        {skinned, GR_FVF_DIFFUSE, 32},
        {skinned, GR_FVF_TANGENT, 36},
        {skinned, GR_FVF_BITANGENT, 48},
        {skinned, 0x100, 60},
        {kP | GR_FVF_TANGENT_FRAME | 0x100, 0x100, 24},
        {kP | GR_FVF_TANGENT_FRAME, GR_FVF_TANGENT_FRAME, 12},
        {kP | 0x10000, 0x10000, 12},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GrFvfGetFieldOffset(c.fvf, c.field), c.offset) << std::hex << c.fvf << " " << c.field;

    // The field must be a single bit and must be present in the format; the two calls break one
    // rule each. The strings are the asserted conditions, so rewording one in GrFvfGetFieldOffset
    // means changing it here.
    CAssertCatcher asserts;
    GrFvfGetFieldOffset(kP | kN, GR_FVF_NORMAL | GR_FVF_POSITION);
    EXPECT_TRUE(asserts.Saw("MathBitCount(field) == 1"));
    GrFvfGetFieldOffset(kP, GR_FVF_NORMAL);
    EXPECT_TRUE(asserts.Saw("fvf & field"));
}

// Letters come in a fixed order, followed by a digit for the number of coordinate sets. Floats and
// half floats share the same digits, so 0x10001 gives p1 just as a float set would, and a name
// does not identify one format.
TEST(GrFvfTest, Names) {
    const struct {
        uint32_t fvf;
        const char* name;
    } cases[] = {
        {0x16F, "pwintb1"},
        {0x10001, "p1"},
        {0x187, "pwif1"},
        {0xF09, "pn4"},
        {0x20000081, "pfF"},
        {0x8000, "8"},
        {0x800000 | kP, "p8"},
        {0x1C000000, ""},  // compressed fields and bits 24-28 have no letter
        {0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GrFvfTestName(c.fvf), c.name) << std::hex << c.fvf;
}

// Every letter and both digits make 11 characters; the terminator must
// still land inside the buffer, and a short buffer is asserted and cut.
TEST(GrFvfTest, NamesStayInsideTheirBuffer) {
    // The full name would be pwinctbfF11. A count of 11 leaves room for ten characters and the
    // terminator, so the second digit is dropped, and the '#' at index 11 shows that nothing was
    // written past the count.
    const uint32_t everything = 0x200000FF | 0x100 | 0x10000;
    char buffer[16];
    std::memset(buffer, '#', sizeof(buffer));
    GrFvfToString(buffer, 11, everything);
    EXPECT_STREQ(buffer, "pwinctbfF1");
    EXPECT_EQ(buffer[11], '#');

    // Ten is below the asserted minimum, yet a name of seven characters still comes out whole.
    // With a count of 4, three characters and the terminator remain.
    CAssertCatcher asserts;
    std::memset(buffer, '#', sizeof(buffer));
    GrFvfToString(buffer, 10, 0x16F);
    EXPECT_TRUE(asserts.Saw("count >= 11"));
    EXPECT_STREQ(buffer, "pwintb1");
    std::memset(buffer, '#', sizeof(buffer));
    GrFvfToString(buffer, 4, 0x16F);
    EXPECT_STREQ(buffer, "pwi");
    EXPECT_EQ(buffer[4], '#');
}

// Refused are coordinate fields with gaps, fields present in two encodings at once, and bits 24,
// 25 and 27, which add bytes to the stride. An empty format passes, and so do coordinate sets
// filled from the lowest bit upwards.
TEST(GrFvfTest, WalkableFormats) {
    const struct {
        uint32_t fvf;
        bool walkable;
    } cases[] = {
        {0, true},
        {0x16F, true},
        {kP | 0x0F00, true},
        {kP | 0x0F0000, true},
        {GR_FVF_POSITION_COMPRESSED | GR_FVF_NORMAL_COMPRESSED | GR_FVF_TANGENT_FRAME_11_11_10 | 0x300, true},
        {kP | 0x100 | 0x10000, true},  // mixed kinds: asserted by conversion, still in bounds
        {kP | 0x0400, false},          // a gap below the highest set
        {kP | 0x0500, false},
        {kP | 0x020000, false},
        {kP | 0x1000000, false},
        {kP | 0x2000000, false},
        {kP | 0x8000000, false},
        {kP | GR_FVF_POSITION_COMPRESSED, false},
        {kP | kN | GR_FVF_NORMAL_COMPRESSED, false},
        {kP | GR_FVF_TANGENT_FRAME | GR_FVF_TANGENT_FRAME_11_11_10, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GrFvfIsWalkable(c.fvf), c.walkable) << std::hex << c.fvf;
}

// The copy of identical formats needs no walk, whatever the bits.
TEST(GrFvfTest, IdenticalFormatsAreOneByteCopy) {
    std::mt19937 random(7);
    // Apart from 0x16F these hold gaps or bits that get a conversion between two different formats
    // refused; here equal formats must carry them through unchanged.
    for (uint32_t fvf : {0x16Fu, kP | 0x1000000u, kP | 0x0400u, 0x8000000u | 0x2000000u}) {
        const unsigned count = 5;
        const std::vector<uint8_t> source = GrFvfTestRandomBytes(&random, count * GrFvfVertexSize(fvf));
        // Eight guard bytes follow the vertices; the first of them must still be 0xEE afterwards,
        // which catches a copy that runs over.
        std::vector<uint8_t> dest(source.size() + 8, 0xEE);
        ConvertFvf(dest.data(), fvf, source.data(), fvf, count);
        EXPECT_TRUE(std::equal(source.begin(), source.end(), dest.begin())) << std::hex << fvf;
        EXPECT_EQ(dest[source.size()], 0xEE);
    }
}

// Formats whose fields do not fill their stride would walk past the end of
// the arrays: the conversion is asserted and writes nothing.
TEST(GrFvfTest, FormatsThatCannotBeWalkedAreRefused) {
    // The unwalkable format stands now on the destination side, now on the source side. kP | kN |
    // 0x0400 has a stride of 12 + 12 + 24 = 48 bytes, though its one coordinate bit marks a single
    // set of 8.
    const struct {
        uint32_t destFvf;
        uint32_t sourceFvf;
    } cases[] = {
        {kP | kN | 0x0400, kP | 0x0100},
        {kP | 0x0100, kP | kN | 0x0400},
        {kP | 0x020000, kP},
        {kP, kP | kN | 0x1000000},
        {kP | kN | 0x1000000, kP},
        {kP | 0x2000000, kP | kN},
        {kP, kP | 0x8000000 | 0x100},
        {kP | GR_FVF_POSITION_COMPRESSED, kP | kN},
    };
    std::mt19937 random(3);
    for (const auto& c : cases) {
        const unsigned count = 4;
        const std::vector<uint8_t> source = GrFvfTestRandomBytes(&random, count * GrFvfVertexSize(c.sourceFvf));
        // The 64 bytes past the last vertex are compared as well, so a write beyond the vertices
        // is seen, not just one inside them.
        const std::vector<uint8_t> before(count * GrFvfVertexSize(c.destFvf) + 64, 0xEE);
        std::vector<uint8_t> dest = before;
        CAssertCatcher asserts;
        ConvertFvf(dest.data(), c.destFvf, source.data(), c.sourceFvf, count);
        // Either message will do, as the table does not say which of the two formats is the
        // unwalkable one.
        EXPECT_TRUE(asserts.Saw("GrFvfIsWalkable(destFvf)") || asserts.Saw("GrFvfIsWalkable(sourceFvf)"))
            << std::hex << c.destFvf << " " << c.sourceFvf;
        EXPECT_EQ(dest, before) << std::hex << c.destFvf << " " << c.sourceFvf;
    }
}

TEST(GrFvfTest, NoVerticesAndAStartIndex) {
    const float source[2][6] = {{1, 2, 3, 0, 0, 1}, {4, 5, 6, 0, 1, 0}};
    float dest[5][3];
    std::memset(dest, 0xEE, sizeof(dest));
    CAssertCatcher asserts;
    // A count of zero is accepted without an assertion. The second call starts at vertex 2 of the
    // destination while the source is read from its first vertex, so rows 2 and 3 are filled and
    // rows 1 and 4 keep their 0xEE.
    ConvertFvf(dest, 0, kP, source, kP | kN, 0, nullptr, nullptr, false, 0);
    ConvertFvf(dest, 2, kP, source, kP | kN, 2, nullptr, nullptr, false, 0);
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_EQ(std::bit_cast<uint32_t>(dest[1][2]), 0xEEEEEEEEu);
    EXPECT_EQ(dest[2][0], 1.0f);
    EXPECT_EQ(dest[3][2], 6.0f);
    EXPECT_EQ(std::bit_cast<uint32_t>(dest[4][0]), 0xEEEEEEEEu);
}

// Has to match position, weights, group and normal byte for byte, 12 + 4 + 4 + 12 = 32 without
// padding, since its address is passed as raw vertex data.
struct GrFvfTestSkinnedVertex {
    float position[3];
    uint8_t weights[4];
    uint8_t groups[4];
    float normal[3];
};

struct GrFvfTestPn {
    float position[3];
    float normal[3];
};

// Matrix 0 moves by (10, 0, 0); matrix 1 doubles and moves by (0, 5, 0).
struct GrFvfTestTwoMatrices {
    // Each row is three factors and an offset, so (1, 2, 3) becomes (11, 2, 3) under the first
    // matrix and (2, 4 + 5, 6) = (2, 9, 6) under the second. The tests below expect these two
    // results.
    alignas(16) Transform matrices[2] = {
        {{{1, 0, 0, 10}, {0, 1, 0, 0}, {0, 0, 1, 0}}},
        {{{2, 0, 0, 0}, {0, 2, 0, 5}, {0, 0, 2, 0}}},
    };
    uint32_t groupTable[4] = {1, 0, 1, 0};  // group 1 is matrix 0, group 2 matrix 1
};

// Weight i belongs to group byte i. The groups are 2, 1, 2, 1, so the second and fourth weights
// pick matrix 0, the first and third matrix 1, and a byte of 255 is a full weight of 1. Normals
// take the matrix without its offset and are not renormalised, hence (2, 0, 0) under the doubling
// matrix. The fourth weight is read like the others and not derived from their sum, as the
// all-zero row shows.
TEST(GrFvfTest, WeightedVerticesBlendTheirGroupsMatrices) {
    const GrFvfTestTwoMatrices skin;
    const struct {
        uint8_t weights[4];
        Vec3 position;
        Vec3 normal;
    } cases[] = {
        {{0, 255, 0, 0}, {11, 2, 3}, {1, 0, 0}},    // group 1 alone
        {{255, 0, 0, 0}, {2, 9, 6}, {2, 0, 0}},     // group 2 alone
        {{0, 0, 0, 0}, {0, 0, 0}, {0, 0, 0}},       // the zero matrix
        {{0, 0, 0, 255}, {11, 2, 3}, {1, 0, 0}},    // the fourth weight
    };
    for (const auto& c : cases) {
        GrFvfTestSkinnedVertex source = {{1, 2, 3}, {}, {2, 1, 2, 1}, {1, 0, 0}};
        std::memcpy(source.weights, c.weights, 4);
        GrFvfTestPn dest;
        ConvertFvf(&dest, kP | kN, &source, kP | GR_FVF_WEIGHTS | GR_FVF_GROUP | kN, 1, skin.groupTable,
                   skin.matrices, 0);
        EXPECT_EQ((Vec3{dest.position[0], dest.position[1], dest.position[2]}), c.position);
        EXPECT_EQ((Vec3{dest.normal[0], dest.normal[1], dest.normal[2]}), c.normal);
    }
}

// Only the first matrix is taken at weight zero: the others are skipped, so
// an infinite matrix behind a zero weight leaves no trace unless it is the
// first.
TEST(GrFvfTest, ZeroWeightsSkipAllButTheFirstMatrix) {
    GrFvfTestTwoMatrices skin;
    for (auto& row : skin.matrices[1].m) {
        for (float& f : row)
            f = std::numeric_limits<float>::infinity();
    }
    // The full weight goes to group 1 and so to matrix 0. The three zero weights point at the
    // infinite matrix; multiplying it in would give 0 * infinity = NaN, so a finite result proves
    // they were skipped.
    GrFvfTestSkinnedVertex source = {{1, 2, 3}, {255, 0, 0, 0}, {1, 2, 2, 2}, {1, 0, 0}};
    GrFvfTestPn dest;
    ConvertFvf(&dest, kP | kN, &source, kP | GR_FVF_WEIGHTS | GR_FVF_GROUP | kN, 1, skin.groupTable,
               skin.matrices, 0);
    EXPECT_EQ((Vec3{dest.position[0], dest.position[1], dest.position[2]}), (Vec3{11, 2, 3}));

    // Now the infinite matrix sits behind the first weight, which is multiplied even at zero. The
    // resulting NaN survives the addition of matrix 0 at full weight.
    source = {{1, 2, 3}, {0, 255, 0, 0}, {2, 1, 1, 1}, {1, 0, 0}};
    ConvertFvf(&dest, kP | kN, &source, kP | GR_FVF_WEIGHTS | GR_FVF_GROUP | kN, 1, skin.groupTable,
               skin.matrices, 0);
    EXPECT_TRUE(std::isnan(dest.position[0]));
}

// Each row breaks one precondition of a transform: a group table, matrices, and a destination that
// keeps no group bytes. A refusal has to leave the whole destination alone, not just report.
TEST(GrFvfTest, TransformInputsThatAreMissingAreRefused) {
    const GrFvfTestTwoMatrices skin;
    const GrFvfTestPn source = {{1, 2, 3}, {0, 1, 0}};
    const struct {
        uint32_t destFvf;
        const uint32_t* groupTable;
        const Transform* matrices;
        const char* assertion;
    } cases[] = {
        {kP | kN, nullptr, skin.matrices, "groupTable"},
        {kP | kN, skin.groupTable, nullptr, "!transform || combinedTransform"},
        {kP | GR_FVF_GROUP | kN, skin.groupTable, skin.matrices, "!transform || !(destFvf & GR_FVF_GROUP)"},
        {kP | GR_FVF_WEIGHTS | GR_FVF_GROUP, skin.groupTable, skin.matrices,
         "!transform || !(destFvf & GR_FVF_GROUP)"},
    };
    for (const auto& c : cases) {
        uint8_t dest[64];
        std::memset(dest, 0xEE, sizeof(dest));
        CAssertCatcher asserts;
        ConvertFvf(dest, 0, c.destFvf, &source, kP | kN, 1, c.groupTable, c.matrices, true, 0);
        EXPECT_TRUE(asserts.Saw(c.assertion)) << c.assertion;
        EXPECT_TRUE(std::all_of(dest, dest + sizeof(dest), [](uint8_t b) { return b == 0xEE; })) << c.assertion;
    }
    // Weights without a group would read group bytes past the vertex.
    const float weighted[4] = {1, 2, 3, 0};
    // Either matrix would move x = 1 to 11 or 2, so a zero left in dest[0] shows that no vertex
    // was written.
    float dest[3] = {};
    CAssertCatcher asserts;
    ConvertFvf(dest, 0, kP, weighted, kP | GR_FVF_WEIGHTS, 1, skin.groupTable, skin.matrices, true, 0);
    EXPECT_TRUE(asserts.Saw("!(sourceFvf & GR_FVF_WEIGHTS) || (sourceFvf & GR_FVF_GROUP)"));
    EXPECT_EQ(dest[0], 0.0f);
}

// A group in the source and matrices imply the transform; without a group
// the first table entry's matrix moves every vertex.
TEST(GrFvfTest, TransformIsImpliedByASourceGroup) {
    // Without weights the first group byte counts alone: 2 maps to matrix 1 through the table,
    // giving (2, 9, 6) and a doubled normal.
    const GrFvfTestTwoMatrices skin;
    const struct {
        float position[3];
        uint8_t groups[4];
        float normal[3];
    } source = {{1, 2, 3}, {2, 0, 0, 0}, {0, 1, 0}};
    GrFvfTestPn dest;
    ConvertFvf(&dest, kP | kN, &source, kP | GR_FVF_GROUP | kN, 1, skin.groupTable, skin.matrices, 0);
    EXPECT_EQ((Vec3{dest.position[0], dest.position[1], dest.position[2]}), (Vec3{2, 9, 6}));
    EXPECT_EQ((Vec3{dest.normal[0], dest.normal[1], dest.normal[2]}), (Vec3{0, 2, 0}));

    // This source has no group, so the transform has to be requested by the flag. groupTable[0] is
    // 1, hence the same (2, 9, 6).
    const GrFvfTestPn plain = {{1, 2, 3}, {0, 1, 0}};
    ConvertFvf(&dest, 0, kP | kN, &plain, kP | kN, 1, skin.groupTable, skin.matrices, true, 0);
    EXPECT_EQ((Vec3{dest.position[0], dest.position[1], dest.position[2]}), (Vec3{2, 9, 6}));
}

TEST(GrFvfTest, TangentFrameRoundTrip) {
    // The normal points along z, with tangent and bitangent at 45 degrees in the xy plane, all of
    // unit length. Packing to 8 bits has steps of about 2 / 255 = 0.008, which the tolerance of
    // 0.01 below allows for.
    const float s = std::sqrt(0.5f);
    const float source[12] = {1, 2, 3, 0, 0, 1, s, s, 0, -s, s, 0};  // pntb
    uint8_t frame[24];
    ConvertFvf(frame, kP | GR_FVF_TANGENT_FRAME, source, kP | kN | kT, 1);
    float back[12];
    ConvertFvf(back, kP | kN | kT, frame, kP | GR_FVF_TANGENT_FRAME, 1);
    for (unsigned i = 0; i < 12; ++i)
        EXPECT_NEAR(back[i], source[i], 0.01f) << i;
    // Renormalised after the 8-bit quantisation.
    for (unsigned v = 0; v < 3; ++v) {
        // Skips the position and takes the three vectors in turn. The 1e-5 tolerance is far
        // tighter than a packing step, so the diagonal vectors would miss it if they were unpacked
        // without restoring their length.
        const float* f = back + 3 + 3 * v;
        EXPECT_NEAR(f[0] * f[0] + f[1] * f[1] + f[2] * f[2], 1.0f, 1e-5f);
    }
    // The 11:11:10 frame converts to the 8-bit one word by word.
    uint8_t frame11[24];
    ConvertFvf(frame11, kP | GR_FVF_TANGENT_FRAME_11_11_10, source, kP | kN | kT, 1);
    uint8_t frame8[24];
    ConvertFvf(frame8, kP | GR_FVF_TANGENT_FRAME, frame11, kP | GR_FVF_TANGENT_FRAME_11_11_10, 1);
    // Offset 12 is the first word of the frame, right after the position. The expected value goes
    // through both packings, because the 8-bit word is made from the already rounded 11-bit one
    // and not from the source floats.
    EXPECT_EQ(GrFvfLoadWord(frame8 + 12), MathVec3PackUnorm8(MathVec3UnpackSnorm11(GrFvfLoadWord(frame11 + 12))));
}

// The frame's three vectors turn with the vertex: a quarter turn about z
// takes x to y and y to -x.
TEST(GrFvfTest, TransformedFramesTurnWithTheVertex) {
    alignas(16) const Transform turn = {{{0, -1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}}};
    const uint32_t table[1] = {0};
    const struct {
        float position[3] = {1, 0, 0};
        uint8_t groups[4] = {};
        float normal[3] = {1, 0, 0};
        float tangent[3] = {0, 1, 0};
        float bitangent[3] = {0, 0, 1};
        float uv[4] = {};
    } source;
    // The struct must have the stride of 0x36D, 12 + 4 + 12 + 12 + 12 + 16 = 68 bytes. The lookup
    // after it makes sure that a registered converter exists for the pair, so this is not a test
    // of the general path.
    ASSERT_EQ(sizeof(source), GrFvfVertexSize(0x36D));
    ASSERT_NE(GrFvfFindConverter(0x381, 0x36D, true), nullptr);
    uint8_t dest[40];
    ConvertFvf(dest, 0x381, &source, 0x36D, 1, table, &turn, 0);
    float position[3];
    std::memcpy(position, dest, 12);
    EXPECT_EQ((Vec3{position[0], position[1], position[2]}), (Vec3{0, 1, 0}));
    // A packed vector holds x in bits 16-23, y in 8-15 and z in 0-7, with -1, 0 and 1 as 00, 80
    // and FF. The normal turns to (0, 1, 0) and the tangent to (-1, 0, 0); the bitangent lies on
    // the axis and stays.
    EXPECT_EQ(GrFvfLoadWord(dest + 12), 0x80FF80u);
    EXPECT_EQ(GrFvfLoadWord(dest + 16), 0x008080u);
    EXPECT_EQ(GrFvfLoadWord(dest + 20), 0x8080FFu);
}

TEST(GrFvfTest, CompressedNormals) {
    // The diffuse colour added to the destination below keeps the two formats different, since
    // identical formats are copied whole without a look at the normal.
    const uint32_t fvf = kP | GR_FVF_NORMAL_COMPRESSED;
    // Position (1, 0, 0) in little-endian floats, then the normal word 0x78563412. Its top byte
    // 0x78 lies outside the three 8-bit components, so it tells a copied word from a repacked one.
    const uint8_t source[16] = {0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0, 0x12, 0x34, 0x56, 0x78};
    uint8_t dest[20];
    // Equal encodings copy the word, top byte and all.
    ConvertFvf(dest, 0, fvf | GR_FVF_DIFFUSE, source, fvf, 1, nullptr, nullptr, false, 0);
    EXPECT_EQ(std::memcmp(dest, source, 16), 0);
    // Both sides are declared 11:11:10, so the encodings are equal again and the word is copied.
    ConvertFvf(dest, 0, fvf | GR_FVF_DIFFUSE, source, fvf, 1, nullptr, nullptr, false,
               GR_FVF_CONVERT_DEST_11_11_10 | GR_FVF_CONVERT_SOURCE_11_11_10);
    EXPECT_EQ(GrFvfLoadWord(dest + 12), 0x78563412u);
    // Other encodings unpack and repack.
    ConvertFvf(dest, 0, fvf | GR_FVF_DIFFUSE, source, fvf, 1, nullptr, nullptr, false,
               GR_FVF_CONVERT_DEST_11_11_10);
    // Without the source option the word is read as 8-bit components; the destination option alone
    // makes the result 11:11:10.
    EXPECT_EQ(GrFvfLoadWord(dest + 12), MathVec3PackSnorm11(MathVec3UnpackUnorm8(0x78563412)));
    // A full normal packs; a missing one is (1, 0, 0).
    const float full[6] = {1, 2, 3, 0, 0, -1};
    ConvertFvf(dest, 0, fvf, full, kP | kN, 1, nullptr, nullptr, false, 0);
    EXPECT_EQ(GrFvfLoadWord(dest + 12), 0x808000u);
    ConvertFvf(dest, 0, fvf, full, kP, 1, nullptr, nullptr, false, 0);
    EXPECT_EQ(GrFvfLoadWord(dest + 12), 0xFF8080u);
}

// Compressed positions use the top exponent for ordinary numbers: 0x7FFF is 65536 * (1 + 1023 /
// 1024) = 131008 and not a NaN. Larger input is held there, so 1.0e6 comes back as 131008.
TEST(GrFvfTest, CompressedPositionsSaturate) {
    const float source[3] = {1.0e6f, -1.0f, 0.5f};
    Half3 halves;
    ConvertFvf(&halves, GR_FVF_POSITION_COMPRESSED, source, kP, 1);
    EXPECT_EQ(halves.x, 0x7FFF);
    EXPECT_EQ(halves.y, 0xBC00);
    EXPECT_EQ(halves.z, 0x3800);
    float back[3];
    ConvertFvf(back, kP, &halves, GR_FVF_POSITION_COMPRESSED, 1);
    EXPECT_EQ(back[0], 131008.0f);
    EXPECT_EQ(back[1], -1.0f);
}

// Coordinates use ordinary half floats with infinity and NaN, unlike compressed positions. 65520
// lies midway between 65504 and 65536 and rounds to infinity; 1.0e-7 is about 1.7 steps of 2^-24
// and rounds to 2 steps.
TEST(GrFvfTest, HalfTextureCoordinates) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float value;
        Half half;
    } cases[] = {
        {65520.0f, 0x7C00},
        {1.0e-7f, 0x0002},
        {-2.0f, 0xC000},
        {std::ldexp(1.0f, -24), 0x0001},
    };
    for (const auto& c : cases) {
        const float source[5] = {0, 0, 0, c.value, 1.0f};
        uint8_t dest[16];
        ConvertFvf(dest, kP | 0x10000, source, kP | 0x100, 1);
        Half halves[2];
        std::memcpy(halves, dest + 12, 4);
        EXPECT_EQ(halves[0], c.half) << c.value;
        EXPECT_EQ(halves[1], 0x3C00);
    }
    const float nanSource[5] = {0, 0, 0, nan, 0};
    uint8_t dest[16];
    // This call supplies the position bytes; the two halves are then overwritten by hand to test
    // the way back from the smallest value and from infinity.
    ConvertFvf(dest, kP | 0x10000, nanSource, kP | 0x100, 1);
    Half halves[2] = {0x0001, 0x7C00};
    std::memcpy(dest + 12, halves, 4);
    float back[5];
    ConvertFvf(back, kP | 0x100, dest, kP | 0x10000, 1);
    EXPECT_EQ(back[3], std::ldexp(1.0f, -24));
    EXPECT_EQ(back[4], std::numeric_limits<float>::infinity());
    // Puts the NaN back in place of the hand-written halves and converts it both ways. Its exact
    // bits are not fixed, so the check is isnan.
    ConvertFvf(dest, kP | 0x10000, nanSource, kP | 0x100, 1);
    ConvertFvf(back, kP | 0x100, dest, kP | 0x10000, 1);
    EXPECT_TRUE(std::isnan(back[3]));
}

// pwnct1 <- pitc2 is no registered pair: the general path converts it and
// says nothing.
TEST(GrFvfTest, PairsWithoutAConverterTakeTheGeneralPath) {
    // The destination wants weights and a normal that the source lacks, and drops the source's
    // group bytes and second coordinate set, so missing and surplus fields meet in one conversion.
    const uint32_t destFvf = kP | GR_FVF_WEIGHTS | kN | GR_FVF_DIFFUSE | GR_FVF_TANGENT | GR_FVF_BITANGENT | 0x100;
    const uint32_t sourceFvf = kP | GR_FVF_GROUP | GR_FVF_DIFFUSE | GR_FVF_TANGENT | GR_FVF_BITANGENT | 0x300;
    ASSERT_EQ(GrFvfFindConverter(destFvf, sourceFvf, false), nullptr);
    struct {
        float position[3] = {1, 2, 3};
        uint8_t groups[4] = {1, 2, 3, 4};
        uint32_t diffuse = 0xAABBCCDD;
        float tangent[3] = {0, 1, 0};
        float bitangent[3] = {0, 0, 1};
        float uv[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    } source;
    ASSERT_EQ(sizeof(source), GrFvfVertexSize(sourceFvf));
    struct {
        float position[3];
        uint8_t weights[4];
        float normal[3];
        uint32_t diffuse;
        float tangent[3];
        float bitangent[3];
        float uv[2];
    } dest;
    ASSERT_EQ(sizeof(dest), GrFvfVertexSize(destFvf));
    // The fill proves that the missing weights are really written as zero and not just left alone.
    std::memset(&dest, 0xEE, sizeof(dest));
    CLogCatcher log;
    CAssertCatcher asserts;
    ConvertFvf(&dest, destFvf, &source, sourceFvf, 1);
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_EQ(dest.position[2], 3.0f);
    EXPECT_EQ(GrFvfLoadWord(dest.weights), 0u);
    EXPECT_EQ((Vec3{dest.normal[0], dest.normal[1], dest.normal[2]}), (Vec3{1, 0, 0}));
    EXPECT_EQ(dest.diffuse, 0xAABBCCDDu);
    EXPECT_EQ(dest.tangent[1], 1.0f);
    EXPECT_EQ(dest.bitangent[2], 1.0f);
    EXPECT_EQ(dest.uv[0], 0.25f);
    EXPECT_EQ(dest.uv[1], 0.5f);
}

// The destination takes 68 bytes: position at 0, normal 12, colour 24, tangent pair 28,
// coordinates 52. Position and first set come from the source, so bytes 12-51 and 60-67 must stay
// 0xEE. A second coordinate set counts as missing even when the source has the first.
TEST(GrFvfTest, KeepMissingLeavesFieldsTheSourceLacks) {
    const uint32_t destFvf = kP | kN | GR_FVF_DIFFUSE | kT | 0x300;
    const float source[5] = {1, 2, 3, 0.5f, 0.25f};  // p1
    std::vector<uint8_t> dest(GrFvfVertexSize(destFvf), 0xEE);
    ConvertFvf(dest.data(), 0, destFvf, source, kP | 0x100, 1, nullptr, nullptr, false,
               GR_FVF_CONVERT_KEEP_MISSING);
    float out[3];
    std::memcpy(out, dest.data(), 12);
    EXPECT_EQ(out[2], 3.0f);
    const size_t uv = GrFvfGetFieldOffset(destFvf, 0x100);
    std::memcpy(out, dest.data() + uv, 8);
    EXPECT_EQ(out[0], 0.5f);
    for (size_t i = 12; i < uv; ++i)
        EXPECT_EQ(dest[i], 0xEE) << i;
    for (size_t i = uv + 8; i < dest.size(); ++i)
        EXPECT_EQ(dest[i], 0xEE) << i;

    // Without the option the missing fields take their defaults.
    ConvertFvf(dest.data(), destFvf, source, kP | 0x100, 1);
    std::memcpy(out, dest.data() + 12, 12);
    EXPECT_EQ((Vec3{out[0], out[1], out[2]}), (Vec3{1, 0, 0}));
    // Colour defaults to zero, and so does the second coordinate set at offset 52 + 8 = 60.
    EXPECT_EQ(GrFvfLoadWord(dest.data() + 24), 0u);
    EXPECT_EQ(GrFvfLoadWord(dest.data() + uv + 8), 0u);
}

// The distance is the dot product with the plane's normal plus its last value: z - 1 gives 3 - 1 =
// 2 and -1 - 1 = -2. Without group bytes both vertices use plane 0.
TEST(GrFvfTest, PlaneDistances) {
    const Plane planes[3] = {{{0, 0, 1}, -1}, {{1, 0, 0}, 0}, {{0, 1, 0}, 2}};
    const float plain[2][3] = {{5, 5, 3}, {0, 0, -1}};
    float out[2];
    GrFvfCalcPlaneDistances(out, plain, kP, 2, planes);
    EXPECT_EQ(out[0], 2.0f);
    EXPECT_EQ(out[1], -2.0f);

    const struct {
        float position[3];
        uint8_t groups[4];
    } grouped = {{4, 6, 8}, {2, 0, 0, 0}};
    // The group byte indexes the planes directly, with no table between: group 2 is y + 2, so 6 +
    // 2 = 8.
    GrFvfCalcPlaneDistances(out, &grouped, kP | GR_FVF_GROUP, 1, planes);
    EXPECT_EQ(out[0], 8.0f);

    const struct {
        float position[3];
        uint8_t weights[4];
        uint8_t groups[4];
    } weighted = {{4, 6, 8}, {0, 255, 0, 255}, {0, 1, 0, 2}};
    // Weighted distances are added up and not divided by the sum of the weights: two full weights
    // give x = 4 from plane 1 and 6 + 2 = 8 from plane 2.
    GrFvfCalcPlaneDistances(out, &weighted, kP | GR_FVF_WEIGHTS | GR_FVF_GROUP, 1, planes);
    EXPECT_EQ(out[0], 4.0f + 8.0f);
}

}  // namespace
