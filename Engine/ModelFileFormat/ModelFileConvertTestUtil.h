#pragma once
// Test support of the chunk converters: a small archive behind the asset
// service, and "SKEL" chunks built by field name.

#include "Engine/ModelFileFormat/ModelFileFormat.h"
#include "Engine/ModelFileFormat/ModelFileHistory.h"
#include "Engine/ModelFileFormat/ModelFileRecord.h"
#include "Engine/ModelFileFormat/ModelFileWrite.h"
#include "Services/Asset/Asset.h"
#include "Services/File3/File.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackRecordHeap.h"
#include "Services/SerialLoader/SerialLoader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace NModelFileConvertTest {

// The archive: files by file-id path; reads complete at once unless held.
struct ConvertTestArchive {
    std::map<std::u16string, std::vector<uint8_t>> files;
    std::vector<std::u16string> infoAsked;
    unsigned loads = 0;
    bool holdReads = false;
    std::vector<CLoadRecord*> held;
};

inline ConvertTestArchive& ConvertTestArchiveState() {
    static ConvertTestArchive archive;
    return archive;
}

inline bool ConvertTestGetInfo(const char16_t* path, uint32_t* size) {
    ConvertTestArchive& archive = ConvertTestArchiveState();
    archive.infoAsked.push_back(path);
    auto found = archive.files.find(path);
    *size = found == archive.files.end() ? 0 : uint32_t(found->second.size());
    return found != archive.files.end();
}

inline void ConvertTestLoad(const char16_t* path, uint32_t size, void* buffer, ILoadNotify* notify,
                            ILoadHandle** handle) {
    ConvertTestArchive& archive = ConvertTestArchiveState();
    ++archive.loads;
    auto* record = new CLoadRecord(buffer, size, notify);
    record->AddRef();
    if (handle) {
        record->AddRef();
        *handle = record;
    }
    if (archive.holdReads) {
        archive.held.push_back(record);
        return;
    }
    if (LoadRecordBegin(record)) {
        std::memcpy(buffer, archive.files[path].data(), size);
        LoadRecordComplete(record);
    }
    record->Release();
}

// The archive installed as the asset service for the life of the fixture.
class CModelFileConvertTest : public ::testing::Test {
protected:
    void SetUp() override {
        ConvertTestArchiveState() = {};
        AssetClearBackend();
        AssetSetBackend(ConvertTestGetInfo, ConvertTestLoad, nullptr, nullptr);
    }
    void TearDown() override {
        for (CLoadRecord* record : ConvertTestArchiveState().held)
            record->Release();
        ConvertTestArchiveState() = {};
        AssetClearBackend();
    }

    // The file-id path of an archive file.
    static std::u16string ArchivePath(uint32_t fileId) {
        char16_t path[ARCHIVE_FILE_ID_PATH_CHARS] = {};
        MakeArchiveFileIdPath(fileId, path);
        return path;
    }
    static void Store(const std::u16string& path, const std::vector<uint8_t>& image) {
        ConvertTestArchiveState().files[path] = image;
    }
};

struct ConvertTestRelease {
    void operator()(IPackFile* file) const { file->Release(); }
};
using ConvertTestFile = std::unique_ptr<IPackFile, ConvertTestRelease>;

// The image of a pack file.
inline std::vector<uint8_t> ConvertTestSave(IPackFile* file) {
    TFArray<uint8_t> out;
    file->Save(&out);
    return std::vector<uint8_t>(out.begin(), out.end());
}

// The pack file of an image (which must outlive it).
inline ConvertTestFile ConvertTestOpen(const std::vector<uint8_t>& image) {
    return ConvertTestFile(PackFileCreateDefault(0, uint32_t(image.size()), image.data()));
}

