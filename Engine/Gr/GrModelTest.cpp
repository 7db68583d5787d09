/*
 * Follows models through their life: creation with its references, ids and flags, release, and the
 * flush that frees their slots and chunks. Resetting a handle releases the model, but while frees
 * are deferred its slot and data stay until GrModelFlushFrees, so most checks compare a count
 * before the release with one after the flush. Other tests cover the dirty count, release commands
 * for the driver, scene membership and data replaced while bounds jobs are listed.
 */
#include "Engine/Gr/GrModelTestUtil.h"

#include "Engine/Gr/Dev/GrDevice.h"
#include "Engine/Gr/GrMaterialInt.h"
#include "Engine/Gr/GrModelQueue.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/Model/Windows/GrSubmodelWin.h"

#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class GrModelTest : public GrModelTestDevice {};

// Copies the four bytes as they lie in memory, so a colour given to creation as 0x11223344 reads
// back as the same number.
uint32_t GrModelTestColour(const GrSubmodel& submodel) {
    uint8_t rgba[4];
    GrSubmodelGetColor(submodel.renderData, rgba);
    uint32_t colour = 0;
    std::memcpy(&colour, rgba, sizeof(colour));
    return colour;
}

}  // namespace

TEST_F(GrModelTest, ANewModelHoldsItsGeometryAndMaterialPerSubmodel) {
    // Taken before creation, since the fixture holds references of its own.
    const uint32_t geosetRefs = m_geoset->GetRefCount();
    const uint32_t materialRefs = m_material->GetRefCount();
    GrModelTestPtr model = MakeGeoset(2);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetRefCount(), 1u);
    EXPECT_EQ(model->IdType(), uint32_t(DDI_ID_MODEL));
    EXPECT_EQ(m_geoset->GetRefCount(), geosetRefs + 4);  // base and active of each
    // One reference for each of the two submodels.
    EXPECT_EQ(m_material->GetRefCount(), materialRefs + 2);
    int32_t geosetId = 0, bufferId = 0;
    GrGeoGetIds(m_geoset.get(), &geosetId, &bufferId);
    for (uint32_t s = 0; s < 2; ++s) {
        const GrSubmodel& submodel = model->m_submodel[s];
        EXPECT_EQ(submodel.type, uint32_t(DDI_ID_GEOSET));
        EXPECT_EQ(submodel.ownerId, model->DdiId());
        EXPECT_EQ(submodel.index, s);
        EXPECT_EQ(submodel.geometryId, geosetId);
        EXPECT_EQ(submodel.bufferId, bufferId);
        // No view has queued the submodel yet.
        EXPECT_EQ(submodel.viewId, -1);
        // The occlusion object leads back to its submodel by address, so a submodel must not move
        // while the object lives.
        EXPECT_EQ(submodel.occlusion->GetUserPointer(), reinterpret_cast<uintptr_t>(&submodel));
        EXPECT_EQ(submodel.occlusion->GetMask(), 8u);
        EXPECT_EQ(submodel.mirrorOcclusion, nullptr);
    }
    model.reset();
    // The counts are compared only after the flush, because a release may leave the freeing to it.
    GrModelFlushFrees();
    EXPECT_EQ(m_geoset->GetRefCount(), geosetRefs);
    EXPECT_EQ(m_material->GetRefCount(), materialRefs);
}

TEST_F(GrModelTest, AModelWithoutSubmodelsHasDataAndNoPalette) {
    GrModelTestPtr model = MakeGeoset(0);
    ASSERT_NE(model, nullptr);
    const GrModelBlob& blob = *GrModelGetBlob(model.get());
    EXPECT_EQ(blob.counts, (GrModelCounts{0, 0, 0, 0}));
    EXPECT_NE(blob.data, nullptr);  // the bounds calculation reads its world bound
    Transform* palette = nullptr;
    EXPECT_EQ(GrModelGetTransforms(model.get(), &palette), 0u);
}

