/*
 * Tests preloads through the public functions and the manager: counting by request, the step from
 * waiting to ready, lookup by archive id and local path, and the files and materials held. A
 * preload of an unready file passes through two stages, first its own file and then, after the
 * manager's CheckPendingReads, its imports and materials. Several tests call Advance on the file
 * and CheckPendingReads separately to stop between these stages. Caught assertions are compared as
 * text and then cleared.
 */
#include "Engine/Model/ModelFileManagerTestUtil.h"

#include "Engine/ModelFileFormat/ModelFileWrite.h"
#include "Services/Packfile/PackFile.h"

#include <gtest/gtest.h>

namespace NModel {
namespace {

// A model file whose permutations each hold one material of a material
// file that does not exist (with the default texture), and whose bank
// imports the named files.
std::vector<uint8_t> ModelFileTestBank(unsigned permutationCount, const std::vector<std::u16string>& imports) {
    NPackFile::CRecordHeap heap(1u << 20);
    auto* data = ModelFileNew<ModelFileData>(&heap);
    ModelPermutationData* permutations = ModelFileNewArray(&heap, &data->permutations, permutationCount);
    for (unsigned i = 0; i < permutationCount; ++i) {
        // Tokens start at 1, so each permutation has a distinct one that is not zero.
        permutations[i].token = i + 1;
        auto* material = ModelFileNew<ModelMaterialData>(&heap);
        ModelFileSetString(&heap, &material->filename, u"Materials/Missing.amat");
        // The one texture record is left without a filename.
        ModelFileNewArray(&heap, &material->textures, 1);
        ModelFileNewArray(&heap, &permutations[i].materials, 1)[0].Set(material);
    }
    auto* animation = ModelFileNew<ModelFileAnimation>(&heap);
    auto* bank = ModelFileNew<ModelFileAnimationBank>(&heap);
    // The bank is reached through the animation record, so writing that root below takes the bank
    // and its imports along.
    animation->bank.Set(bank);
    ModelAnimationImportData* records = ModelFileNewArray(&heap, &bank->imports, uint32_t(imports.size()));
    for (size_t i = 0; i < imports.size(); ++i)
        ModelFileSetString(&heap, &records[i].filename, imports[i].c_str());
    IPackFile* file = ModelFileCreateEmpty();
    EXPECT_TRUE(ModelFileWriteRoot(file, *data));
    EXPECT_TRUE(ModelFileWriteRoot(file, *animation));
    TFArray<uint8_t> bytes;
    // The packfile is saved to bytes before it is released; the result is a copy that depends on
    // neither the file nor the heap.
    file->Save(&bytes);
    file->Release();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

class ModelFilePreloads : public CModelFileManagerTest {
protected:
    // The file of a name, without a reference.
    CModelFile* FileOf(const char16_t* name) {
        // Passing false for queue keeps the lookup from starting a load, which would disturb the
        // tests of pending files. A name not yet known creates its file.
        return m_manager->FindOrCreate(name, false, MODEL_TEST_CATEGORY, MEM_ARENA_DEFAULT);
    }
};

TEST_F(ModelFilePreloads, EachRequestNeedsItsRelease) {
    ModelFilePreload(u"Models/Tree.mdl", MODEL_TEST_CATEGORY, MEM_ARENA_DEFAULT);
    // The other spelling finds the same preload, whose count becomes 2, while the file keeps the
    // single reference of that preload.
    ModelFilePreload(u"MODELS/tree.mdl", MODEL_TEST_CATEGORY, MEM_ARENA_DEFAULT);
    CModelFile* file = FileOf(u"Models/Tree.mdl");
    EXPECT_EQ(file->m_refCount, 1);  // one reference for the preload
    EXPECT_TRUE(m_manager->IsQueued(file));

    // More releases than requests change nothing.
    m_manager->ReleasePreload(u"Models/Tree.mdl", 3);
    // The caught assertion does not stop the call, so the check after it in ReleasePreload is what
    // leaves the count at 2.
    EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>{"preload->refCount >= count"});
    m_asserts.Clear();

    ModelFileReleasePreload(u"Models/Tree.mdl");
    // The first release takes the count from 2 to 1, so the preload still holds its file.
    EXPECT_EQ(file->m_refCount, 1);
    EXPECT_FALSE(ModelFileIsPreloadReady(u"Models/Tree.mdl"));
    EXPECT_TRUE(m_asserts.Texts().empty());
    ModelFileReleasePreload(u"Models/Tree.mdl");
    // The second release destroys the preload and drops its reference, but the manager still keeps
    // the file object, so the pointer can be read.
    EXPECT_EQ(file->m_refCount, 0);

    // Gone: both calls fail their assertion.
    EXPECT_FALSE(ModelFileIsPreloadReady(u"Models/Tree.mdl"));
    ModelFileReleasePreload(u"Models/Tree.mdl");
    EXPECT_EQ(m_asserts.Texts(),
              (std::vector<std::string>{"preload != NULL", "preload && \"Preload does not exist\""}));
    m_asserts.Clear();
    m_logs.Clear();
}

TEST_F(ModelFilePreloads, ReadinessWaitsForThePassAndThenSticks) {
    ModelFilePreload(u"Models/Rock.mdl", MODEL_TEST_CATEGORY, MEM_ARENA_DEFAULT);
    CModelFile* file = FileOf(u"Models/Rock.mdl");
    // Neither the file nor the preload has moved on yet, so this is the plain waiting case.
    EXPECT_FALSE(ModelFileIsPreloadReady(u"Models/Rock.mdl"));
    // Ready before the frame's pass finished the preload: not yet.
    file->Advance(true);
    ASSERT_TRUE(file->IsReady());
    EXPECT_FALSE(ModelFileIsPreloadReady(u"Models/Rock.mdl"));
    // The pass takes the preload off the waiting list and finishes it; with no imports or
    // materials outstanding, it is ready at once.
    m_manager->CheckPendingReads(0);
    EXPECT_TRUE(ModelFileIsPreloadReady(u"Models/Rock.mdl"));

    // Once ready it stays so, whatever its file does later.
    const uint32_t stage = file->GetLoadStage();
    // Moving the stage back makes the file unready again, which shows that the answer now comes
    // from the preload's own flag. The saved stage is restored before the release.
    file->SetLoadStage(LOAD_STAGE_FILE_LOADED);
    EXPECT_TRUE(ModelFileIsPreloadReady(u"Models/Rock.mdl"));
    file->SetLoadStage(stage);
    ModelFileReleasePreload(u"Models/Rock.mdl");
    m_logs.Clear();
}

TEST_F(ModelFilePreloads, AnArchiveFileIdFindsThePreloadOfItsLocalFile) {
    // The table maps the id to the local file, so the id path and the local path resolve to one
    // key.
    CModelFileTestNameTable table(0x322, "Models/Hut.mdl");
    const std::u16string idPath = GrTexFileTestName(0x322);
    const std::u16string localPath = FileUtilResolvePath(idPath.c_str());
    ModelFilePreload(idPath.c_str(), MODEL_TEST_CATEGORY, MEM_ARENA_DEFAULT);
    EXPECT_EQ(m_manager->FindPreload(idPath.c_str()), m_manager->FindPreload(localPath.c_str()));
    // Needed beside the comparison above, which two null results would also satisfy.
    EXPECT_NE(m_manager->FindPreload(localPath.c_str()), nullptr);
    m_manager->CheckPendingReads(MODEL_FILE_PENDING_BLOCKING);
    EXPECT_TRUE(ModelFileIsPreloadReady(idPath.c_str()));
    ModelFileReleasePreload(idPath.c_str());
    EXPECT_EQ(m_manager->FindPreload(localPath.c_str()), nullptr);
    m_manager->FlushUnused(nullptr, 0);
    m_logs.Clear();
}

// No CheckPendingReads is called here: AddPreload sees a ready file and finishes the preload
// itself. The count of 2 is one reference from Take and one from the preload, and the release
// leaves the first.
TEST_F(ModelFilePreloads, APreloadOfAReadyFileIsFinishedAtOnce) {
    CModelFile* file = Take(u"Models/Bush.mdl");
    file->Advance(true);
    ModelFilePreload(u"Models/Bush.mdl", MODEL_TEST_CATEGORY, MEM_ARENA_DEFAULT);
    EXPECT_TRUE(ModelFileIsPreloadReady(u"Models/Bush.mdl"));
    EXPECT_EQ(file->m_refCount, 2);
    ModelFileReleasePreload(u"Models/Bush.mdl");
    EXPECT_EQ(file->m_refCount, 1);
    file->Release();
    m_logs.Clear();
}

TEST_F(ModelFilePreloads, APreloadHoldsItsImportsAndTheMaterialsOfItsOnePermutation) {
    struct Case {
        const char* what;
        unsigned permutations;
        // The number of materials the preload should hold: one for a single permutation, none for
        // two, although each permutation has a material.
        unsigned materials;
    };
    const Case cases[] = {{"one permutation", 1, 1}, {"two permutations", 2, 0}};
    uint32_t id = 0xA0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::u16string name =
            StoreFile(id++, ModelFileTestBank(c.permutations, {u"Models/ImportA.mdl", u"Models/ImportB.mdl"}));
        ModelFilePreload(name.c_str(), MODEL_TEST_CATEGORY, MEM_ARENA_DEFAULT);
        // This loads the bank's own file; the imports are not asked for until the pass on the next
        // line finishes the preload.
        FileOf(name.c_str())->Advance(true);
        m_manager->CheckPendingReads(0);

        CModelFileManager::Preload* preload = m_manager->FindPreload(name.c_str());
        ASSERT_NE(preload, nullptr);
        ASSERT_EQ(preload->files.Count(), 2u);
        // Imports are held in the order in which the bank names them.
        EXPECT_EQ(preload->files[0], FileOf(u"Models/ImportA.mdl"));
        EXPECT_EQ(preload->files[1], FileOf(u"Models/ImportB.mdl"));
        EXPECT_EQ(preload->files[1]->m_refCount, 1);
        EXPECT_EQ(preload->materials.Count(), c.materials);
        // The imports are still loading.
        EXPECT_FALSE(ModelFileIsPreloadReady(name.c_str()));
        // The blocking pass completes the imports, which the non-blocking one above left unready.
        m_manager->CheckPendingReads(MODEL_FILE_PENDING_BLOCKING);
        // A material that failed to load counts as done.
        EXPECT_TRUE(ModelFileIsPreloadReady(name.c_str()));
        for (CIGrMaterial* material : preload->materials)
            EXPECT_FALSE(GrMaterialIsValid(material));

        ModelFileReleasePreload(name.c_str());
        EXPECT_EQ(FileOf(u"Models/ImportB.mdl")->m_refCount, 0);
        // The next case imports the same two files and expects them to be still loading, so they
        // must not stay loaded from this one.
        m_manager->FlushUnused(nullptr, 0);
    }
    m_logs.Clear();
}

}  // namespace
}  // namespace NModel
