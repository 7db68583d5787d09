// A streak drawn by a submodel on the recording device: the dynamic
// buffers locked are exactly the sizes its counts give, and the model keeps
// the streak's world-space flag with its box.

#include "Engine/Gr/Dx9/DxDrawBatchTestUtil.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrModelInt.h"
#include "Engine/Gr/Streak/GrStreak.h"

#include "Tests/GrStreakTestDefs.h"

#include <string>

namespace {

class GrStreakDrawTest : public DxDrawBatchTest {
protected:
    void TearDown() override {
        for (CGrStreak* streak : m_streaks)
            streak->DecRef();
        DxDrawBatchTest::TearDown();
    }
    // A running streak of the definition and the model drawing it.
    CGrStreak* Streak(const GrStreakTestDef& def, int32_t* modelId) {
        CGrStreak* streak = GrStreakTestMake(def);
        m_streaks.push_back(streak);
        *modelId = Model(streak);
        GrStreakTestRun(streak, 12, 0.05f, 6);
        return streak;
    }

    std::vector<CGrStreak*> m_streaks;
};

// "vb3.Lock(0, 480, 0x2800) -> D3D_OK": the size of each lock.
std::vector<uint32_t> GrStreakDrawLockSizes() {
    std::vector<uint32_t> sizes;
    for (const std::string& call : DxTestCallsOf("Lock(")) {
        const size_t comma = call.find(", ");
        sizes.push_back(uint32_t(std::stoul(call.substr(comma + 2))));
    }
    return sizes;
}

TEST_F(GrStreakDrawTest, TheSubmodelLocksTheCountsOfTheStreak) {
    const int32_t shader = Shader(DxTestPasses({0}, {}));
    for (const GrStreakTestDef& def : GrStreakTestDefs()) {
        int32_t modelId = -1;
        CGrStreak* streak = Streak(def, &modelId);
        ASSERT_GT(streak->GetVertexCount(), 0u) << def.name;
        CDxTestBatch batch;
        batch.Shader(shader);
        batch.Dynaset(streak->DdiId(), m_frustum, modelId);
        ASSERT_EQ(Draw(batch), GR_RESULT_OK) << def.name;
        const uint32_t stride = GrFvfVertexSize(streak->GetFvf());
        EXPECT_EQ(GrStreakDrawLockSizes(),
                  (std::vector<uint32_t>{streak->GetVertexCount() * stride, streak->GetIndexCount() * 2}))
            << def.name;
        EXPECT_EQ(DxTestCallsOf("DrawIndexedPrimitive").size(), 1u) << def.name;
        const bool worldSpace = !(def.flags & GR_STREAK_FLAG_LOCAL_SPACE);
        const GrModelBlob& blob = *GrModelGetBlob(m_models.back());
        EXPECT_EQ(GrModelBlobWorldSpaceWords(blob)[0] & 1, worldSpace ? 1u : 0u) << def.name;
    }
}

// A streak with nothing to draw locks nothing.
TEST_F(GrStreakDrawTest, AnEmptyStreakLocksNothing) {
    const int32_t shader = Shader(DxTestPasses({0}, {}));
    CGrStreak* streak = GrStreakTestMake(GrStreakTestDefs()[0]);
    m_streaks.push_back(streak);
    const int32_t modelId = Model(streak);
    CDxTestBatch batch;
    batch.Shader(shader);
    batch.Dynaset(streak->DdiId(), m_frustum, modelId);
    ASSERT_EQ(Draw(batch), GR_RESULT_OK);
    EXPECT_TRUE(DxTestCallsOf("Lock(").empty());
}

}  // namespace
