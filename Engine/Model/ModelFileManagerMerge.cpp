// Merged files: one file made from the records of several source files over
// one skeleton file, at once or as a job on the APC thread.

#include "Engine/Model/ModelFileManager.h"
#include "Engine/Model/ModelFileInt.h"
#include "Engine/Model/ModelFileManagerInt.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Perf.h"
#include "Core/Platform/Common/Thread.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"

#include <cstring>
#include <new>

namespace NModel {

namespace {

enum : unsigned {
    MODEL_MERGE_TOKEN_CHARS = 16,  // at most 15 characters and the terminator
    MODEL_MERGE_TOKEN_WORDS = sizeof(Token64) / sizeof(char16_t),
};

// What the APC thread gets: the copies of the parameters follow the record.
struct ModelMergeJobRecord {
    CModelFile* file;
    uint32_t paramWord;
    uint32_t paramCount;
    const ModelMergeParam* params;
    uint32_t tokenLow;
    uint32_t tokenHigh;
};

void ModelMergeAppend(TFArray<char16_t>* text, const char16_t* part) {
    text->Add(part, StrLen(part));
}

// Each source's name and "_", then the token's text when it is not 0.
void ModelMergeBuildName(const TFArray<const char16_t*>& names, Token64 token, TFArray<char16_t>* name) {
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
    for (const char16_t* name : names)
        key->Add(name, StrLen(name) + 1);
    char16_t words[MODEL_MERGE_TOKEN_WORDS];
    memcpy(words, &token, sizeof(token));
    key->Add(words, MODEL_MERGE_TOKEN_WORDS);
}

bool ModelMergeKeysEqual(const TFArray<char16_t>& a, const TFArray<char16_t>& b) {
    return a.Count() == b.Count() && !memcmp(a.Ptr(), b.Ptr(), a.Count() * sizeof(char16_t));
}

// A zero-filled skeleton record naming the skeleton file, with the name in
// the same block so that the self-relative reference reaches it.
ModelFileSkeleton* ModelMergeSkeletonChunk(CTempHeap& heap, const char16_t* skeletonName) {
    const unsigned nameBytes = (StrLen(skeletonName) + 1) * sizeof(char16_t);
    auto* block = static_cast<uint8_t*>(heap.AllocZero(TempHeapBytes(sizeof(ModelFileSkeleton), nameBytes)));
    if (!block)
        return nullptr;
    auto* chunk = reinterpret_cast<ModelFileSkeleton*>(block);
    auto* name = reinterpret_cast<char16_t*>(block + sizeof(ModelFileSkeleton));
    memcpy(name, skeletonName, nameBytes);
    chunk->fileReference.Set(name);
    return chunk;
}

}  // namespace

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
    ModelMergeBuildKey(names, token, outMergeKey);
    const char16_t* key = ModelFileResolveName(name.Ptr());
    outKey->Set(key, StrLen(key) + 1);
    return FindMergedFile(key, *outMergeKey);
}

CModelFile* CModelFileManager::FindMerged(unsigned count, const char16_t* const* names, Token64 token) const {
    TFArray<const char16_t*> keys;
    for (unsigned i = 0; i < count; ++i)
        keys.Add(ModelFileResolveName(names[i]));
    TFArray<char16_t> key;
    TFArray<char16_t> mergeKey;
    return FindMerged(keys, token, &key, &mergeKey);
}

CModelFile* CModelFileManager::GetMergedFile(CModelFile* skeletonFile, unsigned count, CModelFile* const* files,
                                             Token64 token, bool* existing, unsigned memCategory, unsigned arena) {
    TFArray<const char16_t*> names;
    for (unsigned i = 0; i < count; ++i)
        names.Add(files[i]->GetString());
    TFArray<char16_t> keyText;
    TFArray<char16_t> mergeKey;
    if (CModelFile* file = FindMerged(names, token, &keyText, &mergeKey)) {
        *existing = true;
        file->AddRef();
        return file;
    }
    *existing = false;
    for (unsigned i = 0; i < count; ++i)
        files[i]->AddRef();
    auto* file = new (arena) CModelFile(keyText.Ptr(), memCategory, arena);
    file->AddRef();
    file->m_fileFlags |= MODEL_FILE_FLAG_MERGED;
    file->m_mergeSources.Set(files, count);
    file->m_mergeKey.Set(mergeKey.Ptr(), mergeKey.Count());
    file->SetLoadStage(LOAD_STAGE_MERGING);
    skeletonFile->AddRef();
    file->m_skeletonModelFile = skeletonFile;
    file->m_skeletonData = skeletonFile->GetSkeletonData();
    file->m_skeletonChunk = ModelMergeSkeletonChunk(file->m_heap, skeletonFile->GetString());
    return file;
}

