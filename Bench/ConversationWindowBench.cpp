// One frame of the conversation window over a 1024 x 768 screen on the GL
// device: a state of eight responses with a 20 s timer (a test
// conversation of the window's tests), laid out anew and drawn through the
// frame system, the device front end and the Direct3D 9 layer on the
// surfaceless GL backend, the timer running down by the frame's time.
// Against it Dear ImGui drawing the same texts (the speaker's name, the
// line, the eight responses as buttons) and the timer's bar in a window at
// the window's place and width, through its OpenGL 3 back end on an EGL
// context of its own, its bar running down the same way. Before the runs
// the bench checks that our window holds the eight response items and the
// timer and that ImGui drew eight buttons; after them, that our timer ran
// down by the frames drawn. Either side failing fails the program.
// "speed" is ImGui's time over ours (above 1: ours is faster).

#include "Bench/BenchRatioReporter.h"
#include "Bench/BenchUiFrameKit.h"
#include "Game/Ui/Widgets/Conversation/ConvResponse.h"
#include "Game/Ui/Widgets/Conversation/ConvTestUtil.h"
#include "Game/Ui/Widgets/Conversation/Conversation.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

enum : uint32_t {
    BENCH_CONV_RESPONSES = 8,
    BENCH_CONV_LINE_MS = 20000,
    BENCH_CONV_SETTLE_FRAMES = 120,
    BENCH_CONV_CHILD = 9,
};

constexpr double BENCH_CONV_MIN_SECONDS = 1.0;
constexpr FrameRect BENCH_CONV_RECT = {112, 0, 912, 768};
constexpr const char* BENCH_CONV_SPEAKER = "Warden Oskel";
constexpr const char* BENCH_CONV_LINE = "Well met, traveller.";

bool s_benchConvFailed;

void BenchConvFail(benchmark::State& state, const char* why) {
    std::fprintf(stderr, "ConversationWindowBench: %s\n", why);
    s_benchConvFailed = true;
    state.SkipWithError(why);
}

std::string BenchConvResponseText(uint32_t i) {
    return "Answer " + std::to_string(i + 1) + ": tell me more about the ruins to the north.";
}

// Ours: the window over a test conversation of the thread's test context.
class CBenchConvKit {
public:
    CBenchConvKit() {
        if (!m_ui.Screen())
            return;
        FrameSetPosAndSize(m_ui.Screen(), {0, 0}, {BENCH_UI_FRAME_WIDTH, BENCH_UI_FRAME_HEIGHT});
        m_conversation.durationMs = BENCH_CONV_LINE_MS;
        m_conversation.timeLeftMs = BENCH_CONV_LINE_MS - 250;
        for (uint32_t i = 0; i < BENCH_CONV_RESPONSES; ++i) {
            const std::string text = BenchConvResponseText(i);
            m_conversation.responses.push_back(
                std::make_unique<CConvTestResponse>(i + 1, std::u16string(text.begin(), text.end())));
        }
        m_window = FrameCreate(m_ui.Screen(), 16, BENCH_CONV_CHILD, ConversationFrameProc, nullptr);
        if (!m_window)
            return;
        FrameSendMsg(m_window, CONVERSATION_MSG_SET_INSTANCE, &m_conversation, nullptr);
        FrameSetRect(m_window, BENCH_CONV_RECT);
        m_conversation.NotifyLineFinished();
        for (uint32_t i = 0; i < BENCH_CONV_SETTLE_FRAMES; ++i)
            Frame();
        m_ready = true;
    }
    ~CBenchConvKit() {
        if (m_window)
            FrameDestroy(m_window);
        if (m_ui.Screen())
            m_ui.Frame();
    }
    CBenchConvKit(const CBenchConvKit&) = delete;
    CBenchConvKit& operator=(const CBenchConvKit&) = delete;

