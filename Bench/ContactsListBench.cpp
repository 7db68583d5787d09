// One frame of the contacts window's list over a 1024 x 768 screen on the
// GL device: 500 friends of the portal client context (the real context,
// filled through its contact and user records as the server sends them:
// online, away, offline and looking for a group in turn, each with his
// achievement points), sorted again by name, ascending and descending in
// turn, laid out and drawn through the frame system, the device front end
// and the Direct3D 9 layer on the surfaceless GL backend. The list's grid
// also holds a hidden user row for each friend, as it does in the game;
// the friends' locations are empty (no map is loaded). The names are
// decoded by the data-link text's test decoder (the client's English text
// table with its parameters). The list is as tall as its 500 rows, so
// that it holds them all without scrolling: its lower rows lie below the
// screen's edge on both sides. Against it Dear ImGui's sortable table
// (BeginTable with ImGuiTableFlags_Sortable, five columns: status, name,
// looking for group, location, achievement points, its header row) of the
// same rows and texts at the list's place and size, sorted through its
// sort specs when they are dirty (the name column's direction turned
// every frame, a stable sort of the row order by name) and drawn through
// its OpenGL 3 back end on an EGL context of its own. Before the runs the
// bench checks that our list shows the 500 rows in name order, that our
// frame drew the name of every row on the screen (the frame system clips
// the rows below it), and that ImGui drew the 500 rows in the same order;
// after them, that both ended in the same order and that our last frame
// drew the names on the screen. Either side failing fails the program. "speed" is ImGui's time over ours (above 1:
// ours is faster).

// First: the data-link text's test decoder finds the checkout through it
// (KX_SOURCE_DIR).
#include "Tests/TestBuildPath.h"

#include "Bench/BenchRatioReporter.h"
#include "Bench/BenchUiFrameKit.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrameInt.h"
#include "Game/Net/GcPortalBodies.h"
#include "Game/Portal/Cli/PlCliContextInt.h"
#include "Game/Portal/Cli/PlCliTestRequests.h"
#include "Game/Portal/PlPack.h"
#include "Game/Ui/Controls/CtlDataLinkTextTestUtil.h"
#include "Game/Ui/Widgets/Contacts/CntCell.h"
#include "Game/Ui/Widgets/Contacts/CntList.h"
#include "Game/Ui/Widgets/User/UsrName.h"
#include "Services/Msg/MsgPackBuffer.h"
#include "Tests/TestText.h"

#include <benchmark/benchmark.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

