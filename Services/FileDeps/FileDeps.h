#pragma once
// File dependency tables: for every game file its base id (the line of
// versions it belongs to), its current file id (one version) and the base
// ids of the files it depends on, in named groups. Two forms share one
// interface: the grouped table, stored as a "DEPS" pack file, and the flat
// table, a list of 32-bit words with the single group "DEFAULT". Every
// operation holds the table's lock, so one table serves several threads.

#include "Core/Collections/Array.h"
#include "Core/Collections/BitArray.h"
#include "Services/Packfile/PackFile.h"

#include <cstdint>

enum : uint32_t {
    FILE_DEPS_FILE_TYPE     = PackFourcc('D', 'E', 'P', 'S'),
    FILE_DEPS_CHUNK         = PackFourcc('A', 'R', 'C', 'H'),
    FILE_DEPS_CHUNK_VERSION = 0,

    FC_DEPS_NO_FILE  = 0xFFFFFFFF,  // the file id of a base id not in the table
    FC_DEPS_NO_GROUP = 0xFFFFFFFF,  // AddGroup without a name
    // Base ids at or above this are refused: the base-id bit array is sized
    // by the highest one (2 MiB at most).
    FC_DEPS_BASE_ID_LIMIT = 1u << 24,
};

// Results of Load and FileDepsLoad.
enum : uint32_t {
    FC_DEPS_LOAD_OK           = 0,
    FC_DEPS_LOAD_TRUNCATED    = 1,  // flat: no version word, or a record cut short
    // Flat: the version word is not 0. Grouped: not a "DEPS" pack file, no
    // readable chunk, a version word that is not 0, or a base id at or above
    // FC_DEPS_BASE_ID_LIMIT. FileDepsLoad: no table could be created.
    FC_DEPS_LOAD_BAD_FORMAT   = 2,
    FC_DEPS_LOAD_ZERO_FILE_ID = 3,  // flat
    FC_DEPS_LOAD_BAD_BASE_ID  = 4,  // flat: 0, or at or above FC_DEPS_BASE_ID_LIMIT
    FC_DEPS_LOAD_UNTERMINATED = 5,  // flat: the last dependency list has no 0
};

struct FcDepsPair {
    uint32_t fileId;
    uint32_t baseId;
};

class IFcDeps {
public:
    virtual ~IFcDeps() = default;

    // Adds a file with a copy of its dependency list. The base id must be new
    // and below FC_DEPS_BASE_ID_LIMIT, the group valid (flat: 0); otherwise
    // nothing is added after the assertion.
    virtual void AddFile(unsigned groupIndex, uint32_t baseId, uint32_t fileId, unsigned depCount,
                         const uint32_t* deps) = 0;
    // The group of that name (letter case ignored), added when new; a known
    // group must be added again with its own flags. Flat: 0.
    virtual unsigned AddGroup(const char16_t* name, uint32_t flags) = 0;
    // Replaces the pairs by the files of their base ids (unknown ones
    // dropped), each once. Without noExpand every file follows all the files
    // it depends on, directly or not; a dependency cycle is cut where it
    // closes. A dependency missing from the table is an assertion and skipped.
    virtual void Resolve(TFArray<FcDepsPair>* pairs, bool noExpand) = 0;
    // Appends every file in the order added.
    virtual void GetAllFiles(TFArray<FcDepsPair>* pairs) = 0;
    // The bit of every base id in the table; read it while no file is added.
    virtual const TBitArray<>& GetBaseIdSet() = 0;
    virtual unsigned GetGroupCount() = 0;
    // An invalid index answers 0 (flags) and null (name) after the assertion.
    virtual uint32_t GetGroupFlags(unsigned groupIndex) = 0;
    virtual bool FindGroup(const char16_t* name, unsigned* groupIndex) = 0;
    virtual const char16_t* GetGroupName(unsigned groupIndex) = 0;
    // For a known base id: its file id and group, and its dependencies
    // appended to deps. False, writing nothing, for an unknown one.
    virtual bool GetFileRecord(uint32_t baseId, uint32_t* fileId, unsigned* groupIndex,
                               TFArray<uint32_t>* deps) = 0;
    // The file id, or FC_DEPS_NO_FILE; the group is written (when asked)
    // only for a known base id.
    virtual uint32_t GetFileIdAndGroup(uint32_t baseId, unsigned* groupIndex) = 0;
    virtual uint32_t GetFileId(uint32_t baseId) = 0;
    // Reads a stored table of this form into this empty one (FC_DEPS_LOAD_*).
    // Files read before a fault stay in the table.
    virtual uint32_t Load(uint32_t bytes, const void* data) = 0;
    // Adds every group and file of other; a base id in both is an assertion.
    virtual void Merge(IFcDeps* other) = 0;
    // Replaces out's contents by the table in its stored form (grouped: a
    // pack file for that platform; flat: the platform has no effect).
    virtual void Save(TFArray<uint8_t>* out, uint32_t platform) = 0;
};

// New empty tables; delete them when done.
IFcDeps* FcDeps2Create();  // grouped
IFcDeps* FcDepsCreate();   // flat

// A table of the form of the data (a "DEPS" pack file is grouped, anything
// else flat) in *destDepTable, loaded from the data; answers the Load
// result. The caller deletes the table, also when the load failed.
uint32_t FileDepsLoad(uint32_t bytes, const void* data, IFcDeps** destDepTable);