TEST_F(GrModelTest, EnablesAndColoursSetTheStartingFlagsAndColour) {
    // The 7 shows that an enable is a yes or no and is not copied into the flags: it gives the
    // same 0x800000FF as no array at all. A zero clears every flag but leaves the colour white.
    const uint8_t enables[2] = {0, 7};
    const uint32_t colours[2] = {0x11223344, 0x80FF00FF};
    struct Case {
        const uint8_t* enables;
        const uint32_t* colours;
        uint32_t flags[2];
        uint32_t colour[2];
    } cases[] = {
        {nullptr, nullptr, {0x800000FF, 0x800000FF}, {0xFFFFFFFF, 0xFFFFFFFF}},
        {enables, nullptr, {0, 0x800000FF}, {0xFFFFFFFF, 0xFFFFFFFF}},
        {nullptr, colours, {0x800000FF, 0x800000FF}, {0x11223344, 0x80FF00FF}},
    };
    for (const Case& c : cases) {
        GrModelTestPtr model = Make(2, m_geoset.get(), 0, c.enables, c.colours);
        ASSERT_NE(model, nullptr);
        for (uint32_t s = 0; s < 2; ++s) {
            EXPECT_EQ(model->m_submodel[s].flags, c.flags[s]) << s;
            EXPECT_EQ(GrModelTestColour(model->m_submodel[s]), c.colour[s]) << s;
        }
    }
}

TEST_F(GrModelTest, NullArraysAndElementsAreRefused) {
    CIGrGeometry* geometry = m_geoset.get();
    CIGrGeometry* noGeometry = nullptr;
    CIGrMaterial* noMaterial = nullptr;
    // A null array is reported under the name of its argument, while a null element inside an
    // array is reported as a failed result.
    struct Case {
        CIGrGeometry* const* geometries;
        CIGrMaterial* const* materials;
        const char* assertion;
    } cases[] = {
        {nullptr, &m_material, "geoset"},
        {&geometry, nullptr, "material"},
        {&noGeometry, &m_material, "result"},
        {&geometry, &noMaterial, "result"},
    };
    for (const Case& c : cases) {
        // One catcher per case, so an assertion from an earlier case cannot satisfy a later one.
        CAssertCatcher asserts;
        EXPECT_EQ(GrModelCreate(1, c.geometries, c.materials, 0, nullptr, nullptr), nullptr);
        EXPECT_TRUE(asserts.Saw(c.assertion)) << c.assertion;
    }
}

TEST_F(GrModelTest, FreesWaitForTheFlushWhileADeviceExists) {
    const uint32_t chunks = GrModelGetChunkCount();
    GrModelTestPtr model = MakeGeoset(1);
    const GrModelBlob* blob = GrModelGetBlob(model.get());
    // A model takes a free slot if there is one, so a chunk is added only when there was none
    // before.
    EXPECT_EQ(GrModelGetChunkCount(), chunks ? chunks : 1);
    model.reset();
    // The data can still be read because only the flush gives the slot back; after it, this
    // pointer must not be used.
    EXPECT_NE(blob->data, nullptr);  // still reserved
    GrModelFlushFrees();
    EXPECT_EQ(GrModelGetChunkCount(), chunks);
}

TEST_F(GrModelTest, TheFlushLowersTheDirtyCount) {
    const uint32_t before = GrModelGetDirtyCount();
    GrModelTestPtr model = MakeGeoset(1);
    // A new model starts out dirty. Marking or clearing twice moves the count only once, as it
    // counts models and not calls.
    EXPECT_EQ(GrModelGetDirtyCount(), before + 1);
    GrModelClearDirty(model.get());
    GrModelClearDirty(model.get());
    EXPECT_EQ(GrModelGetDirtyCount(), before);
    GrModelMarkDirty(model.get());
    GrModelMarkDirty(model.get());
    EXPECT_EQ(GrModelGetDirtyCount(), before + 1);
    // Released while dirty, so the flush itself has to take the model out of the count.
    model.reset();
    GrModelFlushFrees();
    EXPECT_EQ(GrModelGetDirtyCount(), before);
}

