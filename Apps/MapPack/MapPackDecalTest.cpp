// The description's decal lines and chunk "dcal" read back: every field of
// a record as the statements give it, and the faults of bad lines.

#include "Apps/MapPack/MapPack.h"
#include "Apps/MapPack/MapPackTestUtil.h"

#include "Engine/Map/Decal/DecalFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(MapPackDecalParse, NamesTheFaultOfABadDecalLine) {
    const std::string decal = "a decal is an id, flags, a position and half extents";
    // Only the opening words of the decalset message; the full text goes on with "with its
    // values".
    const std::string set = "decalset is material, constant, uv, anim, bias, props, projection or surface";
    // Each case breaks one rule. The first line runs out at the third half extent, and the second
    // has an id that is not a number. The rotation cases have two angles and then four. A decalset
    // case other than "bias 1" starts with a good decal line, so that the fault comes from the
    // decalset and not from the missing decal.
    const MapPackTestFaultCase cases[] = {
        {"decal 1 0 0 0 0 1 1\n", decal},
        {"decal x 0 0 0 0 1 1 1\n", decal},
        {"decal 1 0 0 0 0 1 1 1 0 0\n", "a decal's rotation is three angles"},
        {"decal 1 0 0 0 0 1 1 1 0 0 0 7\n", "a decal's rotation is three angles"},
        {"decalset bias 1\n", "decalset follows its decal"},
        {"decal 1 0 0 0 0 1 1 1\ndecalset material\n", set},
        {"decal 1 0 0 0 0 1 1 1\ndecalset constant 5 1 2 3\n", set},
        {"decal 1 0 0 0 0 1 1 1\ndecalset uv 2 1 1 0 0\n", set},
        {"decal 1 0 0 0 0 1 1 1\ndecalset anim 1 2 3\n", set},
        {"decal 1 0 0 0 0 1 1 1\ndecalset props\n", set},
        {"decal 1 0 0 0 0 1 1 1\ndecalset projection 256\n", set},
        {"decal 1 0 0 0 0 1 1 1\ndecalset colour 3\n", set},
    };
    MapPackTestExpectFaults("type mapc\n", cases);
}

// Two decals: one with every field set, one with the defaults.
SMapPackDesc MapPackDecalTestDesc() {
    // Every value of the first decal differs from its default, so a field that is not copied shows
    // up as a mismatch. The second decal has no decalset lines and shows what the defaults turn
    // into.
    return MapPackTestParse("type mapc\n"
                            "decal 0x8000000100000002 0x2a7 10 -20 30 4 5 6 0.5 0.25 1.5\n"
                            "decalset material Decals/Mud.amat Decals/Mud.dds - Decals/MudN.dds\n"
                            "decalset constant 0x1234 1 2 3 4\n"
                            "decalset constant 0x5678 -1 -2 -3 -4\n"
                            "decalset uv 0 2 3 0.5 -0.5\n"
                            "decalset uv 1 4 5 0.25 0.75\n"
                            "decalset anim 0.1 0.2 0.5 1.5 0.75 1.25 0.3 0.4 0.6\n"
                            "decalset bias 0.125\n"
                            "decalset props 7 0x9000000000000001\n"
                            "decalset projection 2\n"
                            "decalset surface 0x7e5a0015000000a2\n"
                            "decal 0x8000000000000009 0 -100 -200 0 50 60 70\n");
}

// The chunk of the file locked at its version (null without a file).
const PackMapDecals* MapPackDecalTestLock(IPackFile* file) {
    // EXPECT is used because gtest's ASSERT macros return without a value and so fit only void
    // functions. The tests assert the returned root themselves before using it.
    EXPECT_NE(file, nullptr);
    return static_cast<const PackMapDecals*>(
        PackFileLockChunkChecked(file, MAP_DECAL_FOURCC, MAP_DECAL_VERSION, g_packMapDecalsDef));
}

// N floats of a packed record's field, copied (the field may lie at any
// address).
template <size_t N>
std::vector<float> MapPackDecalTestFloats(const void* values) {
    // Copying the bytes into a local array avoids reading a float through a pointer that may not
    // be aligned.
    float copy[N];
    std::memcpy(copy, values, sizeof(copy));
    return std::vector<float>(copy, copy + N);
}

