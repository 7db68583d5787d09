/*
 * Runs the immediate interface's occlusion queries and user-pointer draws on a recording device
 * and checks both the answers and the logged device calls. The fixture puts its own context into
 * s_dxContext and scripts the device: how many samples a query answers, how many polls it stays
 * silent, which call fails. The tests then count log lines by their leading text, and clear the
 * log where only the later calls matter.
 */
#include "Engine/Gr/Dx9/DxTextureTestUtil.h"
#include "Engine/Gr/GrPerf.h"

namespace {

// The immediate interface's queries and draws on the recording device.
class DxDdiQueryTest : public DxTextureTest {
protected:
    void SetUp() override {
        DxTextureTest::SetUp();
        DxDdiCreate();
        m_ddi = DxDdiGet();
        m_saved = s_dxContext;
        s_dxContext = &m_context;
        D3dRecordSetOcclusionSamples(5);
    }
    void TearDown() override {
        DxDdiDelete();
        s_dxContext = m_saved;
        // The sample count is set on the recorder, not on the fixture, so it goes back to 0 for
        // whatever test runs next.
        D3dRecordSetOcclusionSamples(0);
        DxTextureTest::TearDown();
    }
    size_t Polls() { return D3dRecordTestLines("GetData").size(); }

    IGrDdi* m_ddi = nullptr;
    DxContext* m_saved = nullptr;
};

TEST_F(DxDdiQueryTest, BeginCreatesTheQueryAndAnEndedQueryAnswersItsSamples) {
    uint32_t pixels = 9;
    EXPECT_FALSE(m_ddi->GetQueryResult(2, false, &pixels));  // no query yet
    // The 9 put in beforehand shows that a refused read still writes its output, as 0.
    EXPECT_EQ(pixels, 0u);
    m_ddi->BeginQuery(2);
    EXPECT_EQ(D3dRecordTestLines("CreateQuery(D3DQUERYTYPE_OCCLUSION").size(), 1u);
    EXPECT_FALSE(m_ddi->GetQueryResult(2, false, &pixels));  // not ended
    m_ddi->EndQuery(2);
    EXPECT_TRUE(m_ddi->GetQueryResult(2, false, &pixels));
    EXPECT_EQ(pixels, 5u);
    m_ddi->BeginQuery(2);  // the slot is kept
    EXPECT_EQ(D3dRecordTestLines("CreateQuery").size(), 1u);
    m_ddi->ReleaseQuery(2);
    // With the slot empty even a waiting read returns false rather than polling on.
    EXPECT_FALSE(m_ddi->GetQueryResult(2, true, &pixels));
    CAssertCatcher asserts;
    EXPECT_TRUE(m_ddi->CreateQuery(2));
    EXPECT_FALSE(m_ddi->CreateQuery(2));
    EXPECT_TRUE(asserts.Saw("!m_queries[index]"));
}

TEST_F(DxDdiQueryTest, AFailedCreationLeavesTheSlotEmpty) {
    D3dRecordFailCall("CreateQuery", D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_FALSE(m_ddi->CreateQuery(0));
    m_ddi->EndQuery(0);
    // EndQuery on the empty slot must not reach the device.
    EXPECT_TRUE(D3dRecordTestLines("Issue").empty());
}

TEST_F(DxDdiQueryTest, AWaitPollsUntilTheAnswerComes) {
    D3dRecordSetOcclusionDelay(3);
    m_ddi->BeginQuery(0);
    m_ddi->EndQuery(0);
    // Read before the wait, because the check below is on the difference and the counter may
    // already hold spins.
    const uint32_t spins = GrPerfGetCounter(GR_COUNTER_QUERY_SPINS, GR_PERIOD_RUNNING_FRAME);
    uint32_t pixels = 0;
    EXPECT_TRUE(m_ddi->GetQueryResult(0, true, &pixels));
    EXPECT_EQ(pixels, 5u);
    // A delay of 3 gives three polls without an answer and a fourth that has it. The spin counter
    // rises by 1 for the whole wait, not by the number of polls.
    EXPECT_EQ(Polls(), 4u);
    EXPECT_EQ(GrPerfGetCounter(GR_COUNTER_QUERY_SPINS, GR_PERIOD_RUNNING_FRAME), spins + 1);
    D3dRecordSetOcclusionDelay(0);
}

// A wait that ends unanswered reports the object visible: hiding it would
// drop a visible object for the frame.
TEST_F(DxDdiQueryTest, AnUnansweredWaitReportsVisibleAndEndsTheFramesWaits) {
    m_ddi->BeginQuery(0);
    m_ddi->EndQuery(0);
    // The delay sticks to a query when it is ended: query 1 keeps its 2 silent polls although the
    // delay is set back to 0 before it is read.
    D3dRecordSetOcclusionDelay(2);
    m_ddi->BeginQuery(1);
    m_ddi->EndQuery(1);
    D3dRecordSetOcclusionDelay(0);
    // Fails the first poll only; query 1 is polled normally further down.
    D3dRecordFailCall("GetData", D3DERR_DEVICELOST);
    uint32_t pixels = 0;
    EXPECT_TRUE(m_ddi->GetQueryResult(0, true, &pixels));
    EXPECT_EQ(pixels, GR_DDI_QUERY_VISIBLE_PIXELS);
    // Later waits of the frame poll once and end, answer or not.
    D3dRecordClearLog();
    EXPECT_TRUE(m_ddi->GetQueryResult(1, true, &pixels));
    EXPECT_EQ(pixels, GR_DDI_QUERY_VISIBLE_PIXELS);
    EXPECT_EQ(Polls(), 1u);
    // The next frame waits again.
    ++m_context.frameCounter;
    D3dRecordClearLog();
    EXPECT_TRUE(m_ddi->GetQueryResult(1, true, &pixels));
    EXPECT_EQ(pixels, 5u);
    // Of query 1's two silent polls one was spent in the frame before, so this wait uses up the
    // second and gets its answer on the next: two polls.
    EXPECT_EQ(Polls(), 2u);
}

TEST_F(DxDdiQueryTest, LinesAndTestGeometryDrawWithTheTransformUploadedOnce) {
    Matrix a;
    Matrix b;
    MathMatrixIdentity(&a);
    MathMatrixIdentity(&b);
    a.m[3][0] = 7;
    m_ddi->SetTransform(a, b);
    const float lines[8] = {};
    m_ddi->DrawLines(1, lines);
    const float vertices[9] = {};
    const uint32_t indices[3] = {0, 1, 2};
    m_ddi->DrawTriangles(3, vertices, 1, indices);
    EXPECT_EQ(D3dRecordTestLines("DrawPrimitiveUP(D3DPT_LINELIST, 1").size(), 1u);
    EXPECT_EQ(D3dRecordTestLines("DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 3, 1").size(), 1u);
    // SetTransform only notes the matrices and the first draw uploads them, so two draws share one
    // upload, while each draw sets its own vertex format.
    EXPECT_EQ(D3dRecordTestLines("SetVertexShaderConstantF(0,").size(), 1u);
    EXPECT_EQ(D3dRecordTestLines("SetFVF").size(), 2u);
    D3dRecordClearLog();
    m_ddi->SetTransform(b, b);
    m_ddi->DrawLines(0, lines);  // nothing drawn, the transform still goes
    EXPECT_EQ(D3dRecordTestLines("SetVertexShaderConstantF(0,").size(), 1u);
    EXPECT_TRUE(D3dRecordTestLines("DrawPrimitiveUP").empty());
}

}  // namespace