// Chunk 0 full, chunk 1 full, chunk 2 with one model: emptying chunk 0
// moves chunk 2 to index 0 with its free-slot mark.
TEST_F(GrModelTest, FreeingTheLastModelOfAChunkReleasesIt) {
    // The chunk indices below are absolute, so the test needs to start with no chunks.
    ASSERT_EQ(GrModelGetChunkCount(), 0u) << "a model of another test is still alive";
    std::vector<GrModelTestPtr> models;
    for (uint32_t i = 0; i < 2 * GR_MODEL_CHUNK_COUNT + 1; ++i)
        models.push_back(MakeGeoset(0));
    ASSERT_EQ(GrModelGetChunkCount(), 3u);
    // Kept as a pointer because the chunk's index changes while its address does not.
    GrModelChunk* third = GrModelGetChunkAt(2);
    EXPECT_EQ(GrModelGetChunk(models.back().get()), third);
    EXPECT_FALSE(GrModelChunkHasFreeMark(0));
    EXPECT_FALSE(GrModelChunkHasFreeMark(1));
    EXPECT_TRUE(GrModelChunkHasFreeMark(2));
    // Empties the handles without shrinking the vector, so the last entry still holds the one
    // model in the third chunk.
    for (uint32_t i = 0; i < GR_MODEL_CHUNK_COUNT; ++i)
        models[i].reset();
    GrModelFlushFrees();
    ASSERT_EQ(GrModelGetChunkCount(), 2u);
    EXPECT_EQ(GrModelGetChunkAt(0), third);
    // Index 0 now has the mark that came with the third chunk, index 1 is still full, and index 2
    // must not keep a stale mark.
    EXPECT_TRUE(GrModelChunkHasFreeMark(0));
    EXPECT_FALSE(GrModelChunkHasFreeMark(1));
    EXPECT_FALSE(GrModelChunkHasFreeMark(2));
    GrModelTestPtr next = MakeGeoset(0);
    EXPECT_EQ(GrModelGetChunk(next.get()), third);
    // Slot 0 belongs to the last model of the vector, so the next one gets slot 1 of the same
    // chunk.
    EXPECT_EQ(next->SlotIndex(), 1u);
    models.clear();
    next.reset();
    GrModelFlushFrees();
    EXPECT_EQ(GrModelGetChunkCount(), 0u);
}

namespace {

// The releases waiting in the device's release queue.
std::vector<std::pair<uint32_t, int32_t>> GrModelTestQueuedReleases(const CIGrDevice& device) {
    std::vector<std::pair<uint32_t, int32_t>> released;
    const TFArray<uint8_t>& records = device.m_queues[GR_QUEUE_RELEASE];
    // Records of several types and sizes lie one after another, each giving its own length in its
    // header. They are copied out because a byte offset need not suit the alignment of the
    // command.
    for (uint32_t offset = 0; offset < records.Count();) {
        GrCmdReleaseId cmd;
        std::memcpy(&cmd, records.Ptr() + offset, sizeof(cmd));
        if (cmd.hdr.type == GR_CMD_RELEASE_ID)
            released.emplace_back(cmd.kind, cmd.id);
        offset += cmd.hdr.bytes;
    }
    return released;
}

}  // namespace

TEST_F(GrModelTest, TheDeviceGetsOneReleasePerModelIdItHolds) {
    GrModelTestPtr seen = MakeGeoset(1);
    GrModelTestPtr unseen = MakeGeoset(1);
    const int32_t id = seen->DdiId();
    // Marks the id as known to the driver. The second model's id is not marked, so its release
    // sends no command.
    GrIdMarkDriverData(DDI_ID_MODEL, id);
    ASSERT_TRUE(GrModelTestQueuedReleases(*m_device).empty());
    seen.reset();
    unseen.reset();
    GrModelFlushFrees();
    EXPECT_EQ(GrModelTestQueuedReleases(*m_device), (std::vector<std::pair<uint32_t, int32_t>>{{DDI_ID_MODEL, id}}));
    CAssertCatcher asserts;
    // Hands the queued command to the recording driver, which must receive the same single release
    // without an assertion.
    GrDevFlush();
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_EQ(m_driver.m_releases, (std::vector<std::pair<uint32_t, int32_t>>{{DDI_ID_MODEL, id}}));
}