namespace {

using namespace Ui::Contacts;

enum : uint32_t {
    BENCH_CONTACTS_ROWS = 500,
    BENCH_CONTACTS_SETTLE_FRAMES = 4,
    // Friends arrive in this stride through the names (coprime with 500),
    // so that the first sort has work to do.
    BENCH_CONTACTS_ARRIVAL_STRIDE = 263,
};

constexpr double BENCH_CONTACTS_MIN_SECONDS = 1.0;
constexpr float BENCH_CONTACTS_LIST_X = 200;
constexpr float BENCH_CONTACTS_LIST_WIDTH = 624;
// The portal's account (the context's test requests name its id) and its name.
constexpr uint8_t BENCH_CONTACTS_ACCOUNT_ID = 1;
constexpr const char16_t* BENCH_CONTACTS_ACCOUNT_NAME = u"kx2:Ann.1234";

const char* const BENCH_CONTACTS_HEADS[] = {"Bal", "Cor", "Dun", "Esk", "Fen", "Gar", "Hal", "Ivo", "Jor", "Kel",
                                            "Lun", "Mor", "Nal", "Orn", "Pel", "Quo", "Ras", "Sol", "Tor", "Vel"};
const char* const BENCH_CONTACTS_TAILS[] = {"ada", "bek", "cin", "dor", "eth", "fal", "gon", "hir", "ika",
                                            "jun", "kar", "lis", "mon", "nor", "oth", "pir", "qua", "ril",
                                            "sen", "tak", "uma", "vos", "wen", "xal", "yor"};
static_assert(std::size(BENCH_CONTACTS_HEADS) * std::size(BENCH_CONTACTS_TAILS) == BENCH_CONTACTS_ROWS);

// The statuses in turn: the net status the user record carries, whether
// his data says he looks for a group, and what ImGui shows.
constexpr struct {
    uint8_t netStatus;
    bool lookingForGroup;
    const char* shown;
} BENCH_CONTACTS_STATUSES[] = {
    {PortalClient::PORTAL_NET_STATUS_ONLINE, false, "Online"},
    {PortalClient::PORTAL_NET_STATUS_AWAY, false, "Away"},
    {PortalClient::PORTAL_NET_STATUS_OFFLINE, false, "Offline"},
    {PortalClient::PORTAL_NET_STATUS_ONLINE, true, "Online"},
};

bool s_benchContactsFailed;

void BenchContactsFail(benchmark::State& state, const char* why) {
    std::fprintf(stderr, "ContactsListBench: %s\n", why);
    s_benchContactsFailed = true;
    state.SkipWithError(why);
}

// A friend as both sides show him: the name (one upper-case letter, then
// lower case, so that any comparison of case agrees), the account name the
// portal sends, his status (an index into the statuses) and points.
struct BenchContactsFriend {
    std::string name;
    std::u16string account;
    uint32_t status;
    std::string points;
};

std::vector<BenchContactsFriend> BenchContactsMakeFriends() {
    std::vector<BenchContactsFriend> friends;
    for (uint32_t n = 0; n < BENCH_CONTACTS_ROWS; ++n) {
        const uint32_t at = n * BENCH_CONTACTS_ARRIVAL_STRIDE % BENCH_CONTACTS_ROWS;
        const std::string name = std::string(BENCH_CONTACTS_HEADS[at / std::size(BENCH_CONTACTS_TAILS)]) +
                                 BENCH_CONTACTS_TAILS[at % std::size(BENCH_CONTACTS_TAILS)];
        friends.push_back({name, TestWiden("kx2:" + name + "." + std::to_string(1000 + n)),
                           n % uint32_t(std::size(BENCH_CONTACTS_STATUSES)), std::to_string(n * 7919 % 5000)});
    }
    return friends;
}

// The portal's 16-byte user id of friend n (the account is 1).
void BenchContactsUserId(uint32_t n, uint8_t (&id)[16]) {
    const uint32_t value = n + BENCH_CONTACTS_ACCOUNT_ID + 1;
    id[0] = uint8_t(value);
    id[1] = uint8_t(value >> 8);
}

// Ours: the contacts list over the real portal context, as tall as its rows.
class CBenchContactsKit {
public:
    explicit CBenchContactsKit(const std::vector<BenchContactsFriend>& friends) {
        if (!m_ui.Screen())
            return;
        TextSetDecoder(&m_decoder);
        PlCliContextSet(&m_portal);
        for (uint32_t n = 0; n < friends.size(); ++n) {
            if (!SendContact(n, friends[n]) || !SendUserInfo(n, friends[n]))
                return;
        }
        FrameSetPosAndSize(m_ui.Screen(), {0, 0}, {BENCH_UI_FRAME_WIDTH, BENCH_UI_FRAME_HEIGHT});
        m_list = FrameCreate(m_ui.Screen(), 0, 1, ContactsListProc, nullptr);
        if (!m_list || !Grid())
            return;
        FrameSetRect(m_list, {BENCH_CONTACTS_LIST_X, 0, BENCH_CONTACTS_LIST_X + BENCH_CONTACTS_LIST_WIDTH,
                              float(BENCH_UI_FRAME_HEIGHT)});
        Sort(false);
        Settle();
        // As tall as its rows, the top at the screen's top: no scrolling.
        const uint32_t view = FrameGetChild(FrameGetChild(m_list, LIST_CHILD_GRID), 0);
        const uint32_t content = view ? CtlViewGetContentFrameId(view) : 0;
        if (!content)
            return;
        const FrameRect viewRect = FrameGetRect(view), contentRect = FrameGetRect(content);
        const float height = std::ceil(float(BENCH_UI_FRAME_HEIGHT) + (contentRect.y1 - contentRect.y0) -
                                       (viewRect.y1 - viewRect.y0));
        FrameSetRect(m_list, {BENCH_CONTACTS_LIST_X, float(BENCH_UI_FRAME_HEIGHT) - height,
                              BENCH_CONTACTS_LIST_X + BENCH_CONTACTS_LIST_WIDTH, float(BENCH_UI_FRAME_HEIGHT)});
        Settle();
        const FrameRect fitted = FrameGetRect(view);
        m_ready = fitted.y1 - fitted.y0 >= contentRect.y1 - contentRect.y0 - 0.5f;
    }
    ~CBenchContactsKit() {
        if (m_list)
            FrameDestroy(m_list);
        if (m_ui.Screen()) {
            m_ui.Frame();
            m_portal.Reset();
            PlCliContextSet(nullptr);
        }
    }
    CBenchContactsKit(const CBenchContactsKit&) = delete;
    CBenchContactsKit& operator=(const CBenchContactsKit&) = delete;

