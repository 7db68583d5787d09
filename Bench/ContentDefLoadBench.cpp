// The load of two generated sets: 20,000 items and 5,000 skills, and 400
// definitions of every type of the world's other domains (effects,
// creatures, gadgets and spawns, events and quests, achievements and
// commerce, guilds, world-versus-world, competitive play and mini-pets).
// Each is every definition of its types that the schema's round trip writes
// (each nested alternative among them), copied under names of their own
// into namespaces of 1,000, with the round trip's other definitions that
// their references name. Ours is ContentParseRun of the documents from memory into
// a pool (fields, references, typed values, the name, GUID and Uid tables);
// the peer is pugixml reading the same documents from memory into plain
// records with the same fields at the same offsets (numbers, words, colours,
// times and GUIDs converted, strings left in pugixml's buffers, references
// resolved through a hash map of full names). The pool and the peer's
// records are freed before each run, untimed. Before timing, both sides must hold every definition, and
// every definition's numbers, enumerations and flags must read the same on
// both sides.
//
// The records come from the schema's round trip: rows added to the schema
// join the sets at the next build.

#include "Bench/BenchRatioReporter.h"
#include "Core/Basics/GuidText.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentParser.h"
#include "Game/Content/ContentPool.h"
#include "Game/Content/ContentRoundTripCheck.h"
#include "Game/Content/ContentTypes.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace {

using namespace Content;

// Used in two places that must agree: BenchDefDocuments starts a new document at each multiple of
// it, and BenchDefNamespace divides by it to find a copy's namespace again.
constexpr uint32_t BENCH_DEF_PER_NAMESPACE = 1000;
constexpr uint32_t BENCH_DEF_PER_DOMAIN_TYPE = 400;

// A type of a set: the content type, how many, and the namespace stem of
// its copies.
struct BenchDefKind {
    uint32_t type;
    uint32_t count;
    std::string stem;
};
using BenchDefSet = std::vector<BenchDefKind>;

BenchDefSet BenchDefItemsAndSkills() {
    return {{16, 20000, "Bench.Item"}, {30, 5000, "Bench.Skill"}};
}

// The content types of the domains' definitions.
BenchDefSet BenchDefDomains() {
    static const uint32_t s_types[] = {
        65,                                                                       // effects
        5, 32, 48, 51, 52, 63, 72, 73, 75, 76, 81, 105, 106, 107, 111,            // creatures, gadgets, spawns
        26, 27, 35, 58, 61, 62, 70, 71, 80, 89, 91, 96, 98, 110, 112, 114, 115,   // events, quests, progress
        0, 1, 3, 7, 8, 11, 33, 34, 36, 45, 116,                                   // achievements, commerce
        9, 12, 13, 22, 23, 39, 40, 41, 42, 43, 44, 92, 93, 94, 95,                // guilds, WvW, PvP, mini-pets
    };
    BenchDefSet set;
    // The closing dot keeps the type number apart from the namespace index. Without it, namespace
    // 10 of type 1 and namespace 0 of type 11 would both be called Bench.Type110. At 400 copies a
    // type, the index is 0 throughout.
    for (uint32_t type : s_types)
        set.push_back({type, BENCH_DEF_PER_DOMAIN_TYPE, "Bench.Type" + std::to_string(type) + "."});
    return set;
}

// Cuts each UTF-16 unit down to one char with no UTF-8 encoding, so text keeps its meaning only if
// it is plain ASCII.
std::string BenchDefNarrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

// The namespace of a set's copy.
std::string BenchDefNamespace(const BenchDefKind& kind, uint32_t index) {
    // Integer division groups the copies: with the stem Bench.Item, index 2345 gives Bench.Item2.
    // Both the writer and the later check take the name from here, so they cannot drift apart.
    return kind.stem + std::to_string(index / BENCH_DEF_PER_NAMESPACE);
}

// The documents: the round trip's own (the references' targets), then the
// copies of the set's cases, type by type.
ContentRoundTripDocuments BenchDefDocuments(const ContentRoundTripData& data, const BenchDefSet& set) {
    ContentRoundTripDocuments documents = ContentRoundTripWriteDocuments(data);
    for (const BenchDefKind& kind : set) {
        // Each body is the tail of an element: the attributes, the bracket that closes the start
        // tag, then the children. The copy's own Name attribute is written in front, so the
        // attributes must bring their leading space with them.
        std::vector<std::string> bodies;
        for (uint32_t index = 0; index < data.caseCount; ++index) {
            const ContentRoundTripCase& trip = data.cases[index];
            if (trip.type == kind.type)
                bodies.push_back(std::string(trip.attributes) + ">" + trip.children);
        }
        const char16_t* typeName = nullptr;
        // One type with no case or no name gives up the whole set, the round trip's documents
        // included. The caller takes an empty result as the sign of failure.
        if (bodies.empty() || !ContentTypeNameTableGet().FindString(int(kind.type), &typeName))
            return {};
        const std::string element = BenchDefNarrow(typeName) + "Def";
        // One document for each namespace. The short names run on across documents, so D1000 opens
        // the second one, and the bodies repeat in turn: with three bodies, D0, D3 and D6 have the
        // same content.
        for (uint32_t first = 0; first < kind.count; first += BENCH_DEF_PER_NAMESPACE) {
            const std::string name = BenchDefNamespace(kind, first);
            std::string text = "<Content Name=\"" + name + "\">";
            for (uint32_t index = first; index < first + BENCH_DEF_PER_NAMESPACE && index < kind.count; ++index)
                text += "<" + element + " Name=\"D" + std::to_string(index) + "\"" + bodies[index % bodies.size()] +
                        "</" + element + ">";
            documents.names.emplace_back(name.begin(), name.end());
            documents.texts.push_back(text + "</Content>");
        }
    }
    return documents;
}

