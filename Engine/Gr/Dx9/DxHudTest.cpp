#include "Engine/Gr/Dx9/DxHud.h"

#include "Engine/Gr/Dx9/DxDevice.h"
#include "Engine/Gr/Dx9/DxRecordTestUtil.h"
#include "Engine/Gr/Dx9/DxStateMirror.h"
#include "Engine/Gr/GrId.h"
#include "Engine/Gr/GrPerfGraph.h"
#include "Kits/D3d9/D3d9RecordTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A 1280 x 720 device on the recording backend, its context holding a HUD
// switched on by its command, and graphs made on a windowed front end.
class DxHudTest : public testing::Test {
protected:
    void SetUp() override {
        m_front.Begin();
        m_front.Session().CreateDevice(D3dRecordTestParameters(D3DFMT_UNKNOWN, 1280, 720), &m_device);
        m_context.device = m_device;
        DxMirrorForget();
        ASSERT_EQ(Switch(true), uint32_t(GR_RESULT_OK));
        ASSERT_NE(m_context.hud, nullptr);
        m_hud = m_context.hud;
    }
    void TearDown() override {
        DxHudDestroy(&m_context);
        EXPECT_EQ(m_context.hud, nullptr);
        for (CIGrPerfGraph* graph : m_graphs)
            GrPerfGraphRelease(graph);
        m_front.End(m_device);
    }

    uint32_t Switch(bool on) {
        const GrCmdValue cmd{{sizeof(GrCmdValue), GR_CMD_SET_PERF_HUD}, on ? 1u : 0u};
        return DxHudSetCommand(&m_context, cmd.hdr);
    }

    // A graph "Load" of two series over the range, with two toggles when
    // asked; answers its id.
    int32_t MakeGraph(float minimum = 0, float maximum = 100, uint32_t toggleCount = 2) {
        const char16_t* const names[] = {u"Time", u"Smooth"};
        const uint32_t colors[] = {0xFF4040FF, 0xFFFFFF00};
        const char16_t* const toggles[] = {u"First", u"Second"};
        CIGrPerfGraph* graph =
            GrPerfGraphCreate(u"Load", 2, names, colors, {minimum, maximum}, toggleCount, toggles);
        m_graphs.push_back(graph);
        return graph->DdiId();
    }

    void Sample(int32_t id, float a, float b) {
        const float values[] = {a, b};
        const GrCmdPerfGraph cmd{{sizeof(GrCmdPerfGraph), GR_CMD_PERF_GRAPH}, id, values};
        EXPECT_EQ(DxHudSampleCommand(&m_context, cmd.hdr), uint32_t(GR_RESULT_OK));
    }

    // The page of a graph id; null past the end of the table (a graph that
    // was never sampled can have an id above every page's).
    DxHudPage* Page(int32_t id) {
        return uint32_t(id) < m_hud->pages.Count() ? m_hud->pages[uint32_t(id)] : nullptr;
    }

    // The HUD's calls of one draw: scene, formats, textures and draws.
    std::vector<std::string> DrawCalls() {
        D3dRecordClearLog();
        DxHudDraw(m_hud, m_device);
        return D3dRecordTestCallsIf([](const std::string& line) {
            for (const char* call : {".BeginScene", ".EndScene", ".SetFVF", ".SetTexture(", ".DrawPrimitiveUP"})
                if (line.find(call) != std::string::npos)
                    return true;
            return false;
        });
    }

    CDxRecordTestFront m_front;
    IDirect3DDevice9* m_device = nullptr;
    DxContext m_context;
    DxHud* m_hud = nullptr;
    std::vector<CIGrPerfGraph*> m_graphs;
};

