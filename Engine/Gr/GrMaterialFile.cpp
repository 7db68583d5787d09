// The material file table: one entry per file name, read through the asset
// service without blocking, and the creation of materials from files.

#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Core/Common/Immortal.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Thread.h"
#include "Engine/Gr/GrMaterialInt.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/GrTextureInt.h"
#include "Services/Asset/Asset.h"
#include "Services/File3/File.h"
#include "Services/Packfile/PackFile.h"
#include "Services/TempHeap/RollingTempHeap.h"

namespace {

// Reads material files in the background and makes materials from them. Creation looks the name up
// in one shared table; a new name gets an entry that joins the pending list and starts its read at
// once, while the material is made right away from shader data to be filled later.
// GrMaterialAdvanceFileLoads has to be called repeatedly: an entry whose read is done hands its
// bytes to the shader data and leaves the list. Being linked in that list is what marks an entry
// as loading; there is no separate flag.
enum : uint32_t {
    GR_MATERIAL_FILE_SLOTS = 64,
    GR_MATERIAL_FILE_MAX_SLOTS = 4096,
    GR_MATERIAL_FILE_WAIT_MS = 10000,
    GR_MATERIAL_FILE_MIN_BYTES = 2,
};

using GrMaterialFileHash = THashTable<CIGrMaterialFile, GrMaterialFileKey>;

// A read that had not ended when its entry went: its buffer is kept until
// it has.
struct GrMaterialFileOrphan {
    ILoadHandle* asset;
    uint8_t* buffer;
};

struct GrMaterialFileTable {
    GrMaterialFileTable() : table(GR_MATERIAL_FILE_MAX_SLOTS), names(MEM_ARENA_DEFAULT, GR_MATERIAL_MEM_CATEGORY) {
        table.Init(GR_MATERIAL_FILE_SLOTS);
    }

    GrMaterialFileHash table;
    TList<CIGrMaterialFile> pending;
    CRollingTempHeap names;
    TFArray<GrMaterialFileOrphan> orphans;
    uint32_t waitLimitMs = GR_MATERIAL_FILE_WAIT_MS;
};

GrMaterialFileTable& GrMaterialFiles() {
    static TImmortal<GrMaterialFileTable> s_files;
    return s_files.Get();
}

// Also takes an entry that is already linked, which then moves to the tail: the constructor links
// it first, and Start does so again.
void GrMaterialFileJoinPending(CIGrMaterialFile* file) {
    TList<CIGrMaterialFile>& pending = GrMaterialFiles().pending;
    pending.UseLinkOf(file, file->m_pendingLink);
    pending.InsertTail(file);
}

// Polls the read every millisecond until it is done or the wait limit has
// passed; whether it is done.
bool GrMaterialFileWait(ILoadHandle* asset) {
    const uint32_t limit = GrMaterialFiles().waitLimitMs;
    // Counts sleeps, not clock time, so the real wait may exceed the limit. With a limit of 0
    // nothing sleeps, yet a read that is already done still answers true.
    for (uint32_t waited = 0; !asset->IsReady(); ++waited) {
        if (waited >= limit)
            return false;
        ThreadSleep(1);
    }
    return true;
}

void GrMaterialFileFreeOrphans() {
    TFArray<GrMaterialFileOrphan>& orphans = GrMaterialFiles().orphans;
    // Walks from the end, so the last orphan, moved into a freed place, has already been tested.
    // With A, B, C and only B done, C is kept at i = 2 and moves to place 1 at i = 1, and the walk
    // goes on with A.
    for (unsigned i = orphans.Count(); i-- > 0;) {
        if (!orphans[i].asset->IsReady())
            continue;
        orphans[i].asset->Release();
        MemFree(orphans[i].buffer);
        orphans[i] = orphans[orphans.Count() - 1];
        orphans.Pop();
    }
}

}  // namespace

GrMaterialFileText::GrMaterialFileText(const char16_t* name) {
    GrTextureFileDisplayName(name, text, sizeof(text) / sizeof(text[0]));
}