// A current "SKEL" root: skeleton data whose kit model has bones of the
// names (none for no model), or, for an empty list and a reference, only
// the reference.
inline CModelFileRecord ConvertTestSkeleton(NPackFile::CRecordHeap* heap, const std::vector<const char*>& bones,
                                            const char16_t* reference = nullptr, bool model = true) {
    const CModelFileRecord root = CModelFileRecord::New(heap, ModelFileSkeletonDef);
    if (reference) {
        root.SetString(heap, "fileReference", reference);
        return root;
    }
    const CModelFileRecord data = root.NewRecord(heap, "skeletonData");
    root.SetPointer("skeletonData", data);
    if (!model)
        return root;
    const CModelFileRecord kitModel = data.NewRecord(heap, "grannyModel");
    data.SetPointer("grannyModel", kitModel);
    const CModelFileRecord skeleton = kitModel.NewRecord(heap, "Skeleton");
    kitModel.SetPointer("Skeleton", skeleton);
    skeleton.NewArray(heap, "Bones", uint32_t(bones.size()));
    for (uint32_t i = 0; i < bones.size(); ++i) {
        const CModelFileRecord bone = skeleton.Element("Bones", i);
        bone.SetString(heap, "Name", bones[i]);
        bone.Set<uint32_t>("ParentIndex", i ? i - 1 : 0xFFFFFFFFu);
    }
    return root;
}

// A model file image holding the current "SKEL" root.
inline std::vector<uint8_t> ConvertTestSkeletonImage(const CModelFileRecord& root) {
    ConvertTestFile file(ModelFileCreateEmpty());
    EXPECT_TRUE(ModelFileWriteChunk(file.get(), MODEL_FILE_CHUNK_SKEL, root.Address()));
    return ConvertTestSave(file.get());
}

// A root of a chunk at a version, zeroed, in the heap.
inline CModelFileRecord ConvertTestRoot(NPackFile::CRecordHeap* heap, uint32_t fourcc, uint32_t version) {
    return CModelFileRecord::New(heap, ModelFileVersionRoot(fourcc, version));
}

// Writes the root as the chunk at the version.
inline void ConvertTestWrite(IPackFile* file, uint32_t fourcc, uint32_t version, const CModelFileRecord& root) {
    EXPECT_NE(file->WriteChunk(fourcc, version, root.Def(), root.Address()), 0u);
}

// The image of a model file holding the roots, each at its version.
struct ConvertTestChunkAt {
    uint32_t fourcc;
    uint32_t version;
    CModelFileRecord root;
};
inline std::vector<uint8_t> ConvertTestImage(const std::vector<ConvertTestChunkAt>& chunks) {
    ConvertTestFile file(ModelFileCreateEmpty());
    for (const ConvertTestChunkAt& chunk : chunks)
        ConvertTestWrite(file.get(), chunk.fourcc, chunk.version, chunk.root);
    return ConvertTestSave(file.get());
}

// A chunk of a converted file, locked at its current version for the life
// of the object.
class CConvertTestChunk {
public:
    CConvertTestChunk(IPackFile* file, uint32_t fourcc) : m_file(file), m_fourcc(fourcc) {
        const ModelFileChunkInfo* chunk = ModelFileFindChunk(fourcc);
        m_root = CModelFileRecord(chunk->rootType,
                                  PackFileLockChunkChecked(file, fourcc, chunk->version, chunk->rootType));
    }
    ~CConvertTestChunk() {
        if (m_root)
            m_file->UnlockChunk(m_fourcc);
    }
    CConvertTestChunk(const CConvertTestChunk&) = delete;
    CConvertTestChunk& operator=(const CConvertTestChunk&) = delete;
    const CModelFileRecord& Root() const { return m_root; }

private:
    IPackFile* m_file;
    uint32_t m_fourcc;
    CModelFileRecord m_root;
};

// The 8-bit strings of an array field.
inline std::vector<std::string> ConvertTestStrings(const CModelFileRecord& record, const char* field) {
    std::vector<std::string> texts;
    for (uint32_t i = 0; i < record.Count(field); ++i)
        texts.push_back(record.String(field, i) ? record.String(field, i) : "<null>");
    return texts;
}

// Sets an array field of 8-bit strings.
inline void ConvertTestSetStrings(NPackFile::CRecordHeap* heap, const CModelFileRecord& record, const char* field,
                                  const std::vector<const char*>& texts) {
    record.NewArray(heap, field, uint32_t(texts.size()));
    for (uint32_t i = 0; i < texts.size(); ++i)
        record.Element(field, i).SetString(heap, "", texts[i]);
}

}  // namespace NModelFileConvertTest