// The texture names follow creation: the legend, toggle and title texts
// with the page, the value labels at the first draw.
TEST_F(DxHudTest, APageDrawsLinesStripsAndTextInOrder) {
    Sample(MakeGraph(), 10, 20);
    const std::vector<std::string> expected = {
        "BeginScene() -> D3D_OK",
        "SetTexture(0, null) -> D3D_OK",
        "SetFVF(0x44) -> D3D_OK",
        // Outline 4, grid 9, legend box 4, toggle box 4, two toggles of a
        // check box and a two-segment tick each.
        "DrawPrimitiveUP(D3DPT_LINELIST, 33, vertices, 20) -> D3D_OK",
        "DrawPrimitiveUP(D3DPT_LINESTRIP, 415, vertices, 20) -> D3D_OK",
        "DrawPrimitiveUP(D3DPT_LINESTRIP, 415, vertices, 20) -> D3D_OK",
        "SetFVF(0x144) -> D3D_OK",
        "SetTexture(0, tex6) -> D3D_OK",  // ten value labels
        "DrawPrimitiveUP(D3DPT_TRIANGLELIST, 20, vertices, 28) -> D3D_OK",
        "SetTexture(0, tex5) -> D3D_OK",  // three titles
        "DrawPrimitiveUP(D3DPT_TRIANGLELIST, 6, vertices, 28) -> D3D_OK",
        "SetTexture(0, tex3) -> D3D_OK",  // two series names
        "DrawPrimitiveUP(D3DPT_TRIANGLELIST, 4, vertices, 28) -> D3D_OK",
        "SetTexture(0, tex4) -> D3D_OK",  // two toggle names
        "DrawPrimitiveUP(D3DPT_TRIANGLELIST, 4, vertices, 28) -> D3D_OK",
        "SetTexture(0, null) -> D3D_OK",
        "EndScene() -> D3D_OK",
    };
    EXPECT_EQ(DrawCalls(), expected);
}

TEST_F(DxHudTest, PresentAndReadBackDrawInTheFixedBlendMode) {
    Sample(MakeGraph(), 10, 20);
    m_context.vertexCode = 0x152;
    D3dRecordClearLog();
    DxDevDrawHud(&m_context);
    EXPECT_EQ(m_context.vertexCode, 0u);
    const std::vector<std::string> calls = D3dRecordTestCalls();
    const std::vector<std::string> head(calls.begin(), calls.begin() + 4);
    // No shader is bound yet, so none is unbound.
    EXPECT_EQ(head, (std::vector<std::string>{"SetRenderState(D3DRS_SRCBLEND, 5) -> D3D_OK",
                                              "SetRenderState(D3DRS_DESTBLEND, 6) -> D3D_OK",
                                              "SetRenderState(D3DRS_ALPHABLENDENABLE, 1) -> D3D_OK",
                                              "SetSamplerState(0, D3DSAMP_MAGFILTER, 1) -> D3D_OK"}));
    EXPECT_EQ(D3dRecordTestLines(".DrawPrimitiveUP").size(), 7u);
}

// 1280 wide: the plot ends 192 pixels left of 1024, with a point every two
// pixels; 720 high: the graph is the middle 432 rows.
TEST_F(DxHudTest, LayoutFollowsTheBackBuffer) {
    const int32_t id = MakeGraph();
    Sample(id, 0, 0);
    DrawCalls();
    const DxHudPage& page = *Page(id);
    EXPECT_EQ(page.pointCount, 416u);
    EXPECT_EQ(page.points.Count(), 832u);
    EXPECT_EQ(page.points[415].x, 834.0f);
    EXPECT_EQ(page.points[416].color, 0xFFFFFF00u);
    EXPECT_EQ((std::vector<int32_t>{page.graph.left, page.graph.top, page.graph.right, page.graph.bottom}),
              (std::vector<int32_t>{4, 144, 836, 576}));
    EXPECT_EQ((std::vector<int32_t>{page.legend.left, page.legend.top, page.legend.right, page.legend.bottom}),
              (std::vector<int32_t>{900, 144, 1020, 176}));
    EXPECT_EQ((std::vector<int32_t>{page.toggleBox.left, page.toggleBox.top, page.toggleBox.right,
                                    page.toggleBox.bottom}),
              (std::vector<int32_t>{900, 196, 1020, 236}));
    // The first grid line, one pixel inside the left edge, a tenth down.
    const DxHudLineVertex& grid = page.lines[8];
    EXPECT_EQ((std::vector<float>{grid.x, grid.y, page.lines[9].x}), (std::vector<float>{5, 187.2f, 836}));
    EXPECT_EQ(grid.color, uint32_t(DX_HUD_GRID_GREY));
    // Value label 0 (the maximum, line 9 of 16 in a 256-high texture) at the top.
    const DxHudTextVertex& label = page.quads[DX_HUD_TEXT_VALUES][0];
    EXPECT_EQ((std::vector<float>{label.x, label.y, label.v}), (std::vector<float>{837, 136, 144.0f / 256}));
    EXPECT_EQ(page.quads[DX_HUD_TEXT_VALUES][2].y, 152.0f);
    EXPECT_FLOAT_EQ(page.quads[DX_HUD_TEXT_VALUES][54].y, 136.0f + 9 * 43.2f);
    // Titles: the graph's, "Legend" and "Toggles", each 16 above its box.
    const TFArray<DxHudTextVertex>& titles = page.quads[DX_HUD_TEXT_TITLES];
    EXPECT_EQ((std::vector<float>{titles[0].x, titles[0].y, titles[6].x, titles[6].y, titles[12].x, titles[12].y}),
              (std::vector<float>{5, 128, 901, 128, 901, 180}));
    EXPECT_EQ((std::vector<float>{titles[12].v, titles[16].v}), (std::vector<float>{32.0f / 64, 48.0f / 64}));
    // Series 1's name in its colour, a line lower; toggle 1's name 20 lower.
    const DxHudTextVertex& series = page.quads[DX_HUD_TEXT_LEGEND][6];
    EXPECT_EQ((std::vector<float>{series.x, series.y, page.quads[DX_HUD_TEXT_LEGEND][10].x}),
              (std::vector<float>{902, 160, 1030}));
    EXPECT_EQ(series.color, 0xFFFFFF00u);
    const DxHudTextVertex& toggle = page.quads[DX_HUD_TEXT_TOGGLES][6];
    EXPECT_EQ((std::vector<float>{toggle.x, toggle.y}), (std::vector<float>{920, 218}));
}

