// One frame of the hero window's achievement list over a 1024 x 768 screen
// on the GL device: a category of 60 achievements of three tiers, each
// entry with its name, points earned and next, requirement text, progress
// bar and tier medal, under the category's header, laid out anew and drawn
// through the frame system, the device front end and the Direct3D 9 layer
// on the surfaceless GL backend. The content is built into packs in a
// folder of its own and loaded as the client loads it; the progress comes
// from the tests' achievement manager. Against it Dear ImGui draws through
// its OpenGL 3 back end on an EGL context of its own: a window at our
// list's place with a scrolling region of the same 60 rows (name, points
// and icon, progress bar, medal) at our entries' width. Before the runs
// the bench checks that our list holds all 60 entries and that ImGui drew
// as many; either side failing to draw, or the list losing an entry during
// the runs, fails the program. The test text decoder shows each text as
// its text id, and ImGui draws that same text. "speed" is ImGui's time
// over ours (above 1: ours is faster).

#include "Bench/BenchContentPacks.h"
#include "Bench/BenchRatioReporter.h"
#include "Bench/BenchUiFrameKit.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchList.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchShared.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchTestMgr.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

enum : uint32_t {
    BENCH_ACH_COUNT = 60,
    BENCH_ACH_CATEGORY = 3,
    BENCH_ACH_TEXT_NAME = 70000,
    BENCH_ACH_TEXT_REQUIREMENT = 71000,
    BENCH_ACH_TEXT_CATEGORY = 72000,
    BENCH_ACH_TIERS = 3,
    BENCH_ACH_SETTLE_FRAMES = 120,
};

constexpr double BENCH_ACH_MIN_SECONDS = 1.0;
constexpr float BENCH_ACH_ICON = 32;
constexpr float BENCH_ACH_BAR_WIDTH = 236;

bool s_benchAchFailed;

void BenchAchFail(benchmark::State& state, const char* why) {
    std::fprintf(stderr, "AchievementListBench: %s\n", why);
    s_benchAchFailed = true;
    state.SkipWithError(why);
}

ContentPackSource BenchAchSource() {
    std::string defs = "<ProgressDef Name='Kills' DataId='1' DataType='Counter' DisplayType='Creature'/>";
    std::string listed;
    for (uint32_t i = 0; i < BENCH_ACH_COUNT; ++i) {
        const std::string id = std::to_string(i + 1);
        defs += "<AchievementDef Name='Feat " + id + "' DataId='" + id + "' Progress='Kills'><TextName Id='" +
                std::to_string(BENCH_ACH_TEXT_NAME + i) + "'/><TextProgressFormat Id='" +
                std::to_string(BENCH_ACH_TEXT_REQUIREMENT + i) + "'/>";
        for (uint32_t tier = 1; tier <= BENCH_ACH_TIERS; ++tier)
            defs += "<Tier Count='" + std::to_string(10 * tier) + "' Points='" + std::to_string(5 * tier) + "'/>";
        defs += "</AchievementDef>";
        listed += "<Achievement Name='Feat " + id + "'/>";
    }
    defs += "<AchievementCategoryDef Name='Feats' DataId='" + std::to_string(BENCH_ACH_CATEGORY) + "'><TextName Id='" +
            std::to_string(BENCH_ACH_TEXT_CATEGORY) + "'/>" + listed + "</AchievementCategoryDef>";
    const std::string name = "Kx2.Common.Achievement";
    ContentPackSource source;
    source.manifest = "<Manifest><Namespace Domain='Common' Name='" + name + "'/></Manifest>";
    source.namespaces.push_back({std::u16string(name.begin(), name.end()), Content::CONTENT_DOMAIN_COMMON,
                                 "<Content Name='" + name + "'>" + defs + "</Content>"});
    return source;
}

// The text the test decoder shows for a text id.
std::string BenchAchText(uint32_t textId) {
    return "En " + std::to_string(textId);
}

