/*
 * Checks the reversal of vertices and mirror specs at three levels: on bare bytes, in a saved pack
 * file, and in a stored file stripped for another platform. The bare tests fill a buffer with
 * known bytes, call the reversing function and compare the result with bytes built independently
 * from a list of units. The file tests build a small model with ByteOrderModelImage and search the
 * saved image for the byte runs they expect. Asserts and log lines are caught, because they are
 * part of the results being checked.
 */
#include "Engine/ModelFileFormat/ModelFileByteOrder.h"

#include "Engine/Gr/GrFvf.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"
#include "Engine/ModelFileFormat/ModelFileWrite.h"
#include "Services/Packfile/PackFile.h"
#include "Services/TempHeap/TempHeap.h"

#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A unit of the expected reversal: n bytes reversed, or the colour of
// platform 5 (bytes 0 and 2 exchanged).
constexpr int COLOR_5 = -1;

// Bytes 0, 1, 2, ... reordered unit by unit, vertex after vertex.
Bytes ByteOrderExpected(const std::vector<int>& units, unsigned vertices) {
    // The size so far is both the next byte's value and the index at which the unit starts. That
    // holds while the result stays below 256 bytes; the longest case here is two vertices of 80
    // bytes, 160 in all.
    Bytes bytes;
    for (unsigned v = 0; v < vertices; ++v) {
        for (int unit : units) {
            const uint8_t first = uint8_t(bytes.size());
            const int size = unit == COLOR_5 ? 4 : unit;
            for (int i = 0; i < size; ++i)
                bytes.push_back(uint8_t(first + i));
            // For a unit starting at 12, a size of 4 turns 12 13 14 15 into 15 14 13 12, while
            // COLOR_5 gives 14 13 12 15.
            if (unit == COLOR_5)
                std::swap(bytes[first], bytes[first + 2]);
            else
                std::reverse(bytes.end() - size, bytes.end());
        }
    }
    return bytes;
}

// Gives each byte its own offset as its value, so that a moved byte shows where it came from.
Bytes ByteOrderCounting(size_t bytes) {
    Bytes counting(bytes);
    for (size_t i = 0; i < bytes; ++i)
        counting[i] = uint8_t(i);
    return counting;
}

}  // namespace