TEST_F(DxHudTest, TheFourHundredSeventeenthSampleOverwritesTheFirstPoint) {
    const int32_t id = MakeGraph();
    Sample(id, 0, 0);
    DrawCalls();
    for (uint32_t i = 0; i < 416; ++i)
        Sample(id, 50, 50);
    const DxHudPage& page = *Page(id);
    EXPECT_EQ(page.writeAt, 0u);
    EXPECT_EQ(page.points[0].y, 360.0f);
    Sample(id, 100, 0);
    EXPECT_EQ(page.writeAt, 1u);
    EXPECT_EQ(page.points[0].y, 144.0f);
    EXPECT_EQ(page.points[416].y, 576.0f);
    EXPECT_EQ(page.points[1].y, 360.0f);
}

// Below the minimum plots at the bottom, above the maximum at the top; a
// range without height plots at the bottom instead of dividing by zero.
TEST_F(DxHudTest, ValuesClampToTheRange) {
    struct Case {
        float minimum, maximum, value, y;
    };
    const Case cases[] = {
        {0, 100, -5, 576}, {0, 100, 150, 144}, {0, 100, 25, 468}, {-10, 10, 0, 360}, {5, 5, 5, 576}, {5, 5, 6, 144},
    };
    for (const Case& c : cases) {
        const int32_t id = MakeGraph(c.minimum, c.maximum);
        Sample(id, 0, 0);
        m_hud->current = uint32_t(id);
        DrawCalls();
        Sample(id, c.value, c.value);
        EXPECT_EQ(Page(id)->points[0].y, c.y) << c.minimum << " to " << c.maximum << ": " << c.value;
    }
}

TEST(DxHudLabelTest, WholeNumbersForSpansOfTens) {
    struct Case {
        float minimum, maximum;
        uint32_t k;
        const char16_t* label;
    };
    const Case cases[] = {
        {0, 100, 0, u"10"}, {0, 100, 9, u"100"},     {0, 1, 0, u"0.10"},    {0, 1, 9, u"1.00"},
        {0, 50, 4, u"25"},  {0, 30000, 0, u"3000"}, {10, 15, 1, u"11.00"}, {-20, 0, 0, u"-18"},
    };
    for (const Case& c : cases) {
        char16_t label[DX_HUD_LABEL_CHARS];
        DxHudValueLabel(c.minimum, c.maximum, c.k, label);
        EXPECT_EQ(std::u16string(label), std::u16string(c.label)) << c.minimum << " to " << c.maximum << ", " << c.k;
    }
}

// White texels; the alpha is the glyphs' coverage: none on an empty line,
// full inside a stem.
TEST_F(DxHudTest, TextTexturesAreWhiteWithTheRenderedAlpha) {
    const char16_t* const lines[] = {u"", u"MW"};
    DxHudText text;
    DxHudMakeText(m_device, lines, 2, &text);
    ASSERT_NE(text.texture, nullptr);
    EXPECT_EQ(text.height, 32u);
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(text.texture->GetLevelDesc(0, &desc), D3D_OK);
    EXPECT_EQ((std::vector<uint32_t>{desc.Width, desc.Height, uint32_t(desc.Format), uint32_t(desc.Pool)}),
              (std::vector<uint32_t>{128, 32, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED}));
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(text.texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    uint32_t lineAlpha[2] = {};
    uint32_t fullTexels = 0;
    uint32_t colours = 0;
    for (uint32_t y = 0; y < 32; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch);
        for (uint32_t x = 0; x < 128; ++x) {
            lineAlpha[y / 16] += row[x] >> 24;
            fullTexels += row[x] >> 24 == 0xFF;
            colours |= ~row[x] & 0xFFFFFF;
        }
    }
    text.texture->UnlockRect(0);
    EXPECT_EQ(colours, 0u);
    EXPECT_EQ(lineAlpha[0], 0u);
    EXPECT_GT(lineAlpha[1], 0u);
    EXPECT_GT(fullTexels, 0u);
    DxHudReleaseText(&text);
    EXPECT_EQ(text.texture, nullptr);
}

