/*
 * Takes a model from a name or a memory image to usable chunk pointers and materials, and tears it
 * down again. Advance drives the stages: StartRead requests the bytes, FinishRead passes them to
 * ProcessPackfile, which locks and checks the chunks, LoadSkeletonAndMaterials settles the
 * skeleton and creates the materials, and CheckMaterials is the last step. When a step cannot go
 * on, Fail unloads the file and installs placeholder records, so a failed file still counts as
 * final. Chunk members point into the pack image, static defaults or heap records, so they must
 * not be used after Unload.
 */
#include "Engine/Model/ModelFile.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Thread.h"
#include "Engine/Model/ModelFileInt.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Model/ModelFileManager.h"
#include "Services/Asset/Asset.h"
#include "Services/File3/File.h"
#include "Services/Packfile/PackFile.h"
#include "Services/SerialLoader/SerialLoader.h"

#include <cstring>

namespace NModel {

TList<CModelFile> CModelFile::s_unused;
uint32_t CModelFile::s_pendingReads = 0;
uint32_t CModelFile::s_reportedBadBones = 0;

namespace {

// Off by default, so a file is deleted as soon as its last reference goes; switched on, Release
// parks it instead. Changing the value does not touch files that are already parked.
bool s_caching = false;
uint32_t s_readWaitLimitMs = 10000;

}  // namespace

void ModelFileSetCaching(bool caching) {
    s_caching = caching;
}

bool ModelFileIsCaching() {
    return s_caching;
}

void ModelFileSetReadWaitLimit(uint32_t ms) {
    s_readWaitLimitMs = ms;
}

// Accepts 93 to 120 and 141 to 156, both ends included. For example 120 passes, while 121 falls
// into the gap between the two ranges.
bool ModelFileCheckMemCategory(unsigned memCategory) {
    // The groups "Model Assets" to "Prop Packfile" and "Character Models" to
    // "UI Model Packfile".
    const bool valid = (memCategory >= 93 && memCategory <= 120) ||
                       (memCategory >= 141 && memCategory <= 156);
    ASSERTMSG(valid,
              "Invalid model memory category, you must use an asset memory category that ends in _MODEL");
    return valid;
}

// Owns the formatted text, which the destructor frees. The log calls build it as a temporary,
// which lives until the end of the full expression, so Text() stays valid for the whole call.
CModelFileDisplayName::CModelFileDisplayName(const char16_t* name) : m_text(FileRefFormatName(name)) {}

CModelFileDisplayName::~CModelFileDisplayName() {
    MemFree(m_text);
}

// Copies the field into m_text, terminator included. A null field leaves m_text without any
// character.
CModelRecordName::CModelRecordName(const NPackFile::TPackPtr<const char16_t>& field) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(field.Get());
    if (!bytes)
        return;
    // The pack layer has checked that the string ends inside its chunk.
    for (char16_t c;; bytes += sizeof(c)) {
        // memcpy reads each character without requiring the packed string to start on a 2-byte
        // boundary.
        std::memcpy(&c, bytes, sizeof(c));
        m_text.Add(c);
        if (!c)
            break;
    }
}

// ---- Construction and sharing ----

void* CModelFile::operator new(size_t bytes, unsigned arena) {
    return MemAlloc(arena, unsigned(bytes), 0, true, __FILE__, __LINE__, MODEL_MEM_CATEGORY_PROGRAMMER, 0);
}

void CModelFile::operator delete(void* memory) {
    MemFree(memory);
}

// Matches the operator new above: the language calls this form when a constructor throws, while a
// plain delete uses the one-argument form.
void CModelFile::operator delete(void* memory, unsigned) {
    MemFree(memory);
}

