// Steps shared by the chunk converters.

#include "Engine/ModelFileFormat/ModelFileConvertCommon.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Thread.h"
#include "Engine/ModelFileFormat/ModelFileHistory.h"
#include "Services/Asset/Asset.h"
#include "Services/File3/File.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackPtr.h"

#include <algorithm>
#include <numeric>
#include <vector>

using NPackFile::PackTypeDef;

namespace {

constexpr uint32_t kSkeletonVersion = 1;
// Shared by all skeleton sources. It counts sleeps of one millisecond, so the real wait can be
// longer than the number says.
uint32_t s_skeletonReadWaitMs = 10000;

// The key of a record as an unsigned number.
uint64_t ModelFileConvertKey(const CModelFileRecord& record, unsigned keyOffset, unsigned keyBytes) {
    // Starting from zero leaves the bytes above a narrow key clear, and a null record gets key 0
    // and sorts first. The bytes are taken as unsigned: a 32-bit -1 becomes 0xFFFFFFFF and sorts
    // after every positive value. The caller must keep keyBytes within 8.
    uint64_t key = 0;
    if (record)
        std::memcpy(&key, record.Address() + keyOffset, keyBytes);
    return key;
}

}  // namespace

ModelFileConvertRoots ModelFileConvertViews(uint32_t fourcc, uint32_t version, const void* oldData,
                                            void* newData) {
    // Version 0 has no predecessor, and version - 1 would wrap around.
    ASSERT(version > 0);
    if (!version)
        return {};
    // Across skipped versions the old data is older than version - 1; a
    // converter called outside a filter gets data of version - 1.
    uint32_t oldVersion = PackFilterOldVersion();
    // For version 3, a reported old version of 1 is kept, while 3 or more is taken as 2.
    if (oldVersion >= version)
        oldVersion = version - 1;
    return {CModelFileRecord(ModelFileVersionRoot(fourcc, oldVersion), oldData),
            CModelFileRecord(ModelFileVersionRoot(fourcc, version), newData)};
}

// ---- Bones ----

Token64 ModelFileBoneNameToken(const char* name, bool afterLastColon) {
    // With afterLastColon, "a:b:hip" gives the token of "hip"; without it, or with no colon, the
    // whole name counts.
    if (!name)
        return 0;
    const char* colon = afterLastColon ? StrChrR(name, ':') : nullptr;
    return Token64FromStr(colon ? colon + 1 : name);
}

uint32_t ModelFileBoneCount(const ModelGrannySkeleton* skeleton) {
    return skeleton ? skeleton->Bones.Count() : 0;
}

const char* ModelFileBoneName(const ModelGrannySkeleton* skeleton, uint32_t i) {
    if (i >= ModelFileBoneCount(skeleton) || !skeleton->Bones.Data())
        return nullptr;
    return skeleton->Bones.Data()[i].Name.Get();
}

// The first match wins. When prefixes are cut, "a:hip" and "b:hip" have the same token and the
// lower index is returned.
int32_t ModelFileFindBoneByToken(const ModelGrannySkeleton* skeleton, Token64 token, bool afterLastColon) {
    for (uint32_t i = 0; i < ModelFileBoneCount(skeleton); ++i) {
        const char* name = ModelFileBoneName(skeleton, i);
        // Nameless bones are skipped here, since their token of 0 would otherwise match a search
        // for token 0.
        if (name && ModelFileBoneNameToken(name, afterLastColon) == token)
            return int32_t(i);
    }
    return -1;
}

// Compares the whole name, including any prefix before a colon.
int32_t ModelFileFindBoneByName(const ModelGrannySkeleton* skeleton, const char* name) {
    if (!name)
        return -1;
    for (uint32_t i = 0; i < ModelFileBoneCount(skeleton); ++i) {
        const char* boneName = ModelFileBoneName(skeleton, i);
        if (boneName && !StrCmp(boneName, name))
            return int32_t(i);
    }
    return -1;
}

// ---- Sorting ----

