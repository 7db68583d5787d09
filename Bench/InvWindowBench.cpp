// One frame of the inventory window over a 1024 x 768 screen on the GL
// device: a controlled character with eight 20-slot bags (160 inventory
// slots, a sword in every fifth), its window in one grid (the dialog frame
// with its title, the side bar's eight bag slots, the top bar, the search
// box, the inset with the grid view of 160 item slots and the money row),
// the grid laid out anew and the window drawn through the frame system, the
// device front end and the Direct3D 9 layer on the surfaceless GL backend.
// Against it Dear ImGui draws the same window through its OpenGL 3 back end
// on an EGL context of its own: a window of the same place, size and
// title, eight bag image buttons down its side, the count text, a sort
// button and the check box, the search box, a scrolling child region with
// 160 image buttons of the slot size in rows of the same width and an
// image over each slot with an item, and the coin text. Before the runs
// the bench checks that our grid shows all 160 slots and that ImGui drew
// 160 slots; either side failing to draw fails the program. "speed" is
// ImGui's time over ours (above 1: ours is faster).

#include "Bench/BenchRatioReporter.h"
#include "Bench/BenchUiFrameKit.h"
#include "Engine/Frame/FrameInt.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentItem.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Widgets/Common/InsetView.h"
#include "Game/Ui/Widgets/Inventory/InvDialog.h"
#include "Game/Ui/Widgets/Inventory/InvInt.h"
#include "Game/Ui/Widgets/Inventory/InvPage.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

enum : uint32_t {
    BENCH_INV_AGENT = 1,
    BENCH_INV_BAGS = 8,
    BENCH_INV_SLOTS = BENCH_INV_BAGS * 20,
    BENCH_INV_ITEM_EVERY = 5,
    BENCH_INV_SETTLE_FRAMES = 4,
};

constexpr double BENCH_INV_MIN_SECONDS = 1.0;
constexpr Vec2 BENCH_INV_POS = {60, 30};
constexpr Vec2 BENCH_INV_SIZE = {760, 700};
constexpr float BENCH_INV_SIDE_BAR = 44;

bool s_benchInvFailed;

void BenchInvFail(benchmark::State& state, const char* why) {
    std::fprintf(stderr, "InvWindowBench: %s\n", why);
    s_benchInvFailed = true;
    state.SkipWithError(why);
}

// Ours: the window of a controlled character's inventory of eight bags.
class CBenchInvKit {
public:
    CBenchInvKit() {
        if (!m_ui.Screen())
            return;
        m_bagRecord.m_Size = 20;
        m_bag.m_Type = Content::ITEM_TYPE_BAG;
        m_bag.m_Variant = &m_bagRecord;
        m_swordRecord.m_Type = Content::ITEM_WEAPON_TYPE_SWORD;
        m_sword.m_Type = Content::ITEM_TYPE_WEAPON;
        m_sword.m_Variant = &m_swordRecord;
        PrefSetFlagInternal(PREF_FLAG_INVENTORY_ONE_BAG, 1);
        CharClient::CContext* context = CharClientContext();
        m_character = context->CreateCharacter(&m_agent);
        CharClient::CInventory& inventory = ChCliTest::ChCliTestAdoptInventory(m_character);
        if (!m_character->Finalize() || !m_player.SetControlledCharacter(BENCH_INV_AGENT) ||
            !inventory.SetBagSlotCount(BENCH_INV_BAGS))
            return;
        for (uint32_t bag = 0; bag < BENCH_INV_BAGS; ++bag) {
            if (!inventory.SetBag(bag, Make(&m_bag)))
                return;
        }
        if (!inventory.SetInventorySlotCount(BENCH_INV_SLOTS))
            return;
        for (uint32_t slot = 0; slot < BENCH_INV_SLOTS; slot += BENCH_INV_ITEM_EVERY) {
            if (!inventory.AddInventoryItem(Make(&m_sword), slot, 1))
                return;
        }
        inventory.SetCoins(1234567);
        FrameSetPosAndSize(m_ui.Screen(), {0, 0}, {BENCH_UI_FRAME_WIDTH, BENCH_UI_FRAME_HEIGHT});
        m_dialog = CtlDialogCreate(m_ui.Screen(), 0xD04, 1, 0, InvDialogProc, nullptr);
        const uint32_t content = m_dialog ? CtlDialogGetPage(m_dialog) : 0;
        if (!content)
            return;
        CtlInstanceFromFrame<Ui::IInventoryDialog>(content)->SetPlayer(&m_player);
        FrameSetPosAndSize(m_dialog, BENCH_INV_POS, BENCH_INV_SIZE);
        const uint32_t page = FrameGetChild(content, INV_DIALOG_CHILD_PAGE);
        if (!page)
            return;
        m_page = static_cast<Ui::Inventory::CInventoryPage*>(CtlInstanceFromFrame<Ui::Inventory::IInventoryPage>(page));
        m_grid = CtlInstanceFromFrame<Ui::IInsetView>(FrameGetChild(page, INV_PAGE_CHILD_INSET))->GetContentFrame();
        for (uint32_t i = 0; i < BENCH_INV_SETTLE_FRAMES; ++i)
            m_ui.Frame();
        m_ready = m_grid && m_page->GetGridView() && m_page->GetGridView()->GetVisibleCount() == BENCH_INV_SLOTS;
    }
    ~CBenchInvKit() {
        if (m_dialog)
            FrameDestroy(m_dialog);
        if (m_character) {
            m_player.ForgetCharacter(m_character);
            CharClient::CContext* context = CharClientContext();
            context->SetControlledPlayer(nullptr);
            context->RemoveCharacter(m_character);
        }
    }
    CBenchInvKit(const CBenchInvKit&) = delete;
    CBenchInvKit& operator=(const CBenchInvKit&) = delete;