// Leaves the stage at LOAD_STAGE_START and the reference count at zero, so whoever wants to hold
// the file has to call AddRef first.
CModelFile::CModelFile(const char16_t* name, unsigned memCategory, unsigned arena)
    : ModelFileKey(name),
      m_heap(MODEL_FILE_HEAP_BLOCK_BYTES, arena, memCategory + MODEL_MEM_CATEGORY_PACKFILE_OFFSET),
      m_arena(arena),
      m_memCategory(memCategory) {
    for (TFArray<CIGrGeoset*>& geosets : m_geosets)
        geosets.SetGrowSize(MODEL_FILE_ARRAY_GROW);
    m_materials.SetGrowSize(MODEL_FILE_ARRAY_GROW);
    m_mergeSources.SetGrowSize(MODEL_FILE_ARRAY_GROW);
    m_notifiers.SetGrowSize(MODEL_FILE_ARRAY_GROW);
    ModelFileCheckMemCategory(memCategory);
}

CModelFile::CModelFile(const char16_t* name, const void* data, uint32_t bytes, unsigned memCategory,
                       unsigned arena)
    : CModelFile(name, memCategory, arena) {
    if (!data || !bytes)
        return;
    // The pack file copies an image it does not own: the file may outlive
    // the caller's (it parks when released).
    ProcessPackfile(const_cast<void*>(data), bytes, false);
    // True here only if ProcessPackfile ended in Fail; after a success the stage is still
    // LOAD_STAGE_START.
    if (IsReady())
        return;
    // ProcessPackfile leaves the stage alone on success, and LoadSkeletonAndMaterials returns at
    // once at any stage but this one.
    SetLoadStage(LOAD_STAGE_FILE_LOADED);
    LoadSkeletonAndMaterials(false);
    ModelFileGetManager()->QueueFile(this);
    // Holds only if the skeleton was available without waiting; otherwise the file is still at
    // LOAD_STAGE_FILE_LOADED and a later Advance carries on.
    if (CheckLoadStage(LOAD_STAGE_MATERIAL_LOADING))
        CheckMaterials(false);
}

CModelFile::~CModelFile() {
    Unload();
}

// Unlinking takes a parked file off s_unused, which brings it back into use with its data still
// loaded.
void CModelFile::AddRef() {
    m_unusedLink.Unlink();
    ++m_refCount;
}

// The last reference deletes the file or parks it with a fresh allowance of 30 seconds. Callers
// must not touch the file afterwards, since with caching off it is gone.
void CModelFile::Release() {
    ASSERT(m_refCount > 0);
    if (m_refCount <= 0)
        return;
    if (--m_refCount)
        return;
    if (!ModelFileIsCaching()) {
        delete this;
        return;
    }
    ASSERTMSG(!m_unusedLink.IsLinked(), "!s_unused.IsLinked(this)");
    s_unused.InsertTail(this, m_unusedLink);
    m_unusedTime = MODEL_FILE_UNUSED_SECONDS;
}

bool CModelFile::IsFinal() const {
    return m_loadStage == LOAD_STAGE_LOADED || m_loadStage == LOAD_STAGE_FAILED;
}

bool CModelFile::IsReady() const {
    // A skeleton file never has one of its own (see LoadSkeletonAndMaterials).
    return IsFinal() && (!m_skeletonModelFile || m_skeletonModelFile->IsFinal());
}

void CModelFile::SetLoadStage(uint32_t stage) {
    AtomicSet(&m_loadStage, stage);
}

// ---- The stages ----

void CModelFile::Advance(bool wait) {
    if (IsReady())
        return;
    ASSERTMSG(!CheckLoadStage(LOAD_STAGE_ERROR), "!CheckLoadStage(LOAD_STAGE_ERROR)");
    if (CheckLoadStage(LOAD_STAGE_ERROR))
        return;
    if (m_fileFlags & MODEL_FILE_FLAG_URGENT)
        wait = true;
    // Each step runs when the stage is its own at that moment.
    static constexpr struct {
        uint32_t stage;
        void (CModelFile::*run)(bool wait);
    } STEPS[] = {
        {LOAD_STAGE_START, &CModelFile::StartRead},
        {LOAD_STAGE_FILE_OPEN, &CModelFile::FinishRead},
        {LOAD_STAGE_FILE_LOADED, &CModelFile::LoadSkeletonAndMaterials},
        {LOAD_STAGE_MATERIAL_LOADING, &CModelFile::CheckMaterials},
    };
    // The stage is tested anew before each step, so the table has to follow the stage order. With
    // wait, a new file can pass through stages 1, 2, 3 and 4 in one call; if StartRead fails, the
    // stage is 7 and no later entry matches. Without wait the loop ends after the one step that
    // matched.
    for (const auto& step : STEPS) {
        if (!CheckLoadStage(step.stage))
            continue;
        (this->*step.run)(wait);
        if (!wait)
            return;
    }
    if (CheckLoadStage(LOAD_STAGE_MERGING) && wait) {
        while (!m_mergeEvent.Wait(1))
            Advance(false);
    }
}

