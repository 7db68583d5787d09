// One frame of a skill bar of ten slots over a 1024 x 768 screen on the GL
// device: ten skill-bar slot frames of a controlled character whose ten
// skills all recharge (each its own time left, so each slot shows its own
// sweep and count-down), each slot rewriting its icon on the advance and
// its icon drawing its layers (the skill's icon, the sweep, the border, the
// key glyph) with the count-down text over it, drawn through the frame
// system, the device front end and the Direct3D 9 layer on the
// surfaceless GL backend. Against it Dear ImGui draws the same bar through
// its OpenGL 3 back end on an EGL context of its own: for each slot an
// image button of the icon's quad and an image of each of its other quads
// (the same rectangles, texture rectangles and colours, one texture of the
// artwork's size for each of our art files), and the same count-down text
// centred on the icon. Before the runs the bench checks that each of our
// slots shows its recharge and count-down and that ImGui drew as many
// images as our icons' pictures hold and every count-down; either side
// failing to draw fails the program. "speed" is ImGui's time over ours
// (above 1: ours is faster).

#include "Bench/BenchRatioReporter.h"
#include "Bench/BenchUiFrameKit.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameInt.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliSkillbarTestUtil.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentParserFixture.h"
#include "Game/Content/ContentPool.h"
#include "Game/Ui/Widgets/Skillbar/SkillIcon.h"
#include "Game/Ui/Widgets/Skillbar/SkillbarSlot.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

enum : uint32_t {
    BENCH_SKILLBAR_SLOTS = 10,
    BENCH_SKILLBAR_SETTLE_FRAMES = 4,
    BENCH_SKILLBAR_TOTAL_MS = 20000,
};

constexpr double BENCH_SKILLBAR_MIN_SECONDS = 1.0;
constexpr float BENCH_SKILLBAR_SIDE = 64;
constexpr float BENCH_SKILLBAR_GAP = 4;
constexpr float BENCH_SKILLBAR_LEFT = 172;
constexpr float BENCH_SKILLBAR_BOTTOM = 24;

bool s_benchSkillbarFailed;

void BenchSkillbarFail(benchmark::State& state, const char* why) {
    std::fprintf(stderr, "SkillbarBench: %s\n", why);
    s_benchSkillbarFailed = true;
    state.SkipWithError(why);
}

// Slot i's rectangle on the screen, y up.
FrameRect BenchSkillbarSlotRect(uint32_t i) {
    const float x0 = BENCH_SKILLBAR_LEFT + float(i) * (BENCH_SKILLBAR_SIDE + BENCH_SKILLBAR_GAP);
    return {x0, BENCH_SKILLBAR_BOTTOM, x0 + BENCH_SKILLBAR_SIDE, BENCH_SKILLBAR_BOTTOM + BENCH_SKILLBAR_SIDE};
}

// The skill bar's slots 0..9: the weapon slots 5..9 first, then 0..4.
uint32_t BenchSkillbarSlotOf(uint32_t i) { return i < 5 ? 5 + i : i - 5; }

// What one slot draws: its icon's quads and its count-down's text.
struct BenchSkillbarSlotDrawn {
    SkillImagePicture picture;
    std::string countdown;
};

// Ours: ten slots on the UI frame kit, bound to a controlled character's
// skill bar whose skills recharge.
class CBenchSkillbarKit {
public:
    CBenchSkillbarKit() : m_agent(1, CharClient::CHAR_KIND_MONSTER) {
        if (!m_ui.Screen() || !MakeSkills())
            return;
        PrefSetFlagInternal(PREF_FLAG_SHOW_RECHARGE, 1);
        CharClient::CContext* context = CharClientContext();
        m_character = context->CreateCharacter(&m_agent);
        m_character->Finalize();
        context->SetControlledCharacter(m_character);
        auto* bar = new CharClient::CSkillbar(m_character, &m_world);
        for (uint32_t i = 0; i < BENCH_SKILLBAR_SLOTS; ++i)
            m_world.Feed(BenchSkillbarSlotOf(i), m_skills[i]);
        if (!m_character->AdoptSkillbar(bar))
            return;
        bar->RefreshSlots();
        FrameSetPosAndSize(m_ui.Screen(), {0, 0}, {BENCH_UI_FRAME_WIDTH, BENCH_UI_FRAME_HEIGHT});
        for (uint32_t i = 0; i < BENCH_SKILLBAR_SLOTS; ++i) {
            bar->UpdateRecharge(m_skills[i], 1300 + 1700 * i, BENCH_SKILLBAR_TOTAL_MS);
            m_slots[i] = FrameCreate(m_ui.Screen(), 0x10, i, SkillbarSlotProc, nullptr);
            FrameSetRect(m_slots[i], BenchSkillbarSlotRect(i));
            uint32_t slot = BenchSkillbarSlotOf(i);
            FrameSendMsg(m_slots[i], SKILLBAR_SLOT_MSG_SET_SLOT, &slot, nullptr);
            FrameSendMsg(m_slots[i], SKILLBAR_SLOT_MSG_SET_CHARACTER, m_character, nullptr);
        }
        for (uint32_t i = 0; i < BENCH_SKILLBAR_SETTLE_FRAMES; ++i)
            Frame();
        m_ready = ReadDrawn();
    }
    ~CBenchSkillbarKit() {
        for (const uint32_t slot : m_slots)
            if (slot)
                FrameDestroy(slot);
        if (m_character) {
            CharClient::CContext* context = CharClientContext();
            context->SetControlledCharacter(nullptr);
            context->RemoveCharacter(m_character);
        }
    }
    CBenchSkillbarKit(const CBenchSkillbarKit&) = delete;
    CBenchSkillbarKit& operator=(const CBenchSkillbarKit&) = delete;

