/*
 * Checks the dynamic manifest from written file to lookup: key modes, refused files, empty
 * manifests and the older chunk version. The fixture writes small manifest files into the working
 * folder, and each test loads them by relative name through CDynamicManifest, as a caller would.
 */
#include "Engine/Map/Collide/CollideManifest.h"
#include "Engine/Map/Collide/CollideWrite.h"

#include "Services/Packfile/PackRecordHeap.h"
#include "Tests/TestFiles.h"
#include "Engine/Map/Collide/CollideTestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace MapCollide;

namespace {

const char16_t kManifestRockId[] = {0x100 + 40, 0x100, 0};  // file id 41
// The first unit is one higher than in the rock's id above, and so is the file id: 42.
const char16_t kManifestRockCollisionId[] = {0x100 + 41, 0x100, 0};

// Manifest files lie in a folder that becomes the working folder.
class CollideManifestTest : public CCollideTestFolderTest {
protected:

    // Takes over the caller's reference: the file is released here and must not be used
    // afterwards.
    static void Save(IPackFile* file, const std::string& name) {
        TFArray<uint8_t> bytes;
        file->Save(&bytes);
        file->Release();
        TestWriteFile(name, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }

    static void Write(const std::string& name, const std::vector<CollideManifestEntryDesc>& entries) {
        IPackFile* file = PackFileCreateEmpty(PackFourcc('c', 'm', 'a', 'n'));
        EXPECT_TRUE(CollideWriteManifest(file, entries));
        Save(file, name);
    }

    // One entry has both a string and a model file, one lacks the string, and one lacks the model
    // file, so both modes meet the fallback or the skip.
    static std::vector<CollideManifestEntryDesc> Entries() {
        return {{u"Models/Rock", kManifestRockId, kManifestRockCollisionId, {1.0f}},
                {u"", u"Models/Tree.model", u"Collide/Tree.pf", {}},
                {u"Models/Bare", u"", u"Collide/Bare.pf", {}}};
    }

};

TEST_F(CollideManifestTest, EntriesAreKeyedByModelFileOrByItsString) {
    Write("manifest.pf", Entries());
    for (bool byString : {false, true}) {
        SCOPED_TRACE(byString);
        CDynamicManifest manifest;
        manifest.SetKeyByString(byString);
        ASSERT_EQ(manifest.LoadDynamicManifest(u"manifest.pf"), 1u);
        // The entry without a model file has a key only by its string.
        EXPECT_EQ(manifest.GetModelCount(), byString ? 3u : 2u);
        // The string lookup differs in case from the stored "Models/Rock", as keys compare without
        // regard to case.
        const CDynamicManifest::Model* rock = manifest.FindModel(byString ? u"models/ROCK" : kManifestRockId);
        ASSERT_NE(rock, nullptr);
        EXPECT_EQ(rock->GetModelFileId(), 41u);
        EXPECT_EQ(rock->GetCollisionFileId(), 42u);
        EXPECT_EQ(rock->GetEntry()->scales.Count(), 1u);
        // Found in both modes: without a string of its own, the entry falls back to its model file
        // even when keyed by string.
        const CDynamicManifest::Model* tree = manifest.FindModel(u"models/tree.model");
        ASSERT_NE(tree, nullptr);
        // "Collide/Tree.pf" is a plain path and not an encoded id, hence 0.
        EXPECT_EQ(tree->GetCollisionFileId(), 0u);
        EXPECT_EQ(manifest.FindModel(u"Models/Bare") != nullptr, byString);
        // An entry has exactly one key, so the rock cannot be found by the form that the mode did
        // not choose.
        EXPECT_EQ(manifest.FindModel(byString ? kManifestRockId : u"Models/Rock"), nullptr);
        // A second load keeps the first.
        EXPECT_EQ(manifest.LoadDynamicManifest(u"none.pf"), 1u);
        manifest.Release();
        EXPECT_EQ(manifest.FindModel(u"models/tree.model"), nullptr);
    }
}

TEST_F(CollideManifestTest, FilesWithoutTheChunkOrOutsideTheGameDataGiveZero) {
    Save(PackFileCreateEmpty(PackFourcc('c', 'm', 'a', 'n')), "empty.pf");
    Write("manifest.pf", Entries());
    // This names a file that does exist, so the 0 expected for it comes from the form of the path
    // and not from a missing file.
    const std::string absolute = m_folder.Path("manifest.pf");
    const std::u16string absolutePath(absolute.begin(), absolute.end());
    for (const char16_t* name : {u"empty.pf", u"none.pf", absolutePath.c_str(), u"../manifest.pf"}) {
        CDynamicManifest manifest;
        EXPECT_EQ(manifest.LoadDynamicManifest(name), 0u);
        EXPECT_EQ(manifest.GetModelCount(), 0u);
    }
    // A manifest with no entries still counts as loaded. The second load therefore answers 1
    // without reading manifest.pf, and the count stays 0.
    Write("nothing.pf", {});
    CDynamicManifest manifest;
    EXPECT_EQ(manifest.LoadDynamicManifest(u"nothing.pf"), 1u);
    EXPECT_EQ(manifest.GetModelCount(), 0u);
    EXPECT_EQ(manifest.LoadDynamicManifest(u"manifest.pf"), 1u);
    EXPECT_EQ(manifest.GetModelCount(), 0u);
}

// Version 0 has no model file strings; the manifest's table converts it.
TEST_F(CollideManifestTest, VersionZeroIsConverted) {
#pragma pack(push, 1)
    // Mirrors the packed layout of a version 0 entry, so the order of the fields matters and no
    // padding may come between them.
    struct ManifestFileV0 {
        NPackFile::TPackPtr<char16_t> modelFile;
        NPackFile::TPackPtr<char16_t> collisionFile;
        NPackFile::TPackArray<float> scales;
    };
#pragma pack(pop)
    NPackFile::CRecordHeap heap(1u << 20);
    auto* root = static_cast<CollideModelManifest*>(heap.Alloc(sizeof(CollideModelManifest)));
    auto* entry = static_cast<ManifestFileV0*>(heap.Alloc(sizeof(ManifestFileV0)));
    entry->modelFile.Set(heap.StrDup(u"Models/Tree.model"));
    entry->collisionFile.Set(heap.StrDup(kManifestRockCollisionId));
    entry->scales.Set(nullptr, 0);
    // The cast only satisfies the field's type. The version 0 definition passed to WriteChunk
    // describes the records as they really lie in memory.
    root->files.Set(reinterpret_cast<CollideModelManifestFile*>(entry), 1);
    IPackFile* file = PackFileCreateEmpty(PackFourcc('c', 'm', 'a', 'n'));
    ASSERT_TRUE(file->WriteChunk(COLLIDE_MANIFEST_FOURCC, 0, g_collideModelManifestV0Def, root));
    Save(file, "old.pf");

    CDynamicManifest manifest;
    // Converted entries have no string, so even in this mode the model file becomes the key.
    manifest.SetKeyByString(true);
    ASSERT_EQ(manifest.LoadDynamicManifest(u"old.pf"), 1u);
    const CDynamicManifest::Model* tree = manifest.FindModel(u"MODELS/TREE.MODEL");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->GetCollisionFileId(), 42u);
}

}  // namespace
