/*
 * Loads small hand-built collision chunks into a CGeometrySet and checks what can be read back,
 * which bad records are left out and which log lines appear. Most cases start from
 * CollideTestChunk, change one part of the description, and pass it through CollideTestWrite,
 * CollideTestLock and LoadGeometryChunk, which CollideTestLoad runs in that order. The later file
 * tests save the same packs to disk and go through LoadGeometryFile instead. Expected counts,
 * pointers and coordinates are tied to the numbers in CollideTestChunk, so a change there shifts
 * the expectations of many tests.
 */
#include "Engine/Map/Collide/CollideGeometry.h"
#include "Engine/Map/Collide/CollideWrite.h"

#include "Services/Packfile/PackFile.h"
#include "Services/File3/File.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestFiles.h"
#include "Engine/Map/Collide/CollideTestFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

using namespace MapCollide;

namespace {

// Lets unique_ptr give its pack file back through Release, since an IPackFile is released and not
// deleted. An ASSERT that leaves a test early therefore still drops the reference.
struct CollideTestRelease {
    void operator()(IPackFile* file) const { file->Release(); }
};
using CollideTestFile = std::unique_ptr<IPackFile, CollideTestRelease>;

constexpr uint32_t kCollideTestType = PackFourcc('c', 'o', 'l', 'l');

// One triangle, two triangles of a box side and a unit box: three meshes,
// two blockers, three animations and two geometries.
CollideChunkDesc CollideTestChunk() {
    CollideChunkDesc desc;
    CollideMeshDesc triangle;
    triangle.vertices = {{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}};
    triangle.indices = {0, 1, 2};
    // A single surface covers the whole mesh, while the quad below has one for each of its two
    // triangles. These are the two surface layouts the loader accepts.
    triangle.surfaces = {7};
    CollideMeshDesc quad;
    quad.vertices = {{{0, 0, 0}}, {{1, 0, 0}}, {{1, 1, 0}}, {{0, 1, 0}}};
    quad.indices = {0, 1, 2, 0, 2, 3};
    quad.surfaces = {21, 22};
    CollideMeshDesc box;
    const float minimum[3] = {-1, -1, -1};
    const float maximum[3] = {1, 1, 1};
    CollideMeshAddBox(&box, minimum, maximum);
    box.surfaces = {5};
    desc.meshes = {triangle, quad, box};
    desc.blockers = {{{{0, 0, 0}}, {{1, 1, 1}}}, {{{2, 2, 2}}}};
    // Animations 0 and 2 have different sequences but the same collisions {0, 1} and blocker {0},
    // which the difference test needs to get 0 for two distinct animations. Animation 1 alone uses
    // the box and has no blockers.
    desc.animations = {{{0xDF07C8BA, 44}, {0, 1}, {0}}, {{0x1234, 1}, {2}, {}}, {{0x5555, 2}, {0, 1}, {0}}};
    // The first number is the stored extent: 3 here reads back as 12 from GetExtent. The second
    // geometry has extent 0 and holds only animation 1, so its index 0 is the sequence {0x1234,
    // 1}.
    desc.geometries = {{3, {0, 1, 2}}, {0, {1}}};
    return desc;
}

CollideTestFile CollideTestWrite(const CollideChunkDesc& desc) {
    CollideTestFile file(PackFileCreateEmpty(kCollideTestType));
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this
    // function returns the file.
    EXPECT_TRUE(CollideWriteChunk(file.get(), desc));
    return file;
}

// The pointer is valid only while the chunk stays locked and the file lives, so callers pair it
// with UnlockChunk.
const PackMapCollideV14* CollideTestLock(IPackFile* file) {
    return static_cast<const PackMapCollideV14*>(
        file->LockChunkChecked(COLLIDE_FOURCC, COLLIDE_VERSION, g_packMapCollideV14Def));
}

// The set after loading the chunk of desc (unnamed).
void CollideTestLoad(CGeometrySet* set, const CollideChunkDesc& desc, const char16_t* name = nullptr,
                     uint32_t* first = nullptr) {
    // The file is released when this function returns, yet the tests go on to read vertices,
    // blockers and shapes from the set. Whatever the set keeps must therefore not depend on the
    // chunk's memory.
    CollideTestFile file = CollideTestWrite(desc);
    const PackMapCollideV14* chunk = CollideTestLock(file.get());
    // A failed ASSERT leaves only this helper. The calling test runs on with the set as it was and
    // fails at its own checks.
    ASSERT_NE(chunk, nullptr);
    const uint32_t index = set->LoadGeometryChunk(chunk, name);
    if (first)
        *first = index;
    file->UnlockChunk(COLLIDE_FOURCC);
}

TEST(CollideGeometryTest, ChunkGeometriesAreNamedByIndexAndKeepTheirRecords) {
    CGeometrySet set;
    // Starts at a value the load cannot answer here, so that the 0 expected below is known to have
    // been written.
    uint32_t first = 99;
    CollideTestLoad(&set, CollideTestChunk(), nullptr, &first);
    EXPECT_EQ(first, 0u);
    ASSERT_EQ(set.GetGeometryCount(), 2u);
    EXPECT_EQ(set.GetCollisionCount(), 3u);
    EXPECT_EQ(set.GetBlockerCount(), 2u);
    EXPECT_EQ(set.GetAnimationCount(), 3u);
    // The generated name is "G0"; asking for "g0" shows that names are compared without regard to
    // case.
    CGeometry* g0 = set.FindGeometry(u"g0");
    ASSERT_EQ(g0, set.GetGeometry(0));
    EXPECT_EQ(set.FindGeometry(u"G1"), set.GetGeometry(1));
    EXPECT_EQ(set.GetGeometry(2), nullptr);
    EXPECT_FLOAT_EQ(g0->GetExtent(), 12.0f);
    ASSERT_EQ(g0->GetAnimationCount(), 3u);
    const CAnimation* animation = g0->GetAnimation(0);
    EXPECT_EQ(animation->sequence[0], 0xDF07C8BAu);
    ASSERT_EQ(animation->collisionCount, 2u);
    EXPECT_EQ(animation->collisions[1]->indexCount, 6u);
    EXPECT_EQ(animation->collisions[1]->vertices[2].v[1], 1.0f);
    EXPECT_EQ(animation->blockerCount, 1u);
    EXPECT_EQ(animation->blockers[0]->pointCount, 2u);
    // The meshes set no moppCodeData. They read back with zero code bytes, but the header's fourth
    // offset is 1.
    EXPECT_EQ(animation->collisions[0]->moppCodeBytes, 0u);
    EXPECT_EQ(animation->collisions[0]->moppHeader.offset[3], 1.0f);

    // A second chunk's geometries follow the first's, its records resolved
    // against its own.
    CollideTestLoad(&set, CollideTestChunk(), nullptr, &first);
    EXPECT_EQ(first, 2u);
    EXPECT_EQ(set.GetGeometryCount(), 4u);
    // The first chunk's animation pointer is used after the second load, so loading more records
    // must leave earlier ones where they are. Index 0 in the second chunk means that chunk's own
    // mesh, hence a different collision object.
    EXPECT_NE(set.GetGeometry(2)->GetAnimation(0)->collisions[0], animation->collisions[0]);
    EXPECT_EQ(set.FindGeometry(u"G0"), g0);  // the first of a name stays found

    set.ClearGeometry();
    EXPECT_EQ(set.GetGeometryCount(), 0u);
    EXPECT_EQ(set.FindGeometry(u"G0"), nullptr);
    EXPECT_EQ(set.GetSlotCount(), 8u);
}

TEST(CollideGeometryTest, DictionaryGrowsToTwiceTheChunksGeometriesAndNeverShrinks) {
    CGeometrySet set;
    CollideChunkDesc desc = CollideTestChunk();
    // Twenty geometries ask for 40 slots, and the table goes to the next power of two, 64. The
    // second load brings only two geometries, which would need 4, and the 64 slots stay.
    desc.geometries.assign(20, {1, {0}});
    CollideTestLoad(&set, desc);
    EXPECT_EQ(set.GetSlotCount(), 64u);
    CollideTestLoad(&set, CollideTestChunk());
    EXPECT_EQ(set.GetSlotCount(), 64u);
}

TEST(CollideGeometryTest, NamedLoadOfOtherThanOneGeometryStoresAnEmptyGeometry) {
    const struct {
        const char* what;
        size_t geometries;
        uint32_t animations;
    } cases[] = {{"two geometries", 2, 0}, {"no geometry", 0, 0}, {"one geometry", 1, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CGeometrySet set;
        CollideChunkDesc desc = CollideTestChunk();
        // The chunk has two geometries, so resize gives 2, 0 or 1 of them. Only with exactly one
        // does the named geometry get its three animations; the other two cases leave an empty
        // geometry that can still be found by name.
        desc.geometries.resize(c.geometries);
        CollideTestLoad(&set, desc, u"Models/Rock.model");
        const CGeometry* geometry = set.FindGeometry(u"models/rock.MODEL");
        ASSERT_NE(geometry, nullptr);
        EXPECT_EQ(geometry->GetAnimationCount(), c.animations);
        // A named load must not also store its geometry under the generated name.
        EXPECT_EQ(set.FindGeometry(u"G0"), nullptr);
    }
}

// A mesh whose data would lead a reader past its arrays is skipped with an
// Error line; references to it are left out.
TEST(CollideGeometryTest, BadMeshesAreSkippedWithAnErrorLine) {
    // Dropping the last byte makes the data one shorter than its header calls for, as the header
    // check demands an exact length.
    std::vector<uint8_t> shortMopp = CollideEmptyMoppData();
    shortMopp.pop_back();
    std::vector<uint8_t> farMopp = CollideEmptyMoppData();
    const float far = 2e9f;
    // Byte 4 is the second of the four offset floats. 2e9 is a valid number but lies beyond
    // COLLIDE_COORDINATE_MAX, so only the range check can refuse it.
    std::memcpy(farMopp.data() + 4, &far, sizeof(far));
    // Every case spoils the quad, mesh 1, with 4 vertices and 6 indices. One more index makes 7,
    // no multiple of three; an index of 4 equals the vertex count and is the first bad value; 3
    // surfaces fit neither one nor two triangles.
    const struct {
        const char* what;
        std::function<void(CollideMeshDesc*)> spoil;
        const char16_t* line;
    } cases[] = {
        {"index count", [](CollideMeshDesc* m) { m->indices.push_back(0); },
         u"Collide: skipping collision 1: its index count is not a multiple of three"},
        {"index at the vertex count", [](CollideMeshDesc* m) { m->indices[4] = 4; },
         u"Collide: skipping collision 1: a triangle index is at or above its vertex count"},
        {"surface count", [](CollideMeshDesc* m) { m->surfaces = {1, 2, 3}; },
         u"Collide: skipping collision 1: its surface count is neither one nor one per triangle"},
        {"no surfaces", [](CollideMeshDesc* m) { m->surfaces.clear(); },
         u"Collide: skipping collision 1: its surface count is neither one nor one per triangle"},
        {"vertex not a number", [](CollideMeshDesc* m) { m->vertices[2].v[1] = __builtin_nanf(""); },
         u"Collide: skipping collision 1: a vertex is not a number within the world's reach"},
        {"vertex out of reach", [](CollideMeshDesc* m) { m->vertices[0].v[0] = -2e9f; },
         u"Collide: skipping collision 1: a vertex is not a number within the world's reach"},
        {"tree code bytes", [&](CollideMeshDesc* m) { m->moppCodeData = shortMopp; },
         u"Collide: skipping collision 1: its tree code header is bad"},
        {"tree code offset", [&](CollideMeshDesc* m) { m->moppCodeData = farMopp; },
         u"Collide: skipping collision 1: its tree code header is bad"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CollideChunkDesc desc = CollideTestChunk();
        c.spoil(&desc.meshes[1]);
        CGeometrySet set;
        CLogCatcher log;
        CollideTestLoad(&set, desc);
        EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, c.line));
        // Only the spoiled mesh is lost out of three. Animation 0 listed {0, 1} and keeps just the
        // triangle, recognised by its 3 indices.
        EXPECT_EQ(set.GetCollisionCount(), 2u);
        const CAnimation* animation = set.GetGeometry(0)->GetAnimation(0);
        ASSERT_EQ(animation->collisionCount, 1u);
        EXPECT_EQ(animation->collisions[0]->indexCount, 3u);
    }
}

TEST(CollideGeometryTest, IndicesPastTheChunksRecordsAreLeftOutWithAnErrorLine) {
    CollideChunkDesc desc = CollideTestChunk();
    // The bad index stands in the middle, so the count of 2 checked below shows that the entry
    // after it is still taken. With three records, 3 is the first index past the end.
    desc.animations[0].collisions = {0, 3, 1};
    desc.animations[0].blockers = {0, 2};
    desc.geometries[0].animations = {0, 3, 1};
    CGeometrySet set;
    CLogCatcher log;
    CollideTestLoad(&set, desc);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Collide: collision index 3 of record 0 is past the chunk's 3"));
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Collide: blocker index 2 of record 0 is past the chunk's 2"));
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Collide: animation index 3 of record 0 is past the chunk's 3"));
    const CGeometry* geometry = set.GetGeometry(0);
    ASSERT_EQ(geometry->GetAnimationCount(), 2u);
    EXPECT_EQ(geometry->GetAnimation(0)->collisionCount, 2u);
    EXPECT_EQ(geometry->GetAnimation(0)->blockerCount, 1u);
    // The list {0, 3, 1} closes up to {0, 1}: position 1 now holds chunk animation 1. Positions in
    // a geometry therefore need not match positions in the chunk's list.
    EXPECT_EQ(geometry->GetAnimation(1)->sequence[0], 0x1234u);
}

TEST(CollideGeometryTest, AnimationLookupsSurfacesAndDifferences) {
    CGeometrySet set;
    CollideTestLoad(&set, CollideTestChunk());
    const CGeometry* g0 = set.GetGeometry(0);
    const CGeometry* g1 = set.GetGeometry(1);
    EXPECT_EQ(CollideFindAnimation(g0, 0x1234, 1), g0->GetAnimation(1));
    EXPECT_EQ(CollideFindAnimation(g0, 0, 0), g0->GetAnimation(0));
    EXPECT_EQ(CollideFindAnimation(g1, 0, 0), g1->GetAnimation(0));
    EXPECT_EQ(CollideFindAnimation(g0, 0x1234, 2), nullptr);
    EXPECT_TRUE(CollideHasAnimation(g0, 0x5555, 2));
    EXPECT_FALSE(CollideHasAnimation(g1, 0x5555, 2));

    const uint32_t base[2] = {0xDF07C8BA, 44};
    const uint32_t same[2] = {0x5555, 2};  // the same meshes and blocker
    const uint32_t other[2] = {0x1234, 1};
    const uint32_t missing[2] = {9, 9};
    const uint32_t zero[2] = {0, 0};
    // The zero pair matches no sequence and falls back to the first animation, which is the base
    // one, so both sides are the same object.
    EXPECT_EQ(CollideAnimationsDiffer(g0, base, zero), 0u);
    EXPECT_EQ(CollideAnimationsDiffer(g0, base, same), 0u);
    EXPECT_EQ(CollideAnimationsDiffer(g0, base, other), 1u);
    EXPECT_EQ(CollideAnimationsDiffer(g0, base, missing), 1u);
    // Two pairs that both find nothing count as equal, while one found and one missing, as in the
    // line before, count as different.
    EXPECT_EQ(CollideAnimationsDiffer(g0, missing, missing), 0u);

    // With a single surface the triangle index is not checked: triangle 5 of a one-triangle mesh
    // still answers 7. With one surface per triangle it is, so index 2 of the quad's two triangles
    // gives COLLIDE_NO_SURFACE.
    const struct {
        const uint32_t* pair;
        uint32_t collision;
        uint32_t triangle;
        uint16_t surface;
    } surfaces[] = {
        {base, 0, 0, 7},      {base, 0, 5, 7},  // one surface for every triangle
        {base, 1, 1, 22},     {base, 1, 2, COLLIDE_NO_SURFACE},
        {base, 2, 0, COLLIDE_NO_SURFACE},  // no such collision
        {missing, 0, 0, COLLIDE_NO_SURFACE}, {other, 0, 11, 5},
    };
    for (const auto& s : surfaces)
        EXPECT_EQ(CollideGetTriangleSurface(g0, s.pair, s.collision, s.triangle), s.surface)
            << s.collision << " " << s.triangle;
}

TEST(CollideGeometryTest, ShapesAreBuiltOncePerCollisionAndScale) {
    CGeometrySet set;
    CollideTestLoad(&set, CollideTestChunk());
    const CGeometry* geometry = set.GetGeometry(0);
    const uint32_t box[2] = {0x1234, 1};
    CPhysShape* one = CollideGetShape(geometry, box, 1.0f);
    CPhysShape* two = CollideGetShape(geometry, box, 2.0f);
    CPhysShape* again = CollideGetShape(geometry, box, 1.0f);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_NE(one, two);
    EXPECT_EQ(again, one);
    // Each request hands its caller one reference even when the shape comes from the cache, so
    // every returned pointer needs its own Release.
    EXPECT_EQ(one->GetRefCount(), 3);  // the cache's and the two requests'
    const Aabb bounds = two->GetAabb(PHYS_TRANSFORM_IDENTITY);
    // The box reaches 1 on each axis, so scale 2 puts its maximum at 2. The tolerance of 0.1
    // leaves room for bounds slightly larger than the mesh.
    EXPECT_NEAR(bounds.max.x, 2.0f, 0.1f);
    EXPECT_NEAR(one->GetAabb(PHYS_TRANSFORM_IDENTITY).max.x, 1.0f, 0.1f);

    // Two collisions: a list over the collisions' cached shapes.
    const uint32_t pair[2] = {0xDF07C8BA, 44};
    CPhysShape* list = CollideGetShape(geometry, pair, 1.0f);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetType(), PHYS_SHAPE_LIST);
    ASSERT_EQ(list->GetChildCount(), 2u);
    CPhysShape* first = CollideGetShape(geometry, pair, 1.0f);
    // Only the shapes of single collisions are cached. A list is made anew on each request, so the
    // same pair and scale give two different lists.
    EXPECT_NE(first, list);
    const uint32_t missing[2] = {9, 9};
    EXPECT_EQ(CollideGetShape(geometry, missing, 1.0f), nullptr);
    EXPECT_EQ(CollideGetShape(set.GetGeometry(1), missing, 1.0f), nullptr);
    // The upper limit is exclusive: 1e4 equals COLLIDE_SCALE_MAX and is refused. Not-a-number must
    // be refused as well, although it compares false with everything.
    for (float bad : {0.0f, -1.0f, 1e4f, __builtin_inff(), __builtin_nanf("")})
        EXPECT_EQ(CollideGetShape(geometry, box, bad), nullptr) << bad;
    // The five pointers hold five references, "one" and "again" being the same shape released
    // twice.
    for (CPhysShape* shape : {one, two, again, list, first})
        shape->Release();
    set.ClearGeometry();
}