    bool Ready() const { return m_ready; }
    const std::vector<BenchSkillbarSlotDrawn>& Drawn() const { return m_drawn; }
    void Frame() { m_ui.Frame(); }
    // The icons' quads and texts the screen holds now.
    static size_t CountDrawnModels() { return FrameCacheGetModels().size(); }

private:
    bool MakeSkills() {
        std::string body;
        for (uint32_t i = 0; i < BENCH_SKILLBAR_SLOTS; ++i)
            body += "<SkillDef Name='Skill" + std::to_string(i) + "' DataId='" + std::to_string(i + 1) +
                    "' Type='Ability'><Ability/></SkillDef>";
        m_documents.Add(u"Bench.Skills", ContentFixture::FixtureDoc("Bench.Skills", body));
        m_pool = ContentFixture::FixtureParseSchema(m_documents);
        if (!m_pool)
            return false;
        for (uint32_t i = 0; i < BENCH_SKILLBAR_SLOTS; ++i) {
            const std::string name = "Bench.Skills.Skill" + std::to_string(i);
            m_skills[i] = ContentFixture::FixtureFind<Content::ISkillDef>(
                *m_pool, 30, std::u16string(name.begin(), name.end()).c_str());
            if (!m_skills[i])
                return false;
        }
        return true;
    }

    // Each slot's icon shows its recharge, its count-down text is shown;
    // what each draws is kept for the peer.
    bool ReadDrawn() {
        m_drawn.clear();
        for (uint32_t i = 0; i < BENCH_SKILLBAR_SLOTS; ++i) {
            const uint32_t icon = FrameGetChild(m_slots[i], SKILLBAR_SLOT_CHILD_ICON);
            const uint32_t text = FrameGetChild(m_slots[i], SKILLBAR_SLOT_CHILD_COUNTDOWN);
            if (!icon || !text || !FrameIsShown(text))
                return false;
            if (!(CtlInstanceFromFrame<Ui::ISkillImage>(icon)->GetFlags() & SKILL_IMAGE_FLAG_RECHARGE_IS_ACTIVE))
                return false;
            BenchSkillbarSlotDrawn drawn;
            SkillImageBuildPicture(icon, BenchSkillbarSlotRect(i), 0, &drawn.picture);
            TFArray<char16_t> plain;
            CtlTextGetPlainText(text, &plain);
            for (uint32_t c = 0; c < plain.Count() && plain[c]; ++c)
                drawn.countdown += char(plain[c]);
            if (drawn.countdown.empty() || !drawn.picture.count)
                return false;
            m_drawn.push_back(std::move(drawn));
        }
        return true;
    }

    CBenchUiFrameKit m_ui;
    CharClient::ChCliSkillbarTestUtil::CTestClock m_clock;
    CharClient::ChCliSkillbarTestUtil::CTestWorld m_world;
    ChCliTest::CChCliTestAgent m_agent;
    ContentFixture::CDocuments m_documents;
    std::unique_ptr<Content::CPool> m_pool;
    const Content::ISkillDef* m_skills[BENCH_SKILLBAR_SLOTS] = {};
    CharClient::CCharacter* m_character = nullptr;
    uint32_t m_slots[BENCH_SKILLBAR_SLOTS] = {};
    std::vector<BenchSkillbarSlotDrawn> m_drawn;
    bool m_ready = false;
};