void ModelFileSortRecords(const CModelFileRecord& owner, const char* arrayField, const char* keyField) {
    // Sorts in place by ascending key: the keys are read, an order of indexes is sorted, then the
    // slots are rewritten from a copy. A missing field, or fewer than two elements, leaves the
    // array as it is.
    const PackTypeDef* field = owner.Field(arrayField);
    const uint32_t count = owner.Count(arrayField);
    uint8_t* data = owner.ArrayData(arrayField);
    if (!field || count < 2 || !data)
        return;
    // The key's place and size, from the element definition.
    const CModelFileRecord keyOwner(NPackFile::PackDefReference(field), data);
    const PackTypeDef* keyDef = keyOwner.Field(keyField);
    if (!keyDef)
        return;
    // Fields are packed without padding, so the offset is the sum of the sizes before the key:
    // after an 8-byte and a 4-byte field it is 12. The walk ends because keyDef came from this
    // same definition.
    unsigned keyOffset = 0;
    for (const PackTypeDef* f = keyOwner.Def(); f != keyDef; ++f)
        keyOffset += NPackFile::PackDefFieldSize(f);
    const unsigned keyBytes = NPackFile::PackDefFieldSize(keyDef);
    const bool keyFits = keyBytes == 1 || keyBytes == 2 || keyBytes == 4 || keyBytes == 8;
    ASSERTMSG(keyFits, "Model record sort key of another size");
    if (!keyFits)
        return;

    std::vector<uint64_t> keys(count);
    for (uint32_t i = 0; i < count; ++i)
        keys[i] = ModelFileConvertKey(owner.Element(arrayField, i), keyOffset, keyBytes);
    // order[i] is the old index of the record that ends up in slot i: keys {30, 10, 20} give {1,
    // 2, 0}. The stable sort keeps records with equal keys in their old order.
    std::vector<uint32_t> order(count);
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&keys](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });

    // The slots that move: the records of an array, or a pointer array's
    // entries. Every pointer inside a slot is resolved before the move and
    // stored again after it.
    const bool entries = PACK_DEF_TYPE(field->type) == NPackFile::PACK_TYPE_POINTER_ARRAY;
    std::vector<unsigned> pointers;
    // An entry of a pointer array is a single 4-byte pointer at offset 0; the records it points to
    // stay where they are.
    unsigned size = 4;
    if (entries) {
        pointers.push_back(0);
    } else {
        size = keyOwner.Size();
        ModelFileRecordPointerOffsets(keyOwner.Def(), 0, &pointers);
    }
    // The copy is needed because a slot may be overwritten before its old content has been placed
    // elsewhere.
    std::vector<uint8_t> slots(data, data + uint64_t(size) * count);
    // Targets are grouped by old record. They are resolved from the original slots, not from the
    // copy, because a pointer's meaning depends on its address.
    std::vector<const uint8_t*> targets(pointers.size() * count);
    for (uint32_t i = 0; i < count; ++i) {
        for (size_t k = 0; k < pointers.size(); ++k)
            targets[i * pointers.size() + k] = NPackFile::PackPtrResolve(data + uint64_t(i) * size + pointers[k]);
    }
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* slot = data + uint64_t(i) * size;
        // The copied bytes still hold pointers made for the old place, so each is stored anew.
        // With two pointers per record, a slot that takes old record 2 uses targets 4 and 5.
        std::memcpy(slot, slots.data() + uint64_t(order[i]) * size, size);
        for (size_t k = 0; k < pointers.size(); ++k)
            NPackFile::PackPtrStore(slot + pointers[k], targets[order[i] * pointers.size() + k]);
    }
}

// ---- The skeleton of the file ----

namespace {

// The "SKEL" entry of the model filter table.
const PackFilter* ModelFileConvertSkeletonFilter() {
    const PackFilter* filters = ModelFileGetFilters();
    for (unsigned i = 0; i < MODEL_FILE_FILTER_COUNT; ++i) {
        if (filters[i].fourcc == MODEL_FILE_CHUNK_SKEL)
            return &filters[i];
    }
    return nullptr;
}

}  // namespace

// Sources read in their constructor, so the limit affects those created afterwards. With 0 an
// unfinished read is cancelled without any sleep.
void CModelFileSkeletonSource::SetReadWaitLimit(uint32_t ms) {
    s_skeletonReadWaitMs = ms;
}

// Looks for a skeleton in the file's own "SKEL" chunk first and follows the chunk's file reference
// only when there is no inline data. The pack file must outlive this object, whose destructor
// unlocks the chunk.
CModelFileSkeletonSource::CModelFileSkeletonSource(IPackFile* packFile, unsigned arena, unsigned category)
    : m_packFile(packFile) {
    ASSERT(packFile);
    if (!packFile)
        return;
    const auto* chunk = static_cast<const ModelFileSkeleton*>(
        PackFileLockChunkChecked(packFile, MODEL_FILE_CHUNK_SKEL, kSkeletonVersion, ModelFileSkeletonDef));
    // Recorded before the early returns, so that the destructor gives the lock back on those paths
    // too.
    m_ownLocked = chunk != nullptr;
    if (!chunk)
        return;
    if (const ModelSkeletonData* skeletonData = chunk->skeletonData.Get()) {
        ASSERTMSG(skeletonData->grannyModel, "skeletonData->grannyModel");
        // m_skeletonData is set only with a model present; Skeleton() relies on this and follows
        // grannyModel unchecked.
        if (skeletonData->grannyModel)
            m_skeletonData = skeletonData;
        // Inline data without a model ends the search as well; the file reference is not tried.
        return;
    }
    if (const char16_t* reference = chunk->fileReference.Get())
        TakeFileSkeleton(reference, arena, category);
}

