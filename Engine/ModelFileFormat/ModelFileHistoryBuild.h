#pragma once
// A chunk's older versions written as a change log against its current
// records, and the builder that lays out the records of every version from
// it (docs/model-file-history.md).

#include "Engine/ModelFileFormat/ModelFileHistory.h"
#include "Services/Packfile/PackDef.h"

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

// The element a field's type refers to: a record by name (without version
// suffix) or a built-in definition.
struct ModelFileHistoryElement {
    constexpr ModelFileHistoryElement() = default;
    constexpr ModelFileHistoryElement(const char* recordName) : record(recordName) {}
    constexpr ModelFileHistoryElement(const NPackFile::PackTypeDef* builtinDef) : builtin(builtinDef) {}

    const char* record = nullptr;
    const NPackFile::PackTypeDef* builtin = nullptr;
};

struct ModelFileHistoryType {
    uint32_t type;  // PACK_TYPE_... | PACK_HINT_...
    ModelFileHistoryElement element = {};
    uint32_t count = 0;  // elements of a fixed array
};

struct ModelFileHistoryField {
    const char* name;
    ModelFileHistoryType type;
};

enum class EModelFileHistoryChange : uint8_t {
    New,       // the record is defined from this version on, with `fields`
    Dropped,   // the record is no longer defined; `fields` were its fields
    Added,     // `field` of `type` added right after `after` (null: first)
    Removed,   // `field` of `type` removed; it followed `after` (null: first)
    Retyped,   // `field` is of `type`, `was` before
    OrderWas,  // `fields` were the record's whole field list before
};

// One change of a record against the version before.
struct ModelFileHistoryChange {
    EModelFileHistoryChange kind;
    const char* record;
    const char* field = nullptr;
    ModelFileHistoryType type = {0};
    const char* after = nullptr;
    ModelFileHistoryType was = {0};
    std::initializer_list<ModelFileHistoryField> fields = {};
};

inline constexpr unsigned MODEL_HISTORY_CONVERTER = 1;  // converting into the version runs a converter
inline constexpr unsigned MODEL_HISTORY_SKIP = 2;       // converted across unless it is the current one

struct ModelFileHistoryVersion {
    const char* root;  // the root definition's name
    unsigned marks;    // MODEL_HISTORY_...
    std::initializer_list<ModelFileHistoryChange> changes;
};

// A chunk's versions, oldest first; the last one is `current`.
struct ModelFileHistoryChunk {
    uint32_t fourcc;
    const NPackFile::PackTypeDef* current;
    std::initializer_list<ModelFileHistoryVersion> versions;
};

// Undoes the changes version by version from the current records and keeps
// the definitions of every version for its own life. A record whose layout
// is that of a current record (of any of the chunks) uses the current
// definition; every other layout gets one definition per chunk, named after
// the first version that has it, a root after its version. A change that
// does not fit the records asserts and is passed over.
class CModelFileHistory {
public:
    explicit CModelFileHistory(std::span<const ModelFileHistoryChunk> chunks);
    CModelFileHistory(const CModelFileHistory&) = delete;
    CModelFileHistory& operator=(const CModelFileHistory&) = delete;

    // The versions of a chunk, oldest first; null (and 0) for one not given.
    const ModelFileVersionRow* Rows(uint32_t fourcc, unsigned* count) const;

private:
    using CRecord = std::vector<ModelFileHistoryField>;
    using CState = std::map<std::string, CRecord, std::less<>>;
    struct SOlderLayout {
        std::string name;
        const NPackFile::PackTypeDef* def;
    };
    struct SChunk {
        uint32_t fourcc;
        std::vector<ModelFileVersionRow> rows;
        std::vector<SOlderLayout> older;
    };

    CState ReadCurrent(const NPackFile::PackTypeDef* root);
    void AddChunk(const ModelFileHistoryChunk& log, CState current);
    const char* KeepName(const std::string& name);
    const NPackFile::PackTypeDef* LayOut(SChunk& chunk, const CState& state, const std::string& name,
                                         const char* rootName, unsigned version,
                                         std::map<std::string, const NPackFile::PackTypeDef*>& done);
    const NPackFile::PackTypeDef* Keep(const std::vector<NPackFile::PackTypeDef>& fields, const char* name);

    std::vector<SChunk> m_chunks;
    std::multimap<std::string, const NPackFile::PackTypeDef*, std::less<>> m_current;
    std::set<std::string, std::less<>> m_names;
    std::deque<std::vector<NPackFile::PackTypeDef>> m_defs;
};

// The change log of the registered model chunks, in the filter table's order
// (ModelFileHistory.cpp).
std::span<const ModelFileHistoryChunk> ModelFileHistoryChunks();
