#pragma once
// Inside the file dependency tables: what both forms share (the lock, the
// base-id bit array, the lookups, Resolve and Merge) and the two forms.

#include "Services/FileDeps/FileDeps.h"

#include "Core/Collections/Hash.h"
#include "Core/Platform/Common/Sync.h"
#include "Services/Packfile/PackPtr.h"
#include "Services/SpareList/SpareList.h"
#include "Services/TempHeap/RollingTempHeap.h"

#include <cstdint>

namespace NPackFile {
class CRecordHeap;
}

// A file as the shared operations see it; deps stays valid while the table
// is locked and no file is added.
struct FcDepsFileView {
    uint32_t baseId;
    uint32_t fileId;
    unsigned groupIndex;
    unsigned depCount;
    const uint32_t* deps;
};

class CFcDepsCommon : public IFcDeps {
public:
    void Resolve(TFArray<FcDepsPair>* pairs, bool noExpand) override;
    const TBitArray<>& GetBaseIdSet() override { return m_baseIds; }
    bool GetFileRecord(uint32_t baseId, uint32_t* fileId, unsigned* groupIndex,
                       TFArray<uint32_t>* deps) override;
    uint32_t GetFileIdAndGroup(uint32_t baseId, unsigned* groupIndex) override;
    uint32_t GetFileId(uint32_t baseId) override;
    void Merge(IFcDeps* other) override;

protected:
    // The file of a base id; false when it is not in the table. Called with
    // the lock held.
    virtual bool FindFile(uint32_t baseId, FcDepsFileView* view) = 0;
    // For each group of other, by its index, the index of the same group
    // here (added when missing). Called with the lock held.
    virtual void MapGroups(IFcDeps* other, TFArray<unsigned>* map) = 0;

    // Whether a new file may take this base id (an assertion when not).
    static bool BaseIdFits(uint32_t baseId);

    CCritSect m_lock;
    TBitArray<> m_baseIds;
};

// --- The grouped table ------------------------------------------------------

#pragma pack(push, 1)
struct FcDependecyDataV0 {
    uint32_t baseId;
    uint32_t fileId;
    NPackFile::TPackArray<uint32_t> dependencies;
};
struct FcDepenencyGroupDataV0 {
    uint32_t flags;
    NPackFile::TPackPtr<char16_t> name;
    NPackFile::TPackArray<FcDependecyDataV0> files;
};
struct FcDependencyFileDataV0 {
    uint32_t version;
    NPackFile::TPackArray<FcDepenencyGroupDataV0> groups;
};
#pragma pack(pop)
static_assert(sizeof(FcDependecyDataV0) == 16 && sizeof(FcDepenencyGroupDataV0) == 16);
static_assert(sizeof(FcDependencyFileDataV0) == 12);

extern const NPackFile::PackTypeDef FcDependecyDataV0Def[];
extern const NPackFile::PackTypeDef FcDepenencyGroupDataV0Def[];
extern const NPackFile::PackTypeDef FcDependencyFileDataV0Def[];

class CFcDeps2 final : public CFcDepsCommon {
public:
    CFcDeps2();
    ~CFcDeps2() override;
    CFcDeps2(const CFcDeps2&) = delete;
    CFcDeps2& operator=(const CFcDeps2&) = delete;

    void AddFile(unsigned groupIndex, uint32_t baseId, uint32_t fileId, unsigned depCount,
                 const uint32_t* deps) override;
    unsigned AddGroup(const char16_t* name, uint32_t flags) override;
    void GetAllFiles(TFArray<FcDepsPair>* pairs) override;
    unsigned GetGroupCount() override;
    uint32_t GetGroupFlags(unsigned groupIndex) override;
    bool FindGroup(const char16_t* name, unsigned* groupIndex) override;
    const char16_t* GetGroupName(unsigned groupIndex) override;
    uint32_t Load(uint32_t bytes, const void* data) override;
    void Save(TFArray<uint8_t>* out, uint32_t platform) override;

private:
    struct Group {
        uint32_t flags;
        const char16_t* name;  // in the scratch heap
    };
    struct File {
        uint32_t baseId;
        uint32_t fileId;
        unsigned depCount;
        const uint32_t* deps;  // in the scratch heap; null without dependencies
    };
    using FileArray = TFArray<File>;
    // Where a base id's file lies.
    struct IndexRec : THashKeyVal<unsigned> {
        unsigned groupIndex;
        unsigned position;
    };
    using GroupKey = THashKeyStrPtr<char16_t, THashKeyStrCmpI<char16_t>>;
    struct GroupIdTableRec : GroupKey {
        explicit GroupIdTableRec(const char16_t* name) : GroupKey(name) {}
        unsigned groupIndex = 0;
    };

    bool FindFile(uint32_t baseId, FcDepsFileView* view) override;
    void MapGroups(IFcDeps* other, TFArray<unsigned>* map) override;
    const File* FileOf(const IndexRec* index) const;
    bool GroupIndexValid(unsigned groupIndex) const;
    uint32_t LoadGroups(const FcDependencyFileDataV0* root);
    // Bytes of a record heap for the stored form; 0 when it would not fit.
    unsigned SaveHeapBytes() const;
    // The stored form's records in heap; null when the heap is full.
    const FcDependencyFileDataV0* BuildRecords(NPackFile::CRecordHeap* heap) const;

    // The heap outlives the tables whose entries it holds (members end in
    // reverse order).
    CRollingTempHeap m_heap;
    TFArray<Group> m_groups;
    TFArray<FileArray*> m_groupFiles;  // one array per group
    THashTable<IndexRec, THashKeyVal<unsigned>> m_baseIdIndexTable;
    THashTable<GroupIdTableRec, GroupKey> m_groupIdTable;
};

// --- The flat table ---------------------------------------------------------

class CFcDeps final : public CFcDepsCommon {
public:
    CFcDeps();
    CFcDeps(const CFcDeps&) = delete;
    CFcDeps& operator=(const CFcDeps&) = delete;

    void AddFile(unsigned groupIndex, uint32_t baseId, uint32_t fileId, unsigned depCount,
                 const uint32_t* deps) override;
    unsigned AddGroup(const char16_t* name, uint32_t flags) override;
    void GetAllFiles(TFArray<FcDepsPair>* pairs) override;
    unsigned GetGroupCount() override;
    uint32_t GetGroupFlags(unsigned groupIndex) override;
    bool FindGroup(const char16_t* name, unsigned* groupIndex) override;
    const char16_t* GetGroupName(unsigned groupIndex) override;
    uint32_t Load(uint32_t bytes, const void* data) override;
    void Save(TFArray<uint8_t>* out, uint32_t platform) override;

private:
    struct FileRec : THashKeyVal<unsigned> {
        uint32_t fileId;
        unsigned depCount;
        unsigned depIndex;  // of the first dependency in m_deps
    };

    bool FindFile(uint32_t baseId, FcDepsFileView* view) override;
    void MapGroups(IFcDeps* other, TFArray<unsigned>* map) override;
    uint32_t LoadRecords(const uint8_t* data, uint32_t bytes);

    // The records' memory goes with the spare list, after the table.
    CSpareList m_spareList;
    THashTable<FileRec, THashKeyVal<unsigned>> m_fileDeps;
    TFArray<uint32_t> m_deps;  // every dependency list, end to end
};
