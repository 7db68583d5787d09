// One frame of the hero window's skills view with a skill tool tip over a
// 1024 x 768 screen on the GL device: a controlled level-80 warrior whose
// profession offers 60 skills (20 each in the heal, utility and elite slot
// kinds, every third one unlocked, the others behind their price overlay)
// in the view's three slot grids beside their skill-bar slots, and beside
// the view a skill tool tip of a skill with 12 fact lines (healing, buffs
// with stack counts, attribute changes, distances, a percentage, a stun,
// targets and adrenaline) under its name, costs and summary, laid out anew
// and drawn through the frame system, the device front end and the
// Direct3D 9 layer on the surfaceless GL backend. The content is built
// into packs in a folder of its own and loaded as the client loads it.
// Against it Dear ImGui draws through its OpenGL 3 back end on an EGL
// context of its own: one image button per entry at the entry's place and
// of its size, and a tool tip window of our tip's place with the 12 fact
// lines' texts, each beside its icon. Before the runs the bench checks that
// our view holds all 60 entries and our tip its 12 lines and that ImGui
// drew as many; either side failing to draw, or the view lacking the
// entries, fails the program. The view's nine rows of entries are taller
// than the screen: the last rows of the elite grid lie below its edge on
// both sides. The test text decoder shows each fact line's text as its
// text id, and ImGui draws that same text. "speed" is ImGui's time over ours (above 1:
// ours is faster).

#include "Apps/ContentPack/ContentPackBuilder.h"
#include "Bench/BenchContentPacks.h"
#include "Bench/BenchRatioReporter.h"
#include "Bench/BenchUiFrameKit.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameInt.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliSkillMgr.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Char/ConstChar.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkGrid.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkPage.h"
#include "Game/Ui/Widgets/SkillDescription/SkillDescription.h"
#include "Game/Ui/Widgets/SkillDescription/SkillTip.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace Ui::Skills;

enum : uint32_t {
    BENCH_SKILLS_PER_KIND = 20,
    BENCH_SKILLS_KINDS = 3,
    BENCH_SKILLS_ENTRIES = BENCH_SKILLS_PER_KIND * BENCH_SKILLS_KINDS,
    BENCH_SKILLS_FACTS = 12,
    BENCH_SKILLS_SETTLE_FRAMES = 4,
    BENCH_SKILLS_LEVEL = 80,
    BENCH_SKILLS_POINTS = 30,
    // Data ids: the offers from 1, the tool tip's skill and its condition.
    BENCH_SKILLS_TIP_SKILL = 100,
};

constexpr uint32_t BENCH_SKILLS_PLAYER = 4;
constexpr uint32_t BENCH_SKILLS_AGENT = 21;
constexpr double BENCH_SKILLS_MIN_SECONDS = 1.0;
constexpr FrameRect BENCH_SKILLS_VIEW_RECT = {0, 0, 640, 768};
constexpr FrameRect BENCH_SKILLS_TIP_RECT = {660, 168, 1000, 748};

bool s_benchSkillsFailed;

void BenchSkillsFail(benchmark::State& state, const char* why) {
    std::fprintf(stderr, "SkillsViewBench: %s\n", why);
    s_benchSkillsFailed = true;
    state.SkipWithError(why);
}

// A typed value's attributes on a fact.
std::string BenchSkillsValue(const std::string& name, const std::string& type, const std::string& value) {
    return " " + name + "Type='" + type + "' " + name + "Value='" + value + "'";
}

std::string BenchSkillsBuffFact(const std::string& count, const std::string& duration) {
    return "<Fact Type='Buff'" + BenchSkillsValue("ApplyCount", "Integer", count) +
           BenchSkillsValue("Buff", "Skill", "Kx2.Common.SkillPalette.Bleed") +
           BenchSkillsValue("Duration", "Time", duration) + BenchSkillsValue("Tier", "Integer", "1") + "/>";
}

