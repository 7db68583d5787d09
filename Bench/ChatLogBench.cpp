// One frame of the chat window's full log over a 1024 x 768 screen on the
// GL device: 200 lines of five channels (say, guild, party, squad and
// whisper, 40 each, each in its line kind's colour), every line with its
// grey timestamp and its channel's tag as the log composes them, every
// third line with an item link and every fifth with a skill link shown as
// bracketed names in the links' own colours, laid out anew and drawn
// through the frame system, the device front end and the Direct3D 9 layer
// on the surfaceless GL backend. The lines come from the chat window's
// test context; the texts are decoded by the data-link text's test decoder
// (the client's English text table with its parameters), so the links
// become link buttons. The log is as tall as its 200 lines, so that it
// holds them all without scrolling: its lower lines lie below the screen's
// edge on both sides. Against it Dear ImGui draws through its OpenGL 3
// back end on an EGL context of its own: a window of the log's place and
// size with each line's coloured runs (timestamp, tag, text, link names)
// at the line's place. Before the runs the bench checks that our log holds
// the 200 entries, each showing the text ImGui draws on one line, that our
// frame drew a model for each, and that ImGui drew the 200 lines; either
// side failing fails the program. "speed" is ImGui's time over ours (above
// 1: ours is faster).

// First: the data-link text's test decoder finds the checkout through it
// (KX_SOURCE_DIR).
#include "Tests/TestBuildPath.h"

#include "Bench/BenchRatioReporter.h"
#include "Bench/BenchUiFrameKit.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrameInt.h"
#include "Game/Chat/ChatConst.h"
#include "Game/Const/ConstTime.h"
#include "Game/DataLink/DlApi.h"
#include "Game/Ui/Controls/CtlDataLinkText.h"
#include "Game/Ui/Controls/CtlDataLinkTextTestUtil.h"
#include "Game/Ui/Widgets/Chat/Chat.h"
#include "Game/Ui/Widgets/Chat/ChatInt.h"
#include "Game/Ui/Widgets/Chat/ChatTestUtil.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace Ui::Chat;

enum : uint32_t {
    BENCH_CHAT_LINES = 200,
    BENCH_CHAT_SETTLE_FRAMES = 4,
    BENCH_CHAT_ITEM_EVERY = 3,
    BENCH_CHAT_SKILL_EVERY = 5,
};

constexpr double BENCH_CHAT_MIN_SECONDS = 1.0;
constexpr float BENCH_CHAT_LOG_WIDTH = 480;
constexpr uint32_t BENCH_CHAT_TIME_COLOR = 0xFF808080;
constexpr uint32_t BENCH_CHAT_TAG_COLOR = 0xFFCCCCCC;
constexpr uint32_t BENCH_CHAT_TIME_FORMAT = 5;
// 2027-01-04 09:00 UTC as a file time, one line a second from it.
constexpr uint64_t BENCH_CHAT_FIRST_TIME = 133804116000000000ull;
constexpr uint64_t BENCH_CHAT_FILE_TIME_PER_SECOND = 10000000ull;

// The channels and the line kind each one's lines show in; the log tags a
// line of each kind with its channel's tag.
constexpr struct {
    uint32_t channel;
    uint32_t displayType;
} BENCH_CHAT_CHANNELS[] = {
    {CHAT_CHANNEL_SAY, CHAT_DISPLAY_SAY},       {CHAT_CHANNEL_GUILD, CHAT_DISPLAY_GUILD},
    {CHAT_CHANNEL_PARTY, CHAT_DISPLAY_PARTY},   {CHAT_CHANNEL_SQUAD, CHAT_DISPLAY_SQUAD},
    {CHAT_CHANNEL_WHISPER, CHAT_DISPLAY_WHISPER},
};
constexpr uint32_t BENCH_CHAT_CHANNEL_COUNT = uint32_t(std::size(BENCH_CHAT_CHANNELS));

