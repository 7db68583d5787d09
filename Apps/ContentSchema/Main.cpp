// The content schema generator: reads the schema tables of
// Game/Content/Schema (docs/content-model.md gives their format) and writes
// the definition interfaces, the classes, the field specs and the token
// tables of the content module.
//
//   ContentSchema <main|test> <out folder> <base name> <schema file>...
//
// writes <base name>Interfaces.h, <base name>Classes.h (classes, specs
// and tables), <base name>Tables.cpp and <base name>RoundTrip.cpp (the
// documents and checks of the round-trip test). "main" also writes the
// field-spec table by content type and the token-table registry; "test"
// builds a schema of its own for the generator's tests.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Field kinds: the schema's word for a field type, its constant, the member
// that holds it and the form of its accessor.

enum class Form {
    Value,       // returns the member
    Pointer,     // returns the member's address
    Target,      // a reference: the target definition
    Sub,         // a single sub-record
    Array,       // count and element or pointer accessors
    Variant,     // one accessor per alternative with a record
    Conditions,  // the embedded conditions record
    Base,        // a derived record as its base record's interface
    None,        // holds nothing
};

// What one element of an array field holds, which decides how the element accessor hands it out:
// Sub elements are object pointers that need a cast, Target elements are references read through
// their pointer, Value elements are returned as they are stored. Fields of the other forms keep
// None.
enum class Element { None, Sub, Target, Value };

// One row of the field vocabulary. The reader finds a row by its word, the class writer declares
// the member type, the spec writer emits the constant, and the accessor writer and the round trip
// branch on form and element. A new kind needs its row here, a branch in SchemaTypeData if it
// carries type data, and a branch in the round trip that gives it a document value.
struct Kind {
    const char* word;
    // Null for the base kind alone; SchemaSpecFields leaves base fields out, so the null never
    // reaches a spec entry.
    const char* constant;
    // Conditions fields have null here and still get a member: its type is the class of the record
    // the field names, so SchemaCheck and SchemaWriteClasses treat that form separately.
    const char* member;  // C++ type of the member; null: none
    Form form;
    Element element = Element::None;
    // Set for Value elements, where it is both the result type of the index accessor and the
    // pointee of the array accessor.
    const char* elementType = nullptr;
};

// Searched from the top by word, so the order of the rows carries no meaning. Words with the same
// form and member type, such as string and file, stay separate rows because their constants and
// their round-trip texts differ.
const Kind s_kinds[] = {
    {"struct_array", "FIELD_TYPE_STRUCT_ARRAY", "TContentArray<const void*>", Form::Array, Element::Sub},
    {"ref_array", "FIELD_TYPE_REF_ARRAY", "TContentArray<ContentRef>", Form::Array, Element::Target},
    {"string_array", "FIELD_TYPE_STRING_ARRAY", "TContentArray<CStrPtr>", Form::Array, Element::Value, "CStrPtr"},
    {"bool", "FIELD_TYPE_BOOL", "uint32_t", Form::Value},
    {"color_rgb", "FIELD_TYPE_COLOR_RGB", "ContentColorRgb", Form::Value},
    {"color_rgba", "FIELD_TYPE_COLOR_RGBA", "ContentColorRgba", Form::Value},
    {"char", "FIELD_TYPE_CHAR", "char16_t", Form::Value},
    {"character_name", "FIELD_TYPE_CHARACTER_NAME", nullptr, Form::None},
    {"conditions", "FIELD_TYPE_CONDITIONS", nullptr, Form::Conditions},
    {"data_id", "FIELD_TYPE_DATA_ID", "uint32_t", Form::Value},
    {"enum", "FIELD_TYPE_ENUM", "uint32_t", Form::Value},
    {"event_objective_name", "FIELD_TYPE_EVENT_OBJECTIVE_NAME", "CStrPtr", Form::Value},
    {"file", "FIELD_TYPE_FILE", "CStrPtr", Form::Value},
    {"map_file", "FIELD_TYPE_MAP_FILE", "CStrPtr", Form::Value},
    {"flags", "FIELD_TYPE_FLAGS", "uint32_t", Form::Value},
    {"gadget_name", "FIELD_TYPE_GADGET_NAME", nullptr, Form::None},
    {"guid", "FIELD_TYPE_GUID", "Guid", Form::Pointer},
    {"spawn_name", "FIELD_TYPE_SPAWN_NAME", "CStrPtr", Form::Value},
    {"placed_name", "FIELD_TYPE_PLACED_NAME", "CStrPtr", Form::Value},
    {"integer", "FIELD_TYPE_INTEGER", "int32_t", Form::Value},
    {"integer_array", "FIELD_TYPE_INTEGER_ARRAY", "TContentArray<int32_t>", Form::Array, Element::Value, "int32_t"},
    {"integer_range", "FIELD_TYPE_INTEGER_RANGE", "ContentInt2", Form::Value},
    {"integer4", "FIELD_TYPE_INTEGER4", "ContentInt4", Form::Pointer},
    {"integer_pair", "FIELD_TYPE_INTEGER_PAIR", "ContentInt2", Form::Value},
    {"integer3", "FIELD_TYPE_INTEGER3", "ContentInt3", Form::Pointer},
    {"integer4b", "FIELD_TYPE_INTEGER4B", "ContentInt4", Form::Pointer},
    {"name", "FIELD_TYPE_NAME", "ContentName", Form::Value},
    {"ref", "FIELD_TYPE_REF", "ContentRef", Form::Target},
    {"number", "FIELD_TYPE_NUMBER", "float", Form::Value},
    {"number_array", "FIELD_TYPE_NUMBER_ARRAY", "TContentArray<float>", Form::Array, Element::Value, "float"},
    {"number_range", "FIELD_TYPE_NUMBER_RANGE", "ContentFloat2", Form::Value},
    {"number4", "FIELD_TYPE_NUMBER4", "ContentFloat4", Form::Pointer},
    {"number_pair", "FIELD_TYPE_NUMBER_PAIR", "ContentFloat2", Form::Value},
    {"point2_array", "FIELD_TYPE_POINT2_ARRAY", "TContentArray<ContentFloat2>", Form::Array, Element::Value, "ContentFloat2"},
    {"point3", "FIELD_TYPE_POINT3", "ContentFloat3", Form::Value},
    {"point3_array", "FIELD_TYPE_POINT3_ARRAY", "TContentArray<ContentFloat3>", Form::Array, Element::Value, "ContentFloat3"},
    {"point3_radius", "FIELD_TYPE_POINT3_RADIUS", "ContentFloat4", Form::Pointer},
    {"point3_radius_array", "FIELD_TYPE_POINT3_RADIUS_ARRAY", "TContentArray<ContentFloat4>", Form::Array, Element::Value, "ContentFloat4"},
    {"struct", "FIELD_TYPE_STRUCT", "const void*", Form::Sub},
    {"variant", "FIELD_TYPE_VARIANT", "const void*", Form::Variant},
    {"string", "FIELD_TYPE_STRING", "CStrPtr", Form::Value},
    {"string_list", "FIELD_TYPE_STRING_LIST", "TContentArray<CStrPtr>", Form::Array, Element::Value, "CStrPtr"},
    {"goal_name", "FIELD_TYPE_GOAL_NAME", "CStrPtr", Form::Value},
    {"quest_step_name", "FIELD_TYPE_QUEST_STEP_NAME", "CStrPtr", Form::Value},
    {"handler_name", "FIELD_TYPE_HANDLER_NAME", "CStrPtr", Form::Value},
    {"spawn_entry_name", "FIELD_TYPE_SPAWN_ENTRY_NAME", "CStrPtr", Form::Value},
    {"task_sub_region_name", "FIELD_TYPE_TASK_SUB_REGION_NAME", "CStrPtr", Form::Value},
    {"text", "FIELD_TYPE_TEXT", "uint32_t", Form::Value},
    {"time", "FIELD_TYPE_TIME", "Time64", Form::Value},
    {"time_of_day", "FIELD_TYPE_TIME_OF_DAY", "TimeOfDay", Form::Value},
    {"token64", "FIELD_TYPE_TOKEN64", "uint64_t", Form::Value},
    {"token32", "FIELD_TYPE_TOKEN32", "uint32_t", Form::Value},
    {"uid", "FIELD_TYPE_UID", "uint32_t", Form::Value},
    {"uint64", "FIELD_TYPE_UINT64", "uint64_t", Form::Value},
    {"value_type", "FIELD_TYPE_VALUE_TYPE", "uint32_t", Form::Value},
    {"value", "FIELD_TYPE_VALUE", "ContentValue", Form::Pointer},
    {"base", nullptr, nullptr, Form::Base},
};

