#pragma once
// The tool file system, map module "ToolFs": side files of the editing tools
// kept inside the map's pack file (chunk "tlfs", ToolFsFormat.h). Names are
// compared without regard to case. Files can be written back into a pack
// file and extracted below the art root when the stored copy is newer than
// the file on disk. One thread at a time (the map's).

#include "Core/Collections/Array.h"
#include "Core/Collections/Hash.h"
#include "Engine/Map/MapModule.h"

#include <cstdint>

class IToolFsContext : public IMapModule {
public:
    // 1 with the stored copy (not copied) and its size when the file exists,
    // else 0 with both outputs null.
    virtual uint32_t Read(const char16_t* name, const uint8_t** data, uint32_t* size) = 0;
    // Stores a copy with the current time and marks the file modified.
    virtual void Write(const char16_t* name, const void* data, uint32_t size) = 0;
    // 0 when newName exists or oldName does not; otherwise the file moves
    // (with a new time, modified).
    virtual uint32_t Rename(const char16_t* oldName, const char16_t* newName) = 0;
    virtual uint32_t Exists(const char16_t* name) = 0;
    // 0 when absent.
    virtual uint64_t GetTime(const char16_t* name) = 0;
    // Appends every file's name, in table order; valid until the file goes.
    virtual void List(TFArray<const char16_t*>* names) = 0;
    virtual void Delete(const char16_t* name) = 0;
    virtual void MarkModified(const char16_t* name) = 0;
    virtual void Clear() = 0;
    // Clear, then Import.
    virtual void Load(IPackFile* packFile) = 0;
    // Adds the files of chunk "tlfs" with their stored times. A chunk that
    // does not hold together adds nothing (an Error line).
    virtual void Import(IPackFile* packFile) = 0;
    // Writes chunk "tlfs" with every file.
    virtual void Save(IPackFile* packFile) = 0;
    // Writes the files newer than their disk copies below the art root (mode
    // 2: nothing); 0 at the first directory or file that cannot be made.
    // Names that would leave the art root are refused (an Error line).
    virtual uint32_t Extract(uint32_t mode) = 0;
};

enum : uint32_t { TOOL_FS_EXTRACT_NONE = 2 };

class CToolFsManager final : public IToolFsContext {
public:
    CToolFsManager();
    ~CToolFsManager() override;
    CToolFsManager(const CToolFsManager&) = delete;
    CToolFsManager& operator=(const CToolFsManager&) = delete;

    uint32_t Read(const char16_t* name, const uint8_t** data, uint32_t* size) override;
    void Write(const char16_t* name, const void* data, uint32_t size) override;
    uint32_t Rename(const char16_t* oldName, const char16_t* newName) override;
    uint32_t Exists(const char16_t* name) override;
    uint64_t GetTime(const char16_t* name) override;
    void List(TFArray<const char16_t*>* names) override;
    void Delete(const char16_t* name) override;
    void MarkModified(const char16_t* name) override;
    void Clear() override;
    void Load(IPackFile* packFile) override;
    void Import(IPackFile* packFile) override;
    void Save(IPackFile* packFile) override;
    uint32_t Extract(uint32_t mode) override;

    uint32_t FileCount() const { return m_fileCount; }

private:
    using FileKey = THashKeyStrCopy<char16_t, THashKeyStrCmpI<char16_t>>;

    class FileEntry : public FileKey {
    public:
        explicit FileEntry(const char16_t* name) : FileKey(name) {}
        ~FileEntry() override;
        FileEntry(const FileEntry&) = delete;
        FileEntry& operator=(const FileEntry&) = delete;

        uint8_t* m_data = nullptr;  // null for an empty file
        uint32_t m_size = 0;
        uint64_t m_time = 0;
        uint32_t m_modified = 0;  // not stored in the chunk
    };

    FileEntry* Find(const char16_t* name) const;
    void Store(const char16_t* name, const void* data, uint32_t size, uint64_t time, bool setModified);

    THashTable<FileEntry, FileKey> m_files;
    uint32_t m_fileCount = 0;
};

// The module's create procedure: a manager filled from packFile when given.
IMapModule* ToolFsCreate(NMap::IMap* map, const MapModuleCreateParams* params, IPackFile* packFile);

// Clear, Import and Extract(mode) on a manager of its own.
uint32_t ExtractToolFiles(IPackFile* packFile, uint32_t mode);
