// Creation sites of models and the leak report.

#include "Engine/Model/ModelTestUtil.h"
#include "Engine/Model/ModelTrace.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace NModel;

namespace {

class ModelTraceTest : public CModelTest {};

// Site names of these tests: their own texts, compared by address.
const char* const kTraceOuter = "ModelTraceOuter.cpp";
const char* const kTraceInner = "ModelTraceInner.cpp";
const char* const kTraceLater = "ModelTraceLater.cpp";

}  // namespace

// Nested scopes charge inner creations to the outer site; after both ends
// models are charged to "Unknown", line 0.
TEST_F(ModelTraceTest, NestedScopesKeepTheOutermostSite) {
    const char* file = nullptr;
    uint32_t line = 1;
    EXPECT_FALSE(ModelTraceGet(&file, &line));
    EXPECT_STREQ(file, "Unknown");
    EXPECT_EQ(line, 0u);

    ModelTraceBegin(kTraceOuter, 10);
    ModelTraceBegin(kTraceInner, 20);
    EXPECT_TRUE(ModelTraceGet(&file, &line));
    EXPECT_EQ(file, kTraceOuter);
    EXPECT_EQ(line, 10u);
    CModel* inner = ModelTestNewEmpty();
    ModelTraceEnd();
    EXPECT_TRUE(ModelTraceGet(&file, &line));
    EXPECT_EQ(file, kTraceOuter);
    ModelTraceEnd();
    CModel* after = ModelTestNewEmpty();

    EXPECT_EQ(inner->m_traceFile, kTraceOuter);
    EXPECT_EQ(inner->m_traceLine, 10u);
    EXPECT_EQ(ModelTraceGetLiveCount(kTraceOuter, 10), 1u);
    EXPECT_EQ(ModelTraceGetLiveCount(kTraceInner, 20), 0u);
    EXPECT_STREQ(after->m_traceFile, "Unknown");
    EXPECT_EQ(after->m_traceLine, 0u);
    EXPECT_FALSE(ModelTraceGet(&file, &line));
    inner->Release();
    after->Release();
    EXPECT_EQ(ModelTraceGetLiveCount(kTraceOuter, 10), 0u);
}

// An end without a begin asserts and leaves the depth at 0.
TEST_F(ModelTraceTest, EndWithoutBeginAsserts) {
    CAssertCatcher asserts;
    ModelTraceEnd();
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"s_traceDepth"});
    ModelTraceBegin(kTraceOuter, 5);
    const char* file = nullptr;
    uint32_t line = 0;
    EXPECT_TRUE(ModelTraceGet(&file, &line));
    EXPECT_EQ(file, kTraceOuter);
    ModelTraceEnd();
    EXPECT_FALSE(ModelTraceGet(&file, &line));
}

// The report logs every site with live models, oldest site first, then
// asserts; released models leave nothing to report.
TEST_F(ModelTraceTest, LeakReportListsLiveSitesBySerial) {
    std::vector<CModel*> models;
    for (const auto& site : {std::pair{kTraceLater, 30u}, std::pair{kTraceOuter, 7u}, std::pair{kTraceLater, 30u}}) {
        ModelTraceBegin(site.first, site.second);
        models.push_back(ModelTestNewEmpty());
        ModelTraceEnd();
    }
    EXPECT_EQ(ModelTraceGetLiveCount(kTraceLater, 30), 2u);
    {
        CLogCatcher log;
        CAssertCatcher asserts;
        ModelReportLeaks();
        const std::vector<std::u16string> lines = log.Texts(LOG_SEVERITY_ERROR);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"Model leaks detected."});
        const std::u16string later = u"Model leaked. Trace: \"ModelTraceLater.cpp\"(30)";
        const std::u16string outer = u"Model leaked. Trace: \"ModelTraceOuter.cpp\"(7)";
        EXPECT_TRUE((lines == std::vector<std::u16string>{later, outer}));
    }
    for (CModel* model : models)
        model->Release();
    EXPECT_EQ(ModelTraceGetLiveCount(kTraceLater, 30), 0u);
    CLogCatcher log;
    CAssertCatcher asserts;
    ModelReportLeaks();
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(asserts.Count(), 0u);
}

// Once a model exists the manager has the model hooks: a preload made in a
// scope is charged to its site (and the manager's leak report runs the
// models' first).
TEST_F(ModelTraceTest, TheManagerHasTheModelHooks) {
    const std::u16string name = Put(u"Models/Body.modl", ModelTestFiles::SkinnedTwoLodText());
    CModel* model = ModelTestNewEmpty();
    ModelTraceBegin(kTraceInner, 61);
    ModelFileGetManager()->AddPreload(name.c_str(), MODEL_TEST_CATEGORY, MEM_ARENA_DEFAULT);
    ModelTraceEnd();
    CModelFileManager::Preload* preload = ModelFileGetManager()->FindPreload(name.c_str());
    ASSERT_NE(preload, nullptr);
    EXPECT_EQ(preload->traceFile, kTraceInner);
    EXPECT_EQ(preload->traceLine, 61u);
    ModelFileGetManager()->ReleasePreload(name.c_str(), 1);
    model->Release();
}
