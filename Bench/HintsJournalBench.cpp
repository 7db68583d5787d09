// One frame of the hints journal over a 1024 x 768 screen on the GL
// device: 100 hints of one category, each with title, text, picture and
// (every other one) read mark, in the journal's list beside its search box
// and nine category rows, laid out anew and drawn through the frame
// system, the device front end and the Direct3D 9 layer on the surfaceless
// GL backend. The content is built into packs in a folder of its own and
// loaded as the client loads it; the journal state lives in a hint context
// of the tests. Against it Dear ImGui draws through its OpenGL 3 back end
// on an EGL context of its own: a window at our list's place with a
// scrolling region of the same 100 entries (mark, title, wrapped text and
// picture) at our entries' width. Before the runs the bench checks that
// our list holds all 100 entries and that ImGui drew as many; either side
// failing to draw, or the list losing an entry during the runs, fails the
// program. The test text decoder shows each text as its text id, and ImGui
// draws that same text. "speed" is ImGui's time over ours (above 1: ours
// is faster).

#include "Bench/BenchContentPacks.h"
#include "Bench/BenchRatioReporter.h"
#include "Bench/BenchUiFrameKit.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Widgets/HintsDialog/HintsDialog.h"
#include "Game/Ui/Widgets/HintsDialog/HintsTestUtil.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

enum : uint32_t {
    BENCH_HINTS_COUNT = 100,
    BENCH_HINTS_CATEGORY = 8,
    BENCH_HINTS_TEXT_BODY = 70000,
    BENCH_HINTS_TEXT_TITLE = 71000,
    BENCH_HINTS_SETTLE_FRAMES = 120,
};

constexpr double BENCH_HINTS_MIN_SECONDS = 1.0;
constexpr float BENCH_HINTS_PICTURE = 96;
constexpr float BENCH_HINTS_MARK = 32;

bool s_benchHintsFailed;

void BenchHintsFail(benchmark::State& state, const char* why) {
    std::fprintf(stderr, "HintsJournalBench: %s\n", why);
    s_benchHintsFailed = true;
    state.SkipWithError(why);
}

ContentPackSource BenchHintsSource() {
    std::string hints;
    for (uint32_t i = 0; i < BENCH_HINTS_COUNT; ++i) {
        const std::string id = std::to_string(i + 1);
        hints += "<HintDef Name='Hint " + id + "' DataId='" + id + "' Category='Other' FileImage='1'><TextBody Id='" +
                 std::to_string(BENCH_HINTS_TEXT_BODY + i) + "'/><TextSubject Id='" +
                 std::to_string(BENCH_HINTS_TEXT_TITLE + i) + "'/></HintDef>";
    }
    const std::string name = "Kx2.Common.Hint";
    ContentPackSource source;
    source.manifest = "<Manifest><Namespace Domain='Common' Name='" + name + "'/></Manifest>";
    source.namespaces.push_back({std::u16string(name.begin(), name.end()), Content::CONTENT_DOMAIN_COMMON,
                                 "<Content Name='" + name + "'>" + hints + "</Content>"});
    source.fileRefs = {u"", u"hints/picture.png"};
    return source;
}

// The text the test decoder shows for a text id.
std::string BenchHintsText(uint32_t textId) {
    return "En " + std::to_string(textId);
}

// Ours: the journal of the hint context's 100 hints, every other one read.
class CBenchHintsKit {
public:
    CBenchHintsKit() {
        if (!m_ui.Screen() || !m_content.Loaded())
            return;
        FrameSetPosAndSize(m_ui.Screen(), {0, 0}, {BENCH_UI_FRAME_WIDTH, BENCH_UI_FRAME_HEIGHT});
        m_context.emplace();
        m_context->category = BENCH_HINTS_CATEGORY;
        for (uint32_t i = 0; i < BENCH_HINTS_COUNT; i += 2)
            m_context->done.insert(i + 1);
        m_dialog = CtlDialogCreate(m_ui.Screen(), 0x904, HINTS_DIALOG_ID, 0, HintsDialogProc, nullptr);
        if (!m_dialog)
            return;
        FrameSetPosAndSize(m_dialog, {40, 30}, FrameGetNativeSize(m_dialog));
        for (uint32_t i = 0; i < BENCH_HINTS_SETTLE_FRAMES; ++i)
            Frame();
        m_list = CtlInstanceFromFrame<Ui::HintsDialog::IListFrame>(
            FrameGetChild(CtlDialogGetPage(m_dialog), HINTS_DIALOG_CHILD_LIST));
        m_ready = true;
    }
    ~CBenchHintsKit() {
        if (m_dialog)
            FrameDestroy(m_dialog);
        if (m_ui.Screen())
            m_ui.Frame();
        m_context.reset();
    }
    CBenchHintsKit(const CBenchHintsKit&) = delete;
    CBenchHintsKit& operator=(const CBenchHintsKit&) = delete;