// Achievement i has i % 4 tiers done, its count halfway to the next tier.
AchTest::CAchTestMgr::Progress BenchAchProgress(uint32_t i) {
    const uint32_t done = i % (BENCH_ACH_TIERS + 1);
    uint32_t points = 0;
    for (uint32_t tier = 1; tier <= done; ++tier)
        points += 5 * tier;
    return {done, points, i % 2 == 0, 10 * done + (done < BENCH_ACH_TIERS ? 5 : 0)};
}

// Ours: the list of the category's 60 achievements.
class CBenchAchKit {
public:
    CBenchAchKit() {
        if (!m_ui.Screen() || !m_content.Loaded())
            return;
        FrameSetPosAndSize(m_ui.Screen(), {0, 0}, {BENCH_UI_FRAME_WIDTH, BENCH_UI_FRAME_HEIGHT});
        for (uint32_t i = 0; i < BENCH_ACH_COUNT; ++i)
            m_mgr.progress[i + 1] = BenchAchProgress(i);
        m_mgr.selectedCategory = BENCH_ACH_CATEGORY;
        AchMgrSetOverride(&m_mgr);
        m_list = FrameCreate(m_ui.Screen(), 0x30, 1, AchListProc, nullptr);
        if (!m_list)
            return;
        FrameSetPosAndSize(m_list, {300, 30}, {680, 700});
        for (uint32_t i = 0; i < BENCH_ACH_SETTLE_FRAMES; ++i)
            Frame();
        m_ready = true;
    }
    ~CBenchAchKit() {
        if (m_list)
            FrameDestroy(m_list);
        if (m_ui.Screen())
            m_ui.Frame();
        AchMgrSetOverride(nullptr);
    }
    CBenchAchKit(const CBenchAchKit&) = delete;
    CBenchAchKit& operator=(const CBenchAchKit&) = delete;

    bool Ready() const { return m_ready; }
    bool ContentLoaded() const { return m_content.Loaded(); }
    bool HoldsEveryEntry() const {
        for (uint32_t i = 0; i < BENCH_ACH_COUNT; ++i)
            if (!List()->GetEntry(i + 1))
                return false;
        return true;
    }
    // The list's view on the screen and an entry's width.
    FrameRect ViewRect() const { return FrameGetRect(List()->GetView()); }
    float EntryWidth() const {
        const FrameRect rect = FrameGetRect(List()->GetEntry(1));
        return rect.x1 - rect.x0;
    }
    // Lays the list out anew and draws it.
    void Frame() {
        FrameInvalidateLayout(m_list);
        m_ui.Frame();
    }

private:
    Ui::Achievements::IListFrame* List() const { return CtlInstanceFromFrame<Ui::Achievements::IListFrame>(m_list); }

    CBenchUiFrameKit m_ui;
    CBenchContentPacks m_content{BenchAchSource(), "AchievementListBench"};
    AchTest::CAchTestMgr m_mgr;
    uint32_t m_list = 0;
    bool m_ready = false;
};

// The peer: Dear ImGui's window at our list's view, a scrolling region of
// the 60 rows, each with its name, points and icon, requirement text,
// progress bar and medal.
class CBenchAchImGui {
public:
    CBenchAchImGui(FrameRect viewRect, float entryWidth) : m_rect(viewRect), m_entryWidth(entryWidth) {
        for (uint32_t i = 0; i < BENCH_ACH_COUNT; ++i) {
            const AchTest::CAchTestMgr::Progress progress = BenchAchProgress(i);
            const uint32_t shown = std::min<uint32_t>(progress.tiersDone, BENCH_ACH_TIERS - 1);
            m_rows.push_back({BenchAchText(BENCH_ACH_TEXT_NAME + i), BenchAchText(BENCH_ACH_TEXT_REQUIREMENT + i),
                              std::to_string(progress.points), float(progress.value) / float(10 * (shown + 1))});
        }
        if (!m_gl.Ready())
            return;
        m_icon = BenchUiFramedArt(m_gl.Gl(), 2, 0xFF03A0E8, 0xFF10305A);
        m_medal = BenchUiFramedArt(m_gl.Gl(), 3, 0xFF008CE6, 0xFF505050);
    }
    ~CBenchAchImGui() {
        if (!m_gl.Ready())
            return;
        const GLuint textures[2] = {m_icon, m_medal};
        m_gl.Gl().DeleteTextures(2, textures);
    }
    CBenchAchImGui(const CBenchAchImGui&) = delete;
    CBenchAchImGui& operator=(const CBenchAchImGui&) = delete;