// The order matters: Unload empties m_heap, so the placeholder can only be built there afterwards,
// and the stage changes last, once the data is in place. Unload also drops the skeleton file, so
// IsReady then depends on this file's stage alone.
void CModelFile::Fail() {
    if (CheckLoadStage(LOAD_STAGE_FAILED))
        return;
    Unload();
    SetFailureData();
    SetLoadStage(LOAD_STAGE_FAILED);
}

void CModelFile::StartRead(bool) {
    ASSERT(CheckLoadStage(LOAD_STAGE_START));
    uint32_t size = 0;
    if (!AssetGetInfo(GetString(), &size)) {
        LogMsg(LOG_SEVERITY_ERROR, u"Model '%s' file not found", CModelFileDisplayName(GetString()).Text());
        Fail();
        return;
    }
    ASSERTMSG(!m_asset, "m_asset == NULL");
    if (m_asset)
        return;
    // An empty asset still gets a one-byte buffer. The buffer stays this file's responsibility
    // until FinishRead hands it to ProcessPackfile or ReleaseAsset deals with it.
    void* buffer = MemAlloc(m_arena, size ? size : 1, 0, false, __FILE__, __LINE__,
                            m_memCategory + MODEL_MEM_CATEGORY_PACKFILE_OFFSET, 0);
    AssetLoad(GetString(), size, buffer, nullptr, &m_asset);
    SetLoadStage(LOAD_STAGE_FILE_OPEN);
    // Counted once per started read; FinishRead or ReleaseAsset takes it back when it gives up
    // m_asset.
    ++s_pendingReads;
}

// The limit counts sleeps of one millisecond, not measured time: at 10000 it gives up after 10000
// sleeps, and at 0 it tests the read once without sleeping.
bool CModelFile::WaitForRead() const {
    for (uint32_t waited = 0; !m_asset->IsReady(); ++waited) {
        if (waited >= s_readWaitLimitMs)
            return false;
        ThreadSleep(1);
    }
    return true;
}

void CModelFile::FinishRead(bool wait) {
    ASSERT(CheckLoadStage(LOAD_STAGE_FILE_OPEN));
    ASSERTMSG(m_asset, "m_asset != NULL");
    if (!m_asset)
        return;
    if (wait && !WaitForRead())
        LogMsg(LOG_SEVERITY_ERROR, u"Model '%s' read did not complete", CModelFileDisplayName(GetString()).Text());
    // Tested again even after a wait. A read that ran out of time leaves the stage at
    // LOAD_STAGE_FILE_OPEN, so a later Advance comes back here.
    if (!m_asset->IsReady())
        return;
    // Buffer and size are fetched through the handle, so this has to happen before its release.
    void* data = m_asset->GetBuffer();
    const uint32_t bytes = m_asset->GetSize();
    m_asset->Release();
    m_asset = nullptr;
    --s_pendingReads;
    ProcessPackfile(data, bytes, true);
    // A file whose image failed keeps its placeholder and stays failed.
    if (!CheckLoadStage(LOAD_STAGE_FAILED))
        SetLoadStage(LOAD_STAGE_FILE_LOADED);
}

