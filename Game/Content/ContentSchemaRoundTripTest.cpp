// The schema's round trip: every definition record of the content schema and
// of the generator's test schema, written by the generator as documents with
// every field set to a value of its own, parsed by the real parser into a
// pool; every generated accessor must read its field's value back.
#include "Game/Content/ContentRoundTripCheck.h"

#include "Core/Basics/GuidText.h"
#include "Core/Basics/Str.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentParser.h"
#include "Game/Content/ContentPool.h"
#include "Game/Content/ContentTypes.h"
#include "Game/Content/ContentValue.h"
#include "Services/Token/Token.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Content {

namespace {

std::string RoundTripNarrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

std::u16string RoundTripText(const char16_t* text) {
    return text ? std::u16string(text) : std::u16string(u"<null>");
}

// The element name of a definition type: its type name and "Def".
std::string RoundTripElement(uint32_t type) {
    const char16_t* name = nullptr;
    if (!ContentTypeNameTableGet().FindString(int(type), &name))
        return {};
    return RoundTripNarrow(name) + "Def";
}

// The documents of a round trip, one per namespace, each holding its cases.
struct RoundTripDocuments {
    std::vector<std::u16string> names;
    std::vector<std::string> texts;
    std::vector<const char16_t*> namePointers;
    std::vector<ContentNamespaceRecord> records;
};

void RoundTripBuild(const ContentRoundTripData& data, RoundTripDocuments* documents) {
    std::map<std::u16string, std::string> bodies;
    for (uint32_t index = 0; index < data.caseCount; ++index) {
        const ContentRoundTripCase& trip = data.cases[index];
        const std::string element = RoundTripElement(trip.type);
        bodies[trip.nameSpace] += "<" + element + " Name=\"" + RoundTripNarrow(trip.shortName) + "\"" +
                                  trip.attributes + ">" + trip.children + "</" + element + ">";
    }
    for (const auto& [name, body] : bodies) {
        documents->names.push_back(name);
        documents->texts.push_back("<Content Name=\"" + RoundTripNarrow(name) + "\">" + body + "</Content>");
    }
    for (size_t index = 0; index < documents->names.size(); ++index) {
        documents->namePointers.push_back(documents->names[index].c_str());
        documents->records.push_back({documents->names[index].c_str(), uint32_t(documents->texts[index].size()),
                                      reinterpret_cast<const uint8_t*>(documents->texts[index].data())});
    }
}

std::unique_ptr<CPool> RoundTripParse(const ContentRoundTripData& data, RoundTripDocuments* documents) {
    RoundTripBuild(data, documents);
    ContentParseInput input{};
    input.namespaces = documents->namePointers.data();
    input.namespaceCount = unsigned(documents->namePointers.size());
    input.records = documents->records.data();  // sorted: the map ordered them
    input.recordCount = unsigned(documents->records.size());
    input.fileRefs = data.files;
    input.fileRefCount = data.fileCount;
    input.specs = data.specs;
    input.conditionSpec = data.conditionSpec;
    return std::unique_ptr<CPool>(ContentParseRun(input));
}

const IContentDef* RoundTripFind(const CPool& pool, uint32_t type, const std::u16string& nameSpace,
                                 const char16_t* shortName) {
    return pool.FindTyped(type, CStrPtr{nameSpace.c_str(), CStrPtr::Hash(nameSpace.c_str())},
                          CStrPtr{shortName, CStrPtr::Hash(shortName)});
}

void RoundTripRun(const ContentRoundTripData& data) {
    ASSERT_GT(data.caseCount, 0u);
    RoundTripDocuments documents;
    CLogCatcher log;
    std::unique_ptr<CPool> pool = RoundTripParse(data, &documents);
    for (const std::u16string& line : log.Texts(LOG_SEVERITY_ERROR))
        ADD_FAILURE() << RoundTripNarrow(line);
    CContentRoundTripCheck check(*pool);
    for (uint32_t index = 0; index < data.caseCount; ++index) {
        const ContentRoundTripCase& trip = data.cases[index];
        SCOPED_TRACE(std::string(trip.record) + " " + RoundTripNarrow(trip.nameSpace) + "." +
                     RoundTripNarrow(trip.shortName));
        const IContentDef* def = RoundTripFind(*pool, trip.type, trip.nameSpace, trip.shortName);
        if (!def) {
            ADD_FAILURE() << "the definition did not parse";
            continue;
        }
        EXPECT_EQ(def->GetContentType(), trip.type);
        trip.check(check, def);
    }
}

TEST(ContentSchemaRoundTrip, EveryAccessorReadsItsFieldBack) {
    RoundTripRun(ContentRoundTrip());
}

// The test schema holds a field of every kind.
TEST(ContentSchemaRoundTrip, EveryFieldKindReadsBack) {
    RoundTripRun(ContentTestRoundTrip());
}

}  // namespace