bool GrMaterialFileIsReference(const char16_t* name) {
    return ExtractArchiveFileId(name, nullptr) != 0;
}

CIGrMaterialFile* GrMaterialFileFind(const char16_t* name) {
    return GrMaterialFiles().table.Find(GrMaterialFileKey(name));
}

void* CIGrMaterialFile::operator new(size_t bytes) {
    return MemAlloc(MEM_ARENA_DEFAULT, unsigned(bytes), 0, false, __FILE__, __LINE__, GR_MATERIAL_MEM_CATEGORY, 0);
}

void CIGrMaterialFile::operator delete(void* object) {
    MemFree(object);
}

// Takes no reference on the shader data, and the entry's own count starts at zero, so the creator
// must call AddRef before Release.
CIGrMaterialFile::CIGrMaterialFile(const char16_t* name, CIGrShaderData* shaderData) : m_shaderData(shaderData) {
    GrMaterialFileTable& files = GrMaterialFiles();
    SetString(files.names.StrDup(name));
    files.table.Add(this);
    GrMaterialFileJoinPending(this);
}

CIGrMaterialFile::~CIGrMaterialFile() {
    GrMaterialFileTable& files = GrMaterialFiles();
    // A finished or cancelled read needs no wait. Only one that refuses to be cancelled is waited
    // for, and only one that outlasts the limit becomes an orphan.
    if (m_asset && !m_asset->IsReady() && !m_asset->Cancel() && !GrMaterialFileWait(m_asset)) {
        LogMsg(LOG_SEVERITY_ERROR, u"Material '%s' is still being read; its buffer is kept until the read ends.",
               GrMaterialFileText(Name()).text);
        files.orphans.Add({m_asset, m_buffer});
        // Cleared so that EndRead neither releases the handle nor frees the buffer that the read
        // may still write to.
        m_asset = nullptr;
        m_buffer = nullptr;
    }
    EndRead();
    // The entry leaves the table while its name still exists, since the key is that same string.
    files.table.Remove(this);
    files.names.Free(const_cast<char16_t*>(GetString()));
}

void CIGrMaterialFile::Release() {
    ASSERTMSG(m_refCount.load(), "m_refCount.count");
    if (!m_refCount.load())
        return;
    if (--m_refCount == 0)
        delete this;
}

void CIGrMaterialFile::AddRef() {
    ++m_refCount;
}

uint32_t CIGrMaterialFile::GetRefCount() const {
    return m_refCount.load();
}

bool CIGrMaterialFile::IsIdle() const {
    return !IsPending();
}

// True does not mean that data has arrived: the read may still be running or have failed. False
// comes only from the call whose Start finds no file; the entry is unlinked by then, so later
// calls answer true.
bool CIGrMaterialFile::Load(bool blocking) {
    if (!IsPending())
        return true;
    if (!m_asset && !Start())
        return false;
    if (!m_asset)
        return true;
    if (!m_asset->IsReady()) {
        if (!blocking)
            return true;
        GrPerfBegin("Block Load Material");
        const bool done = GrMaterialFileWait(m_asset);
        GrPerfEnd();
        // The entry stays pending and its read goes on, so a later call can still finish it.
        if (!done) {
            LogMsg(LOG_SEVERITY_ERROR, u"Material '%s' did not arrive in time.", GrMaterialFileText(Name()).text);
            return true;
        }
    }
    Finish();
    return true;
}

// Starts the read; false when the file does not exist (a missing file
// reference is silent and answers true).
bool CIGrMaterialFile::Start() {
    uint32_t size = 0;
    // An empty file counts as missing too. Unlinking makes the entry idle, so later Load calls do
    // not try it again.
    if (!AssetGetInfo(Name(), &size) || !size) {
        m_pendingLink.Unlink();
        if (GrMaterialFileIsReference(Name()))
            return true;
        LogMsg(LOG_SEVERITY_ERROR, u"Material '%s' file not found", Name());
        return false;
    }
    m_bytes = size;
    m_buffer = static_cast<uint8_t*>(
        MemAlloc(MEM_ARENA_DEFAULT, size, 0, false, __FILE__, __LINE__, GR_MATERIAL_MEM_CATEGORY, 0));
    AssetLoad(Name(), size, m_buffer, nullptr, &m_asset);
    GrMaterialFileJoinPending(this);
    ASSERT(m_asset);
    if (!m_asset)
        EndRead();
    return true;
}

