// Lays out the records of every chunk version from the current records and
// the change log of each version.

#include "Engine/ModelFileFormat/ModelFileHistoryBuild.h"

#include "Core/Common/Assert.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <string_view>

using namespace NPackFile;

namespace {

using EChange = EModelFileHistoryChange;

// Element definitions that are not records.
const PackTypeDef* const s_historyBuiltins[] = {
    PackDefByte,  PackDefByte3,   PackDefByte4,  PackDefDouble, PackDefDword,  PackDefDword4,
    PackDefFilename, PackDefFileref, PackDefFloat, PackDefFloat2, PackDefFloat3, PackDefFloat4,
    PackDefQword, PackDefWString, PackDefString, PackDefWord,   PackDefWord3,
};

// Stands for a record that the history names but does not define.
const PackTypeDef s_historyMissingRecord[] = {{PACK_TYPE_TERMINATOR, "", nullptr, 0}};

// Definitions are matched by address, not by name or layout, so a record laid out like a built-in
// still counts as a record.
bool HistoryIsBuiltin(const PackTypeDef* def) {
    return std::find(std::begin(s_historyBuiltins), std::end(s_historyBuiltins), def) != std::end(s_historyBuiltins);
}

// The terminator carries the definition's name and, in arrayCount, its size. The walk has no other
// stop, so def must end in a terminator.
const PackTypeDef* HistoryTerminator(const PackTypeDef* def) {
    while (PACK_DEF_TYPE(def->type) != PACK_TYPE_TERMINATOR)
        ++def;
    return def;
}

// A definition's name without its version suffix ("ModelMeshDataV5").
std::string HistoryBaseName(std::string_view name) {
    size_t digits = name.size();
    // The cast matters because std::isdigit is undefined for negative char values.
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1])))
        --digits;
    // Both a digit run and a V before it are needed, and something must remain in front. For
    // "ModelMeshDataV5" digits ends at 14, name[13] is the V and 13 characters stay; "V5" alone is
    // returned unchanged.
    if (digits < name.size() && digits > 1 && name[digits - 1] == 'V')
        name = name.substr(0, digits - 1);
    return std::string(name);
}

bool HistorySameType(const ModelFileHistoryType& a, const ModelFileHistoryType& b) {
    const ModelFileHistoryElement& x = a.element;
    const ModelFileHistoryElement& y = b.element;
    // Record names are compared as text, since one may be a literal of the change log and the
    // other a string from KeepName. If only one side names a record they differ; if neither does,
    // the built-in pointers decide, both null for a plain field.
    const bool sameElement = (x.record || y.record) ? x.record && y.record && !std::strcmp(x.record, y.record)
                                                    : x.builtin == y.builtin;
    return a.type == b.type && a.count == b.count && sameElement;
}

bool HistorySameField(const ModelFileHistoryField& a, const ModelFileHistoryField& b) {
    return !std::strcmp(a.name, b.name) && HistorySameType(a.type, b.type);
}

// The template lets a record's vector be compared with a change's initializer_list. The
// four-iterator std::equal also returns false when the lengths differ.
template <typename TFields>
bool HistorySameFields(const std::vector<ModelFileHistoryField>& record, const TFields& fields) {
    return std::equal(record.begin(), record.end(), fields.begin(), fields.end(), HistorySameField);
}

// The fields named so.
size_t HistoryCount(const std::vector<ModelFileHistoryField>& record, const char* name) {
    return std::count_if(record.begin(), record.end(),
                         [name](const ModelFileHistoryField& f) { return !std::strcmp(f.name, name); });
}
std::vector<ModelFileHistoryField>::iterator HistoryFind(std::vector<ModelFileHistoryField>& record,
                                                         const char* name) {
    return std::find_if(record.begin(), record.end(),
                        [name](const ModelFileHistoryField& f) { return !std::strcmp(f.name, name); });
}

// The field is there once, of the change's type and right after `after`.
bool HistoryAddedFits(std::vector<ModelFileHistoryField>& record, const ModelFileHistoryChange& change) {
    auto field = HistoryFind(record, change.field);
    // The count is tested first, so a missing field returns here before the end iterator could be
    // dereferenced. A name found twice is refused too, as its place would be ambiguous.
    if (HistoryCount(record, change.field) != 1 || !HistorySameType(field->type, change.type))
        return false;
    if (!change.after)
        return field == record.begin();
    // A field at the front has no predecessor, so that is ruled out before field - 1 is read.
    return field != record.begin() && !std::strcmp((field - 1)->name, change.after);
}

