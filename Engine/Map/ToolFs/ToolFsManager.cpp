/*
 * Keeps the tool files as entries of a hash table that ignores case, and moves them between chunk
 * "tlfs", memory and the disk. Write and Import both end in Store, which adds an entry or replaces
 * its bytes; Save and Extract walk the table to send the files out again. Each entry owns a copy
 * of its bytes, so the chunk is locked only while Import runs. m_fileCount is counted by hand
 * beside the table, so code that adds or removes an entry must change both.
 */
#include "Engine/Map/ToolFs/ToolFsManager.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Map/ToolFs/ToolFsExtract.h"
#include "Engine/Map/ToolFs/ToolFsFormat.h"

namespace {

constexpr unsigned TOOL_FS_MEM_CATEGORY = 55;
constexpr unsigned TOOL_FS_SLOTS = 32;

// Every record has a name and its data lies in the chunk (the checked lock
// saw to the rest).
bool ToolFsChunkHoldsTogether(const PackMapToolFs& chunk) {
    const uint32_t count = chunk.filePtr.Count();
    const PackMapToolFsFile* files = chunk.filePtr.Data();
    for (uint32_t i = 0; i < count; ++i) {
        const auto* name = reinterpret_cast<const uint8_t*>(files[i].filename.Get());
        // Both bytes of the first unit are tested, since a name may begin with a character whose
        // low byte is zero, such as U+0100.
        if (!name || (!name[0] && !name[1]))
            return false;
        // An empty file has count 0 and may have a null pointer.
        if (files[i].dataPtr.Count() && !files[i].dataPtr.Data())
            return false;
    }
    return true;
}

// The record's name, read unit by unit (strings lie unaligned in the image).
TFArray<char16_t> ToolFsRecordName(const PackMapToolFsFile& file) {
    const auto* text = reinterpret_cast<const uint8_t*>(file.filename.Get());
    TFArray<char16_t> name;
    for (;; text += sizeof(char16_t)) {
        char16_t unit;
        MemCopy(&unit, text, sizeof(unit));
        // The terminator is pushed before the test, so Ptr() is a complete string: "ab" gives
        // three units.
        name.Push(unit);
        if (!unit)
            return name;
    }
}

}  // namespace

CToolFsManager::FileEntry::~FileEntry() {
    MemFree(m_data);
}

CToolFsManager::CToolFsManager() : m_files(decltype(m_files)::DEFAULT_MAX_SLOT_COUNT, MEM_ARENA_DEFAULT) {
    m_files.Init(TOOL_FS_SLOTS);
}

CToolFsManager::~CToolFsManager() {
    Clear();
    m_files.Destroy();
}

CToolFsManager::FileEntry* CToolFsManager::Find(const char16_t* name) const {
    // Through this check Read, Exists, GetTime, Delete and MarkModified treat a null name as an
    // absent file.
    if (!name)
        return nullptr;
    const THashKeyStrPtr<char16_t, THashKeyStrCmpI<char16_t>> key(name);
    return m_files.Find(key);
}

void CToolFsManager::Store(const char16_t* name, const void* data, uint32_t size, uint64_t time,
                           bool setModified) {
    ASSERT(name != nullptr);
    ASSERT(name && *name != 0);
    // An assert may return, as it does under the tests' catcher, so a bad name is refused here
    // before the table changes.
    if (!name || !*name)
        return;
    FileEntry* entry = Find(name);
    if (entry) {
        // A replaced entry keeps its place and its first spelling. The pointer is nulled because a
        // new size of 0 skips the allocation below.
        MemFree(entry->m_data);
        entry->m_data = nullptr;
    } else {
        entry = new FileEntry(name);
        m_files.Add(entry);
        ++m_fileCount;
    }
    entry->m_time = time;
    entry->m_size = size;
    // The flag is only ever set: an Import over a modified file replaces its bytes and time but
    // leaves it marked.
    if (setModified)
        entry->m_modified = 1;
    if (size) {
        entry->m_data = static_cast<uint8_t*>(MEM_ALLOC(MEM_ARENA_ENVIRONMENT, size, TOOL_FS_MEM_CATEGORY));
        MemCopy(entry->m_data, data, size);
    }
}

// The pointer handed out is the entry's own buffer; it ends with the next Store to that name,
// Delete or Clear.
uint32_t CToolFsManager::Read(const char16_t* name, const uint8_t** data, uint32_t* size) {
    const FileEntry* entry = Find(name);
    *data = entry ? entry->m_data : nullptr;
    *size = entry ? entry->m_size : 0;
    return entry ? 1 : 0;
}

void CToolFsManager::Write(const char16_t* name, const void* data, uint32_t size) {
    Store(name, data, size, TimeGetFileTime(), true);
}