    bool Ready() const { return m_ready; }
    FrameRect ListRect() const { return FrameGetRect(m_list); }

    // The names of the shown rows, in list order.
    std::vector<std::u16string> ShownNames() const {
        std::vector<std::u16string> names;
        Ui::ICtlGridView* grid = Grid();
        for (int32_t code = grid->GetNextRow(Ui::ICtlGridView::INVALID_ROW); code != Ui::ICtlGridView::INVALID_ROW;
             code = grid->GetNextRow(code)) {
            if (!FrameIsShown(FrameGetParent(grid->GetRowBackgroundFrame(code))))
                continue;
            const uint32_t cell = grid->GetCellFrame(code, LIST_COLUMN_NAME);
            char16_t name[80] = {};
            if (cell)
                CtlInstanceFromFrame<INameGridCell>(cell)->GetSortKey(name, uint32_t(std::size(name)));
            names.push_back(name);
        }
        return names;
    }
    // Sorts by name in the direction, then draws the frame.
    void Frame(bool descending) {
        Sort(descending);
        m_ui.Frame();
    }
    // The shown rows on the screen (the frame system clips the others)
    // when the last frame drew every one's name and they fill the screen
    // from the header down; 0 otherwise.
    uint32_t CountRowsDrawnOnScreen() const {
        const std::vector<CIGrModel*>& models = FrameCacheGetModels();
        Ui::ICtlGridView* grid = Grid();
        uint32_t rows = 0;
        float lowest = float(BENCH_UI_FRAME_HEIGHT), height = 0;
        for (int32_t code = grid->GetNextRow(Ui::ICtlGridView::INVALID_ROW); code != Ui::ICtlGridView::INVALID_ROW;
             code = grid->GetNextRow(code)) {
            const uint32_t row = grid->GetRowBackgroundFrame(code);
            if (!FrameIsShown(FrameGetParent(row)) || !FrameIsVisible(row))
                continue;
            if (!DrewName(grid->GetCellFrame(code, LIST_COLUMN_NAME), models))
                return 0;
            const FrameRect rect = FrameLocalToScreenRect(row, {0, 0, 0, 0});
            const FrameRect size = FrameGetRect(row);
            height = size.y1 - size.y0;
            lowest = std::min(lowest, rect.y0);
            ++rows;
        }
        return rows && lowest <= height ? rows : 0;
    }

private:
    Ui::ICtlGridView* Grid() const {
        const uint32_t grid = FrameGetChild(m_list, LIST_CHILD_GRID);
        return grid ? CtlInstanceFromFrame<Ui::ICtlGridView>(grid) : nullptr;
    }
    void Sort(bool descending) { Grid()->SetSortColumn(LIST_COLUMN_NAME, descending); }
    // Whether a model of the name cell's text is among the drawn ones.
    static bool DrewName(uint32_t cell, const std::vector<CIGrModel*>& models) {
        const uint32_t name = cell ? FrameGetChild(cell, CELL_CHILD_CONTENT) : 0;
        const CFrame* text = name ? FrameIdGet(FrameGetChild(name, Ui::User::USER_NAME_CHILD_TEXT)) : nullptr;
        if (!text)
            return false;
        for (const auto& layer : text->content.layers) {
            for (const FrameLayerEntry& entry : layer) {
                if (std::find(models.begin(), models.end(), entry.model) != models.end())
                    return true;
            }
        }
        return false;
    }
    void Settle() {
        for (uint32_t i = 0; i < BENCH_CONTACTS_SETTLE_FRAMES; ++i) {
            FrameInvalidateLayout(m_list);
            m_ui.Frame();
        }
    }
    // A friend of the account (following each other).
    bool SendContact(uint32_t n, const BenchContactsFriend& person) {
        GcPortalBodiesPrepare();
        GcPortalUserContact record{};
        record.userId[0] = BENCH_CONTACTS_ACCOUNT_ID;
        record.userName = BENCH_CONTACTS_ACCOUNT_NAME;
        BenchContactsUserId(n, record.contactId);
        record.contactName = person.account.c_str();
        record.relation = PortalClient::PORTAL_RELATION_FOLLOW | PortalClient::PORTAL_RELATION_FOLLOWER;
        record.nickname = u"";
        record.text = u"";
        return Send(GC_PORTAL_EVENT_USER_CONTACT, g_gcPortalUserContactDef, record);
    }
    // The friend's status and published data: looking for a group, and
    // his achievement points as the craft values' fourth number.
    bool SendUserInfo(uint32_t n, const BenchContactsFriend& person) {
        const auto& status = BENCH_CONTACTS_STATUSES[person.status];
        PortalCommon::PortalUserDataRecord data{};
        data.flags = PortalCommon::PORTAL_USER_DATA_CS | PortalCommon::PORTAL_USER_DATA_LFG;
        const std::u16string crafts = TestWiden("1,0,0," + person.points);
        data.cs = crafts.c_str();
        data.lfgValue = status.lookingForGroup ? 1 : 0;
        data.lfgMask = 1;
        unsigned dataBytes = 0;
        const uint8_t* packedData =
            m_dataPacker.Pack(PortalCommon::g_portalUserDataDef, &data, sizeof(data), &dataBytes);
        if (!packedData)
            return false;
        GcPortalBodiesPrepare();
        GcPortalUserInfo record{};
        BenchContactsUserId(n, record.userId);
        record.userName = person.account.c_str();
        record.status = status.netStatus;
        record.appDataBytes = uint16_t(dataBytes);
        record.appData = packedData;
        return Send(GC_PORTAL_EVENT_USER_INFO, g_gcPortalUserInfoDef, record);
    }
    template <class T>
    bool Send(uint32_t code, MsgFieldDef* def, const T& record) {
        unsigned bytes = 0;
        const uint8_t* packed = m_packer.Pack(def, &record, sizeof(record), &bytes);
        if (!packed)
            return false;
        m_portal.HandleRecord(code, packed, bytes);
        return true;
    }

