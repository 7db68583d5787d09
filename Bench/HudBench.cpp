// One frame of the HUD over a 1024 x 768 screen on the GL device: the HUD
// root bound to a controlled character with its fifteen children laid out
// (the meters of other widgets are empty frames of their natural sizes
// until those widgets join it), its five background quads, the animated
// overlay's four quads, the right panel's backdrop and its sector name,
// drawn through the frame system, the device front end and the Direct3D 9
// layer on the surfaceless GL backend. Against it Dear ImGui draws the same
// quads at the same rectangles (one texture each, as every missing art file
// of ours shares the one missing-art texture) and the same text through its
// OpenGL 3 back end on an EGL context of its own. The bench counts our
// quads first: a HUD that drew another number fails the program. "speed"
// is ImGui's time over ours (above 1: ours is faster).

#include "Bench/BenchRatioReporter.h"
#include "Bench/BenchUiFrameKit.h"
#include "Engine/Frame/FrameInt.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Ui/Widgets/Hud/Hud.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

enum : uint32_t {
    BENCH_HUD_SETTLE_FRAMES = 4,
    // Five background quads, four of the overlay, the backdrop.
    BENCH_HUD_QUADS = 10,
};

constexpr double BENCH_HUD_MIN_SECONDS = 1.0;
constexpr float BENCH_HUD_HEIGHT = 217;  // the right panel's column
constexpr const char* kBenchHudSectorName = "En 262200";  // the no-sector text through the test decoder

bool s_benchHudFailed;

void BenchHudFail(benchmark::State& state, const char* why) {
    std::fprintf(stderr, "HudBench: %s\n", why);
    s_benchHudFailed = true;
    state.SkipWithError(why);
}

// Ours: the HUD on the UI frame kit, bound to a controlled character.
class CBenchHudKit {
public:
    CBenchHudKit() : m_agent(1, CharClient::CHAR_KIND_MONSTER) {
        if (!m_ui.Screen())
            return;
        CharClient::CContext* context = CharClientContext();
        m_character = context->CreateCharacter(&m_agent);
        m_character->Finalize();
        context->SetControlledCharacter(m_character);
        FrameSetPosAndSize(m_ui.Screen(), {0, 0}, {BENCH_UI_FRAME_WIDTH, BENCH_UI_FRAME_HEIGHT});
        m_hud = FrameCreate(m_ui.Screen(), 0x10, 15, HudProc, nullptr);
        FrameSetPosAndSize(m_hud, {0, 0}, {BENCH_UI_FRAME_WIDTH, BENCH_HUD_HEIGHT});
        for (uint32_t i = 0; i < BENCH_HUD_SETTLE_FRAMES; ++i)
            Frame();
        m_ready = FrameIsValid(m_hud) && FrameGetNativeSize(m_hud).y == BENCH_HUD_HEIGHT && CountQuads() > 0;
    }
    ~CBenchHudKit() {
        if (m_hud)
            FrameDestroy(m_hud);
        if (m_character)
            CharClientContext()->RemoveCharacter(m_character);
    }
    CBenchHudKit(const CBenchHudKit&) = delete;
    CBenchHudKit& operator=(const CBenchHudKit&) = delete;

    bool Ready() const { return m_ready; }
    void Frame() { m_ui.Frame(); }
    // The textured quads the HUD and its children hold.
    uint32_t CountQuads() const { return CountQuads(m_hud); }

private:
    static uint32_t CountQuads(uint32_t frame) {
        uint32_t quads = 0;
        if (const CFrame* record = FrameIdGet(frame))
            for (const std::vector<FrameLayerEntry>& layer : record->content.layers)
                quads += uint32_t(layer.size());
        for (uint32_t child = FrameGetRelated(frame, FRAME_REL_FIRST_CHILD, 0); child;
             child = FrameGetRelated(frame, FRAME_REL_NEXT_CHILD, child))
            quads += CountQuads(child);
        return quads;
    }

    CBenchUiFrameKit m_ui;
    ChCliTest::CChCliTestAgent m_agent;
    CharClient::CCharacter* m_character = nullptr;
    uint32_t m_hud = 0;
    bool m_ready = false;
};

// The peer: the same quads and text in Dear ImGui's background draw list.
class CBenchHudImGui {
public:
    CBenchHudImGui() {
        if (!m_gl.Ready())
            return;
        m_art = BenchUiFramedArt(m_gl.Gl(), 1, 0xFFFF00FF, 0xFFFF00FF);
    }
    ~CBenchHudImGui() {
        if (m_art)
            m_gl.Gl().DeleteTextures(1, &m_art);
    }
    CBenchHudImGui(const CBenchHudImGui&) = delete;
    CBenchHudImGui& operator=(const CBenchHudImGui&) = delete;

    bool Ready() const { return m_gl.Ready(); }
    void Frame() {
        m_gl.BeginFrame();
        ImDrawList* list = ImGui::GetBackgroundDrawList();
        const float w = float(BENCH_UI_FRAME_WIDTH), h = float(BENCH_UI_FRAME_HEIGHT);
        const float x0 = w / 2 - 512;
        // Rectangles as the HUD's, y measured down from the screen's top.
        const float quads[BENCH_HUD_QUADS][4] = {
            {w - 512, 0, w, 256},           {x0 - 512, 0, x0 + 512, 128}, {x0 + 512, 0, x0 + 1536, 128},
            {x0, 0, x0 + 1024, 128},        {x0, 0, x0 + 1024, 256},      {0, 0, 1024, 256},
            {0, 0, 1024, 256},              {0, 0, 1024, 256},            {0, 0, 1024, 256},
            {768, 9, 1024, 265},
        };
        const ImTextureID art = reinterpret_cast<ImTextureID>(uintptr_t(m_art));
        for (const auto& q : quads)
            list->AddImage(art, ImVec2(q[0], h - q[3]), ImVec2(q[2], h - q[1]));
        list->AddText(ImVec2(880, h - 40), IM_COL32_WHITE, kBenchHudSectorName);
        m_gl.EndFrame();
    }

private:
    CBenchUiImGuiGl m_gl;
    GLuint m_art = 0;
};

void BM_HudRatio(benchmark::State& state) {
    CBenchHudKit kit;
    if (!kit.Ready())
        return BenchHudFail(state, "the HUD could not be laid out and drawn on the GL device");
    if (kit.CountQuads() != BENCH_HUD_QUADS + 1)  // and the sector name's glyph run
        return BenchHudFail(state, "the HUD drew another number of quads than the peer draws");
    CBenchHudImGui imgui;
    if (!imgui.Ready())
        return BenchHudFail(state, "Dear ImGui's OpenGL 3 back end did not start on EGL");
    BenchRatioLoop(state, [&kit] { kit.Frame(); }, [&imgui] { imgui.Frame(); });
}

BENCHMARK(BM_HudRatio)->MinTime(BENCH_HUD_MIN_SECONDS)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const int result =
        BenchMainWithRatios(argc, argv, "One frame of the HUD against Dear ImGui drawing its quads (ImGui time / ours):");
    return s_benchHudFailed ? 1 : result;
}
