/*
 * Builds small batches of shader, texture and item records, runs them through Direct3D 9 batch
 * drawing on a recording device and checks the outcome. Most tests follow one path: make a shader
 * and geosets, fill a CDxTestBatch, call Draw, then compare the recorded calls, the shadow copies
 * of the constant registers, the statistics or the entry list. A Draw's checks count that run's
 * calls alone, so they must come before the next Draw. Device state and shadows live in m_context
 * and carry over between draws of one test. The last tests call the state tables and matrix
 * helpers directly, mostly without a device.
 */
#include "Engine/Gr/Dx9/DxDrawBatchTestUtil.h"

#include "Engine/Gr/Dx9/DxDevice.h"
#include "Engine/Gr/GrId.h"
#include "Engine/Gr/GrModelInt.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <regex>
#include <string>

namespace {

using Calls = std::vector<std::string>;

// The calls from the first draw-related one on: binding, constants, states
// and draws, without the uploads of the preparation; objects by kind.
Calls DrawCalls() {
    // Works on the text of the recorded calls: rfind(x, 0) tests for a prefix, and the regex cuts
    // the number off an object name, so "SetPixelShader(ps12)" becomes "SetPixelShader(ps)" and
    // the expected list doesn't depend on how many objects were made before.
    Calls calls = D3dRecordTestCalls();
    Calls out;
    bool started = false;
    for (const std::string& call : calls) {
        // Once started stays true, a later Lock or Unlock is kept and would show up as an upload
        // in the middle of drawing. Create calls are dropped wherever they come.
        started = started || (call.rfind("Lock", 0) != 0 && call.rfind("Unlock", 0) != 0 &&
                              call.rfind("Create", 0) != 0 && call.rfind("BeginScene", 0) != 0);
        if (started && call.rfind("Create", 0) != 0)
            out.push_back(std::regex_replace(call, std::regex("\\b(ps|vs|vb|ib|decl)[0-9]+"), "$1"));
    }
    return out;
}

// The entries drawn, numbered by the first draw of their base vertex.
std::vector<uint32_t> DrawOrder() {
    // Each base vertex gets the number of its place in this list, so bases 0, 0, 6, 0 give the
    // order 0, 0, 1, 0. This tells entries apart because geosets that share a buffer start at
    // different base vertices.
    std::vector<std::string> bases;
    std::vector<uint32_t> order;
    for (const std::string& call : DxTestCallsOf("DrawIndexedPrimitive(")) {
        // The base vertex is the second argument: the text starts two characters after the first
        // comma, past the space, and ends before the next comma.
        const size_t at = call.find(',') + 2;
        const std::string base = call.substr(at, call.find(',', at) - at);
        const auto found = std::find(bases.begin(), bases.end(), base);
        // For a base not seen yet, found is the end, so the difference is the next free number. It
        // is taken before the push_back below, which may invalidate the iterator.
        order.push_back(uint32_t(found - bases.begin()));
        if (found == bases.end())
            bases.push_back(base);
    }
    return order;
}

// ---- The calls of a batch ----

TEST_F(DxDrawBatchTest, TwoItemsOfOneShaderBindItOnceAndSendOnlyWhatChanges) {
    // The four rows of the matrix go to registers 0 to 3 and the material colour to register 4, so
    // a change of one can be told from a change of the other.
    const int32_t shader =
        Shader(DxTestPasses({0}, {{DX_CONST_WORLD_VIEW_PROJ, 0, 4}, {DX_CONST_MATERIAL_COLOR, 4, 1}}));
    CDxTestBatch batch;
    batch.Shader(shader);
    batch.Geoset(Geoset(), m_frustum, m_model);
    // Only the green channel differs from the first item: 51 / 255 = 0.2, the one value that the
    // second draw has to send.
    batch.Geoset(Geoset(), m_frustum, m_model).colour[1] = 51;
    ASSERT_EQ(Draw(batch), GR_RESULT_OK);
    // The order matters as well as the content. With near 1 and far 100 the depth scale is 100 /
    // 99 = 1.0101, and the view's z offset of 10 gives 10 * 1.0101 - 1.0101 = 9.09091. The second
    // item sends one constant and its draw, since shader, streams and matrix still hold. The tail
    // unbinds streams, indices and shaders and puts both stream frequencies back to 1.
    const Calls expected = {
        "SetRenderState(D3DRS_CULLMODE, 1) -> D3D_OK",
        "SetPixelShader(ps) -> D3D_OK",
        "SetVertexShader(vs) -> D3D_OK",
        "SetVertexDeclaration(decl) -> D3D_OK",
        "SetVertexShaderConstantF(4, {1, 0, 0, 1}, 1) -> D3D_OK",
        "SetVertexShaderConstantF(0, {100, 0, 0, 0}, 1) -> D3D_OK",
        "SetVertexShaderConstantF(1, {0, 100, 0, 0}, 1) -> D3D_OK",
        "SetVertexShaderConstantF(2, {0, 0, 1.0101, 9.09091}, 1) -> D3D_OK",
        "SetVertexShaderConstantF(3, {0, 0, 1, 10}, 1) -> D3D_OK",
        "SetRenderState(D3DRS_COLORWRITEENABLE, 15) -> D3D_OK",
        "SetStreamSource(0, vb, 0, 12) -> D3D_OK",
        "SetIndices(ib) -> D3D_OK",
        "DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1) -> D3D_OK",
        "SetVertexShaderConstantF(4, {1, 0.2, 0, 1}, 1) -> D3D_OK",
        "DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 6, 0, 3, 32, 1) -> D3D_OK",
        "SetStreamSource(0, null, 0, 0) -> D3D_OK",
        "SetStreamSource(1, null, 0, 0) -> D3D_OK",
        "SetIndices(null) -> D3D_OK",
        "SetStreamSourceFreq(0, 0x1) -> D3D_OK",
        "SetStreamSourceFreq(1, 0x1) -> D3D_OK",
        "SetPixelShader(null) -> D3D_OK",
        "SetVertexShader(null) -> D3D_OK",
    };
    EXPECT_EQ(DrawCalls(), expected);
    EXPECT_EQ(DxDrawGetStats().drawCalls, 2u);
    EXPECT_EQ(DxDrawGetStats().textureBinds, 1u);
    // The selection is cleared at the end of the run, so that no pointer to a shader or id of a
    // frustum is carried into the next batch.
    EXPECT_EQ(DxDrawGetSelected().shader, nullptr);
    EXPECT_EQ(DxDrawGetSelected().frustumId, DDI_INVALID_ID);
}

// Covers both ways to have no items: no records at all, and records that only select state.
// Selecting a shader must not bind it, as binding waits for an item to draw.
TEST_F(DxDrawBatchTest, ABatchWithoutItemsDrawsNothing) {
    const int32_t shader = Shader(DxTestPasses({0}, {}));
    CDxTestBatch empty;
    EXPECT_EQ(Draw(empty), GR_RESULT_OK);
    CDxTestBatch recordsOnly;
    recordsOnly.Shader(shader);
    recordsOnly.Texture(DDI_INVALID_ID);
    CAssertCatcher asserts;  // the run ends right after a texture record
    EXPECT_EQ(Draw(recordsOnly), GR_RESULT_OK);
    EXPECT_TRUE(DxTestCallsOf("Draw").empty());
    EXPECT_TRUE(DxTestCallsOf("SetVertexShader").empty());
    // -1 is the empty list, the same value that ends a chain.
    EXPECT_EQ(DxDrawGetEntries().first, -1);
}

// The two failures differ in how long they last: a lost device is over once devLost is cleared,
// while a driver error stays in the context and stops later batches before their first draw.
TEST_F(DxDrawBatchTest, ALostDeviceOrADriverErrorIsReported) {
    const int32_t shader = Shader(DxTestPasses({0}, {}));
    CDxTestBatch batch;
    batch.Shader(shader);
    batch.Geoset(Geoset(), m_frustum, m_model);
    // The second item is there to show that the failed draw of the first ends the batch; with one
    // item a single draw call would prove nothing.
    batch.Geoset(Geoset(), m_frustum, m_model);
    m_context.devLost = true;
    EXPECT_EQ(Draw(batch), GR_RESULT_DEVICE_LOST);
    EXPECT_TRUE(DxTestCallsOf("Draw").empty());
    m_context.devLost = false;
    D3dRecordFailCall("DrawIndexedPrimitive", D3DERR_DRIVERINTERNALERROR);
    EXPECT_EQ(Draw(batch), GR_RESULT_DRIVER_ERROR);
    EXPECT_EQ(DxTestCallsOf("DrawIndexedPrimitive").size(), 1u);  // the batch stops
    EXPECT_TRUE(m_context.driverError);
    // No new failure is set up here: the driverError flag left by the previous run is enough for
    // the result.
    EXPECT_EQ(Draw(batch), GR_RESULT_DRIVER_ERROR);
    EXPECT_TRUE(DxTestCallsOf("DrawIndexedPrimitive").empty());
}

// A record whose size is 0 or runs past the batch would walk forever or
// out of the batch: it ends the run.
TEST_F(DxDrawBatchTest, ABrokenRecordSizeEndsTheRun) {
    const int32_t shader = Shader(DxTestPasses({0}, {}));
    // 0 would leave the walk on the same record, and 4096 is more than this whole batch holds.
    for (uint32_t bytes : {0u, 4096u}) {
        CDxTestBatch batch;
        batch.Shader(shader);
        batch.Geoset(Geoset(), m_frustum, m_model);
        // Just a header with a false size, placed between two good items. The item before it is
        // drawn, the one after it is not reached, and the result is still OK.
        const GrCmd broken{bytes, GR_CMD_BATCH_DRAW_B};
        batch.Raw(&broken, sizeof(broken));
        batch.Geoset(Geoset(), m_frustum, m_model);
        EXPECT_EQ(Draw(batch), GR_RESULT_OK) << bytes;
        EXPECT_EQ(DxTestCallsOf("DrawIndexedPrimitive").size(), 1u) << bytes;
    }
}

// The uploaded data hangs on the geoset's id as driver data. It lasts across batches and goes with
// the release of the id, after which the next draw uploads again.
TEST_F(DxDrawBatchTest, AGeosetUploadsOnceUntilItsIdIsReleased) {
    const int32_t shader = Shader(DxTestPasses({0}, {}));
    const int32_t geoset = Geoset();
    CDxTestBatch batch;
    batch.Shader(shader);
    batch.Geoset(geoset, m_frustum, m_model);
    ASSERT_EQ(Draw(batch), GR_RESULT_OK);
    EXPECT_EQ(DxTestCallsOf("Lock(").size(), 2u);  // vertices and indices
    EXPECT_TRUE(GrIdHasDriverData(DDI_ID_GEOSET, geoset));
    ASSERT_EQ(Draw(batch), GR_RESULT_OK);
    EXPECT_TRUE(DxTestCallsOf("Lock(").empty());
    // ReleaseId takes no context argument, so the context is put in the global for the length of
    // this call and taken out again before the next Draw.
    s_dxContext = &m_context;
    DxDevDriver()->ReleaseId(DDI_ID_GEOSET, geoset);
    s_dxContext = nullptr;
    // Only the driver's data was released. The geoset itself still exists under the same id, so
    // this draw succeeds and locks both buffers once more.
    ASSERT_EQ(Draw(batch), GR_RESULT_OK);
    EXPECT_EQ(DxTestCallsOf("Lock(").size(), 2u);
}

// An item whose geoset is gone (its id free) is logged and not drawn; the
// items after it are.
TEST_F(DxDrawBatchTest, AnItemOfAnUnknownGeosetIsLoggedAndSkipped) {
    const int32_t shader = Shader(DxTestPasses({0}, {}));
    const int32_t drawn = Geoset();
    // Must be made last: pop_back below destroys the newest geoset, and the test needs that to be
    // this one.
    const int32_t gone = Geoset();
    m_geosets.pop_back();
    ASSERT_EQ(GrIdLookup(DDI_ID_GEOSET, gone), nullptr);
    CDxTestBatch batch;
    batch.Shader(shader);
    // The unknown geoset comes first, so the one draw counted below shows that the run goes on
    // after the skip.
    batch.Geoset(gone, m_frustum, m_model);
    batch.Geoset(drawn, m_frustum, m_model);
    CAssertCatcher asserts;
    CLogCatcher log;
    ASSERT_EQ(Draw(batch), GR_RESULT_OK);
    // A vanished geoset is handled as an error in the log, not as an assertion.
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, TestWiden("Draw of unknown geoset " + std::to_string(gone) + " skipped.")));
    EXPECT_EQ(DxTestCallsOf("DrawIndexedPrimitive(").size(), 1u);
    EXPECT_FALSE(GrIdHasDriverData(DDI_ID_GEOSET, gone));
}