TEST(MapPackDecalWrite, StoresEveryFieldOfEachDecal) {
    MapPackTestFile file = MapPackTestOpen(MapPackDecalTestDesc());
    const PackMapDecals* root = MapPackDecalTestLock(file.get());
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->decals.Count(), 2u);
    // full and plain refer to memory of the locked chunk, which is why the unlock comes last.
    const PackMapDecal& full = root->decals.Data()[0];
    // The unary plus yields a temporary value. EXPECT_EQ takes its arguments by reference, and
    // without the plus that reference would bind to a field inside the packed record.
    EXPECT_EQ(+full.id, 0x8000000100000002ull);
    EXPECT_EQ(+full.flags, 0x2a7u);
    EXPECT_EQ(MapPackDecalTestFloats<3>(full.position), (std::vector<float>{10, -20, 30}));
    EXPECT_EQ(MapPackDecalTestFloats<3>(full.extents), (std::vector<float>{4, 5, 6}));
    EXPECT_EQ(MapPackDecalTestFloats<3>(full.rotation), (std::vector<float>{0.5f, 0.25f, 1.5f}));
    // The line "uv 0 2 3 0.5 -0.5" is split over two fields: 2 and 3 are the scale, 0.5 and -0.5
    // the offset.
    EXPECT_EQ(MapPackDecalTestFloats<2>(full.textureScaleUV0), (std::vector<float>{2, 3}));
    EXPECT_EQ(MapPackDecalTestFloats<2>(full.textureOffsetUV0), (std::vector<float>{0.5f, -0.5f}));
    EXPECT_EQ(MapPackDecalTestFloats<2>(full.textureScaleUV1), (std::vector<float>{4, 5}));
    EXPECT_EQ(MapPackDecalTestFloats<2>(full.textureOffsetUV1), (std::vector<float>{0.25f, 0.75f}));
    EXPECT_EQ(MapPackTestText(full.materialFilename), u"Decals/Mud.amat");
    ASSERT_EQ(full.textureFilenames.Count(), 3u);
    EXPECT_EQ(MapPackTestText(full.textureFilenames.Data()[0]), u"Decals/Mud.dds");
    // "(null)" is the helper's text for a null name. The "-" of the statement keeps its slot, so
    // MudN.dds stays at index 2 instead of moving up to 1.
    EXPECT_EQ(MapPackTestText(full.textureFilenames.Data()[1]), u"(null)");
    EXPECT_EQ(MapPackTestText(full.textureFilenames.Data()[2]), u"Decals/MudN.dds");
    EXPECT_EQ(MapPackDecalTestFloats<2>(full.animTranslation), (std::vector<float>{0.1f, 0.2f}));
    // The nine values of the anim line are spread over five fields. Since they all differ, a slice
    // taken at the wrong index would be noticed.
    EXPECT_EQ(MapPackDecalTestFloats<2>(full.animScaleRangeX), (std::vector<float>{0.5f, 1.5f}));
    EXPECT_EQ(MapPackDecalTestFloats<2>(full.animScaleRangeY), (std::vector<float>{0.75f, 1.25f}));
    EXPECT_EQ(MapPackDecalTestFloats<2>(full.animScaleSpeed), (std::vector<float>{0.3f, 0.4f}));
    EXPECT_EQ(+full.animRotation, 0.6f);
    EXPECT_EQ(+full.surfaceBias, 0.125f);
    ASSERT_EQ(full.constantTokens.Count(), 2u);
    ASSERT_EQ(full.constantValues.Count(), 2u);
    // Both lists are copied out before they are compared. Checking the second value next to the
    // second token shows that the pairs keep their order.
    uint32_t tokens[2];
    float values[2][4];
    std::memcpy(tokens, full.constantTokens.Data(), sizeof(tokens));
    std::memcpy(values, full.constantValues.Data(), sizeof(values));
    EXPECT_EQ(tokens[0], 0x1234u);
    EXPECT_EQ(tokens[1], 0x5678u);
    EXPECT_EQ(MapPackDecalTestFloats<4>(values[1]), (std::vector<float>{-1, -2, -3, -4}));
    EXPECT_EQ(full.vertices.Count(), 0u);
    EXPECT_EQ(full.indices.Count(), 0u);
    ASSERT_EQ(full.propIds.Count(), 2u);
    uint64_t props[2];
    std::memcpy(props, full.propIds.Data(), sizeof(props));
    // A small id and one with bit 63 set show that the ids are kept at their full 64 bits.
    EXPECT_EQ(props[0], 7u);
    EXPECT_EQ(props[1], 0x9000000000000001ull);
    EXPECT_EQ(+full.projection, 2u);
    EXPECT_EQ(+full.surfaceId, 0x7e5a0015000000a2ull);

    const PackMapDecal& plain = root->decals.Data()[1];
    EXPECT_EQ(+plain.id, 0x8000000000000009ull);
    EXPECT_EQ(MapPackDecalTestFloats<3>(plain.rotation), (std::vector<float>{0, 0, 0}));
    // A scale of 1, not 0, shows that the defaults of SMapPackDecal reach the file and that the
    // record is not just zeroed memory.
    EXPECT_EQ(MapPackDecalTestFloats<2>(plain.textureScaleUV1), (std::vector<float>{1, 1}));
    EXPECT_EQ(MapPackDecalTestFloats<2>(plain.animScaleRangeY), (std::vector<float>{1, 1}));
    // Without a material line the name is a null pointer.
    EXPECT_FALSE(plain.materialFilename);
    EXPECT_EQ(plain.textureFilenames.Count(), 0u);
    EXPECT_EQ(plain.propIds.Count(), 0u);
    file->UnlockChunk(MAP_DECAL_FOURCC);
}

