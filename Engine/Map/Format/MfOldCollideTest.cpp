// The collision chunk's conversion steps: search codes moved onto the
// meshes (version 8), the default surface for meshes stored without one
// (version 12), meshes turned into collisions and mesh references
// into animations (version 13), the old data they refuse, and the chains
// from every readable version to the collision scene's geometries.

#include "Engine/Map/Format/MfOldCollide.h"
#include "Engine/Map/Format/MfOldMiscTestUtil.h"

#include "Core/Platform/Common/Mem.h"
#include "Engine/Map/Collide/CollideGeometry.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using NPackFile::CRecordHeap;

class MfOldCollideTest : public CMfOldTest {
protected:
    const PackMapCollideV14* Newest(IPackFile* file) {
        return Lock<PackMapCollideV14>(file, COLLIDE_VERSION, g_packMapCollideV14Def);
    }
};

// Two meshes whose first sizes name code 0 both take that code's bytes,
// one copy in the heap, and their first sizes' scales.
TEST_F(MfOldCollideTest, MeshesWhoseSizesNameOneCodeShareItsBytes) {
    const auto* old = Sample<PackMapCollideV7>(COLLIDE_FOURCC, 7);
    ASSERT_NE(old, nullptr);
    auto* next = static_cast<PackMapCollideV8*>(m_heap.Alloc(sizeof(PackMapCollideV8)));
    next->meshes.Set(static_cast<PackMapCollideMeshV8*>(m_heap.Alloc(2 * sizeof(PackMapCollideMeshV8))), 2);
    MfCollideToV8(nullptr, old, next, &m_heap);
    const PackMapCollideMeshV8* meshes = next->meshes.Data();
    EXPECT_EQ(meshes[0].moppCodeScale, 2.0f);
    EXPECT_EQ(meshes[1].moppCodeScale, 3.0f);
    EXPECT_EQ(meshes[0].moppCodeData.Data(), meshes[1].moppCodeData.Data());
    EXPECT_EQ(MfTestArray(meshes[1].moppCodeData), MfTestArray(old->moppCodes.Data()[0].cookedData));
}