    bool Ready() const { return m_ready; }
    // The grid laid out anew, then the frame drawn.
    void Frame() {
        FrameInvalidateLayout(m_grid);
        m_ui.Frame();
    }
    static size_t CountDrawnModels() { return FrameCacheGetModels().size(); }

private:
    ItemClient::CItem* Make(const Content::IItemDef* def) {
        m_items.push_back(std::make_unique<ChCliTest::CChCliTestItem>(uint32_t(m_items.size() + 1), def));
        return m_items.back().get();
    }

    CBenchUiFrameKit m_ui;
    ChCliTest::CChCliTestAgent m_agent{BENCH_INV_AGENT, CharClient::CHAR_KIND_MONSTER};
    CharClient::CPlayer m_player{3, u"Alda", CharClient::PlayerGuid{}.bytes};
    Content::CItemBag m_bagRecord{};
    Content::CItemDef m_bag{};
    Content::CItemWeapon m_swordRecord{};
    Content::CItemDef m_sword{};
    std::vector<std::unique_ptr<ChCliTest::CChCliTestItem>> m_items;
    CharClient::CCharacter* m_character = nullptr;
    uint32_t m_dialog = 0;
    Ui::Inventory::CInventoryPage* m_page = nullptr;
    uint32_t m_grid = 0;
    bool m_ready = false;
};

// The peer: the same window of image buttons, images and texts.
class CBenchInvImGui {
public:
    CBenchInvImGui() {
        if (!m_gl.Ready())
            return;
        m_slotArt = BenchUiFramedArt(m_gl.Gl(), 2, 0xFF808080, 0xC0404040);
        m_itemArt = BenchUiFramedArt(m_gl.Gl(), 1, 0xFF20A0E0, 0xFF102040);
        const Vec2 slot = InvIntGetSlotSize();
        const float spacing = InvIntGetSlotSpacing();
        ImGuiStyle& style = ImGui::GetStyle();
        style.FramePadding = ImVec2(0, 0);
        style.ItemSpacing = ImVec2(spacing, spacing);
        m_slot = ImVec2(slot.x, slot.y);
    }
    ~CBenchInvImGui() {
        if (!m_gl.Ready())
            return;
        for (GLuint texture : {m_slotArt, m_itemArt})
            m_gl.Gl().DeleteTextures(1, &texture);
    }
    CBenchInvImGui(const CBenchInvImGui&) = delete;
    CBenchInvImGui& operator=(const CBenchInvImGui&) = delete;

    bool Ready() const { return m_gl.Ready(); }
    uint32_t Slots() const { return m_slots; }

