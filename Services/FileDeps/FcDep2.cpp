// The grouped file dependency table, stored as a "DEPS" pack file.

#include "Services/FileDeps/FileDepsInt.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <new>

using NPackFile::PACK_HINT_HEX;
using NPackFile::PACK_TYPE_ARRAY;
using NPackFile::PACK_TYPE_DWORD;
using NPackFile::PACK_TYPE_TERMINATOR;
using NPackFile::PACK_TYPE_WSTRING;
using NPackFile::PackTypeDef;

// The definitions describe the stored structs member by member and run from the inside out, since
// each array entry names the definition of its elements. Their names are written into the pack
// file too, where the test reads them back, so the spelling must stay as it is.
const PackTypeDef FcDependecyDataV0Def[] = {
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "baseId", nullptr, 0},
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "fileId", nullptr, 0},
    {PACK_TYPE_ARRAY, "dependencies", NPackFile::PackDefDword, 0},
    {PACK_TYPE_TERMINATOR, "FcDependecyDataV0", nullptr, 16},
};
const PackTypeDef FcDepenencyGroupDataV0Def[] = {
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "flags", nullptr, 0},
    {PACK_TYPE_WSTRING, "name", nullptr, 0},
    {PACK_TYPE_ARRAY, "files", FcDependecyDataV0Def, 0},
    {PACK_TYPE_TERMINATOR, "FcDepenencyGroupDataV0", nullptr, 16},
};
const PackTypeDef FcDependencyFileDataV0Def[] = {
    {PACK_TYPE_DWORD, "version", nullptr, 0},
    {PACK_TYPE_ARRAY, "groups", FcDepenencyGroupDataV0Def, 0},
    {PACK_TYPE_TERMINATOR, "FcDependencyFileDataV0", nullptr, 12},
};

namespace {

enum : unsigned {
    FC_DEPS2_MAX_FILE_SLOTS  = 0x20000,
    FC_DEPS2_MAX_GROUP_SLOTS = 32,
    FC_DEPS2_SAVE_SLACK      = 4096,  // the root and the heap's alignment
};

// A stored name copied out of the chunk, whose strings need not be aligned
// (the chunk's validation found its terminator).
const char16_t* FcDeps2CopyName(const char16_t* stored, TFArray<char16_t>* buffer) {
    if (!stored)
        return nullptr;
    // The one buffer serves each name in turn, so a returned pointer holds only until the next
    // call; AddGroup makes its own copy.
    buffer->Trim(0);
    const auto* unit = reinterpret_cast<const uint8_t*>(stored);
    char16_t ch;
    // The test follows the Add, so the terminator is copied too: "Maps" takes 5 units.
    do {
        MemCopy(&ch, unit, sizeof(ch));
        unit += sizeof(ch);
        buffer->Add(ch);
    } while (ch);
    return buffer->Ptr();
}

}  // namespace

CFcDeps2::CFcDeps2()
    : m_heap(MEM_ARENA_DEFAULT, MEM_CATEGORY_FILE_SERVICE),
      m_baseIdIndexTable(FC_DEPS2_MAX_FILE_SLOTS),
      m_groupIdTable(FC_DEPS2_MAX_GROUP_SLOTS) {
    m_baseIdIndexTable.Init();
    m_groupIdTable.Init();
}

// The file arrays are made with new in AddGroup and owned here; the index records, names and
// dependency lists are allocated from m_heap.
CFcDeps2::~CFcDeps2() {
    CCritSectScope hold(m_lock);
    for (FileArray* files : m_groupFiles)
        delete files;
}

bool CFcDeps2::GroupIndexValid(unsigned groupIndex) const {
    ASSERT(groupIndex < m_groups.Count());
    return groupIndex < m_groups.Count();
}

// An index record holds a group and a position, which stay right when the group's array grows; the
// pointer returned here holds only until then.
const CFcDeps2::File* CFcDeps2::FileOf(const IndexRec* index) const {
    return &m_groupFiles[index->groupIndex]->At(index->position);
}

