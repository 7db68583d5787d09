#pragma once
// The round trip of the schema: Apps/ContentSchema writes, per definition
// record, documents with every field set to a value of its own and the
// checks that the generated accessors read each value back
// (<base>RoundTrip.cpp beside the generated classes). The test program
// parses the documents into a pool and runs the checks through
// CContentRoundTripCheck, which collects what read back wrong; the
// definitions' load benchmark loads the same documents.

#include "Game/Content/ContentFields.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace Content {

class CPool;
class IContentDef;
class CContentRoundTripCheck;

// One definition of the documents: its type, record, namespace and short
// name, the attributes after its Name and its child elements, and the
// checks of what it holds.
struct ContentRoundTripCase {
    uint32_t type;
    const char* record;
    const char16_t* nameSpace;
    const char16_t* shortName;
    const char* attributes;
    const char* children;
    void (*check)(CContentRoundTripCheck& check, const IContentDef* def);
};

// What a schema's round trip needs: the cases, the field specs by content
// type and the conditions spec to parse them with, and the file references
// that file fields name by index.
struct ContentRoundTripData {
    const ContentRoundTripCase* cases;
    uint32_t caseCount;
    const FieldSpec* const* specs;
    const FieldSpec* conditionSpec;
    const char16_t* const* files;
    uint32_t fileCount;
};

// The round trips of the content schema and of the generator's test schema.
const ContentRoundTripData& ContentRoundTrip();
const ContentRoundTripData& ContentTestRoundTrip();

// The documents of the cases, one per namespace in the order of the names
// (the parse's namespace records must be sorted): the names and the texts.
struct ContentRoundTripDocuments {
    std::vector<std::u16string> names;
    std::vector<std::string> texts;
};
ContentRoundTripDocuments ContentRoundTripWriteDocuments(const ContentRoundTripData& data);

// The definition of a case in the pool, or null.
const IContentDef* ContentRoundTripFind(const CPool& pool, const ContentRoundTripCase& trip);

// The checks the generated code calls; "what" is the field's path in the
// definition ("Box.Size", "Boxes[1]"). Each mismatch adds a line.
class CContentRoundTripCheck {
public:
    explicit CContentRoundTripCheck(const CPool& pool) : m_pool(pool) {}

    const std::vector<std::string>& Failures() const { return m_failures; }
    void ClearFailures() { m_failures.clear(); }

    void Ints(const char* what, std::initializer_list<int64_t> actual, std::initializer_list<int64_t> expected);
    void Floats(const char* what, std::initializer_list<float> actual, std::initializer_list<float> expected);
    void U64(const char* what, uint64_t actual, uint64_t expected);
    // The text of a string; a null expected text wants a null string.
    void Text(const char* what, CStrPtr actual, const char16_t* expected);
    void Name(const char* what, const ContentName& actual, const char16_t* full, const char16_t* shortName);
    void GuidIs(const char* what, const Guid& actual, const char16_t* text);
    // The definition of the full name; a null name wants a null target.
    void Target(const char* what, const void* actual, uint32_t type, const char16_t* fullName);
    // Whether a record is there (failing when it is not), or must not be.
    bool Present(const char* what, const void* actual);
    void Absent(const char* what, const void* actual);
    void Token32(const char* what, uint32_t actual, const char16_t* text);
    void Token64(const char* what, uint64_t actual, const char16_t* text);
    void Time(const char* what, Time64 actual, int64_t milliseconds);
    // The content type of the row the text names.
    void ValueType(const char* what, uint32_t actual, const char16_t* row);
    void ValueInteger(const char* what, const ContentValue& actual, const char16_t* row, int32_t expected);

private:
    void Fail(const char* what, const std::string& actual, const std::string& expected);

    const CPool& m_pool;
    std::vector<std::string> m_failures;
};

}  // namespace Content
