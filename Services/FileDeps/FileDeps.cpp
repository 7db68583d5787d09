// File dependency tables: the loader and what both forms share.

#include "Services/FileDeps/FileDeps.h"
#include "Services/FileDeps/FileDepsInt.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Dictionary.h"

namespace {

// Resolve's progress on a file.
enum : uint32_t {
    FILE_DEPS_EXPANDING = 1,  // its dependencies are being listed
    // Final: further copies of the file on the stack are dropped. A file without an entry has not
    // been reached yet.
    FILE_DEPS_LISTED    = 2,
};

// A file on Resolve's stack; a marked one is listed when it comes off.
struct FileDepsWork {
    FcDepsFileView file;
    bool marked;
};

void FileDepsReportMissing(uint32_t depBaseId, const FcDepsFileView& file) {
    // The longest text, with three ids of 0xffffffff, takes 41 characters and a terminator.
    char text[48];
    StrPrintf(text, sizeof(text), "FcDep (%#x, %#x:%#x)", depBaseId, file.fileId, file.baseId);
    ASSERT_ALWAYS(text);
}

}  // namespace

bool CFcDepsCommon::BaseIdFits(uint32_t baseId) {
    // The assertion only reports; the return value keeps the id out when execution goes on. The
    // highest id accepted is 0xFFFFFF, and 0 passes here.
    ASSERT(baseId < FC_DEPS_BASE_ID_LIMIT);
    return baseId < FC_DEPS_BASE_ID_LIMIT;
}

// Walks the dependencies depth first on an explicit stack, so a long chain does not deepen the
// call stack. An expanded file goes back marked, beneath its dependencies, and is listed once they
// are done. With D on {C, B} and B on C, the stack becomes D, C, B; B then puts another C above
// itself. That C and B are listed, the older C is dropped, and D comes last.
void CFcDepsCommon::Resolve(TFArray<FcDepsPair>* pairs, bool noExpand) {
    CCritSectScope hold(m_lock);
    TFArray<FileDepsWork> stack;
    // Pushed backwards so that the first pair ends on top and is handled first. The input must be
    // read before Trim empties the array for the result.
    for (unsigned i = pairs->Count(); i-- > 0;) {
        FileDepsWork work{{}, noExpand};
        if (FindFile((*pairs)[i].baseId, &work.file))
            stack.Push(work);
    }
    pairs->Trim(0);

    TDictionary<uint32_t, uint32_t> progress;
    while (stack.Count()) {
        const FileDepsWork work = stack.Pop();
        const FcDepsFileView& file = work.file;
        const uint32_t* state = progress.Find(file.baseId);
        if (state && *state == FILE_DEPS_LISTED)
            continue;
        // A file whose dependencies are being listed only comes off
        // unmarked through a cycle; it is listed there.
        if (work.marked || !file.depCount || state) {
            progress.Set(file.baseId, FILE_DEPS_LISTED);
            pairs->Add(FcDepsPair{file.fileId, file.baseId});
            continue;
        }
        progress.Set(file.baseId, FILE_DEPS_EXPANDING);
        stack.Push(FileDepsWork{file, true});
        for (unsigned i = 0; i < file.depCount; ++i) {
            FileDepsWork dep{{}, false};
            if (!FindFile(file.deps[i], &dep.file)) {
                FileDepsReportMissing(file.deps[i], file);
                continue;
            }
            // Listed already, or a cycle back to a file being expanded.
            if (!progress.Find(dep.file.baseId))
                stack.Push(dep);
        }
    }
}

bool CFcDepsCommon::GetFileRecord(uint32_t baseId, uint32_t* fileId, unsigned* groupIndex,
                                  TFArray<uint32_t>* deps) {
    CCritSectScope hold(m_lock);
    FcDepsFileView file;
    if (!FindFile(baseId, &file))
        return false;
    *fileId = file.fileId;
    *groupIndex = file.groupIndex;
    // Copied while the lock is held, because file.deps points to the table's own list, which is
    // valid only until a file is added.
    deps->Add(file.deps, file.depCount);
    return true;
}

uint32_t CFcDepsCommon::GetFileIdAndGroup(uint32_t baseId, unsigned* groupIndex) {
    CCritSectScope hold(m_lock);
    FcDepsFileView file;
    if (!FindFile(baseId, &file))
        return FC_DEPS_NO_FILE;
    if (groupIndex)
        *groupIndex = file.groupIndex;
    return file.fileId;
}

uint32_t CFcDepsCommon::GetFileId(uint32_t baseId) {
    return GetFileIdAndGroup(baseId, nullptr);
}

void CFcDepsCommon::Merge(IFcDeps* other) {
    ASSERT(other);
    if (!other)
        return;
    CCritSectScope hold(m_lock);
    TFArray<unsigned> groupMap;
    MapGroups(other, &groupMap);
    const TBitArray<>& baseIds = other->GetBaseIdSet();
    TFArray<uint32_t> deps;
    // Goes by ascending base id, whatever order the other table added its files in.
    for (unsigned baseId = baseIds.FindNext(0, ~0u); baseId != TBitArray<>::NONE;
         baseId = baseIds.FindNextAfter(baseId)) {
        uint32_t fileId = 0;
        unsigned groupIndex = 0;
        // GetFileRecord appends, so without this a file would also get the dependencies of the
        // files before it.
        deps.Trim(0);
        if (!other->GetFileRecord(baseId, &fileId, &groupIndex, &deps))
            continue;
        // An index outside the map becomes one that no group can have, so AddFile refuses the
        // file.
        const unsigned localGroup =
            groupIndex < groupMap.Count() ? groupMap[groupIndex] : unsigned(FC_DEPS_NO_GROUP);
        AddFile(localGroup, baseId, fileId, deps.Count(), deps.Ptr());
    }
}

IFcDeps* FcDeps2Create() {
    return new CFcDeps2;
}

IFcDeps* FcDepsCreate() {
    return new CFcDeps;
}

uint32_t FileDepsLoad(uint32_t bytes, const void* data, IFcDeps** destDepTable) {
    ASSERT(destDepTable);
    if (!destDepTable)
        return FC_DEPS_LOAD_BAD_FORMAT;
    IFcDeps* table =
        PackFileGetType(bytes, data) == FILE_DEPS_FILE_TYPE ? FcDeps2Create() : FcDepsCreate();
    *destDepTable = table;
    return table->Load(bytes, data);
}
