// One frame of the vendor window over a 1024 x 768 screen on the GL device:
// a controlled character with coins before an open vendor whose buy tab
// offers 200 swords at rising prices, its window (the dialog frame with
// its title and the buy tab, the buy page with the scrolling item list of
// 200 rows, each the item's icon, its name and its price meter, the item
// detail and the buy button), the list's rows laid out anew and the window
// drawn through the frame system, the device front end and the Direct3D 9
// layer on the surfaceless GL backend. Against it Dear ImGui draws the
// same window through its OpenGL 3 back end on an EGL context of its own:
// a window of the same place, size and title, a tab bar with the one tab,
// a scrolling child region with a table of 200 rows of our rows' height
// (an image of the icon size, the name text, the price text with a coin
// image), a detail text and the buy button. Before the runs the bench
// checks that our list holds all 200 rows and that ImGui drew 200 rows;
// either side failing to draw fails the program. "speed" is ImGui's time
// over ours (above 1: ours is faster).

#include "Bench/BenchRatioReporter.h"
#include "Bench/BenchUiFrameKit.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrameInt.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentItem.h"
#include "Game/Content/ContentVendor.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Widgets/VendorDialog/VendorDialog.h"
#include "Game/Ui/Widgets/VendorDialog/VndBuyTab.h"
#include "Game/Ui/Widgets/VendorDialog/VndItemIcon.h"
#include "Game/Ui/Widgets/VendorDialog/VndItemList.h"
#include "Game/Ui/Widgets/VendorDialog/VndTestUtil.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

enum : uint32_t {
    BENCH_VND_ROWS = 200,
    BENCH_VND_PRICE_STEP = 37,
    BENCH_VND_SETTLE_FRAMES = 4,
    // The list's scroll view is its first child.
    BENCH_VND_LIST_VIEW = 0,
};

constexpr double BENCH_VND_MIN_SECONDS = 1.0;
constexpr Vec2 BENCH_VND_POS = {60, 30};
constexpr Vec2 BENCH_VND_SIZE = {VENDOR_DIALOG_WIDTH + 40, 700};
constexpr uint32_t BENCH_VND_COINS = 5000;

bool s_benchVndFailed;

void BenchVndFail(benchmark::State& state, const char* why) {
    std::fprintf(stderr, "VendorWindowBench: %s\n", why);
    s_benchVndFailed = true;
    state.SkipWithError(why);
}

// Ours: the window of a vendor offering 200 swords on its one buy tab.
class CBenchVndKit {
public:
    CBenchVndKit() {
        if (!m_ui.Screen() || !m_player.Ready())
            return;
        m_player.Inventory().SetCoins(BENCH_VND_COINS);
        m_swordRecord.m_Type = Content::ITEM_WEAPON_TYPE_SWORD;
        m_sword.m_Type = Content::ITEM_TYPE_WEAPON;
        m_sword.m_Variant = &m_swordRecord;
        m_vendor.Offer(Content::VENDOR_SERVICE_TYPE_BUY);
        for (uint32_t row = 0; row < BENCH_VND_ROWS; ++row)
            m_vendor.entries.push_back({&m_sword, (row + 1) * BENCH_VND_PRICE_STEP});
        m_context.active = &m_vendor;
        FrameSetPosAndSize(m_ui.Screen(), {0, 0}, {BENCH_UI_FRAME_WIDTH, BENCH_UI_FRAME_HEIGHT});
        m_dialog = CtlDialogCreate(m_ui.Screen(), 0xD04, 1, 0, VendorDialogProc, nullptr);
        const uint32_t content = m_dialog ? CtlDialogGetPage(m_dialog) : 0;
        if (!content)
            return;
        FrameSetPosAndSize(m_dialog, BENCH_VND_POS, BENCH_VND_SIZE);
        ShowBuyPage(content);
        for (uint32_t i = 0; i < BENCH_VND_SETTLE_FRAMES; ++i)
            m_ui.Frame();
        m_ready = m_rows && CountRows() == BENCH_VND_ROWS;
    }
    ~CBenchVndKit() {
        if (m_dialog)
            FrameDestroy(m_dialog);
    }
    CBenchVndKit(const CBenchVndKit&) = delete;
    CBenchVndKit& operator=(const CBenchVndKit&) = delete;

