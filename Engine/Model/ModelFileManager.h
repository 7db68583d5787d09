#pragma once
// The model-file manager: the single owner of every model file. It files
// them by name (case ignored) so that every user of a name shares one file,
// drives their loading every frame within a time budget, keeps released
// files parked for a while, keeps named preloads that hold a file with its
// imported files and materials, and builds merged files on the APC thread.
// Client context thread only, except the merge job.

#include "Engine/Model/ModelFile.h"
#include "Services/Token/Token.h"

#include <cstdint>

class CIGrTexture;

namespace NModel {

// The memory category of the default texture.
enum : unsigned {
    MODEL_MEM_CATEGORY_TEX_UNCAT = 95,  // "Model Tex Uncat"
};

// A model instance waiting for its files; the model subsystem implements it.
// The manager finalizes it once its files are ready.
class IModelFileWaiter {
public:
    virtual bool IsLoadFinalized() const = 0;
    virtual bool AreFilesReady() = 0;
    // The file of the model's first animation bank.
    virtual const CModelFile* GetBankModelFile() const = 0;
    // The model's load finalization; it leaves the waiting list.
    virtual void FinalizeLoad(bool blocking) = 0;

    TLink<IModelFileWaiter> m_waitingLink;

protected:
    ~IModelFileWaiter() = default;
};

// The millisecond clock of the frame budget.
using FModelFileClock = uint32_t (*)();
// The creation site of a preload (false without one).
using FModelTraceGet = bool (*)(const char** file, uint32_t* line);
// The model leak report that runs before the files' one.
using FModelReportLeaks = void (*)();

// CheckPendingReads flags.
enum : uint32_t {
    MODEL_FILE_PENDING_BLOCKING = 1u << 0,
    MODEL_FILE_PENDING_NO_MODEL_BUDGET = 1u << 1,  // waiting models ignore the budget
};

// The per-frame budget of the pending files and of the waiting models.
inline constexpr uint32_t MODEL_FILE_FRAME_BUDGET_MS = 10;

// One parameter of a merge (read by the record merges).
struct ModelMergeParam {
    uint32_t words[4];
};
static_assert(sizeof(ModelMergeParam) == 16);

class CModelFileManager {
public:
    class Preload : public ModelFileKey {
    public:
        explicit Preload(const char16_t* name) : ModelFileKey(name) {}
        ~Preload() override;
        Preload(const Preload&) = delete;
        Preload& operator=(const Preload&) = delete;

        uint32_t refCount = 0;
        CModelFile* file = nullptr;
        TFArray<CModelFile*> files;
        TFArray<CIGrMaterial*> materials;
        uint32_t ready = 0;
        uint32_t memCategory = 0;
        uint32_t arena = 0;
        uint32_t traceLine = 0;
        const char* traceFile = nullptr;
        TLink<Preload> waitingLink;
    };

    CModelFileManager();
    ~CModelFileManager();
    CModelFileManager(const CModelFileManager&) = delete;
    CModelFileManager& operator=(const CModelFileManager&) = delete;

    // The file of FileUtilResolvePath (name), created when new (from the
    // image when data and bytes are given); queue appends a file that is not
    // ready to the pending list. No reference is taken.
    CModelFile* FindOrCreate(const char16_t* name, const void* data, uint32_t bytes, bool queue,
                             unsigned memCategory, unsigned arena);
    CModelFile* FindOrCreate(const char16_t* name, bool queue, unsigned memCategory,
                             unsigned arena);

    // At the tail of the pending list (urgent: ignoring the frame budget).
    void QueueFile(CModelFile* file);
    void QueueFileUrgent(CModelFile* file);
    // Off the pending list (nothing when it is not on it).
    void UnqueueFile(CModelFile* file);
    bool IsQueued(const CModelFile* file) const;

    // The frame work: advances pending files, finishes waiting models and
    // preloads; then ages parked files.
    void CheckPendingReads(uint32_t flags);
    void AdvanceUnused(float seconds);
    // Deletes every ready parked file whose name is not one of names.
    void FlushUnused(const char16_t* const* names, unsigned count);