// ---------------------------------------------------------------------------
// The checks the generated code calls.

void CContentRoundTripCheck::Ints(const char* what, std::initializer_list<int64_t> actual,
                                  std::initializer_list<int64_t> expected) {
    EXPECT_EQ(std::vector<int64_t>(actual), std::vector<int64_t>(expected)) << what;
}

void CContentRoundTripCheck::Floats(const char* what, std::initializer_list<float> actual,
                                    std::initializer_list<float> expected) {
    EXPECT_EQ(std::vector<float>(actual), std::vector<float>(expected)) << what;
}

void CContentRoundTripCheck::U64(const char* what, uint64_t actual, uint64_t expected) {
    EXPECT_EQ(actual, expected) << what;
}

void CContentRoundTripCheck::Text(const char* what, CStrPtr actual, const char16_t* expected) {
    EXPECT_EQ(RoundTripNarrow(RoundTripText(actual.m_str)), RoundTripNarrow(RoundTripText(expected))) << what;
    if (expected) {
        EXPECT_EQ(actual.m_hash, CStrPtr::Hash(expected)) << what;
    }
}

void CContentRoundTripCheck::Name(const char* what, const ContentName& actual, const char16_t* full,
                                  const char16_t* shortName) {
    Text(what, actual.m_full, full);
    EXPECT_EQ(RoundTripNarrow(RoundTripText(actual.m_short.m_str)), RoundTripNarrow(shortName)) << what;
}

void CContentRoundTripCheck::GuidIs(const char* what, const Guid& actual, const char16_t* text) {
    Guid expected{};
    ASSERT_TRUE(GuidFromStr(text, &expected)) << what;
    EXPECT_EQ(memcmp(&actual, &expected, sizeof(Guid)), 0) << what;
}

void CContentRoundTripCheck::Target(const char* what, const void* actual, uint32_t type, const char16_t* fullName) {
    if (!fullName) {
        EXPECT_EQ(actual, nullptr) << what;
        return;
    }
    const std::u16string full(fullName);
    const size_t dot = full.rfind(u'.');
    const IContentDef* target = RoundTripFind(m_pool, type, full.substr(0, dot), full.c_str() + dot + 1);
    EXPECT_NE(target, nullptr) << what;
    EXPECT_EQ(actual, static_cast<const void*>(target)) << what;
}

bool CContentRoundTripCheck::Present(const char* what, const void* actual) {
    EXPECT_NE(actual, nullptr) << what;
    return actual != nullptr;
}

void CContentRoundTripCheck::Absent(const char* what, const void* actual) {
    EXPECT_EQ(actual, nullptr) << what;
}

void CContentRoundTripCheck::Token32(const char* what, uint32_t actual, const char16_t* text) {
    EXPECT_EQ(actual, Token32FromStr(text)) << what;
}

void CContentRoundTripCheck::Token64(const char* what, uint64_t actual, const char16_t* text) {
    EXPECT_EQ(actual, Token64FromStr(text)) << what;
}

void CContentRoundTripCheck::Time(const char* what, Time64 actual, int64_t milliseconds) {
    EXPECT_EQ(Time64Get(actual), milliseconds) << what;
}

void CContentRoundTripCheck::ValueType(const char* what, uint32_t actual, const char16_t* row) {
    const CnTypeName* found = ContentTypeTableGet().Find(row);
    ASSERT_NE(found, nullptr) << what;
    EXPECT_EQ(actual, found->type) << what;
}

void CContentRoundTripCheck::ValueInteger(const char* what, const ContentValue& actual, const char16_t* row,
                                          int32_t expected) {
    ValueType(what, actual.m_type, row);
    EXPECT_EQ(ContentValueGetInteger(actual), expected) << what;
}

}  // namespace Content