    bool Ready() const { return m_ready; }
    // The height of a row as our list laid it out.
    float RowHeight() const {
        FrameRect rect = {};
        CtlFrameListGetItemRect(m_rows, 0, &rect);
        return rect.y1 - rect.y0;
    }
    // The rows laid out anew, then the frame drawn.
    void Frame() {
        FrameInvalidateLayout(m_rows);
        m_ui.Frame();
    }
    static size_t CountDrawnModels() { return FrameCacheGetModels().size(); }

private:
    // The server's answer to the window's first tab, as the vendor tells
    // its listeners: the window shows the page, then the page builds its list.
    void ShowBuyPage(uint32_t content) {
        m_vendor.SetCurrentTab(Content::VENDOR_SERVICE_TYPE_BUY, 0);
        static_cast<Ui::VendorDialog::CVendorDialogFrame*>(CtlInstanceFromFrame<Ui::VendorDialog::IVendorDialog>(content))
            ->OnVendorContentsChanged(&m_vendor);
        const uint32_t page = FrameGetChild(content, VENDOR_DIALOG_CHILD_PAGE);
        if (!page || !FrameHasClass(page, VndBuyTabProc))
            return;
        const uint32_t listDialog = FrameGetChild(page, VND_BUY_TAB_CHILD_LIST);
        const uint32_t list = listDialog ? CtlDialogGetPage(listDialog) : 0;
        if (list)
            FrameSendMsg(list, VND_ITEM_LIST_MSG_REBUILD, nullptr, nullptr);
        const uint32_t view = list ? FrameGetChild(list, BENCH_VND_LIST_VIEW) : 0;
        m_rows = view ? CtlViewGetContentFrameId(view) : 0;
    }
    uint32_t CountRows() const {
        uint32_t rows = 0;
        for (uint32_t row = 0; row < BENCH_VND_ROWS; ++row)
            rows += CtlFrameListGetItemFrameId(m_rows, row) != 0;
        return rows;
    }

    CBenchUiFrameKit m_ui;
    VndTest::Context m_context;
    VndTest::Vendor m_vendor;
    ChCliTest::CChCliTestControlledPlayer m_player{1};
    Content::CItemWeapon m_swordRecord{};
    Content::CItemDef m_sword{};
    uint32_t m_dialog = 0;
    uint32_t m_rows = 0;
    bool m_ready = false;
};

// The peer: the same window as a tab bar, a table, a text and a button.
class CBenchVndImGui {
public:
    explicit CBenchVndImGui(float rowHeight) : m_rowHeight(rowHeight) {
        if (!m_gl.Ready())
            return;
        m_iconArt = BenchUiFramedArt(m_gl.Gl(), 2, 0xFF476F84, 0xFF20A0E0);
        m_coinArt = BenchUiFramedArt(m_gl.Gl(), 1, 0xFF208080, 0xFF40C0E0);
    }
    ~CBenchVndImGui() {
        if (!m_gl.Ready())
            return;
        for (GLuint texture : {m_iconArt, m_coinArt})
            m_gl.Gl().DeleteTextures(1, &texture);
    }
    CBenchVndImGui(const CBenchVndImGui&) = delete;
    CBenchVndImGui& operator=(const CBenchVndImGui&) = delete;

    bool Ready() const { return m_gl.Ready(); }
    uint32_t Rows() const { return m_rows; }