    // Preloads, counted by name.
    void AddPreload(const char16_t* name, unsigned memCategory, unsigned arena);
    void FinishPreload(Preload* preload);
    bool IsPreloadReady(const char16_t* name);
    void ReleasePreload(const char16_t* name, uint32_t count);
    // By the name as given, then (with a file table) by its resolved name.
    Preload* FindPreload(const char16_t* name);

    // A merged file of the source files over skeletonFile's skeleton, with
    // one reference for the caller.
    CModelFile* Merge(CModelFile* skeletonFile, unsigned count, CModelFile* const* files,
                      unsigned paramCount, const ModelMergeParam* params, uint32_t paramWord,
                      bool synchronous, Token64 token, unsigned memCategory, unsigned arena);

    // The merged file Merge made of the named files with the token, or null.
    CModelFile* FindMerged(unsigned count, const char16_t* const* names, Token64 token) const;

    // The checker texture with one new reference for the caller.
    CIGrTexture* GetDefaultTexture();

    // Models that wait for their files (CheckPendingReads finalizes them).
    void AddWaitingModel(IModelFileWaiter* model);
    // At the head: finalized before the models already waiting.
    void AddWaitingModelHead(IModelFileWaiter* model);
    void RemoveWaitingModel(IModelFileWaiter* model);

    // The clock of the frame budget (TimeGetMs unless set; null restores
    // it); answers the one before.
    FModelFileClock SetClock(FModelFileClock clock);
    // The model subsystem's trace site and leak report (null: none).
    void SetModelHooks(FModelTraceGet traceGet, FModelReportLeaks reportLeaks);

    // Every pending and parked file advanced to the end.
    void WaitAll();
    // Deletes the parked files and releases the default texture.
    void Shutdown();
    // Logs (and asserts) preloads and files still alive; at exit.
    void ReportLeaks();

private:
    CModelFile* GetMergedFile(CModelFile* skeletonFile, unsigned count, CModelFile* const* files,
                              Token64 token, bool* existing, unsigned memCategory, unsigned arena);
    CModelFile* FindFile(const char16_t* key) const;
    // Answers how many files became ready.
    unsigned AdvancePendingFiles(bool blocking);
    void FinalizeWaitingModels(uint32_t flags);
    void FinishWaitingPreloads();
    void DestroyPreload(Preload* preload);
    CModelFile* FindMergedFile(const char16_t* key, const TFArray<char16_t>& mergeKey) const;
    // By resolved names; the merged file's key and identity into the arrays.
    CModelFile* FindMerged(const TFArray<const char16_t*>& names, Token64 token, TFArray<char16_t>* outKey,
                           TFArray<char16_t>* outMergeKey) const;

    CIGrTexture* m_defaultTexture = nullptr;
    THashTable<CModelFile, ModelFileKey> m_hashTable;
    THashTable<Preload, ModelFileKey> m_preloads;
    TList<CModelFile> m_pendingList;
    TList<IModelFileWaiter> m_waitingModels;
    TList<Preload> m_waitingPreloads;
    FModelFileClock m_clock;
    FModelTraceGet m_traceGet = nullptr;
    FModelReportLeaks m_reportLeaks = nullptr;
};

// The manager (one static object).
CModelFileManager* ModelFileGetManager();

// Whether released files are parked for re-use (on after the model
// subsystem's start-up, off again at its shut-down); defined with the files.
void ModelFileSetCaching(bool caching);
bool ModelFileIsCaching();

// The merge job (on the APC thread; its record is freed at the end) and the
// merge of the sources' records into a merged file in LOAD_STAGE_MERGING:
// the merged skeleton overrides, model record, geometry, properties and tool
// record, the sources' materials referenced, LOAD_STAGE_LOADED. params are
// the morph weight list, paramWord the merge options.
void ModelMergeJob(void* job);
void ModelMergeModels(CModelFile* file, unsigned paramCount, const ModelMergeParam* params,
                      uint32_t paramWord, uint64_t token);

// Preloads by name.
void ModelFilePreload(const char16_t* name, unsigned memCategory, unsigned arena);
void ModelFileReleasePreload(const char16_t* name);
bool ModelFileIsPreloadReady(const char16_t* name);

}  // namespace NModel