TEST(CollideGeometryTest, OverlapIsStrictAndAnExtentOfZeroOverlapsEverything) {
    CGeometrySet set;
    CollideTestLoad(&set, CollideTestChunk());
    const CGeometry* sized = set.GetGeometry(0);  // extent 12: 384 game units
    const CGeometry* empty = set.GetGeometry(1);
    const MathRect rect = {1000, 1000, 2000, 2000};
    // Extent 12 times 32 gives a half side of 384. At x = 616 the square ends at exactly 1000, the
    // rectangle's edge, and touching does not count; at 617 it reaches 1001 and overlaps. On the
    // far side 2384 - 384 = 2000 only touches, while 2383 - 384 = 1999 overlaps.
    const struct {
        float x, y;
        bool overlaps;
    } cases[] = {
        {1500, 1500, true}, {616, 1500, false}, {617, 1500, true},
        {2384, 1500, false}, {1500, 2383, true}, {1500, 616, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CollideGeometryOverlaps(sized, c.x, c.y, rect), c.overlaps) << c.x << " " << c.y;
        EXPECT_TRUE(CollideGeometryOverlaps(empty, c.x, c.y, rect));
    }
    EXPECT_TRUE(CollideGeometryOverlaps(empty, -1e6f, 1e6f, rect));
}