// Skeleton() points into the locked chunks, so its result ends with this object. The referenced
// file is unlocked before it is released, as the unlock still needs it.
CModelFileSkeletonSource::~CModelFileSkeletonSource() {
    if (m_fileLocked)
        m_skeletonFile->UnlockChunk(MODEL_FILE_CHUNK_SKEL);
    if (m_skeletonFile)
        m_skeletonFile->Release();
    if (m_ownLocked)
        m_packFile->UnlockChunk(MODEL_FILE_CHUNK_SKEL);
}

const ModelGrannySkeleton* CModelFileSkeletonSource::Skeleton() const {
    return m_skeletonData ? m_skeletonData->grannyModel->Skeleton.Get() : nullptr;
}

void CModelFileSkeletonSource::TakeFileSkeleton(const char16_t* reference, unsigned arena, unsigned category) {
    uint32_t bytes = 0;
    void* data = nullptr;
    // Only the archive's own files: a name from the data never opens a disk file.
    if (ExtractArchiveFileId(reference, nullptr))
        data = ReadArchiveFile(reference, arena, category, &bytes);
    else
        LogMsg(LOG_SEVERITY_ERROR, "Model skeleton file is not an archive file; converting without a skeleton");
    // On a type match the pack file takes over the buffer; otherwise it still belongs to this
    // function and is freed.
    if (data && PackFileGetType(bytes, data) == MODEL_FILE_TYPE)
        m_skeletonFile = PackFileCreate(PACKFILE_CREATE_TRANSFER_OWNERSHIP, bytes, data, arena, category);
    else
        MemFree(data);
    ASSERTMSG(m_skeletonFile, "skeletonFile");
    if (!m_skeletonFile)
        return;
    // The skeleton file's "SKEL" chunk alone: its conversion opens no file.
    if (const PackFilter* filter = ModelFileConvertSkeletonFilter())
        m_skeletonFile->Filter(1, filter, m_skeletonFile);
    // Locked after the filter has run, because the lock asks for kSkeletonVersion and the stored
    // chunk may be older.
    const auto* chunk = static_cast<const ModelFileSkeleton*>(
        PackFileLockChunkChecked(m_skeletonFile, MODEL_FILE_CHUNK_SKEL, kSkeletonVersion, ModelFileSkeletonDef));
    m_fileLocked = chunk != nullptr;
    const ModelSkeletonData* skeletonData = chunk ? chunk->skeletonData.Get() : nullptr;
    ASSERTMSG(skeletonData, "refSkeletonChunk->skeletonData");
    if (!skeletonData)
        return;
    ASSERTMSG(skeletonData->grannyModel, "refSkeletonChunk->skeletonData->grannyModel");
    if (skeletonData->grannyModel)
        m_skeletonData = skeletonData;
}

// Reads a whole archive file and waits for it. The caller owns the returned buffer; `bytes` is
// written only on success, and an empty file counts as a failure.
void* CModelFileSkeletonSource::ReadArchiveFile(const char16_t* path, unsigned arena, unsigned category,
                                                uint32_t* bytes) {
    uint32_t size = 0;
    if (!AssetGetInfo(path, &size) || !size)
        return nullptr;
    void* buffer = MemAlloc(arena, size, 0, false, __FILE__, __LINE__, category, 0);
    ILoadHandle* handle = nullptr;
    if (buffer)
        AssetLoad(path, size, buffer, nullptr, &handle);
    // There is no handle when the allocation failed or the load did not start, so nothing can be
    // writing to the buffer.
    if (!handle) {
        MemFree(buffer);
        return nullptr;
    }
    for (uint32_t waited = 0; !handle->IsReady() && waited < s_skeletonReadWaitMs; ++waited)
        ThreadSleep(1);
    // Asked once more, since the read may have finished during the last sleep. The answer is kept
    // because the handle is released before it is used.
    const bool ready = handle->IsReady();
    // A read still running may yet write into the buffer: it is kept then.
    const bool idle = ready || handle->Cancel();
    handle->Release();
    if (ready) {
        *bytes = size;
        return buffer;
    }
    if (idle)
        MemFree(buffer);
    LogMsg(LOG_SEVERITY_ERROR, "Model skeleton file read did not complete; converting without a skeleton");
    return nullptr;
}
