/*
 * Checks the cloth vertex writers against layouts built field by field and checks the registry
 * that finds them. Each key of a fixed list is looked up, run over a few vertices of distinct
 * values and compared byte for byte with the expected floats. Further tests walk the table for
 * duplicates, look up keys whose hashes collide and ask for more texture sets than the writers
 * have.
 */
#include "Engine/Gr/GrClothOutput.h"

#include "Engine/Gr/GrCloth.h"
#include "Engine/Gr/GrFvf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <tuple>
#include <vector>

namespace {

struct GrClothOutputKey {
    uint32_t a, b, c;
};

// The registered keys in the order they register.
const GrClothOutputKey kClothOutputKeys[] = {
    {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1},
    {1, 1, 1}, {2, 1, 1}, {3, 1, 1}, {4, 1, 1}, {2, 1, 0}, {3, 1, 0}, {4, 1, 0}, {2, 0, 1}, {3, 0, 1}, {4, 0, 1},
};

constexpr uint32_t kOutputVertices = 3;

// Distinct values for every field of every vertex.
struct GrClothOutputInput {
    std::vector<Vec3> positions, normals, tangents, bitangents;
    std::vector<float> uvs;

    explicit GrClothOutputInput(uint32_t uvSets) {
        for (uint32_t v = 0; v < kOutputVertices; ++v) {
            // Vertex 1 has base 100: position (101, 102, 103) and, for texture set 1, the pair
            // (121, 131). No two fields share a value, so a swapped or shifted field shows in the
            // comparison.
            const float base = float(v) * 100;
            positions.push_back({base + 1, base + 2, base + 3});
            normals.push_back({base + 4, base + 5, base + 6});
            tangents.push_back({base + 7, base + 8, base + 9});
            bitangents.push_back({base + 10, base + 11, base + 12});
            for (uint32_t k = 0; k < uvSets; ++k)
                uvs.insert(uvs.end(), {base + 20 + float(k), base + 30 + float(k)});
        }
    }
};

// The layout of the key written field by field.
std::vector<float> GrClothOutputExpected(const GrClothOutputKey& key, const GrClothOutputInput& in) {
    std::vector<float> out;
    const float sign = key.b ? -1.0f : 1.0f;
    for (uint32_t v = 0; v < kOutputVertices; ++v) {
        const Vec3 p = in.positions[v], n = in.normals[v], t = in.tangents[v], b = in.bitangents[v];
        out.insert(out.end(), {p.x, p.y, p.z, sign * n.x, sign * n.y, sign * n.z});
        if (key.c)
            out.insert(out.end(), {t.x, t.y, t.z, b.x, b.y, b.z});
        // Pairs lie vertex after vertex: with 2 sets, vertex 1's second pair is pair 3, floats 6
        // and 7.
        for (uint32_t k = 0; k < key.a; ++k)
            out.insert(out.end(), {in.uvs[(v * key.a + k) * 2], in.uvs[(v * key.a + k) * 2 + 1]});
    }
    return out;
}

// One bit per texture set from bit 8 up: 3 sets give (8 - 1) << 8 = 0x700. The shift binds tighter
// than the | before it.
uint32_t GrClothOutputFvf(const GrClothOutputKey& key) {
    return GR_FVF_POSITION | GR_FVF_NORMAL | (key.c ? GR_FVF_TANGENT | GR_FVF_BITANGENT : 0) |
           ((1u << key.a) - 1) << 8;
}

TEST(GrClothOutputTest, EveryWriterWritesItsLayoutByteForByte) {
    for (const GrClothOutputKey& key : kClothOutputKeys) {
        SCOPED_TRACE(testing::Message() << key.a << key.b << key.c);
        const CClothOutputInterface* writer = GrClothFindOutput(key.a, key.b != 0, key.c != 0);
        ASSERT_NE(writer, nullptr);
        EXPECT_EQ(writer->GetUvSets(), key.a);
        EXPECT_EQ(writer->GetBack(), key.b);
        EXPECT_EQ(writer->GetTangents(), key.c);
        EXPECT_EQ(writer->Stride(), 24 + 24 * key.c + 8 * key.a);
        EXPECT_EQ(writer->Stride(), GrFvfVertexSize(GrClothOutputFvf(key)));
        const GrClothOutputInput in(key.a);
        const std::vector<float> expected = GrClothOutputExpected(key, in);
        // Stops the test on a mismatch, as the comparison below reads expected.size() * 4 bytes
        // that the writer must have filled.
        ASSERT_EQ(expected.size() * 4, size_t(writer->Stride()) * kOutputVertices);
        // Sixteen spare bytes of 0xEE follow the vertices to show a write past the end.
        std::vector<uint8_t> written(expected.size() * 4 + 16, 0xEE);
        writer->Output(written.data(), in.positions.data(), in.normals.data(), in.tangents.data(),
                       in.bitangents.data(), in.uvs.data(), kOutputVertices);
        EXPECT_EQ(std::memcmp(written.data(), expected.data(), expected.size() * 4), 0);
        for (size_t i = expected.size() * 4; i < written.size(); ++i)
            EXPECT_EQ(written[i], 0xEE) << "past the vertices at " << i;
    }
}

TEST(GrClothOutputTest, TheTableHoldsTheTwentyKeysOnceEach) {
    std::set<std::tuple<uint32_t, uint32_t, uint32_t>> keys;
    uint32_t count = 0;
    const CClothOutputTable& table = GrClothGetOutputTable();
    // The set drops repeats while count does not, so 20 in both means no key is registered twice.
    for (const CClothOutputInterface* w = table.Head(); w; w = table.Next(w), ++count)
        keys.insert({w->GetUvSets(), w->GetBack(), w->GetTangents()});
    EXPECT_EQ(count, 20u);
    EXPECT_EQ(keys.size(), 20u);
}

TEST(GrClothOutputTest, KeysHashByTheShiftsAndSharedHashesAreToldApart) {
    EXPECT_EQ(CClothOutputHashKey(3, 0, 0).GetHash(), 3u);
    EXPECT_EQ(CClothOutputHashKey(3, 1, 0).GetHash(), 3u << 4);
    EXPECT_EQ(CClothOutputHashKey(3, 0, 1).GetHash(), 3u << 8);
    EXPECT_EQ(CClothOutputHashKey(3, 1, 1).GetHash(), 3u << 12);
    // Shifting 0 leaves 0, so the four keys without texture sets share one hash and the lookup has
    // to tell them apart by comparing the fields.
    EXPECT_EQ(CClothOutputHashKey(0, 1, 1).GetHash(), CClothOutputHashKey(0, 0, 0).GetHash());
    const CClothOutputInterface* back = GrClothFindOutput(0, true, true);
    const CClothOutputInterface* front = GrClothFindOutput(0, false, false);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(front, nullptr);
    EXPECT_NE(back, front);
    EXPECT_EQ(back->GetBack(), 1u);
    EXPECT_EQ(front->GetTangents(), 0u);
}

TEST(GrClothOutputTest, MoreThanFourTextureSetsHaveNoWriter) {
    EXPECT_EQ(GrClothFindOutput(5, false, false), nullptr);
    EXPECT_EQ(GrClothFindOutput(5, true, true), nullptr);
    // Ties the writers' limit to the cloth's own, so neither can be raised alone.
    EXPECT_EQ(GR_CLOTH_OUTPUT_MAX_UV_SETS, uint32_t(GR_CLOTH_MAX_UV_SETS));
}

}  // namespace