// ---- Chains ----

// The declaration codes of the entries in chain order.
std::vector<uint32_t> ChainDecls() {
    // Follows the next indices from first until a negative one, which is the order of drawing and
    // can differ from the order in which the entries are stored.
    std::vector<uint32_t> decls;
    const DxDrawEntries& e = DxDrawGetEntries();
    for (int32_t i = e.first; i >= 0; i = e.entries[uint32_t(i)].next)
        decls.push_back(e.entries[uint32_t(i)].vertexDecl);
    return decls;
}

// Entries of one group are gathered by vertex declaration to save declaration changes. The first
// three declarations get a chain of their own and the fourth chain is shared, which bounds the
// search but lets declarations mix there.
TEST_F(DxDrawBatchTest, AGroupKeepsFourChainsAndTheFourthTakesEveryFurtherDeclaration) {
    const int32_t shader = Shader(DxTestPasses({0}, {}));
    const uint32_t formats[] = {GR_FVF_POSITION, GR_FVF_POSITION | GR_FVF_DIFFUSE, GR_FVF_POSITION | GR_FVF_NORMAL,
                                GR_FVF_POSITION | 0x100, GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_DIFFUSE};
    uint32_t d[5];
    // Entries store the Direct3D code of the declaration, so the expected values go through the
    // same conversion.
    for (uint32_t i = 0; i < 5; ++i)
        d[i] = DxFvfFromGrFvf(formats[i]);
    CDxTestBatch batch;
    batch.Shader(shader);
    // Group 0: declarations 0 1 2 3 4 0 3; group 7: 4 then 0.
    for (uint32_t f : {0u, 1u, 2u, 3u, 4u, 0u, 3u})
        batch.Geoset(Geoset(formats[f]), m_frustum, m_model);
    for (uint32_t f : {4u, 0u})
        batch.Geoset(Geoset(formats[f]), m_frustum, m_model).groupValue = 7;
    // Only the preparation runs, which builds the entry list without drawing it.
    DxPrepBuffers(batch.Cmd(), &m_context);
    // In group 0 the second 0 joins the first, 1 and 2 stand alone, and the shared chain holds 3 4
    // 3 in the order of arrival. Group 7 starts with fresh chains, so its 4 comes before its 0 and
    // neither joins the entries of group 0.
    EXPECT_EQ(ChainDecls(), (std::vector<uint32_t>{d[0], d[0], d[1], d[2], d[3], d[4], d[3], d[4], d[0]}));
    EXPECT_EQ(DxDrawGetEntries().entries[uint32_t(DxDrawGetEntries().entries.Count() - 1)].next, -1);
}