// The tool tip's skill: costs, a summary and twelve facts; and the
// condition two of its facts apply.
std::string BenchSkillsTipSkills() {
    const std::string healing = "<Fact Type='HealthAdjustHealing'" + BenchSkillsValue("Base", "Integer", "100") +
                                BenchSkillsValue("BonusAttribute", "Integer", "6") +
                                BenchSkillsValue("BonusMultiplier", "Number", "0.75") +
                                BenchSkillsValue("HitCount", "Integer", "1") + "/>";
    const std::string mend = "<Fact Type='AdjustByAttributeAndLevelHealing'" +
                             BenchSkillsValue("Base", "Number", "10") +
                             BenchSkillsValue("AttributeBonusAttribute", "Integer", "7") +
                             BenchSkillsValue("AttributeBonusMultiplier", "Number", "0.5") +
                             BenchSkillsValue("LevelBonusExponent", "Number", "1") +
                             BenchSkillsValue("LevelBonusMultiplier", "Number", "2") +
                             BenchSkillsValue("HitCount", "Integer", "2") + "/>";
    const std::string custom = "><TextCustomName Id='505'/></Fact>";
    std::string facts = healing + mend + BenchSkillsBuffFact("3", "10.499") + BenchSkillsBuffFact("1", "6") +
                        "<Fact Type='AttributeAdjustGood'" + BenchSkillsValue("AdjustRange", "IntegerPair", "0,-30") +
                        BenchSkillsValue("Attribute", "Integer", "1") + "/>" + "<Fact Type='AttributeAdjustGood'" +
                        BenchSkillsValue("AdjustRange", "IntegerPair", "10,45") +
                        BenchSkillsValue("Attribute", "Integer", "3") + "/>" +
                        "<Fact Type='Radius' ValueType='Number' Value='239.2'/>" +
                        "<Fact Type='DistanceGeneric' ValueType='Number' Value='130'" + custom +
                        "<Fact Type='PercentGeneric' ValueType='Number' Value='33.4'" + custom +
                        "<Fact Type='TimeStun' ValueType='Time' Value='1.25'/>" +
                        "<Fact Type='NumberTargets' ValueType='Integer' Value='5'/>" +
                        "<Fact Type='AdrenalineAdjust' ValueType='Number' Value='-2.5'/>";
    return "<SkillDef Name='Bleed' DataId='101' Type='Buff' FileIcon='1'><TextName Id='503'/>"
           "<Buff Type='Condition'><Tier><DescriptionBrief" +
           BenchSkillsValue("Base", "Number", "10") + BenchSkillsValue("AttributeBonusAttribute", "Integer", "7") +
           BenchSkillsValue("AttributeBonusMultiplier", "Number", "0.1") +
           BenchSkillsValue("LevelBonusExponent", "Number", "1") +
           BenchSkillsValue("LevelBonusMultiplier", "Number", "0") +
           BenchSkillsValue("DisplayMultiplier", "Number", "1") + BenchSkillsValue("PulsePeriod", "Integer", "2") +
           "><TextDescription Id='504'/><TextName Id='503'/></DescriptionBrief></Tier></Buff></SkillDef>"
           "<SkillDef Name='Onslaught' DataId='" +
           std::to_string(BENCH_SKILLS_TIP_SKILL) +
           "' Type='Ability'><TextName Id='501'/><Ability CostEndurance='50' RechargeTime='12'><Tier>"
           "<Description Flags='HideRange'><TextDescription Id='502'/>" +
           facts + "</Description></Tier></Ability></SkillDef>";
}