// New and Dropped concern whole records and are handled by HistoryUndo itself.
bool HistoryChangesFields(EChange kind) {
    return kind == EChange::Added || kind == EChange::Removed || kind == EChange::Retyped ||
           kind == EChange::OrderWas;
}

// Undoes one record's field changes: the added fields go, retyped ones get
// their old type, removed ones come back in order, a previous order holds.
void HistoryUndoFields(std::span<const ModelFileHistoryChange> changes, std::vector<ModelFileHistoryField>& record) {
    // This pass only checks and retypes, while the record still has its newer field list. An added
    // field's `after` may therefore name another field added in the same version.
    for (const ModelFileHistoryChange& change : changes) {
        if (change.kind == EChange::Added) {
            ASSERTMSG(HistoryAddedFits(record, change), "Model history: an added field is not where its change puts it");
        } else if (change.kind == EChange::Retyped) {
            auto field = HistoryFind(record, change.field);
            const bool fits = field != record.end() && HistorySameType(field->type, change.type);
            ASSERTMSG(fits, "Model history: a retyped field is not of its new type");
            if (fits)
                field->type = change.was;
        }
    }
    // Added fields go before removed ones return. In the other order, a field that was removed and
    // added again under one name would lose its restored older form here.
    std::erase_if(record, [changes](const ModelFileHistoryField& field) {
        return std::any_of(changes.begin(), changes.end(), [&field](const ModelFileHistoryChange& change) {
            return change.kind == EChange::Added && !std::strcmp(change.field, field.name);
        });
    });
    // Log order counts: a removed field may follow one restored just before it. With "count" after
    // "token" and then "old" after "count", the record becomes token, count, old. Two removals
    // naming the same `after` end up in reverse, since each is inserted directly behind it.
    for (const ModelFileHistoryChange& change : changes) {
        if (change.kind == EChange::Removed) {
            auto at = record.begin();
            if (change.after) {
                at = HistoryFind(record, change.after);
                // If the anchor is missing, at stays at the end and the field is appended there.
                ASSERTMSG(at != record.end(), "Model history: a removed field follows a field the record lacks");
                if (at != record.end())
                    ++at;
            }
            record.insert(at, {change.field, change.type});
        } else if (change.kind == EChange::OrderWas) {
            // The whole list is replaced, including what earlier changes of this record did, so
            // `fields` must hold the older types as well as the older order.
            record.assign(change.fields.begin(), change.fields.end());
        }
    }
}

// The records of the version before: the new records go (after a check that
// the change log has them right), the changed ones are undone, the dropped
// ones come back.
void HistoryUndo(const ModelFileHistoryVersion& version,
                 std::map<std::string, std::vector<ModelFileHistoryField>, std::less<>>& state) {
    const std::span<const ModelFileHistoryChange> changes(version.changes.begin(), version.changes.size());
    // New records are compared before anything is undone, because the log describes them as they
    // stand in this version.
    for (const ModelFileHistoryChange& change : changes) {
        if (change.kind != EChange::New)
            continue;
        auto record = state.find(change.record);
        ASSERTMSG(record != state.end() && HistorySameFields(record->second, change.fields),
                  "Model history: a new record differs from its definition");
    }
    // Each changed record is listed once, by text, so that all its changes reach HistoryUndoFields
    // in one call. Its passes depend on seeing them together.
    std::vector<std::string_view> changed;
    for (const ModelFileHistoryChange& change : changes) {
        if (HistoryChangesFields(change.kind) && std::find(changed.begin(), changed.end(), change.record) == changed.end())
            changed.push_back(change.record);
    }
    for (std::string_view name : changed) {
        auto record = state.find(name);
        ASSERTMSG(record != state.end(), "Model history: a changed record is not defined");
        // A record that is not defined has nothing to undo; the other records are still processed.
        if (record == state.end())
            continue;
        std::vector<ModelFileHistoryChange> own;
        std::copy_if(changes.begin(), changes.end(), std::back_inserter(own),
                     [name](const ModelFileHistoryChange& c) { return HistoryChangesFields(c.kind) && c.record == name; });
        HistoryUndoFields(own, record->second);
    }
    // New records are erased before dropped ones return, so a version may drop a record and define
    // a new one of the same name.
    for (const ModelFileHistoryChange& change : changes) {
        if (change.kind == EChange::New) {
            if (auto record = state.find(change.record); record != state.end())
                state.erase(record);
        }
    }
    for (const ModelFileHistoryChange& change : changes) {
        if (change.kind != EChange::Dropped)
            continue;
        const bool defined = state.find(change.record) != state.end();
        ASSERTMSG(!defined, "Model history: a dropped record is still defined");
        // A record that is still defined keeps its present fields, and the log's are ignored.
        if (!defined)
            state.emplace(change.record, std::vector<ModelFileHistoryField>(change.fields));
    }
}

}  // namespace