void CModelFile::ReleaseAsset() {
    if (!m_asset)
        return;
    // The buffer is freed only once no read can write into it any more.
    void* buffer = m_asset->GetBuffer();
    // Cancelling is tried first, so a read that can be stopped costs no waiting.
    const bool idle = m_asset->Cancel() || WaitForRead();
    m_asset->Release();
    m_asset = nullptr;
    --s_pendingReads;
    if (idle)
        MemFree(buffer);
    else
        LogMsg(LOG_SEVERITY_ERROR, u"Model '%s' read still running; its buffer is kept",
               CModelFileDisplayName(GetString()).Text());
}

// ---- The pack file ----

namespace {

// Used when the MODL, GEOM or SKEL chunk is absent, so that after TakeChunks these three members
// are not null. Their addresses double as markers: a member equal to one of them means that no
// chunk is locked for it.
const ModelFileData s_defaultData = {};
const ModelFileGeometry s_defaultGeometry = {};
const ModelFileSkeleton s_defaultSkeleton = {};

}  // namespace

void* CModelFile::LockChunk(uint32_t fourcc, uint32_t version, uint32_t rootBytes, uint32_t* bytes) {
    *bytes = 0;
    // A chunk at another version than the table's current one (newer than
    // the program) is not read.
    if (m_packFile->GetChunkVersion(fourcc) != version)
        return nullptr;
    void* root = m_packFile->LockChunk(fourcc, version, bytes);
    // A chunk too short for its root record counts as absent. It is unlocked here because the
    // caller sees null, and ReleaseChunks unlocks only what a member shows as held.
    if (root && *bytes < rootBytes) {
        m_packFile->UnlockChunk(fourcc);
        *bytes = 0;
        return nullptr;
    }
    return root;
}

// Requires at least sizeof(T) bytes, so a non-null result covers the whole root record. The size
// goes out only if the caller wants it.
template <class T>
T* CModelFile::Lock(uint32_t fourcc, uint32_t version, uint32_t* bytes) {
    uint32_t size = 0;
    T* root = static_cast<T*>(LockChunk(fourcc, version, sizeof(T), &size));
    if (bytes)
        *bytes = size;
    return root;
}

// With ownsData set, the pack file takes over data once it is created, and the paths that create
// none free it here. On success the stage is left to the caller.
void CModelFile::ProcessPackfile(void* data, uint32_t bytes, bool ownsData) {
    ASSERTMSG(!m_packFile, "m_packFile == NULL");
    if (m_packFile) {
        if (ownsData)
            MemFree(data);
        return;
    }
    if (data && PackFileGetType(bytes, data) == MODEL_FILE_TYPE)
        m_packFile = PackFileCreate(ownsData ? uint32_t(PACKFILE_CREATE_TRANSFER_OWNERSHIP) : 0u, bytes, data, m_arena,
                                    m_memCategory + MODEL_MEM_CATEGORY_PACKFILE_OFFSET);
    if (!m_packFile) {
        LogMsg(LOG_SEVERITY_ERROR, u"Model '%s' is not a valid model file", CModelFileDisplayName(GetString()).Text());
        Fail();
        if (ownsData)
            MemFree(data);
        return;
    }
    // Filters and chunk removal run before TakeChunks, so the pointers taken there refer to the
    // chunks that remain.
    ModelFileApplyFilters(m_packFile);
    m_packFile->RemoveChunk(MODEL_FILE_CHUNK_GR2S);

    ModelFileChunkRoots chunks;
    TakeChunks(&chunks);
    // The kit check runs only if the record check passed, and both precede TakeSkeleton, which
    // follows pointers stored inside the skeleton chunk. On failure, data is not freed here even
    // if owned, because it already went to the pack file.
    bool intact = true;
    ModelFileCheckRecords(GetString(), chunks, &intact);
    if (!intact || !ModelFileCheckKitData(GetString(), chunks)) {
        Fail();
        return;
    }
    // False means that Fail has already run and the pack file is gone, so the steps below must not
    // follow.
    if (!TakeSkeleton())
        return;
    m_animBank = m_animationData ? m_animationData->bank.Get() : nullptr;
    if (m_overrideAnim)
        ApplyOverride();
    ModelFileCheckBones(this);
}