// An item takes the shader and texture in force when it is met. The second shader record comes
// where no shader record is accepted, so both items keep shader a while their textures differ.
TEST_F(DxDrawBatchTest, RecordsOutOfOrderAreSkippedAndItemsKeepTheirShaderAndTexture) {
    const int32_t a = Shader(DxTestPasses({0}, {}));
    const int32_t b = Shader(DxTestPasses({0}, {}));
    CDxTestBatch batch;
    batch.Shader(a);
    batch.Texture(5);
    batch.Geoset(Geoset(), m_frustum, m_model);
    batch.Texture(6);
    batch.Shader(b);  // after a texture record: examined and skipped
    batch.Geoset(Geoset(), m_frustum, m_model);
    DxPrepBuffers(batch.Cmd(), &m_context);
    const TFArray<DxDrawEntry>& entries = DxDrawGetEntries().entries;
    ASSERT_EQ(entries.Count(), 2u);
    EXPECT_EQ(entries[0].shader->shaderId, a);
    EXPECT_EQ(entries[0].texture->collageId, 5);
    EXPECT_EQ(entries[1].shader->shaderId, a);
    EXPECT_EQ(entries[1].texture->collageId, 6);
}

// ---- Passes ----

TEST_F(DxDrawBatchTest, TwoPassEntriesDrawBothPassesInTurnWithEqualDepthAndBias) {
    const int32_t shader = Shader(DxTestPasses({0, 0}, {}));
    CDxTestBatch batch;
    batch.Shader(shader);
    for (int i = 0; i < 3; ++i)
        batch.Geoset(Geoset(), m_frustum, m_model);
    ASSERT_EQ(Draw(batch), GR_RESULT_OK);
    EXPECT_EQ(DrawOrder(), (std::vector<uint32_t>{0, 0, 1, 1, 2, 2}));
    // Pass 0 keeps the initial LESSEQUAL (4) and bias 0; every pass 1 sends
    // EQUAL (3) and -1/65535, every following pass 0 sends them back.
    const Calls func = {"SetRenderState(D3DRS_ZFUNC, 3) -> D3D_OK", "SetRenderState(D3DRS_ZFUNC, 4) -> D3D_OK"};
    const Calls bias = {"SetRenderState(D3DRS_DEPTHBIAS, 0xb7800080) -> D3D_OK",
                        "SetRenderState(D3DRS_DEPTHBIAS, 0) -> D3D_OK"};
    // Three entries make five changes: three to the values of pass 1 and two back for the pass 0
    // of the second and third entry. The values of the last pass 1 stay set when the batch ends.
    EXPECT_EQ(DxTestCallsOf("D3DRS_ZFUNC"), (Calls{func[0], func[1], func[0], func[1], func[0]}));
    EXPECT_EQ(DxTestCallsOf("D3DRS_DEPTHBIAS"), (Calls{bias[0], bias[1], bias[0], bias[1], bias[0]}));
}

// The flag takes away the bias alone. The second pass still changes the depth function, which is
// the single ZFUNC call expected.
TEST_F(DxDrawBatchTest, ASecondPassOfAnItemWithoutPassBiasKeepsBiasZero) {
    const int32_t shader = Shader(DxTestPasses({0, 0}, {}));
    CDxTestBatch batch;
    batch.Shader(shader);
    batch.Geoset(Geoset(), m_frustum, m_model).itemFlags = DX_ITEM_NO_PASS_BIAS;
    ASSERT_EQ(Draw(batch), GR_RESULT_OK);
    EXPECT_EQ(DrawOrder().size(), 2u);
    EXPECT_TRUE(DxTestCallsOf("D3DRS_DEPTHBIAS").empty());
    EXPECT_EQ(DxTestCallsOf("D3DRS_ZFUNC").size(), 1u);
}

// The range is half open: firstPass is drawn and endPass is not, so 1 to 1 is empty. An end beyond
// the shader's passes is cut to their number, and a first pass beyond them draws nothing.
TEST_F(DxDrawBatchTest, FirstAndEndPassLimitTheDrawnPasses) {
    // The third pass writes no colour, which marks it in the record: a colour mask of 0 is sent
    // only when pass 2 is drawn.
    const int32_t shader = Shader(DxTestPasses({0, 0, DX_DRAW_PASS_NO_COLOR}, {}));
    struct Case {
        uint32_t first;
        uint32_t end;
        size_t draws;
    };
    for (const Case& c : {Case{0, GR_BATCH_ALL_PASSES, 3}, Case{1, GR_BATCH_ALL_PASSES, 2}, Case{0, 1, 1},
                          Case{2, 3, 1}, Case{1, 1, 0}, Case{5, GR_BATCH_ALL_PASSES, 0}}) {
        // Forgets the states known from the previous case. Otherwise a mask that is already 0
        // would not be sent again and the check of the third pass would miss it.
        DxDrawResetState(&m_context);
        CDxTestBatch batch;
        batch.Shader(shader);
        GrCmdBatchItem& item = batch.Geoset(Geoset(), m_frustum, m_model);
        item.firstPass = c.first;
        item.endPass = c.end;
        ASSERT_EQ(Draw(batch), GR_RESULT_OK);
        EXPECT_EQ(DrawOrder().size(), c.draws) << c.first << " " << c.end;
        // Both conditions are needed: the case 0 to 1 draws but stops before pass 2, and the case
        // from 5 on has an open end but draws nothing.
        EXPECT_EQ(!DxTestCallsOf("D3DRS_COLORWRITEENABLE, 0)").empty(), c.end > 2 && c.draws > 0) << c.first;
    }
}

