// Merged files: one file made from the records of several source files over
// one skeleton file, at once or as a job on the APC thread; the records are
// merged by ModelFileMerge.h into the file's own record heap.

#include "Engine/Model/ModelFileManager.h"
#include "Engine/Model/ModelFileInt.h"
#include "Engine/Model/ModelFileManagerInt.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Perf.h"
#include "Core/Platform/Common/Thread.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Model/ModelFileMerge.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"
#include "Engine/ModelFileFormat/ModelFileWrite.h"

#include <cstring>
#include <memory>
#include <new>

namespace NModel {

namespace {

enum : unsigned {
    MODEL_MERGE_TOKEN_CHARS = 16,  // at most 15 characters and the terminator
    // A token is 8 bytes and a char16_t is 2, so a key carries the whole token as 4 units.
    MODEL_MERGE_TOKEN_WORDS = sizeof(Token64) / sizeof(char16_t),
};

// What the APC thread gets: the copies of the parameters follow the record.
struct ModelMergeJobRecord {
    // The record takes no reference of its own. The job writes into this file until it signals
    // m_mergeEvent, so the file has to live that long.
    CModelFile* file;
    uint32_t paramWord;
    uint32_t paramCount;
    // Points just behind the record, into the same allocation, so one MemFree releases both.
    const ModelMergeParam* params;
    uint32_t tokenLow;
    uint32_t tokenHigh;
};

// Leaves out the terminator, so that parts can follow one another; the caller ends the text.
void ModelMergeAppend(TFArray<char16_t>* text, const char16_t* part) {
    text->Add(part, StrLen(part));
}

// Each source's name and "_", then the token's text when it is not 0.
void ModelMergeBuildName(const TFArray<const char16_t*>& names, Token64 token, TFArray<char16_t>* name) {
    // Body and Head give "Body_Head_"; a token's text follows the last underscore directly.
    for (const char16_t* source : names) {
        ModelMergeAppend(name, source);
        name->Add(u'_');
    }
    if (token) {
        char16_t text[MODEL_MERGE_TOKEN_CHARS];
        Token64ToStr(token, text, MODEL_MERGE_TOKEN_CHARS);
        ModelMergeAppend(name, text);
    }
    name->Add(u'\0');
}

// Each source's name with its terminator, then the token's four words:
// equal only for the same sources in the same order with the same token.
void ModelMergeBuildKey(const TFArray<const char16_t*>& names, Token64 token, TFArray<char16_t>* key) {
    // The + 1 keeps each terminator as a separator that no name can contain. The sources "a_b",
    // "c" and "a", "b_c" share the name "a_b_c_" and a key length of 10 units, but their
    // terminators stand in different places.
    for (const char16_t* name : names)
        key->Add(name, StrLen(name) + 1);
    char16_t words[MODEL_MERGE_TOKEN_WORDS];
    memcpy(words, &token, sizeof(token));
    key->Add(words, MODEL_MERGE_TOKEN_WORDS);
}

// The counts are compared first, so memcmp stays inside both arrays. Characters must match exactly
// here, while the name lookup ignores case.
bool ModelMergeKeysEqual(const TFArray<char16_t>& a, const TFArray<char16_t>& b) {
    return a.Count() == b.Count() && !memcmp(a.Ptr(), b.Ptr(), a.Count() * sizeof(char16_t));
}

// A zero-filled skeleton record naming the skeleton file; its overrides
// come with the merge.
ModelFileSkeleton* ModelMergeSkeletonChunk(NPackFile::CRecordHeap* heap, const char16_t* skeletonName) {
    // The name is duplicated into the same heap as the record, so both live as long as the merged
    // file. A null record is handed back as it is, and ModelMergeModels then refuses the merge.
    auto* chunk = ModelFileNew<ModelFileSkeleton>(heap);
    if (chunk)
        chunk->fileReference.Set(heap->StrDup(skeletonName));
    return chunk;
}

// The records of every source, in order.
// The merged records are written into one record heap, whose reach is
// fixed; merged vertices can grow to a few times their sources' bytes
// (bone data added, batches split), so larger sources are refused.
constexpr uint64_t kMergeGeometryBytesMax = NPackFile::CRecordHeap::DEFAULT_RESERVE_BYTES / 4;

// Parallel arrays: index i in each belongs to source i. A missing record is stored as null rather
// than skipped, which keeps the indexes aligned.
struct ModelMergeSourceRecords {
    TFArray<const ModelFileData*> data;
    TFArray<const ModelFileGeometry*> geometry;
    TFArray<const ModelFileProperties*> properties;
    TFArray<const ModelSkeletonOverrides*> overrides;
    TFArray<const ModelFileTool*> tools;
    uint64_t geometryBytes = 0;
    bool anyTool = false;
    bool complete = true;