// Both allocations come before the first change to a table, so a failure leaves no half-added
// file, such as one that BuildRecords would save but FindFile could not find.
void CFcDeps2::AddFile(unsigned groupIndex, uint32_t baseId, uint32_t fileId, unsigned depCount,
                       const uint32_t* deps) {
    CCritSectScope hold(m_lock);
    if (!GroupIndexValid(groupIndex) || !BaseIdFits(baseId))
        return;
    ASSERT(!m_baseIdIndexTable.Find(baseId));
    if (m_baseIdIndexTable.Find(baseId))
        return;
    File file{baseId, fileId, depCount, nullptr};
    if (depCount) {
        const unsigned bytes = ArrayBytes(depCount, sizeof(uint32_t));
        auto* copy = static_cast<uint32_t*>(m_heap.AllocAligned(bytes, alignof(uint32_t)));
        if (!copy)
            return;
        // The copy is needed because the caller's list may go away: in Load it lies in a chunk
        // that is unlocked afterwards.
        MemCopy(copy, deps, bytes);
        file.deps = copy;
    }
    void* memory = m_heap.AllocAligned(sizeof(IndexRec), alignof(IndexRec));
    if (!memory)
        return;
    auto* index = new (memory) IndexRec;
    index->SetKey(baseId);
    index->groupIndex = groupIndex;
    index->position = m_groupFiles[groupIndex]->Add(file);
    m_baseIdIndexTable.Add(index);
    m_baseIds.Set(baseId);
}

// Returns the index of a group already known by that name, so adding it twice changes nothing; if
// the flags differ, the assertion fires and the stored flags stay. The first spelling of the name
// is the one kept.
unsigned CFcDeps2::AddGroup(const char16_t* name, uint32_t flags) {
    CCritSectScope hold(m_lock);
    ASSERT(name);
    if (!name)
        return FC_DEPS_NO_GROUP;
    if (const GroupIdTableRec* known = m_groupIdTable.Find(GroupKey(name))) {
        const unsigned groupIndex = known->groupIndex;
        ASSERT(flags == m_groups[groupIndex].flags);
        return groupIndex;
    }
    char16_t* copy = m_heap.StrDup(name);
    void* memory = m_heap.AllocAligned(sizeof(GroupIdTableRec), alignof(GroupIdTableRec));
    if (!copy || !memory)
        return FC_DEPS_NO_GROUP;
    auto* rec = new (memory) GroupIdTableRec(copy);
    // m_groups and m_groupFiles run in parallel, entry g of one belonging to entry g of the other,
    // so they must grow together, and only after the allocations above have succeeded.
    rec->groupIndex = m_groups.Add(Group{flags, copy});
    m_groupFiles.Add(new FileArray);
    m_groupIdTable.Add(rec);
    return rec->groupIndex;
}

void CFcDeps2::GetAllFiles(TFArray<FcDepsPair>* pairs) {
    CCritSectScope hold(m_lock);
    for (const IndexRec* index = m_baseIdIndexTable.Head(); index;
         index = m_baseIdIndexTable.Next(index)) {
        const File* file = FileOf(index);
        pairs->Add(FcDepsPair{file->fileId, file->baseId});
    }
}

unsigned CFcDeps2::GetGroupCount() {
    CCritSectScope hold(m_lock);
    return m_groups.Count();
}

uint32_t CFcDeps2::GetGroupFlags(unsigned groupIndex) {
    CCritSectScope hold(m_lock);
    return GroupIndexValid(groupIndex) ? m_groups[groupIndex].flags : 0;
}

