// One frame of the hero window's equipment page over a 1024 x 768 screen
// on the GL device: a controlled character with an inventory before the
// page (950 x 700) with its twelve slot columns of 52 equipment slots, its
// weapon sets, attribute list, dye controls and inventory list (not the
// paper doll: the bench's character has no visual to copy), laid out anew and
// drawn through the frame system, the device front end and the Direct3D 9
// layer on the surfaceless GL backend. Against it Dear ImGui draws the
// same slots through its OpenGL 3 back end on an EGL context of its own:
// a window of the page's place and size with one image button per slot of
// the slot's side, in columns at the page's places, and four colour
// patches beside each slot of the three dye-mode columns. Before the runs
// the bench checks that our columns hold all 52 slots and that ImGui drew
// them; either side failing to draw, or the page lacking the slot widgets,
// fails the program. "speed" is ImGui's time over ours (above 1: ours is
// faster).

#include "Bench/BenchRatioReporter.h"
#include "Bench/BenchUiFrameKit.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Engine/Frame/FrameInt.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpPage.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using namespace Ui::Equipment;

constexpr uint32_t BENCH_HERO_SETTLE_FRAMES = 4;
constexpr uint32_t BENCH_HERO_PATCHES = 4;
constexpr double BENCH_HERO_MIN_SECONDS = 1.0;
constexpr Vec2 BENCH_HERO_POS = {37, 34};
constexpr Vec2 BENCH_HERO_SIZE = {950, 700};
constexpr float BENCH_HERO_SLOT = 54;
constexpr float BENCH_HERO_SLOT_SMALL = 44;
constexpr float BENCH_HERO_PATCH = 12;

// The slot columns; the small ones come first in the page's table.
constexpr uint32_t BENCH_HERO_COLUMNS[] = {
    PAGE_CHILD_AQUATIC_HEAD, PAGE_CHILD_PVP_AQUATIC_HEAD, PAGE_CHILD_TRINKETS, PAGE_CHILD_PVP_TRINKETS,
    PAGE_CHILD_GATHERING,    PAGE_CHILD_ARMOR,            PAGE_CHILD_DYE_ARMOR, PAGE_CHILD_PVP_ARMOR,
    PAGE_CHILD_DYE_PVP_ARMOR, PAGE_CHILD_CLOTHING,        PAGE_CHILD_DYE_CLOTHING, PAGE_CHILD_TOY,
};

bool BenchHeroIsSmall(uint32_t column) {
    return column == PAGE_CHILD_AQUATIC_HEAD || column == PAGE_CHILD_PVP_AQUATIC_HEAD ||
           column == PAGE_CHILD_TRINKETS || column == PAGE_CHILD_PVP_TRINKETS || column == PAGE_CHILD_GATHERING;
}

bool BenchHeroIsDyeColumn(uint32_t column) {
    return column == PAGE_CHILD_DYE_ARMOR || column == PAGE_CHILD_DYE_PVP_ARMOR || column == PAGE_CHILD_DYE_CLOTHING;
}

uint32_t BenchHeroSlotCount() {
    uint32_t total = 0;
    for (const uint32_t column : BENCH_HERO_COLUMNS) {
        uint32_t count = 0;
        EqpPageColumnSlots(column, &count);
        total += count;
    }
    return total;
}

bool s_benchHeroFailed;

void BenchHeroFail(benchmark::State& state, const char* why) {
    std::fprintf(stderr, "HeroEquipmentBench: %s\n", why);
    s_benchHeroFailed = true;
    state.SkipWithError(why);
}

// Ours: the equipment page of a controlled character.
class CBenchHeroKit {
public:
    CBenchHeroKit() {
        if (!m_ui.Screen() || !m_player.Ready())
            return;
        // The doll draws a model of the character's visual, which this
        // character has not: the page is measured without it.
        m_parts = EqpPageGetParts();
        m_parts.createPaperDoll = nullptr;
        m_parts.setPaperDoll = nullptr;
        EqpPageSetParts(&m_parts);
        FrameSetPosAndSize(m_ui.Screen(), {0, 0}, {BENCH_UI_FRAME_WIDTH, BENCH_UI_FRAME_HEIGHT});
        m_page = FrameCreate(m_ui.Screen(), PAGE_STYLE, 1, EqpPageProc, nullptr);
        if (!m_page)
            return;
        FrameSetPosAndSize(m_page, BENCH_HERO_POS, BENCH_HERO_SIZE);
        for (uint32_t i = 0; i < BENCH_HERO_SETTLE_FRAMES; ++i)
            m_ui.Frame();
    }
    ~CBenchHeroKit() {
        if (m_page)
            FrameDestroy(m_page);
        EqpPageSetParts(nullptr);
    }
    CBenchHeroKit(const CBenchHeroKit&) = delete;
    CBenchHeroKit& operator=(const CBenchHeroKit&) = delete;