    bool Ready() const { return m_gl.Ready(); }
    uint32_t Rows() const { return m_drawn; }

    void Frame() {
        m_drawn = 0;
        m_gl.BeginFrame();
        ImGui::SetNextWindowPos(ImVec2(m_rect.x0, float(BENCH_UI_FRAME_HEIGHT) - m_rect.y1));
        ImGui::SetNextWindowSize(ImVec2(m_rect.x1 - m_rect.x0, m_rect.y1 - m_rect.y0));
        ImGui::Begin("Achievements", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
        ImGui::BeginChild("List");
        for (const Row& row : m_rows) {
            ImGui::TextUnformatted(row.name.c_str());
            ImGui::SameLine(m_entryWidth - 100);
            ImGui::TextUnformatted(row.points.c_str());
            ImGui::SameLine();
            ImGui::Image(Texture(m_icon), ImVec2(BENCH_ACH_ICON, BENCH_ACH_ICON));
            ImGui::TextUnformatted(row.requirement.c_str());
            ImGui::SameLine(m_entryWidth - 400);
            ImGui::ProgressBar(row.ratio, ImVec2(BENCH_ACH_BAR_WIDTH, 0), "");
            ImGui::SameLine();
            ImGui::Image(Texture(m_medal), ImVec2(BENCH_ACH_ICON, BENCH_ACH_ICON));
            ImGui::Separator();
            ++m_drawn;
        }
        ImGui::EndChild();
        ImGui::End();
        m_gl.EndFrame();
    }

private:
    struct Row {
        std::string name;
        std::string requirement;
        std::string points;
        float ratio;
    };
    static ImTextureID Texture(GLuint texture) { return ImTextureID(intptr_t(texture)); }

    FrameRect m_rect;
    float m_entryWidth;
    std::vector<Row> m_rows;
    CBenchUiImGuiGl m_gl;
    GLuint m_icon = 0;
    GLuint m_medal = 0;
    uint32_t m_drawn = 0;
};

void BM_AchievementListRatio(benchmark::State& state) {
    CBenchAchKit kit;
    if (!kit.ContentLoaded())
        return BenchAchFail(state, "the achievement content's packs did not load");
    if (!kit.Ready())
        return BenchAchFail(state, "our achievement list did not start on the GL device");
    if (!kit.HoldsEveryEntry())
        return BenchAchFail(state, "our achievement list does not hold the 60 achievements");
    CBenchAchImGui imgui(kit.ViewRect(), kit.EntryWidth());
    if (!imgui.Ready())
        return BenchAchFail(state, "Dear ImGui's OpenGL 3 back end did not start on EGL");
    imgui.Frame();
    if (imgui.Rows() != BENCH_ACH_COUNT)
        return BenchAchFail(state, "Dear ImGui did not draw the 60 rows");
    uint32_t ourFrames = 0, peerFrames = 0;
    BenchRatioLoop(
        state,
        [&] {
            kit.Frame();
            ++ourFrames;
        },
        [&] {
            imgui.Frame();
            ++peerFrames;
        });
    if (peerFrames == 0 || ourFrames == 0)
        return BenchAchFail(state, "a side drew no frame");
    if (!kit.HoldsEveryEntry())
        return BenchAchFail(state, "our achievement list lost entries while it was drawn");
}

BENCHMARK(BM_AchievementListRatio)->MinTime(BENCH_ACH_MIN_SECONDS)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const int result = BenchMainWithRatios(
        argc, argv,
        "One frame of the achievement list with 60 entries against Dear ImGui drawing the same names, points, bars "
        "and medals (ImGui time / ours):");
    return s_benchAchFailed ? 1 : result;
}