TEST_F(DxHudTest, ATextureThatCannotBeMadeLeavesItsTextOut) {
    D3dRecordFailCall("CreateTexture", D3DERR_OUTOFVIDEOMEMORY);
    const int32_t id = MakeGraph();
    Sample(id, 0, 0);
    EXPECT_EQ(Page(id)->texts[DX_HUD_TEXT_LEGEND].texture, nullptr);
    const std::vector<std::string> calls = DrawCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "DrawPrimitiveUP(D3DPT_TRIANGLELIST, 4, vertices, 28) -> D3D_OK"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "DrawPrimitiveUP(D3DPT_TRIANGLELIST, 20, vertices, 28) -> D3D_OK"), 1);
    EXPECT_EQ(Page(id)->quads[DX_HUD_TEXT_LEGEND].Count(), 0u);
}

TEST_F(DxHudTest, AltKeysFlipTogglesAndWriteThemBack) {
    struct Case {
        uint32_t character;
        uint32_t flipped;
    };
    const Case cases[] = {{'0', 0x1}, {'w', 0x1}, {'9', 0x200}, {'a', 0x400}, {'v', 0x80000000},
                          {'z', 0x8}, {'W', 0},   {'A', 0},     {'!', 0}};
    const int32_t id = MakeGraph();
    Sample(id, 0, 0);
    DrawCalls();
    for (const Case& c : cases) {
        DxHudKey(m_hud, c.character);
        GrPerfGraphInfo info{};
        ASSERT_TRUE(GrPerfGraphGet(id, &info));
        EXPECT_EQ(info.toggles, ~c.flipped) << char(c.character);
        EXPECT_EQ(Page(id)->toggles, ~c.flipped) << char(c.character);
        DxHudKey(m_hud, c.character);
    }
}

// Toggle 0 off: its tick goes and its name turns grey at the next draw.
TEST_F(DxHudTest, AFlippedToggleIsLaidOutAgain) {
    const int32_t id = MakeGraph();
    Sample(id, 0, 0);
    DrawCalls();
    DxHudKey(m_hud, '0');
    EXPECT_TRUE(Page(id)->changed);
    const std::vector<std::string> calls = DrawCalls();
    EXPECT_EQ(calls[3], "DrawPrimitiveUP(D3DPT_LINELIST, 31, vertices, 20) -> D3D_OK");
    EXPECT_FALSE(Page(id)->changed);
    EXPECT_EQ(Page(id)->quads[DX_HUD_TEXT_TOGGLES][0].color, uint32_t(DX_HUD_CLEAR_GREY));
    EXPECT_EQ(Page(id)->quads[DX_HUD_TEXT_TOGGLES][6].color, uint32_t(DX_HUD_WHITE));
}

TEST_F(DxHudTest, KeysNeedAShownPageOfAnEnabledHud) {
    const int32_t id = MakeGraph();
    Sample(id, 0, 0);
    DxHudKey(m_hud, '0');  // no page shown yet
    EXPECT_EQ(Page(id)->toggles, 0xFFFFFFFFu);
    DrawCalls();
    ASSERT_EQ(Switch(false), uint32_t(GR_RESULT_OK));
    DxHudKey(m_hud, '0');
    EXPECT_EQ(Page(id)->toggles, 0xFFFFFFFFu);
}

// Ids come back from the free list in any order: the pages follow the ids.
TEST_F(DxHudTest, TabCyclesThePagesBothWays) {
    const int32_t a = MakeGraph();
    const int32_t unused = MakeGraph();
    const int32_t b = MakeGraph();
    Sample(a, 0, 0);
    Sample(b, 0, 0);
    const uint32_t low = uint32_t(std::min(a, b));
    const uint32_t high = uint32_t(std::max(a, b));
    ASSERT_EQ(m_hud->pages.Count(), high + 1);
    EXPECT_EQ(Page(unused), nullptr);
    DrawCalls();
    EXPECT_EQ(m_hud->current, low);
    const struct {
        bool backwards;
        uint32_t page;
    } steps[] = {{false, high}, {false, low}, {true, high}, {true, low}};
    for (const auto& step : steps) {
        DxHudNextPage(m_hud, step.backwards);
        EXPECT_EQ(m_hud->current, step.page) << step.backwards;
    }
}

