#pragma once
// Chunk "tlfs" of a map pack file (version 0, type "PackMapToolFs"): the
// side files of the editing tools, each a name, a 64-bit file time (100-ns
// units since 1601, UTC) and its bytes.

#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackRecordHeap.h"
#include "Services/Packfile/PackPtr.h"

#include <cstdint>

inline constexpr uint32_t TOOL_FS_FOURCC = PackFourcc('t', 'l', 'f', 's');
inline constexpr uint32_t TOOL_FS_VERSION = 0;

#pragma pack(push, 1)
// One file (20 bytes).
struct PackMapToolFsFile {
    NPackFile::TPackPtr<char16_t> filename;
    uint64_t time;
    NPackFile::TPackArray<uint8_t> dataPtr;
};
static_assert(sizeof(PackMapToolFsFile) == 20);

// The chunk's root record (8 bytes).
struct PackMapToolFs {
    NPackFile::TPackArray<PackMapToolFsFile> filePtr;
};
static_assert(sizeof(PackMapToolFs) == 8);
#pragma pack(pop)

extern const NPackFile::PackTypeDef g_packMapToolFsFileDef[];
extern const NPackFile::PackTypeDef g_packMapToolFsDef[];

// One file to store.
struct ToolFsFileView {
    const char16_t* name;
    uint64_t time;
    const void* data;
    uint32_t size;
};

// The chunk's records for the files, made in the heap; null when the heap
// is full.
PackMapToolFs* ToolFsBuildRecords(NPackFile::CRecordHeap* heap, const ToolFsFileView* files, uint32_t count);