// The links the lines carry: link string, type, bracketed name, colour.
constexpr struct {
    const char16_t* code;
    EDataLinkType type;
    const char16_t* name;
    uint32_t color;
} BENCH_CHAT_LINKS[] = {
    {u"AgHgVQAA", DATA_LINK_TYPE_ITEM, u"[Sword of Dawn]", 0xFFFFA405},
    {u"AgGFOwAA", DATA_LINK_TYPE_ITEM, u"[Mossy Buckler]", 0xFF62A4DA},
    {u"AgF2EgAA", DATA_LINK_TYPE_ITEM, u"[Ember Cloak]", 0xFF4FE34F},
    {u"BsgBAAA=", DATA_LINK_TYPE_SKILL, u"[Healing Surge]", 0xFFFFEC8B},
    {u"BsoBAAA=", DATA_LINK_TYPE_SKILL, u"[Shield Bash]", 0xFFFFEC8B},
};
constexpr uint32_t BENCH_CHAT_ITEM_LINKS = 3;
constexpr uint32_t BENCH_CHAT_SKILL_LINKS = 2;

const char* const BENCH_CHAT_NAMES[] = {"Ann", "Bo", "Caldra", "Dunmore", "Esk", "Fenwick"};
const char* const BENCH_CHAT_WORDS[] = {"meet", "at", "the", "north", "gate", "after", "the",  "rain",
                                        "bring", "two", "potions", "and", "your", "best", "map",  "please",
                                        "we",   "go", "soon", "who", "has", "spare", "ore", "thanks"};

bool s_benchChatFailed;

void BenchChatFail(benchmark::State& state, const char* why) {
    std::fprintf(stderr, "ChatLogBench: %s\n", why);
    s_benchChatFailed = true;
    state.SkipWithError(why);
}

std::u16string BenchChatWide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

std::string BenchChatNarrow(const char16_t* text) {
    std::string narrow;
    for (; text && *text; ++text)
        narrow += *text < 0x80 ? char(*text) : '?';
    return narrow;
}

// A piece of a line in one colour (ARGB).
struct BenchChatRun {
    std::string text;
    uint32_t color;
};

// A line as the log shows it: its runs in order.
struct BenchChatLine {
    uint32_t channel;
    uint32_t displayType;
    uint64_t time;
    std::u16string coded;
    std::vector<BenchChatRun> runs;

    std::string Shown() const {
        std::string shown;
        for (const BenchChatRun& run : runs)
            shown += run.text;
        return shown;
    }
};

// The display text of a coded text as the test decoder gives it.
std::string BenchChatDecode(const char16_t* coded) {
    return BenchChatNarrow(DlTestDecodeAt(coded).c_str());
}