uint32_t CToolFsManager::Rename(const char16_t* oldName, const char16_t* newName) {
    // This also refuses a change of case alone, as "a" to "A" finds the file itself. Write
    // therefore makes a second entry, and the bytes from Read stay valid until Delete.
    if (Find(newName))
        return 0;
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    if (!Read(oldName, &data, &size))
        return 0;
    Write(newName, data, size);
    Delete(oldName);
    return 1;
}

uint32_t CToolFsManager::Exists(const char16_t* name) {
    return Find(name) ? 1 : 0;
}

uint64_t CToolFsManager::GetTime(const char16_t* name) {
    const FileEntry* entry = Find(name);
    return entry ? entry->m_time : 0;
}

void CToolFsManager::List(TFArray<const char16_t*>* names) {
    for (const FileEntry* entry = m_files.Head(); entry; entry = m_files.Next(entry))
        names->Push(entry->GetString());
}

void CToolFsManager::Delete(const char16_t* name) {
    FileEntry* entry = Find(name);
    if (!entry)
        return;
    m_files.Remove(entry);
    delete entry;
    --m_fileCount;
}

void CToolFsManager::MarkModified(const char16_t* name) {
    if (FileEntry* entry = Find(name))
        entry->m_modified = 1;
}

void CToolFsManager::Clear() {
    while (FileEntry* entry = m_files.Head()) {
        m_files.Remove(entry);
        delete entry;
    }
    m_fileCount = 0;
}

void CToolFsManager::Load(IPackFile* packFile) {
    Clear();
    Import(packFile);
}

void CToolFsManager::Import(IPackFile* packFile) {
    // A pack file without the chunk is normal and adds nothing, without an Error line.
    if (!packFile || packFile->GetChunkVersion(TOOL_FS_FOURCC) == UINT32_MAX)
        return;
    const auto* chunk = static_cast<const PackMapToolFs*>(
        PackFileLockChunkChecked(packFile, TOOL_FS_FOURCC, TOOL_FS_VERSION, g_packMapToolFsDef));
    if (!chunk || !ToolFsChunkHoldsTogether(*chunk)) {
        LogMsg(LOG_SEVERITY_ERROR, "ToolFs: chunk 'tlfs' does not hold together; its files are left out.");
        // A null chunk means the lock failed, so there is nothing to unlock.
        if (chunk)
            packFile->UnlockChunk(TOOL_FS_FOURCC);
        return;
    }
    // The whole chunk has been checked by now, so a bad record cannot leave half of the files
    // imported.
    const uint32_t count = chunk->filePtr.Count();
    const PackMapToolFsFile* files = chunk->filePtr.Data();
    for (uint32_t i = 0; i < count; ++i) {
        const TFArray<char16_t> name = ToolFsRecordName(files[i]);
        const uint64_t time = files[i].time;
        // Of two records whose names differ only in case, the later one wins and FileCount() grows
        // by one.
        Store(name.Ptr(), files[i].dataPtr.Data(), files[i].dataPtr.Count(), time, false);
    }
    packFile->UnlockChunk(TOOL_FS_FOURCC);
}

void CToolFsManager::Save(IPackFile* packFile) {
    TFArray<ToolFsFileView> files;
    for (const FileEntry* entry = m_files.Head(); entry; entry = m_files.Next(entry))
        files.Push({entry->GetString(), entry->m_time, entry->m_data, entry->m_size});
    ASSERTMSG(files.Count() == m_fileCount, "unsigned(filePtrCurr - toolFs.filePtr) == m_fileCount");
    NPackFile::CRecordHeap heap;
    const PackMapToolFs* root = ToolFsBuildRecords(&heap, files.Ptr(), files.Count());
    if (!root) {
        LogMsg(LOG_SEVERITY_ERROR, "ToolFs: the files do not fit the chunk writer; chunk 'tlfs' is not written.");
        return;
    }
    packFile->WriteChunk(TOOL_FS_FOURCC, TOOL_FS_VERSION, g_packMapToolFsDef, root);
}

uint32_t CToolFsManager::Extract(uint32_t mode) {
    if (mode == TOOL_FS_EXTRACT_NONE)
        return 1;
    for (const FileEntry* entry = m_files.Head(); entry; entry = m_files.Next(entry)) {
        // Files written before a failure stay on the disk.
        if (!ToolFsExtractFile(entry->GetString(), entry->m_data, entry->m_size, entry->m_time))
            return 0;
    }
    return 1;
}

IMapModule* ToolFsCreate(NMap::IMap*, const MapModuleCreateParams*, IPackFile* packFile) {
    auto* manager = new CToolFsManager();
    if (packFile)
        manager->Load(packFile);
    return manager;
}

// A null pack file, or one without the chunk, leaves the manager empty, and the result is 1.
uint32_t ExtractToolFiles(IPackFile* packFile, uint32_t mode) {
    CToolFsManager manager;
    manager.Clear();
    manager.Import(packFile);
    return manager.Extract(mode);
}