// ---------------------------------------------------------------------------
// The peer: pugixml, and plain records laid out as the field specs say.

// A block allocator for the peer's records and arrays, as the pool has.
class CBenchArena {
public:
    // Returns zeroed memory, which the reader relies on: a field missing from the document is
    // simply not written and reads as 0 or null. Sizes are rounded up to a multiple of 16, so 20
    // bytes take 32.
    void* Alloc(size_t bytes) {
        bytes = (bytes + 15) & ~size_t(15);
        if (m_used + bytes > m_size) {
            // A request larger than 1 MiB gets a block of its own size. What was left of the block
            // before is not used again, but its memory stays in place, so addresses handed out
            // earlier remain valid until Clear.
            m_size = std::max<size_t>(bytes, 1 << 20);
            m_blocks.emplace_back(new uint8_t[m_size]);
            m_used = 0;
        }
        void* at = m_blocks.back().get() + m_used;
        m_used += bytes;
        memset(at, 0, bytes);
        return at;
    }
    // Frees every block at once and runs no destructors, so whatever is placed here must not own
    // anything outside the arena.
    void Clear() {
        m_blocks.clear();
        m_used = m_size = 0;
    }

private:
    std::vector<std::unique_ptr<uint8_t[]>> m_blocks;
    size_t m_used = 0, m_size = 0;
};

// A field as the peer reads it: names narrowed, the word tables as hash maps
// (the peer's own "struct definitions", made once before timing).
struct BenchPeerRecord;
// The field type decides which members are filled: record for structs and struct arrays, key for
// reference and string arrays, variants and values, words for enumerations and flags, alternatives
// for variants. The rest keep their defaults.
struct BenchPeerField {
    std::string name;
    uint32_t type;
    uint32_t offset;
    std::string key;                                  // arrays' key attribute; a value's type field
    const BenchPeerRecord* record = nullptr;          // structs and references
    std::unordered_map<std::string, uint32_t> words;  // enumerations and flags, lower case
    uint32_t fallback = 0;                            // an enumeration's default
    std::vector<std::pair<std::string, const BenchPeerRecord*>> alternatives;
};
struct BenchPeerRecord {
    uint32_t size;
    std::vector<BenchPeerField> fields;
};

// Turns each field spec into a peer record once and owns the result. The peer and nested fields
// hold plain pointers to these records, so the schema must outlive the peer that was built from
// it.
class CBenchPeerSchema {
public:
    const BenchPeerRecord* Of(const FieldSpec* spec) {
        if (!spec)
            return nullptr;
        auto found = m_records.find(spec);
        if (found != m_records.end())
            return found->second.get();
        // The entry goes into the map before its fields are read. A spec that contains itself,
        // directly or through others, then finds this entry and takes its pointer instead of
        // recursing without end. The reference stays good while nested calls add entries, since an
        // unordered_map does not move its elements when it grows.
        auto& record = m_records[spec];
        record = std::make_unique<BenchPeerRecord>();
        record->size = spec->size;
        for (uint32_t index = 0; index < spec->fieldCount; ++index)
            record->fields.push_back(Field(spec->fields[index]));
        return record.get();
    }

private:
    // Inverts a token table by asking it for the word of one value after another. A null table
    // gives an empty map. If two values share a word after lower-casing, emplace keeps the first
    // one asked for, the lowest.
    static std::unordered_map<std::string, uint32_t> Words(const CTokenTable* table) {
        std::unordered_map<std::string, uint32_t> words;
        const char16_t* text = nullptr;
        auto add = [&](uint32_t value) {
            if (table && table->FindString(int(value), &text)) {
                std::string word = BenchDefNarrow(text);
                for (char& c : word)
                    c = char(tolower(c));
                words.emplace(word, value);
            }
        };
        // Every value up to 4095 is tried, and above that just the single bits 12 to 31. A word
        // for 4096 is therefore found, while one for 5000 would not be.
        for (uint32_t value = 0; value < 4096; ++value)
            add(value);
        for (uint32_t bit = 12; bit < 32; ++bit)
            add(1u << bit);
        return words;
    }