// Line n: a speaker, four to nine words and, on every third and fifth
// line, a link among them. The runs are the timestamp, the channel's tag,
// the separator, then the text's and the links' pieces.
BenchChatLine BenchChatMakeLine(uint32_t n) {
    BenchChatLine line;
    const auto& channel = BENCH_CHAT_CHANNELS[n % BENCH_CHAT_CHANNEL_COUNT];
    line.channel = channel.channel;
    line.displayType = channel.displayType;
    line.time = BENCH_CHAT_FIRST_TIME + n * BENCH_CHAT_FILE_TIME_PER_SECOND;
    const uint32_t textColor = ConstChatDisplayTypeGetPrimary(line.displayType);
    const std::string clock = BenchChatDecode(ConstTimeFormatFileTime(line.time, BENCH_CHAT_TIME_FORMAT));
    line.runs.push_back({"[" + clock + "]", BENCH_CHAT_TIME_COLOR});
    line.runs.push_back({BenchChatDecode(TextGetCoded(ConstChatChannelGetTag(line.channel))), BENCH_CHAT_TAG_COLOR});
    line.runs.push_back({BenchChatDecode(TextGetCoded(CHAT_TEXT_SEPARATOR)), textColor});

    std::string coded = std::string(BENCH_CHAT_NAMES[n % std::size(BENCH_CHAT_NAMES)]) + ":";
    std::string plain = coded;
    const uint32_t words = 4 + n % 6;
    for (uint32_t w = 0; w < words; ++w) {
        const std::string word = BENCH_CHAT_WORDS[(n * 7 + w * 3) % std::size(BENCH_CHAT_WORDS)];
        coded += " " + word;
        plain += " " + word;
        const bool item = w == 1 && n % BENCH_CHAT_ITEM_EVERY == 0;
        const bool skill = w == 3 && n % BENCH_CHAT_SKILL_EVERY == 0;
        if (!item && !skill)
            continue;
        const auto& link = BENCH_CHAT_LINKS[item ? n % BENCH_CHAT_ITEM_LINKS
                                                 : BENCH_CHAT_ITEM_LINKS + n % BENCH_CHAT_SKILL_LINKS];
        coded += " [" + BenchChatNarrow(link.code) + "]";
        line.runs.push_back({plain + " ", textColor});
        line.runs.push_back({BenchChatNarrow(link.name), link.color});
        plain.clear();
    }
    if (!plain.empty())
        line.runs.push_back({plain, textColor});
    line.coded = TextFormat(CHAT_TEXT_LITERAL, TEXT_PARAM_LITERAL1, BenchChatWide(coded).c_str(), TEXT_PARAM_END);
    return line;
}

// Ours: the full log of the test chat context's tab over its five
// channels' 200 lines, with timestamps and channel tags on.
class CBenchChatKit {
public:
    CBenchChatKit() {
        if (!m_ui.Screen())
            return;
        for (uint32_t n = 0; n < BENCH_CHAT_LINES; ++n)
            m_lines.push_back(BenchChatMakeLine(n));
        TextSetDecoder(&m_decoder);
        m_previousLinks = DataLinkSetDecoder(DlTestDecode);
        for (const auto& link : BENCH_CHAT_LINKS)
            s_dlTestLinks[link.code] = {link.type, DlTestName(link.name), link.color, false};
        CtCliContextSet(&m_chat);
        m_chat.SetShowTimestamps(true);
        m_chat.SetShowChannelTags(true);
        ChatTest::CTestTab* tab = m_chat.Tab(0);
        for (const auto& channel : BENCH_CHAT_CHANNELS) {
            if (!m_chat.Channel(channel.channel))
                m_chat.AddChannel(channel.channel, true);
            tab->m_filter |= 1u << channel.channel;
        }
        for (const BenchChatLine& line : m_lines)
            m_chat.Channel(line.channel)->m_lines.push_back({line.displayType, 0, line.time, line.coded});
        FrameSetPosAndSize(m_ui.Screen(), {0, 0}, {BENCH_UI_FRAME_WIDTH, BENCH_UI_FRAME_HEIGHT});
        m_log = FrameCreate(m_ui.Screen(), 0, CHAT_CHILD_FULL_LOG, ChatLogProc, nullptr);
        if (!m_log)
            return;
        FrameSetRect(m_log, {0, 0, BENCH_CHAT_LOG_WIDTH, float(BENCH_UI_FRAME_HEIGHT)});
        CtlInstanceFromFrame<ILog>(m_log)->SetTab(tab);
        Settle();
        // As tall as its lines, the top at the screen's top: no scrolling.
        const FrameRect span = EntrySpan();
        const float height = std::ceil(span.y1 - span.y0);
        FrameSetRect(m_log, {0, float(BENCH_UI_FRAME_HEIGHT) - height, BENCH_CHAT_LOG_WIDTH,
                             float(BENCH_UI_FRAME_HEIGHT)});
        Settle();
        m_ready = true;
    }
    ~CBenchChatKit() {
        if (m_log)
            FrameDestroy(m_log);
        if (m_ui.Screen()) {
            m_ui.Frame();
            CtCliContextSet(nullptr);
            DataLinkSetDecoder(m_previousLinks);
            s_dlTestLinks.clear();
        }
    }
    CBenchChatKit(const CBenchChatKit&) = delete;
    CBenchChatKit& operator=(const CBenchChatKit&) = delete;

