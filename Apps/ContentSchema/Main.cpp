// The content schema generator: reads the schema tables of
// Game/Content/Schema (docs/content-model.md gives their format) and writes
// the definition interfaces, the classes, the field specs and the token
// tables of the content module.
//
//   ContentSchema <main|test> <out folder> <base name> <schema file>...
//
// writes <base name>Interfaces.h, <base name>Classes.h (classes, specs
// and tables) and <base name>Tables.cpp. "main" also writes the field-spec
// table by content type and the token-table registry; "test" builds a
// schema of its own for the generator's tests.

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
    None,        // holds nothing
};

enum class Element { None, Sub, Target, Value };

struct Kind {
    const char* word;
    const char* constant;
    const char* member;  // C++ type of the member; null: none
    Form form;
    Element element = Element::None;
    const char* elementType = nullptr;
};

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
};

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
    std::string file;
    int line = 0;
};

struct TokenTable {
    std::string name;
    std::string constants;  // prefix of the enumerators in code, empty for none
    std::vector<std::pair<std::string, uint32_t>> tokens;
    Place place;
};

struct Alternative {
    std::string name;
    std::string record;  // empty: no record
};

struct Field {
    std::string name;
    const Kind* kind = nullptr;
    std::vector<std::string> args;  // the kind's words after it
    std::string defaultText;
    bool hasDefault = false;
    std::string accessor;           // empty: "Get" and the name
    bool noAccessor = false;
    bool byPointer = false;         // a value returned by its address
    std::vector<std::string> access{"count", "index"};  // arrays
    std::vector<Alternative> alternatives;               // variants
    std::string member;             // the class member, empty for the header's fields
    Place place;
};

enum class RecordKind { Def, Sub, Plain };

struct Record {
    std::string name;
    std::string cls;
    RecordKind kind = RecordKind::Sub;
    uint32_t type = 152;
    bool guid = true;
    bool trackRefSources = false;
    std::string handFile;
    std::vector<Field> fields;
    std::vector<std::string> hands;  // hand-written accessor declarations
    Place place;

    std::string Interface() const { return "I" + cls.substr(1); }
};

struct Schema {
    std::vector<TokenTable> tables;
    std::vector<Record> records;
    std::vector<std::string> errors;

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
        if (at >= line.size() || line[at] == '#')
            break;
        std::string word;
        if (line[at] == '"') {
            size_t end = line.find('"', at + 1);
            if (end == std::string::npos)
                end = line.size();
            word = line.substr(at + 1, end - at - 1);
            at = end + 1;
            words.push_back(word.empty() ? std::string("\"\"") : word);
            continue;
        }
        while (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != '\r')
            word += line[at++];
        words.push_back(word);
    }
    return words;
}