// A null name is simply not found, without the assertion of AddGroup; groupIndex is written only
// on a match.
bool CFcDeps2::FindGroup(const char16_t* name, unsigned* groupIndex) {
    CCritSectScope hold(m_lock);
    const GroupIdTableRec* rec = name ? m_groupIdTable.Find(GroupKey(name)) : nullptr;
    if (rec)
        *groupIndex = rec->groupIndex;
    return rec != nullptr;
}

const char16_t* CFcDeps2::GetGroupName(unsigned groupIndex) {
    CCritSectScope hold(m_lock);
    return GroupIndexValid(groupIndex) ? m_groups[groupIndex].name : nullptr;
}

// The dependency pointer leads into m_heap and not into the file array, so it is unaffected when
// that array grows. It is null for a file without dependencies.
bool CFcDeps2::FindFile(uint32_t baseId, FcDepsFileView* view) {
    const IndexRec* index = m_baseIdIndexTable.Find(baseId);
    if (!index)
        return false;
    const File* file = FileOf(index);
    *view = FcDepsFileView{file->baseId, file->fileId, index->groupIndex, file->depCount,
                           file->deps};
    return true;
}

// Fills an empty map so that map[i] is this table's index for group i of the other. With "maps"
// here, and "Sounds" and "MAPS" there, the map becomes 1, 0.
void CFcDeps2::MapGroups(IFcDeps* other, TFArray<unsigned>* map) {
    const unsigned count = other->GetGroupCount();
    for (unsigned i = 0; i < count; ++i) {
        const char16_t* descName = other->GetGroupName(i);
        ASSERT(descName);
        const uint32_t flags = other->GetGroupFlags(i);
        unsigned local = FC_DEPS_NO_GROUP;
        // An existing group is looked up first because its flags are to be joined, 4 and 1 giving
        // 5, where AddGroup would assert on the difference.
        if (descName && FindGroup(descName, &local))
            m_groups[local].flags |= flags;
        else if (descName)
            local = AddGroup(descName, flags);
        // Added even when it is FC_DEPS_NO_GROUP, or later entries would shift to the wrong group.
        map->Add(local);
    }
}

// --- Stored form ------------------------------------------------------------

uint32_t CFcDeps2::Load(uint32_t bytes, const void* data) {
    CCritSectScope hold(m_lock);
    if (PackFileGetType(bytes, data) != FILE_DEPS_FILE_TYPE)
        return FC_DEPS_LOAD_BAD_FORMAT;
    IPackFile* packFile = PackFileCreateDefault(0, bytes, data);
    if (!packFile)
        return FC_DEPS_LOAD_BAD_FORMAT;
    // LoadGroups follows counts and pointers without tests of its own, relying on this call to
    // have checked the chunk against the definition.
    const auto* root = static_cast<const FcDependencyFileDataV0*>(PackFileLockChunkChecked(
        packFile, FILE_DEPS_CHUNK, FILE_DEPS_CHUNK_VERSION, FcDependencyFileDataV0Def));
    uint32_t result = FC_DEPS_LOAD_BAD_FORMAT;
    if (root) {
        if (!root->version)
            result = LoadGroups(root);
        packFile->UnlockChunk(FILE_DEPS_CHUNK);
    }
    packFile->Release();
    return result;
}

uint32_t CFcDeps2::LoadGroups(const FcDependencyFileDataV0* root) {
    TFArray<char16_t> name;
    const FcDepenencyGroupDataV0* groups = root->groups.Data();
    for (uint32_t g = 0; g < root->groups.Count(); ++g) {
        const FcDepenencyGroupDataV0& group = groups[g];
        // The index can differ from g, as a skipped group gets none and two names that differ only
        // in letter case share one.
        const unsigned groupIndex = AddGroup(FcDeps2CopyName(group.name.Get(), &name), group.flags);
        if (groupIndex == FC_DEPS_NO_GROUP)
            continue;
        const FcDependecyDataV0* files = group.files.Data();
        for (uint32_t f = 0; f < group.files.Count(); ++f) {
            const FcDependecyDataV0& file = files[f];
            // AddFile would drop such a file silently; here it ends the load, with the groups and
            // files added so far left in place.
            if (file.baseId >= FC_DEPS_BASE_ID_LIMIT)
                return FC_DEPS_LOAD_BAD_FORMAT;
            AddFile(groupIndex, file.baseId, file.fileId, file.dependencies.Count(),
                    file.dependencies.Data());
        }
    }
    return FC_DEPS_LOAD_OK;
}

