// One frame of the guild window's roster list over a 1024 x 768 screen on
// the GL device: a guild of 500 members (the roster tests' portal and guild
// contexts: five ranks in turn, levels, statuses and one home world each
// of two), sorted by rank, ascending and descending in turn, laid out and
// drawn through the frame system, the device front end and the Direct3D 9
// layer on the surfaceless GL backend. The list fills the screen and
// scrolls; both sides draw what the screen shows. Against it Dear ImGui's
// sortable table (BeginTable with ImGuiTableFlags_Sortable and
// ImGuiTableFlags_ScrollY, the roster's ten columns with its header row)
// of the same rows at the list's place and size, sorted through its sort
// specs when they are dirty (the rank column's direction turned every
// frame, a stable sort of the rows by rank order) and drawn through its
// OpenGL 3 back end on an EGL context of its own. Before the runs the
// bench checks that our list holds the 500 rows in rank order and that
// ImGui holds them in the same ranks; after them, that both ended in the
// same direction's order. Either side failing fails the program. "speed"
// is ImGui's time over ours (above 1: ours is faster).

#include "Bench/BenchRatioReporter.h"
#include "Bench/BenchUiFrameKit.h"
#include "Game/Ui/Widgets/GuildRoster/GuildRoster.h"
#include "Game/Ui/Widgets/GuildRoster/GuildRosterTestUtil.h"
#include "Game/Ui/Widgets/User/UsrColumns.h"
#include "Game/Ui/Widgets/User/UsrGridCell.h"

#include <benchmark/benchmark.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