bool SchemaNumber(const std::string& word, uint32_t* value) {
    if (word.empty() || word[0] < '0' || word[0] > '9')
        return false;
    char* end = nullptr;
    const unsigned long long number = strtoull(word.c_str(), &end, 0);
    if (*end || number > 0xFFFFFFFFull)
        return false;
    *value = uint32_t(number);
    return true;
}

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
    std::string joined;
    for (const std::string& word : words)
        joined += word + " ";
    std::stringstream pairs(joined);
    std::string pair;
    while (std::getline(pairs, pair, ',')) {
        std::vector<std::string> parts = SchemaWords(pair);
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
    field.name = words[0];
    field.place = place;
    field.kind = words.size() > 1 ? SchemaKind(words[1]) : nullptr;
    if (!SchemaIdentifier(field.name) || !field.kind) {
        schema->Error(place, "a field is \"Name kind ...\" with a known kind");
        return;
    }
    size_t at = 2;
    for (; at < words.size(); ++at) {
        const std::string& word = words[at];
        if (word == "=" || word == "get" || word == "pointer" || word == "access")
            break;
        field.args.push_back(word);
    }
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
            field.access.clear();
            std::stringstream list(words[++at]);
            for (std::string item; std::getline(list, item, ',');)
                field.access.push_back(item);
        } else {
            schema->Error(place, "unknown word " + word);
        }
    }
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
// sub <Name> <Class> [hand <file>]
// plain <Name> <Class>
bool SchemaReadRecordLine(Schema* schema, Record* record, const std::vector<std::string>& words,
                          const Place& place) {
    record->place = place;
    size_t at = 1;
    if (words[0] == "def") {
        record->kind = RecordKind::Def;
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
    if (!SchemaIdentifier(record->name) || record->cls.size() < 2 || record->cls[0] != 'C' ||
        !SchemaIdentifier(record->cls)) {
        schema->Error(place, "a record needs a name and a class named C...");
        return false;
    }
    for (at += 2; at < words.size(); ++at) {
        if (words[at] == "noguid")
            record->guid = false;
        else if (words[at] == "track-ref-sources")
            record->trackRefSources = true;
        else if (words[at] == "hand" && at + 1 < words.size())
            record->handFile = words[++at];
        else
            schema->Error(place, "unknown word " + words[at]);
    }
    if (record->kind == RecordKind::Def)
        SchemaAddHeader(record);
    return true;
}

void SchemaRead(Schema* schema, const std::string& path, const std::string& text) {
    std::stringstream lines(text);
    std::string line;
    Place place{path, 0};
    TokenTable* table = nullptr;
    Record* record = nullptr;
    bool skipping = false;  // the rest of a record whose first line failed
    while (std::getline(lines, line)) {
        ++place.line;
        const std::vector<std::string> words = SchemaWords(line);
        if (words.empty())
            continue;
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
            if (!SchemaReadRecordLine(schema, record, words, place)) {
                schema->records.pop_back();
                record = nullptr;
                skipping = true;
            }
        } else {
            schema->Error(place, "expected tokens, def, sub or plain");
        }
    }
    if (table || record || skipping)
        schema->Error(place, "missing end");
}

// ---------------------------------------------------------------------------
// Checks across the schema.

std::string SchemaTableId(const std::string& name) {
    std::string id;
    for (char c : name)
        id += c == '.' ? '_' : c;
    return id;
}

// Whether the table has the token, and its value.
bool SchemaTokenValue(const TokenTable& table, const std::string& token, uint32_t* value) {
    for (const auto& pair : table.tokens) {
        if (pair.first == token) {
            if (value)
                *value = pair.second;
            return true;
        }
    }
    return false;
}