// The warrior's 60 offers: a palette per slot kind of 20 skills each, and
// the profession's list of them with their prices.
std::string BenchSkillsOffers() {
    static const struct {
        const char* palette;
        const char* slotType;
    } kinds[BENCH_SKILLS_KINDS] = {{"Heal", "Heal"}, {"Standard", "Standard"}, {"Elite", "Elite"}};
    std::string skills, palettes, profession = "<ProfessionDef Name='Warrior' Type='Warrior'>";
    uint32_t dataId = 1;
    for (uint32_t kind = 0; kind < BENCH_SKILLS_KINDS; ++kind) {
        palettes += "<SkillPaletteDef Name='Palette" + std::to_string(kind) + "' DataId='" + std::to_string(200 + kind) +
                    "' Type='" + kinds[kind].palette + "'><SkillGroup Profession='Warrior' SlotType='" +
                    kinds[kind].slotType + "'>";
        for (uint32_t i = 0; i < BENCH_SKILLS_PER_KIND; ++i, ++dataId) {
            const std::string name = "Offer" + std::to_string(dataId);
            skills += "<SkillDef Name='" + name + "' Type='Ability' DataId='" + std::to_string(dataId) + "'/>";
            palettes += "<Skill Name='" + name + "'/>";
            profession += "<Skill Name='" + name + "' PointCost='" + std::to_string(1 + dataId % 9) + "'/>";
        }
        palettes += "</SkillGroup></SkillPaletteDef>";
    }
    return skills + palettes + profession + "</ProfessionDef>";
}

// Every skill-bar slot from level 0, the trait tiers from 11.
const char* const BENCH_SKILLS_CONFIG =
    "<ConfigurationDef Name='Skillbar Slot Min Level Heal' Type='Integer' Value='0'/>"
    "<ConfigurationDef Name='Skillbar Slot Min Level Utility 1' Type='Integer' Value='0'/>"
    "<ConfigurationDef Name='Skillbar Slot Min Level Utility 2' Type='Integer' Value='0'/>"
    "<ConfigurationDef Name='Skillbar Slot Min Level Utility 3' Type='Integer' Value='0'/>"
    "<ConfigurationDef Name='Skillbar Slot Min Level Elite' Type='Integer' Value='0'/>";
const char* const BENCH_SKILLS_TRAIT_CONFIG =
    "<ConfigurationDef Name='Tier 1 Character Level' Type='Integer' Value='11'/>"
    "<ConfigurationDef Name='Tier 2 Character Level' Type='Integer' Value='40'/>"
    "<ConfigurationDef Name='Tier 3 Character Level' Type='Integer' Value='60'/>";

ContentPackSource BenchSkillsSource() {
    const struct {
        const char* name;
        std::string body;
    } documents[] = {
        {"Kx2.Common.SkillPalette", BenchSkillsOffers() + BenchSkillsTipSkills()},
        {"Kx2.Common.Configuration", BENCH_SKILLS_CONFIG},
        {"Kx2.Common.Configuration.Trait", BENCH_SKILLS_TRAIT_CONFIG},
    };
    ContentPackSource source;
    source.manifest = "<Manifest>";
    for (const auto& document : documents) {
        const std::string name = document.name;
        source.manifest += "<Namespace Domain='Common' Name='" + name + "'/>";
        source.namespaces.push_back({std::u16string(name.begin(), name.end()), Content::CONTENT_DOMAIN_COMMON,
                                     "<Content Name='" + name + "'>" + document.body + "</Content>"});
    }
    source.manifest += "</Manifest>";
    source.fileRefs = {u"", u"icons/bleed.png"};
    return source;
}

// What one fact line shows: its text and where its text and icon are.
struct BenchSkillsFactLine {
    std::string text;
    FrameRect textRect;
    FrameRect iconRect;
};