namespace {

enum : uint32_t {
    BENCH_ROSTER_MEMBERS = 500,
    BENCH_ROSTER_RANKS = 5,
    BENCH_ROSTER_SETTLE_FRAMES = 4,
    // Members join in this stride through the names (coprime with 500).
    BENCH_ROSTER_ARRIVAL_STRIDE = 263,
};

constexpr double BENCH_ROSTER_MIN_SECONDS = 1.0;
constexpr float BENCH_ROSTER_X = 40;
constexpr float BENCH_ROSTER_WIDTH = 944;

const char16_t* const BENCH_ROSTER_RANK_NAMES[BENCH_ROSTER_RANKS] = {u"Leader", u"Officer", u"Veteran", u"Member",
                                                                     u"Recruit"};
const char* const BENCH_ROSTER_HEADS[] = {"Bal", "Cor", "Dun", "Esk", "Fen", "Gar", "Hal", "Ivo", "Jor", "Kel",
                                          "Lun", "Mor", "Nal", "Orn", "Pel", "Quo", "Ras", "Sol", "Tor", "Vel"};
const char* const BENCH_ROSTER_TAILS[] = {"ada", "bek", "cin", "dor", "eth", "fal", "gon", "hir", "ika",
                                          "jun", "kar", "lis", "mon", "nor", "oth", "pir", "qua", "ril",
                                          "sen", "tak", "uma", "vos", "wen", "xal", "yor"};
static_assert(std::size(BENCH_ROSTER_HEADS) * std::size(BENCH_ROSTER_TAILS) == BENCH_ROSTER_MEMBERS);
const char* const BENCH_ROSTER_STATUSES[] = {"Offline", "Away", "Online"};

bool s_benchRosterFailed;

void BenchRosterFail(benchmark::State& state, const char* why) {
    std::fprintf(stderr, "GuildRosterBench: %s\n", why);
    s_benchRosterFailed = true;
    state.SkipWithError(why);
}

// A member as both sides show him.
struct BenchRosterMember {
    std::string name;
    uint32_t rank;
    uint32_t level;
    uint32_t status;
    uint32_t world;
};

std::vector<BenchRosterMember> BenchRosterMakeMembers() {
    std::vector<BenchRosterMember> members;
    for (uint32_t n = 0; n < BENCH_ROSTER_MEMBERS; ++n) {
        const uint32_t at = n * BENCH_ROSTER_ARRIVAL_STRIDE % BENCH_ROSTER_MEMBERS;
        members.push_back({std::string(BENCH_ROSTER_HEADS[at / std::size(BENCH_ROSTER_TAILS)]) +
                               BENCH_ROSTER_TAILS[at % std::size(BENCH_ROSTER_TAILS)],
                           n * 7 % BENCH_ROSTER_RANKS, 1 + n % 80, n % 3, 1 + n % 2});
    }
    return members;
}

// The ranks of the rows in order.
using BenchRosterRanks = std::vector<uint32_t>;

BenchRosterRanks BenchRosterSorted(const std::vector<BenchRosterMember>& members, bool descending) {
    BenchRosterRanks ranks;
    for (const BenchRosterMember& member : members)
        ranks.push_back(member.rank);
    std::sort(ranks.begin(), ranks.end());
    if (descending)
        std::reverse(ranks.begin(), ranks.end());
    return ranks;
}

// Ours: the roster list over the test portal and guild contexts.
class CBenchRosterKit {
public:
    explicit CBenchRosterKit(const std::vector<BenchRosterMember>& members) {
        if (!m_ui.Screen())
            return;
        PlCliContextSet(&m_portal);
        GldCliContextSet(&m_guilds.context);
        for (uint32_t rank = 0; rank < BENCH_ROSTER_RANKS; ++rank)
            m_roles.push_back(m_guilds.group.AddRole(BENCH_ROSTER_RANK_NAMES[rank], rank, 0));
        for (uint32_t n = 0; n < members.size(); ++n) {
            const BenchRosterMember& member = members[n];
            CGuildRosterTestUser* user =
                m_portal.AddUser(n + 1, std::u16string(member.name.begin(), member.name.end()));
            user->level = member.level;
            user->status = member.status;
            user->homeWorld = member.world;
            m_guilds.group.AddMember(user, m_roles[member.rank]);
        }
        FrameSetPosAndSize(m_ui.Screen(), {0, 0}, {BENCH_UI_FRAME_WIDTH, BENCH_UI_FRAME_HEIGHT});
        m_list = FrameCreate(m_ui.Screen(), 0, 1, GuildRosterProc, nullptr);
        if (!m_list)
            return;
        CtlInstanceFromFrame<Ui::IGuildRoster>(m_list)->SetGuild(&m_guilds.guild);
        FrameSetRect(m_list, ListRect());
        Sort(false);
        for (uint32_t i = 0; i < BENCH_ROSTER_SETTLE_FRAMES; ++i) {
            FrameInvalidateLayout(m_list);
            m_ui.Frame();
        }
        m_ready = Grid() != nullptr;
    }
    ~CBenchRosterKit() {
        if (m_list)
            FrameDestroy(m_list);
        if (m_ui.Screen()) {
            m_ui.Frame();
            GldCliContextSet(nullptr);
            PlCliContextSet(nullptr);
        }
    }
    CBenchRosterKit(const CBenchRosterKit&) = delete;
    CBenchRosterKit& operator=(const CBenchRosterKit&) = delete;