TEST(CollideGeometryTest, TreeCodeHeaderCheck) {
    // The data is a 20-byte header, the code, and one more byte: code size 5 needs exactly 26
    // bytes, so 25 and 27 both fail. Size -1 with 20 bytes and size 10000000 with 10000021 satisfy
    // that sum and are still refused, so the code size has its own limits.
    const struct {
        int32_t codeSize;
        uint32_t bytes;
        float offset;
        bool passes;
    } cases[] = {
        {0, 21, 0, true},          {5, 26, 1e8f, true},  {5, 25, 0, false},
        {5, 27, 0, false},         {-1, 20, 0, false},   {0, 21, -1e9f, false},
        {0, 21, __builtin_nanf(""), false}, {10000000, 10000021, 0, false},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes(std::max<uint32_t>(c.bytes, 20), 0);
        // Bytes 8 and 16 are the third offset float and the code size, the two header fields the
        // cases vary. The rest stays zero.
        std::memcpy(bytes.data() + 8, &c.offset, sizeof(c.offset));
        std::memcpy(bytes.data() + 16, &c.codeSize, sizeof(c.codeSize));
        CollideMoppHeader header = {};
        EXPECT_EQ(CollideMoppHeaderRead(bytes.data(), c.bytes, &header), c.passes) << c.codeSize << " " << c.bytes;
        // A refused header must leave the output untouched, so the zero it was set to is still
        // there.
        EXPECT_EQ(header.byteCodeSize, c.passes ? c.codeSize : 0);
    }
}