// The result points into the static table, so a Field can keep it for the whole run. Null means an
// unknown word, which SchemaReadField reports while dropping the field; code after the read can
// therefore follow field.kind without a test.
const Kind* SchemaKind(const std::string& word) {
    for (const Kind& kind : s_kinds) {
        if (word == kind.word)
            return &kind;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// The schema.

struct Place {
    // The path as given on the command line, so that errors print as path:line: text.
    std::string file;
    // Counted from 1: SchemaRead raises it before it looks at a line.
    int line = 0;
};

// A named list of words with their numbers, used by enum and flags fields. It becomes a pair array
// and a token object in the generated source, and also a C++ enum in the interfaces header when a
// prefix is given.
struct TokenTable {
    std::string name;
    std::string constants;  // prefix of the enumerators in code, empty for none
    // Kept in schema order, which is also the order of the generated pairs. Lookup by word takes
    // the first match.
    std::vector<std::pair<std::string, uint32_t>> tokens;
    Place place;
};

// One choice of a variant field. The name must be a token of the variant's tag, since the tag's
// value decides at run time which record the stored pointer is read as.
struct Alternative {
    std::string name;
    std::string record;  // empty: no record
};

// One field line of a record. The reader fills in everything except the member, which SchemaCheck
// derives from the name, so the writers must run after the check. Header fields bring their member
// with them.
struct Field {
    std::string name;
    const Kind* kind = nullptr;
    // Their meaning depends on the kind: a token table for enum and flags, a record and then
    // option words for references, the tag and then the alternatives for a variant, two extensions
    // for a map file.
    std::vector<std::string> args;  // the kind's words after it
    std::string defaultText;
    bool hasDefault = false;
    // A variant does not use this: its accessors are named after the records of its alternatives.
    std::string accessor;           // empty: "Get" and the name
    bool noAccessor = false;
    // Read for kinds of the Value form; the Pointer form returns an address with or without it.
    bool byPointer = false;         // a value returned by its address
    // Which accessors an array gets: count, index (one element by number) and pointer (the whole
    // array). An access option replaces this default list instead of adding to it.
    std::vector<std::string> access{"count", "index"};  // arrays
    std::vector<Alternative> alternatives;               // variants
    std::string member;             // the class member, empty for the header's fields
    Place place;
};

// Def records are content definitions with a content type and the common header. Sub records are
// parts of others and have an interface too. Plain records become bare structs with no interface
// and no accessors, so their members are read directly.
enum class RecordKind { Def, Sub, Plain };

// One record of the schema, from which come an interface (except for plain records), a class, a
// field spec and its share of the round trip.
struct Record {
    std::string name;
    std::string cls;
    RecordKind kind = RecordKind::Sub;
    // Meaningful for definitions, where the def line overwrites it; records of the other kinds are
    // written with CONTENT_TYPE_SUBRECORD instead.
    uint32_t type = 152;
    // Whether the header fields include the Guid; the noguid word clears it before SchemaAddHeader
    // looks at it.
    bool guid = true;
    bool trackRefSources = false;
    std::string handFile;
    std::string base;   // the record whose class this one derives from
    // Set by SchemaCheckBases. It keeps "final" off the generated class, without which the derived
    // class would not compile.
    bool open = false;  // another record's class derives from this one's
    std::vector<Field> fields;
    // Copied verbatim into the interface and, with "override", into the class, so they must be
    // written without "virtual" and without a semicolon.
    std::vector<std::string> hands;  // hand-written accessor declarations
    Place place;

    // Swaps the leading C for an I: CItem gives IItem. SchemaReadRecordLine has made sure that the
    // class name starts with C and has at least one more character.
    std::string Interface() const { return "I" + cls.substr(1); }
};

// The whole input, merged from all schema files, so a record in one file may name a table or a
// record of another. Problems are collected in errors instead of ending the run at the first; main
// writes no output while the list holds anything.
struct Schema {
    std::vector<TokenTable> tables;
    std::vector<Record> records;
    std::vector<std::string> errors;

    // The pointer goes into the vector and stays good as long as no record is added, which holds
    // once reading is over. The writers use the result without a null test and rely on SchemaCheck
    // having resolved each name.
    const Record* FindRecord(const std::string& name) const {
        for (const Record& record : records) {
            if (record.name == name)
                return &record;
        }
        return nullptr;
    }
    const TokenTable* FindTable(const std::string& name) const {
        for (const TokenTable& table : tables) {
            if (table.name == name)
                return &table;
        }
        return nullptr;
    }
    // Gives the form "path:line: text", for example "items.txt:12: missing end".
    void Error(const Place& place, const std::string& text) {
        errors.push_back(place.file + ":" + std::to_string(place.line) + ": " + text);
    }
};

// Words of a line; a double-quoted word may hold spaces. '#' starts a
// comment outside quotes.
std::vector<std::string> SchemaWords(const std::string& line) {
    std::vector<std::string> words;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r'))
            ++at;
        // A '#' counts just where a word would start: "a #b" ends after a, while "a#b" is a single
        // word.
        if (at >= line.size() || line[at] == '#')
            break;
        std::string word;
        if (line[at] == '"') {
            // A quoted word runs to the next quote, and a missing closing quote takes the rest of
            // the line. There is no escape, so a quoted word cannot hold a quote itself.
            size_t end = line.find('"', at + 1);
            if (end == std::string::npos)
                end = line.size();
            word = line.substr(at + 1, end - at - 1);
            at = end + 1;
            // An empty quoted word is kept as two quote characters, so it still counts as a word
            // and can be a default. Inside Wide it becomes u"" followed by "", which C++ joins
            // into one empty literal.
            words.push_back(word.empty() ? std::string("\"\"") : word);
            continue;
        }
        while (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != '\r')
            word += line[at++];
        words.push_back(word);
    }
    return words;
}

// Reads an unsigned 32-bit number in decimal, hex or octal: "16", "0x10" and "020" all give 16.
// The value is left untouched on failure, so callers that go on regardless set it beforehand.
bool SchemaNumber(const std::string& word, uint32_t* value) {
    // Demanding a leading digit keeps out signs and blanks, which strtoull would accept; "-1"
    // would otherwise come back as a huge value.
    if (word.empty() || word[0] < '0' || word[0] > '9')
        return false;
    char* end = nullptr;
    const unsigned long long number = strtoull(word.c_str(), &end, 0);
    // Rejects trailing characters and numbers over 32 bits. A number too large even for strtoull
    // comes back as its maximum and fails the same test.
    if (*end || number > 0xFFFFFFFFull)
        return false;
    *value = uint32_t(number);
    return true;
}

// Plain ASCII letters, digits and underscores, with no digit in front. Record, class and field
// names are pasted into generated C++ identifiers, so anything else has to stop here.
bool SchemaIdentifier(const std::string& word) {
    if (word.empty() || (word[0] >= '0' && word[0] <= '9'))
        return false;
    for (char c : word) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

// "Token value" pairs separated by commas, several per line.
void SchemaReadTokens(Schema* schema, TokenTable* table, const std::vector<std::string>& words,
                      const Place& place) {
    // The line is put together again and then split at commas, because a comma may touch a word on
    // either side: "Red 1,Green 2" arrives as the words Red, "1,Green" and 2, and yields the pairs
    // "Red 1" and " Green 2 ".
    std::string joined;
    for (const std::string& word : words)
        joined += word + " ";
    std::stringstream pairs(joined);
    std::string pair;
    while (std::getline(pairs, pair, ',')) {
        std::vector<std::string> parts = SchemaWords(pair);
        // A comma at the end of a line leaves an empty piece, which is allowed.
        if (parts.empty())
            continue;
        uint32_t value = 0;
        if (parts.size() != 2 || !SchemaNumber(parts[1], &value)) {
            schema->Error(place, "a token is \"Word value\": " + parts[0] + (parts.size() > 1 ? " " + parts[1] : ""));
            continue;
        }
        table->tokens.emplace_back(parts[0], value);
    }
}

// <kind words...> [= <default>] [get <accessor>|none] [pointer] [access a,b]
void SchemaReadField(Schema* schema, Record* record, const std::vector<std::string>& words,
                     const Place& place) {
    Field field;
    // The caller has skipped empty lines, so there is at least one word.
    field.name = words[0];
    field.place = place;
    field.kind = words.size() > 1 ? SchemaKind(words[1]) : nullptr;
    if (!SchemaIdentifier(field.name) || !field.kind) {
        schema->Error(place, "a field is \"Name kind ...\" with a known kind");
        return;
    }
    size_t at = 2;
    // The words up to the first option belong to the kind. Their number and meaning are not
    // checked here, since the tables and records they name may come later in the input;
    // SchemaCheckField does that.
    for (; at < words.size(); ++at) {
        const std::string& word = words[at];
        if (word == "=" || word == "get" || word == "pointer" || word == "access")
            break;
        field.args.push_back(word);
    }
    // Options may come in any order. Those with a value take the next word whatever it is, and one
    // that lacks its value at the end of the line is reported as an unknown word.
    for (; at < words.size(); ++at) {
        const std::string& word = words[at];
        const bool more = at + 1 < words.size();
        if (word == "=" && more) {
            field.defaultText = words[++at];
            field.hasDefault = true;
        } else if (word == "get" && more) {
            field.accessor = words[++at];
            field.noAccessor = field.accessor == "none";
        } else if (word == "pointer") {
            field.byPointer = true;
        } else if (word == "access" && more) {
            // The default count and index go first, so "access count" leaves an array with a count
            // accessor alone.
            field.access.clear();
            std::stringstream list(words[++at]);
            for (std::string item; std::getline(list, item, ',');)
                field.access.push_back(item);
        } else {
            schema->Error(place, "unknown word " + word);
        }
    }
    // The first argument is the tag field, so alternatives start at index 1. "Weapon:WeaponData"
    // gives the name Weapon with the record WeaponData; "None" without a colon gives a name with
    // no record.
    if (field.kind->form == Form::Variant) {
        // variant <tag field> <alternative>[:<record>] ...
        for (size_t index = 1; index < field.args.size(); ++index) {
            const std::string& word = field.args[index];
            const size_t colon = word.find(':');
            Alternative alternative{word.substr(0, colon),
                                    colon == std::string::npos ? std::string() : word.substr(colon + 1)};
            field.alternatives.push_back(alternative);
        }
    }
    record->fields.push_back(field);
}

// Puts the fields of the common definition header in front of the record's own, so they reach the
// spec and are parsed like others. Their members are already named inside m_header, which tells
// the class writer not to declare them and the round trip to pass over them; they get no generated
// accessor.
void SchemaAddHeader(Record* record) {
    Field name;
    name.name = "Name";
    name.kind = SchemaKind("name");
    name.member = "m_header.m_name";
    name.noAccessor = true;
    record->fields.push_back(name);
    if (record->guid) {
        Field guid;
        guid.name = "Guid";
        guid.kind = SchemaKind("guid");
        guid.member = "m_header.m_guid";
        guid.noAccessor = true;
        record->fields.push_back(guid);
    }
    Field uid;
    uid.name = "Uid";
    uid.kind = SchemaKind("uid");
    uid.member = "m_header.m_uid";
    uid.noAccessor = true;
    record->fields.push_back(uid);
}

// def <type> <Name> <Class> [noguid] [track-ref-sources] [hand <file>]
// sub <Name> <Class> [derives <Base>] [hand <file>]
// plain <Name> <Class>
bool SchemaReadRecordLine(Schema* schema, Record* record, const std::vector<std::string>& words,
                          const Place& place) {
    // Set first, so the errors below and those of the later checks can point at the record's line.
    record->place = place;
    size_t at = 1;
    if (words[0] == "def") {
        record->kind = RecordKind::Def;
        // SchemaNumber stores the type as a side effect, and the range test then reads it. Type
        // 117 is accepted here, but the tables by content type have 117 rows, 0 to 116, so such a
        // definition gets a class and a spec without a row in them.
        if (words.size() < 4 || !SchemaNumber(words[1], &record->type) || record->type > 117) {
            schema->Error(place, "a definition is \"def <content type 0..117> <Name> <Class>\"");
            return false;
        }
        at = 2;
    } else {
        record->kind = words[0] == "sub" ? RecordKind::Sub : RecordKind::Plain;
        if (words.size() < 3) {
            schema->Error(place, "a record is \"" + words[0] + " <Name> <Class>\"");
            return false;
        }
    }
    record->name = words[at];
    record->cls = words[at + 1];
    // The leading C is required because Interface() replaces it, and the length because a bare C
    // would leave nothing to name the interface by.
    if (!SchemaIdentifier(record->name) || record->cls.size() < 2 || record->cls[0] != 'C' ||
        !SchemaIdentifier(record->cls)) {
        schema->Error(place, "a record needs a name and a class named C...");
        return false;
    }
    // The name and class are behind; what follows are options. "derives" is accepted for
    // sub-records alone, and for other kinds it falls through to the error, as does an option
    // whose value is missing.
    for (at += 2; at < words.size(); ++at) {
        if (words[at] == "noguid")
            record->guid = false;
        else if (words[at] == "track-ref-sources")
            record->trackRefSources = true;
        else if (words[at] == "hand" && at + 1 < words.size())
            record->handFile = words[++at];
        else if (words[at] == "derives" && at + 1 < words.size() && record->kind == RecordKind::Sub)
            record->base = words[++at];
        else
            schema->Error(place, "unknown word " + words[at]);
    }
    // After the options, because noguid decides whether the Guid field is added, and before any
    // field line is read, so the header fields come first.
    if (record->kind == RecordKind::Def)
        SchemaAddHeader(record);
    // An unknown option has been reported but still gives true: the record can be read to its end,
    // and further errors in it are found in the same run.
    return true;
}

// A line-by-line state machine: at most one of table, record and skipping is set, and it decides
// how the next line is read until a lone "end" clears it. Called once per file on the same schema,
// and each file has to close what it opens.
void SchemaRead(Schema* schema, const std::string& path, const std::string& text) {
    std::stringstream lines(text);
    std::string line;
    Place place{path, 0};
    // This pointer and the next go into the schema's vectors. They stay good because nothing is
    // appended to those vectors while a table or record is open.
    TokenTable* table = nullptr;
    Record* record = nullptr;
    // Without it, each line of a record whose first line was rejected would be reported again as
    // an unexpected word.
    bool skipping = false;  // the rest of a record whose first line failed
    while (std::getline(lines, line)) {
        ++place.line;
        const std::vector<std::string> words = SchemaWords(line);
        if (words.empty())
            continue;
        // Counts as the closing line when it stands alone. With nothing open it goes on to the
        // error at the bottom.
        const bool end = words[0] == "end" && words.size() == 1;
        if (end && (table || record || skipping)) {
            table = nullptr;
            record = nullptr;
            skipping = false;
        } else if (skipping) {
            continue;
        } else if (table) {
            SchemaReadTokens(schema, table, words, place);
        } else if (record) {
            // Takes the raw line after "hand" and one blank, so the declaration's own spacing
            // survives: "hand uint32_t GetLevel() const" stores "uint32_t GetLevel() const".
            // Everything to the end of the line goes into the output. A field cannot be named hand
            // for this reason.
            if (words[0] == "hand")
                record->hands.push_back(line.substr(line.find("hand") + 5));
            else
                SchemaReadField(schema, record, words, place);
        } else if (words[0] == "tokens" && (words.size() == 2 || (words.size() == 4 && words[2] == "constants"))) {
            schema->tables.push_back({words[1], words.size() == 4 ? words[3] : std::string(), {}, place});
            table = &schema->tables.back();
        } else if (words[0] == "def" || words[0] == "sub" || words[0] == "plain") {
            schema->records.emplace_back();
            record = &schema->records.back();
            // The record is appended before its line is parsed and removed again on failure, so no
            // half-read record stays in the schema.
            if (!SchemaReadRecordLine(schema, record, words, place)) {
                schema->records.pop_back();
                record = nullptr;
                skipping = true;
            }
        } else {
            schema->Error(place, "expected tokens, def, sub or plain");
        }
    }
    // Reported at the last line of the file, where the end was expected.
    if (table || record || skipping)
        schema->Error(place, "missing end");
}

// ---------------------------------------------------------------------------
// Checks across the schema.

std::string SchemaTableId(const std::string& name) {
    // Turns a table name into an identifier part: "Item.Rarity" gives Item_Rarity, used for
    // g_tokensItem_Rarity and s_pairsItem_Rarity. The lookup text in the registry keeps the dot.
    std::string id;
    for (char c : name)
        id += c == '.' ? '_' : c;
    return id;
}

// Whether the table has the token, and its value.
bool SchemaTokenValue(const TokenTable& table, const std::string& token, uint32_t* value) {
    // A null value pointer asks just whether the token exists. On failure the value is left as it
    // was.
    for (const auto& pair : table.tokens) {
        if (pair.first == token) {
            if (value)
                *value = pair.second;
            return true;
        }
    }
    return false;
}

// The record's field of that name, or null (a variant's tag, a typed
// value's type).
const Field* SchemaFieldNamed(const Record& record, const std::string& name) {
    // Looks at the record's own fields; those of a base record are not searched.
    for (const Field& field : record.fields) {
        if (field.name == name)
            return &field;
    }
    return nullptr;
}

// Checks the words after the kind once all files are read. The writers depend on it: they follow
// the tag, table and record lookups without null tests, so a new kind that names something needs
// its check here.
void SchemaCheckField(Schema* schema, const Record& record, const Field& field) {
    const Form form = field.kind->form;
    const std::string kind = field.kind->word;
    // Reports a missing argument and an unknown name alike.
    auto needRecord = [&](size_t index) {
        if (field.args.size() <= index || !schema->FindRecord(field.args[index]))
            schema->Error(field.place, field.name + ": " + kind + " names an unknown record");
    };
    if (kind == "enum" || kind == "flags") {
        if (field.args.empty() || !schema->FindTable(field.args[0]))
            schema->Error(field.place, field.name + ": unknown token table");
        uint32_t value = 0;
        // The default is pasted into the generated source with a "u" behind it, so it has to be a
        // number and not a token: "= 2" becomes 2u.
        if (kind == "enum" && field.hasDefault && !SchemaNumber(field.defaultText, &value))
            schema->Error(field.place, field.name + ": an enumeration's default is a number");
    } else if (form == Form::Target || kind == "ref_array" || form == Form::Sub || kind == "struct_array" ||
               form == Form::Conditions) {
        needRecord(0);
    } else if (form == Form::Variant) {
        // The tag must be an enum field of the same record, because the generated accessors
        // compare that member with the numbers from the enum's token table.
        const Field* tag = field.args.empty() ? nullptr : SchemaFieldNamed(record, field.args[0]);
        const TokenTable* table = tag && std::string(tag->kind->word) == "enum" && !tag->args.empty()
                                      ? schema->FindTable(tag->args[0])
                                      : nullptr;
        if (!table)
            schema->Error(field.place, field.name + ": a variant's tag is an enumeration field of the record");
        for (const Alternative& alternative : field.alternatives) {
            // Skipped when the tag is bad, so that a single mistake does not bring an error for
            // each alternative as well.
            if (table && !SchemaTokenValue(*table, alternative.name, nullptr))
                schema->Error(field.place, field.name + ": " + alternative.name + " is no token of the tag");
            if (!alternative.record.empty() && !schema->FindRecord(alternative.record))
                schema->Error(field.place, field.name + ": unknown record " + alternative.record);
        }
    } else if (kind == "value") {
        if (field.args.size() != 1)
            schema->Error(field.place, field.name + ": a typed value names its type field");
    } else if (kind == "map_file") {
        if (field.args.size() != 2)
            schema->Error(field.place, field.name + ": a map file names two extensions");
    }
    if (form == Form::Conditions) {
        // SchemaTypeData takes the first three fields of this record by position, as operator and
        // two arrays, and writes their offsets into the spec. Moving these fields in the schema
        // would change what those offsets mean, so the shape is enforced here.
        const Record* group = schema->FindRecord(field.args.empty() ? "" : field.args[0]);
        const bool shaped = group && group->fields.size() >= 3 &&
                            std::string(group->fields[1].kind->word) == "struct_array" &&
                            std::string(group->fields[2].kind->word) == "struct_array";
        if (!shaped)
            schema->Error(field.place, field.name + ": a conditions record holds an operator and two arrays");
    }
}

// A derived record's base is a sub-record that derives from none; the base
// is left open. The base kind belongs to derived records, once each.
void SchemaCheckBases(Schema* schema) {
    // Derivation goes one level deep at most. SchemaSpecFields and the round trip walk from a
    // record to its base, and this limit also rules out cycles: a record that derives from itself
    // fails, as its base has a base.
    for (const Record& record : schema->records) {
        size_t bases = 0;
        for (const Field& field : record.fields)
            bases += field.kind->form == Form::Base;
        if (bases && record.base.empty())
            schema->Error(record.place, "a base field belongs to a record that derives from another");
        if (bases > 1)
            schema->Error(record.place, "a record has one base field");
        if (record.base.empty())
            continue;
        // The record lives in the schema's own non-const vector, so the cast removes a const that
        // only the lookup added.
        Record* base = const_cast<Record*>(schema->FindRecord(record.base));
        if (!base || base->kind != RecordKind::Sub || !base->base.empty())
            schema->Error(record.place, record.name + " derives from " + record.base +
                                            ", which is no sub-record of its own");
        else
            base->open = true;
    }
}

// Runs once after all files have been read without an error. The order counts: the first pass over
// the records gives fields their members, the base check opens base classes, and the last pass
// looks at fields that may name any record.
void SchemaCheck(Schema* schema) {
    std::set<std::string> names, tables;
    for (const TokenTable& table : schema->tables) {
        if (!tables.insert(table.name).second)
            schema->Error(table.place, "token table " + table.name + " twice");
        // The writers count on this: an empty pair array would not be valid C++, and the round
        // trip picks a token by a remainder of the table's size.
        if (table.tokens.empty())
            schema->Error(table.place, "token table " + table.name + " is empty");
    }
    std::map<uint32_t, std::string> types;
    for (Record& record : schema->records) {
        if (!names.insert(record.name).second)
            schema->Error(record.place, "record " + record.name + " twice");
        // Each definition type may be used once, since the type is the index into the generated
        // spec table.
        if (record.kind == RecordKind::Def && !types.emplace(record.type, record.name).second)
            schema->Error(record.place, "content type " + std::to_string(record.type) + " twice");
        std::set<std::string> members;
        for (Field& field : record.fields) {
            // The member is the name with m_ in front: Level gives m_Level. Kinds that store
            // nothing, such as character_name and base, keep an empty member, which later means
            // offset 0 and no declaration. Conditions are named here because their row in s_kinds
            // has no member type.
            if (field.member.empty() && (field.kind->member || field.kind->form == Form::Conditions))
                field.member = "m_" + field.name;
            // Compares members and not names, so fields that store nothing may repeat a name.
            if (!field.member.empty() && !members.insert(field.member).second)
                schema->Error(field.place, "field " + field.name + " twice");
        }
    }
    SchemaCheckBases(schema);
    for (const Record& record : schema->records) {
        for (const Field& field : record.fields)
            SchemaCheckField(schema, record, field);
        if (record.kind == RecordKind::Plain && !record.hands.empty())
            schema->Error(record.place, "a plain record has no accessors");
        // For these accessors the generator writes the declarations and no bodies, so the
        // definitions have to come from somewhere else.
        if (!record.hands.empty() && record.handFile.empty())
            schema->Error(record.place, "hand-written accessors need the hand file");
    }
}

// ---------------------------------------------------------------------------
// Output.

std::string Wide(const std::string& text) {
    // Makes a UTF-16 literal without escaping anything, so the text has to be valid between quotes
    // as it stands.
    return "u\"" + text + "\"";
}

// The C++ type that names a record in an accessor's result.
std::string SchemaResultOf(const Schema& schema, const std::string& recordName) {
    // A plain record is named by its struct and any other by its interface, so accessor signatures
    // in the interfaces header need no more than forward declarations.
    const Record* record = schema.FindRecord(recordName);
    return record->kind == RecordKind::Plain ? "const " + record->cls + "*" : "const " + record->Interface() + "*";
}

// From a stored object pointer to the result type.
std::string SchemaCastOf(const Schema& schema, const std::string& recordName, const std::string& pointer) {
    // Objects are stored as const void*, so the cast has to name the exact class that Construct
    // built. The step from class to interface follows by implicit conversion on return, which lets
    // the compiler adjust the pointer for a class with several bases; a cast straight from void*
    // to the interface would not.
    const Record* record = schema.FindRecord(recordName);
    return "static_cast<const " + record->cls + "*>(" + pointer + ")";
}

// One generated accessor. The same list feeds the interface, the class and the source, which keeps
// the three in step. An empty body marks a hand-written accessor.
struct Accessor {
    std::string declaration;  // "uint32_t GetX() const"
    std::string body;         // the statements
};

std::string SchemaAccessorName(const Field& field) {
    return field.accessor.empty() ? "Get" + field.name : field.accessor;
}

// Writes the accessors that the field's access list asks for. A field Drops gives GetDropsCount(),
// GetDrops(index) and GetDropsArray() for count, index and pointer; other words in the list
// produce nothing.
void SchemaArrayAccessors(const Schema& schema, const Field& field, std::vector<Accessor>* out) {
    const std::string name = SchemaAccessorName(field);
    const std::string member = field.member;
    std::string elementResult, elementValue, pointerResult;
    switch (field.kind->element) {
    case Element::Sub:
        elementResult = SchemaResultOf(schema, field.args[0]);
        elementValue = SchemaCastOf(schema, field.args[0], member + ".m_data[index]");
        // The raw array is of untyped pointers, so a caller of the pointer accessor casts each
        // element itself.
        pointerResult = "const void* const*";
        break;
    case Element::Target:
        elementResult = SchemaResultOf(schema, field.args[0]);
        elementValue = SchemaCastOf(schema, field.args[0], member + ".m_data[index].m_ptr");
        pointerResult = "const ContentRef*";
        break;
    default:
        elementResult = field.kind->elementType;
        elementValue = member + ".m_data[index]";
        pointerResult = std::string("const ") + field.kind->elementType + "*";
        break;
    }
    // What the generated index accessor returns past the end: null for records and references, and
    // a value-initialised element for values, such as int32_t{} or 0.
    const std::string none = field.kind->element == Element::Value ? elementResult + "{}" : "nullptr";
    for (const std::string& item : field.access) {
        if (item == "count") {
            out->push_back({"uint32_t " + name + "Count() const", "return " + member + ".m_count;"});
        } else if (item == "index") {
            // The generated code both asserts and tests the index, so a bad index still yields the
            // empty result in a build where the assertion does nothing.
            out->push_back({elementResult + " " + name + "(uint32_t index) const",
                            "ASSERTMSG(index < " + member + ".m_count, \"index < m_count\");\n    if (index >= " + member +
                                ".m_count)\n        return " + none + ";\n    return " + elementValue + ";"});
        } else if (item == "pointer") {
            out->push_back({pointerResult + " " + name + "Array() const", "return " + member + ".m_data;"});
        }
    }
}

// Adds the accessors of one field to the list; the form decides the signature and the body. The
// interface, class and source writers all come through here, so a change of signature reaches all
// three together.
void SchemaFieldAccessors(const Schema& schema, const Record& record, const Field& field,
                          std::vector<Accessor>* out) {
    if (field.noAccessor)
        return;
    const std::string name = SchemaAccessorName(field);
    const std::string member = field.member;
    // Empty for the conditions and base forms, whose branches do not use it.
    const std::string type = field.kind->member ? field.kind->member : "";
    switch (field.kind->form) {
    case Form::Value:
        if (field.byPointer)
            out->push_back({"const " + type + "* " + name + "() const", "return &" + member + ";"});
        else
            out->push_back({type + " " + name + "() const", "return " + member + ";"});
        break;
    case Form::Pointer:
        out->push_back({"const " + type + "* " + name + "() const", "return &" + member + ";"});
        break;
    case Form::Target:
        out->push_back({SchemaResultOf(schema, field.args[0]) + " " + name + "() const",
                        "return " + SchemaCastOf(schema, field.args[0], member + ".m_ptr") + ";"});
        break;
    case Form::Sub:
        out->push_back({SchemaResultOf(schema, field.args[0]) + " " + name + "() const",
                        "return " + SchemaCastOf(schema, field.args[0], member) + ";"});
        break;
    case Form::Conditions:
        // The conditions record is a member by value, so its address is returned and is never
        // null.
        out->push_back({SchemaResultOf(schema, field.args[0]) + " " + name + "() const", "return &" + member + ";"});
        break;
    case Form::Base:
        // The generated class derives from the base record's class, so "this" converts to the base
        // interface without a cast.
        out->push_back({SchemaResultOf(schema, record.base) + " " + name + "() const", "return this;"});
        break;
    case Form::Array:
        SchemaArrayAccessors(schema, field, out);
        break;
    case Form::Variant: {
        // One accessor per alternative with a record, each returning the shared pointer only while
        // the tag has that alternative's value. With token Weapon = 2 and class CWeaponData the
        // result is GetWeaponData(), which returns the cast pointer if m_Kind == 2u for a tag
        // field Kind, and null otherwise.
        const Field* tag = SchemaFieldNamed(record, field.args[0]);
        const TokenTable* table = schema.FindTable(tag->args[0]);
        for (const Alternative& alternative : field.alternatives) {
            if (alternative.record.empty())
                continue;
            uint32_t value = 0;
            SchemaTokenValue(*table, alternative.name, &value);
            const Record* target = schema.FindRecord(alternative.record);
            const std::string result = SchemaResultOf(schema, alternative.record);
            out->push_back({result + " Get" + target->Interface().substr(1) + "() const",
                            "return " + tag->member + " == " + std::to_string(value) + "u ? " +
                                SchemaCastOf(schema, alternative.record, member) + " : nullptr;"});
        }
        break;
    }
    case Form::None:
        break;
    }
}

// The generated accessors in field order, then the hand-written ones. The order is the same in
// interface and class because both take it from here.
std::vector<Accessor> SchemaAccessors(const Schema& schema, const Record& record) {
    std::vector<Accessor> accessors;
    for (const Field& field : record.fields)
        SchemaFieldAccessors(schema, record, field, &accessors);
    for (const std::string& hand : record.hands)
        accessors.push_back({hand, ""});
    return accessors;
}

std::string SchemaHeaderStart(const std::string& what) {
    return "#pragma once\n// " + what +
           "\n// Written by Apps/ContentSchema from the schema tables of Game/Content/Schema;\n"
           "// edit the tables, not this file.\n\n";
}

// "WvwBlueHome" as "WVW_BLUE_HOME".
std::string SchemaConstantWord(const std::string& token) {
    std::string word;
    // An underscore goes in front of a capital that follows a lower-case letter or a digit.
    // "Tier2Boss" gives TIER2_BOSS, while a run of capitals is not split: "HTTPServer" gives
    // HTTPSERVER.
    for (size_t at = 0; at < token.size(); ++at) {
        const char c = token[at];
        const bool upper = c >= 'A' && c <= 'Z';
        const bool afterLower = at > 0 && ((token[at - 1] >= 'a' && token[at - 1] <= 'z') ||
                                           (token[at - 1] >= '0' && token[at - 1] <= '9'));
        if (upper && afterLower)
            word += '_';
        word += char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    return word;
}

// The enumerators of the tables that name a prefix: one per token, and the
// count (one past the highest value) as the prefix with an S.
void SchemaWriteConstants(const Schema& schema, std::ostream& out) {
    for (const TokenTable& table : schema.tables) {
        if (table.constants.empty())
            continue;
        // Follows the highest value and not the number of tokens. With the prefix MAP_TYPE and
        // values 0, 1 and 5 the last line reads MAP_TYPES = 6, so an array of that size can be
        // indexed by any of the values.
        uint32_t count = 0;
        out << "// " << table.name << "\nenum : uint32_t {\n";
        for (const auto& token : table.tokens) {
            out << "    " << table.constants << "_" << SchemaConstantWord(token.first) << " = " << token.second
                << ",\n";
            count = std::max(count, token.second + 1);
        }
        out << "    " << table.constants << "S = " << count << ",\n};\n\n";
    }
}

// Writes the header game code includes. It declares all records first, so accessors can return
// pointers to interfaces that come later in the file or that refer to each other.
void SchemaWriteInterfaces(const Schema& schema, std::ostream& out) {
    out << SchemaHeaderStart("The content definitions' interfaces: the accessors game code reads them by.");
    out << "#include \"Game/Content/ContentFields.h\"\n\nnamespace Content {\n\n";
    SchemaWriteConstants(schema, out);
    for (const Record& record : schema.records) {
        if (record.kind == RecordKind::Plain)
            out << "struct " << record.cls << ";\n";
        else
            out << "class " << record.Interface() << ";\n";
    }
    for (const Record& record : schema.records) {
        if (record.kind == RecordKind::Plain)
            continue;
        // Only definitions have the common interface as a base. A derived sub-record's interface
        // does not inherit its base record's interface; game code reaches that one through the
        // accessor of the base field.
        const std::string base = record.kind == RecordKind::Def ? " : public IContentDef" : "";
        out << "\n// " << record.name << "\nclass " << record.Interface() << base << " {\npublic:\n";
        for (const Accessor& accessor : SchemaAccessors(schema, record))
            out << "    virtual " << accessor.declaration << " = 0;\n";
        // The destructor is protected and not virtual, so code that holds an interface pointer
        // cannot delete the object through it.
        out << "\nprotected:\n    ~" << record.Interface() << "() = default;\n};\n";
    }
    out << "\n}  // namespace Content\n";
}

void SchemaWriteTokenConstants(const Schema& schema, std::ostream& out) {
    out << "\n// The token tables by name (ContentTokenTableFind finds them by their text).\n";
    for (const TokenTable& table : schema.tables)
        out << "extern const CTokenTable g_tokens" << SchemaTableId(table.name) << ";\n";
}

// Records in schema order, except that a record held by value (the
// conditions record) comes before the records that hold it, and derived
// records come after all others.
std::vector<const Record*> SchemaClassOrder(const Schema& schema) {
    // The result holds pointers into schema.records. A member held by value and a base class both
    // need a complete type, which the order provides; fields that store a pointer do not care.
    std::vector<const Record*> first, rest, derived;
    std::set<std::string> held;
    for (const Record& record : schema.records) {
        for (const Field& field : record.fields) {
            if (field.kind->form == Form::Conditions)
                held.insert(field.args[0]);
        }
    }
    for (const Record& record : schema.records)
        (!record.base.empty() ? derived : held.count(record.name) ? first : rest).push_back(&record);
    first.insert(first.end(), rest.begin(), rest.end());
    first.insert(first.end(), derived.begin(), derived.end());
    return first;
}

// Writes the concrete classes. Members are declared in field order, and the specs address them by
// offsetof, so reordering fields in the schema changes the layout and the offsets together.
void SchemaWriteClasses(const Schema& schema, const std::string& base, std::ostream& out) {
    out << SchemaHeaderStart("The content definitions' classes, field specs and token tables.");
    out << "#include \"Game/Content/" << base << "Interfaces.h\"\n#include \"Game/Content/ContentTokens.h\"\n\n"
        << "namespace Content {\n";
    for (const Record* recordPointer : SchemaClassOrder(schema)) {
        const Record& record = *recordPointer;
        out << "\n// " << record.name << "\n";
        if (record.kind == RecordKind::Plain)
            out << "struct " << record.cls << " {\n";
        else if (record.kind == RecordKind::Def)
            out << "class " << record.cls << " final : public TContentDef<" << record.Interface() << "> {\npublic:\n";
        else if (!record.base.empty())
            out << "class " << record.cls << " final : public " << schema.FindRecord(record.base)->cls
                << ", public " << record.Interface() << " {\npublic:\n";
        else
            out << "class " << record.cls << (record.open ? "" : " final") << " : public " << record.Interface()
                << " {\npublic:\n";
        for (const Field& field : record.fields) {
            // Members inside m_header are skipped because TContentDef supplies the header;
            // declaring them again would not even parse, with the dot in the name. rfind with
            // position 0 is a test for the start of the string.
            if (field.kind->member && field.member.rfind("m_header", 0) != 0)
                out << "    " << field.kind->member << " " << field.member << ";\n";
            else if (field.kind->form == Form::Conditions)
                out << "    " << schema.FindRecord(field.args[0])->cls << " " << field.member << ";\n";
        }
        // Plain structs get no accessors and so no virtual functions, but they do get the static
        // Construct and a spec, since the parse fills them in like other records.
        if (record.kind != RecordKind::Plain) {
            for (const Accessor& accessor : SchemaAccessors(schema, record))
                out << "    " << accessor.declaration << " override;\n";
        }
        out << "\n    static void Construct(void* object);\n};\n";
        out << "extern const FieldSpec g_spec" << record.name << ";\n";
    }
    SchemaWriteTokenConstants(schema, out);
    out << "\n}  // namespace Content\n";
}

// The members of a field when it has one; fields without a value sit at 0.
std::string SchemaOffset(const Record& record, const Field& field) {
    // The record given here need not be the one that declares the field: for a base field of a
    // derived record it is the derived class, so the offset counts from the start of the object
    // actually built.
    if (field.member.empty())
        return "0";
    return "uint32_t(offsetof(" + record.cls + ", " + field.member + "))";
}

std::string SchemaSpecRef(const Schema& schema, const std::string& name) {
    return "&g_spec" + schema.FindRecord(name)->name;
}

// The attribute that holds the text of a reference or string array's element ("key", else Name).
std::string SchemaArrayKey(const Field& field) {
    // The word after "key" names the attribute: "ref_array Item key Id" gives Id, and without the
    // word it is Name. A "key" with nothing after it is passed over. The round trip uses the same
    // function, so documents and specs agree.
    for (size_t word = 0; word + 1 < field.args.size(); ++word) {
        if (field.args[word] == "key")
            return field.args[word + 1];
    }
    return "Name";
}

// The type data of a field: its definition, and the expression of the entry.
std::string SchemaTypeData(const Schema& schema, const Record& record, const Field& field, std::ostream& out) {
    // The definition goes to out at once, while the returned text is placed in the field's entry
    // later. The id holds the record being written as well as the field, so a base field written
    // again for a derived record gets a name of its own.
    const std::string id = "s_data" + record.name + "_" + field.name;
    const std::string kind = field.kind->word;
    auto has = [&](const char* word) {
        for (const std::string& arg : field.args) {
            if (arg == word)
                return true;
        }
        return false;
    };
    // Nested records need no data object: the entry points straight at the record's spec, which
    // the classes header has declared extern, so the order of records in the source does not
    // matter.
    if (kind == "struct" || kind == "struct_array")
        return SchemaSpecRef(schema, field.args[0]);
    if (kind == "ref") {
        // Options add up after a 0u: "ref Item optional inline" gives 0u | FIELD_REF_FLAG_OPTIONAL
        // | FIELD_REF_FLAG_INLINE, and a reference with no options just 0u.
        const std::string flags = std::string(has("optional") ? " | FIELD_REF_FLAG_OPTIONAL" : "") +
                                  (has("inline") ? " | FIELD_REF_FLAG_INLINE" : "") +
                                  (has("variable") ? " | FIELD_REF_FLAG_VARIABLE" : "");
        out << "const FieldRefData " << id << " = {" << SchemaSpecRef(schema, field.args[0]) << ", 0u" << flags
            << "};\n";
    } else if (kind == "ref_array") {
        out << "const FieldRefArrayData " << id << " = {" << Wide(SchemaArrayKey(field)) << ", "
            << SchemaSpecRef(schema, field.args[0]) << ", " << (has("optional") ? "FIELD_REF_FLAG_OPTIONAL" : "0u")
            << "};\n";
    } else if (kind == "string_array") {
        out << "const FieldStringArrayData " << id << " = {" << Wide(SchemaArrayKey(field)) << ", "
            << (has("optional") ? "FIELD_OPTIONAL_FLAG" : "0u") << "};\n";
    } else if (kind == "character_name" || kind == "gadget_name") {
        out << "const FieldNameData " << id << " = {" << (has("optional") ? "FIELD_OPTIONAL_FLAG" : "0u") << "};\n";
    } else if (kind == "enum") {
        // The default of an enum lives here as a number and not in the entry's default text;
        // without one the field is marked as required.
        out << "const FieldEnumData " << id << " = {"
            << (field.hasDefault ? field.defaultText + "u" : std::string("FIELD_ENUM_REQUIRED")) << ", &g_tokens"
            << SchemaTableId(field.args[0]) << "};\n";
    } else if (kind == "flags") {
        out << "const FieldFlagsData " << id << " = {&g_tokens" << SchemaTableId(field.args[0]) << "};\n";
    } else if (kind == "variant") {
        // Writes two objects, the alternatives first because the second names them. An alternative
        // without a record has a null spec, and the tag is passed by its field name.
        out << "const FieldVariantAlternative " << id << "Alternatives[] = {\n";
        for (const Alternative& alternative : field.alternatives)
            out << "    {" << Wide(alternative.name) << ", "
                << (alternative.record.empty() ? "nullptr" : SchemaSpecRef(schema, alternative.record)) << "},\n";
        out << "};\nconst FieldVariantData " << id << " = {" << Wide(field.args[0]) << ", "
            << field.alternatives.size() << "u, " << id << "Alternatives};\n";
    } else if (kind == "conditions") {
        // The three offsets are within the conditions record's own class and not within the record
        // that holds the field; SchemaCheckField has made sure these positions exist.
        const Record* group = schema.FindRecord(field.args[0]);
        out << "const FieldConditionsData " << id << " = {" << SchemaOffset(*group, group->fields[0]) << ", "
            << SchemaOffset(*group, group->fields[1]) << ", " << SchemaOffset(*group, group->fields[2]) << "};\n";
    } else if (kind == "value") {
        out << "const FieldValueData " << id << " = {" << Wide(field.args[0]) << "};\n";
    } else if (kind == "map_file") {
        out << "const FieldMapFileData " << id << " = {" << Wide(field.args[0]) << ", " << Wide(field.args[1])
            << "};\n";
    } else {
        // The remaining kinds need nothing beyond their constant, so no object has been written
        // and the entry gets a null.
        return "nullptr";
    }
    return "&" + id;
}

// The raw pairs, written into an anonymous namespace; the token objects that
// SchemaWriteTokenObjects writes afterwards refer to them by name.
void SchemaWriteTokenTables(const Schema& schema, std::ostream& out) {
    for (const TokenTable& table : schema.tables) {
        const std::string id = SchemaTableId(table.name);
        out << "\nconst TTokenPair<char16_t> s_pairs" << id << "[] = {\n";
        for (const auto& token : table.tokens)
            out << "    {" << Wide(token.first) << ", " << token.second << "},\n";
        out << "};\n";
    }
}

// Written outside the anonymous namespace because the classes header declares these objects extern
// and other sources use them. The extern declaration also gives a const object external linkage.
void SchemaWriteTokenObjects(const Schema& schema, std::ostream& out) {
    out << "\n// Built by static initialisers, in the order of the tables.\n";
    for (const TokenTable& table : schema.tables) {
        const std::string id = SchemaTableId(table.name);
        out << "const CTokenTable g_tokens" << id << "(" << table.tokens.size() << "u, s_pairs" << id << ");\n";
    }
}

// Writes Construct and the accessor bodies of one record. Construct uses placement new on storage
// the caller supplies, of the size given in the spec.
void SchemaWriteRecordCode(const Schema& schema, const Record& record, std::ostream& out) {
    out << "\n// " << record.name << "\n";
    out << "void " << record.cls << "::Construct(void* object) {\n    new (object) " << record.cls << "();\n}\n";
    if (record.kind != RecordKind::Plain) {
        for (const Accessor& accessor : SchemaAccessors(schema, record)) {
            if (accessor.body.empty())
                continue;  // hand-written
            std::string declaration = accessor.declaration;
            // Finds the name as the word before the first parenthesis and puts the class in front:
            // "const IItem* GetItem() const" becomes "const IItem* CItem::GetItem() const". A
            // result type with a parenthesis in it would put the class in the wrong place.
            const size_t open = declaration.find('(');
            const size_t nameStart = declaration.rfind(' ', open) + 1;
            declaration.insert(nameStart, record.cls + "::");
            out << declaration << " {\n    " << accessor.body << "\n}\n";
        }
    }
}

// The fields the parse reads into an object of the record: a derived
// record's base fields first, then its own.
std::vector<const Field*> SchemaSpecFields(const Schema& schema, const Record& record) {
    // The base's fields are taken in because a spec describes the whole object and the parse does
    // not follow the derivation itself. The base field is dropped, as it stores nothing.
    // SchemaCheckBases keeps the recursion to one step.
    std::vector<const Field*> fields;
    if (!record.base.empty())
        fields = SchemaSpecFields(schema, *schema.FindRecord(record.base));
    for (const Field& field : record.fields) {
        if (field.kind->form != Form::Base)
            fields.push_back(&field);
    }
    return fields;
}

// Writes the type data, the entry table and the spec of one record. The caller must have an
// anonymous namespace open: this function closes it for the spec and opens it again, so calls can
// follow one another.
void SchemaWriteSpec(const Schema& schema, const Record& record, std::ostream& out) {
    // The entries are gathered here while SchemaTypeData writes to out, so each data object stands
    // in the source before the table that takes its address.
    std::stringstream entries;
    const std::vector<const Field*> specFields = SchemaSpecFields(schema, record);
    for (const Field* fieldPointer : specFields) {
        const Field& field = *fieldPointer;
        const std::string data = SchemaTypeData(schema, record, field, out);
        // An enum's default is already in its type data as a number, so its entry gets a null
        // default text; other kinds pass the text on for the parse to read.
        entries << "    {" << Wide(field.name) << ", " << field.kind->constant << ", " << SchemaOffset(record, field)
                << ", " << data << ", " << (field.hasDefault && std::string(field.kind->word) != "enum"
                                                ? Wide(field.defaultText)
                                                : std::string("nullptr"))
                << "},\n";
    }
    // A record without fields gets a null table and a count of 0, because an array with no
    // elements is not valid C++.
    std::string fields = "nullptr";
    if (!specFields.empty()) {
        out << "const FieldSpecEntry s_fields" << record.name << "[] = {\n" << entries.str() << "};\n";
        fields = "s_fields" + record.name;
    }
    // The spec must have external linkage, as other sources and the round trip refer to it; the
    // tables it points to stay private to the source.
    out << "}  // namespace\n";
    const std::string type = record.kind == RecordKind::Def ? std::to_string(record.type) + "u" : "CONTENT_TYPE_SUBRECORD";
    out << "const FieldSpec g_spec" << record.name << " = {" << type << ", " << Wide(record.name) << ", "
        << (record.trackRefSources ? "FIELD_SPEC_FLAG_TRACK_REF_SOURCES" : "0u") << ", uint32_t(sizeof("
        << record.cls << ")), &" << record.cls << "::Construct, " << specFields.size() << "u, " << fields
        << "};\nnamespace {\n";
    // The parse reaches the common header at one fixed offset for all definitions, so the
    // generated source fails to compile if a class puts it elsewhere.
    if (record.kind == RecordKind::Def)
        out << "static_assert(offsetof(" << record.cls << ", m_header) == CONTENT_DEF_HEADER_OFFSET);\n";
}

// Writes the lookups that exist for the main schema alone: token tables by name, and field specs
// by content type.
void SchemaWriteRegistry(const Schema& schema, std::ostream& out) {
    std::vector<std::string> names;
    for (const TokenTable& table : schema.tables)
        names.push_back(table.name);
    // The generated function does a binary search, so the table must be sorted by the name itself
    // and not by the identifier made from it. For ASCII names the order of these byte strings is
    // the order of the UTF-16 strings compared at run time.
    std::sort(names.begin(), names.end());
    out << "\nnamespace {\n\nstruct ContentTokenTableEntry {\n    const char16_t* name;\n"
           "    const CTokenTable* table;\n};\n\n// Sorted by name.\n"
           "const ContentTokenTableEntry s_tokenTables[] = {\n";
    for (const std::string& name : names)
        out << "    {" << Wide(name) << ", &g_tokens" << SchemaTableId(name) << "},\n";
    out << "};\n\n}  // namespace\n\n"
           "const CTokenTable* ContentTokenTableFind(const char16_t* name) {\n"
           "    if (!name)\n        return nullptr;\n"
           "    const std::u16string_view key(name);\n"
           "    const auto found = std::lower_bound(std::begin(s_tokenTables), std::end(s_tokenTables), key,\n"
           "        [](const ContentTokenTableEntry& entry, std::u16string_view text) { return entry.name < text; });\n"
           "    return found != std::end(s_tokenTables) && found->name == key ? found->table : nullptr;\n}\n";
    // One row per basic content type, null where the schema defines none. The number has to agree
    // with CONTENT_TYPES_BASIC, which sizes the generated array, and with the other tests against
    // 117 in the round trip.
    std::vector<std::string> specs(117, "nullptr");
    const Record* condition = nullptr;
    for (const Record& record : schema.records) {
        if (record.kind == RecordKind::Def && record.type < 117)
            specs[record.type] = "&g_spec" + record.name;
        // The record of this exact name gets a pointer of its own beside the table, whatever kind
        // it is; the pointer is null in a schema without it.
        if (record.name == "Condition")
            condition = &record;
    }
    out << "\nconst FieldSpec* const s_fieldSpec[CONTENT_TYPES_BASIC] = {\n";
    for (const std::string& spec : specs)
        out << "    " << spec << ",\n";
    out << "};\nconst FieldSpec* const s_conditionSpec = " << (condition ? "&g_specCondition" : "nullptr") << ";\n";
}

// Assembles the source file. The order is needed by the generated code: pairs before the token
// objects built on them, and specs within an anonymous namespace that SchemaWriteSpec closes and
// opens again.
void SchemaWriteSource(const Schema& schema, const std::string& base, bool main, std::ostream& out) {
    out << "// Written by Apps/ContentSchema from the schema tables of Game/Content/Schema;\n"
           "// edit the tables, not this file.\n\n"
        << "#include \"Game/Content/" << base << "Classes.h\"\n\n"
        << "#include \"Core/Common/Assert.h\"\n\n#include <algorithm>\n#include <cstddef>\n#include <iterator>\n"
        << "#include <new>\n#include <string_view>\n\n"
        << "// Offsets of the classes' members: the classes have virtual accessors but a\n"
        << "// fixed layout, which both compilers give as for standard-layout classes.\n"
        << "#pragma GCC diagnostic ignored \"-Winvalid-offsetof\"\n\nnamespace Content {\n";
    out << "namespace {\n";
    SchemaWriteTokenTables(schema, out);
    out << "\n}  // namespace\n";
    SchemaWriteTokenObjects(schema, out);
    for (const Record& record : schema.records)
        SchemaWriteRecordCode(schema, record, out);
    out << "\nnamespace {\n";
    for (const Record& record : schema.records)
        SchemaWriteSpec(schema, record, out);
    out << "}  // namespace\n";
    // The test schema is left without a registry, so its names do not collide with those of the
    // main schema in a program that holds both.
    if (main)
        SchemaWriteRegistry(schema, out);
    out << "\n}  // namespace Content\n";
}

// ---------------------------------------------------------------------------
// The round trip: per definition record, documents with every field set to
// a value of its own, and the checks that the generated accessors read each
// value back (Game/Content/ContentRoundTripCheck.h). A field without a
// generated accessor is read through its class's member; hand-written
// accessors are not checked.

// The text of a record's element: attributes and child elements.
struct TripXml {
    // Each attribute is added with a blank in front, so the text can follow an element's name
    // directly.
    std::string attributes;
    std::string children;
};

// How a check reaches a field of an object: its value, and for arrays the
// count and the element at '#' (each empty where the record offers none).
struct TripRead {
    std::string value;
    std::string count;
    std::string element;
};

std::string TripAt(const std::string& element, uint32_t index) {
    // Fills the index into an element expression: "o1->GetDrops(#)" with 1 gives
    // "o1->GetDrops(1)". The first '#' is replaced, and text without one comes back unchanged,
    // which covers fields that offer no element access.
    std::string text = element;
    const size_t at = text.find('#');
    if (at != std::string::npos)
        text.replace(at, 1, std::to_string(index));
    return text;
}

// The text as the contents of a C++ string literal.
std::string TripLiteral(const std::string& text) {
    // Quotes and backslashes are escaped. The documents need this, as the quotes around their
    // attributes end up inside string literals.
    std::string out;
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

std::string TripQuote(const std::string& text) {
    return "\"" + TripLiteral(text) + "\"";
}

// Lower-case letters that spell the number (base 26).
std::string TripLetters(uint32_t number) {
    std::string letters;
    // The loop runs at least once, so 0 gives "a". The lowest digit is found first and each later
    // one goes in front: 25 gives "z", 26 gives "ba".
    do {
        letters.insert(letters.begin(), char('a' + number % 26));
        number /= 26;
    } while (number);
    return letters;
}

std::string TripCast(const Schema& schema, const std::string& recordName, const std::string& pointer) {
    const Record* record = schema.FindRecord(recordName);
    return "static_cast<const " + record->cls + "*>(" + pointer + ")";
}

// Plain records and fields without a generated accessor are read through
// the class's member.
bool TripByMember(const Record& record, const Field& field) {
    return record.kind == RecordKind::Plain || field.noAccessor;
}

std::string TripMember(const Record& record, const Field& field, const std::string& object) {
    // A plain object is already a pointer to its struct. Otherwise the object is an interface
    // pointer and has to be cast down to the class, where the member is declared.
    if (record.kind == RecordKind::Plain)
        return object + "->" + field.member;
    return "static_cast<const " + record.cls + "*>(" + object + ")->" + field.member;
}

// Builds the C++ expressions for reading a field, not the values. All three are composed whatever
// the form is, so the caller takes the ones that suit its kind.
TripRead TripReadOf(const Schema& schema, const Record& record, const Field& field, const std::string& object) {
    TripRead read;
    const Form form = field.kind->form;
    const Element element = field.kind->element;
    const std::string target = field.args.empty() ? std::string() : field.args[0];
    if (TripByMember(record, field)) {
        const std::string member = TripMember(record, field, object);
        // The stored form of each field is brought to what a check expects: the target pointer of
        // a reference, a typed pointer for a record, the address of an embedded conditions record,
        // and otherwise the member itself.
        read.value = form == Form::Target ? member + ".m_ptr"
                     : form == Form::Sub  ? TripCast(schema, target, member)
                     : form == Form::Conditions ? "&" + member
                                                : member;
        read.count = member + ".m_count";
        read.element = element == Element::Sub      ? TripCast(schema, target, member + ".m_data[#]")
                       : element == Element::Target ? member + ".m_data[#].m_ptr"
                                                    : member + ".m_data[#]";
        return read;
    }
    const std::string call = object + "->" + SchemaAccessorName(field);
    const bool pointer = form == Form::Pointer || field.byPointer;
    // An accessor that returns an address is dereferenced here, so checks can write ".v[0]" behind
    // the value in the same way for both accessor forms.
    read.value = pointer ? "(*" + call + "())" : call + "()";
    const auto has = [&](const char* item) {
        return std::find(field.access.begin(), field.access.end(), item) != field.access.end();
    };
    // Count and element stay empty if the access list lacks them, and the array writers then leave
    // out those checks. The element accessor is preferred over the raw array when a field offers
    // both.
    if (has("count"))
        read.count = call + "Count()";
    if (has("index"))
        read.element = call + "(#)";
    else if (has("pointer"))
        read.element = element == Element::Sub      ? TripCast(schema, target, call + "Array()[#]")
                       : element == Element::Target ? call + "Array()[#].m_ptr"
                                                    : call + "Array()[#]";
    return read;
}

// The colours and fixed groups of numbers, written as one text of
// components separated by commas.
struct TripGroup {
    // The schema word of the field kind, compared with Kind::word.
    const char* kind;
    unsigned count;
    // Decides between the components "7" and "7.5" in the text, and between the Ints and the
    // Floats check.
    bool floats;
};

const TripGroup s_tripGroups[] = {
    {"color_rgb", 3, false},    {"color_rgba", 4, false},   {"integer_range", 2, false}, {"integer_pair", 2, false},
    {"integer3", 3, false},     {"integer4", 4, false},     {"integer4b", 4, false},     {"number_range", 2, true},
    {"number_pair", 2, true},   {"number4", 4, true},       {"point3", 3, true},         {"point3_radius", 4, true},
};

const TripGroup* TripGroupOf(const Field& field) {
    for (const TripGroup& group : s_tripGroups) {
        if (field.kind->word == std::string(group.kind))
            return &group;
    }
    return nullptr;
}

// The names the parse composes or keeps on its name stack.
bool TripIsName(const Field& field) {
    static const char* const s_names[] = {"name", "spawn_name", "placed_name", "event_objective_name",
                                          "quest_step_name", "task_sub_region_name", "goal_name",
                                          "handler_name", "spawn_entry_name"};
    for (const char* name : s_names) {
        if (field.kind->word == std::string(name))
            return true;
    }
    return false;
}

// Writes one or more documents per definition together with a function that checks the loaded
// object. Each Write method adds to the XML of the element being written and, if checks are on, to
// the check function, so the value and its expectation come from the same place. The object is
// used for a single call of Source(), since its counters and coverage carry over from case to
// case.
class CRoundTrip {
public:
    CRoundTrip(const Schema& schema, const std::string& base) : m_schema(schema), m_base(base) {}
    std::string Source();

private:
    void WriteCase(const Record& record, uint32_t instance);
    void WriteRecord(const Record& record, const std::string& object, bool checked, const std::string& path,
                     TripXml* xml);
    void WriteField(const Record& record, const Field& field, const std::string& object, bool checked,
                    const std::string& what, TripXml* xml);
    void WriteScalar(const Record& record, const Field& field, const TripRead& read, bool checked,
                     const std::string& what, TripXml* xml);
    void WriteGroup(const TripGroup& group, const Field& field, const TripRead& read, bool checked,
                    const std::string& what, TripXml* xml);
    void WriteName(const Field& field, const TripRead& read, bool checked, const std::string& what, TripXml* xml);
    void WriteArray(const Field& field, const TripRead& read, bool checked, const std::string& what, TripXml* xml);
    void WriteRef(const Field& field, const TripRead& read, bool checked, const std::string& what, TripXml* xml);
    void WriteRefArray(const Field& field, const TripRead& read, bool checked, const std::string& what,
                       TripXml* xml);
    void WriteSub(const std::string& recordName, const std::string& element, const std::string& pointer,
                  bool checked, const std::string& what, TripXml* xml);
    void WriteStructArray(const Field& field, const TripRead& read, bool checked, const std::string& what,
                          TripXml* xml);
    void WriteVariant(const Record& record, const Field& field, const std::string& object, bool checked,
                      const std::string& what, TripXml* xml);
    // The alternative that Choose settled for this variant. It is valid while the variant's record
    // is being written.
    const Alternative* Chosen(const Field& variant) const;
    void Choose(const Record& record);
    bool Pending(const Record& record, std::set<std::string>* seen) const;
    std::string EnumToken(const Record& record, const Field& field, uint32_t* value);
    std::string FlagTokens(const Field& field, uint32_t* value);
    const Record* Holding(const std::string& recordName) const;
    std::string BaseObject(const Record& record, const std::string& object) const;
    // Puts out a line of check code when the object can be reached by accessors or members; the
    // document text does not depend on it.
    void Check(bool checked, const std::string& line);

    // Handing out a fresh number for each field lets a check notice an accessor that reads a
    // neighbouring member. The counter runs on through the whole file, so a field added to the
    // schema shifts the values in all documents after it.
    uint32_t Next() { return m_next++; }

    // Held by reference, and m_choices and m_path keep addresses of its fields and records, so the
    // schema must outlive this object and must not change while it works.
    const Schema& m_schema;
    const std::string m_base;
    uint32_t m_next = 1;                  // the next value of its own
    uint32_t m_objects = 0;               // names of the checks' object variables
    // Not reset per definition, so the names of the check functions stay unique in the file.
    uint32_t m_caseCount = 0;
    uint32_t m_instance = 0;              // the definition's instance
    std::set<std::string> m_covered;      // "Record.Field:Alternative" of the variants written
    // Filled by Choose and emptied at the end of WriteRecord. A key per field is enough because a
    // record is never written inside itself.
    std::map<const Field*, const Alternative*> m_choices;  // of the records being written
    std::string m_nameSpace;
    // Starts with the definition's short name; WriteName pushes and WriteRecord takes off again
    // what its fields pushed.
    std::vector<std::string> m_names;     // the parse's name stack
    std::vector<const Record*> m_path;    // the records being written, outermost first
    std::vector<std::string> m_files;     // file references by index
    std::set<std::string> m_checked;      // records whose accessors a check reads
    std::string m_indent;
    std::stringstream m_code;             // the check functions
    std::stringstream m_cases;            // the case table's rows
};

void CRoundTrip::Check(bool checked, const std::string& line) {
    // Lines are dropped in silence when checks are off. That happens below an array whose elements
    // cannot be read, where the document still gets its full contents.
    if (checked)
        m_code << m_indent << line << "\n";
}

// The record when a record being written is it (a record never holds
// itself in the documents).
const Record* CRoundTrip::Holding(const std::string& recordName) const {
    // Looks at the whole chain of open records and not just the innermost, so that a cycle through
    // several records ends too: A holding B holding A stops at the second A.
    for (const Record* record : m_path) {
        if (record->name == recordName)
            return record;
    }
    return nullptr;
}

// A derived record's object as its base record's interface: through the
// record's base accessor, else by casts.
std::string CRoundTrip::BaseObject(const Record& record, const std::string& object) const {
    for (const Field& field : record.fields) {
        if (field.kind->form == Form::Base)
            return object + "->" + SchemaAccessorName(field) + "()";
    }
    // Goes down to the derived class first and then up to the base interface, because the two
    // interfaces are not related and a direct static_cast between them would not compile.
    return "static_cast<const " + m_schema.FindRecord(record.base)->Interface() + "*>(" +
           TripCast(m_schema, record.name, object) + ")";
}

const Alternative* CRoundTrip::Chosen(const Field& variant) const {
    // at() throws if Choose has not run for the record, so WriteRecord calls Choose before it
    // writes the first field.
    return m_choices.at(&variant);
}

std::string TripCoverKey(const Record& record, const Field& field, const Alternative& alternative) {
    return record.name + "." + field.name + ":" + alternative.name;
}

// Whether a variant that the record holds (itself or in its records) has
// an alternative no document has written yet.
bool CRoundTrip::Pending(const Record& record, std::set<std::string>* seen) const {
    // The set ends cycles and keeps each record to one visit. A caller that puts names in
    // beforehand excludes those records from the search.
    if (!seen->insert(record.name).second)
        return false;
    if (!record.base.empty() && Pending(*m_schema.FindRecord(record.base), seen))
        return true;
    for (const Field& field : record.fields) {
        // Follows the fields that may be written as nested records. A definition that is referred
        // to is not followed, since it has documents of its own and is written there as a name.
        const Form form = field.kind->form;
        if (form == Form::Variant) {
            for (const Alternative& alternative : field.alternatives) {
                if (!m_covered.count(TripCoverKey(record, field, alternative)) ||
                    (!alternative.record.empty() && Pending(*m_schema.FindRecord(alternative.record), seen)))
                    return true;
            }
        } else if (form == Form::Sub || form == Form::Target || std::string(field.kind->word) == "struct_array") {
            const Record& held = *m_schema.FindRecord(field.args[0]);
            if (held.kind != RecordKind::Def && Pending(held, seen))
                return true;
        }
    }
    return false;
}

// Each variant of the record takes the first alternative that no document
// has written, or whose records still have such variants; else one by the
// instance.
void CRoundTrip::Choose(const Record& record) {
    for (const Field& field : record.fields) {
        if (field.kind->form != Form::Variant)
            continue;
        // The fallback once everything is covered: with three alternatives, instance 4 takes
        // number 1, counting from 0.
        const Alternative* chosen = &field.alternatives[m_instance % field.alternatives.size()];
        for (const Alternative& alternative : field.alternatives) {
            std::set<std::string> seen;
            // Records that are open now cannot be written again below themselves, so their
            // uncovered variants must not draw the choice. They are marked as seen, which makes
            // Pending pass them by.
            for (const Record* open : m_path)
                seen.insert(open->name);
            const bool held = !alternative.record.empty() && !Holding(alternative.record);
            // With alternatives A, B and C whose records have no variants, the first document
            // takes A, the next B and the next C. An alternative already covered is taken again
            // while a record below it still has something uncovered.
            if (!m_covered.count(TripCoverKey(record, field, alternative)) ||
                (held && Pending(*m_schema.FindRecord(alternative.record), &seen))) {
                chosen = &alternative;
                break;
            }
        }
        // Marked as covered at the time of choice, before the record is written, so a variant met
        // again further down in the same document moves on to the next alternative.
        m_covered.insert(TripCoverKey(record, field, *chosen));
        m_choices[&field] = chosen;
    }
}

// A token of the table other than the default; a variant's tag names the
// instance's alternative.
std::string CRoundTrip::EnumToken(const Record& record, const Field& field, uint32_t* value) {
    // The table exists and is not empty, as SchemaCheck has seen to both.
    const TokenTable& table = *m_schema.FindTable(field.args[0]);
    // The tag has to match the alternative that WriteVariant will write, so the token is taken
    // from Choose's result and not from the counter.
    for (const Field& other : record.fields) {
        if (other.kind->form == Form::Variant && other.args[0] == field.name) {
            const std::string token = Chosen(other)->name;
            SchemaTokenValue(table, token, value);
            return token;
        }
    }
    // Stands for "no default" and makes the search below accept the first pick, unless a token has
    // this very value.
    uint32_t fallback = 0xFFFFFFFFu;
    if (field.hasDefault)
        SchemaNumber(field.defaultText, &fallback);
    const size_t count = table.tokens.size();
    size_t pick = Next() % count;
    // Moves past tokens equal to the default, because a field that was never parsed would pass the
    // check with it. Tokens None 0, Low 1, High 2 with default 0 and number 3 start at None and
    // end at Low. The bound on tries ends the loop if all tokens have the default's value.
    for (size_t tries = 0; tries < count && table.tokens[pick].second == fallback; ++tries)
        pick = (pick + 1) % count;
    *value = table.tokens[pick].second;
    return table.tokens[pick].first;
}

// Two tokens of the table with values other than 0 where it has them.
std::string CRoundTrip::FlagTokens(const Field& field, uint32_t* value) {
    const TokenTable& table = *m_schema.FindTable(field.args[0]);
    std::vector<std::pair<std::string, uint32_t>> set;
    for (const auto& token : table.tokens) {
        if (token.second)
            set.push_back(token);
    }
    // A table whose tokens are all 0 still gives a valid word, and the expected value is then 0.
    if (set.empty()) {
        *value = table.tokens[0].second;
        return table.tokens[0].first;
    }
    // Two neighbours in the list, combined by OR. With A 1, B 2, C 4 and the number 4 the picks
    // are 4 % 3 = 1 and 5 % 3 = 2, so the text is "B,C" and the value 6. A single token meets
    // itself and is written once.
    const uint32_t first = Next();
    const auto& one = set[first % set.size()];
    const auto& two = set[(first + 1) % set.size()];
    *value = one.second | two.second;
    return set.size() == 1 ? one.first : one.first + "," + two.first;
}

// Writes one record into xml. The object is the name of a C++ variable or an expression for the
// record, and path is the prefix of the field names in failure messages. The base record goes
// first, into the same element, because a derived record's base fields are attributes and children
// of the derived element.
void CRoundTrip::WriteRecord(const Record& record, const std::string& object, bool checked,
                             const std::string& path, TripXml* xml) {
    if (checked)
        m_checked.insert(record.name);
    if (!record.base.empty())
        WriteRecord(*m_schema.FindRecord(record.base), BaseObject(record, object), checked, path, xml);
    // Pushed before Choose, which counts this record among the open ones, and popped after the
    // fields, whose own records ask Holding about it.
    m_path.push_back(&record);
    Choose(record);
    // Names pushed by this record's fields hold for the fields after them and for nested records,
    // and are taken off at its end so that siblings do not see them. Field order therefore affects
    // the expected names.
    const size_t names = m_names.size();
    for (const Field& field : record.fields) {
        if (field.member.rfind("m_header", 0) == 0)
            continue;  // the definition's Name is the case's; Guid and Uid are left to the parse
        WriteField(record, field, object, checked, path + field.name, xml);
    }
    m_names.resize(names);
    m_path.pop_back();
    // The choices belong to this one writing of the record; the next occurrence chooses anew.
    for (const Field& field : record.fields)
        m_choices.erase(&field);
}

// Sends a field to its writer. The order of the tests counts: ref_array and struct_array have the
// Array form and must be picked out before the general array branch, and groups and names would
// otherwise end up with the scalars.
void CRoundTrip::WriteField(const Record& record, const Field& field, const std::string& object, bool checked,
                            const std::string& what, TripXml* xml) {
    const TripRead read = TripReadOf(m_schema, record, field, object);
    const Form form = field.kind->form;
    if (form == Form::Base) {
        return;  // read by the base fields' checks
    } else if (form == Form::Variant) {
        WriteVariant(record, field, object, checked, what, xml);
    } else if (form == Form::Sub) {
        if (Holding(field.args[0]))
            Check(checked, "c.Absent(" + TripQuote(what) + ", " + read.value + ");");
        else
            WriteSub(field.args[0], field.name, read.value, checked, what, xml);
    } else if (form == Form::Target) {
        WriteRef(field, read, checked, what, xml);
    } else if (form == Form::Conditions) {
        // The document holds no conditions, and the check sees just that the embedded record can
        // be reached.
        Check(checked, "c.Present(" + TripQuote(what) + ", " + read.value + ");");  // read by the conditions' own reader
    } else if (std::string(field.kind->word) == "ref_array") {
        WriteRefArray(field, read, checked, what, xml);
    } else if (std::string(field.kind->word) == "struct_array") {
        WriteStructArray(field, read, checked, what, xml);
    } else if (const TripGroup* group = TripGroupOf(field)) {
        WriteGroup(*group, field, read, checked, what, xml);
    } else if (TripIsName(field)) {
        WriteName(field, read, checked, what, xml);
    } else if (form == Form::Array) {
        WriteArray(field, read, checked, what, xml);
    } else {
        WriteScalar(record, field, read, checked, what, xml);
    }
}

// Fields of one value.
void CRoundTrip::WriteScalar(const Record& record, const Field& field, const TripRead& read, bool checked,
                             const std::string& what, TripXml* xml) {
    const std::string kind = field.kind->word;
    const std::string quoted = TripQuote(what);
    // Scalars are attributes named after the field; the text kind is the one that becomes a child
    // element.
    auto attribute = [&](const std::string& text) { xml->attributes += " " + field.name + "=\"" + text + "\""; };
    auto ints = [&](const std::string& expected) {
        Check(checked, "c.Ints(" + quoted + ", {" + read.value + "}, {" + expected + "});");
    };
    // Taken for each scalar, whether its kind uses it or not. Enum and flags fields take a second
    // number in their token functions.
    const uint32_t number = Next();
    const std::string digits = std::to_string(number);
    if (kind == "bool") {
        // Writes the opposite of the default, so a field that was left at its default fails the
        // check. A default starting with 1, T or t counts as true and gives "False"; no default
        // gives "True".
        const bool on = !(field.hasDefault && !field.defaultText.empty() &&
                          (field.defaultText[0] == '1' || field.defaultText[0] == 'T' || field.defaultText[0] == 't'));
        attribute(on ? "True" : "False");
        ints(on ? "1" : "0");
    } else if (kind == "char") {
        const char letter = char('A' + number % 26);
        attribute(std::string(1, letter));
        ints(std::to_string(int(letter)));
    } else if (kind == "data_id" || kind == "uid" || kind == "integer") {
        attribute(digits);
        ints(digits);
    } else if (kind == "enum" || kind == "flags") {
        uint32_t value = 0;
        attribute(kind == "enum" ? EnumToken(record, field, &value) : FlagTokens(field, &value));
        ints(std::to_string(value));
    } else if (kind == "number") {
        // Halves are exact in a float at this size, so the value read can be compared without
        // rounding.
        attribute(digits + ".5");
        Check(checked, "c.Floats(" + quoted + ", {" + read.value + "}, {" + digits + ".5f});");
    } else if (kind == "string") {
        attribute("Text" + digits);
        Check(checked, "c.Text(" + quoted + ", " + read.value + ", u\"Text" + digits + "\");");
    } else if (kind == "file" || kind == "map_file") {
        // The document holds the index and the check expects the path. The first file gets index
        // 1, matching the file table in Source(), whose entry 0 is the empty one. The index must
        // be taken before the path is appended.
        const std::string file = "roundtrip/file" + std::to_string(m_files.size() + 1) + ".dat";
        attribute(std::to_string(m_files.size() + 1));  // after the empty first entry
        m_files.push_back(file);
        Check(checked, "c.Text(" + quoted + ", " + read.value + ", u\"" + file + "\");");
    } else if (kind == "guid") {
        char text[40];
        // The number fills the last twelve hex digits: 255 ends in 0000000000ff. The text is 36
        // characters long and fits the buffer with its terminator.
        snprintf(text, sizeof(text), "00000000-0000-0000-0000-%012x", number);
        attribute(text);
        Check(checked, "c.GuidIs(" + quoted + ", " + read.value + ", u\"" + text + "\");");
    } else if (kind == "text") {
        xml->children += "<" + field.name + " Id=\"" + digits + "\"/>";
        ints(digits);
    } else if (kind == "time") {
        // The fixed part is 2 minutes and 3.250 seconds, 120000 + 3250 = 123250 milliseconds, on
        // top of the hours at 3600000 each.
        attribute(digits + ":02:03.250");
        Check(checked, "c.Time(" + quoted + ", " + read.value + ", " + digits + "LL * 3600000 + 123250);");
    } else if (kind == "time_of_day") {
        // The offsets make the three parts differ in most cases, so swapped parts show. The number
        // 50 gives hour 2, minute 63 % 60 = 3 and second 79 % 60 = 19, written as 2:03:19.
        const uint32_t hour = number % 24, minute = (number + 13) % 60, second = (number + 29) % 60;
        char text[16];
        snprintf(text, sizeof(text), "%u:%02u:%02u", hour, minute, second);
        attribute(text);
        Check(checked, "c.Ints(" + quoted + ", {" + read.value + ".hour, " + read.value + ".minute, " + read.value +
                           ".second}, {" + std::to_string(hour) + ", " + std::to_string(minute) + ", " +
                           std::to_string(second) + "});");
    } else if (kind == "token32" || kind == "token64") {
        const std::string text = kind == "token32" ? TripLetters(number) : "Tok" + TripLetters(number) + "07";
        attribute(text);
        Check(checked, std::string("c.") + (kind == "token32" ? "Token32(" : "Token64(") + quoted + ", " +
                           read.value + ", u\"" + text + "\");");
    } else if (kind == "uint64") {
        // The number sits in both halves, so a value cut to 32 bits is noticed: 3 gives
        // 12884901891.
        const uint64_t value = (uint64_t(number) << 32) | number;
        attribute(std::to_string(value));
        Check(checked, "c.U64(" + quoted + ", " + read.value + ", " + std::to_string(value) + "ull);");
    } else if (kind == "value_type") {
        attribute("Integer");  // what the typed values that name the field read
        Check(checked, "c.ValueType(" + quoted + ", " + read.value + ", u\"Integer\");");
    } else if (kind == "value") {
        // Its type is the named field's text, or an attribute of that name
        // when the record declares no such field.
        const Field* type = SchemaFieldNamed(record, field.args[0]);
        // Nothing is written or checked when the type comes from a field of another kind, as the
        // type cannot be set to Integer there.
        if (type && std::string(type->kind->word) != "value_type")
            return;  // a type the round trip cannot choose
        if (!type)
            xml->attributes += " " + field.args[0] + "=\"Integer\"";
        attribute(digits);
        Check(checked, "c.ValueInteger(" + quoted + ", " + read.value + ", u\"Integer\", " + digits + ");");
    } else if (kind == "character_name" || kind == "gadget_name") {
        attribute("Who" + digits);  // held by no member
    }
}

// Colours and the fixed groups of numbers: components of their own.
void CRoundTrip::WriteGroup(const TripGroup& group, const Field& field, const TripRead& read, bool checked,
                            const std::string& what, TripXml* xml) {
    const bool colour = std::string(group.kind).rfind("color", 0) == 0;
    std::vector<std::string> values;
    std::string text;
    for (unsigned index = 0; index < group.count; ++index) {
        // Colour components are kept within 1 to 251, so they fit a byte and are never 0, which an
        // unread component might also be. The other groups use the counter as it is.
        const uint32_t number = colour ? Next() % 251 + 1 : Next();  // ranges rise: the maximum follows
        values.push_back(std::to_string(number) + (group.floats ? ".5" : ""));
        text += (index ? "," : "") + values.back();
    }
    xml->attributes += " " + field.name + "=\"" + text + "\"";
    std::string actual, expected;
    for (unsigned index = 0; index < group.count; ++index) {
        static const char* const s_colour[] = {".red", ".green", ".blue", ".alpha"};
        // The text gives blue, green, red: the reader swaps red and blue.
        const unsigned source = colour && index < 3 ? 2 - index : index;
        // Colours are read by component name and the other groups by index. With the text "7,8,9"
        // for a colour, red is compared with 9, green with 8 and blue with 7; a fourth component,
        // alpha, keeps its place.
        actual += (index ? ", " : "") + read.value +
                  (colour ? s_colour[index] : ".v[" + std::to_string(index) + "]");
        expected += (index ? ", " : "") + values[source] + (group.floats ? "f" : "");
    }
    Check(checked, std::string(group.floats ? "c.Floats(" : "c.Ints(") + TripQuote(what) + ", {" + actual +
                       "}, {" + expected + "});");
}

// The composite names: built from the namespace and the names around the
// field, as the parse builds them.
void CRoundTrip::WriteName(const Field& field, const TripRead& read, bool checked, const std::string& what,
                           TripXml* xml) {
    const std::string kind = field.kind->word;
    const std::string text = field.name + std::to_string(Next());
    // The common beginning of the composed names, for example "RoundTrip.Quest.V0:". WriteCase
    // puts the short name at the bottom of the stack, so entry 0 exists.
    const std::string start = m_nameSpace + "." + m_names[0] + ":";
    std::string expected;
    bool written = true;
    if (kind == "name") {
        expected = m_nameSpace + "." + text;
        m_names.push_back(text);
    } else if (kind == "spawn_name" || kind == "placed_name") {
        expected = text;
    } else if (kind == "event_objective_name") {
        // Needs a name on the stack beyond the definition's own. Without one the attribute is left
        // out and null is expected, although the number has been used up.
        written = m_names.size() >= 2;
        expected = start + text;
    } else if (kind == "quest_step_name") {
        written = m_names.size() >= 2;
        // With a goal field Goal that wrote "Goal4", a step field Step with number 9 gives
        // "RoundTrip.Quest.V0:Goal4:Step9".
        expected = written ? start + m_names[1] + ":" + text : std::string();
    } else if (kind == "task_sub_region_name") {
        // The reverse condition: written directly under the definition's name and left out as soon
        // as another name is open.
        written = m_names.size() == 1;
        expected = start + text;
    } else {  // goal, handler and spawn entry names
        expected = start + text;
        // Pushed, so that step and objective names further on or further down find it on the
        // stack.
        m_names.push_back(text);
    }
    if (written)
        xml->attributes += " " + field.name + "=\"" + text + "\"";
    // A name is checked in both forms, the full one and the short one; the others are single
    // strings.
    if (kind == "name")
        Check(checked, "c.Name(" + TripQuote(what) + ", " + read.value + ", u" + TripQuote(expected) + ", u" +
                           TripQuote(text) + ");");
    else
        Check(checked, "c.Text(" + TripQuote(what) + ", " + read.value + ", " +
                           (written ? "u" + TripQuote(expected) : std::string("nullptr")) + ");");
}

// Arrays of values: two elements.
void CRoundTrip::WriteArray(const Field& field, const TripRead& read, bool checked, const std::string& what,
                            TripXml* xml) {
    const std::string kind = field.kind->word;
    const unsigned points = kind == "point2_array" ? 2 : kind == "point3_array" ? 3
                            : kind == "point3_radius_array"                    ? 4
                                                                                : 0;
    // Points are groups of floats, so a point count other than 0 implies it.
    const bool floats = points || kind == "number_array";
    std::string attribute, children;
    // Gathered first and put out at the end, as they depend on the field offering access to its
    // elements while the document text is needed in either case.
    std::vector<std::string> checks;
    for (uint32_t index = 0; index < 2; ++index) {
        const std::string element = TripAt(read.element, index);
        const std::string at = TripQuote(what + "[" + std::to_string(index) + "]");
        const std::string digits = std::to_string(Next());
        if (points) {
            std::string point, expected, actual;
            for (unsigned component = 0; component < points; ++component) {
                // The component number is attached to the digits, so each component is different:
                // number 12 gives 120.5, 121.5 and 122.5.
                const std::string value = digits + std::to_string(component) + ".5";
                point += (component ? "," : "") + value;
                expected += (component ? ", " : "") + value + "f";
                actual += (component ? ", " : "") + element + ".v[" + std::to_string(component) + "]";
            }
            // A blank separates points and a comma separates the components, as in "120.5,121.5
            // 130.5,131.5".
            attribute += (index ? " " : "") + point;
            checks.push_back("c.Floats(" + at + ", {" + actual + "}, {" + expected + "});");
        } else if (kind == "integer_array" || kind == "number_array") {
            const std::string value = digits + (floats ? ".5" : "");
            children += "<V>" + value + "</V>";
            checks.push_back(std::string(floats ? "c.Floats(" : "c.Ints(") + at + ", {" + element + "}, {" + value +
                             (floats ? "f" : "") + "});");
        } else if (kind == "string_list") {
            attribute += (index ? "," : "") + std::string("Item") + digits;
            checks.push_back("c.Text(" + at + ", " + element + ", u\"Item" + digits + "\");");
        } else {  // string_array: a child per element, its text in the key
            children += "<" + field.name + " " + SchemaArrayKey(field) + "=\"Item" + digits + "\"/>";
            checks.push_back("c.Text(" + at + ", " + element + ", u\"Item" + digits + "\");");
        }
    }
    if (!attribute.empty())
        xml->attributes += " " + field.name + "=\"" + attribute + "\"";
    // Number arrays sit in one element named after the field with a V child for each value, unlike
    // string arrays, where the field's element itself is repeated.
    if (kind == "integer_array" || kind == "number_array")
        children = "<" + field.name + ">" + children + "</" + field.name + ">";
    xml->children += children;
    if (!read.count.empty())
        Check(checked, "c.Ints(" + TripQuote(what) + ", {" + read.count + "}, {2});");
    if (!read.element.empty()) {
        for (const std::string& line : checks)
            Check(checked, line);
    }
}

// A reference to a definition names the target record's first instance;
// an inline record is written in place; others stay unset.
void CRoundTrip::WriteRef(const Field& field, const TripRead& read, bool checked, const std::string& what,
                          TripXml* xml) {
    const Record& target = *m_schema.FindRecord(field.args[0]);
    const bool inlined = std::find(field.args.begin(), field.args.end(), "inline") != field.args.end();
    // Definitions of basic types get at least instance 0 in Source(), so a definition "V0" of the
    // target exists to refer to. The reference goes by its full name, such as "RoundTrip.Item.V0".
    if (target.kind == RecordKind::Def && target.type < 117) {
        const std::string full = "RoundTrip." + target.name + ".V0";
        xml->attributes += " " + field.name + "=\"" + full + "\"";
        Check(checked, "c.Target(" + TripQuote(what) + ", " + read.value + ", " + std::to_string(target.type) +
                           "u, u" + TripQuote(full) + ");");
    } else if (inlined && !Holding(target.name)) {
        WriteSub(target.name, field.name, read.value, checked, what, xml);
    } else {
        // Nothing is written, so the check expects type 0 and a null name. This also ends the
        // recursion for an inline record that is already open.
        Check(checked, "c.Target(" + TripQuote(what) + ", " + read.value + ", 0u, nullptr);");
    }
}

void CRoundTrip::WriteRefArray(const Field& field, const TripRead& read, bool checked, const std::string& what,
                               TripXml* xml) {
    const Record& target = *m_schema.FindRecord(field.args[0]);
    const bool definitions = target.kind == RecordKind::Def && target.type < 117;
    const std::string key = SchemaArrayKey(field);
    const std::string full = "RoundTrip." + target.name + ".V0";
    // Both elements name the same definition. Other targets have no document of their own to refer
    // to, so their array stays empty and the count is checked against 0.
    const uint32_t count = definitions ? 2 : 0;
    for (uint32_t index = 0; index < count; ++index)
        xml->children += "<" + field.name + " " + key + "=\"" + full + "\"/>";
    if (!read.count.empty())
        Check(checked, "c.Ints(" + TripQuote(what) + ", {" + read.count + "}, {" + std::to_string(count) + "});");
    for (uint32_t index = 0; index < count && !read.element.empty(); ++index)
        Check(checked, "c.Target(" + TripQuote(what + "[" + std::to_string(index) + "]") + ", " +
                           TripAt(read.element, index) + ", " + std::to_string(target.type) + "u, u" +
                           TripQuote(full) + ");");
}

// A record in a child element, its checks under the pointer's.
void CRoundTrip::WriteSub(const std::string& recordName, const std::string& element, const std::string& pointer,
                          bool checked, const std::string& what, TripXml* xml) {
    const Record& record = *m_schema.FindRecord(recordName);
    // The numbers make the variable names unique within a check function, so nested blocks do not
    // hide each other's objects.
    const std::string object = "o" + std::to_string(++m_objects);
    // The generated block declares the object and goes in only if it is present, so the checks
    // inside never follow a null pointer and a missing record is reported once.
    Check(checked, "if (const auto* " + object + " = " + pointer + "; c.Present(" + TripQuote(what) + ", " +
                       object + ")) {");
    m_indent += "    ";
    TripXml inner;
    WriteRecord(record, object, checked, what + ".", &inner);
    // Has to undo the added indentation exactly, four characters, since the lines that follow use
    // the same string.
    m_indent.resize(m_indent.size() - 4);
    Check(checked, "}");
    xml->children += "<" + element + inner.attributes + ">" + inner.children + "</" + element + ">";
}

// Two records, one below the outermost two levels; none in a record that
// holds its own kind.
void CRoundTrip::WriteStructArray(const Field& field, const TripRead& read, bool checked, const std::string& what,
                                  TripXml* xml) {
    // Limits the size of the documents. The path includes the record that has this field, so
    // arrays in the definition and in its direct records get two elements, deeper ones get one,
    // and an array of a record already open gets none.
    const uint32_t count = Holding(field.args[0]) ? 0 : m_path.size() <= 2 ? 2 : 1;
    if (!read.count.empty())
        Check(checked, "c.Ints(" + TripQuote(what) + ", {" + read.count + "}, {" + std::to_string(count) + "});");
    // If the elements cannot be read, they are still written with checks off, so that the count
    // check has the right number to find.
    for (uint32_t index = 0; index < count; ++index)
        WriteSub(field.args[0], field.name, TripAt(read.element, index), checked && !read.element.empty(),
                 what + "[" + std::to_string(index) + "]", xml);
}

// The instance's alternative is set (its record in a child named by the
// token); every other alternative's accessor is null.
void CRoundTrip::WriteVariant(const Record& record, const Field& field, const std::string& object, bool checked,
                              const std::string& what, TripXml* xml) {
    const Alternative& chosen = *Chosen(field);
    // False if the chosen alternative has no record, or if its record is open and may not be
    // written again.
    const bool held = !chosen.record.empty() && !Holding(chosen.record);
    // By member there is a single untyped pointer for all alternatives, so one check covers the
    // field.
    if (TripByMember(record, field)) {
        const std::string member = TripMember(record, field, object);
        if (held)
            WriteSub(chosen.record, chosen.name, TripCast(m_schema, chosen.record, member), checked,
                     what + ":" + chosen.name, xml);
        else if (chosen.record.empty())
            Check(checked, "c.Absent(" + TripQuote(what) + ", " + member + ");");
        else
            Check(checked, "c.Present(" + TripQuote(what) + ", " + member + ");");
        return;
    }
    const Field* tag = SchemaFieldNamed(record, field.args[0]);
    const TokenTable& table = *m_schema.FindTable(tag->args[0]);
    uint32_t chosenValue = 0;
    SchemaTokenValue(table, chosen.name, &chosenValue);
    // Each alternative's accessor is tested, not just the chosen one. The comparison is by
    // address, since the chosen alternative is an element of this same vector.
    for (const Alternative& alternative : field.alternatives) {
        if (alternative.record.empty())
            continue;
        uint32_t value = 0;
        SchemaTokenValue(table, alternative.name, &value);
        const std::string accessor =
            object + "->Get" + m_schema.FindRecord(alternative.record)->Interface().substr(1) + "()";
        const std::string at = TripQuote(what + ":" + alternative.name);
        if (&alternative == &chosen && held)
            WriteSub(chosen.record, chosen.name, accessor, checked, what + ":" + chosen.name, xml);
        else if (value == chosenValue && !chosen.record.empty())
            Check(checked, "c.Present(" + at + ", " + accessor + ");");
        else
            Check(checked, "c.Absent(" + at + ", " + accessor + ");");
    }
}

// Writes one document of a definition and its check function, and adds the row that ties them
// together. The state of the previous case is replaced first, as all the writers below read the
// instance, the namespace and the name stack.
void CRoundTrip::WriteCase(const Record& record, uint32_t instance) {
    const std::string id = "s_" + m_base + "Trip" + std::to_string(m_caseCount++);
    const std::string shortName = "V" + std::to_string(instance);
    m_instance = instance;
    m_nameSpace = "RoundTrip." + record.name;
    m_names = {shortName};
    // The casts to void keep the function free of unused-parameter warnings when the record leaves
    // no checks.
    m_code << "\nvoid " << id << "(CContentRoundTripCheck& c, const IContentDef* def) {\n"
           << "    const auto* o0 = static_cast<const " << record.Interface() << "*>(def);\n    (void)c;\n"
           << "    (void)o0;\n";
    m_indent = "    ";
    TripXml xml;
    // Each check function has its own scope, so the numbering can start again; o0 is the
    // definition.
    m_objects = 0;
    WriteRecord(record, "o0", true, "", &xml);
    m_code << "}\n";
    // The document is stored as two literals, attributes and children, and the definition's
    // element is not written here.
    m_cases << "    {" << record.type << "u, " << TripQuote(record.name) << ", u" << TripQuote(m_nameSpace) << ", u"
            << TripQuote(shortName) << ", " << TripQuote(xml.attributes) << ", " << TripQuote(xml.children) << ", "
            << id << "},\n";
}

// Runs all cases first and assembles the file afterwards, because the list of unchecked records,
// the file table and the case table are complete only then.
std::string CRoundTrip::Source() {
    for (const Record& record : m_schema.records) {
        if (record.kind != RecordKind::Def || record.type >= 117)
            continue;
        // Instances until every alternative of the variants it holds is written.
        std::set<std::string> seen;
        // At least one document per definition, then more while an alternative is still uncovered,
        // up to 100, as some may be out of reach. For one variant with three plain alternatives,
        // not yet covered elsewhere, this gives V0, V1 and V2.
        for (uint32_t instance = 0; instance == 0 || (instance < 100 && Pending(record, &seen)); ++instance) {
            WriteCase(record, instance);
            // Pending leaves the visited records in the set, and with them it would answer false
            // at once the next time.
            seen.clear();
        }
    }
    std::stringstream out;
    out << "// Written by Apps/ContentSchema from the schema tables of Game/Content/Schema;\n"
           "// edit the tables, not this file. The documents of the round trip and the\n"
           "// checks of what the accessors read back (Game/Content/ContentRoundTripCheck.h).\n";
    std::string unchecked;
    // Names the records that no check has read in a comment of the output, so a gap in the
    // coverage can be seen there.
    for (const Record& record : m_schema.records) {
        if (!m_checked.count(record.name))
            unchecked += " " + record.name;
    }
    if (!unchecked.empty())
        out << "// Records no check reads (no definition holds them):" << unchecked << "\n";
    out << "\n#include \"Game/Content/" << m_base << "Classes.h\"\n#include \"Game/Content/ContentRoundTripCheck.h\"\n\n"
        << "namespace Content {\nnamespace {\n";
    out << m_code.str();
    out << "\nconst ContentRoundTripCase s_" << m_base << "TripCases[] = {\n" << m_cases.str() << "};\n";
    // Entry 0 is the empty string; the file references in the documents count from 1.
    out << "\nconst char16_t* const s_" << m_base << "TripFiles[] = {\n    u\"\",\n";
    for (const std::string& file : m_files)
        out << "    u\"" << file << "\",\n";
    out << "};\n\nconst FieldSpec* const s_" << m_base << "TripSpecs[CONTENT_TYPES_BASIC] = {\n";
    // A spec table of its own, in the same form as the registry's, because the registry is written
    // for the main schema alone and this file is written for both.
    std::vector<std::string> specs(117, "nullptr");
    const Record* condition = m_schema.FindRecord("Condition");
    for (const Record& record : m_schema.records) {
        if (record.kind == RecordKind::Def && record.type < 117)
            specs[record.type] = "&g_spec" + record.name;
    }
    for (const std::string& spec : specs)
        out << "    " << spec << ",\n";
    out << "};\n\n}  // namespace\n\nconst ContentRoundTripData& " << m_base << "RoundTrip() {\n"
        << "    static const ContentRoundTripData s_data = {s_" << m_base << "TripCases, uint32_t(std::size(s_"
        << m_base << "TripCases)), s_" << m_base << "TripSpecs, " << (condition ? "&g_specCondition" : "nullptr")
        << ", s_" << m_base << "TripFiles, uint32_t(std::size(s_" << m_base << "TripFiles))};\n"
        << "    return s_data;\n}\n\n}  // namespace Content\n";
    return out.str();
}

// Writes only when the text changed, so an unchanged output rebuilds nothing.
bool SchemaWriteFile(const std::string& path, const std::string& text) {
    // Both streams are binary, so the comparison is byte for byte and no line ends are translated.
    // A file that does not exist yet goes straight to the writing.
    std::ifstream in(path, std::ios::binary);
    if (in) {
        const std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (old == text)
            return true;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closed before the test, so that a failure while the last buffered text is flushed is noticed
    // too.
    out.close();
    if (!out) {
        fprintf(stderr, "ContentSchema: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

// Exit code 0 means all four files are up to date, 1 that the schema has errors, and 2 a wrong
// call or a file that could not be read or written.
int main(int argc, char** argv) {
    if (argc < 5 || (std::string(argv[1]) != "main" && std::string(argv[1]) != "test")) {
        fprintf(stderr, "usage: ContentSchema <main|test> <out folder> <base name> <schema file>...\n");
        return 2;
    }
    const bool main = std::string(argv[1]) == "main";
    const std::string folder = argv[2], base = argv[3];
    Schema schema;
    // All files go into one schema before any check, so they may refer to each other and their
    // order does not matter for names. It does set the order of the output.
    for (int index = 4; index < argc; ++index) {
        std::ifstream in(argv[index], std::ios::binary);
        if (!in) {
            fprintf(stderr, "ContentSchema: cannot read %s\n", argv[index]);
            return 2;
        }
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SchemaRead(&schema, argv[index], text);
    }
    // The cross checks need a complete schema: a record or field dropped by a read error would
    // bring follow-up errors at each place that names it.
    if (schema.errors.empty())
        SchemaCheck(&schema);
    for (const std::string& error : schema.errors)
        fprintf(stderr, "%s\n", error.c_str());
    // The writers follow lookups without null tests, so they must not run on a schema with errors.
    // The existing output files stay as they are.
    if (!schema.errors.empty())
        return 1;
    std::stringstream interfaces, classes, source;
    SchemaWriteInterfaces(schema, interfaces);
    SchemaWriteClasses(schema, base, classes);
    SchemaWriteSource(schema, base, main, source);
    // Stops at the first file that fails; those before it stay written. The round trip is
    // generated last, and only if the other three files went well.
    const bool written = SchemaWriteFile(folder + "/" + base + "Interfaces.h", interfaces.str()) &&
                         SchemaWriteFile(folder + "/" + base + "Classes.h", classes.str()) &&
                         SchemaWriteFile(folder + "/" + base + "Tables.cpp", source.str()) &&
                         SchemaWriteFile(folder + "/" + base + "RoundTrip.cpp", CRoundTrip(schema, base).Source());
    return written ? 0 : 2;
}