TEST_F(DxHudTest, RemovingTheShownPageShowsTheNextOrNothing) {
    const int32_t first = MakeGraph();
    const int32_t second = MakeGraph();
    Sample(first, 0, 0);
    Sample(second, 0, 0);
    m_hud->current = uint32_t(first);
    DrawCalls();
    const uint32_t live = D3dRecordLiveObjects();
    DxHudRemoveGraph(m_hud, first);
    EXPECT_EQ(Page(first), nullptr);
    EXPECT_EQ(m_hud->current, uint32_t(second));
    EXPECT_EQ(D3dRecordLiveObjects(), live - 4);  // its four text textures
    DxHudRemoveGraph(m_hud, first);  // gone already
    DxHudRemoveGraph(m_hud, 99);     // never there
    DxHudRemoveGraph(m_hud, second);
    EXPECT_EQ(m_hud->current, 0u);
    EXPECT_TRUE(DrawCalls().empty());
}

// The driver layer forgets the graph when its id is released; a graph
// without series never gets a page.
TEST_F(DxHudTest, TheGraphsIdReleaseRemovesItsPage) {
    const int32_t id = MakeGraph();
    Sample(id, 0, 0);
    EXPECT_TRUE(GrIdHasDriverData(DDI_ID_PERF_GRAPH, id));
    s_dxContext = &m_context;
    DxDevDriver()->ReleaseId(DDI_ID_PERF_GRAPH, id);
    s_dxContext = nullptr;
    EXPECT_EQ(Page(id), nullptr);
    Sample(99, 0, 0);
    EXPECT_EQ(m_hud->pages.Count(), 100u);
    EXPECT_EQ(Page(99), nullptr);
    Sample(-1, 0, 0);
}

TEST_F(DxHudTest, AFailedBackBufferSkipsTheFrame) {
    Sample(MakeGraph(), 0, 0);
    D3dRecordFailCall("GetBackBuffer", D3DERR_INVALIDCALL);
    EXPECT_TRUE(DrawCalls().empty());
    EXPECT_FALSE(DrawCalls().empty());
}

TEST_F(DxHudTest, SwitchingOffKeepsThePages) {
    const int32_t id = MakeGraph();
    Sample(id, 0, 0);
    ASSERT_EQ(Switch(false), uint32_t(GR_RESULT_OK));
    EXPECT_EQ(m_context.hud, m_hud);
    EXPECT_TRUE(DrawCalls().empty());
    Sample(id, 0, 0);
    ASSERT_EQ(Switch(true), uint32_t(GR_RESULT_OK));
    EXPECT_EQ(m_context.hud, m_hud);
    EXPECT_NE(Page(id), nullptr);
    EXPECT_FALSE(DrawCalls().empty());
}

TEST_F(DxHudTest, TheCommandsThroughTheDriver) {
    s_dxContext = &m_context;
    const GrCmdValue off{{sizeof(GrCmdValue), GR_CMD_SET_PERF_HUD}, 0};
    EXPECT_EQ(DxDevDriver()->SetPerfHud(off), uint32_t(GR_RESULT_OK));
    EXPECT_FALSE(m_hud->enabled);
    const int32_t id = MakeGraph();
    const float values[] = {1, 2};
    const GrCmdPerfGraph sample{{sizeof(GrCmdPerfGraph), GR_CMD_PERF_GRAPH}, id, values};
    EXPECT_EQ(DxDevDriver()->UpdatePerfGraph(sample), uint32_t(GR_RESULT_OK));
    EXPECT_NE(Page(id), nullptr);
    m_context.devLost = true;
    EXPECT_EQ(DxDevDriver()->SetPerfHud(off), uint32_t(GR_RESULT_DEVICE_LOST));
    m_context.devLost = false;
    s_dxContext = nullptr;
}

TEST_F(DxHudTest, WithoutAHudSamplesAreDropped) {
    DxHudDestroy(&m_context);
    const int32_t id = MakeGraph();
    Sample(id, 0, 0);
    EXPECT_FALSE(GrIdHasDriverData(DDI_ID_PERF_GRAPH, id));
    DxDevDrawHud(&m_context);
}

}  // namespace