    bool Ready() const { return m_ready; }
    bool ContentLoaded() const { return m_content.Loaded(); }
    bool HoldsEveryEntry() const {
        for (uint32_t i = 0; i < BENCH_HINTS_COUNT; ++i)
            if (!m_list->GetEntry(i + 1))
                return false;
        return true;
    }
    // The list's place on the screen and an entry's width.
    FrameRect ListRect() const { return FrameGetRect(m_list->GetView()); }
    float EntryWidth() const {
        const FrameRect rect = FrameGetRect(m_list->GetEntry(1));
        return rect.x1 - rect.x0;
    }
    // Lays the journal out anew and draws it.
    void Frame() {
        FrameInvalidateLayout(m_dialog);
        m_ui.Frame();
    }

private:
    CBenchUiFrameKit m_ui;
    CBenchContentPacks m_content{BenchHintsSource(), "HintsJournalBench"};
    std::optional<CHintsTestContext> m_context;
    uint32_t m_dialog = 0;
    Ui::HintsDialog::IListFrame* m_list = nullptr;
    bool m_ready = false;
};

// The peer: Dear ImGui's window at our list's place, a scrolling region of
// the 100 entries, each with its mark, title, wrapped text and picture.
class CBenchHintsImGui {
public:
    CBenchHintsImGui(FrameRect listRect, float entryWidth) : m_rect(listRect), m_entryWidth(entryWidth) {
        for (uint32_t i = 0; i < BENCH_HINTS_COUNT; ++i)
            m_entries.push_back({BenchHintsText(BENCH_HINTS_TEXT_TITLE + i), BenchHintsText(BENCH_HINTS_TEXT_BODY + i),
                                 i % 2 == 0});
        if (!m_gl.Ready())
            return;
        m_picture = BenchUiFramedArt(m_gl.Gl(), 2, 0xFF2E0C04, 0xFF80C0E0);
        m_mark = BenchUiFramedArt(m_gl.Gl(), 3, 0xFF00A000, 0xFF40FF40);
    }
    ~CBenchHintsImGui() {
        if (!m_gl.Ready())
            return;
        const GLuint textures[2] = {m_picture, m_mark};
        m_gl.Gl().DeleteTextures(2, textures);
    }
    CBenchHintsImGui(const CBenchHintsImGui&) = delete;
    CBenchHintsImGui& operator=(const CBenchHintsImGui&) = delete;

    bool Ready() const { return m_gl.Ready(); }
    uint32_t Entries() const { return m_drawn; }

    void Frame() {
        m_drawn = 0;
        m_gl.BeginFrame();
        ImGui::SetNextWindowPos(ImVec2(m_rect.x0, float(BENCH_UI_FRAME_HEIGHT) - m_rect.y1));
        ImGui::SetNextWindowSize(ImVec2(m_rect.x1 - m_rect.x0, m_rect.y1 - m_rect.y0));
        ImGui::Begin("Hints", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
        ImGui::BeginChild("List");
        const float textWidth = m_entryWidth - BENCH_HINTS_MARK - BENCH_HINTS_PICTURE - 40;
        for (const Entry& entry : m_entries) {
            ImGui::BeginGroup();
            if (entry.read)
                ImGui::Image(Texture(m_mark), ImVec2(BENCH_HINTS_MARK, BENCH_HINTS_MARK));
            else
                ImGui::Dummy(ImVec2(BENCH_HINTS_MARK, BENCH_HINTS_MARK));
            ImGui::EndGroup();
            ImGui::SameLine();
            ImGui::BeginGroup();
            ImGui::TextUnformatted(entry.title.c_str());
            ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + textWidth);
            ImGui::TextUnformatted(entry.text.c_str());
            ImGui::PopTextWrapPos();
            ImGui::EndGroup();
            ImGui::SameLine(m_entryWidth - BENCH_HINTS_PICTURE);
            ImGui::Image(Texture(m_picture), ImVec2(BENCH_HINTS_PICTURE, BENCH_HINTS_PICTURE));
            ++m_drawn;
        }
        ImGui::EndChild();
        ImGui::End();
        m_gl.EndFrame();
    }

private:
    struct Entry {
        std::string title;
        std::string text;
        bool read;
    };
    static ImTextureID Texture(GLuint texture) { return ImTextureID(intptr_t(texture)); }

    FrameRect m_rect;
    float m_entryWidth;
    std::vector<Entry> m_entries;
    CBenchUiImGuiGl m_gl;
    GLuint m_picture = 0;
    GLuint m_mark = 0;
    uint32_t m_drawn = 0;
};

void BM_HintsJournalRatio(benchmark::State& state) {
    CBenchHintsKit kit;
    if (!kit.ContentLoaded())
        return BenchHintsFail(state, "the hints content's packs did not load");
    if (!kit.Ready())
        return BenchHintsFail(state, "our hints journal did not start on the GL device");
    if (!kit.HoldsEveryEntry())
        return BenchHintsFail(state, "our journal's list does not hold the 100 hints");
    CBenchHintsImGui imgui(kit.ListRect(), kit.EntryWidth());
    if (!imgui.Ready())
        return BenchHintsFail(state, "Dear ImGui's OpenGL 3 back end did not start on EGL");
    imgui.Frame();
    if (imgui.Entries() != BENCH_HINTS_COUNT)
        return BenchHintsFail(state, "Dear ImGui did not draw the 100 entries");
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
        return BenchHintsFail(state, "a side drew no frame");
    if (!kit.HoldsEveryEntry())
        return BenchHintsFail(state, "our journal's list lost hints while it was drawn");
}

BENCHMARK(BM_HintsJournalRatio)->MinTime(BENCH_HINTS_MIN_SECONDS)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const int result = BenchMainWithRatios(
        argc, argv,
        "One frame of the hints journal with 100 entries against Dear ImGui drawing the same marks, titles, texts "
        "and pictures (ImGui time / ours):");
    return s_benchHintsFailed ? 1 : result;
}