// Locks each chunk and publishes it in two forms: chunks keeps the raw result, null when absent,
// for the checks, while m_data, m_skeletonChunk and m_geomData fall back to the defaults. The
// other members stay null to show that their chunk is missing.
void CModelFile::TakeChunks(ModelFileChunkRoots* chunks) {
    chunks->data = Lock<ModelFileData>(MODEL_FILE_CHUNK_MODL, MODEL_FILE_VERSION_MODL, &chunks->dataSize);
    chunks->animation =
        Lock<ModelFileAnimation>(MODEL_FILE_CHUNK_ANIM, MODEL_FILE_VERSION_ANIM, &chunks->animationSize);
    m_collisionData = Lock<ModelFileCollisionV10>(MODEL_FILE_CHUNK_COLL, MODEL_FILE_VERSION_COLL, nullptr);
    m_propertyData = Lock<ModelFileProperties>(MODEL_FILE_CHUNK_PRPS, MODEL_FILE_VERSION_PRPS, nullptr);
    chunks->skeleton =
        Lock<ModelFileSkeleton>(MODEL_FILE_CHUNK_SKEL, MODEL_FILE_VERSION_SKEL, &chunks->skeletonSize);
    chunks->skeletonBytes = reinterpret_cast<const uint8_t*>(chunks->skeleton);
    chunks->tool = Lock<ModelFileTool>(MODEL_FILE_CHUNK_TOOL, MODEL_FILE_VERSION_TOOL, &chunks->toolSize);
    m_rootMotionData = Lock<ModelFileRootMotion>(MODEL_FILE_CHUNK_ROOT, MODEL_FILE_VERSION_ROOT, nullptr);
    m_gameData = Lock<ModelFileGame>(MODEL_FILE_CHUNK_GAME, MODEL_FILE_VERSION_GAME, nullptr);
    chunks->geometry =
        Lock<ModelFileGeometry>(MODEL_FILE_CHUNK_GEOM, MODEL_FILE_VERSION_GEOM, &chunks->geometrySize);
    m_geomBytes = chunks->geometrySize;

    m_data = chunks->data ? chunks->data : &s_defaultData;
    m_animationData = chunks->animation;
    m_skeletonChunk = chunks->skeleton ? chunks->skeleton : &s_defaultSkeleton;
    m_toolData = chunks->tool;
    m_geomData = chunks->geometry ? chunks->geometry : &s_defaultGeometry;
}

// Looks for the skeleton in the chunk itself first, then in a file named by the chunk. In the
// second case m_skeletonData stays null until TakeSkeletonFileData fills it in. Having no skeleton
// at all is accepted; false is returned only after the file has been failed.
bool CModelFile::TakeSkeleton() {
    if (m_skeletonChunk == &s_defaultSkeleton)
        return true;
    m_skeletonOverrides = m_skeletonChunk->overrides.Get();
    if ((m_skeletonData = m_skeletonChunk->skeletonData.Get()))
        return true;
    const CModelRecordName referenceName(m_skeletonChunk->fileReference);
    const char16_t* reference = referenceName.Text();
    if (!reference)
        return true;
    CModelFile* skeletonFile =
        ModelFileGetManager()->FindOrCreate(reference, true, m_memCategory, m_arena);
    // One level only: a skeleton file that names a skeleton file (this one
    // included) fails this file instead of chaining.
    if (skeletonFile == this || (skeletonFile && skeletonFile->HasSkeletonFile())) {
        FailSkeletonChain(reference);
        return false;
    }
    if (!skeletonFile)
        return true;
    // This reference keeps the other file, and the skeleton data borrowed from it later, alive
    // until Unload gives it back.
    skeletonFile->AddRef();
    m_skeletonModelFile = skeletonFile;
    return true;
}

bool CModelFile::HasSkeletonFile() const {
    return m_skeletonModelFile != nullptr;
}

void CModelFile::FailSkeletonChain(const char16_t* reference) {
    LogMsg(LOG_SEVERITY_ERROR, u"Model '%s' skeleton file '%s' has a skeleton file of its own",
           CModelFileDisplayName(GetString()).Text(), CModelFileDisplayName(reference).Text());
    Fail();
}