// Version 7 to 14: the meshes become collisions with the codes their first
// sizes name, the five mesh references of the two geometries five
// animations, and the models after the meshes are carried.
TEST_F(MfOldCollideTest, TheOldestLayoutReachesTheNewestWithAnimationsInOrder) {
    const auto* old = Sample<PackMapCollideV7>(COLLIDE_FOURCC, 7);
    const std::vector<uint8_t> code0 = MfTestArray(old->moppCodes.Data()[0].cookedData);
    MapPackTestFile file = Convert(old);
    const PackMapCollideV14* chunk = Newest(file.get());
    ASSERT_NE(chunk, nullptr);
    ASSERT_EQ(chunk->collisions.Count(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(MfTestArray(chunk->collisions.Data()[i].moppCodeData), code0) << i;
        EXPECT_EQ(MfTestArray(chunk->collisions.Data()[i].indices), (std::vector<uint16_t>{0, 1, 2}));
        EXPECT_EQ(chunk->collisions.Data()[i].vertices.Data()[1].v[0], float(i) * 10.0f + 4.0f);
    }
    EXPECT_EQ(chunk->blockers.Count(), 0u);
    ASSERT_EQ(chunk->animations.Count(), 5u);
    const PackMapCollideAnimationV14* animations = chunk->animations.Data();
    EXPECT_EQ(animations[0].sequence[0], 1u);
    EXPECT_EQ(animations[0].sequence[1], 1u);
    // The last reference names no mesh: its index of all ones is kept.
    const uint32_t collisions[5] = {0, 1, 0, 1, COLLIDE_INDEX_NONE};
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(MfTestArray(animations[i].collisionIndices), std::vector<uint32_t>{collisions[i]}) << i;
        EXPECT_EQ(animations[i].blockerIndices.Count(), 0u);
    }
    ASSERT_EQ(chunk->geometries.Count(), 2u);
    EXPECT_EQ(MfTestArray(chunk->geometries.Data()[0].animations), (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(MfTestArray(chunk->geometries.Data()[1].animations), (std::vector<uint32_t>{2, 3, 4}));
    EXPECT_EQ(chunk->geometries.Data()[1].quantizedExtents, 5u);
    ASSERT_EQ(chunk->propModels.Count(), 1u);
    EXPECT_EQ(uint64_t(chunk->propModels.Data()[0].propId), 7u);
    EXPECT_EQ(chunk->propModels.Data()[0].geometryIndex, 1u);
}

// Debug lines that are warnings.
std::vector<std::u16string> MfTestWarnings(const CLogCatcher& log) {
    std::vector<std::u16string> warnings;
    for (const std::u16string& line : log.Texts(LOG_SEVERITY_DEBUG)) {
        if (line.starts_with(u"Warning: "))
            warnings.push_back(line);
    }
    return warnings;
}

// Every readable version reaches version 14, and the collision scene loads
// its geometries: two, of two and three animations, and both collisions.
// Meshes stored before version 12 have no surfaces: they take the map's
// default surface, with one Warning line for the chunk. Versions below 6
// have no layout and are dropped.
TEST_F(MfOldCollideTest, EveryReadableVersionLoadsIntoTheCollisionScene) {
    for (uint32_t version = MF_COLLIDE_FIRST_LAYOUT; version < COLLIDE_VERSION; ++version) {
        SCOPED_TRACE(version);
        CLogCatcher log;
        MapPackTestFile file = Convert(Sample<void>(COLLIDE_FOURCC, version));
        const PackMapCollideV14* chunk = Newest(file.get());
        ASSERT_NE(chunk, nullptr);
        MapCollide::CGeometrySet set;
        set.LoadGeometryChunk(chunk, nullptr);
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{});
        const std::vector<std::u16string> warnings = MfTestWarnings(log);
        if (version < 12) {
            EXPECT_EQ(warnings, std::vector<std::u16string>{
                                    u"Warning: Collide: 2 collision meshes stored before version 12 have no "
                                    u"surface; they take the map's default surface 0"});
        } else {
            EXPECT_EQ(warnings, std::vector<std::u16string>{});
        }
        const uint32_t animationCount = version == 13 ? 2 : 5;
        EXPECT_EQ(set.GetGeometryCount(), 2u);
        EXPECT_EQ(set.GetCollisionCount(), 2u);
        EXPECT_EQ(set.GetAnimationCount(), animationCount);
        EXPECT_EQ(set.GetGeometry(1)->GetAnimationCount(), version == 13 ? 1u : 3u);
        const uint16_t surface = version >= 12 ? 10 : COLLIDE_DEFAULT_SURFACE;
        EXPECT_EQ(MfTestArray(chunk->collisions.Data()[1].surfaces), std::vector<uint16_t>{surface});
        const uint32_t pair[2] = {set.GetGeometry(1)->GetAnimation(0)->sequence[0],
                                  set.GetGeometry(1)->GetAnimation(0)->sequence[1]};
        // Geometry 1 begins with collision 1 at version 13, else with collision 0.
        const uint16_t firstSurface = version == 13 ? 10 : version == 12 ? 9 : COLLIDE_DEFAULT_SURFACE;
        EXPECT_EQ(MapCollide::CollideGetTriangleSurface(set.GetGeometry(1), pair, 0, 0), firstSurface);
    }
    const auto* sample = Sample<PackMapCollideV7>(COLLIDE_FOURCC, 7);
    m_version = MF_COLLIDE_FIRST_LAYOUT - 1;
    CLogCatcher log;
    MapPackTestFile file = Convert(sample);
    EXPECT_EQ(file->GetChunkVersion(COLLIDE_FOURCC), UINT32_MAX);
}

// A mesh reference to no mesh keeps its index of all ones through writing
// the converted chunk again, and the scene loads it as an animation of no
// collision, without an Error line.
TEST_F(MfOldCollideTest, AReferenceToNoMeshSurvivesRepackingAndNamesNoCollision) {
    for (const uint32_t version : {7u, 12u}) {
        SCOPED_TRACE(version);
        MapPackTestFile converted = Convert(Sample<void>(COLLIDE_FOURCC, version));
        const PackMapCollideV14* chunk = Newest(converted.get());
        ASSERT_NE(chunk, nullptr);
        MapPackTestFile repacked(PackFileCreateEmpty(MapFileType(MAP_TYPE_FULL, 0)));
        ASSERT_TRUE(repacked->WriteChunk(COLLIDE_FOURCC, COLLIDE_VERSION, g_packMapCollideV14Def, chunk));
        TFArray<uint8_t> bytes;
        repacked->Save(&bytes);
        void* image = MEM_ALLOC(MEM_ARENA_DEFAULT, bytes.Count(), MEM_CATEGORY_PACKFILE);
        std::memcpy(image, bytes.Ptr(), bytes.Count());
        MapPackTestFile reread(PackFileCreateDefault(PACKFILE_CREATE_TRANSFER_OWNERSHIP, bytes.Count(), image));
        ASSERT_NE(reread.get(), nullptr);
        const PackMapCollideV14* again = Newest(reread.get());
        ASSERT_NE(again, nullptr);
        ASSERT_EQ(again->animations.Count(), 5u);
        EXPECT_EQ(MfTestArray(again->animations.Data()[4].collisionIndices),
                  std::vector<uint32_t>{COLLIDE_INDEX_NONE});
        MapCollide::CGeometrySet set;
        CLogCatcher log;
        set.LoadGeometryChunk(again, nullptr);
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{});
        ASSERT_EQ(set.GetGeometry(1)->GetAnimationCount(), 3u);
        EXPECT_EQ(set.GetGeometry(1)->GetAnimation(2)->collisionCount, 0u);
        EXPECT_EQ(set.GetGeometry(1)->GetAnimation(1)->collisionCount, 1u);
    }
}

// Old meshes that contradict the codes: the chunk is dropped with an Error
// line, and the collision filter of a geometry file does the same.
TEST_F(MfOldCollideTest, MeshesWithoutSizesOrWithCodesPastTheCodesAreRefused) {
    struct Case {
        uint32_t mesh;
        uint32_t sizeCount;
        uint32_t code;
        const char* reason;
    };
    const Case cases[] = {
        {1, 0, 0, "collideOld->meshArray[i].meshSizeCount > 0"},
        {1, 1, 2, "collideOld->moppCodeCount > oldSize->moppCodeIndex"},
        {0, 1, UINT32_MAX, "collideOld->moppCodeCount > oldSize->moppCodeIndex"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        for (bool geometryFile : {false, true}) {
            auto* old = Sample<PackMapCollideV7>(COLLIDE_FOURCC, 7);
            PackMapCollideMeshV7& mesh = old->meshes.Data()[c.mesh];
            mesh.sizes.SetCount(c.sizeCount);
            mesh.sizes.Data()[0].moppCodeIndex = c.code;
            CLogCatcher log;
            MapPackTestFile file = Write(old);
            if (geometryFile)
                CollideApplyHavokFilter(file.get());
            else
                MapApplyChunkFilters(file.get(), MAP_TYPE_FULL, u"maps/old");
            EXPECT_EQ(file->GetChunkVersion(COLLIDE_FOURCC), UINT32_MAX);
            EXPECT_TRUE(MfTestRefused(log, c.reason));
        }
    }
}

}  // namespace