// A decal's material and textures given as whole numbers are archive files
// by their file-id paths; "-" still stores no name.
TEST(MapPackDecalWrite, NamesArchiveFilesByTheirFileIdPaths) {
    MapPackTestFile file = MapPackTestOpen(
        MapPackTestParse("type mapc\ndecal 0x8000000000000001 0 0 0 0 1 1 1\ndecalset material 150203 150214 -\n"));
    const PackMapDecals* root = MapPackDecalTestLock(file.get());
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->decals.Count(), 1u);
    const PackMapDecal& decal = root->decals.Data()[0];
    // The expected text is the file-id path of 150203, not the digits as they were written.
    EXPECT_EQ(MapPackTestText(decal.materialFilename), MapPackTestIdPath(150203));
    ASSERT_EQ(decal.textureFilenames.Count(), 2u);
    EXPECT_EQ(MapPackTestText(decal.textureFilenames.Data()[0]), MapPackTestIdPath(150214));
    EXPECT_EQ(MapPackTestText(decal.textureFilenames.Data()[1]), u"(null)");
    file->UnlockChunk(MAP_DECAL_FOURCC);
}

// The stored record keeps the file layout: 181 bytes a decal, the fields at
// their offsets, whatever the in-memory structure is.
TEST(MapPackDecalWrite, RecordsAreStoredAt181BytesWithTheirFieldsAtTheirOffsets) {
    MapPackTestFile file = MapPackTestOpen(MapPackDecalTestDesc());
    const PackMapDecals* root = MapPackDecalTestLock(file.get());
    ASSERT_NE(root, nullptr);
    // Reads the records as plain bytes, so the check does not lean on the PackMapDecal structure
    // that the other tests go through.
    const auto* bytes = reinterpret_cast<const uint8_t*>(root->decals.Data());
    // Each case is a byte offset, the value expected there and its size. The end of a record adds
    // up: projection at 164 takes 1 byte, the surface token at 165 takes 8, the id at 173 takes 8,
    // which gives 181. Adding 181 reaches the same field of the second decal, so its id is at 354.
    const struct {
        uint32_t offset;
        uint64_t value;
        uint32_t size;
    } cases[] = {{80, 0x2a7, 4}, {164, 2, 1}, {165, 0x7e5a0015000000a2ull, 8}, {173, 0x8000000100000002ull, 8},
                 {181 + 173, 0x8000000000000009ull, 8}, {181 + 80, 0, 4}};
    for (const auto& c : cases) {
        // Starting from zero lets fields of 1, 4 and 8 bytes share one comparison: on a
        // little-endian machine the copied bytes are the low ones and the rest stay 0.
        uint64_t value = 0;
        std::memcpy(&value, bytes + c.offset, c.size);
        EXPECT_EQ(value, c.value) << c.offset;
    }
    // The position opens a record, so the float at byte 181 is the x of the second decal, -100. A
    // record of another size would put something else there.
    float x = 0;
    std::memcpy(&x, bytes + 181, sizeof(x));
    EXPECT_EQ(x, -100.0f);
    file->UnlockChunk(MAP_DECAL_FOURCC);
}

TEST(MapPackDecalWrite, ADescriptionWithoutDecalsHasNoDecalChunk) {
    // The description is valid and has a rect, but no decal line.
    MapPackTestFile file = MapPackTestOpen(MapPackTestParse("type mapc\nrect -100 -100 100 100\n"));
    ASSERT_TRUE(file);
    // UINT32_MAX is the version reported for a chunk the file does not have, so the chunk is left
    // out altogether and not written with a count of 0.
    EXPECT_EQ(file->GetChunkVersion(MAP_DECAL_FOURCC), UINT32_MAX);
}

}  // namespace