TEST_F(DxDrawBatchTest, ANewMaterialKeyBindsThePassAgain) {
    const int32_t shader = Shader(DxTestPasses({0}, {}));
    CDxTestBatch batch;
    batch.Shader(shader);
    batch.Geoset(Geoset(), m_frustum, m_model);
    batch.Geoset(Geoset(), m_frustum, m_model);
    batch.Geoset(Geoset(), m_frustum, m_model).materialKey[1] = 1;  // drawn with the default effect
    batch.Geoset(Geoset(), m_frustum, m_model);
    ASSERT_EQ(Draw(batch), GR_RESULT_OK);
    // Entries are not sorted by material key, so the fourth item finds another key bound and costs
    // a third bind, while the second shares the bind of the first.
    EXPECT_EQ(DrawOrder(), (std::vector<uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(DxDrawGetStats().textureBinds, 3u);  // the first item, the new key and the old one again
}

// ---- Constants ----

void SetPointLight(DxContext* context, uint32_t index, float x) {
    // The values are the position, the colour, then near 2 and far 6. The constants carry far in
    // the w of the position and 1 / (6 - 2) = 0.25 in the w of the colour.
    const float record[8] = {x, 0, 0, 0.5f, 0.25f, 1, 2, 6};
    // Form 0 is a point light; the global lights of a later test use form 2.
    context->lights[index].form = 0;
    std::memcpy(context->lights[index].data, record, sizeof(record));
}

// One light more than the shader constants hold. The limit must drop the light with the highest
// index, so that the choice is the same in each frame.
TEST_F(DxDrawBatchTest, NinePointLightsUseTheFirstEightInIndexOrder) {
    std::vector<DxTestBinding> vs;
    for (uint32_t i = 0; i < 8; ++i) {
        vs.push_back({DX_CONST_LIGHT_POINT_POS + i, 10 + i, 1});
        vs.push_back({DX_CONST_LIGHT_POINT_COLOR + i, 20 + i, 1});
    }
    const int32_t shader = Shader(DxTestPasses({0}, vs));
    // The indices lie in both words of the mask and on their edges: 31 is bit 31 of word 0, 32 is
    // bit 0 of word 1 and 63 is bit 31 of word 1.
    const uint32_t lights[9] = {1, 3, 5, 31, 32, 40, 50, 60, 63};
    for (uint32_t light : lights)
        SetPointLight(&m_context, light, float(light));
    // Lights are gathered for a shader marked as lit, so the flag goes into the shader record
    // below.
    CDxTestBatch batch;
    batch.Shader(shader, DX_DRAW_SHADER_LIT);
    GrCmdBatchItem& item = batch.Geoset(Geoset(), m_frustum, m_model);
    for (uint32_t light : lights)
        item.lightMask[light / 32] |= 1u << (light % 32);
    ASSERT_EQ(Draw(batch), GR_RESULT_OK);
    EXPECT_EQ(DxDrawGetSelected().pointLightCount, 8u);
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(m_context.vertexShadow[10 + i][0], float(lights[i])) << i;
    EXPECT_EQ(m_context.vertexShadow[10][3], 6.0f);   // far
    EXPECT_EQ(m_context.vertexShadow[20][3], 0.25f);  // 1 / (far - near)
    EXPECT_EQ(m_context.vertexShadow[20][0], 0.5f);
    // The x of a light is its index, so a constant that starts with 63 could only come from the
    // ninth light.
    EXPECT_TRUE(DxTestCallsOf("{63, ").empty());
}

// Two results come from the same pair of lights: a sum over both, and the values of one light
// chosen by priority.
TEST_F(DxDrawBatchTest, GlobalLightsAddUpAndThePriorityPicksTheDominantOne) {
    const int32_t shader =
        Shader(DxTestPasses({0}, {{23, 30, 1}, {DX_CONST_LIGHT_DIR, 34, 1}, {DX_CONST_LIGHT_DIR + 1, 35, 1}}));
    for (uint32_t light : {2u, 9u}) {
        float record[24] = {};
        record[0] = float(light);
        for (uint32_t v = 0; v < 8; ++v)
            record[16 + v] = float(light * 10 + v);
        // Element 22 is one of the eight just filled, so the priority must be written after the
        // loop. Light 2 wins with 5 against 1, though light 9 has the higher index.
        record[22] = light == 2 ? 5.0f : 1.0f;  // priorities
        m_context.lights[light].form = 2;
        std::memcpy(m_context.lights[light].data, record, sizeof(record));
    }
    CDxTestBatch batch;
    batch.Shader(shader, DX_DRAW_SHADER_LIT);
    batch.Geoset(Geoset(), m_frustum, m_model).lightMask[0] = (1u << 2) | (1u << 9);
    ASSERT_EQ(Draw(batch), GR_RESULT_OK);
    // The first values of the two records are summed: 2 + 9 = 11.
    EXPECT_EQ(m_context.vertexShadow[30][0], 11.0f);
    // The two registers are not a plain copy of the eight values: element 23 (27) fills the w of
    // the first and the priority in element 22 fills the w of the second.
    const float dominant[2][4] = {{20, 21, 22, 27}, {23, 24, 25, 5}};  // light 2's values, its priority 5
    EXPECT_EQ(std::memcmp(m_context.vertexShadow[34], dominant, sizeof(dominant)), 0);
}

// Five winds are asked for and four are kept, in index order, so the fourth slot holds wind 4 and
// wind 5 is dropped.
TEST_F(DxDrawBatchTest, WindsAreGatheredOnlyForItemsThatAskAndAtMostFour) {
    const int32_t shader = Shader(DxTestPasses({0}, {{DX_CONST_WIND_POS, 40, 1}, {DX_CONST_WIND_POS + 3, 43, 1},
                                                     {DX_CONST_WIND_PARAMS, 44, 1}}));
    for (uint32_t wind = 0; wind < 6; ++wind) {
        const float record[6] = {float(wind), 0, 0, 2, 4, 0.5f};
        std::memcpy(m_context.effectWind[wind].data, record, sizeof(record));
    }
    CDxTestBatch batch;
    batch.Shader(shader);
    GrCmdBatchItem& item = batch.Geoset(Geoset(), m_frustum, m_model);
    item.windMask[0] = 0x3E;  // winds 1 to 5
    item.itemFlags = DX_ITEM_WINDS;
    ASSERT_EQ(Draw(batch), GR_RESULT_OK);
    EXPECT_EQ(DxDrawGetSelected().windCount, 4u);
    EXPECT_EQ(m_context.vertexShadow[43][0], 4.0f);
    const float params[4] = {4, 0.5f, 100, -1};
    EXPECT_EQ(std::memcmp(m_context.vertexShadow[44], params, sizeof(params)), 0);
    // Changes the item inside the finished batch. Its wind mask is still set, so the flag alone
    // decides that no wind is gathered.
    batch.ItemAt(0).itemFlags = 0;
    ASSERT_EQ(Draw(batch), GR_RESULT_OK);
    EXPECT_EQ(DxDrawGetSelected().windCount, 0u);
}

// The model has a single bone, moved by 3, 4, 5, so the world matrix and the bone palette must
// hold the same three rows. The world matrix takes a fourth register for the row 0, 0, 0, 1, which
// a Transform does not store.
TEST_F(DxDrawBatchTest, BonePalettesAndWorldMatricesComeFromTheModel) {
    const int32_t shader = Shader(DxTestPasses({0}, {{DX_CONST_WORLD, 0, 4}, {DX_CONST_BONES, 8, 3}}));
    Transform moved;
    MathTransformTranslation(&moved, {3, 4, 5});
    GrModelSetTransforms(m_models[0], 1, &moved);
    CDxTestBatch batch;
    batch.Shader(shader);
    batch.Geoset(Geoset(), m_frustum, m_model);
    ASSERT_EQ(Draw(batch), GR_RESULT_OK);
    uint32_t count = 0;
    const Transform* bones = GrModelDdiGetMatrices(m_model, 0, &count);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(std::memcmp(m_context.vertexShadow[8], bones[0].m, sizeof(Transform)), 0);
    // World, transposed: its rows are the transform's rows.
    EXPECT_EQ(std::memcmp(m_context.vertexShadow[0], bones[0].m, sizeof(Transform)), 0);
    const float last[4] = {0, 0, 0, 1};
    EXPECT_EQ(std::memcmp(m_context.vertexShadow[3], last, sizeof(last)), 0);
}

// Two registers form one texture transform and their tokens come in pairs. The first token here
// has no partner, so its row of nines must not reach the registers, while the complete pair after
// it must still be found.
TEST_F(DxDrawBatchTest, ATextureTransformPairWithoutItsSecondTokenGetsIdentityRowsAndOneMessage) {
    const int32_t shader = Shader(DxTestPasses({0}, {{DX_CONST_TEX_TRANSFORM, 50, 1}, {DX_CONST_TEX_TRANSFORM + 1, 51, 1},
                                                     {DX_CONST_TEX_TRANSFORM + 2, 52, 1},
                                                     {DX_CONST_TEX_TRANSFORM + 3, 53, 1}}));
    const uint32_t tokens[3] = {0x3674487D, 0x3F4721AE, 0x3F4721AF};
    const float rows[3][4] = {{9, 9, 9, 9}, {2, 0, 0, 0}, {0, 2, 0, 0}};
    CDxTestBatch batch;
    batch.Shader(shader);
    GrCmdBatchItem& item = batch.Geoset(Geoset(), m_frustum, m_model);
    // The item holds pointers to the tokens and rows, so both arrays have to stay alive until the
    // last Draw of this test.
    item.textureTransformTokens = tokens;
    item.textureTransformValues = reinterpret_cast<const GrVec4A*>(rows);
    item.textureTransformCount = 3;
    CLogCatcher log;
    // The second run repeats the same broken pair to show that the constants are filled again but
    // the message is not.
    for (int draw = 0; draw < 2; ++draw) {
        ASSERT_EQ(Draw(batch), GR_RESULT_OK);
        const float identity[2][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}};
        EXPECT_EQ(std::memcmp(m_context.vertexShadow[50], identity, sizeof(identity)), 0);
        EXPECT_EQ(std::memcmp(m_context.vertexShadow[52], rows[1], 2 * sizeof(rows[0])), 0);
    }
    size_t messages = 0;
    for (const std::u16string& text : log.Texts(LOG_SEVERITY_ERROR))
        messages += text.find(u"Invalid texture transform") != std::u16string::npos;
    EXPECT_EQ(messages, 1u);
}

// Byte values reach the shader divided by 255: blue 102 becomes 0.4 and the stencil flags 51
// become 0.2. The x of register 4 is the size of one pixel, 1 / 640.
TEST_F(DxDrawBatchTest, PixelConstantsOfThePassGetTheirBuiltInValues) {
    const int32_t shader = Shader(DxTestPasses({0}, {}, {{DX_CONST_MATERIAL_COLOR, 2, 1}, {42, 3, 1}, {41, 4, 1}}));
    CDxTestBatch batch;
    batch.Shader(shader);
    GrCmdBatchItem& item = batch.Geoset(Geoset(), m_frustum, m_model);
    item.stencilFlags = 51;
    item.colour[2] = 102;
    m_context.backBufferDesc.Width = 640;
    m_context.backBufferDesc.Height = 480;
    ASSERT_EQ(Draw(batch), GR_RESULT_OK);
    const float color[4] = {1, 0, 0.4f, 1};
    EXPECT_EQ(std::memcmp(m_context.pixelShadow[2], color, sizeof(color)), 0);
    EXPECT_FLOAT_EQ(m_context.pixelShadow[3][3], 0.2f);
    EXPECT_FLOAT_EQ(m_context.pixelShadow[4][0], 1.0f / 640);
    EXPECT_EQ(DxDrawGetStats().stencilFlags, 51u);
}

// Whether four registers hold the matrix's columns, as the shaders read it.
void DxExpectColumns(const float (*registers)[4], const Matrix& matrix, const char* what) {
    SCOPED_TRACE(what);
    // Compares exactly, without a tolerance, since the registers should hold the same floats, only
    // transposed.
    for (uint32_t row = 0; row < 4; ++row)
        for (uint32_t column = 0; column < 4; ++column)
            EXPECT_EQ(registers[row][column], matrix.m[column][row]) << row << ", " << column;
}

// The frustum's view, projection and view-projection reach their vertex
// registers, and the view a pixel binding, as columns; an item of another
// frustum sends that frustum's, whichever of the two comes last.
TEST_F(DxDrawBatchTest, TheFrustumsMatricesGoOutTransposedAndFollowTheItemsFrustum) {
    const int32_t shader = Shader(DxTestPasses({0}, {{0, 0, 4}, {DX_CONST_VIEW, 4, 4}, {DX_CONST_VIEW_PROJ, 8, 4}},
                                               {{DX_CONST_VIEW, 0, 4}}));
    // The fixture's frustum, held so that the next one is another.
    const std::unique_ptr<CIGrFrustum, void (*)(CIGrFrustum*)> kept(GrTransGetFrustum(), GrFrustumRelease);
    // The pointer above gives up one reference when it is destroyed, so it takes one of its own
    // here. Without it the fixture's reference would be released.
    kept->IncRef();
    GrTransLookAt(GR_TRANSFORM_VIEW, {3, 2, -5}, {0, 0, 0}, {0, 1, 0});
    GrTransFrustum(GR_TRANSFORM_PROJECTION, {-2, -1, 2, 1}, 1, 50);
    const int32_t second = GrTransGetFrustum()->DdiId();
    ASSERT_NE(second, m_frustum);
    // Both orders are run because the registers show only the last item. A matrix kept from the
    // first item would pass in one order and fail in the other.
    for (const int32_t last : {second, m_frustum}) {
        SCOPED_TRACE(last == second ? "second frustum last" : "first frustum last");
        CDxTestBatch batch;
        batch.Shader(shader);
        batch.Geoset(Geoset(), last == second ? m_frustum : second, m_model);
        batch.Geoset(Geoset(), last, m_model);
        ASSERT_EQ(Draw(batch), GR_RESULT_OK);
        Matrix view, projection, viewProjection;
        Vec3 eye{};
        GrDepthPair depth{};
        GrFrustumDdiGetParams(last, &view, &projection, &eye, &depth, nullptr);
        // View first, then projection, as points are row vectors here.
        DxMatrix4Multiply(&viewProjection, view, projection);
        DxExpectColumns(&m_context.vertexShadow[0], projection, "projection");
        DxExpectColumns(&m_context.vertexShadow[4], view, "view");
        DxExpectColumns(&m_context.vertexShadow[8], viewProjection, "view-projection");
        DxExpectColumns(&m_context.pixelShadow[0], view, "the pixel stage's view");
    }
}

// The stencil flags of a batch's items reach the device's frame flags.
TEST_F(DxDrawBatchTest, TheBatchsStencilFlagsGoToTheFrameFlags) {
    const int32_t shader = Shader(DxTestPasses({0}, {}, {}));
    CDxTestBatch batch;
    batch.Shader(shader);
    batch.Geoset(Geoset(), m_frustum, m_model).stencilFlags = 0x41;
    batch.Geoset(Geoset(), m_frustum, m_model).stencilFlags = 0x02;
    // Frame flags add up over batches, so older ones are cleared to make the value below this
    // batch's own: 0x41 | 0x02 = 0x43.
    GrDevClearFrameFlags();
    ASSERT_EQ(Draw(batch), GR_RESULT_OK);
    EXPECT_EQ(DxDrawGetStats().stencilFlags, 0x43u);
    EXPECT_EQ(GrDevGetFrameFlags(), 0x43u);
}

// ---- Instancing ----

class DxDrawInstanceTest : public DxDrawBatchTest {
protected:
    // The base class sets up the context and the model first; the instancing capability is then
    // added to it. The instances stand at x = 0, 1 and 2, so each can be told from its transform.
    void SetUp() override {
        DxDrawBatchTest::SetUp();
        m_context.desc.devCaps |= GR_DEVCAP_INSTANCING;
        for (uint32_t i = 0; i < 3; ++i)
            MathTransformTranslation(&m_instances[i], {float(i), 0, 0});
    }
    // Returns the record inside the model's data, so that a test can write the visible count and
    // bits itself. Calling it again sets the instances anew, so those edits belong after the call.
    GrModelInstanceData* Instances(const uint32_t* colours) {
        GrModelSetInstances(m_models[0], 3, m_instances, colours);
        return GrModelBlobInstances(*GrModelGetBlob(m_models[0]));
    }
    // The instance data written this frame.
    std::vector<uint8_t> Written(uint32_t bytes) {
        // Reads from offset 0, which fits tests whose instance data is the first written to the
        // buffer. EXPECT is used because ASSERT needs a function that returns void.
        IDirect3DVertexBuffer9* vertex = m_context.bufferAllocator->instance.vertex;
        void* data = nullptr;
        EXPECT_EQ(vertex->Lock(0, bytes, &data, D3DLOCK_READONLY), D3D_OK);
        std::vector<uint8_t> out(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + bytes);
        vertex->Unlock();
        return out;
    }
    Transform m_instances[3];
};

TEST_F(DxDrawInstanceTest, EveryVisibleInstanceIsDrawnWithOneCall) {
    const int32_t shader = Shader(DxTestPasses({0}, {}));
    GrModelInstanceData* record = Instances(nullptr);
    record->visibleCount = 3;
    CDxTestBatch batch;
    batch.Shader(shader);
    batch.Geoset(Geoset(), m_frustum, m_model);
    ASSERT_EQ(Draw(batch), GR_RESULT_OK);
    // In Direct3D 9 the high bits mark the role of the stream: 0x40000000 is indexed data with the
    // instance count 3 in the low bits, 0x80000000 is instance data that advances once per
    // instance. Both must go back to 1 or the next plain draw would still be instanced.
    EXPECT_EQ(DxTestCallsOf("SetStreamSourceFreq"),
              (Calls{"SetStreamSourceFreq(0, 0x40000003) -> D3D_OK", "SetStreamSourceFreq(1, 0x80000001) -> D3D_OK",
                     "SetStreamSourceFreq(0, 0x1) -> D3D_OK", "SetStreamSourceFreq(1, 0x1) -> D3D_OK"}));
    const Calls streams = DxTestCallsOf("SetStreamSource(1");
    ASSERT_FALSE(streams.empty());
    EXPECT_NE(streams[0].find(", 0, 48)"), std::string::npos) << streams[0];
    EXPECT_EQ(DrawOrder().size(), 1u);
    // An instance is three rows of four floats, 48 bytes. With all three visible the visibility
    // bits are not needed and the transforms are written in their own order.
    const std::vector<uint8_t> data = Written(3 * 48);
    EXPECT_EQ(std::memcmp(data.data(), m_instances, sizeof(m_instances)), 0);
}

// A colour adds 4 bytes to an instance, so the stride is 52. Instance 1 leaves no gap: instance 2
// follows directly at byte 52, with its colour at 100.
TEST_F(DxDrawInstanceTest, PartlyVisibleInstancesWithColoursWriteOnlyTheVisibleOnes) {
    const int32_t shader = Shader(DxTestPasses({0}, {}));
    const uint32_t colours[3] = {0x11, 0x22, 0x33};
    GrModelInstanceData* record = Instances(colours);
    record->visibleCount = 2;
    record->visibilityBits[0] = 0x5;  // instances 0 and 2
    CDxTestBatch batch;
    batch.Shader(shader);
    batch.Geoset(Geoset(), m_frustum, m_model);
    ASSERT_EQ(Draw(batch), GR_RESULT_OK);
    EXPECT_EQ(DxTestCallsOf("SetStreamSourceFreq")[0], "SetStreamSourceFreq(0, 0x40000002) -> D3D_OK");
    const std::vector<uint8_t> data = Written(2 * 52);
    EXPECT_EQ(std::memcmp(&data[0], &m_instances[0], 48), 0);
    EXPECT_EQ(std::memcmp(&data[48], &colours[0], 4), 0);
    EXPECT_EQ(std::memcmp(&data[52], &m_instances[2], 48), 0);
    EXPECT_EQ(std::memcmp(&data[100], &colours[2], 4), 0);
    // The vertex declaration must name both additions, or the shader would not get the instance
    // rows and colours.
    EXPECT_EQ(m_context.vertexCode & (DX_FVF_INSTANCE | DX_FVF_INSTANCE_COLOR), DX_FVF_INSTANCE | DX_FVF_INSTANCE_COLOR);
}

// With no visible instance the item is still drawn once as a plain model. With the flag the three
// visible instances are ignored in the same way.
TEST_F(DxDrawInstanceTest, NoVisibleInstanceOrTheItemFlagDrawsWithoutInstancing) {
    const int32_t shader = Shader(DxTestPasses({0}, {}));
    GrModelInstanceData* record = Instances(nullptr);
    for (uint32_t flags : {0u, uint32_t(DX_ITEM_NO_INSTANCING)}) {
        record->visibleCount = flags ? 3 : 0;
        CDxTestBatch batch;
        batch.Shader(shader);
        batch.Geoset(Geoset(), m_frustum, m_model).itemFlags = flags;
        ASSERT_EQ(Draw(batch), GR_RESULT_OK);
        EXPECT_EQ(DxTestCallsOf("SetStreamSourceFreq(0, 0x4").size(), 0u) << flags;
        EXPECT_EQ(DrawOrder().size(), 1u);
    }
}

// A skinned model's instance group takes no hardware instancing: each
// visible instance draws on its own with the bones moved by its transform.
TEST_F(DxDrawInstanceTest, ASkinnedInstanceGroupDrawsEachVisibleInstanceWithItsBones) {
    m_context.gpuBoneLimit = 32;  // the device skins
    const int32_t shader = Shader(DxTestPasses({0}, {{DX_CONST_BONES, 8, 3}}));
    const int32_t geoset = Geoset(GR_FVF_POSITION | GR_FVF_GROUP);
    // The model takes the geoset just made, and the lines below reach the new model through
    // m_models.back(), so no other geoset or model may be made in between.
    const int32_t model = Model(m_geosets.back().get());
    Transform bone;
    MathTransformTranslation(&bone, {0, 0, 5});
    GrModelSetTransforms(m_models.back(), 1, &bone);
    GrModelSetInstances(m_models.back(), 3, m_instances, nullptr);
    GrModelInstanceData* record = GrModelBlobInstances(*GrModelGetBlob(m_models.back()));
    // The first case leaves the bits at 0 and still expects all three instances, because a full
    // count makes the bits irrelevant.
    const struct {
        uint32_t visibleCount;
        uint32_t bits;
        std::vector<uint32_t> drawn;
    } cases[] = {{3, 0, {0, 1, 2}}, {2, 0x5, {0, 2}}, {1, 0x2, {1}}, {0, 0, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        record->visibleCount = c.visibleCount;
        record->visibilityBits[0] = c.bits;
        CDxTestBatch batch;
        batch.Shader(shader);
        batch.Geoset(geoset, m_frustum, model);
        ASSERT_EQ(Draw(batch), GR_RESULT_OK);
        EXPECT_TRUE(DxTestCallsOf("SetStreamSourceFreq(0, 0x4").empty());
        // No instance visible: the item draws once with its own bones.
        const std::vector<uint32_t> drawn = c.drawn.empty() ? std::vector<uint32_t>{3} : c.drawn;
        ASSERT_EQ(DrawOrder().size(), drawn.size());
        // The registers keep what the last draw sent. The bone comes first and the instance moves
        // the result, so instance 2 gives the translation 2, 0, 5. The 3 in drawn is no instance
        // and leaves the bone as it is.
        Transform expected = bone;
        if (drawn.back() < 3)
            MathTransformMultiply(&expected, bone, m_instances[drawn.back()]);
        EXPECT_EQ(std::memcmp(m_context.vertexShadow[8], expected.m, sizeof(Transform)), 0);
        // Every draw but the first follows a change of the bones.
        std::vector<std::string> sequence;
        for (const std::string& line : D3dRecordTestCalls())
            if (line.find("SetVertexShaderConstantF(8,") != std::string::npos ||
                line.find("DrawIndexedPrimitive(") != std::string::npos)
                sequence.push_back(line.substr(0, line.find('(')));
        // Each round cuts the sequence after its first draw; what is left must begin with new
        // bones. Two draws in a row would mean that an instance was drawn with the bones of the
        // one before it.
        for (size_t i = 1; i < drawn.size(); ++i) {
            const auto draw = std::find(sequence.begin(), sequence.end(), "DrawIndexedPrimitive");
            ASSERT_NE(draw, sequence.end());
            sequence.erase(sequence.begin(), draw + 1);
            ASSERT_FALSE(sequence.empty());
            EXPECT_EQ(sequence.front(), "SetVertexShaderConstantF") << i;
        }
    }
}

// ---- Tables ----

TEST(DxDrawStateTest, ColourWritesFollowPassAndItemMasks) {
    struct Case {
        uint32_t pass;
        uint32_t item;
        uint32_t writes;
    };
    // The mask has red 1, green 2, blue 4 and alpha 8. Pass and item each take channels away, so
    // an alpha-only pass (8) on an item without alpha (7) leaves 8 & 7 = 0.
    for (const Case& c : {Case{0, 0, 15}, Case{DX_DRAW_PASS_NO_COLOR, 0, 0}, Case{0, DX_ITEM_NO_COLOR, 0},
                          Case{DX_DRAW_PASS_ALPHA_ONLY, 0, 8}, Case{0, DX_ITEM_ALPHA_ONLY, 8},
                          Case{DX_DRAW_PASS_NO_ALPHA, 0, 7}, Case{0, DX_ITEM_NO_ALPHA, 7},
                          Case{DX_DRAW_PASS_ALPHA_ONLY, DX_ITEM_NO_ALPHA, 0}})
        EXPECT_EQ(DxDrawColorWrites(c.pass, c.item), c.writes) << c.pass << " " << c.item;
}

// Calls the function that decides the depth state with plain values, so each rule and the
// precedence between rules can be checked without a device.
TEST(DxDrawStateTest, DepthStateFollowsTargetShaderPassAndItem) {
    struct Case {
        bool depth;
        uint32_t shader;
        uint32_t pass;
        uint32_t passFlags;
        uint32_t item;
        uint32_t key[2];
        DxDepthState expected;
    };
    const uint32_t key[2] = {uint32_t(AMAT_TOKEN_DEFAULT), 0};
    // The bias is compared as the bits of a float, because Direct3D 9 takes it as an integer
    // render state. It grows with the pass number, here 2 steps of 1 / 65535.
    const uint32_t pass2 = std::bit_cast<uint32_t>(-2.0f / 65535.0f);
    // The expected values are function, write, test and bias. Without a depth target everything
    // passes and nothing is written. A later pass compares with EQUAL, but not when the item
    // writes no depth, as there would be no equal depth to meet. In the last row the material key
    // wins over the item's backward bias.
    const Case cases[] = {
        {true, 0, 0, 0, 0, {key[0], key[1]}, {D3DCMP_LESSEQUAL, true, true, 0}},
        {false, 0, 0, 0, 0, {key[0], key[1]}, {D3DCMP_ALWAYS, false, true, 0}},
        {true, DX_DRAW_SHADER_TRANSLUCENT, 0, 0, 0, {key[0], key[1]}, {D3DCMP_LESSEQUAL, false, true, 0}},
        {true, 0, 2, 0, 0, {key[0], key[1]}, {D3DCMP_EQUAL, true, true, pass2}},
        {true, 0, 1, DX_DRAW_PASS_LESS_EQUAL, 0, {key[0], key[1]}, {D3DCMP_LESSEQUAL, true, true, DX_DEPTH_BIAS_BACK}},
        {true, 0, 1, 0, DX_ITEM_NO_DEPTH_WRITE | DX_ITEM_NO_PASS_BIAS, {key[0], key[1]},
         {D3DCMP_LESSEQUAL, false, true, 0}},
        {true, 0, 0, 0, DX_ITEM_DEPTH_EQUAL, {key[0], key[1]}, {D3DCMP_EQUAL, true, true, 0}},
        {true, 0, 0, DX_DRAW_PASS_NO_DEPTH_TEST | DX_DRAW_PASS_NO_DEPTH_WRITE, 0, {key[0], key[1]},
         {D3DCMP_LESSEQUAL, false, false, 0}},
        {true, 0, 0, 0, DX_ITEM_NO_DEPTH_TEST, {key[0], key[1]}, {D3DCMP_LESSEQUAL, true, false, 0}},
        {true, 0, 0, DX_DRAW_PASS_DEPTH_BIAS_BACK, 0, {key[0], key[1]}, {D3DCMP_LESSEQUAL, true, true, DX_DEPTH_BIAS_BACK}},
        {true, 0, 0, 0, DX_ITEM_DEPTH_BIAS_BACK, {key[0], key[1]}, {D3DCMP_LESSEQUAL, true, true, DX_DEPTH_BIAS_BACK}},
        {true, 0, 0, 0, 0, {0xD816C9EE, 0x6584}, {D3DCMP_LESSEQUAL, true, true, DX_DEPTH_BIAS_FORWARD}},
        {true, 0, 0, 0, DX_ITEM_DEPTH_BIAS_BACK, {0x64F711EC, 0x2C26C0B}, {D3DCMP_LESSEQUAL, true, true, DX_DEPTH_BIAS_FORWARD}},
    };
    for (const Case& c : cases) {
        const DxDepthState d = DxDrawDepthState(c.depth, c.shader, c.pass, c.passFlags, c.item, c.key);
        EXPECT_EQ(d.func, c.expected.func) << c.pass << " " << c.passFlags << " " << c.item;
        EXPECT_EQ(d.write, c.expected.write) << c.pass << " " << c.passFlags << " " << c.item;
        EXPECT_EQ(d.test, c.expected.test) << c.pass << " " << c.passFlags << " " << c.item;
        EXPECT_EQ(d.bias, c.expected.bias) << c.pass << " " << c.passFlags << " " << c.item;
    }
}

// ---- Matrices ----

bool Near(const Matrix& a, const Matrix& b) {
    for (uint32_t i = 0; i < 4; ++i)
        for (uint32_t j = 0; j < 4; ++j)
            if (std::fabs(a.m[i][j] - b.m[i][j]) > 1e-5f)
                return false;
    return true;
}

// The determinant of a is 3 * (2 * 1 - 1 * 1) = 3. With -2 in the corner it is 3 * (-2 - 1) = -9,
// so the inverse has to keep the sign and not only the size.
TEST(DxDrawMatrixTest, TheInverseUndoesTheMatrixAlsoWhenItMirrors) {
    const Matrix a = {{{2, 0, 1, 0}, {0, 3, 0, 0}, {1, 0, 1, 0}, {4, 5, 6, 1}}};
    Matrix mirrored = a;
    mirrored.m[0][0] = -2;  // negative determinant
    Matrix identity;
    DxMatrix4Identity(&identity);
    for (const Matrix& m : {a, mirrored}) {
        Matrix inverse;
        DxMatrix4Invert(&inverse, m);
        Matrix product;
        DxMatrix4Multiply(&product, m, inverse);
        EXPECT_TRUE(Near(product, identity));
    }
    float det = 0;
    Matrix inverse;
    DxMatrix4InverseSimd(&inverse, mirrored, &det);
    EXPECT_FLOAT_EQ(det, -9.0f);
    // The second row is twice the first, so the determinant is 0 and there is no inverse. The
    // result is then the zero matrix, not a division by zero.
    const Matrix singular = {{{1, 2, 3, 4}, {2, 4, 6, 8}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    DxMatrix4Invert(&inverse, singular);
    EXPECT_TRUE(Near(inverse, Matrix{}));
    Matrix t;
    // One transpose into another matrix and one in place must cancel out, which checks the two
    // against each other.
    DxMatrix4Transpose(&t, a);
    DxMatrix4TransposeInPlace(&t);
    EXPECT_TRUE(Near(t, a));
}

// Clip z of a point through the projection after the view.
float ClipZ(const Matrix& view, const Matrix& projection, const Vec3& p) {
    // Only column 2 of the product is needed, as it yields z for a row vector. No division by w
    // follows, so the sign tells the side of the near plane.
    Matrix vp;
    DxMatrix4Multiply(&vp, view, projection);
    const float row[4] = {p.x, p.y, p.z, 1};
    float z = 0;
    for (uint32_t k = 0; k < 4; ++k)
        z += row[k] * vp.m[k][2];
    return z;
}

// Direct3D clips at z = 0, so a projection whose z is 0 on the plane y = 2 clips there without a
// user clip plane.
TEST(DxDrawMatrixTest, TheObliqueProjectionMakesTheClipPlaneItsNearPlane) {
    DxContext context;
    context.planes.Add({{0, 1, 0, -2}});  // y = 2
    Matrix view;
    DxMatrix4Identity(&view);
    view.m[3][2] = 10;
    Matrix projection = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1.0101f, 1}, {0, 0, -1.0101f, 0}}};
    Matrix oblique;
    DxObliqueClipProjection(&context, view, projection, &oblique);
    // Two points on the plane with different x and depth must both give 0, the second even behind
    // the usual near plane. A higher point is kept with z above 0 and a lower one is cut.
    EXPECT_NEAR(ClipZ(view, oblique, {0, 2, 5}), 0, 1e-4f);
    EXPECT_NEAR(ClipZ(view, oblique, {3, 2, -1}), 0, 1e-4f);
    EXPECT_GT(ClipZ(view, oblique, {0, 3, 5}), 0);
    EXPECT_LT(ClipZ(view, oblique, {0, 1, 5}), 0);
}

// The same projection is used by a whole draw when the device offers no clip planes: the
// projection constant carries the plane, and no SetClipPlane call is made.
TEST_F(DxDrawBatchTest, WithoutDeviceClipPlanesTheProjectionClips) {
    const int32_t shader = Shader(DxTestPasses({0}, {{0, 0, 4}}));
    m_context.desc.compatFlags |= COMPAT_NO_CLIP_PLANES;
    m_context.desc.maxUserClipPlanes = 0;
    m_context.clipPlanes = 1;
    m_context.planes.Add({{0, 1, 0, -2}});
    CDxTestBatch batch;
    batch.Shader(shader);
    batch.Geoset(Geoset(), m_frustum, m_model);
    ASSERT_EQ(Draw(batch), GR_RESULT_OK);
    Matrix view;
    Matrix projection;
    Vec3 eye;
    GrDepthPair depth;
    GrFrustumDdiGetParams(m_frustum, &view, &projection, &eye, &depth, nullptr);
    Matrix oblique;
    DxObliqueClipProjection(&m_context, view, projection, &oblique);
    // The registers hold columns, so the expected matrix is transposed before the comparison by
    // bytes.
    DxMatrix4TransposeInPlace(&oblique);
    EXPECT_EQ(std::memcmp(m_context.vertexShadow[0], oblique.m, sizeof(oblique)), 0);
    EXPECT_TRUE(DxTestCallsOf("SetClipPlane").empty());
}

}  // namespace