CModelFile* CModelFileManager::Merge(CModelFile* skeletonFile, unsigned count, CModelFile* const* files,
                                     unsigned paramCount, const ModelMergeParam* params, uint32_t paramWord,
                                     bool synchronous, Token64 token, unsigned memCategory, unsigned arena) {
    ASSERT(skeletonFile->IsReady());
    ASSERT(skeletonFile->GetSkeletonData());
    ASSERT(count);
    if (!skeletonFile->IsReady() || !skeletonFile->GetSkeletonData() || !count)
        return nullptr;
    bool existing = false;
    CModelFile* file = GetMergedFile(skeletonFile, count, files, token, &existing, memCategory, arena);
    if (existing)
        return file;
    {
        CTelemetryZone zone("ModelMerge");
        if (synchronous) {
            ModelMergeModels(file, paramCount, params, paramWord, token);
            file->NotifyReady();
        } else {
            file->m_mergeEvent.Reset();
            QueueFile(file);
            const uint64_t bytes = sizeof(ModelMergeJobRecord) + uint64_t(paramCount) * sizeof(ModelMergeParam);
            auto* job = static_cast<ModelMergeJobRecord*>(
                MemAlloc(MEM_ARENA_DEFAULT, bytes > UINT32_MAX ? UINT32_MAX : unsigned(bytes),
                         alignof(ModelMergeJobRecord), false, __FILE__, __LINE__, MODEL_MEM_CATEGORY_PROGRAMMER, 0));
            auto* copies = reinterpret_cast<ModelMergeParam*>(job + 1);
            if (paramCount)
                memcpy(copies, params, paramCount * sizeof(ModelMergeParam));
            *job = {file, paramWord, paramCount, copies, uint32_t(token), uint32_t(token >> 32)};
            ThreadQueueApc(ModelMergeJob, job);
        }
    }
    m_hashTable.Add(file, ModelFileKeyHash(file->GetString()));
    return file;
}

void ModelMergeJob(void* job) {
    auto* record = static_cast<ModelMergeJobRecord*>(job);
    CModelFile* file = record->file;
    ASSERT(file->CheckLoadStage(LOAD_STAGE_MERGING));
    if (file->CheckLoadStage(LOAD_STAGE_MERGING)) {
        ModelMergeModels(file, record->paramCount, record->params, record->paramWord,
                         (uint64_t(record->tokenHigh) << 32) | record->tokenLow);
    }
    file->m_mergeEvent.Signal();
    MemFree(record);
}

void ModelMergeModels(CModelFile* file, [[maybe_unused]] unsigned paramCount,
                      [[maybe_unused]] const ModelMergeParam* params, [[maybe_unused]] uint32_t paramWord,
                      [[maybe_unused]] uint64_t token) {
    CTelemetryZone zone("ModelMergeModels");
    ASSERT(file->CheckLoadStage(LOAD_STAGE_MERGING));
    for (unsigned index = 0; index < file->m_mergeSources.Count(); ++index) {
        const CModelFile* source = file->m_mergeSources[index];
        ASSERTMSG(source->m_data, "data[index]");
        ASSERTMSG(source->m_geomData, "geom[index]");
    }
    // The record merges are not there yet: the merged file shows the
    // placeholder.
    const CModelFileDisplayName shown(file->GetString());
    LogMsg(LOG_SEVERITY_ERROR, u"Model '%s' was not merged: merging model records is not available.",
           shown.Text());
    file->SetFailureData();
    file->SetLoadStage(LOAD_STAGE_FAILED);
}

}  // namespace NModel