// Every field of two vertices reversed in its own units, for both big-endian
// targets; other targets leave the bytes alone.
TEST(ModelFileByteOrder, VerticesReverseFieldByField) {
    // The units spell out what the format means for one vertex: after a position, 0x0400 expects
    // six further words and 0x20000 four 16-bit values. Units of 1 describe a platform that
    // changes nothing, since reversing a single byte leaves it in place.
    const struct {
        uint32_t fvf;
        uint32_t platform;
        std::vector<int> units;  // one vertex
    } cases[] = {
        {GR_FVF_POSITION, 4, {4, 4, 4}},
        {GR_FVF_POSITION | GR_FVF_DIFFUSE, 4, {4, 4, 4, 4}},
        {GR_FVF_POSITION | GR_FVF_DIFFUSE, 5, {4, 4, 4, COLOR_5}},
        {GR_FVF_POSITION_COMPRESSED | GR_FVF_WEIGHTS | GR_FVF_GROUP | GR_FVF_NORMAL_COMPRESSED | 0x10000, 5,
         {2, 2, 2, 4, 4, 4, 2, 2}},
        {GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_DIFFUSE | GR_FVF_TANGENT | GR_FVF_BITANGENT |
             GR_FVF_TANGENT_FRAME | 0x0200,
         5,
         {4, 4, 4, 4, 4, 4, COLOR_5, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}},
        {GR_FVF_POSITION | GR_FVF_TANGENT_FRAME_11_11_10, 4, {4, 4, 4, 4, 4, 4}},
        {GR_FVF_POSITION | 0x0400, 4, {4, 4, 4, 4, 4, 4, 4, 4, 4}},
        {GR_FVF_POSITION | 0x20000, 4, {4, 4, 4, 2, 2, 2, 2}},
        {GR_FVF_POSITION | GR_FVF_DIFFUSE, 1, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {GR_FVF_POSITION | GR_FVF_DIFFUSE, 0, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {GR_FVF_POSITION | GR_FVF_DIFFUSE, 6, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.fvf << " platform " << c.platform);
        const Bytes expected = ByteOrderExpected(c.units, 2);
        // A table row whose units do not add up to the format's vertex size stops the test here,
        // before a wrong expectation could be taken for a wrong reversal.
        if (c.platform == 4 || c.platform == 5) {
            ASSERT_EQ(expected.size(), 2 * GrFvfVertexSize(c.fvf));
        }
        Bytes vertices = ByteOrderCounting(expected.size());
        // The catcher has to exist before the call, so that an assert raised by the walk is
        // counted. Well-formed vertices must raise none.
        CAssertCatcher asserts;
        ModelFileReverseVertices(c.fvf, vertices.data(), unsigned(vertices.size()), c.platform);
        EXPECT_EQ(asserts.Count(), 0u);
        EXPECT_EQ(vertices, expected);
    }
}

// Vertices that do not fill the bytes, or formats the walk cannot follow,
// are asserted; nothing past the last whole vertex is touched and the walk
// ends.
TEST(ModelFileByteOrder, VertexWalkFaults) {
    // A position takes 12 bytes, so 30 bytes hold two vertices and 6 bytes over. Format 0 has no
    // fields, so the walk cannot advance through the 8 bytes and must still end. In the last row
    // both kinds of coordinate sets are present but the vertices fill the 48 bytes, so only the
    // format assert is expected.
    const struct {
        uint32_t fvf;
        unsigned bytes;
        unsigned reversed;  // bytes of whole vertices
        std::vector<std::string> asserts;
    } cases[] = {
        {GR_FVF_POSITION, 30, 24, {"ptr == term"}},
        {0, 8, 0, {"ptr == term"}},
        {GR_FVF_POSITION | 0x0100 | 0x10000, 48, 48,
         {"!(GR_FVF_TEXCOORD_COUNT(fvf) && GR_FVF_TEXCOORD_COUNT_F16(fvf))"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.fvf);
        Bytes vertices = ByteOrderCounting(c.bytes);
        CAssertCatcher asserts;
        ModelFileReverseVertices(c.fvf, vertices.data(), c.bytes, 4);
        // The texts are compared as a whole list, so an additional assert fails the test just as a
        // missing one does.
        EXPECT_EQ(asserts.Texts(), c.asserts);
        const Bytes untouched = ByteOrderCounting(c.bytes);
        EXPECT_TRUE(std::equal(vertices.begin() + c.reversed, vertices.end(), untouched.begin() + c.reversed));
        // With no whole vertex both ranges would be empty and therefore equal, and the check for a
        // difference would fail.
        if (c.reversed) {
            EXPECT_NE(Bytes(vertices.begin(), vertices.begin() + c.reversed),
                      Bytes(untouched.begin(), untouched.begin() + c.reversed));
        }
    }
}

namespace {

// A mirror spec of three bones: header {0, 3, 16, 22}, bones 2 1 0, flags.
Bytes ByteOrderMirrorSpec() {
    // 16 bytes of header, 6 of bones and 3 of flags make 25, which puts the bones at 16 and the
    // flags at 22 as the header says.
    Bytes blob(25, 0);
    const uint32_t header[4] = {0, 3, 16, 22};
    std::memcpy(blob.data(), header, sizeof(header));
    // The two bytes of each bone differ, so a missing swap shows. 0x0102 lies as 02 01 on the
    // little-endian machine that the expected bytes take for granted.
    const uint16_t bones[3] = {0x0102, 0x0304, 0x0506};
    std::memcpy(blob.data() + 16, bones, sizeof(bones));
    blob[22] = 1;
    blob[23] = 2;
    blob[24] = 3;
    return blob;
}

Bytes ByteOrderBigEndianWords(const std::vector<uint32_t>& words) {
    Bytes bytes;
    for (uint32_t word : words) {
        // Shifting the value out from its top byte gives the same bytes on any machine: 22 becomes
        // 00 00 00 16 in hex.
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(uint8_t(word >> shift));
    }
    return bytes;
}

}  // namespace

TEST(ModelFileByteOrder, MirrorSpecs) {
    const Bytes native = ByteOrderMirrorSpec();
    Bytes reversed = ByteOrderBigEndianWords({0, 3, 16, 22});
    // The first six bytes are the bones with their high byte first; the last three are the flags,
    // which are single bytes and keep their order.
    for (uint8_t byte : {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x01, 0x02, 0x03})
        reversed.push_back(byte);
    Bytes bonesOutside = native;
    // Byte 8 is the low byte of the third header word, the offset of the bones. Three bones of 2
    // bytes from 20 would end at 26, one past the 25 bytes of the blob.
    bonesOutside[8] = 20;  // three bones at 20 pass the end
    Bytes headerOnly = ByteOrderBigEndianWords({0, 3, 20, 22});
    // The header is still reversed when the bones lie outside, so the expectation joins a
    // big-endian header to the nine unchanged bytes behind it.
    headerOnly.insert(headerOnly.end(), bonesOutside.begin() + 16, bonesOutside.end());
    const struct {
        Bytes blob;
        uint32_t platform;
        Bytes expected;
    } cases[] = {
        {native, 4, reversed},
        {native, 5, reversed},
        {native, 1, native},
        {native, 3, native},
        {bonesOutside, 4, headerOnly},
        {Bytes(native.begin(), native.begin() + 15), 4, Bytes(native.begin(), native.begin() + 15)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "platform " << c.platform << ", " << c.blob.size() << " bytes");
        // Each case works on a copy, because the function changes the bytes in place. The row of
        // 15 bytes is one short of a header and must come back as it was.
        Bytes blob = c.blob;
        ModelFileReverseMirrorSpec(blob.data(), unsigned(blob.size()), c.platform);
        EXPECT_EQ(blob, c.expected);
    }
}

namespace {

// Lets std::unique_ptr give a pack file back through Release instead of delete, also when an
// ASSERT leaves the test early.
struct CByteOrderRelease {
    void operator()(IPackFile* file) const { file->Release(); }
};

// A model file of one mesh with one vertex (a position and a colour) and a
// skeleton with a mirror spec, saved for a platform.
Bytes ByteOrderModelImage(uint32_t platform, const Bytes& vertex, const Bytes& mirrorSpec) {
    // The records live in this heap and refer to each other, so it is declared before the file and
    // outlives the writing. Only the saved bytes leave the function.
    NPackFile::CRecordHeap heap;
    auto* geometry = ModelFileNew<ModelFileGeometry>(&heap);
    auto* mesh = ModelFileNew<ModelMeshData>(&heap);
    ModelFileNewArray(&heap, &geometry->meshes, 1)->Set(mesh);
    auto* meshGeometry = ModelFileNew<ModelMeshGeometry>(&heap);
    mesh->geometry.Set(meshGeometry);
    // One vertex of this format takes 16 bytes, 12 for the position and 4 for the colour, so
    // callers must pass a vertex of that size.
    meshGeometry->verts.vertexCount = 1;
    meshGeometry->verts.mesh.fvf = GR_FVF_POSITION | GR_FVF_DIFFUSE;
    ModelFileCopyArray(&heap, &meshGeometry->verts.mesh.vertices, vertex.data(), uint32_t(vertex.size()));
    auto* skeleton = ModelFileNew<ModelFileSkeleton>(&heap);
    auto* skeletonData = ModelFileNew<ModelSkeletonData>(&heap);
    skeleton->skeletonData.Set(skeletonData);
    ModelFileCopyArray(&heap, &skeletonData->mirrorSpec.mirrorSpec, mirrorSpec.data(), uint32_t(mirrorSpec.size()));

    std::unique_ptr<IPackFile, CByteOrderRelease> file(ModelFileCreateEmpty(platform));
    // Each root is written separately, which puts the geometry and the skeleton into chunks of
    // their own. The check that follows shows that reordering happened on a copy and not in these
    // records.
    EXPECT_TRUE(ModelFileWriteRoot(file.get(), *geometry));
    EXPECT_TRUE(ModelFileWriteRoot(file.get(), *skeleton));
    // The records written from are left as they were.
    EXPECT_EQ(Bytes(meshGeometry->verts.mesh.vertices.Data(), meshGeometry->verts.mesh.vertices.Data() + vertex.size()),
              vertex);
    TFArray<uint8_t> out;
    file->Save(&out);
    return Bytes(out.begin(), out.end());
}

// Finds the bytes at any offset, so the tests need not know how the writer lays out a chunk. The
// parts searched for must be distinctive enough not to turn up by chance.
bool ByteOrderContains(const Bytes& image, const Bytes& part) {
    return std::search(image.begin(), image.end(), part.begin(), part.end()) != image.end();
}

}  // namespace

// The pack writer reorders vertices and mirror specs for big-endian targets
// only, through the functions the definitions name.
TEST(ModelFileByteOrder, ThePackWriterCallsThem) {
    // The three position words are 0x01020304, 0x05060708 and 0x090A0B0C in little-endian order,
    // so their reversal reads 01 to 0C in sequence. The colour bytes 10 20 30 40 all differ, which
    // separates platform 4 (40 30 20 10) from platform 5 (30 20 10 40).
    const Bytes vertex = {0x04, 0x03, 0x02, 0x01, 0x08, 0x07, 0x06, 0x05,
                          0x0C, 0x0B, 0x0A, 0x09, 10, 20, 30, 40};
    const Bytes mirrorSpec = ByteOrderMirrorSpec();
    Bytes mirrorSpecReversed = mirrorSpec;
    // The expectation comes from the function itself, whose result the MirrorSpecs test compares
    // with bytes written out by hand. What is tested here is that the writer applies it.
    ModelFileReverseMirrorSpec(mirrorSpecReversed.data(), unsigned(mirrorSpecReversed.size()), 4);
    const Bytes position = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C};
    const struct {
        uint32_t platform;
        Bytes vertex;
        Bytes mirrorSpec;
    } cases[] = {
        {1, vertex, mirrorSpec},
        {4, [&] { Bytes v = position; v.insert(v.end(), {40, 30, 20, 10}); return v; }(), mirrorSpecReversed},
        {5, [&] { Bytes v = position; v.insert(v.end(), {30, 20, 10, 40}); return v; }(), mirrorSpecReversed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.platform);
        const Bytes image = ByteOrderModelImage(c.platform, vertex, mirrorSpec);
        EXPECT_TRUE(ByteOrderContains(image, c.vertex));
        EXPECT_TRUE(ByteOrderContains(image, c.mirrorSpec));
        // For the big-endian targets the native bytes must also be gone; finding the reversed ones
        // alone would not rule out a second, unreversed copy.
        if (c.platform != 1) {
            EXPECT_FALSE(ByteOrderContains(image, vertex));
            EXPECT_FALSE(ByteOrderContains(image, mirrorSpec));
        }
    }
}

// A chunk's stored type block names the custom records but no function:
// definitions read from files never call into the program.
TEST(ModelFileByteOrder, StoredDefinitionsNameNoFunction) {
    // The vertex is 16 zero bytes because only the definitions stored with the skeleton chunk
    // matter here.
    const Bytes image = ByteOrderModelImage(1, Bytes(16, 0), ByteOrderMirrorSpec());
    std::unique_ptr<IPackFile, CByteOrderRelease> file(
        PackFileCreateDefault(0, uint32_t(image.size()), image.data()));
    CTempHeap heap(MEM_ARENA_DEFAULT, MEM_CATEGORY_PACKFILE);
    // ModelFileSkeleton.skeletonData -> ModelSkeletonData.mirrorSpec
    const NPackFile::PackTypeDef* root = file->GetTypeInfo(MODEL_FILE_CHUNK_SKEL, &heap);
    ASSERT_TRUE(root);
    // The definitions are followed by position: entry 0 of the root leads to the skeleton data,
    // whose entry 3 is the mirror spec. A field added before either of them shifts these indices.
    const NPackFile::PackTypeDef* data = NPackFile::PackDefReference(&root[0]);
    ASSERT_TRUE(data);
    EXPECT_EQ(PACK_DEF_TYPE(data[3].type), NPackFile::PACK_TYPE_EXTERNAL);
    const NPackFile::PackTypeDef* mirror = NPackFile::PackDefReference(&data[3]);
    ASSERT_TRUE(mirror);
    EXPECT_STREQ(mirror[1].name, "PackGrannyMirrorSpecType");
    EXPECT_EQ(mirror[1].referenceType, nullptr);
    EXPECT_EQ(NPackFile::PackDefByteOrder(mirror), nullptr);
    // The definition compiled into the program does have a function. This shows that the null
    // above belongs to the stored copy and not to the type as such.
    EXPECT_NE(NPackFile::PackDefByteOrder(PackGrannyMirrorSpecTypeDef), nullptr);
}

// Stripping a stored file for a big-endian target reorders its vertices; a
// vertex array that passes its chunk's data is refused, not copied.
TEST(ModelFileByteOrder, StoredVerticesAreCheckedBeforeTheyAreReordered) {
    const Bytes vertex = {0x04, 0x03, 0x02, 0x01, 0x08, 0x07, 0x06, 0x05,
                          0x0C, 0x0B, 0x0A, 0x09, 10, 20, 30, 40};
    const Bytes image = ByteOrderModelImage(1, vertex, ByteOrderMirrorSpec());
    // Where the vertex count lies in the image.
    size_t countAt = 0;
    {
        // The file is opened once only to learn where the count lies. The inner scope releases it
        // before the image is altered and opened again.
        std::unique_ptr<IPackFile, CByteOrderRelease> file(
            PackFileCreateDefault(0, uint32_t(image.size()), image.data()));
        uint32_t bytes = 0;
        const auto* root = static_cast<const uint8_t*>(
            file->LockChunk(MODEL_FILE_CHUNK_GEOM, MODEL_FILE_VERSION_GEOM, &bytes));
        ASSERT_TRUE(root);
        const auto* geometry = reinterpret_cast<const ModelFileGeometry*>(root);
        // This is the address of the array member itself, not of its elements. The count is later
        // written at exactly this place.
        const auto* count = reinterpret_cast<const uint8_t*>(
            &geometry->meshes.Data()[0]->geometry->verts.mesh.vertices);
        // The locked chunk is looked up in the image by its contents. Its start there plus the
        // member's distance from the root gives the member's offset in the image.
        const auto chunk = std::search(image.begin(), image.end(), root, root + bytes);
        ASSERT_NE(chunk, image.end());
        countAt = size_t(chunk - image.begin()) + size_t(count - root);
        file->UnlockChunk(MODEL_FILE_CHUNK_GEOM);
    }
    const Bytes reordered = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
                             0x09, 0x0A, 0x0B, 0x0C, 40, 30, 20, 10};
    // 16 is the true size of the vertex; 0x100000, over a million bytes, reaches far past the
    // chunk.
    for (const uint32_t count : {16u, 0x100000u}) {
        SCOPED_TRACE(count);
        Bytes stored = image;
        NPackFile::PackWriteU32(stored.data() + countAt, count);
        TFArray<uint8_t> out;
        CLogCatcher log;
        // The call returns 1 for both counts, so the return value does not tell a refused array
        // from a copied one. The output and the log do that below.
        EXPECT_EQ(PackFileStrip(u"model", uint32_t(stored.size()), stored.data(), &out, 0, nullptr,
                                MODEL_FILE_FILTER_COUNT, ModelFileGetFilters(), 4),
                  1u);
        const Bytes stripped(out.begin(), out.end());
        // True only for the count of 16. The reordered vertex must then be in the output with no
        // error logged; for the other count both results turn round.
        const bool whole = count == vertex.size();
        EXPECT_EQ(ByteOrderContains(stripped, reordered), whole);
        EXPECT_EQ(log.Saw(LOG_SEVERITY_ERROR, u"PackFile: corrupt chunk data"), !whole);
    }
}
