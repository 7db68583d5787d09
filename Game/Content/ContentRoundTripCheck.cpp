// The round trip's documents and checks (ContentRoundTripCheck.h).
#include "Game/Content/ContentRoundTripCheck.h"

#include "Core/Basics/GuidText.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentPool.h"
#include "Game/Content/ContentTypes.h"
#include "Game/Content/ContentValue.h"
#include "Services/Token/Token.h"

#include <cstring>
#include <map>

namespace Content {

namespace {

// Turns a table of cases into one XML text per namespace, finds the parsed definitions again in a
// pool, and compares what their accessors read with what was written. A check that fails passes
// both sides as text to Fail, which appends a line to m_failures; a check that holds leaves no
// trace. The text helpers here serve both writing and reporting. Narrowing loses information: a
// null becomes a visible marker and a code unit of 0x80 or above becomes a question mark.
std::string RoundTripNarrow(const char16_t* text) {
    if (!text)
        return "<null>";
    std::string out;
    for (; *text; ++text)
        out += *text < 0x80 ? char(*text) : '?';
    return out;
}

// The element name of a definition type: its type name and "Def".
std::string RoundTripElement(uint32_t type) {
    const char16_t* name = nullptr;
    // A type without a name in the table gives an empty string, not a bare "Def".
    if (!ContentTypeNameTableGet().FindString(int(type), &name))
        return {};
    return RoundTripNarrow(name) + "Def";
}

template <class T>
std::string RoundTripList(std::initializer_list<T> values) {
    std::string text;
    for (const T& value : values)
        text += (text.empty() ? "" : ", ") + std::to_string(value);
    return "{" + text + "}";
}

const IContentDef* RoundTripFindFull(const CPool& pool, uint32_t type, const std::u16string& full) {
    // Splits at the last dot, so "A.B.C" is looked up as "C" in "A.B"; a name without a dot finds
    // nothing.
    const size_t dot = full.rfind(u'.');
    if (dot == std::u16string::npos)
        return nullptr;
    const std::u16string nameSpace = full.substr(0, dot);
    // Points into the caller's string, while the namespace is a local copy; both stay alive until
    // the lookup returns.
    const char16_t* shortName = full.c_str() + dot + 1;
    return pool.FindTyped(type, CStrPtr{nameSpace.c_str(), CStrPtr::Hash(nameSpace.c_str())},
                          CStrPtr{shortName, CStrPtr::Hash(shortName)});
}

}  // namespace

ContentRoundTripDocuments ContentRoundTripWriteDocuments(const ContentRoundTripData& data) {
    // The map's ordering sorts the documents by namespace; within one namespace the definitions
    // keep the order of the cases.
    std::map<std::u16string, std::string> bodies;
    for (uint32_t index = 0; index < data.caseCount; ++index) {
        const ContentRoundTripCase& trip = data.cases[index];
        const std::string element = RoundTripElement(trip.type);
        // Attributes and children go in verbatim. No space is added after the Name, so the
        // attributes must begin with their own.
        bodies[trip.nameSpace] += "<" + element + " Name=\"" + RoundTripNarrow(trip.shortName) + "\"" +
                                  trip.attributes + ">" + trip.children + "</" + element + ">";
    }
    ContentRoundTripDocuments documents;
    for (const auto& [name, body] : bodies) {
        documents.names.push_back(name);
        documents.texts.push_back("<Content Name=\"" + RoundTripNarrow(name.c_str()) + "\">" + body + "</Content>");
    }
    return documents;
}

const IContentDef* ContentRoundTripFind(const CPool& pool, const ContentRoundTripCase& trip) {
    return RoundTripFindFull(pool, trip.type, std::u16string(trip.nameSpace) + u"." + trip.shortName);
}

void CContentRoundTripCheck::Fail(const char* what, const std::string& actual, const std::string& expected) {
    m_failures.push_back(std::string(what) + ": read " + actual + ", wrote " + expected);
}

void CContentRoundTripCheck::Ints(const char* what, std::initializer_list<int64_t> actual,
                                  std::initializer_list<int64_t> expected) {
    // The texts of integers are exact, so equal texts mean equal values and equal lengths.
    if (RoundTripList(actual) != RoundTripList(expected))
        Fail(what, RoundTripList(actual), RoundTripList(expected));
}

void CContentRoundTripCheck::Floats(const char* what, std::initializer_list<float> actual,
                                    std::initializer_list<float> expected) {
    // The sizes are compared first because std::equal reads as many expected values as there are
    // actual ones. Values must match exactly; std::to_string prints six decimals, so a reported
    // pair can look the same.
    if (actual.size() != expected.size() || !std::equal(actual.begin(), actual.end(), expected.begin()))
        Fail(what, RoundTripList(actual), RoundTripList(expected));
}

void CContentRoundTripCheck::U64(const char* what, uint64_t actual, uint64_t expected) {
    if (actual != expected)
        Fail(what, std::to_string(actual), std::to_string(expected));
}

void CContentRoundTripCheck::Text(const char* what, CStrPtr actual, const char16_t* expected) {
    // Two different characters outside ASCII both narrow to a question mark, so the hash of the
    // full text has to agree as well. A null expected text has no hash to compare.
    const bool same = RoundTripNarrow(actual.m_str) == RoundTripNarrow(expected) &&
                      (!expected || actual.m_hash == CStrPtr::Hash(expected));
    if (!same)
        Fail(what, RoundTripNarrow(actual.m_str), RoundTripNarrow(expected));
}

void CContentRoundTripCheck::Name(const char* what, const ContentName& actual, const char16_t* full,
                                  const char16_t* shortName) {
    Text(what, actual.m_full, full);
    Text(what, actual.m_short, shortName);
}

void CContentRoundTripCheck::GuidIs(const char* what, const Guid& actual, const char16_t* text) {
    Guid expected{};
    char16_t read[64];
    GuidFormat(read, 64, actual);
    if (!GuidFromStr(text, &expected) || memcmp(&actual, &expected, sizeof(Guid)))
        Fail(what, RoundTripNarrow(read), RoundTripNarrow(text));
}

void CContentRoundTripCheck::Target(const char* what, const void* actual, uint32_t type, const char16_t* fullName) {
    const void* expected = fullName ? RoundTripFindFull(m_pool, type, fullName) : nullptr;
    // A name missing from the pool is reported by itself; otherwise a null target would equal the
    // null lookup and pass.
    if (fullName && !expected)
        Fail(what, "no definition", RoundTripNarrow(fullName));
    else if (actual != expected)
        Fail(what, actual ? "another target" : "null", RoundTripNarrow(fullName));
}

bool CContentRoundTripCheck::Present(const char* what, const void* actual) {
    if (!actual)
        Fail(what, "null", "a record");
    return actual != nullptr;
}

void CContentRoundTripCheck::Absent(const char* what, const void* actual) {
    if (actual)
        Fail(what, "a record", "null");
}

void CContentRoundTripCheck::Token32(const char* what, uint32_t actual, const char16_t* text) {
    U64(what, actual, Token32FromStr(text));
}

void CContentRoundTripCheck::Token64(const char* what, uint64_t actual, const char16_t* text) {
    U64(what, actual, Token64FromStr(text));
}

void CContentRoundTripCheck::Time(const char* what, Time64 actual, int64_t milliseconds) {
    Ints(what, {Time64Get(actual)}, {milliseconds});
}

void CContentRoundTripCheck::ValueType(const char* what, uint32_t actual, const char16_t* row) {
    // An unknown row becomes -1, which no unsigned 32-bit type equals once widened, so it fails.
    const CnTypeName* found = ContentTypeTableGet().Find(row);
    Ints(what, {actual}, {found ? int64_t(found->type) : -1});
}

void CContentRoundTripCheck::ValueInteger(const char* what, const ContentValue& actual, const char16_t* row,
                                          int32_t expected) {
    ValueType(what, actual.m_type, row);
    Ints(what, {ContentValueGetInteger(actual)}, {expected});
}

}  // namespace Content