ImU32 BenchSkillbarColor(uint32_t argb) {
    return IM_COL32((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, argb >> 24);
}

// The peer: the same bar of image buttons, images and texts.
class CBenchSkillbarImGui {
public:
    explicit CBenchSkillbarImGui(const std::vector<BenchSkillbarSlotDrawn>& drawn) : m_drawn(drawn) {
        if (!m_gl.Ready())
            return;
        for (const BenchSkillbarSlotDrawn& slot : drawn)
            for (uint32_t q = 0; q < slot.picture.count; ++q) {
                const SkillImageQuad& quad = slot.picture.quads[q];
                if (!m_textures.count(quad.file[0]))
                    m_textures[quad.file[0]] = BenchUiFramedArt(m_gl.Gl(), 2, 0xFF808080, 0xC0404040);
            }
        ImGui::GetStyle().FramePadding = ImVec2(0, 0);
    }
    ~CBenchSkillbarImGui() {
        if (!m_gl.Ready())
            return;
        for (const auto& [file, texture] : m_textures)
            m_gl.Gl().DeleteTextures(1, &texture);
    }
    CBenchSkillbarImGui(const CBenchSkillbarImGui&) = delete;
    CBenchSkillbarImGui& operator=(const CBenchSkillbarImGui&) = delete;

    bool Ready() const { return m_gl.Ready(); }
    // Images and texts of the last frame.
    uint32_t Images() const { return m_images; }
    uint32_t Texts() const { return m_texts; }

    void Frame() {
        m_images = m_texts = 0;
        m_gl.BeginFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(float(BENCH_UI_FRAME_WIDTH), float(BENCH_UI_FRAME_HEIGHT)));
        ImGui::Begin("skill bar", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoInputs);
        ImDrawList* list = ImGui::GetWindowDrawList();
        for (uint32_t i = 0; i < m_drawn.size(); ++i)
            Slot(list, i, m_drawn[i]);
        ImGui::End();
        m_gl.EndFrame();
    }

private:
    static ImVec2 Screen(float x, float y) { return ImVec2(x, float(BENCH_UI_FRAME_HEIGHT) - y); }
    ImTextureID Texture(uint32_t file) const {
        return reinterpret_cast<ImTextureID>(uintptr_t(m_textures.at(file)));
    }

    void Slot(ImDrawList* list, uint32_t index, const BenchSkillbarSlotDrawn& slot) {
        ImGui::PushID(int(index));
        for (uint32_t q = 0; q < slot.picture.count; ++q) {
            const SkillImageQuad& quad = slot.picture.quads[q];
            const ImVec2 topLeft = Screen(quad.rect.x0, quad.rect.y1), bottomRight = Screen(quad.rect.x1, quad.rect.y0);
            const ImVec2 uv0(quad.uv[0].x0, quad.uv[0].y0), uv1(quad.uv[0].x1, quad.uv[0].y1);
            if (q == 0) {
                // The icon is the slot's button.
                ImGui::SetCursorScreenPos(topLeft);
                const ImVec4 tint = ImGui::ColorConvertU32ToFloat4(BenchSkillbarColor(quad.color));
                ImGui::ImageButton(Texture(quad.file[0]), ImVec2(bottomRight.x - topLeft.x, bottomRight.y - topLeft.y),
                                   uv0, uv1, 0, ImVec4(0, 0, 0, 0), tint);
            } else {
                list->AddImage(Texture(quad.file[0]), topLeft, bottomRight, uv0, uv1, BenchSkillbarColor(quad.color));
            }
            ++m_images;
        }
        const FrameRect icon = slot.picture.quads[0].rect;
        const ImVec2 size = ImGui::CalcTextSize(slot.countdown.c_str());
        const ImVec2 centre = Screen((icon.x0 + icon.x1) / 2, (icon.y0 + icon.y1) / 2);
        list->AddText(ImVec2(centre.x - size.x / 2, centre.y - size.y / 2), IM_COL32_WHITE, slot.countdown.c_str());
        ++m_texts;
        ImGui::PopID();
    }

    const std::vector<BenchSkillbarSlotDrawn>& m_drawn;
    CBenchUiImGuiGl m_gl;
    std::map<uint32_t, GLuint> m_textures;
    uint32_t m_images = 0;
    uint32_t m_texts = 0;
};

void BM_SkillbarRatio(benchmark::State& state) {
    CBenchSkillbarKit kit;
    if (!kit.Ready())
        return BenchSkillbarFail(state, "the ten slots did not show their recharges and count-downs on the GL device");
    CBenchSkillbarImGui imgui(kit.Drawn());
    if (!imgui.Ready())
        return BenchSkillbarFail(state, "Dear ImGui's OpenGL 3 back end did not start on EGL");
    imgui.Frame();
    uint32_t quads = 0;
    for (const BenchSkillbarSlotDrawn& slot : kit.Drawn())
        quads += slot.picture.count;
    if (imgui.Images() != quads || imgui.Texts() != BENCH_SKILLBAR_SLOTS)
        return BenchSkillbarFail(state, "Dear ImGui did not draw every quad and count-down of our slots");
    const size_t models = CBenchSkillbarKit::CountDrawnModels();
    if (models < quads + BENCH_SKILLBAR_SLOTS)
        return BenchSkillbarFail(state, "our frame drew fewer models than its icons' quads and count-downs");
    BenchRatioLoop(state, [&kit] { kit.Frame(); }, [&imgui] { imgui.Frame(); });
    if (CBenchSkillbarKit::CountDrawnModels() != models)
        return BenchSkillbarFail(state, "our frame's models changed during the runs");
}

BENCHMARK(BM_SkillbarRatio)->MinTime(BENCH_SKILLBAR_MIN_SECONDS)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const int result = BenchMainWithRatios(
        argc, argv, "One frame of a skill bar of ten recharging slots against Dear ImGui's (ImGui time / ours):");
    return s_benchSkillbarFailed ? 1 : result;
}