// ---- Skeleton file and materials ----

void CModelFile::ReadNow() {
    if (CheckLoadStage(LOAD_STAGE_START))
        StartRead(true);
    // A second test rather than an else: a successful StartRead moves the stage to
    // LOAD_STAGE_FILE_OPEN, and the read is then finished in the same call.
    if (CheckLoadStage(LOAD_STAGE_FILE_OPEN))
        FinishRead(true);
}

bool CModelFile::TakeSkeletonFileData(bool wait) {
    CModelFile* skeletonFile = m_skeletonModelFile;
    // Whether the other file names a skeleton file is known only after its pack file is processed,
    // so it is read before the test below. Were two files to name each other, a waiting Advance
    // without that test would go back and forth between them.
    if (wait)
        skeletonFile->ReadNow();
    if (skeletonFile->HasSkeletonFile()) {
        FailSkeletonChain(skeletonFile->GetString());
        return false;
    }
    if (wait)
        skeletonFile->Advance(true);
    // Not a failure: this file stays at LOAD_STAGE_FILE_LOADED and asks again on its next step.
    if (!skeletonFile->IsReady())
        return false;
    m_skeletonData = skeletonFile->m_skeletonData;
    ASSERTMSG(m_skeletonData, "m_skeletonData");
    if (!m_skeletonData) {
        LogMsg(LOG_SEVERITY_ERROR, u"Model '%s' skeleton file '%s' holds no skeleton",
               CModelFileDisplayName(GetString()).Text(), CModelFileDisplayName(skeletonFile->GetString()).Text());
        Fail();
        return false;
    }
    return true;
}

void CModelFile::LoadSkeletonAndMaterials(bool wait) {
    if (!CheckLoadStage(LOAD_STAGE_FILE_LOADED) || m_asset)
        return;
    if (m_skeletonModelFile && !TakeSkeletonFileData(wait))
        return;
    // This check needs the bone count, which for a separate skeleton file is known only now, so it
    // cannot be part of ProcessPackfile.
    if (m_packFile && m_geomData != &s_defaultGeometry) {
        bool intact = true;
        ModelFileCheckMeshBones(GetString(), const_cast<ModelFileGeometry*>(m_geomData), m_geomBytes,
                                ModelFileSkeletonBoneCount(m_skeletonData), &intact);
        if (!intact) {
            Fail();
            return;
        }
    }
    if (!m_data || CheckLoadStage(LOAD_STAGE_FAILED))
        return;
    ASSERT(CheckLoadStage(LOAD_STAGE_FILE_LOADED));
    CreateMaterials();
    SetLoadStage(LOAD_STAGE_MATERIAL_LOADING);
}

// ---- Listeners ----

void CModelFile::AddNotifier(CMFNotifier* notifier) {
    // A ready file calls the listener at once and still registers it. Adding the same listener
    // again makes no second entry, though on a ready file it is called again.
    if (IsReady())
        notifier->OnModelFileReady(this);
    for (CMFNotifier* registered : m_notifiers)
        if (registered == notifier)
            return;
    m_notifiers.Add(notifier);
}

void CModelFile::RemoveNotifier(CMFNotifier* notifier) {
    // Counting down keeps the index valid while entries are deleted, and with no entries the loop
    // body is not entered.
    for (unsigned i = m_notifiers.Count(); i-- > 0;)
        if (m_notifiers[i] == notifier)
            m_notifiers.DeleteUnordered(i);
}

void CModelFile::NotifyReady() {
    ASSERT(IsReady());
    ReleaseMergeSources();
    // Going from last to first, a listener that removes itself during its call does not displace
    // one that is still to be called.
    for (unsigned i = m_notifiers.Count(); i-- > 0;)
        m_notifiers[i]->OnModelFileReady(this);
}

void CModelFile::ReleaseMergeSources() {
    for (CModelFile* source : m_mergeSources)
        source->Release();
    // Emptying the array lets both NotifyReady and Unload call this without releasing a source
    // twice.
    m_mergeSources.SetCount(0);
}