void SchemaCheckField(Schema* schema, const Record& record, const Field& field) {
    const Form form = field.kind->form;
    const std::string kind = field.kind->word;
    auto needRecord = [&](size_t index) {
        if (field.args.size() <= index || !schema->FindRecord(field.args[index]))
            schema->Error(field.place, field.name + ": " + kind + " names an unknown record");
    };
    if (kind == "enum" || kind == "flags") {
        if (field.args.empty() || !schema->FindTable(field.args[0]))
            schema->Error(field.place, field.name + ": unknown token table");
        uint32_t value = 0;
        if (kind == "enum" && field.hasDefault && !SchemaNumber(field.defaultText, &value))
            schema->Error(field.place, field.name + ": an enumeration's default is a number");
    } else if (form == Form::Target || kind == "ref_array" || form == Form::Sub || kind == "struct_array" ||
               form == Form::Conditions) {
        needRecord(0);
    } else if (form == Form::Variant) {
        const Field* tag = nullptr;
        for (const Field& other : record.fields) {
            if (!field.args.empty() && other.name == field.args[0])
                tag = &other;
        }
        const TokenTable* table = tag && std::string(tag->kind->word) == "enum" && !tag->args.empty()
                                      ? schema->FindTable(tag->args[0])
                                      : nullptr;
        if (!table)
            schema->Error(field.place, field.name + ": a variant's tag is an enumeration field of the record");
        for (const Alternative& alternative : field.alternatives) {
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
        const Record* group = schema->FindRecord(field.args.empty() ? "" : field.args[0]);
        const bool shaped = group && group->fields.size() >= 3 &&
                            std::string(group->fields[1].kind->word) == "struct_array" &&
                            std::string(group->fields[2].kind->word) == "struct_array";
        if (!shaped)
            schema->Error(field.place, field.name + ": a conditions record holds an operator and two arrays");
    }
}

void SchemaCheck(Schema* schema) {
    std::set<std::string> names, tables;
    for (const TokenTable& table : schema->tables) {
        if (!tables.insert(table.name).second)
            schema->Error(table.place, "token table " + table.name + " twice");
        if (table.tokens.empty())
            schema->Error(table.place, "token table " + table.name + " is empty");
    }
    std::map<uint32_t, std::string> types;
    for (Record& record : schema->records) {
        if (!names.insert(record.name).second)
            schema->Error(record.place, "record " + record.name + " twice");
        if (record.kind == RecordKind::Def && !types.emplace(record.type, record.name).second)
            schema->Error(record.place, "content type " + std::to_string(record.type) + " twice");
        std::set<std::string> members;
        for (Field& field : record.fields) {
            if (field.member.empty() && (field.kind->member || field.kind->form == Form::Conditions))
                field.member = "m_" + field.name;
            if (!field.member.empty() && !members.insert(field.member).second)
                schema->Error(field.place, "field " + field.name + " twice");
        }
    }
    for (const Record& record : schema->records) {
        for (const Field& field : record.fields)
            SchemaCheckField(schema, record, field);
        if (record.kind == RecordKind::Plain && !record.hands.empty())
            schema->Error(record.place, "a plain record has no accessors");
        if (!record.hands.empty() && record.handFile.empty())
            schema->Error(record.place, "hand-written accessors need the hand file");
    }
}

// ---------------------------------------------------------------------------
// Output.

std::string Wide(const std::string& text) {
    return "u\"" + text + "\"";
}

// The C++ type that names a record in an accessor's result.
std::string SchemaResultOf(const Schema& schema, const std::string& recordName) {
    const Record* record = schema.FindRecord(recordName);
    return record->kind == RecordKind::Plain ? "const " + record->cls + "*" : "const " + record->Interface() + "*";
}

// From a stored object pointer to the result type.
std::string SchemaCastOf(const Schema& schema, const std::string& recordName, const std::string& pointer) {
    const Record* record = schema.FindRecord(recordName);
    return "static_cast<const " + record->cls + "*>(" + pointer + ")";
}

struct Accessor {
    std::string declaration;  // "uint32_t GetX() const"
    std::string body;         // the statements
};

std::string SchemaAccessorName(const Field& field) {
    return field.accessor.empty() ? "Get" + field.name : field.accessor;
}

void SchemaArrayAccessors(const Schema& schema, const Field& field, std::vector<Accessor>* out) {
    const std::string name = SchemaAccessorName(field);
    const std::string member = field.member;
    std::string elementResult, elementValue, pointerResult;
    switch (field.kind->element) {
    case Element::Sub:
        elementResult = SchemaResultOf(schema, field.args[0]);
        elementValue = SchemaCastOf(schema, field.args[0], member + ".m_data[index]");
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
    const std::string none = field.kind->element == Element::Value ? elementResult + "{}" : "nullptr";
    for (const std::string& item : field.access) {
        if (item == "count") {
            out->push_back({"uint32_t " + name + "Count() const", "return " + member + ".m_count;"});
        } else if (item == "index") {
            out->push_back({elementResult + " " + name + "(uint32_t index) const",
                            "ASSERTMSG(index < " + member + ".m_count, \"index < m_count\");\n    if (index >= " + member +
                                ".m_count)\n        return " + none + ";\n    return " + elementValue + ";"});
        } else if (item == "pointer") {
            out->push_back({pointerResult + " " + name + "Array() const", "return " + member + ".m_data;"});
        }
    }
}

void SchemaFieldAccessors(const Schema& schema, const Record& record, const Field& field,
                          std::vector<Accessor>* out) {
    if (field.noAccessor)
        return;
    const std::string name = SchemaAccessorName(field);
    const std::string member = field.member;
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
        out->push_back({SchemaResultOf(schema, field.args[0]) + " " + name + "() const", "return &" + member + ";"});
        break;
    case Form::Array:
        SchemaArrayAccessors(schema, field, out);
        break;
    case Form::Variant: {
        const Field* tag = nullptr;
        for (const Field& other : record.fields) {
            if (other.name == field.args[0])
                tag = &other;
        }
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

void SchemaWriteInterfaces(const Schema& schema, std::ostream& out) {
    out << SchemaHeaderStart("The content definitions' interfaces: the accessors game code reads them by.");
    out << "#include \"Game/Content/ContentSpec.h\"\n\nnamespace Content {\n\n";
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
        const std::string base = record.kind == RecordKind::Def ? " : public IContentDef" : "";
        out << "\n// " << record.name << "\nclass " << record.Interface() << base << " {\npublic:\n";
        for (const Accessor& accessor : SchemaAccessors(schema, record))
            out << "    virtual " << accessor.declaration << " = 0;\n";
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
// conditions record) comes before the records that hold it.
std::vector<const Record*> SchemaClassOrder(const Schema& schema) {
    std::vector<const Record*> first, rest;
    std::set<std::string> held;
    for (const Record& record : schema.records) {
        for (const Field& field : record.fields) {
            if (field.kind->form == Form::Conditions)
                held.insert(field.args[0]);
        }
    }
    for (const Record& record : schema.records)
        (held.count(record.name) ? first : rest).push_back(&record);
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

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
        else
            out << "class " << record.cls << " final : public " << record.Interface() << " {\npublic:\n";
        for (const Field& field : record.fields) {
            if (field.kind->member && field.member.rfind("m_header", 0) != 0)
                out << "    " << field.kind->member << " " << field.member << ";\n";
            else if (field.kind->form == Form::Conditions)
                out << "    " << schema.FindRecord(field.args[0])->cls << " " << field.member << ";\n";
        }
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
    if (field.member.empty())
        return "0";
    return "uint32_t(offsetof(" + record.cls + ", " + field.member + "))";
}

std::string SchemaSpecRef(const Schema& schema, const std::string& name) {
    return "&g_spec" + schema.FindRecord(name)->name;
}

// The type data of a field: its definition, and the expression of the entry.
std::string SchemaTypeData(const Schema& schema, const Record& record, const Field& field, std::ostream& out) {
    const std::string id = "s_data" + record.name + "_" + field.name;
    const std::string kind = field.kind->word;
    auto has = [&](const char* word) {
        for (const std::string& arg : field.args) {
            if (arg == word)
                return true;
        }
        return false;
    };
    auto keyOf = [&]() {
        for (size_t index = 0; index + 1 < field.args.size(); ++index) {
            if (field.args[index] == "key")
                return field.args[index + 1];
        }
        return std::string("Name");
    };
    if (kind == "struct" || kind == "struct_array")
        return SchemaSpecRef(schema, field.args[0]);
    if (kind == "ref") {
        const std::string flags = std::string(has("optional") ? " | FIELD_REF_FLAG_OPTIONAL" : "") +
                                  (has("inline") ? " | FIELD_REF_FLAG_INLINE" : "") +
                                  (has("variable") ? " | FIELD_REF_FLAG_VARIABLE" : "");
        out << "const FieldRefData " << id << " = {" << SchemaSpecRef(schema, field.args[0]) << ", 0u" << flags
            << "};\n";
    } else if (kind == "ref_array") {
        out << "const FieldRefArrayData " << id << " = {" << Wide(keyOf()) << ", "
            << SchemaSpecRef(schema, field.args[0]) << ", " << (has("optional") ? "FIELD_REF_FLAG_OPTIONAL" : "0u")
            << "};\n";
    } else if (kind == "string_array") {
        out << "const FieldStringArrayData " << id << " = {" << Wide(keyOf()) << ", "
            << (has("optional") ? "FIELD_OPTIONAL_FLAG" : "0u") << "};\n";
    } else if (kind == "character_name" || kind == "gadget_name") {
        out << "const FieldNameData " << id << " = {" << (has("optional") ? "FIELD_OPTIONAL_FLAG" : "0u") << "};\n";
    } else if (kind == "enum") {
        out << "const FieldEnumData " << id << " = {"
            << (field.hasDefault ? field.defaultText + "u" : std::string("FIELD_ENUM_REQUIRED")) << ", &g_tokens"
            << SchemaTableId(field.args[0]) << "};\n";
    } else if (kind == "flags") {
        out << "const FieldFlagsData " << id << " = {&g_tokens" << SchemaTableId(field.args[0]) << "};\n";
    } else if (kind == "variant") {
        out << "const FieldVariantAlternative " << id << "Alternatives[] = {\n";
        for (const Alternative& alternative : field.alternatives)
            out << "    {" << Wide(alternative.name) << ", "
                << (alternative.record.empty() ? "nullptr" : SchemaSpecRef(schema, alternative.record)) << "},\n";
        out << "};\nconst FieldVariantData " << id << " = {" << Wide(field.args[0]) << ", "
            << field.alternatives.size() << "u, " << id << "Alternatives};\n";
    } else if (kind == "conditions") {
        const Record* group = schema.FindRecord(field.args[0]);
        out << "const FieldConditionsData " << id << " = {" << SchemaOffset(*group, group->fields[0]) << ", "
            << SchemaOffset(*group, group->fields[1]) << ", " << SchemaOffset(*group, group->fields[2]) << "};\n";
    } else if (kind == "value") {
        out << "const FieldValueData " << id << " = {" << Wide(field.args[0]) << "};\n";
    } else if (kind == "map_file") {
        out << "const FieldMapFileData " << id << " = {" << Wide(field.args[0]) << ", " << Wide(field.args[1])
            << "};\n";
    } else {
        return "nullptr";
    }
    return "&" + id;
}

void SchemaWriteTokenTables(const Schema& schema, std::ostream& out) {
    for (const TokenTable& table : schema.tables) {
        const std::string id = SchemaTableId(table.name);
        out << "\nconst TTokenPair<char16_t> s_pairs" << id << "[] = {\n";
        for (const auto& token : table.tokens)
            out << "    {" << Wide(token.first) << ", " << token.second << "},\n";
        out << "};\n";
    }
}

void SchemaWriteTokenObjects(const Schema& schema, std::ostream& out) {
    out << "\n// Built by static initialisers, in the order of the tables.\n";
    for (const TokenTable& table : schema.tables) {
        const std::string id = SchemaTableId(table.name);
        out << "const CTokenTable g_tokens" << id << "(" << table.tokens.size() << "u, s_pairs" << id << ");\n";
    }
}

void SchemaWriteRecordCode(const Schema& schema, const Record& record, std::ostream& out) {
    out << "\n// " << record.name << "\n";
    out << "void " << record.cls << "::Construct(void* object) {\n    new (object) " << record.cls << "();\n}\n";
    if (record.kind != RecordKind::Plain) {
        for (const Accessor& accessor : SchemaAccessors(schema, record)) {
            if (accessor.body.empty())
                continue;  // hand-written
            std::string declaration = accessor.declaration;
            const size_t open = declaration.find('(');
            const size_t nameStart = declaration.rfind(' ', open) + 1;
            declaration.insert(nameStart, record.cls + "::");
            out << declaration << " {\n    " << accessor.body << "\n}\n";
        }
    }
}

void SchemaWriteSpec(const Schema& schema, const Record& record, std::ostream& out) {
    std::stringstream entries;
    for (const Field& field : record.fields) {
        const std::string data = SchemaTypeData(schema, record, field, out);
        entries << "    {" << Wide(field.name) << ", " << field.kind->constant << ", " << SchemaOffset(record, field)
                << ", " << data << ", " << (field.hasDefault && std::string(field.kind->word) != "enum"
                                                ? Wide(field.defaultText)
                                                : std::string("nullptr"))
                << "},\n";
    }
    std::string fields = "nullptr";
    if (!record.fields.empty()) {
        out << "const FieldSpecEntry s_fields" << record.name << "[] = {\n" << entries.str() << "};\n";
        fields = "s_fields" + record.name;
    }
    out << "}  // namespace\n";
    const std::string type = record.kind == RecordKind::Def ? std::to_string(record.type) + "u" : "CONTENT_TYPE_SUBRECORD";
    out << "const FieldSpec g_spec" << record.name << " = {" << type << ", " << Wide(record.name) << ", "
        << (record.trackRefSources ? "FIELD_SPEC_FLAG_TRACK_REF_SOURCES" : "0u") << ", uint32_t(sizeof("
        << record.cls << ")), &" << record.cls << "::Construct, " << record.fields.size() << "u, " << fields
        << "};\nnamespace {\n";
    if (record.kind == RecordKind::Def)
        out << "static_assert(offsetof(" << record.cls << ", m_header) == CONTENT_DEF_HEADER_OFFSET);\n";
}

void SchemaWriteRegistry(const Schema& schema, std::ostream& out) {
    std::vector<std::string> names;
    for (const TokenTable& table : schema.tables)
        names.push_back(table.name);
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
    std::vector<std::string> specs(117, "nullptr");
    const Record* condition = nullptr;
    for (const Record& record : schema.records) {
        if (record.kind == RecordKind::Def && record.type < 117)
            specs[record.type] = "&g_spec" + record.name;
        if (record.name == "Condition")
            condition = &record;
    }
    out << "\nconst FieldSpec* const s_fieldSpec[CONTENT_TYPES_BASIC] = {\n";
    for (const std::string& spec : specs)
        out << "    " << spec << ",\n";
    out << "};\nconst FieldSpec* const s_conditionSpec = " << (condition ? "&g_specCondition" : "nullptr") << ";\n";
}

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
    if (main)
        SchemaWriteRegistry(schema, out);
    out << "\n}  // namespace Content\n";
}

// Writes only when the text changed, so an unchanged output rebuilds nothing.
bool SchemaWriteFile(const std::string& path, const std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (in) {
        const std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (old == text)
            return true;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        fprintf(stderr, "ContentSchema: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5 || (std::string(argv[1]) != "main" && std::string(argv[1]) != "test")) {
        fprintf(stderr, "usage: ContentSchema <main|test> <out folder> <base name> <schema file>...\n");
        return 2;
    }
    const bool main = std::string(argv[1]) == "main";
    const std::string folder = argv[2], base = argv[3];
    Schema schema;
    for (int index = 4; index < argc; ++index) {
        std::ifstream in(argv[index], std::ios::binary);
        if (!in) {
            fprintf(stderr, "ContentSchema: cannot read %s\n", argv[index]);
            return 2;
        }
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SchemaRead(&schema, argv[index], text);
    }
    if (schema.errors.empty())
        SchemaCheck(&schema);
    for (const std::string& error : schema.errors)
        fprintf(stderr, "%s\n", error.c_str());
    if (!schema.errors.empty())
        return 1;
    std::stringstream interfaces, classes, source;
    SchemaWriteInterfaces(schema, interfaces);
    SchemaWriteClasses(schema, base, classes);
    SchemaWriteSource(schema, base, main, source);
    const bool written = SchemaWriteFile(folder + "/" + base + "Interfaces.h", interfaces.str()) &&
                         SchemaWriteFile(folder + "/" + base + "Classes.h", classes.str()) &&
                         SchemaWriteFile(folder + "/" + base + "Tables.cpp", source.str());
    return written ? 0 : 2;
}