TEST_F(GrModelTest, AModelAddedTwiceIsListedOnceAtTheEnd) {
    CIGrScene* scene = GrSceneCreate();
    GrModelTestPtr a = MakeGeoset(0);
    GrModelTestPtr b = MakeGeoset(0);
    GrSceneAddModel(scene, a.get());
    GrSceneAddModel(scene, b.get());
    // Adding the first model again moves it behind the second instead of listing it twice.
    GrSceneAddModel(scene, a.get());
    TFArray<CIGrModel*> listed;
    GrSceneGetModels(scene, &listed);
    EXPECT_EQ(std::vector<CIGrModel*>(listed.begin(), listed.end()), (std::vector<CIGrModel*>{b.get(), a.get()}));
    // The release alone takes the model out of the scene; no flush is called.
    a.reset();
    // Emptied first, so that only the second listing is compared.
    listed.SetCount(0);
    GrSceneGetModels(scene, &listed);
    EXPECT_EQ(std::vector<CIGrModel*>(listed.begin(), listed.end()), (std::vector<CIGrModel*>{b.get()}));
    b.reset();
    scene->DecRef();
}

// While bounds jobs are listed, a dirty model's old data survives its
// replacement until the next flush, which drops the slot's snapshot bit.
TEST_F(GrModelTest, ReplacedDataWaitsForTheBoundsJobs) {
    GrModelTestPtr model = MakeGeoset(1);
    const Transform one = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
    // Gives the data room for one instance, so the next call has the same counts and can reuse it.
    GrModelSetInstances(model.get(), 1, &one, nullptr);
    const GrModelBlob& blob = *GrModelGetBlob(model.get());
    uint8_t* kept = blob.data;
    GrModelSetInstances(model.get(), 1, &one, nullptr);
    EXPECT_EQ(blob.data, kept);  // same counts, no jobs: reused
    GrModelChunk* chunk = GrModelGetChunk(model.get());
    const uint32_t slot = model->SlotIndex();
    // Sets by hand the bit that marks the slot as part of a bounds snapshot, 32 slots to a word.
    chunk->snapshot[slot / 32] |= 1u << (slot % 32);
    // Any pointer will do, since only the list's count matters: while it is not zero, the old data
    // may still be read by a job.
    JmJob* job = reinterpret_cast<JmJob*>(uintptr_t(16));  // never run
    GrModelGetBoundsJobList()->Add(job);
    GrModelSetInstances(model.get(), 1, &one, nullptr);
    EXPECT_NE(blob.data, kept);
    EXPECT_EQ(std::memcmp(GrModelBlobInstances(blob)->transforms, &one, sizeof(one)), 0);
    // Taken out before the flush, so nothing treats the made-up pointer as a job.
    GrModelGetBoundsJobList()->SetCount(0);
    // The bit outlives the replacement and goes only with the flush.
    EXPECT_NE(chunk->snapshot[slot / 32] & (1u << (slot % 32)), 0u);
    GrModelFlushFrees();
    EXPECT_EQ(chunk->snapshot[slot / 32] & (1u << (slot % 32)), 0u);
}

// A model released while the bounds jobs run (frees deferred) is gone
// though its slot is not yet free: the texture level-of-detail pass, which
// visits every slot in use, leaves it alone.
TEST_F(GrModelTest, TheTextureLodPassSkipsAModelReleasedWhileFreesAreDeferred) {
    // Turns on deferral, so the release below leaves its slot in use when the pass visits it.
    GrModelBoundsJobsStart();
    GrModelTestPtr kept = MakeGeoset(1);
    GrModelTestPtr released = MakeGeoset(1);
    released.reset();
    GrModelTextureLodUpdate(Vec3{0.0f, 0.0f, 0.0f});
    GrModelBoundsJobsStop();
    EXPECT_NE(kept.get(), nullptr);
}

TEST_F(GrModelTest, WithoutDeferralAFreeIsFlushedAtOnce) {
    const uint32_t chunks = GrModelGetChunkCount();
    GrModelTestPtr model = MakeGeoset(1);
    // Ends deferral, so the reset below frees the model and its chunk with no flush.
    GrModelBoundsJobsStop();
    model.reset();
    EXPECT_EQ(GrModelGetChunkCount(), chunks);
    // Defers frees again: this release keeps its chunk until the flush in TearDown.
    GrModelBoundsJobsStart();
    model = MakeGeoset(1);
    model.reset();
    EXPECT_EQ(GrModelGetChunkCount(), chunks ? chunks : 1);
}
