// A stand-in for the parts of the model-file manager that the files use:
// finding and creating files, the pending list and the default texture. It
// goes when the manager itself is merged.

#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Model/ModelFileManager.h"
#include "Services/FileUtil/FileNameTable.h"

namespace NModel {

CModelFileManager::Preload::~Preload() = default;

CModelFileManager::CModelFileManager() {
    m_hashTable.Init();
}

CModelFileManager::~CModelFileManager() = default;

// The name is resolved and compared without regard to case, so different spellings share one file.
// Data, category and arena matter just when the file is created; an existing file ignores them.
// The caller gets no reference.
CModelFile* CModelFileManager::FindOrCreate(const char16_t* name, const void* data, uint32_t bytes, bool queue,
                                            unsigned memCategory, unsigned arena) {
    const char16_t* key = FileUtilResolvePath(name);
    CModelFile* file = m_hashTable.Find(THashKeyStrPtr<char16_t, THashKeyStrCmpI<char16_t>>(key));
    if (!file) {
        file = new (arena) CModelFile(key, data, bytes, memCategory, arena);
        m_hashTable.Add(file);
    }
    // A file has a single pending link, so it is queued just when it is neither ready nor already
    // in the list.
    if (queue && !file->IsReady() && !IsQueued(file))
        QueueFile(file);
    return file;
}

CModelFile* CModelFileManager::FindOrCreate(const char16_t* name, bool queue, unsigned memCategory, unsigned arena) {
    return FindOrCreate(name, nullptr, 0, queue, memCategory, arena);
}

void CModelFileManager::QueueFile(CModelFile* file) {
    // Files are added at the tail, which keeps the list in the order they were queued.
    m_pendingList.InsertTail(file, file->m_pendingLink);
}

void CModelFileManager::UnqueueFile(CModelFile* file) {
    file->m_pendingLink.Unlink();
}

bool CModelFileManager::IsQueued(const CModelFile* file) const {
    return file->m_pendingLink.IsLinked();
}

// The white texture is built on first use. Each call adds a reference for the caller, while the
// manager keeps its own until Shutdown.
CIGrTexture* CModelFileManager::GetDefaultTexture() {
    if (!m_defaultTexture)
        m_defaultTexture = GrBuildColorTextureDefault(0xFFFFFFFF);
    GrTextureAddRef(m_defaultTexture);
    return m_defaultTexture;
}

void CModelFileManager::Shutdown() {
    GrTextureRelease(m_defaultTexture);
    // Clearing the pointer lets a later GetDefaultTexture build a new texture instead of returning
    // the released one.
    m_defaultTexture = nullptr;
}

CModelFileManager* ModelFileGetManager() {
    static CModelFileManager s_manager;
    return &s_manager;
}

}  // namespace NModel