// Ours: the skills view and the skill tool tip of a controlled warrior.
class CBenchSkillsKit {
public:
    CBenchSkillsKit() {
        if (!m_ui.Screen() || !m_content.Loaded() || !MakePlayer())
            return;
        CharClient::CSkillMgr* skills = m_player->GetSkillMgr();
        skills->SetSkillPoints(BENCH_SKILLS_POINTS);
        for (uint32_t id = 1; id <= BENCH_SKILLS_ENTRIES; id += 3)
            skills->UnlockSkill(CnContextGet()->GetSkill(id), 0);
        FrameSetPosAndSize(m_ui.Screen(), {0, 0}, {BENCH_UI_FRAME_WIDTH, BENCH_UI_FRAME_HEIGHT});
        m_view = FrameCreate(m_ui.Screen(), SKILLS_PAGE_STYLE_CHILD, 1, SkillsViewProc, nullptr);
        m_tip = FrameCreate(m_ui.Screen(), 0, 2, SkillTipFrameProc, nullptr);
        const Content::ISkillDef* tipSkill = CnContextGet()->GetSkill(BENCH_SKILLS_TIP_SKILL);
        if (!m_view || !m_tip || !tipSkill)
            return;
        FrameSetRect(m_view, BENCH_SKILLS_VIEW_RECT);
        FrameSetRect(m_tip, BENCH_SKILLS_TIP_RECT);
        CtlInstanceFromFrame<Ui::ISkillTipFrame>(m_tip)->SetSkill(m_character, tipSkill);
        for (uint32_t i = 0; i < BENCH_SKILLS_SETTLE_FRAMES; ++i)
            Frame();
        m_ready = true;
    }
    ~CBenchSkillsKit() {
        // The frames go before the character and its player.
        if (m_tip)
            FrameDestroy(m_tip);
        if (m_view)
            FrameDestroy(m_view);
        if (m_ui.Screen())
            m_ui.Frame();
        CharClientContext()->DestroyAll();
    }
    CBenchSkillsKit(const CBenchSkillsKit&) = delete;
    CBenchSkillsKit& operator=(const CBenchSkillsKit&) = delete;

    bool Ready() const { return m_ready; }
    bool ContentLoaded() const { return m_content.Loaded(); }

    // The entries' frames of the view's three grids, in display order.
    std::vector<FrameRect> EntryRects() const {
        std::vector<FrameRect> rects;
        for (uint32_t grid = 0; grid < BENCH_SKILLS_KINDS; ++grid) {
            const uint32_t frame = FrameGetChild(m_view, SKILLS_VIEW_CHILD_GRID_FIRST + grid);
            const ISkillGrid* skillGrid = frame ? CtlInstanceFromFrame<ISkillGrid>(frame) : nullptr;
            if (!skillGrid)
                continue;
            for (const SkillGridEntry& entry : skillGrid->GetEntries()) {
                if (const uint32_t entryFrame = skillGrid->FindEntryFrame(entry.skillDef))
                    rects.push_back(FrameGetRect(entryFrame));
            }
        }
        return rects;
    }
    // The tip's fact lines that show a text without faults.
    std::vector<BenchSkillsFactLine> FactLines() const {
        std::vector<BenchSkillsFactLine> lines;
        const uint32_t root = FrameGetChild(m_tip, SKILL_TIP_CHILD_DESCRIPTION);
        for (uint32_t code = SKILL_DESCRIPTION_CHILD_FACT_FIRST; root; ++code) {
            const uint32_t fact = FrameGetChild(root, code);
            if (!fact)
                break;
            const auto* line = CtlInstanceFromFrame<Ui::ISkillDescriptionFact>(fact);
            const uint32_t text = FrameGetChild(fact, SKILL_DESCRIPTION_FACT_CHILD_TEXT);
            const uint32_t icon = FrameGetChild(fact, SKILL_DESCRIPTION_FACT_CHILD_IMAGE);
            if (!line || line->GetFaults() || !text || !icon)
                continue;
            BenchSkillsFactLine shown{PlainText(text), FrameGetRect(text), FrameGetRect(icon)};
            if (!shown.text.empty())
                lines.push_back(std::move(shown));
        }
        return lines;
    }
    // The view and the tip laid out anew, then the frame drawn.
    void Frame() {
        FrameInvalidateLayout(m_view);
        FrameInvalidateLayout(m_tip);
        m_ui.Frame();
    }
    static size_t CountDrawnModels() { return FrameCacheGetModels().size(); }

private:
    bool MakePlayer() {
        CharClient::CContext* chars = CharClientContext();
        m_player = chars->CreatePlayer(BENCH_SKILLS_PLAYER, u"Alda", CharClient::PlayerGuid{}.bytes);
        m_character = m_player ? chars->CreateCharacter(&m_agent) : nullptr;
        CharClient::CCoreStats* stats = m_character ? m_character->CreateCoreStats() : nullptr;
        if (!stats)
            return false;
        stats->SetBasics(
            CharClient::CoreStatsBasics{{}, BENCH_SKILLS_LEVEL, BENCH_SKILLS_LEVEL, CHAR_PROFESSION_WARRIOR});
        m_character->NotifyCoreStatsCreated();
        m_character->CreateSkillbar();
        return m_character->Finalize() && m_player->SetOwnedCharacter(BENCH_SKILLS_AGENT) &&
               m_player->SetControlledCharacter(BENCH_SKILLS_AGENT);
    }
    static std::string PlainText(uint32_t text) {
        TFArray<char16_t> plain;
        CtlTextGetPlainText(text, &plain);
        std::string narrow;
        for (uint32_t c = 0; c < plain.Count() && plain[c]; ++c)
            narrow += plain[c] < 0x80 ? char(plain[c]) : '?';
        return narrow;
    }