    // The type data is an untyped pointer whose real type follows from fieldType, so each case
    // must cast to the struct that belongs to its field type.
    BenchPeerField Field(const FieldSpecEntry& entry) {
        BenchPeerField field;
        field.name = BenchDefNarrow(entry.name);
        field.type = entry.fieldType;
        field.offset = entry.offset;
        switch (entry.fieldType) {
        case FIELD_TYPE_STRUCT:
        case FIELD_TYPE_STRUCT_ARRAY:
            field.record = Of(static_cast<const FieldSpec*>(entry.typeData));
            break;
        case FIELD_TYPE_REF_ARRAY:
            field.key = BenchDefNarrow(static_cast<const FieldRefArrayData*>(entry.typeData)->keyName);
            break;
        case FIELD_TYPE_STRING_ARRAY:
            field.key = BenchDefNarrow(static_cast<const FieldStringArrayData*>(entry.typeData)->keyName);
            break;
        case FIELD_TYPE_ENUM:
            field.words = Words(static_cast<const FieldEnumData*>(entry.typeData)->tokens);
            // Stands in for a word the table does not know. Flags leave it at 0, so an unknown
            // flag adds no bit.
            field.fallback = static_cast<const FieldEnumData*>(entry.typeData)->defaultValue;
            break;
        case FIELD_TYPE_FLAGS:
            field.words = Words(static_cast<const FieldFlagsData*>(entry.typeData)->tokens);
            break;
        case FIELD_TYPE_VARIANT: {
            const auto* data = static_cast<const FieldVariantData*>(entry.typeData);
            field.key = BenchDefNarrow(data->tagName);
            // An alternative without a spec is kept with a null record, which Variant passes over.
            for (uint32_t index = 0; index < data->alternativeCount; ++index)
                field.alternatives.emplace_back(BenchDefNarrow(data->alternatives[index].name),
                                                Of(data->alternatives[index].spec));
            break;
        }
        case FIELD_TYPE_VALUE:
            field.key = BenchDefNarrow(static_cast<const FieldValueData*>(entry.typeData)->typeFieldName);
            break;
        default:
            break;
        }
        return field;
    }

    std::unordered_map<const FieldSpec*, std::unique_ptr<BenchPeerRecord>> m_records;
};

// The peer's load: documents kept (their strings are the records'), the
// records, the full names and the references to resolve.
class CBenchPeer {
public:
    // Does the work that does not depend on the documents, so that Load need not repeat it. A type
    // without a spec gets a null entry in m_specs, and Definition skips its elements.
    CBenchPeer(const ContentRoundTripData& data, CBenchPeerSchema* schema) : m_data(data) {
        for (uint32_t type = 0; type < CONTENT_TYPES_BASIC; ++type)
            m_specs[type] = schema->Of(data.specs[type]);
        for (unsigned row = 0; row < ContentTypeTableGet().GetRowCount(); ++row)
            m_valueTypes.emplace(BenchDefNarrow(ContentTypeTableGet().GetRow(row).typeStr),
                                 ContentTypeTableGet().GetRow(row).type);
        // File fields point straight at the characters of these strings. The list is therefore
        // filled before any load and left unchanged afterwards.
        for (uint32_t index = 0; index < data.fileCount; ++index)
            m_files.push_back(BenchDefNarrow(data.files[index]));
    }

    // Every document into records; the count of definitions per type.
    bool Load(const ContentRoundTripDocuments& documents) {
        // Makes Load repeatable: names, references and counts of an earlier load would otherwise
        // mix with the new ones.
        Clear();
        for (const std::string& text : documents.texts) {
            // The documents sit on the heap one by one because records keep pointers into their
            // text: growth of the vector moves the owners, not the documents. load_buffer works on
            // its own copy, so the source text can be loaded again in the next run.
            m_documents.emplace_back(new pugi::xml_document);
            if (!m_documents.back()->load_buffer(text.data(), text.size()))
                return false;
            const pugi::xml_node root = m_documents.back()->first_child();
            // Must be set before the document's elements are read, since both the definitions'
            // full names and the name fields are built from it.
            m_nameSpace = root.attribute("Name").value();
            for (const pugi::xml_node element : root.children())
                Definition(element);
        }
        // References wait until every document is read, because a target may stand in a later one.
        // They are looked up by the text as written, with no namespace added, so it has to be a
        // full name. An unknown name leaves null.
        for (const auto& [slot, text] : m_refs) {
            const auto found = m_names.find(text);
            *slot = found != m_names.end() ? found->second : nullptr;
        }
        return true;
    }

    uint32_t Count(uint32_t type) const { return m_counts[type]; }
    const void* Find(const std::string& fullName) const {
        const auto found = m_names.find(fullName);
        return found != m_names.end() ? found->second : nullptr;
    }
    // Everything goes together: the names and the pending references point into the arena and the
    // documents, and would dangle if they stayed behind.
    void Clear() {
        m_documents.clear();
        m_arena.Clear();
        m_names.clear();
        m_refs.clear();
        memset(m_counts, 0, sizeof(m_counts));
    }

private:
    // Looks for an attribute first, then for a child element of the same name. Null means that
    // neither exists; one that exists but is empty gives an empty string. The result points into
    // the document and is not a copy.
    static const char* Text(const pugi::xml_node& element, const std::string& name) {
        if (const pugi::xml_attribute attribute = element.attribute(name.c_str()))
            return attribute.value();
        if (const pugi::xml_node child = element.child(name.c_str()))
            return child.text().get();
        return nullptr;
    }