    bool Ready() const { return m_ready; }
    static FrameRect ListRect() {
        return {BENCH_ROSTER_X, 0, BENCH_ROSTER_X + BENCH_ROSTER_WIDTH, float(BENCH_UI_FRAME_HEIGHT)};
    }
    // The ranks of the rows in list order.
    BenchRosterRanks Ranks() const {
        BenchRosterRanks ranks;
        Ui::ICtlGridView* grid = Grid();
        for (int32_t code = grid->GetNextRow(Ui::ICtlGridView::INVALID_ROW); code != Ui::ICtlGridView::INVALID_ROW;
             code = grid->GetNextRow(code)) {
            const uint32_t cell = grid->GetCellFrame(code, RankColumn());
            ranks.push_back(cell ? CtlInstanceFromFrame<Ui::User::IRankGridCell>(cell)->GetSortValue()
                                 : Ui::User::USER_RANK_NONE);
        }
        return ranks;
    }
    void Frame(bool descending) {
        Sort(descending);
        m_ui.Frame();
    }

private:
    Ui::ICtlGridView* Grid() const {
        const uint32_t grid = FrameGetChild(m_list, GUILD_ROSTER_CHILD_GRID);
        return grid ? CtlInstanceFromFrame<Ui::ICtlGridView>(grid) : nullptr;
    }
    static int32_t RankColumn() {
        const auto columns = Ui::User::UserRosterColumns();
        for (size_t index = 0; index < columns.size(); ++index) {
            if (columns[index].columnId == GUILD_ROSTER_COLUMN_RANK)
                return int32_t(index);
        }
        return Ui::ICtlGridView::INVALID_COL;
    }
    void Sort(bool descending) { Grid()->SetSortColumn(RankColumn(), descending); }

    CBenchUiFrameKit m_ui;
    CGuildRosterTestPortal m_portal;
    CGuildRosterTestGuilds m_guilds;
    std::vector<CGuildRosterTestRole*> m_roles;
    uint32_t m_list = 0;
    bool m_ready = false;
};

// The peer: Dear ImGui's sortable, scrolling table at the list's place,
// the rank column's direction turned before each frame.
class CBenchRosterImGui {
public:
    explicit CBenchRosterImGui(const std::vector<BenchRosterMember>& members)
        : m_members(members), m_order(members.size()) {
        std::iota(m_order.begin(), m_order.end(), 0u);
        for (const BenchRosterMember& member : members)
            m_levels.push_back(std::to_string(member.level));
    }

    bool Ready() const { return m_gl.Ready(); }
    uint32_t Rows() const { return m_rows; }
    BenchRosterRanks Ranks() const {
        BenchRosterRanks ranks;
        for (const uint32_t row : m_order)
            ranks.push_back(m_members[row].rank);
        return ranks;
    }

