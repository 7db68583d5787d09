#pragma once
// Steps that several chunk converters share: bone tokens and lookups in a
// kit skeleton, sorting a record array by a key field, and the skeleton of
// the file being converted.

#include "Core/Common/Assert.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"
#include "Engine/ModelFileFormat/ModelFileRecord.h"
#include "Services/Token/Token.h"

#include <cstdint>
#include <type_traits>

class IPackFile;

namespace NPackFile {
class CRecordHeap;
}

// The memory category of what converters read from other files.
enum : unsigned { MODEL_FILE_CONVERT_CATEGORY = 52 };  // "Model-Programmer"

// A converter's records: the chunk's data before the step (old, at the
// version PackFilterOldVersion gives: older than version - 1 across skipped
// versions) and at the version converted into (new), each viewed through
// its version's root definition; a view is empty when its data or
// definition is missing.
struct ModelFileConvertRoots {
    CModelFileRecord oldRoot;
    CModelFileRecord newRoot;
};
ModelFileConvertRoots ModelFileConvertViews(uint32_t fourcc, uint32_t version, const void* oldData,
                                            void* newData);

// One conversion step: the file being converted (the converter's context),
// the chunk's records before the step (read only) and at the version
// converted into, and the scratch heap.
struct ModelFileConvertStep {
    IPackFile* file;
    CModelFileRecord src;
    CModelFileRecord dest;
    NPackFile::CRecordHeap* heap;
};

// The converter into Version of chunk Fourcc: runs Step when the old and the
// new records are both there.
template <uint32_t Fourcc, uint32_t Version, void (*Step)(const ModelFileConvertStep&)>
void ModelFileConverter(void* context, const void* oldData, void* newData, NPackFile::CRecordHeap* heap) {
    const ModelFileConvertRoots roots = ModelFileConvertViews(Fourcc, Version, oldData, newData);
    const ModelFileConvertStep step{static_cast<IPackFile*>(context), roots.oldRoot, roots.newRoot, heap};
    if (step.src && step.dest && heap)
        Step(step);
}

// The non-null elements of an array field of a record (none when empty).
template <class TVisit>
void ModelFileConvertEach(const CModelFileRecord& owner, const char* field, TVisit visit) {
    if (!owner)
        return;
    const uint32_t count = owner.Count(field);
    for (uint32_t i = 0; i < count; ++i) {
        if (const CModelFileRecord element = owner.Element(field, i))
            visit(element, i);
    }
}

// The elements of an array field that both records hold, pairwise (with
// their index when visit takes one): counts that differ report `check` (when
// given) and only the common ones are visited. Null elements are passed over.
template <class TVisit>
void ModelFileConvertEachPair(const CModelFileRecord& src, const CModelFileRecord& dest, const char* field,
                              const char* check, TVisit visit) {
    if (!src || !dest)
        return;
    const uint32_t srcCount = src.Count(field);
    const uint32_t destCount = dest.Count(field);
    if (check)
        ASSERTMSG(srcCount == destCount, check);
    for (uint32_t i = 0; i < srcCount && i < destCount; ++i) {
        const CModelFileRecord srcElement = src.Element(field, i);
        const CModelFileRecord destElement = dest.Element(field, i);
        if (!srcElement || !destElement)
            continue;
        if constexpr (std::is_invocable_v<TVisit, const CModelFileRecord&, const CModelFileRecord&, uint32_t>)
            visit(srcElement, destElement, i);
        else
            visit(srcElement, destElement);
    }
}

// The token of a bone name: of its whole text, or (afterLastColon) of the
// text after its last ':' (the whole text without one); 0 for null.
Token64 ModelFileBoneNameToken(const char* name, bool afterLastColon);

// The index of the first bone (in bone order) whose name's token, as above,
// is token; -1 when none or without a skeleton.
int32_t ModelFileFindBoneByToken(const ModelGrannySkeleton* skeleton, Token64 token,
                                 bool afterLastColon);
// The index of the first bone whose name is name exactly (case-sensitive);
// -1 when none, for a null name or without a skeleton.
int32_t ModelFileFindBoneByName(const ModelGrannySkeleton* skeleton, const char* name);
// Bones of the skeleton (0 without one).
uint32_t ModelFileBoneCount(const ModelGrannySkeleton* skeleton);
// Bone i's name, or null past the bones.
const char* ModelFileBoneName(const ModelGrannySkeleton* skeleton, uint32_t i);

// Sorts the elements of an array field (kind 2, or the entries of a pointer
// array, kind 3) of owner ascending by the unsigned value of their key field
// (1, 2, 4 or 8 bytes; 64-bit keys compare as unsigned numbers); equal keys
// keep their order. Records move with their pointer fields kept on their
// targets. A key of another size is asserted and nothing moves.
void ModelFileSortRecords(const CModelFileRecord& owner, const char* arrayField, const char* keyField);

// The skeleton of the file being converted, held for the life of the
// object: the file's "SKEL" chunk locked at version 1 when its skeletonData
// has a kit model; else, when it names a skeleton file, that file's "SKEL"
// chunk (version 1, after its own "SKEL" conversion) when it holds skeleton
// data with a kit model. The skeleton file is opened only as an archive
// file of the asset service (a file-id path); any other name, and a file
// that cannot be read, leave the converter without a skeleton. Filtering the
// skeleton file converts its "SKEL" chunk alone, which opens no further
// file, so a file naming itself or a cycle of files cannot recurse.
// Unlocks both chunks and releases the skeleton file's pack file when it
// goes.
class CModelFileSkeletonSource {
public:
    // arena and category: the skeleton file's bytes and pack file.
    CModelFileSkeletonSource(IPackFile* packFile, unsigned arena, unsigned category);
    ~CModelFileSkeletonSource();
    CModelFileSkeletonSource(const CModelFileSkeletonSource&) = delete;
    CModelFileSkeletonSource& operator=(const CModelFileSkeletonSource&) = delete;

    // The skeleton data with its kit model, or null.
    const ModelSkeletonData* SkeletonData() const { return m_skeletonData; }
    // The kit model's skeleton, or null.
    const ModelGrannySkeleton* Skeleton() const;

    // How long a skeleton file's read may take (milliseconds; for tests).
    static void SetReadWaitLimit(uint32_t ms);

private:
    void TakeFileSkeleton(const char16_t* reference, unsigned arena, unsigned category);
    // The bytes of an archive file in a block of MemAlloc, or null.
    static void* ReadArchiveFile(const char16_t* path, unsigned arena, unsigned category,
                                 uint32_t* bytes);

    IPackFile* m_packFile = nullptr;
    IPackFile* m_skeletonFile = nullptr;
    bool m_ownLocked = false;
    bool m_fileLocked = false;
    const ModelSkeletonData* m_skeletonData = nullptr;
};