    void Frame() {
        m_rows = 0;
        m_gl.BeginFrame();
        ImGui::SetNextWindowPos(ImVec2(BENCH_VND_POS.x, float(BENCH_UI_FRAME_HEIGHT) - BENCH_VND_POS.y - BENCH_VND_SIZE.y));
        ImGui::SetNextWindowSize(ImVec2(BENCH_VND_SIZE.x, BENCH_VND_SIZE.y));
        ImGui::Begin("Vendor", nullptr, ImGuiWindowFlags_NoSavedSettings);
        if (ImGui::BeginTabBar("services")) {
            if (ImGui::BeginTabItem("Tab")) {
                Offers();
                ImGui::TextUnformatted("Select an item");
                ImGui::Button("Buy");
                ImGui::EndTabItem();
            }
            ImGui::EndTabBar();
        }
        ImGui::End();
        m_gl.EndFrame();
    }

private:
    ImTextureID Texture(GLuint texture) const { return reinterpret_cast<ImTextureID>(uintptr_t(texture)); }

    void Offers() {
        constexpr ImGuiTableFlags flags = ImGuiTableFlags_ScrollY | ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersOuter;
        const float below = 2 * ImGui::GetFrameHeightWithSpacing();
        if (!ImGui::BeginTable("offers", 3, flags, ImVec2(0, -below)))
            return;
        ImGui::TableSetupColumn("icon", ImGuiTableColumnFlags_WidthFixed, VND_ITEM_ICON_DEFAULT_SIZE);
        ImGui::TableSetupColumn("name", ImGuiTableColumnFlags_WidthStretch);
        ImGui::TableSetupColumn("price", ImGuiTableColumnFlags_WidthFixed, 120);
        const ImVec2 icon(VND_ITEM_ICON_DEFAULT_SIZE, VND_ITEM_ICON_DEFAULT_SIZE);
        const ImVec2 coin(16, 16);
        for (uint32_t row = 0; row < BENCH_VND_ROWS; ++row) {
            ImGui::TableNextRow(ImGuiTableRowFlags_None, m_rowHeight);
            ImGui::TableSetColumnIndex(0);
            ImGui::Image(Texture(m_iconArt), icon);
            ImGui::TableSetColumnIndex(1);
            ImGui::TextUnformatted("Sword");
            ImGui::TableSetColumnIndex(2);
            ImGui::Text("%u", (row + 1) * BENCH_VND_PRICE_STEP);
            ImGui::SameLine();
            ImGui::Image(Texture(m_coinArt), coin);
            ++m_rows;
        }
        ImGui::EndTable();
    }

    CBenchUiImGuiGl m_gl;
    GLuint m_iconArt = 0;
    GLuint m_coinArt = 0;
    float m_rowHeight;
    uint32_t m_rows = 0;
};

void BM_VendorWindowRatio(benchmark::State& state) {
    CBenchVndKit kit;
    if (!kit.Ready())
        return BenchVndFail(state, "our window did not show its 200 offers in the buy page's list on the GL device");
    CBenchVndImGui imgui(kit.RowHeight());
    if (!imgui.Ready())
        return BenchVndFail(state, "Dear ImGui's OpenGL 3 back end did not start on EGL");
    imgui.Frame();
    if (imgui.Rows() != BENCH_VND_ROWS)
        return BenchVndFail(state, "Dear ImGui did not draw the 200 rows");
    kit.Frame();
    const size_t models = CBenchVndKit::CountDrawnModels();
    if (models == 0)
        return BenchVndFail(state, "our frame drew nothing");
    BenchRatioLoop(state, [&kit] { kit.Frame(); }, [&imgui] { imgui.Frame(); });
    if (CBenchVndKit::CountDrawnModels() != models)
        return BenchVndFail(state, "our frame's models changed during the runs");
}

BENCHMARK(BM_VendorWindowRatio)->MinTime(BENCH_VND_MIN_SECONDS)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const int result = BenchMainWithRatios(
        argc, argv, "One frame of the vendor window of 200 offers against Dear ImGui's table (ImGui time / ours):");
    return s_benchVndFailed ? 1 : result;
}