// ---- Unloading ----

void CModelFile::WaitForMerge() {
    while (!m_mergeEvent.Wait(0)) {
        ThreadSleep(1);
        Advance(false);
    }
}

void CModelFile::ReleaseChunks() {
    // Placeholder and merged records also fill the chunk members, but without a pack file there
    // are no locks to undo.
    if (!m_packFile)
        return;
    const struct {
        uint32_t fourcc;
        bool held;
    } chunks[] = {
        {MODEL_FILE_CHUNK_MODL, m_data && m_data != &s_defaultData},
        {MODEL_FILE_CHUNK_SKEL, m_skeletonChunk && m_skeletonChunk != &s_defaultSkeleton},
        {MODEL_FILE_CHUNK_PRPS, m_propertyData != nullptr},
        {MODEL_FILE_CHUNK_ANIM, m_animationData != nullptr},
        {MODEL_FILE_CHUNK_COLL, m_collisionData != nullptr},
        {MODEL_FILE_CHUNK_TOOL, m_toolData != nullptr},
        {MODEL_FILE_CHUNK_ROOT, m_rootMotionData != nullptr},
        {MODEL_FILE_CHUNK_GAME, m_gameData != nullptr},
        {MODEL_FILE_CHUNK_GEOM, m_geomData && m_geomData != &s_defaultGeometry},
    };
    for (const auto& chunk : chunks)
        if (chunk.held)
            m_packFile->UnlockChunk(chunk.fourcc);
    m_packFile->Release();
    m_packFile = nullptr;
}

void CModelFile::ReleaseGeosets() {
    for (TFArray<CIGrGeoset*>& geosets : m_geosets) {
        for (CIGrGeoset*& geoset : geosets) {
            GrGeoRelease(geoset);
            geoset = nullptr;
        }
        geosets.SetCount(0);
    }
}

void CModelFile::ReleaseMaterials() {
    for (CIGrMaterial* material : m_materials)
        GrMaterialRelease(material);
    m_materials.SetCount(0);
}

// ReleaseChunks must run before the members are cleared, because it reads them to learn which
// chunks are locked. The heaps go last, after the members that may point into them are null.
void CModelFile::Unload() {
    WaitForMerge();
    m_pendingLink.Unlink();
    ReleaseAsset();
    if (CModelFile* skeletonFile = m_skeletonModelFile) {
        // Cleared before the release, since that may delete the other file and the member would
        // then point at freed memory.
        m_skeletonModelFile = nullptr;
        skeletonFile->Release();
    }
    ReleaseOverride();
    ReleaseChunks();
    m_animationData = nullptr;
    m_animBank = nullptr;
    m_collisionData = nullptr;
    m_data = nullptr;
    m_propertyData = nullptr;
    m_skeletonChunk = nullptr;
    m_skeletonData = nullptr;
    m_skeletonOverrides = nullptr;
    m_toolData = nullptr;
    m_gameData = nullptr;
    m_geomData = nullptr;
    m_rootMotionData = nullptr;
    ReleaseGeosets();
    ReleaseMaterials();
    ReleaseMergeSources();
    m_heap.FreeAll();
    m_mergeHeap.reset();
}

// ---- The placeholder ----

void CModelFile::SetFailureData() {
    ASSERTMSG(!m_packFile, "!m_packFile");
    ModelFilePlaceholder placeholder;
    // If the build fails, the members stay null as Unload left them, and Fail still goes on to
    // LOAD_STAGE_FAILED.
    if (!ModelFileBuildPlaceholder(&m_heap, &placeholder))
        return;
    m_data = placeholder.data;
    m_animationData = placeholder.animation;
    m_toolData = placeholder.tool;
    m_collisionData = nullptr;
    m_skeletonChunk = placeholder.skeleton;
    m_skeletonData = placeholder.skeleton->skeletonData.Get();
    m_geomData = placeholder.geometry;
}

}  // namespace NModel