    bool Ready() const { return m_page != 0; }
    // The slot frames the page's columns hold: one child per slot.
    uint32_t CountSlots() const {
        uint32_t slots = 0;
        for (const uint32_t code : BENCH_HERO_COLUMNS) {
            const uint32_t column = FrameGetChild(m_page, code);
            for (uint32_t child = column ? FrameGetRelated(column, FRAME_REL_FIRST_CHILD, 0) : 0; child;
                 child = FrameGetRelated(column, FRAME_REL_NEXT_CHILD, child))
                ++slots;
        }
        return slots;
    }
    // The page laid out anew, then the frame drawn.
    void Frame() {
        FrameInvalidateLayout(m_page);
        m_ui.Frame();
    }
    static size_t CountDrawnModels() { return FrameCacheGetModels().size(); }

private:
    CBenchUiFrameKit m_ui;
    ChCliTest::CChCliTestControlledPlayer m_player{1};
    EqpPageParts m_parts = {};
    uint32_t m_page = 0;
};

// The peer: the page's slots as image buttons in columns, the dye-mode
// slots with their colour patches.
class CBenchHeroImGui {
public:
    CBenchHeroImGui() {
        if (!m_gl.Ready())
            return;
        m_slotArt = BenchUiFramedArt(m_gl.Gl(), 2, 0xFF476F84, 0xFF20A0E0);
    }
    ~CBenchHeroImGui() {
        if (m_gl.Ready())
            m_gl.Gl().DeleteTextures(1, &m_slotArt);
    }
    CBenchHeroImGui(const CBenchHeroImGui&) = delete;
    CBenchHeroImGui& operator=(const CBenchHeroImGui&) = delete;

    bool Ready() const { return m_gl.Ready(); }
    uint32_t Slots() const { return m_slots; }

    void Frame() {
        m_slots = 0;
        m_gl.BeginFrame();
        ImGui::SetNextWindowPos(
            ImVec2(BENCH_HERO_POS.x, float(BENCH_UI_FRAME_HEIGHT) - BENCH_HERO_POS.y - BENCH_HERO_SIZE.y));
        ImGui::SetNextWindowSize(ImVec2(BENCH_HERO_SIZE.x, BENCH_HERO_SIZE.y));
        ImGui::Begin("Equipment", nullptr, ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoTitleBar);
        float x = ImGui::GetCursorPosX();
        for (const uint32_t column : BENCH_HERO_COLUMNS) {
            Column(column, x);
            x += BENCH_HERO_SLOT + 4 * BENCH_HERO_PATCH;
        }
        ImGui::End();
        m_gl.EndFrame();
    }

private:
    ImTextureID Texture() const { return reinterpret_cast<ImTextureID>(uintptr_t(m_slotArt)); }

    void Column(uint32_t column, float x) {
        uint32_t count = 0;
        const uint32_t* slots = EqpPageColumnSlots(column, &count);
        const float side = BenchHeroIsSmall(column) ? BENCH_HERO_SLOT_SMALL : BENCH_HERO_SLOT;
        float y = ImGui::GetStyle().WindowPadding.y;
        for (uint32_t i = 0; i < count; ++i) {
            ImGui::SetCursorPos(ImVec2(x, y));
            ImGui::PushID(int(column * 64 + slots[i]));
            ImGui::ImageButton(Texture(), ImVec2(side, side));
            if (BenchHeroIsDyeColumn(column))
                Patches();
            ImGui::PopID();
            y += side + 5;
            ++m_slots;
        }
    }

    static void Patches() {
        for (uint32_t patch = 0; patch < BENCH_HERO_PATCHES; ++patch) {
            ImGui::SameLine(0, 1);
            ImGui::PushID(int(patch));
            const float shade = 0.2f + 0.2f * float(patch);
            ImGui::ColorButton("##patch", ImVec4(shade, 0.1f, 0.1f, 1), ImGuiColorEditFlags_NoTooltip,
                               ImVec2(BENCH_HERO_PATCH, BENCH_HERO_PATCH));
            ImGui::PopID();
        }
    }

    CBenchUiImGuiGl m_gl;
    GLuint m_slotArt = 0;
    uint32_t m_slots = 0;
};

void BM_HeroEquipmentRatio(benchmark::State& state) {
    CBenchHeroKit kit;
    if (!kit.Ready())
        return BenchHeroFail(state, "our equipment page did not start on the GL device");
    if (kit.CountSlots() != BenchHeroSlotCount())
        return BenchHeroFail(state, "the equipment page's columns do not hold their 52 slots: the slot widgets are "
                                    "missing from the page's parts");
    CBenchHeroImGui imgui;
    if (!imgui.Ready())
        return BenchHeroFail(state, "Dear ImGui's OpenGL 3 back end did not start on EGL");
    imgui.Frame();
    if (imgui.Slots() != BenchHeroSlotCount())
        return BenchHeroFail(state, "Dear ImGui did not draw the 52 slots");
    kit.Frame();
    const size_t models = CBenchHeroKit::CountDrawnModels();
    if (models == 0)
        return BenchHeroFail(state, "our frame drew nothing");
    BenchRatioLoop(state, [&kit] { kit.Frame(); }, [&imgui] { imgui.Frame(); });
    if (CBenchHeroKit::CountDrawnModels() != models)
        return BenchHeroFail(state, "our frame's models changed during the runs");
}

BENCHMARK(BM_HeroEquipmentRatio)->MinTime(BENCH_HERO_MIN_SECONDS)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const int result = BenchMainWithRatios(
        argc, argv, "One frame of the equipment page's slots against Dear ImGui's image buttons (ImGui time / ours):");
    return s_benchHeroFailed ? 1 : result;
}