TEST(CollideGeometryTest, FileReferencesAreArchiveIdsOrNamesInsideTheGameData) {
    const char16_t archiveId[] = {0x100 + 5, 0x100, 0};
    // The refused names cover a leading slash or backslash, a drive letter, "." and ".." parts, an
    // empty part between two slashes, a name ending in a slash, and an empty or null reference.
    const struct {
        const char16_t* reference;
        bool allowed;
    } cases[] = {
        {archiveId, true},          {u"Collide/Rock.pf", true}, {u"rock.pf", true},
        {u"/etc/passwd", false},    {u"\\share\\x.pf", false},  {u"C:rock.pf", false},
        {u"a/../../x.pf", false},   {u"./x.pf", false},         {u"a//x.pf", false},
        {u"", false},               {nullptr, false},           {u"a/", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CollideFileRefAllowed(c.reference), c.allowed);
}

// Collision files lie in a folder that becomes the working folder, so that
// their names are relative.
class CollideGeometryFileTest : public CCollideTestFolderTest {
protected:

    // The name is relative to the working folder, so the same string can be given to
    // LoadGeometryFile afterwards.
    static void Write(const std::string& name, const CollideChunkDesc& desc) {
        CollideTestFile file = CollideTestWrite(desc);
        TFArray<uint8_t> bytes;
        file->Save(&bytes);
        TestWriteFile(name, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }

};

TEST_F(CollideGeometryFileTest, LoadsOnceByNameAndRemembersAWrongGeometryCount) {
    CollideChunkDesc one = CollideTestChunk();
    one.geometries.resize(1);
    Write("rock.pf", one);
    Write("pair.pf", CollideTestChunk());
    CGeometrySet set;
    CGeometry* rock = set.LoadGeometryFile(u"Rock", u"rock.pf");
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(rock->GetAnimationCount(), 3u);
    // With the file gone, the second load can only succeed by finding the stored geometry, which
    // it does under a name in different case.
    std::filesystem::remove("rock.pf");
    EXPECT_EQ(set.LoadGeometryFile(u"ROCK", u"rock.pf"), rock);

    CLogCatcher log;
    // The pack has two geometries, so an empty one is stored as "Pair" and the answer is null
    // without a log line. The second call, after the file is removed, stays silent too because the
    // name is already known; a new attempt to open the file would log an error.
    EXPECT_EQ(set.LoadGeometryFile(u"Pair", u"pair.pf"), nullptr);
    std::filesystem::remove("pair.pf");
    EXPECT_EQ(set.LoadGeometryFile(u"Pair", u"pair.pf"), nullptr);
    EXPECT_EQ(log.Count(), 0u);
    // Rock and the empty Pair.
    EXPECT_EQ(set.GetGeometryCount(), 2u);
}

TEST_F(CollideGeometryFileTest, MissingOrRefusedFilesFailAndAreTriedAgain) {
    Write("rock.pf", CollideChunkDesc{});
    const std::string outside = m_folder.Path("outside.pf");
    Write("outside.pf", CollideTestChunk());
    // Widens the path one byte at a time, which is right for ASCII paths only. The string must
    // outlive the table below, which keeps its c_str pointer.
    const std::u16string outsidePath(outside.begin(), outside.end());
    const struct {
        const char16_t* file;
    } cases[] = {{u"none.pf"}, {outsidePath.c_str()}, {u"../outside.pf"}};
    for (const auto& c : cases) {
        // A fresh set and log catcher per case, so that a line or a stored name from one case
        // cannot satisfy the next.
        CGeometrySet set;
        CLogCatcher log;
        EXPECT_EQ(set.LoadGeometryFile(u"Rock", c.file), nullptr);
        EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Unable to load geometry file 0x0"));
        // Unlike a wrong geometry count, a file that cannot be had leaves nothing under the name,
        // so a later call tries again.
        EXPECT_EQ(set.FindGeometry(u"Rock"), nullptr);
    }
    // A file whose chunk has no geometry stores an empty one under the name.
    CGeometrySet set;
    EXPECT_EQ(set.LoadGeometryFile(u"Rock", u"rock.pf"), nullptr);
    EXPECT_NE(set.FindGeometry(u"Rock"), nullptr);
}

// A file-id name without an archive for file-id paths (a test program
// without game data): no geometry, an Error line naming the file, no
// assertion in the file layer, and tried again later.
TEST(CollideGeometryFileIdTest, WithoutAnArchiveAFileIdNameLoadsNoGeometry) {
    // The expected error line depends on this precondition, so the test stops here when an archive
    // is mounted.
    ASSERT_FALSE(FileIdPathsHaveArchive()) << "the test program mounts no archive";
    char16_t name[3] = {};
    // 150270 is 0x24afe, the number the error line shows. The path takes two characters, and the
    // zeroed third ends the string.
    MakeArchiveFileIdPath(150270, name);
    CGeometrySet set;
    CAssertCatcher asserts;
    CLogCatcher log;
    EXPECT_EQ(set.LoadGeometryFile(name, name), nullptr);
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Unable to load geometry file 0x24afe: no archive holds the game data"));
    EXPECT_EQ(set.FindGeometry(name), nullptr);
}

}  // namespace