// The current records of every chunk are read before any chunk is laid out. LayOut can then share
// a current definition that belongs to a chunk later in the list.
CModelFileHistory::CModelFileHistory(std::span<const ModelFileHistoryChunk> chunks) {
    std::vector<CState> current;
    for (const ModelFileHistoryChunk& chunk : chunks)
        current.push_back(ReadCurrent(chunk.current));
    for (size_t c = 0; c < chunks.size(); ++c)
        AddChunk(chunks[c], std::move(current[c]));
}

// Undoes the chunk's versions from the last one back, then lays out each
// older one; the last one is the current root.
void CModelFileHistory::AddChunk(const ModelFileHistoryChunk& log, CState current) {
    // The reference stays valid because m_chunks does not grow again until this call is over. A
    // chunk without versions keeps empty rows, which Rows treats like an unknown chunk.
    SChunk& chunk = m_chunks.emplace_back(SChunk{log.fourcc, {}, {}});
    const std::span<const ModelFileHistoryVersion> versions(log.versions.begin(), log.versions.size());
    if (versions.empty())
        return;
    // Only the base names are compared, so a differing version number passes this check.
    ASSERTMSG(HistoryBaseName(versions.back().root) == HistoryBaseName(HistoryTerminator(log.current)->name),
              "Model history: the last version is not the current root");
    std::vector<CState> states(versions.size());
    states.back() = std::move(current);
    // versions[v].changes leads from v back to v - 1. With three versions, undoing entry 2 gives
    // states[1] and undoing entry 1 gives states[0]; the changes of entry 0 are not read.
    for (size_t v = versions.size() - 1; v > 0; --v) {
        // A copy is undone, since states[v] is still needed for its own layout below.
        states[v - 1] = states[v];
        HistoryUndo(versions[v], states[v - 1]);
    }
    // Going from the oldest version up puts the rows in order and names a layout shared by several
    // versions after the first that has it.
    for (unsigned v = 0; v < versions.size(); ++v) {
        // The map is fresh for each version, because one record name can stand for a different
        // layout in the next.
        std::map<std::string, const PackTypeDef*> done;
        const PackTypeDef* root = v + 1 == versions.size()
            ? log.current
            : LayOut(chunk, states[v], HistoryBaseName(versions[v].root), versions[v].root, v, done);
        const unsigned marks = versions[v].marks;
        chunk.rows.push_back({root, (marks & MODEL_HISTORY_CONVERTER) != 0, (marks & MODEL_HISTORY_SKIP) != 0});
    }
}

const ModelFileVersionRow* CModelFileHistory::Rows(uint32_t fourcc, unsigned* count) const {
    for (const SChunk& chunk : m_chunks) {
        // If a fourcc was given twice, the first chunk with rows answers.
        if (chunk.fourcc == fourcc && !chunk.rows.empty()) {
            *count = unsigned(chunk.rows.size());
            // The pointer is into the chunk's own vector, which changes only during construction,
            // so it lasts as long as this object.
            return chunk.rows.data();
        }
    }
    *count = 0;
    return nullptr;
}