// Summed in 64 bits so that the limit test sees the true size. The slack keeps a valid result
// above 0, which leaves 0 free to mean too large.
unsigned CFcDeps2::SaveHeapBytes() const {
    uint64_t bytes = FC_DEPS2_SAVE_SLACK + uint64_t(m_groups.Count()) * sizeof(FcDepenencyGroupDataV0);
    for (unsigned g = 0; g < m_groups.Count(); ++g) {
        bytes += StrBytes(m_groups[g].name) + sizeof(uint32_t);
        for (const File& file : *m_groupFiles[g])
            bytes += sizeof(FcDependecyDataV0) + uint64_t(file.depCount) * sizeof(uint32_t);
    }
    return bytes < 0x80000000u ? unsigned(bytes) : 0;
}

// The records borrow the heap's memory and live no longer than it does.
const FcDependencyFileDataV0* CFcDeps2::BuildRecords(NPackFile::CRecordHeap* heap) const {
    auto* root = static_cast<FcDependencyFileDataV0*>(heap->Alloc(sizeof(FcDependencyFileDataV0)));
    auto* groups = static_cast<FcDepenencyGroupDataV0*>(
        heap->Alloc(m_groups.Count() * unsigned(sizeof(FcDepenencyGroupDataV0))));
    // A null group array is a failure only if there are groups to store; a table may have none.
    if (!root || (m_groups.Count() && !groups))
        return nullptr;
    root->version = 0;
    root->groups.Set(groups, m_groups.Count());
    for (unsigned g = 0; g < m_groups.Count(); ++g) {
        const FileArray& files = *m_groupFiles[g];
        auto* records = static_cast<FcDependecyDataV0*>(
            heap->Alloc(files.Count() * unsigned(sizeof(FcDependecyDataV0))));
        const char16_t* name = heap->StrDup(m_groups[g].name);
        if ((files.Count() && !records) || !name)
            return nullptr;
        groups[g].flags = m_groups[g].flags;
        groups[g].name.Set(name);
        groups[g].files.Set(records, files.Count());
        for (unsigned f = 0; f < files.Count(); ++f) {
            const File& file = files[f];
            void* deps = file.depCount
                             ? heap->Dup(file.deps, file.depCount * unsigned(sizeof(uint32_t)))
                             : nullptr;
            if (file.depCount && !deps)
                return nullptr;
            records[f].baseId = file.baseId;
            records[f].fileId = file.fileId;
            records[f].dependencies.Set(static_cast<uint32_t*>(deps), file.depCount);
        }
    }
    return root;
}

void CFcDeps2::Save(TFArray<uint8_t>* out, uint32_t platform) {
    CCritSectScope hold(m_lock);
    // Emptied first, so that a failure further down leaves an empty output and not an old one.
    out->Trim(0);
    const unsigned heapBytes = SaveHeapBytes();
    ASSERT(heapBytes);
    if (!heapBytes)
        return;
    NPackFile::CRecordHeap heap(heapBytes);
    const FcDependencyFileDataV0* root = BuildRecords(&heap);
    if (!root)
        return;
    IPackFile* packFile = PackFileCreateEmpty(FILE_DEPS_FILE_TYPE, platform);
    if (packFile->WriteChunk(FILE_DEPS_CHUNK, FILE_DEPS_CHUNK_VERSION, FcDependencyFileDataV0Def,
                             root))
        packFile->Save(out);
    packFile->Release();
}