    bool Ready() const { return m_ready; }
    bool HoldsEveryResponseAndTheTimer() const {
        const uint32_t list = FrameGetChild(m_window, CONVERSATION_CHILD_RESPONSES);
        if (!list || !FrameGetChild(m_window, CONVERSATION_CHILD_TIMER))
            return false;
        for (uint32_t i = 0; i < BENCH_CONV_RESPONSES; ++i)
            if (!FrameGetChild(list, ConvResponseChildCode(int32_t(i + 1))))
                return false;
        return true;
    }
    uint32_t TimeLeft() const { return m_conversation.timeLeftMs; }
    // Lays the window out anew and draws it; the timer runs on.
    void Frame() {
        FrameInvalidateLayout(m_window);
        m_ui.Frame();
    }

private:
    CBenchUiFrameKit m_ui;
    CConvTestContext m_context;
    CConvTestConversation m_conversation;
    uint32_t m_window = 0;
    bool m_ready = false;
};

// The peer: Dear ImGui's window at our window's place, the same texts, the
// responses as buttons and the timer's bar.
class CBenchConvImGui {
public:
    CBenchConvImGui() {
        for (uint32_t i = 0; i < BENCH_CONV_RESPONSES; ++i)
            m_responses.push_back(BenchConvResponseText(i));
    }

    bool Ready() const { return m_gl.Ready(); }
    uint32_t Buttons() const { return m_buttons; }

    void Frame() {
        m_left -= std::min<uint32_t>(m_left, uint32_t(BENCH_UI_FRAME_STEP * 1000));
        m_buttons = 0;
        m_gl.BeginFrame();
        ImGui::SetNextWindowPos(ImVec2(BENCH_CONV_RECT.x0, 0));
        ImGui::SetNextWindowSize(ImVec2(BENCH_CONV_RECT.x1 - BENCH_CONV_RECT.x0, BENCH_CONV_RECT.y1));
        ImGui::Begin("Conversation", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
        ImGui::ProgressBar(float(m_left) / float(BENCH_CONV_LINE_MS - 250), ImVec2(512, 0));
        ImGui::TextUnformatted(BENCH_CONV_SPEAKER);
        ImGui::TextWrapped("%s", BENCH_CONV_LINE);
        for (const std::string& response : m_responses) {
            ImGui::Button(response.c_str(), ImVec2(512, 0));
            ++m_buttons;
        }
        ImGui::End();
        m_gl.EndFrame();
    }

private:
    std::vector<std::string> m_responses;
    CBenchUiImGuiGl m_gl;
    uint32_t m_left = BENCH_CONV_LINE_MS - 250;
    uint32_t m_buttons = 0;
};

void BM_ConversationWindowRatio(benchmark::State& state) {
    CBenchConvKit kit;
    if (!kit.Ready())
        return BenchConvFail(state, "our conversation window did not start on the GL device");
    if (!kit.HoldsEveryResponseAndTheTimer())
        return BenchConvFail(state, "our window does not hold the eight responses and the timer");
    CBenchConvImGui imgui;
    if (!imgui.Ready())
        return BenchConvFail(state, "Dear ImGui's OpenGL 3 back end did not start on EGL");
    imgui.Frame();
    if (imgui.Buttons() != BENCH_CONV_RESPONSES)
        return BenchConvFail(state, "Dear ImGui did not draw the eight buttons");
    const uint32_t before = kit.TimeLeft();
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
        return BenchConvFail(state, "a side drew no frame");
    // 16 ms a frame, down to the end of the line.
    const uint32_t expected = std::min<uint64_t>(before, uint64_t(ourFrames) * 16);
    const uint32_t ran = before - kit.TimeLeft();
    if (ran + 1 < expected || ran > expected + 1)
        return BenchConvFail(state, "our timer did not run down by the frames drawn");
}

BENCHMARK(BM_ConversationWindowRatio)->MinTime(BENCH_CONV_MIN_SECONDS)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const int result = BenchMainWithRatios(
        argc, argv,
        "One frame of the conversation window with eight responses against Dear ImGui drawing the same texts, "
        "buttons and bar (ImGui time / ours):");
    return s_benchConvFailed ? 1 : result;
}