    CBenchUiFrameKit m_ui;
    CBenchContentPacks m_content{BenchSkillsSource(), "SkillsViewBench"};
    ChCliTest::CChCliTestAgent m_agent{BENCH_SKILLS_AGENT, CharClient::CHAR_KIND_PLAYER + BENCH_SKILLS_PLAYER};
    CharClient::CPlayer* m_player = nullptr;
    CharClient::CCharacter* m_character = nullptr;
    uint32_t m_view = 0;
    uint32_t m_tip = 0;
    bool m_ready = false;
};

// The peer: the entries as image buttons at their places, and a tool tip
// window of the fact lines' icons and texts at theirs.
class CBenchSkillsImGui {
public:
    CBenchSkillsImGui(const std::vector<FrameRect>& entries, const std::vector<BenchSkillsFactLine>& lines)
        : m_entries(entries), m_lines(lines), m_viewRect(BENCH_SKILLS_VIEW_RECT) {
        if (!m_gl.Ready())
            return;
        // The view is taller than the screen (the page scrolls it): the
        // window reaches down to the lowest entry, so that ImGui keeps every
        // entry ours draws, the screen's edge clipping both alike.
        for (const FrameRect& rect : entries)
            m_viewRect.y0 = std::min(m_viewRect.y0, rect.y0 - ImGui::GetStyle().WindowPadding.y);
        m_entryArt = BenchUiFramedArt(m_gl.Gl(), 2, 0xFF476F84, 0xFF20A0E0);
        m_iconArt = BenchUiFramedArt(m_gl.Gl(), 1, 0xFF808080, 0xFF3070C0);
        ImGui::GetStyle().FramePadding = ImVec2(0, 0);
    }
    ~CBenchSkillsImGui() {
        if (!m_gl.Ready())
            return;
        m_gl.Gl().DeleteTextures(1, &m_entryArt);
        m_gl.Gl().DeleteTextures(1, &m_iconArt);
    }
    CBenchSkillsImGui(const CBenchSkillsImGui&) = delete;
    CBenchSkillsImGui& operator=(const CBenchSkillsImGui&) = delete;

    bool Ready() const { return m_gl.Ready(); }
    uint32_t Entries() const { return m_drawnEntries; }
    uint32_t Lines() const { return m_drawnLines; }