// Hands the data of a finished read to the shader data.
void CIGrMaterialFile::Finish() {
    const uint32_t size = m_asset->GetSize();
    // Data of another pack type is dropped without a message, and the shader data stays as it was.
    if (!m_buffer || size < GR_MATERIAL_FILE_MIN_BYTES)
        LogMsg(LOG_SEVERITY_ERROR, "Failed to load material from '%S': %s", GrMaterialFileText(Name()).text,
               "No or insufficient data");
    else if (PackFileGetType(size, m_buffer) == AMAT_FILE_TYPE)
        m_shaderData->LoadFromData(size, m_buffer);
    EndRead();
}

void CIGrMaterialFile::EndRead() {
    if (m_asset)
        m_asset->Release();
    m_asset = nullptr;
    MemFree(m_buffer);
    m_buffer = nullptr;
    m_pendingLink.Unlink();
}

void GrMaterialAdvanceFileLoads() {
    GrMaterialFileTable& files = GrMaterialFiles();
    GrMaterialFileFreeOrphans();
    // Load may move an entry to the end of the list: walk a copy.
    TFArray<CIGrMaterialFile*> pending;
    // An entry that finishes inside Load also leaves the list and could not lead to its successor
    // afterwards.
    for (CIGrMaterialFile* file = files.pending.Head(); file; file = files.pending.Next(file))
        pending.Add(file);
    for (unsigned i = 0; i < pending.Count(); ++i)
        pending[i]->Load(false);
}

unsigned GrMaterialFileGetCount() {
    unsigned count = 0;
    const GrMaterialFileHash& table = GrMaterialFiles().table;
    for (CIGrMaterialFile* file = table.Head(); file; file = table.Next(file))
        ++count;
    return count;
}

unsigned GrMaterialFileGetPendingCount() {
    unsigned count = 0;
    const TList<CIGrMaterialFile>& pending = GrMaterialFiles().pending;
    for (CIGrMaterialFile* file = pending.Head(); file; file = pending.Next(file))
        ++count;
    return count;
}

void GrMaterialFileSetWaitLimit(uint32_t ms) {
    GrMaterialFiles().waitLimitMs = ms;
}

void GrMaterialFileLogLeaks() {
    const GrMaterialFileHash& table = GrMaterialFiles().table;
    for (CIGrMaterialFile* file = table.Head(); file; file = table.Next(file))
        LogMsg(LOG_SEVERITY_ERROR, u"Material file %s leaked.", GrMaterialFileText(file->Name()).text);
}

// ---- Materials from files ----

CIGrMaterial* GrMaterialCreateFromFile(const char16_t* filename, uint32_t textureCount, CIGrTexture* const* textures,
                                       uint32_t flags, uint32_t sortOrder) {
    ASSERTMSG(filename, "filename");
    if (!filename)
        return nullptr;
    CIGrMaterialFile* file = GrMaterialFileFind(filename);
    // A known name starts no new read, even while the first one is still running; the materials
    // share its shader data.
    if (file)
        return GrMaterialGetFromShaderData(textures, file->ShaderData(), textureCount, flags, sortOrder);
    auto* shaderData = new CIGrShaderData;
    shaderData->IncRef();
    file = new CIGrMaterialFile(filename, shaderData);
    file->AddRef();
    // When the file is missing, SetFile is skipped and the Release below takes the count from 1 to
    // 0. That deletes the entry, so a later call with the same name asks the asset service again.
    // The material is still made, from shader data without a pack.
    if (file->Load(false))
        shaderData->SetFile(file);
    file->Release();
    CIGrMaterial* material = GrMaterialGetFromShaderData(textures, shaderData, textureCount, flags, sortOrder);
    shaderData->DecRef();
    return material;
}
