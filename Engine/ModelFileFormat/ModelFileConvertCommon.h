#pragma once
// Steps that several chunk converters share: bone tokens and lookups in a
// kit skeleton, sorting a record array by a key field, and the skeleton of
// the file being converted.

#include "Engine/ModelFileFormat/ModelFileFormat.h"
#include "Engine/ModelFileFormat/ModelFileRecord.h"
#include "Services/Token/Token.h"

#include <cstdint>

class IPackFile;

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