    bool Ready() const { return m_ready; }
    // The lines in the order they arrived, as the log shows them.
    const std::vector<BenchChatLine>& Lines() const { return m_lines; }
    FrameRect LogRect() const { return FrameGetRect(m_log); }

    // The log's entries, oldest first.
    std::vector<uint32_t> Entries() const {
        std::vector<uint32_t> entries;
        const uint32_t view = FrameGetChild(m_log, CHAT_LOG_CHILD_LIST);
        const uint32_t list = view ? CtlViewGetContentFrameId(view) : 0;
        for (uint32_t child = list ? FrameGetRelated(list, FRAME_REL_FIRST_CHILD, 0) : 0; child;
             child = FrameGetRelated(list, FRAME_REL_NEXT_CHILD, child))
            entries.push_back(child);
        return entries;
    }
    // The text an entry shows.
    static std::string Shown(uint32_t entry) {
        const uint32_t control = FrameGetChild(entry, 0);
        const uint32_t text = control ? FrameGetChild(control, Ui::CTL_DATA_LINK_CHILD_TEXT) : 0;
        if (!text)
            return {};
        TFArray<char16_t> plain;
        CtlTextGetPlainText(text, &plain);
        return BenchChatNarrow(std::u16string(plain.Ptr(), plain.Count()).c_str());
    }
    // The log laid out anew, then the frame drawn.
    void Frame() {
        FrameInvalidateLayout(m_log);
        m_ui.Frame();
    }
    static size_t CountDrawnModels() { return FrameCacheGetModels().size(); }

private:
    void Settle() {
        for (uint32_t i = 0; i < BENCH_CHAT_SETTLE_FRAMES; ++i)
            Frame();
    }
    FrameRect EntrySpan() const {
        FrameRect span = {0, 0, 0, 0};
        bool first = true;
        for (const uint32_t entry : Entries()) {
            const FrameRect rect = FrameGetRect(entry);
            span = first ? rect
                         : FrameRect{std::min(span.x0, rect.x0), std::min(span.y0, rect.y0), std::max(span.x1, rect.x1),
                                     std::max(span.y1, rect.y1)};
            first = false;
        }
        return span;
    }

    CDlTestDecoder m_decoder;  // outlives the frame kit, which drops it
    CBenchUiFrameKit m_ui;
    ChatTest::CTestContext m_chat;
    std::vector<BenchChatLine> m_lines;
    FDataLinkDecode m_previousLinks = nullptr;
    uint32_t m_log = 0;
    bool m_ready = false;
};

// The peer: a window of the log's place with each line's coloured runs at
// the line's place.
class CBenchChatImGui {
public:
    CBenchChatImGui(const FrameRect& logRect, const std::vector<BenchChatLine>& lines,
                    const std::vector<FrameRect>& places)
        : m_logRect(logRect), m_lines(lines), m_places(places) {}

    bool Ready() const { return m_gl.Ready(); }
    uint32_t Lines() const { return m_drawnLines; }