    void Frame() {
        m_slots = 0;
        m_gl.BeginFrame();
        ImGui::SetNextWindowPos(ImVec2(BENCH_INV_POS.x, float(BENCH_UI_FRAME_HEIGHT) - BENCH_INV_POS.y - BENCH_INV_SIZE.y));
        ImGui::SetNextWindowSize(ImVec2(BENCH_INV_SIZE.x, BENCH_INV_SIZE.y));
        ImGui::Begin("Inventory", nullptr, ImGuiWindowFlags_NoSavedSettings);
        SideBar();
        ImGui::SameLine();
        ImGui::BeginGroup();
        TopBar();
        ImGui::InputTextWithHint("##search", "Search", m_search, sizeof(m_search));
        ImGui::BeginChild("slots", ImVec2(0, -ImGui::GetFrameHeightWithSpacing()), true);
        Grid();
        ImGui::EndChild();
        ImGui::TextUnformatted("123 g 45 s 67 c");
        ImGui::EndGroup();
        ImGui::End();
        m_gl.EndFrame();
    }

private:
    ImTextureID Texture(GLuint texture) const { return reinterpret_cast<ImTextureID>(uintptr_t(texture)); }

    void SideBar() {
        ImGui::BeginGroup();
        for (uint32_t bag = 0; bag < BENCH_INV_BAGS; ++bag) {
            ImGui::PushID(int(bag));
            ImGui::ImageButton(Texture(m_slotArt), ImVec2(BENCH_INV_SIDE_BAR, BENCH_INV_SIDE_BAR));
            ImGui::PopID();
        }
        ImGui::EndGroup();
    }
    void TopBar() {
        ImGui::Text("%u/%u", BENCH_INV_SLOTS / BENCH_INV_ITEM_EVERY, BENCH_INV_SLOTS);
        ImGui::SameLine();
        ImGui::Checkbox("Show bags", &m_showBags);
        ImGui::SameLine();
        ImGui::Button("Sort");
    }
    // Rows of whole slots across the region's width.
    void Grid() {
        const float width = ImGui::GetContentRegionAvail().x;
        const float step = m_slot.x + ImGui::GetStyle().ItemSpacing.x;
        const uint32_t columns = width >= m_slot.x ? uint32_t((width + ImGui::GetStyle().ItemSpacing.x) / step) : 1;
        ImDrawList* list = ImGui::GetWindowDrawList();
        for (uint32_t slot = 0; slot < BENCH_INV_SLOTS; ++slot) {
            if (slot % columns)
                ImGui::SameLine();
            ImGui::PushID(int(slot));
            const ImVec2 at = ImGui::GetCursorScreenPos();
            ImGui::ImageButton(Texture(m_slotArt), m_slot);
            if (slot % BENCH_INV_ITEM_EVERY == 0)
                list->AddImage(Texture(m_itemArt), ImVec2(at.x + 2, at.y + 2),
                               ImVec2(at.x + m_slot.x - 2, at.y + m_slot.y - 2));
            ImGui::PopID();
            ++m_slots;
        }
    }

    CBenchUiImGuiGl m_gl;
    GLuint m_slotArt = 0;
    GLuint m_itemArt = 0;
    ImVec2 m_slot{54, 54};
    char m_search[21] = {};
    bool m_showBags = false;
    uint32_t m_slots = 0;
};

void BM_InvWindowRatio(benchmark::State& state) {
    CBenchInvKit kit;
    if (!kit.Ready())
        return BenchInvFail(state, "our window did not show its 160 slots in one grid on the GL device");
    CBenchInvImGui imgui;
    if (!imgui.Ready())
        return BenchInvFail(state, "Dear ImGui's OpenGL 3 back end did not start on EGL");
    imgui.Frame();
    if (imgui.Slots() != BENCH_INV_SLOTS)
        return BenchInvFail(state, "Dear ImGui did not draw the 160 slots");
    kit.Frame();
    const size_t models = CBenchInvKit::CountDrawnModels();
    if (models < BENCH_INV_BAGS)
        return BenchInvFail(state, "our frame drew fewer models than its side bar's bag slots");
    BenchRatioLoop(state, [&kit] { kit.Frame(); }, [&imgui] { imgui.Frame(); });
    if (CBenchInvKit::CountDrawnModels() != models)
        return BenchInvFail(state, "our frame's models changed during the runs");
}

BENCHMARK(BM_InvWindowRatio)->MinTime(BENCH_INV_MIN_SECONDS)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const int result = BenchMainWithRatios(
        argc, argv, "One frame of the inventory window of 160 slots against Dear ImGui's (ImGui time / ours):");
    return s_benchInvFailed ? 1 : result;
}