    void Definition(const pugi::xml_node& element) {
        const std::string name = element.name();
        int type = -1;
        // Asks for at least one character before the Def suffix. Other elements are passed over
        // without failing the load, as are types unknown to the name table or without a spec.
        if (name.size() < 4 || name.compare(name.size() - 3, 3, "Def"))
            return;
        const std::u16string typeName(name.begin(), name.end() - 3);
        if (!ContentTypeNameTableGet().Find(typeName.c_str(), &type) || type >= int(CONTENT_TYPES_BASIC) ||
            !m_specs[type])
            return;
        uint8_t* record = Record(*m_specs[type], element);
        const char* shortName = element.attribute("Name").value();
        // The key does not include the type, so definitions of two types with the same full name
        // would collide, and emplace would keep the first. The copies avoid this through a
        // separate namespace stem for each type.
        m_names.emplace(m_nameSpace + "." + shortName, record);
        ++m_counts[type];
    }

    // Calls Read for each field, and Read comes back here for structs, struct arrays and variants,
    // so nested elements are followed as deep as the document goes.
    uint8_t* Record(const BenchPeerRecord& spec, const pugi::xml_node& element) {
        auto* record = static_cast<uint8_t*>(m_arena.Alloc(spec.size));
        for (const BenchPeerField& field : spec.fields)
            Read(field, element, record + field.offset);
        return record;
    }

    // Fills the array header at the slot and returns its zeroed storage, sized once and exactly.
    // With a count of 0 the data pointer is null, and callers must not write through it.
    template <class T>
    T* Array(void* slot, size_t count) {
        auto* array = static_cast<TContentArray<T>*>(slot);
        array->m_data = count ? static_cast<T*>(m_arena.Alloc(count * sizeof(T))) : nullptr;
        array->m_count = array->m_capacity = uint32_t(count);
        return array->m_data;
    }

    // Base 0 lets strtol take hexadecimal and octal too: "1, 0x10" gives 1 and 16, and "010" gives
    // 8. Fewer numbers than count leave the remaining outputs as the caller set them. The count
    // also bounds the loop when strtol cannot move forward.
    static void Numbers(const char* text, int32_t* out, unsigned count) {
        for (unsigned index = 0; text && *text && index < count; ++index) {
            char* end = nullptr;
            out[index] = int32_t(strtol(text, &end, 0));
            text = end + strspn(end, ", ");
        }
    }
    static void Numbers(const char* text, float* out, unsigned count) {
        for (unsigned index = 0; text && *text && index < count; ++index) {
            char* end = nullptr;
            out[index] = strtof(text, &end);
            // Skipping commas is enough here, because strtof passes over leading white space by
            // itself: "1.5, 2" and "1.5 2" both give two numbers.
            text = end + strspn(end, ",");
        }
    }
    static unsigned Components(uint32_t type) {
        switch (type) {
        case FIELD_TYPE_INTEGER_RANGE:
        case FIELD_TYPE_INTEGER_PAIR:
        case FIELD_TYPE_NUMBER_RANGE:
        case FIELD_TYPE_NUMBER_PAIR:
            return 2;
        case FIELD_TYPE_INTEGER3:
        case FIELD_TYPE_POINT3:
            return 3;
        // Covers the types of four numbers, among them the point with a radius, which is three
        // coordinates and one more.
        default:
            return 4;
        }
    }

    // Lower-cases the text in the same way as the schema's word maps, so the match ignores case. A
    // word not in the map gives the field's fallback.
    uint32_t Word(const BenchPeerField& field, const char* text) const {
        std::string word(text);
        for (char& c : word)
            c = char(tolower(c));
        const auto found = field.words.find(word);
        return found != field.words.end() ? found->second : field.fallback;
    }

    // Splits at commas and spaces and joins the values with OR. Two words of values 1 and 4 give
    // 5, and a repeated word changes nothing.
    uint32_t Flags(const BenchPeerField& field, const char* text) const {
        uint32_t value = 0;
        while (*text) {
            const size_t length = strcspn(text, ", ");
            if (length)
                value |= Word(field, std::string(text, length).c_str());
            text += length + strspn(text + length, ", ");
        }
        return value;
    }

    // Reads one to three parts split by colons, the last being seconds. "45" gives 45000, "1:30"
    // gives 90000, and "1:02:03.5" gives 3723.5 seconds, so 3723500. The added 0.5 rounds to the
    // nearest millisecond for times that are not negative.
    static int64_t Milliseconds(const char* text) {
        double parts[3] = {};
        unsigned count = 0;
        for (char* end = nullptr; *text && count < 3; text = *end ? end + 1 : end) {
            parts[count++] = strtod(text, &end);
            if (*end != ':')
                break;
        }
        double seconds = 0;
        for (unsigned index = 0; index < count; ++index)
            seconds = seconds * 60 + parts[index];
        return int64_t(seconds * 1000 + 0.5);
    }

