// The schema's round trip: every definition record of the content schema and
// of the generator's test schema, written by the generator as documents with
// every field set to a value of its own, parsed by the real parser into a
// pool; every generated accessor must read its field's value back.
#include "Game/Content/ContentRoundTripCheck.h"

#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentParser.h"
#include "Game/Content/ContentPool.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Content {

namespace {

std::string RoundTripTestNarrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

void RoundTripTestRun(const ContentRoundTripData& data) {
    ASSERT_GT(data.caseCount, 0u);
    const ContentRoundTripDocuments documents = ContentRoundTripWriteDocuments(data);
    std::vector<const char16_t*> names;
    std::vector<ContentNamespaceRecord> records;
    for (size_t index = 0; index < documents.names.size(); ++index) {
        names.push_back(documents.names[index].c_str());
        records.push_back({names.back(), uint32_t(documents.texts[index].size()),
                           reinterpret_cast<const uint8_t*>(documents.texts[index].data())});
    }
    ContentParseInput input{};
    input.namespaces = names.data();
    input.namespaceCount = unsigned(names.size());
    input.records = records.data();
    input.recordCount = unsigned(records.size());
    input.fileRefs = data.files;
    input.fileRefCount = data.fileCount;
    input.specs = data.specs;
    input.conditionSpec = data.conditionSpec;
    CLogCatcher log;
    std::unique_ptr<CPool> pool(ContentParseRun(input));
    for (const std::u16string& line : log.Texts(LOG_SEVERITY_ERROR))
        ADD_FAILURE() << RoundTripTestNarrow(line);
    CContentRoundTripCheck check(*pool);
    for (uint32_t index = 0; index < data.caseCount; ++index) {
        const ContentRoundTripCase& trip = data.cases[index];
        SCOPED_TRACE(std::string(trip.record) + " " + RoundTripTestNarrow(trip.nameSpace) + "." +
                     RoundTripTestNarrow(trip.shortName));
        const IContentDef* def = ContentRoundTripFind(*pool, trip);
        if (!def) {
            ADD_FAILURE() << "the definition did not parse";
            continue;
        }
        EXPECT_EQ(def->GetContentType(), trip.type);
        check.ClearFailures();
        trip.check(check, def);
        for (const std::string& failure : check.Failures())
            ADD_FAILURE() << failure;
    }
}

TEST(ContentSchemaRoundTrip, EveryAccessorReadsItsFieldBack) {
    RoundTripTestRun(ContentRoundTrip());
}

// The test schema holds a field of every kind.
TEST(ContentSchemaRoundTrip, EveryFieldKindReadsBack) {
    RoundTripTestRun(ContentTestRoundTrip());
}

}  // namespace

}  // namespace Content
