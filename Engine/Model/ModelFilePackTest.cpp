// Model files written by the model pack builder: a skinned mesh with two
// coarser lists, a skeleton file, a bank with imports and broken variants,
// read through the asset layer from the test archive.

#include "Engine/Gr/GrGeo.h"
#include "Engine/Model/ModelFileInt.h"
#include "Engine/Model/ModelFileTestUtil.h"
#include "Tests/LogCatcher.h"
#include "Tests/ModelTestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace NModel;

namespace {

size_t PackErrorsWith(const CLogCatcher& log, const std::u16string& part) {
    size_t count = 0;
    for (const std::u16string& text : log.Texts(LOG_SEVERITY_ERROR))
        count += text.find(part) != std::u16string::npos;
    return count;
}

class ModelFilePackTest : public CModelFileTest {};

}  // namespace

// The skinned file loads whole: skeleton, meshes with both coarser lists,
// clips, mask and mirror spec; its two permutations get no materials.
TEST_F(ModelFilePackTest, TheSkinnedFileLoads) {
    CLogCatcher log;
    CModelFile* file = Stored(0x3201, ModelTestFiles::Image(ModelTestFiles::SkinnedTwoLodText()));
    file->Advance(true);
    EXPECT_TRUE(log.Texts(LOG_SEVERITY_ERROR).empty());
    ASSERT_TRUE(file->CheckLoadStage(LOAD_STAGE_LOADED));
    EXPECT_EQ(file->m_materials.Count(), 0u);
    EXPECT_EQ(ModelFileSkeletonBoneCount(file->m_skeletonData), 5u);
    EXPECT_EQ(file->m_skeletonData->trackMasks.Count(), 1u);
    EXPECT_NE(file->m_skeletonData->mirrorSpec.mirrorSpec.Count(), 0u);
    ASSERT_NE(file->m_animBank, nullptr);
    ASSERT_EQ(file->m_animBank->animations.Count(), 2u);
    EXPECT_STREQ(ModelUtilGetGrannyAnim(file->m_animBank->animations.Data()[0].Get())->Name.Get(), "Walk");
    EXPECT_NE(file->m_propertyData, nullptr);
    ASSERT_EQ(file->m_geomData->meshes.Count(), 1u);
    EXPECT_EQ(file->GetMeshIndexSetCount(0), 3u);
    EXPECT_TRUE(file->HasAllLodIndices());

    CIGrGeoset* lod1 = nullptr;
    CIGrGeoset* lod2 = nullptr;
    CIGrGeoset* full = file->CreateGeosets(0, ModelFileKitSkeleton(file->m_skeletonData), &lod1, &lod2);
    ASSERT_NE(full, nullptr);
    ASSERT_NE(lod1, nullptr);
    ASSERT_NE(lod2, nullptr);
    EXPECT_EQ(GrGeoGetIndexCount(full), 18u);
    EXPECT_EQ(GrGeoGetIndexCount(lod1), 9u);
    EXPECT_EQ(GrGeoGetIndexCount(lod2), 3u);
    EXPECT_EQ(GrGeoGetVertexCount(full), 8u);
    for (CIGrGeoset* geoset : {full, lod1, lod2})
        GrGeoRelease(geoset);
}

// A mesh on a separate skeleton file, and a bank naming its imports.
TEST_F(ModelFilePackTest, ASkeletonFileAndABank) {
    CLogCatcher log;
    CModelFile* skeletonFile =
        FromMemory(u"Models/Rig.modl", ModelTestFiles::Image(ModelTestFiles::SkeletonFileText()));
    CModelFile* file =
        FromMemory(u"Models/Body.modl", ModelTestFiles::Image(ModelTestFiles::OnSkeletonFileText("Models/Rig.modl")));
    file->Advance(true);
    EXPECT_TRUE(log.Texts(LOG_SEVERITY_ERROR).empty());
    ASSERT_TRUE(file->IsReady());
    EXPECT_TRUE(file->CheckLoadStage(LOAD_STAGE_LOADED));
    EXPECT_EQ(file->m_skeletonModelFile, skeletonFile);
    EXPECT_EQ(file->m_skeletonData, skeletonFile->GetSkeletonData());
    EXPECT_EQ(ModelFileSkeletonBoneCount(file->m_skeletonData), 5u);

    CModelFile* bank = Stored(0x3212, ModelTestFiles::Image(ModelTestFiles::BankText()));
    bank->Advance(true);
    ASSERT_TRUE(bank->CheckLoadStage(LOAD_STAGE_LOADED));
    ASSERT_NE(bank->m_animBank, nullptr);
    EXPECT_EQ(bank->m_animBank->imports.Count(), 2u);
    EXPECT_EQ(bank->m_animBank->animations.Count(), 2u);
}

// Broken variants: blobs past their ends and another pack type fail the
// file with one Error line; a file of the MODL chunk alone loads empty.
TEST_F(ModelFilePackTest, BrokenVariants) {
    using namespace ModelTestFiles;
    const struct {
        EBroken broken;
        const char16_t* error;
    } cases[] = {
        {BROKEN_ANIMATION_PAST_END, u"fails its check"},
        {BROKEN_TRACK_MASK_PAST_END, u"track mask 0 fails its check"},
        {BROKEN_MIRROR_PAST_END, u"mirror spec 0 fails its check"},
        {BROKEN_PACK_TYPE, u"is not a valid model file"},
    };
    uint32_t fileId = 0x3220;
    for (const auto& item : cases) {
        SCOPED_TRACE(int(item.broken));
        CLogCatcher log;
        CModelFile* file = Stored(fileId++, Image(BrokenText(item.broken)));
        file->Advance(true);
        EXPECT_TRUE(file->CheckLoadStage(LOAD_STAGE_FAILED));
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
        EXPECT_EQ(PackErrorsWith(log, item.error), 1u);
        ASSERT_NE(file->m_skeletonData, nullptr);
        EXPECT_STREQ(file->m_skeletonData->grannyModel->Name.Get(), "Load Failure");
    }

    CModelFile* modlOnly = Stored(fileId, Image(BrokenText(BROKEN_MISSING_CHUNKS)));
    modlOnly->Advance(true);
    EXPECT_TRUE(modlOnly->CheckLoadStage(LOAD_STAGE_LOADED));
    EXPECT_EQ(modlOnly->m_geomData->meshes.Count(), 0u);
    EXPECT_EQ(modlOnly->m_skeletonData, nullptr);
    EXPECT_EQ(modlOnly->m_animationData, nullptr);
}