    void Frame() {
        m_drawnEntries = m_drawnLines = 0;
        m_gl.BeginFrame();
        Window("Skills", m_viewRect);
        for (uint32_t i = 0; i < m_entries.size(); ++i) {
            const FrameRect& rect = m_entries[i];
            ImGui::SetCursorScreenPos(Screen(rect.x0, rect.y1));
            ImGui::PushID(int(i));
            ImGui::ImageButton(Texture(m_entryArt), ImVec2(rect.x1 - rect.x0, rect.y1 - rect.y0));
            ImGui::PopID();
            ++m_drawnEntries;
        }
        ImGui::End();
        Window("Skill", BENCH_SKILLS_TIP_RECT);
        for (const BenchSkillsFactLine& line : m_lines) {
            ImGui::SetCursorScreenPos(Screen(line.iconRect.x0, line.iconRect.y1));
            ImGui::Image(Texture(m_iconArt),
                         ImVec2(line.iconRect.x1 - line.iconRect.x0, line.iconRect.y1 - line.iconRect.y0));
            ImGui::SetCursorScreenPos(Screen(line.textRect.x0, line.textRect.y1));
            ImGui::PushTextWrapPos(line.textRect.x1 - BENCH_SKILLS_TIP_RECT.x0);
            ImGui::TextUnformatted(line.text.c_str());
            ImGui::PopTextWrapPos();
            ++m_drawnLines;
        }
        ImGui::End();
        m_gl.EndFrame();
    }

private:
    static ImVec2 Screen(float x, float y) { return ImVec2(x, float(BENCH_UI_FRAME_HEIGHT) - y); }
    static ImTextureID Texture(GLuint texture) { return reinterpret_cast<ImTextureID>(uintptr_t(texture)); }
    static void Window(const char* name, const FrameRect& rect) {
        ImGui::SetNextWindowPos(Screen(rect.x0, rect.y1));
        ImGui::SetNextWindowSize(ImVec2(rect.x1 - rect.x0, rect.y1 - rect.y0));
        ImGui::Begin(name, nullptr, ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoTitleBar);
    }

    const std::vector<FrameRect>& m_entries;
    const std::vector<BenchSkillsFactLine>& m_lines;
    FrameRect m_viewRect;
    CBenchUiImGuiGl m_gl;
    GLuint m_entryArt = 0;
    GLuint m_iconArt = 0;
    uint32_t m_drawnEntries = 0;
    uint32_t m_drawnLines = 0;
};

void BM_SkillsViewRatio(benchmark::State& state) {
    CBenchSkillsKit kit;
    if (!kit.ContentLoaded())
        return BenchSkillsFail(state, "the skills content's packs did not load");
    if (!kit.Ready())
        return BenchSkillsFail(state, "our skills view and skill tool tip did not start on the GL device");
    const std::vector<FrameRect> entries = kit.EntryRects();
    if (entries.size() != BENCH_SKILLS_ENTRIES)
        return BenchSkillsFail(state, "the skills view's grids do not hold the warrior's 60 entries");
    const std::vector<BenchSkillsFactLine> lines = kit.FactLines();
    if (lines.size() != BENCH_SKILLS_FACTS)
        return BenchSkillsFail(state, "the skill tool tip does not show its 12 fact lines");
    CBenchSkillsImGui imgui(entries, lines);
    if (!imgui.Ready())
        return BenchSkillsFail(state, "Dear ImGui's OpenGL 3 back end did not start on EGL");
    imgui.Frame();
    if (imgui.Entries() != BENCH_SKILLS_ENTRIES || imgui.Lines() != BENCH_SKILLS_FACTS)
        return BenchSkillsFail(state, "Dear ImGui did not draw the 60 entries and the 12 fact lines");
    kit.Frame();
    const size_t models = CBenchSkillsKit::CountDrawnModels();
    if (models < BENCH_SKILLS_ENTRIES + BENCH_SKILLS_FACTS)
        return BenchSkillsFail(state, "our frame drew fewer models than its entries and fact lines");
    BenchRatioLoop(state, [&kit] { kit.Frame(); }, [&imgui] { imgui.Frame(); });
    if (CBenchSkillsKit::CountDrawnModels() != models)
        return BenchSkillsFail(state, "our frame's models changed during the runs");
}

BENCHMARK(BM_SkillsViewRatio)->MinTime(BENCH_SKILLS_MIN_SECONDS)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const int result = BenchMainWithRatios(
        argc, argv,
        "One frame of the skills view's 60 entries and a 12-line skill tool tip against Dear ImGui's image buttons "
        "and texts (ImGui time / ours):");
    return s_benchSkillsFailed ? 1 : result;
}