    void Frame(bool descending) {
        m_rows = 0;
        const FrameRect rect = CBenchRosterKit::ListRect();
        m_gl.BeginFrame();
        ImGui::SetNextWindowPos(ImVec2(rect.x0, float(BENCH_UI_FRAME_HEIGHT) - rect.y1));
        ImGui::SetNextWindowSize(ImVec2(rect.x1 - rect.x0, rect.y1 - rect.y0));
        ImGui::Begin("Roster", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
        Table(descending);
        ImGui::End();
        m_gl.EndFrame();
    }

private:
    enum : int32_t { COLUMN_RANK, COLUMN_NAME, COLUMN_LEVEL, COLUMN_STATUS = 4, COLUMN_WORLD = 9, COLUMNS = 10 };

    void Table(bool descending) {
        constexpr ImGuiTableFlags flags = ImGuiTableFlags_Sortable | ImGuiTableFlags_RowBg |
                                          ImGuiTableFlags_SizingStretchSame | ImGuiTableFlags_ScrollY;
        static const char* const s_headers[COLUMNS] = {"Rank",  "Name",  "Level",    "Profession",
                                                       "Status", "Craft", "Craft",   "Location",
                                                       "Achievement Points", "Home World"};
        if (!ImGui::BeginTable("roster", COLUMNS, flags))
            return;
        ImGui::TableSetupScrollFreeze(0, 1);
        for (int32_t col = 0; col < COLUMNS; ++col)
            ImGui::TableSetupColumn(s_headers[col], col == COLUMN_RANK ? ImGuiTableColumnFlags_DefaultSort : 0);
        // As a click on the rank's header would.
        ImGui::TableSetColumnSortDirection(COLUMN_RANK,
                                           descending ? ImGuiSortDirection_Descending : ImGuiSortDirection_Ascending,
                                           false);
        ImGui::TableHeadersRow();
        if (ImGuiTableSortSpecs* specs = ImGui::TableGetSortSpecs(); specs && specs->SpecsDirty) {
            Sort(*specs);
            specs->SpecsDirty = false;
        }
        ImGuiListClipper clipper;
        clipper.Begin(int(m_order.size()));
        while (clipper.Step()) {
            for (int index = clipper.DisplayStart; index < clipper.DisplayEnd; ++index)
                Row(m_members[m_order[size_t(index)]], m_levels[m_order[size_t(index)]]);
        }
        m_rows = uint32_t(m_order.size());
        ImGui::EndTable();
    }
    static void Row(const BenchRosterMember& member, const std::string& level) {
        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(COLUMN_RANK);
        const std::u16string& rank = BENCH_ROSTER_RANK_NAMES[member.rank];
        const std::string rankText(rank.begin(), rank.end());
        ImGui::TextUnformatted(rankText.c_str());
        ImGui::TableSetColumnIndex(COLUMN_NAME);
        ImGui::TextUnformatted(member.name.data(), member.name.data() + member.name.size());
        ImGui::TableSetColumnIndex(COLUMN_LEVEL);
        ImGui::TextUnformatted(level.data(), level.data() + level.size());
        ImGui::TableSetColumnIndex(COLUMN_STATUS);
        ImGui::TextUnformatted(BENCH_ROSTER_STATUSES[member.status]);
        ImGui::TableSetColumnIndex(COLUMN_WORLD);
        ImGui::TextUnformatted(member.world == 1 ? "Ashfall" : "Brinemoor");
    }
    void Sort(const ImGuiTableSortSpecs& specs) {
        if (specs.SpecsCount < 1 || specs.Specs[0].ColumnIndex != COLUMN_RANK)
            return;
        const bool descending = specs.Specs[0].SortDirection == ImGuiSortDirection_Descending;
        std::stable_sort(m_order.begin(), m_order.end(), [&](uint32_t a, uint32_t b) {
            return descending ? m_members[b].rank < m_members[a].rank : m_members[a].rank < m_members[b].rank;
        });
    }

    const std::vector<BenchRosterMember>& m_members;
    std::vector<uint32_t> m_order;
    std::vector<std::string> m_levels;
    CBenchUiImGuiGl m_gl;
    uint32_t m_rows = 0;
};

void BM_GuildRosterRatio(benchmark::State& state) {
    const std::vector<BenchRosterMember> members = BenchRosterMakeMembers();
    CBenchRosterKit kit(members);
    if (!kit.Ready())
        return BenchRosterFail(state, "our roster did not start on the GL device with its 500 members");
    if (kit.Ranks() != BenchRosterSorted(members, false))
        return BenchRosterFail(state, "our roster does not hold the 500 members in rank order");
    CBenchRosterImGui imgui(members);
    if (!imgui.Ready())
        return BenchRosterFail(state, "Dear ImGui's OpenGL 3 back end did not start on EGL");
    imgui.Frame(false);
    if (imgui.Rows() != BENCH_ROSTER_MEMBERS || imgui.Ranks() != kit.Ranks())
        return BenchRosterFail(state, "Dear ImGui does not hold the 500 rows in the same rank order");
    // Each side turns its own direction, so both sort every run.
    bool ourDescending = false, peerDescending = false;
    BenchRatioLoop(
        state, [&] { kit.Frame(ourDescending = !ourDescending); },
        [&] { imgui.Frame(peerDescending = !peerDescending); });
    if (kit.Ranks() != BenchRosterSorted(members, ourDescending) || imgui.Ranks() != kit.Ranks())
        return BenchRosterFail(state, "the two tables ended with the rows in different rank orders");
}

BENCHMARK(BM_GuildRosterRatio)->MinTime(BENCH_ROSTER_MIN_SECONDS)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const int result = BenchMainWithRatios(
        argc, argv,
        "One frame of the guild roster of 500 members sorted by rank against Dear ImGui's sortable table (ImGui "
        "time / ours):");
    return s_benchRosterFailed ? 1 : result;
}
