// The model-file manager: files by name, the per-frame pass over pending
// files, waiting models and waiting preloads, parked files, the default
// texture, the waits of the shut-down and the leak report.

#include "Engine/Model/ModelFileManager.h"
#include "Engine/Model/ModelFileInt.h"
#include "Engine/Model/ModelFileManagerInt.h"

#include "Core/Collections/Dictionary.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Perf.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrTexture.h"
#include "Services/FileUtil/FileNameTable.h"

#include <climits>
#include <new>

namespace NModel {

namespace {

CModelFileManager s_manager;

// Advances every file of the list to the end until all are ready, or until
// a round leaves as many unready as the one before (a read that outlasted
// its wait).
void ModelFileWaitForList(const TList<CModelFile>& list) {
    // Starts at the largest value so that the first round never counts as stalled. With 5, 3 and 3
    // files left after three rounds, the third ends the wait.
    unsigned unready = UINT_MAX;
    for (;;) {
        unsigned left = 0;
        for (CModelFile* file = list.Head(); file; file = list.Next(file)) {
            // Files stay on the list and their listeners are not told. For pending files that
            // remains the work of AdvancePendingFiles.
            file->Advance(true);
            left += !file->IsReady();
        }
        if (!left || left >= unready)
            return;
        unready = left;
        ThreadSleep(1);
    }
}

// Whether key is one of the names, whose hashes are in hashes.
bool ModelFileNameListed(const char16_t* key, TDictionary<uint32_t, uint32_t>& hashes,
                         const TFArray<const char16_t*>& names) {
    // The hash lookup rules out most names cheaply. A hit may be a collision, so the names are
    // still compared, without regard to case.
    if (!hashes.Contains(ModelFileKeyHash(key)))
        return false;
    for (const char16_t* name : names) {
        if (!StrCmpI(name, key))
            return true;
    }
    return false;
}

}  // namespace

// Null and empty keys share hash 0. Adding, finding and flushing all hash through here, so they
// agree on the key.
uint32_t ModelFileKeyHash(const char16_t* key) {
    return key && key[0] ? StrHashI(key) : 0;
}

const char16_t* ModelFileResolveName(const char16_t* name) {
    return FileUtilResolvePath(name ? name : u"");
}

CModelFileManager* ModelFileGetManager() {
    return &s_manager;
}

CModelFileManager::CModelFileManager() : m_clock(TimeGetMs) {
    m_hashTable.Init();
    m_preloads.Init();
}

// Runs when the static manager is destroyed, so files and preloads still registered by then are
// reported as leaks.
CModelFileManager::~CModelFileManager() {
    ReportLeaks();
}

// ---- Files by name ----

CModelFile* CModelFileManager::FindFile(const char16_t* key) const {
    const ModelFileKeyPtr lookup(key);
    const uint32_t hash = ModelFileKeyHash(key);
    CModelFile* file = m_hashTable.Find(lookup, hash);
    // A merged file can keep its place in the table under the same name. It is passed over, so a
    // name may yield a later entry or none.
    while (file && (file->m_fileFlags & MODEL_FILE_FLAG_MERGED))
        file = m_hashTable.FindNext(file, lookup, hash);
    return file;
}

CModelFile* CModelFileManager::FindOrCreate(const char16_t* name, const void* data, uint32_t bytes, bool queue,
                                            unsigned memCategory, unsigned arena) {
    const char16_t* key = ModelFileResolveName(name);
    CModelFile* file = FindFile(key);
    // The data, category and arena matter only for a new file. When the name is already known they
    // are ignored and the existing file is returned.
    if (!file) {
        file = new (arena) CModelFile(key, data, bytes, memCategory, arena);
        m_hashTable.Add(file, ModelFileKeyHash(key));
    }
    // QueueFile does not test for itself whether a file is queued, so this keeps a second request
    // from moving a waiting file to the tail.
    if (queue && !file->IsReady() && !IsQueued(file))
        QueueFile(file);
    return file;
}

CModelFile* CModelFileManager::FindOrCreate(const char16_t* name, bool queue, unsigned memCategory,
                                            unsigned arena) {
    return FindOrCreate(name, nullptr, 0, queue, memCategory, arena);
}

void CModelFileManager::QueueFile(CModelFile* file) {
    m_pendingList.InsertTail(file, file->m_pendingLink);
}

// Urgent files are exempt from the frame budget in AdvancePendingFiles. The flag is set before the
// file enters the list, and it stays set.
void CModelFileManager::QueueFileUrgent(CModelFile* file) {
    file->m_fileFlags |= MODEL_FILE_FLAG_URGENT;
    QueueFile(file);
}

void CModelFileManager::UnqueueFile(CModelFile* file) {
    file->m_pendingLink.Unlink();
}

bool CModelFileManager::IsQueued(const CModelFile* file) const {
    return file->m_pendingLink.IsLinked();
}

// ---- The frame work ----

void CModelFileManager::CheckPendingReads(uint32_t flags) {
    CTelemetryZone zone("ModelCheckPendingReads");
    const bool blocking = flags & MODEL_FILE_PENDING_BLOCKING;
    unsigned madeReady = 0;
    // Files come first, so that models and preloads see those made ready in this same pass. A
    // blocking call repeats while files are pending and the last pass made one ready; otherwise
    // one pass is all.
    do {
        madeReady = AdvancePendingFiles(blocking);
        FinalizeWaitingModels(flags);
        FinishWaitingPreloads();
    } while (blocking && m_pendingList.Head() && madeReady);
}

unsigned CModelFileManager::AdvancePendingFiles(bool blocking) {
    CTelemetryZone zone("ModelPendingFileList");
    const uint32_t start = m_clock();
    unsigned madeReady = 0;
    // Blocking: the first file that stayed unready since the last one became
    // ready; meeting it again means a whole round made no progress.
    const CModelFile* stalled = nullptr;
    while (CModelFile* file = m_pendingList.Head()) {
        const bool urgent = file->m_fileFlags & MODEL_FILE_FLAG_URGENT;
        // The budget is tested before a file is advanced, so a single long step can overrun it. An
        // urgent file at the head is advanced even when the time is used up.
        if (!blocking && !urgent && m_clock() - start >= MODEL_FILE_FRAME_BUDGET_MS)
            break;
        // With files A and B, if A stays unready and B becomes ready, the mark is cleared and A
        // gets another try. If A is then still unready, it comes round as the marked file and the
        // loop ends.
        if (file == stalled)
            break;
        file->Advance(blocking);
        if (file->IsReady()) {
            // Off the list first: a listener may release the file.
            UnqueueFile(file);
            file->NotifyReady();
            ++madeReady;
            stalled = nullptr;
            continue;
        }
        if (urgent) {
            CTelemetryZone block("Model File Block");
        }
        if (blocking && !stalled)
            stalled = file;
        // An unready file goes behind the others, so one slow read does not hold up the files
        // after it.
        QueueFile(file);
    }
    return madeReady;
}

void CModelFileManager::FinalizeWaitingModels(uint32_t flags) {
    CTelemetryZone zone("ModelWaitOnFiles");
    const bool blocking = flags & MODEL_FILE_PENDING_BLOCKING;
    // The time limit applies only to calls that neither block nor ask for it to be lifted.
    const bool budget = !(flags & MODEL_FILE_PENDING_NO_MODEL_BUDGET) && !blocking;
    const uint32_t start = m_clock();
    IModelFileWaiter* next = nullptr;
    for (IModelFileWaiter* model = m_waitingModels.Head(); model; model = next) {
        // Taken before the model is touched, since removing it unlinks it from the list.
        next = m_waitingModels.Next(model);
        // A finalized model is dropped here, on a later pass than the one that called
        // FinalizeLoad, unless it has left the list by itself.
        if (model->IsLoadFinalized()) {
            RemoveWaitingModel(model);
            continue;
        }
        if (!model->AreFilesReady())
            continue;
        const CModelFile* bankFile = model->GetBankModelFile();
        ASSERTMSG(bankFile && bankFile->IsReady(), "model->m_animationBanks->bankModelFile->IsReady()");
        model->FinalizeLoad(blocking);
        // Tested after a model has been finalized, so each pass finalizes at least one ready model
        // however small the budget is.
        if (budget && m_clock() - start >= MODEL_FILE_FRAME_BUDGET_MS)
            break;
    }
}

void CModelFileManager::FinishWaitingPreloads() {
    CTelemetryZone zone("ModelPreloadsWaitingOnFile");
    Preload* next = nullptr;
    for (Preload* preload = m_waitingPreloads.Head(); preload; preload = next) {
        next = m_waitingPreloads.Next(preload);
        // Finishing may take the preload off the list, hence the successor saved above.
        if (preload->file->IsReady())
            FinishPreload(preload);
    }
}

void CModelFileManager::AddWaitingModel(IModelFileWaiter* model) {
    m_waitingModels.InsertTail(model, model->m_waitingLink);
}

void CModelFileManager::AddWaitingModelHead(IModelFileWaiter* model) {
    // InsertHead takes no link argument, unlike InsertTail, so the list must first be told which
    // link of the model to use.
    m_waitingModels.UseLinkOf(model, model->m_waitingLink);
    m_waitingModels.InsertHead(model);
}

void CModelFileManager::RemoveWaitingModel(IModelFileWaiter* model) {
    model->m_waitingLink.Unlink();
}

// Null brings back TimeGetMs. The previous clock is returned so that a caller can restore it after
// a temporary change.
FModelFileClock CModelFileManager::SetClock(FModelFileClock clock) {
    const FModelFileClock previous = m_clock;
    m_clock = clock ? clock : TimeGetMs;
    return previous;
}

void CModelFileManager::SetModelHooks(FModelTraceGet traceGet, FModelReportLeaks reportLeaks) {
    m_traceGet = traceGet;
    m_reportLeaks = reportLeaks;
}

// ---- Parked files ----

void CModelFileManager::AdvanceUnused(float seconds) {
    // Written as a negated comparison so that a NaN is turned away along with zero and negative
    // times; it would otherwise spoil every timer.
    if (!(seconds > 0))
        return;
    CTelemetryZone zone("ModelFileAdvanceUnused");
    TList<CModelFile>& unused = CModelFile::s_unused;
    CModelFile* next = nullptr;
    for (CModelFile* file = unused.Head(); file; file = next) {
        next = unused.Next(file);
        file->m_unusedTime -= seconds;
        // A file parked with 1.0 second left goes on the fourth call with 0.25. One that is not
        // ready stays past its time and is deleted on the first pass that finds it ready.
        if (file->m_unusedTime <= 0 && file->IsReady())
            delete file;
    }
}

// Deletes the ready parked files whose names are not listed, whatever time they have left. With a
// count of 0 that is each ready one.
void CModelFileManager::FlushUnused(const char16_t* const* names, unsigned count) {
    TDictionary<uint32_t, uint32_t> hashes(8);
    TFArray<const char16_t*> keys;
    for (unsigned i = 0; i < count; ++i) {
        const char16_t* key = ModelFileResolveName(names[i]);
        keys.Add(key);
        // Only the presence of the hash is used later; the stored index is not read, so names with
        // equal hashes may overwrite each other.
        hashes.Set(ModelFileKeyHash(key), i);
    }
    TList<CModelFile>& unused = CModelFile::s_unused;
    CModelFile* next = nullptr;
    for (CModelFile* file = unused.Head(); file; file = next) {
        next = unused.Next(file);
        if (file->IsReady() && !ModelFileNameListed(file->GetString(), hashes, keys))
            delete file;
    }
}

// ---- Default texture, waits, shut-down ----

CIGrTexture* CModelFileManager::GetDefaultTexture() {
    // Built on first use and kept. If the build gives null, nothing is stored and the next call
    // tries again.
    if (!m_defaultTexture)
        m_defaultTexture = GrBuildCheckerTexture(GR_FORMAT_XRGB_8888, 0, MODEL_MEM_CATEGORY_TEX_UNCAT);
    // This reference is the caller's to release. The manager holds its own until Shutdown.
    if (m_defaultTexture)
        GrTextureAddRef(m_defaultTexture);
    return m_defaultTexture;
}

void CModelFileManager::WaitAll() {
    // Pending files stay queued after the wait, so the next CheckPendingReads still notifies their
    // listeners.
    ModelFileWaitForList(m_pendingList);
    ModelFileWaitForList(CModelFile::s_unused);
}

void CModelFileManager::Shutdown() {
    // Parked files are advanced first, so that reads still under way can end before the files are
    // deleted.
    ModelFileWaitForList(CModelFile::s_unused);
    // The head is read afresh each time and the loop counts on the destructor taking the file off
    // s_unused.
    while (CModelFile* file = CModelFile::s_unused.Head())
        delete file;
    if (m_defaultTexture)
        GrTextureRelease(m_defaultTexture);
    m_defaultTexture = nullptr;
}

void CModelFileManager::ReportLeaks() {
    // The model hook goes first, before the preloads and files that leaked models may be holding.
    if (m_reportLeaks)
        m_reportLeaks();
    bool preloadLeaks = false;
    for (Preload* preload = m_preloads.Head(); preload; preload = m_preloads.Next(preload)) {
        const CModelFileDisplayName shown(preload->GetString());
        LogMsg(LOG_SEVERITY_ERROR, u"Model preload %s leaked. Trace: \"%S\"(%u)", shown.Text(),
               preload->traceFile ? preload->traceFile : "", preload->traceLine);
        preloadLeaks = true;
    }
    if (preloadLeaks)
        ASSERT_ALWAYS("Model preload leaks detected.");
    for (CModelFile* file = m_hashTable.Head(); file; file = m_hashTable.Next(file)) {
        const CModelFileDisplayName shown(file->GetString());
        LogMsg(LOG_SEVERITY_ERROR, u"Model file %s leaked.", shown.Text());
    }
    ASSERT(!m_pendingList.Head());
    ASSERT(!m_hashTable.Head());

    // The preloads are the manager's own records; leaked files stay where
    // they are (their holders may still release them).
    m_pendingList.UnlinkAll();
    // The preloads sit on this waiting list as well as in their table, so the list lets go of them
    // before Destroy ends them.
    m_waitingModels.UnlinkAll();
    m_waitingPreloads.UnlinkAll();
    m_preloads.Destroy();
    // The files are taken out one by one without being deleted, which leaves the table empty
    // before it is destroyed.
    while (CModelFile* file = m_hashTable.Head())
        m_hashTable.Remove(file);
    m_hashTable.Destroy();
}

}  // namespace NModel