// The current records reachable from a root, each under its name without
// version suffix; every one is also kept for sharing.
CModelFileHistory::CState CModelFileHistory::ReadCurrent(const PackTypeDef* root) {
    CState state;
    std::vector<const PackTypeDef*> stack{root};
    while (!stack.empty()) {
        const PackTypeDef* def = stack.back();
        stack.pop_back();
        std::string name = HistoryBaseName(HistoryTerminator(def)->name);
        // The test is made when a definition is popped, as it may have been pushed several times
        // before its first visit. It also ends the walk for records that refer to each other.
        if (state.find(name) != state.end())
            continue;
        CRecord record;
        for (const PackTypeDef* field = def; PACK_DEF_TYPE(field->type) != PACK_TYPE_TERMINATOR; ++field) {
            const PackTypeDef* ref = PackDefReference(field);
            ModelFileHistoryElement element;
            // A field without a reference keeps an element whose record and builtin are both null.
            if (ref && HistoryIsBuiltin(ref)) {
                element = ref;
            } else if (ref) {
                // The reference is stored as a name, not an address, so that in an older state it
                // resolves to that version's record. KeepName is needed because the element holds
                // a bare pointer and the string is a temporary.
                element = KeepName(HistoryBaseName(HistoryTerminator(ref)->name));
                stack.push_back(ref);
            }
            record.push_back({field->name, {field->type, element, field->arrayCount}});
        }
        // The name is copied here and moved only in the next statement. Several chunks may add
        // definitions under the same name, hence the multimap.
        m_current.emplace(name, def);
        state.emplace(std::move(name), std::move(record));
    }
    return state;
}

const char* CModelFileHistory::KeepName(const std::string& name) {
    // Set nodes do not move and their strings are constant, so the pointer holds for the life of
    // this object. A repeated name gives the same pointer.
    return m_names.insert(name).first->c_str();
}

// The definition of a record at a version: a current one of the same
// layout, else this chunk's older one, else a new one. `rootName` names the
// root of an older version, which always has its own.
const PackTypeDef* CModelFileHistory::LayOut(SChunk& chunk, const CState& state, const std::string& name,
                                             const char* rootName, unsigned version,
                                             std::map<std::string, const PackTypeDef*>& done) {
    if (auto laidOut = done.find(name); laidOut != done.end())
        return laidOut->second;
    auto record = state.find(name);
    ASSERTMSG(record != state.end(), "Model history: a record refers to a record that is not defined");
    if (record == state.end())
        return s_historyMissingRecord;
    std::vector<PackTypeDef> fields;
    for (const ModelFileHistoryField& field : record->second) {
        const ModelFileHistoryElement& element = field.type.element;
        // Referenced records are laid out first, because their final address is part of this
        // record's layout. A change in a nested record thus gives its parents a new definition
        // too, even if their own fields kept their form.
        const void* ref = element.record ? LayOut(chunk, state, element.record, nullptr, version, done)
                                         : static_cast<const void*>(element.builtin);
        fields.push_back({field.type.type, field.name, ref, field.type.count});
    }
    const auto sameLayout = [&fields](const PackTypeDef* def) {
        for (const PackTypeDef& field : fields) {
            // If def is the shorter one, its terminator differs in type from the field, so the
            // walk stops before running past its end.
            if (def->type != field.type || std::strcmp(def->name, field.name) ||
                def->referenceType != field.referenceType || def->arrayCount != field.arrayCount)
                return false;
            ++def;
        }
        // A definition with further fields is refused here. The terminator's name and size are not
        // compared.
        return PACK_DEF_TYPE(def->type) == PACK_TYPE_TERMINATOR;
    };
    const PackTypeDef* def = nullptr;
    // A root skips the search, since its terminator must carry the name of its own version.
    if (!rootName) {
        for (auto [it, end] = m_current.equal_range(name); it != end && !def; ++it)
            def = sameLayout(it->second) ? it->second : nullptr;
        for (auto it = chunk.older.begin(); it != chunk.older.end() && !def; ++it)
            def = it->name == name && sameLayout(it->def) ? it->def : nullptr;
    }
    if (!def) {
        // A nested record gets its base name plus this version, such as "HistoryOldV0". A root
        // name, like the field names, is kept as the log's own pointer, so the log's strings must
        // outlive this object.
        def = Keep(fields, rootName ? rootName : KeepName(name + "V" + std::to_string(version)));
        if (!rootName)
            chunk.older.push_back({name, def});
    }
    done.emplace(name, def);
    return def;
}

// A definition of these fields, ended by a terminator of the name and size.
const PackTypeDef* CModelFileHistory::Keep(const std::vector<PackTypeDef>& fields, const char* name) {
    // A deque does not move its elements when it grows at the end, and a stored definition is not
    // altered after this call, so the returned pointer lasts as long as this object.
    std::vector<PackTypeDef>& def = m_defs.emplace_back(fields);
    def.push_back({PACK_TYPE_TERMINATOR, name, nullptr, 0});
    // The size can be filled in only once the terminator is in place. Adding it may have moved the
    // buffer, so data() is read after push_back.
    def.back().arrayCount = PackDefSize(def.data());
    return def.data();
}