    explicit ModelMergeSourceRecords(const TFArray<CModelFile*>& sources) {
        for (const CModelFile* source : sources) {
            ASSERTMSG(source->m_data, "data[index]");
            ASSERTMSG(source->m_geomData, "geom[index]");
            // One source without data or geometry clears this for good. The arrays may then hold
            // nulls, so the flag must be checked before they go to the merge functions.
            complete = complete && source->m_data && source->m_geomData;
            data.Add(source->m_data);
            geometry.Add(source->m_geomData);
            // Properties, overrides and tool records may be null without making the set
            // incomplete.
            properties.Add(source->m_propertyData);
            overrides.Add(source->m_skeletonOverrides);
            tools.Add(source->m_toolData);
            anyTool = anyTool || source->m_toolData;
            // Summed in 64 bits, so the sizes of several large sources cannot wrap around and slip
            // under the limit.
            geometryBytes += source->m_geomBytes;
        }
    }
};

}  // namespace

// Several merged files, and a plain file too, can be filed under one name. The loop therefore
// walks every entry of that name until the merge key decides.
CModelFile* CModelFileManager::FindMergedFile(const char16_t* key, const TFArray<char16_t>& mergeKey) const {
    const ModelFileKeyPtr lookup(key);
    const uint32_t hash = ModelFileKeyHash(key);
    for (CModelFile* file = m_hashTable.Find(lookup, hash); file; file = m_hashTable.FindNext(file, lookup, hash)) {
        if ((file->m_fileFlags & MODEL_FILE_FLAG_MERGED) && ModelMergeKeysEqual(file->m_mergeKey, mergeKey))
            return file;
    }
    return nullptr;
}

CModelFile* CModelFileManager::FindMerged(const TFArray<const char16_t*>& names, Token64 token,
                                          TFArray<char16_t>* outKey, TFArray<char16_t>* outMergeKey) const {
    TFArray<char16_t> name;
    ModelMergeBuildName(names, token, &name);
    // Filled on a miss as well, because GetMergedFile stores this key in the file it creates.
    ModelMergeBuildKey(names, token, outMergeKey);
    const char16_t* key = ModelFileResolveName(name.Ptr());
    // The caller gets its own copy with the terminator, since the name array ends with this call.
    outKey->Set(key, StrLen(key) + 1);
    return FindMergedFile(key, *outMergeKey);
}

// Resolves the names first, so that they compare with the stored names GetMergedFile builds its
// keys from. It adds no reference to the file it finds.
CModelFile* CModelFileManager::FindMerged(unsigned count, const char16_t* const* names, Token64 token) const {
    TFArray<const char16_t*> keys;
    for (unsigned i = 0; i < count; ++i)
        keys.Add(ModelFileResolveName(names[i]));
    TFArray<char16_t> key;
    TFArray<char16_t> mergeKey;
    return FindMerged(keys, token, &key, &mergeKey);
}

// Gives the file with one reference for the caller, found or new. A new one is not in the hash
// table yet; Merge adds it.
CModelFile* CModelFileManager::GetMergedFile(CModelFile* skeletonFile, unsigned count, CModelFile* const* files,
                                             Token64 token, bool* existing, unsigned memCategory, unsigned arena) {
    TFArray<const char16_t*> names;
    for (unsigned i = 0; i < count; ++i)
        names.Add(files[i]->GetString());
    TFArray<char16_t> keyText;
    TFArray<char16_t> mergeKey;
    // Only the source names, their order and the token decide a hit. The skeleton file and the
    // parameters take no part.
    if (CModelFile* file = FindMerged(names, token, &keyText, &mergeKey)) {
        *existing = true;
        file->AddRef();
        return file;
    }
    *existing = false;
    // Holds the sources while their records are read, possibly on the APC thread. A source listed
    // twice gets two references, one per entry.
    for (unsigned i = 0; i < count; ++i)
        files[i]->AddRef();
    auto* file = new (arena) CModelFile(keyText.Ptr(), memCategory, arena);
    file->AddRef();
    file->m_fileFlags |= MODEL_FILE_FLAG_MERGED;
    file->m_mergeSources.Set(files, count);
    file->m_mergeKey.Set(mergeKey.Ptr(), mergeKey.Count());
    // ModelMergeJob and ModelMergeModels both expect this stage, so it is set before either can
    // run.
    file->SetLoadStage(LOAD_STAGE_MERGING);
    // m_skeletonData belongs to the skeleton file, so this reference stays after the merge, unlike
    // those on the sources.
    skeletonFile->AddRef();
    file->m_skeletonModelFile = skeletonFile;
    file->m_skeletonData = skeletonFile->GetSkeletonData();
    file->m_mergeHeap = std::make_unique<NPackFile::CRecordHeap>();
    file->m_skeletonChunk = ModelMergeSkeletonChunk(file->m_mergeHeap.get(), skeletonFile->GetString());
    return file;
}

CModelFile* CModelFileManager::Merge(CModelFile* skeletonFile, unsigned count, CModelFile* const* files,
                                     unsigned paramCount, const ModelMergeParam* params, uint32_t paramWord,
                                     bool synchronous, Token64 token, unsigned memCategory, unsigned arena) {
    ASSERT(skeletonFile->IsReady());
    ASSERT(skeletonFile->GetSkeletonData());
    ASSERT(count);
    // Repeats the asserted conditions for when execution continues past an assert. Nothing has
    // been referenced or created yet, so null needs no cleanup.
    if (!skeletonFile->IsReady() || !skeletonFile->GetSkeletonData() || !count)
        return nullptr;
    bool existing = false;
    CModelFile* file = GetMergedFile(skeletonFile, count, files, token, &existing, memCategory, arena);
    // A file found here may still be merging from an earlier asynchronous request, even when this
    // call asks for a synchronous one.
    if (existing)
        return file;
    {
        CTelemetryZone zone("ModelMerge");
        if (synchronous) {
            ModelMergeModels(file, paramCount, params, paramWord, token);
            file->NotifyReady();
        } else {
            // Reset before the job is queued; a later reset could wipe out the job's signal and
            // leave a waiter stuck.
            file->m_mergeEvent.Reset();
            QueueFile(file);
            const uint64_t bytes = sizeof(ModelMergeJobRecord) + uint64_t(paramCount) * sizeof(ModelMergeParam);
            auto* job = static_cast<ModelMergeJobRecord*>(
                MemAlloc(MEM_ARENA_DEFAULT, bytes > UINT32_MAX ? UINT32_MAX : unsigned(bytes),
                         alignof(ModelMergeJobRecord), false, __FILE__, __LINE__, MODEL_MEM_CATEGORY_PROGRAMMER, 0));
            // The job can run after the caller's params are gone, so it gets copies.
            auto* copies = reinterpret_cast<ModelMergeParam*>(job + 1);
            if (paramCount)
                memcpy(copies, params, paramCount * sizeof(ModelMergeParam));
            *job = {file, paramWord, paramCount, copies, uint32_t(token), uint32_t(token >> 32)};
            // From here the job may already be running and freeing the record, so the record must
            // be complete and is not touched again.
            ThreadQueueApc(ModelMergeJob, job);
        }
    }
    // Reached on both paths, so a refused merge is filed too and later requests for the same key
    // share it.
    m_hashTable.Add(file, ModelFileKeyHash(file->GetString()));
    return file;
}

void ModelMergeJob(void* job) {
    auto* record = static_cast<ModelMergeJobRecord*>(job);
    CModelFile* file = record->file;
    ASSERT(file->CheckLoadStage(LOAD_STAGE_MERGING));
    // In another stage the merge is skipped, but the event is still signalled and the record
    // freed, so nobody waits forever.
    if (file->CheckLoadStage(LOAD_STAGE_MERGING)) {
        ModelMergeModels(file, record->paramCount, record->params, record->paramWord,
                         (uint64_t(record->tokenHigh) << 32) | record->tokenLow);
    }
    // The job's last use of the file: a thread waiting on the event may go on at once.
    file->m_mergeEvent.Signal();
    MemFree(record);
}

void ModelMergeModels(CModelFile* file, unsigned paramCount, const ModelMergeParam* params, uint32_t paramWord,
                      uint64_t token) {
    CTelemetryZone zone("ModelMergeModels");
    ASSERT(file->CheckLoadStage(LOAD_STAGE_MERGING));
    const ModelMergeSourceRecords records(file->m_mergeSources);
    NPackFile::CRecordHeap* heap = file->m_mergeHeap.get();
    auto* skeletonChunk = const_cast<ModelFileSkeleton*>(file->m_skeletonChunk);  // the merge's own record
    const char16_t* refusal = nullptr;
    // Checked before any merge function runs, as those get the arrays with whatever nulls they
    // hold.
    if (!records.complete || !heap || !skeletonChunk)
        refusal = u"a source has no model records";
    else if (records.geometryBytes > kMergeGeometryBytesMax)
        refusal = u"its sources are too large";
    if (refusal) {
        const CModelFileDisplayName shown(file->GetString());
        LogMsg(LOG_SEVERITY_ERROR, u"Model '%s' was not merged: %s.", shown.Text(), refusal);
        // The failure records go in before the stage changes, so a file in LOAD_STAGE_FAILED has
        // data to show.
        file->SetFailureData();
        file->SetLoadStage(LOAD_STAGE_FAILED);
        return;
    }
    const unsigned count = file->m_mergeSources.Count();
    ModelSkeletonOverrides* overrides = ModelFileMergeOverrides(heap, count, records.overrides.Ptr());
    // The skeleton record and the file's own field share one overrides record in the merge heap.
    skeletonChunk->overrides.Set(overrides);
    file->m_skeletonOverrides = overrides;

    const ModelFileMergeSources sources{count, records.data.Ptr(), records.geometry.Ptr()};
    // The parameters are the morph weight list.
    static_assert(sizeof(ModelMergeParam) == sizeof(ModelFileMergeMorphWeight));
    const ModelFileMergeSettings settings{paramWord, paramCount,
                                          reinterpret_cast<const ModelFileMergeMorphWeight*>(params), token};
    ModelFileData* data = nullptr;
    ModelFileGeometry* geometry = nullptr;
    ModelFileMergeModelData(heap, sources, file->m_skeletonData, settings, &data, &geometry);
    file->m_data = data;
    file->m_geomData = geometry;
    file->m_propertyData = ModelFileMergeProperties(heap, count, records.properties.Ptr());
    // Without a tool record in any source, the merged file gets none either.
    if (records.anyTool)
        file->m_toolData = ModelFileMergeTool(heap, count, records.tools.Ptr());
    // The merged file outlives its hold on the sources, so it takes its own reference on each
    // material. A material used by two sources is listed and referenced twice.
    for (const CModelFile* source : file->m_mergeSources) {
        for (CIGrMaterial* material : source->m_materials) {
            GrMaterialAddRef(material);
            file->m_materials.Add(material);
        }
    }
    // Set last, once every record and material is in place.
    file->SetLoadStage(LOAD_STAGE_LOADED);
}

}  // namespace NModel