    // Stores the address and not the characters, so the text must live as long as the record: in a
    // document, in the arena or in m_files.
    void Pointer(void* slot, const char* text) { memcpy(slot, &text, sizeof(text)); }

    // Notes the slot for Load to fill at the end. The slot lies in the arena, so its address still
    // holds then. Missing or empty text leaves the slot null and is not queued.
    void Ref(void* slot, const char* text) {
        if (text && *text)
            m_refs.emplace_back(static_cast<const void**>(slot), text);
    }

    // The slot already includes the field's offset. Types made of child elements go to their own
    // readers. The others need text, and without it the slot stays zero; an enumeration's fallback
    // applies just when a word is present but unknown.
    void Read(const BenchPeerField& field, const pugi::xml_node& element, uint8_t* slot) {
        const char* text = Text(element, field.name);
        switch (field.type) {
        case FIELD_TYPE_STRUCT:
            // A struct is a record of its own with a pointer to it in the slot, not laid out
            // inside the parent. A missing child leaves the pointer null.
            if (const pugi::xml_node child = element.child(field.name.c_str()); child && field.record)
                *reinterpret_cast<void**>(slot) = Record(*field.record, child);
            return;
        case FIELD_TYPE_STRUCT_ARRAY:
        case FIELD_TYPE_REF_ARRAY:
        case FIELD_TYPE_STRING_ARRAY:
            Children(field, element, slot);
            return;
        case FIELD_TYPE_VARIANT:
            Variant(field, element, slot);
            return;
        case FIELD_TYPE_TEXT: {
            const pugi::xml_node child = element.child(field.name.c_str());
            *reinterpret_cast<uint32_t*>(slot) = child ? child.attribute("Id").as_uint() : 0;
            return;
        }
        case FIELD_TYPE_INTEGER_ARRAY:
        case FIELD_TYPE_NUMBER_ARRAY:
            Values(field, element.child(field.name.c_str()), slot);
            return;
        case FIELD_TYPE_VALUE:
            Value(field, element, text, slot);
            return;
        default:
            break;
        }
        if (text)
            Scalar(field, text, slot);
    }