    void Frame() {
        m_drawnLines = 0;
        m_gl.BeginFrame();
        ImGui::SetNextWindowPos(Screen(m_logRect.x0, m_logRect.y1));
        ImGui::SetNextWindowSize(ImVec2(m_logRect.x1 - m_logRect.x0, m_logRect.y1 - m_logRect.y0));
        ImGui::Begin("Chat", nullptr, ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoTitleBar);
        for (size_t i = 0; i < m_lines.size(); ++i) {
            ImGui::SetCursorScreenPos(Screen(m_places[i].x0, m_places[i].y1));
            bool first = true;
            for (const BenchChatRun& run : m_lines[i].runs) {
                if (!first)
                    ImGui::SameLine(0, 0);
                first = false;
                ImGui::PushStyleColor(ImGuiCol_Text, Color(run.color));
                ImGui::TextUnformatted(run.text.data(), run.text.data() + run.text.size());
                ImGui::PopStyleColor();
            }
            ++m_drawnLines;
        }
        ImGui::End();
        m_gl.EndFrame();
    }

private:
    static ImVec2 Screen(float x, float y) { return ImVec2(x, float(BENCH_UI_FRAME_HEIGHT) - y); }
    static ImU32 Color(uint32_t argb) {
        return IM_COL32((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, argb >> 24);
    }

    FrameRect m_logRect;
    const std::vector<BenchChatLine>& m_lines;
    const std::vector<FrameRect>& m_places;
    CBenchUiImGuiGl m_gl;
    uint32_t m_drawnLines = 0;
};

// Our entries each show their line's text on one line of one height;
// false, naming the first that does not, otherwise.
bool BenchChatCheckEntries(const std::vector<uint32_t>& entries, const std::vector<BenchChatLine>& lines,
                           std::vector<FrameRect>* places) {
    for (size_t i = 0; i < entries.size(); ++i) {
        const FrameRect rect = FrameGetRect(entries[i]);
        const std::string shown = CBenchChatKit::Shown(entries[i]);
        if (shown != lines[i].Shown()) {
            std::fprintf(stderr, "ChatLogBench: entry %zu shows \"%s\", not \"%s\"\n", i, shown.c_str(),
                         lines[i].Shown().c_str());
            return false;
        }
        if (!places->empty() && std::fabs((rect.y1 - rect.y0) - (places->front().y1 - places->front().y0)) > 0.5f) {
            std::fprintf(stderr, "ChatLogBench: entry %zu (\"%s\") is not one line high\n", i, shown.c_str());
            return false;
        }
        places->push_back(rect);
    }
    return true;
}

void BM_ChatLogRatio(benchmark::State& state) {
    CBenchChatKit kit;
    if (!kit.Ready())
        return BenchChatFail(state, "our chat log did not start on the GL device");
    const std::vector<BenchChatLine>& lines = kit.Lines();
    const std::vector<uint32_t> entries = kit.Entries();
    if (entries.size() != BENCH_CHAT_LINES)
        return BenchChatFail(state, "our chat log does not hold the 200 lines");
    std::vector<FrameRect> places;
    if (!BenchChatCheckEntries(entries, lines, &places))
        return BenchChatFail(state, "our chat log's entries do not show the lines as one line each");
    const FrameRect log = kit.LogRect();
    if (places.front().y1 > log.y1 + 0.5f || places.back().y0 < log.y0 - 0.5f)
        return BenchChatFail(state, "our chat log does not hold its 200 lines without scrolling");
    CBenchChatImGui imgui(log, lines, places);
    if (!imgui.Ready())
        return BenchChatFail(state, "Dear ImGui's OpenGL 3 back end did not start on EGL");
    imgui.Frame();
    if (imgui.Lines() != BENCH_CHAT_LINES)
        return BenchChatFail(state, "Dear ImGui did not draw the 200 lines");
    kit.Frame();
    const size_t models = CBenchChatKit::CountDrawnModels();
    if (models < BENCH_CHAT_LINES)
        return BenchChatFail(state, "our frame drew fewer models than the log's 200 lines");
    BenchRatioLoop(state, [&kit] { kit.Frame(); }, [&imgui] { imgui.Frame(); });
    if (CBenchChatKit::CountDrawnModels() != models)
        return BenchChatFail(state, "our frame's models changed during the runs");
}

BENCHMARK(BM_ChatLogRatio)->MinTime(BENCH_CHAT_MIN_SECONDS)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const int result = BenchMainWithRatios(
        argc, argv,
        "One frame of the chat window's full log of 200 coloured lines with links against Dear ImGui's coloured "
        "texts (ImGui time / ours):");
    return s_benchChatFailed ? 1 : result;
}