    CDlTestDecoder m_decoder;  // outlives the frame kit, which drops it
    CBenchUiFrameKit m_ui;
    PortalClient::CTestRequests m_requests;
    PortalClient::CContext m_portal{&m_requests};
    CMsgPackBuffer m_packer;
    CMsgPackBuffer m_dataPacker;
    uint32_t m_list = 0;
    bool m_ready = false;
};

// The peer: Dear ImGui's sortable table at the list's place, the name
// column's direction turned before each frame.
class CBenchContactsImGui {
public:
    CBenchContactsImGui(const FrameRect& listRect, const std::vector<BenchContactsFriend>& friends)
        : m_listRect(listRect), m_friends(friends), m_order(friends.size()) {
        std::iota(m_order.begin(), m_order.end(), 0u);
    }

    bool Ready() const { return m_gl.Ready(); }
    uint32_t Rows() const { return m_drawnRows; }
    // The names in the order drawn.
    std::vector<std::u16string> Names() const {
        std::vector<std::u16string> names;
        for (const uint32_t row : m_order)
            names.push_back(TestWiden(m_friends[row].name));
        return names;
    }

    void Frame(bool descending) {
        m_drawnRows = 0;
        m_gl.BeginFrame();
        ImGui::SetNextWindowPos(ImVec2(m_listRect.x0, float(BENCH_UI_FRAME_HEIGHT) - m_listRect.y1));
        ImGui::SetNextWindowSize(ImVec2(m_listRect.x1 - m_listRect.x0, m_listRect.y1 - m_listRect.y0));
        ImGui::Begin("Contacts", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
        Table(descending);
        ImGui::End();
        m_gl.EndFrame();
    }

private:
    void Table(bool descending) {
        constexpr ImGuiTableFlags flags =
            ImGuiTableFlags_Sortable | ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingStretchSame;
        static const char* const s_headers[LIST_COLUMNS] = {"Status", "Name", "LFG", "Location",
                                                            "Achievement Points"};
        if (!ImGui::BeginTable("contacts", LIST_COLUMNS, flags))
            return;
        for (int32_t col = 0; col < LIST_COLUMNS; ++col)
            ImGui::TableSetupColumn(s_headers[col], col == LIST_COLUMN_NAME ? ImGuiTableColumnFlags_DefaultSort : 0);
        // As a click on the name's header would.
        ImGui::TableSetColumnSortDirection(LIST_COLUMN_NAME,
                                           descending ? ImGuiSortDirection_Descending : ImGuiSortDirection_Ascending,
                                           false);
        ImGui::TableHeadersRow();
        if (ImGuiTableSortSpecs* specs = ImGui::TableGetSortSpecs(); specs && specs->SpecsDirty) {
            Sort(*specs);
            specs->SpecsDirty = false;
        }
        for (const uint32_t row : m_order) {
            const BenchContactsFriend& person = m_friends[row];
            ImGui::TableNextRow();
            ImGui::TableSetColumnIndex(LIST_COLUMN_STATUS);
            ImGui::TextUnformatted(BENCH_CONTACTS_STATUSES[person.status].shown);
            ImGui::TableSetColumnIndex(LIST_COLUMN_NAME);
            ImGui::TextUnformatted(person.name.data(), person.name.data() + person.name.size());
            ImGui::TableSetColumnIndex(LIST_COLUMN_LFG);
            ImGui::TextUnformatted(BENCH_CONTACTS_STATUSES[person.status].lookingForGroup ? "LFG" : "");
            ImGui::TableSetColumnIndex(LIST_COLUMN_LOCATION);
            ImGui::TextUnformatted("");
            ImGui::TableSetColumnIndex(LIST_COLUMN_ACH_POINTS);
            ImGui::TextUnformatted(person.points.data(), person.points.data() + person.points.size());
            ++m_drawnRows;
        }
        ImGui::EndTable();
    }
    void Sort(const ImGuiTableSortSpecs& specs) {
        if (specs.SpecsCount < 1 || specs.Specs[0].ColumnIndex != LIST_COLUMN_NAME)
            return;
        const bool descending = specs.Specs[0].SortDirection == ImGuiSortDirection_Descending;
        std::stable_sort(m_order.begin(), m_order.end(), [&](uint32_t a, uint32_t b) {
            return descending ? m_friends[b].name < m_friends[a].name : m_friends[a].name < m_friends[b].name;
        });
    }

    FrameRect m_listRect;
    const std::vector<BenchContactsFriend>& m_friends;
    std::vector<uint32_t> m_order;
    CBenchUiImGuiGl m_gl;
    uint32_t m_drawnRows = 0;
};

// The friends' names in name order, the direction given.
std::vector<std::u16string> BenchContactsSortedNames(const std::vector<BenchContactsFriend>& friends,
                                                     bool descending) {
    std::vector<std::u16string> names;
    for (const BenchContactsFriend& person : friends)
        names.push_back(TestWiden(person.name));
    std::sort(names.begin(), names.end());
    if (descending)
        std::reverse(names.begin(), names.end());
    return names;
}

// Our shown names in order are the friends' names in order; false, naming
// the first that is not, otherwise.
bool BenchContactsCheckNames(const std::vector<std::u16string>& shown, const std::vector<std::u16string>& expected,
                             const char* side) {
    if (shown.size() != expected.size()) {
        std::fprintf(stderr, "ContactsListBench: %s shows %zu rows, not %zu\n", side, shown.size(), expected.size());
        return false;
    }
    for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] != expected[i]) {
            // The names are ASCII.
            const std::string got(shown[i].begin(), shown[i].end()), want(expected[i].begin(), expected[i].end());
            std::fprintf(stderr, "ContactsListBench: %s's row %zu shows \"%s\", not \"%s\"\n", side, i, got.c_str(),
                         want.c_str());
            return false;
        }
    }
    return true;
}