    void Scalar(const BenchPeerField& field, const char* text, uint8_t* slot) {
        switch (field.type) {
        case FIELD_TYPE_BOOL:
            *reinterpret_cast<uint32_t*>(slot) = text[0] == '1' || text[0] == 'T' || text[0] == 't';
            break;
        case FIELD_TYPE_COLOR_RGB:
        case FIELD_TYPE_COLOR_RGBA: {
            // The first three numbers are stored in reverse: "1,2,3" becomes the bytes 3, 2, 1.
            // Without alpha just three bytes are copied, so the byte after the colour is left
            // alone.
            int32_t bytes[4] = {};
            Numbers(text, bytes, field.type == FIELD_TYPE_COLOR_RGB ? 3 : 4);
            const uint8_t colour[4] = {uint8_t(bytes[2]), uint8_t(bytes[1]), uint8_t(bytes[0]), uint8_t(bytes[3])};
            memcpy(slot, colour, field.type == FIELD_TYPE_COLOR_RGB ? 3 : 4);
            break;
        }
        case FIELD_TYPE_CHAR:
            *reinterpret_cast<char16_t*>(slot) = char16_t(text[0]);
            break;
        case FIELD_TYPE_DATA_ID:
        case FIELD_TYPE_UID:
        case FIELD_TYPE_TOKEN32:
            *reinterpret_cast<uint32_t*>(slot) = uint32_t(strtoul(text, nullptr, 0));
            break;
        case FIELD_TYPE_ENUM:
            *reinterpret_cast<uint32_t*>(slot) = Word(field, text);
            break;
        case FIELD_TYPE_FLAGS:
            *reinterpret_cast<uint32_t*>(slot) = Flags(field, text);
            break;
        case FIELD_TYPE_FILE:
        case FIELD_TYPE_MAP_FILE: {
            // The text is an index into the file list. One past the end gives null rather than a
            // read outside the vector.
            const size_t index = strtoul(text, nullptr, 0);
            Pointer(slot, index < m_files.size() ? m_files[index].c_str() : nullptr);
            break;
        }
        case FIELD_TYPE_GUID:
            GuidFromStr(text, reinterpret_cast<Guid*>(slot));
            break;
        // The word Random is stored as a fixed marker, here and for floating-point numbers below.
        // BenchDefSameWords compares these bytes with the pool's, so both markers must equal what
        // our parser stores.
        case FIELD_TYPE_INTEGER:
            *reinterpret_cast<int32_t*>(slot) = strcmp(text, "Random") ? int32_t(strtol(text, nullptr, 0)) : 0x40000000;
            break;
        case FIELD_TYPE_NUMBER:
            *reinterpret_cast<float*>(slot) = strcmp(text, "Random") ? strtof(text, nullptr) : 1e30f;
            break;
        case FIELD_TYPE_INTEGER_RANGE:
        case FIELD_TYPE_INTEGER_PAIR:
        case FIELD_TYPE_INTEGER3:
        case FIELD_TYPE_INTEGER4:
        case FIELD_TYPE_INTEGER4B:
            Numbers(text, reinterpret_cast<int32_t*>(slot), Components(field.type));
            break;
        case FIELD_TYPE_NUMBER_RANGE:
        case FIELD_TYPE_NUMBER_PAIR:
        case FIELD_TYPE_NUMBER4:
        case FIELD_TYPE_POINT3:
        case FIELD_TYPE_POINT3_RADIUS:
            Numbers(text, reinterpret_cast<float*>(slot), Components(field.type));
            break;
        case FIELD_TYPE_NAME: {
            // The full name exists in no document, so it is built here and copied into the arena;
            // a pointer to the local string would dangle after this case. The extra byte is the
            // terminator.
            const std::string full = m_nameSpace + "." + text;
            char* copy = static_cast<char*>(m_arena.Alloc(full.size() + 1));
            memcpy(copy, full.c_str(), full.size() + 1);
            Pointer(slot, copy);
            break;
        }
        case FIELD_TYPE_REF:
            Ref(slot, text);
            break;
        case FIELD_TYPE_POINT2_ARRAY:
        case FIELD_TYPE_POINT3_ARRAY:
        case FIELD_TYPE_POINT3_RADIUS_ARRAY:
            Points(field.type == FIELD_TYPE_POINT2_ARRAY ? 2 : field.type == FIELD_TYPE_POINT3_ARRAY ? 3 : 4, text,
                   slot);
            break;
        case FIELD_TYPE_STRING_LIST:
            List(text, slot);
            break;
        case FIELD_TYPE_TIME: {
            const int64_t milliseconds = Milliseconds(text);
            memcpy(slot, &milliseconds, sizeof(milliseconds));
            break;
        }
        case FIELD_TYPE_TIME_OF_DAY: {
            int32_t parts[3] = {};
            Numbers(text, parts, 3);
            const uint8_t time[3] = {uint8_t(parts[0]), uint8_t(parts[1]), uint8_t(parts[2])};
            memcpy(slot, time, 3);
            break;
        }
        case FIELD_TYPE_TOKEN64:
        case FIELD_TYPE_UINT64:
            *reinterpret_cast<uint64_t*>(slot) = strtoull(text, nullptr, 0);
            break;
        case FIELD_TYPE_VALUE_TYPE: {
            const auto found = m_valueTypes.find(text);
            *reinterpret_cast<uint32_t*>(slot) = found != m_valueTypes.end() ? found->second : 0;
            break;
        }
        // The peer leaves these fields zero. BenchDefSameWords does not look at them, so the check
        // still passes.
        case FIELD_TYPE_CHARACTER_NAME:
        case FIELD_TYPE_GADGET_NAME:
        case FIELD_TYPE_CONDITIONS:
            break;
        default:  // strings and composite names
            Pointer(slot, text);
            break;
        }
    }

    // Collects the children of the field's name that stand directly under the element, with no
    // list element around them. It counts first and then fills, because the array may not move
    // afterwards: Ref queues the addresses of its items.
    void Children(const BenchPeerField& field, const pugi::xml_node& element, uint8_t* slot) {
        size_t count = 0;
        for (pugi::xml_node child = element.child(field.name.c_str()); child;
             child = child.next_sibling(field.name.c_str()))
            ++count;
        const void** items = Array<const void*>(slot, count);
        size_t index = 0;
        for (pugi::xml_node child = element.child(field.name.c_str()); child;
             child = child.next_sibling(field.name.c_str()), ++index) {
            if (field.type == FIELD_TYPE_STRUCT_ARRAY)
                items[index] = field.record ? Record(*field.record, child) : nullptr;
            else if (field.type == FIELD_TYPE_REF_ARRAY)
                Ref(&items[index], child.attribute(field.key.c_str()).value());
            else
                items[index] = child.attribute(field.key.c_str()).value();
        }
    }

    // The text of the key names the alternative. Its fields come from a child element of that name
    // if there is one, otherwise from the element itself. A missing or unknown tag leaves the slot
    // null.
    void Variant(const BenchPeerField& field, const pugi::xml_node& element, uint8_t* slot) {
        const char* tag = Text(element, field.key);
        for (const auto& [name, record] : field.alternatives) {
            if (!tag || name != tag || !record)
                continue;
            const pugi::xml_node child = element.child(name.c_str());
            *reinterpret_cast<void**>(slot) = Record(*record, child ? child : element);
            return;
        }
    }

    template <class T>
    void Fill(const pugi::xml_node& list, void* slot) {
        // Here one element wraps the list, and its children count whatever their names. A missing
        // list is a null node without children, which gives an empty array.
        size_t count = 0;
        for (pugi::xml_node child = list.first_child(); child; child = child.next_sibling())
            ++count;
        T* values = Array<T>(slot, count);
        for (pugi::xml_node child = list.first_child(); child; child = child.next_sibling())
            *values++ = std::is_floating_point_v<T> ? T(child.text().as_float()) : T(child.text().as_int());
    }

    void Values(const BenchPeerField& field, const pugi::xml_node& list, uint8_t* slot) {
        if (field.type == FIELD_TYPE_NUMBER_ARRAY)
            Fill<float>(list, slot);
        else
            Fill<int32_t>(list, slot);
    }

    // The value's type comes from a second field of the same element, and without a known type
    // nothing is written. Integers are converted; for other types the value's bytes hold a pointer
    // to the text.
    void Value(const BenchPeerField& field, const pugi::xml_node& element, const char* text, uint8_t* slot) {
        const char* typeName = Text(element, field.key);
        const auto found = typeName ? m_valueTypes.find(typeName) : m_valueTypes.end();
        if (found == m_valueTypes.end())
            return;
        auto* value = reinterpret_cast<ContentValue*>(slot);
        value->m_type = found->second;
        if (text && found->second == CONTENT_TYPE_INTEGER)
            value->m_value.i32 = int32_t(strtol(text, nullptr, 0));
        else if (text)
            memcpy(value->m_value.bytes, &text, sizeof(text));
    }

    // Points are split at spaces, so the coordinates within one must be joined by commas alone.
    // The array's count is in points, not floats: "1,2,3 4,5,6" with three components gives a
    // count of 2 over six floats.
    void Points(unsigned components, const char* text, uint8_t* slot) {
        size_t count = 0;
        for (const char* at = text + strspn(text, " "); *at; at += strcspn(at, " "), at += strspn(at, " "))
            ++count;
        // The extra byte keeps the request above zero, so an empty list still gets a valid address
        // with a count of 0.
        auto* points = static_cast<float*>(m_arena.Alloc(count * components * sizeof(float) + 1));
        auto* array = reinterpret_cast<TContentArray<float>*>(slot);
        array->m_data = points;
        array->m_count = array->m_capacity = uint32_t(count);
        for (const char* at = text + strspn(text, " "); *at; at += strcspn(at, " "), at += strspn(at, " ")) {
            // The point is cut out into its own string first. Numbers would otherwise run past the
            // space, and a point short of a coordinate would take one from the next.
            Numbers(std::string(at, strcspn(at, " ")).c_str(), points, components);
            points += components;
        }
    }

    // Splits at commas and semicolons, drops empty pieces and trims leading spaces: "a; b,,c"
    // gives a, b and c. The pieces are copied into the arena because the document's text has no
    // terminator between them.
    void List(const char* text, uint8_t* slot) {
        std::vector<std::string> items;
        for (const char* at = text; *at;) {
            const size_t length = strcspn(at, ",;");
            if (length)
                items.emplace_back(at + strspn(at, " "), at + length);
            // Steps over the separator but not over the end of the text, so the loop stops at the
            // terminator.
            at += length + (at[length] ? 1 : 0);
        }
        const char** strings = Array<const char*>(slot, items.size());
        for (size_t index = 0; index < items.size(); ++index) {
            char* copy = static_cast<char*>(m_arena.Alloc(items[index].size() + 1));
            memcpy(copy, items[index].c_str(), items[index].size() + 1);
            strings[index] = copy;
        }
    }

    const ContentRoundTripData& m_data;
    const BenchPeerRecord* m_specs[CONTENT_TYPES_BASIC] = {};
    std::unordered_map<std::string, uint32_t> m_valueTypes;
    std::vector<std::string> m_files;
    std::vector<std::unique_ptr<pugi::xml_document>> m_documents;
    CBenchArena m_arena;
    std::string m_nameSpace;
    std::unordered_map<std::string, const void*> m_names;
    std::vector<std::pair<const void**, const char*>> m_refs;
    uint32_t m_counts[CONTENT_TYPES_BASIC] = {};
};

// ---------------------------------------------------------------------------
// Our side.

struct BenchDefInput {
    // The input points into these two vectors, and their entries point into the documents. The
    // documents must therefore outlive this struct, and the vectors must not change once the input
    // is set.
    std::vector<const char16_t*> names;
    std::vector<ContentNamespaceRecord> records;
    ContentParseInput input{};
};

void BenchDefMakeInput(const ContentRoundTripData& data, const ContentRoundTripDocuments& documents,
                       BenchDefInput* out) {
    // Sorts indices rather than the names, because names and texts are parallel lists and have to
    // stay paired. The order is by characters and not by number, so Bench.Item10 comes before
    // Bench.Item2.
    std::vector<size_t> order(documents.names.size());
    for (size_t index = 0; index < order.size(); ++index)
        order[index] = index;
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return documents.names[a] < documents.names[b]; });
    for (size_t index : order) {
        out->names.push_back(documents.names[index].c_str());
        out->records.push_back({documents.names[index].c_str(), uint32_t(documents.texts[index].size()),
                                reinterpret_cast<const uint8_t*>(documents.texts[index].data())});
    }
    // Taken after the loop, since adding to the vectors can move their storage.
    out->input.namespaces = out->names.data();
    out->input.namespaceCount = unsigned(out->names.size());
    out->input.records = out->records.data();
    out->input.recordCount = unsigned(out->records.size());
    out->input.fileRefs = data.files;
    out->input.fileRefCount = data.fileCount;
}