void BM_ContactsListRatio(benchmark::State& state) {
    const std::vector<BenchContactsFriend> friends = BenchContactsMakeFriends();
    CBenchContactsKit kit(friends);
    if (!kit.Ready())
        return BenchContactsFail(state, "our contacts list did not start on the GL device with its 500 rows");
    const std::vector<std::u16string> ascending = BenchContactsSortedNames(friends, false);
    if (!BenchContactsCheckNames(kit.ShownNames(), ascending, "our list"))
        return BenchContactsFail(state, "our contacts list does not show the 500 friends in name order");
    kit.Frame(false);
    if (!kit.CountRowsDrawnOnScreen())
        return BenchContactsFail(state, "our frame did not draw the names of the rows on the screen");
    CBenchContactsImGui imgui(kit.ListRect(), friends);
    if (!imgui.Ready())
        return BenchContactsFail(state, "Dear ImGui's OpenGL 3 back end did not start on EGL");
    imgui.Frame(false);
    if (imgui.Rows() != BENCH_CONTACTS_ROWS || !BenchContactsCheckNames(imgui.Names(), ascending, "ImGui"))
        return BenchContactsFail(state, "Dear ImGui did not draw the 500 rows in name order");
    // Each side turns its own direction, so both sort every run.
    bool ourDescending = false, peerDescending = false;
    BenchRatioLoop(
        state, [&] { kit.Frame(ourDescending = !ourDescending); },
        [&] { imgui.Frame(peerDescending = !peerDescending); });
    const std::vector<std::u16string> last = kit.ShownNames();
    if (!BenchContactsCheckNames(last, BenchContactsSortedNames(friends, ourDescending), "our list") ||
        imgui.Names() != last)
        return BenchContactsFail(state, "the two tables ended with the rows in different orders");
    // The other direction brings other rows to the screen.
    if (!kit.CountRowsDrawnOnScreen())
        return BenchContactsFail(state, "our last frame did not draw the names of the rows on the screen");
}

BENCHMARK(BM_ContactsListRatio)->MinTime(BENCH_CONTACTS_MIN_SECONDS)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const int result = BenchMainWithRatios(
        argc, argv,
        "One frame of the contacts list of 500 friends sorted by name against Dear ImGui's sortable table (ImGui time "
        "/ ours):");
    return s_benchContactsFailed ? 1 : result;
}