// Whether the fields of one word (numbers, enumerations, flags, data ids)
// read the same in our object and the peer's record.
bool BenchDefSameWords(const FieldSpec& spec, const void* ours, const void* theirs) {
    for (uint32_t index = 0; index < spec.fieldCount; ++index) {
        const FieldSpecEntry& entry = spec.fields[index];
        switch (entry.fieldType) {
        case FIELD_TYPE_INTEGER:
        case FIELD_TYPE_NUMBER:
        case FIELD_TYPE_ENUM:
        case FIELD_TYPE_FLAGS:
        case FIELD_TYPE_DATA_ID:
        case FIELD_TYPE_BOOL:
            // Compares the raw four bytes, so two floats must match bit for bit and not just
            // closely. The same offset serves both sides, which holds as long as the peer lays out
            // its records by the specs. Nested structs, strings and references are not followed.
            if (memcmp(static_cast<const uint8_t*>(ours) + entry.offset,
                       static_cast<const uint8_t*>(theirs) + entry.offset, sizeof(uint32_t)))
                return false;
            break;
        default:
            break;
        }
    }
    return true;
}

// Whether both sides hold the set, and every copy's words read the same on
// both.
bool BenchDefSame(const ContentRoundTripData& data, const CPool& pool, const CBenchPeer& peer,
                  const BenchDefSet& set) {
    for (const BenchDefKind& kind : set) {
        // The pool may hold more than the set asks for, because the round trip's own definitions
        // count too. The peer must reach exactly the same total.
        if (pool.GetCount(kind.type) < kind.count || peer.Count(kind.type) != pool.GetCount(kind.type))
            return false;
        for (uint32_t index = 0; index < kind.count; ++index) {
            const std::string nameSpace = BenchDefNamespace(kind, index);
            const std::string shortName = "D" + std::to_string(index);
            const std::u16string wideSpace(nameSpace.begin(), nameSpace.end());
            const std::u16string wideName(shortName.begin(), shortName.end());
            const IContentDef* ours =
                pool.FindTyped(kind.type, CStrPtr{wideSpace.c_str(), CStrPtr::Hash(wideSpace.c_str())},
                               CStrPtr{wideName.c_str(), CStrPtr::Hash(wideName.c_str())});
            const void* theirs = peer.Find(nameSpace + "." + shortName);
            if (!ours || !theirs || !BenchDefSameWords(*data.specs[kind.type], ours, theirs))
                return false;
        }
    }
    return true;
}

void ContentDefLoad(benchmark::State& state, BenchDefSet (*makeSet)()) {
    const ContentRoundTripData& data = ContentRoundTrip();
    const BenchDefSet set = makeSet();
    // Must stay alive to the end of the function: the input holds pointers into it, and the peer
    // reads it again on each load.
    const ContentRoundTripDocuments documents = BenchDefDocuments(data, set);
    if (documents.names.empty()) {
        state.SkipWithError("the schema's round trip has no definition of a type of the set");
        return;
    }
    BenchDefInput input;
    BenchDefMakeInput(data, documents, &input);
    CBenchPeerSchema schema;
    CBenchPeer peer(data, &schema);
    // This first load of both sides is not timed. It serves the comparison below, so that a ratio
    // is measured just when both sides have done the same work.
    std::unique_ptr<CPool> pool(ContentParseRun(input.input));
    if (!peer.Load(documents)) {
        state.SkipWithError("pugixml cannot read the documents");
        return;
    }
    if (!BenchDefSame(data, *pool, peer, set)) {
        state.SkipWithError("the pool and pugixml's records do not hold the same definitions");
        return;
    }
    bool loaded = true;
    // The third function empties both sides between runs. With the pool already released, the
    // reset in the first one has no old pool to destroy, so that cost stays out of our time.
    BenchRatioLoop(
        state, [&] { pool.reset(ContentParseRun(input.input)); },
        [&] { loaded = peer.Load(documents) && loaded; },
        [&] {
            pool.reset();
            peer.Clear();
        });
    // Reported after the loop. Load stands on the left of the && above, so it still runs after a
    // failure, and one failed load keeps the flag false to the end.
    if (!loaded)
        state.SkipWithError("a pugixml load failed");
}
// The set is passed as a function and built inside the benchmark, so a benchmark that is filtered
// out costs no set or documents.
BENCHMARK_CAPTURE(ContentDefLoad, ItemsAndSkills, BenchDefItemsAndSkills)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ContentDefLoad, Domains, BenchDefDomains)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv, "The definitions' load against pugixml");
}
