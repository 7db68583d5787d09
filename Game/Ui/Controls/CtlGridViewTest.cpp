// The grid view: column fitting and cell placement, sorting by header
// clicks and by the owner (numeric and text cells, ties, direction, the
// old header cleared), the headers' look and mouse, widening columns,
// hidden columns, scrolling rows, the striped lists (also the selectable
// one) and the divider, and the calls that break the contract.

#include "Game/Ui/Controls/CtlGridView.h"

#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrameContent.h"
#include "Game/Ui/Controls/CtlGridViewInt.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// A test cell: its natural size and its value, by frame id.
struct GridTestCell {
    Vec2 size{30, 20};
    std::string value;
};
std::map<uint32_t, GridTestCell> s_gridTestCells;

void GridTestCellProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr && hdr->msgId == FRAME_MSG_GET_NATIVE_SIZE && param) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const auto found = s_gridTestCells.find(hdr->frameId);
        const Vec2 size = found != s_gridTestCells.end() ? found->second.size : Vec2{30, 20};
        msg->answer[0] = size.x;
        msg->answer[1] = size.y;
        return;
    }
    FrameDefProc(hdr, param, out);
}

// A header content of a fixed natural size.
void GridTestHeaderContentProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr && hdr->msgId == FRAME_MSG_GET_NATIVE_SIZE && param) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = 70;
        msg->answer[1] = 24;
        return;
    }
    FrameDefProc(hdr, param, out);
}

const std::string& GridTestValue(uint32_t cell) {
    static const std::string none;
    if (!cell)
        ADD_FAILURE() << "a sort function was given no cell";
    const auto found = s_gridTestCells.find(cell);
    return found != s_gridTestCells.end() ? found->second.value : none;
}

int32_t GridTestCompareText(uint32_t a, uint32_t b) {
    const int order = GridTestValue(a).compare(GridTestValue(b));
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int32_t GridTestCompareNumber(uint32_t a, uint32_t b) {
    const long x = std::strtol(GridTestValue(a).c_str(), nullptr, 10);
    const long y = std::strtol(GridTestValue(b).c_str(), nullptr, 10);
    return x < y ? -1 : (x > y ? 1 : 0);
}

class CGridViewTestOwner final : public Ui::ICtlGridViewNotify {
public:
    void OnGridViewChanged(int32_t col, bool descending) override { m_changes.emplace_back(col, descending); }
    std::vector<std::pair<int32_t, bool>> m_changes;
};

constexpr Vec2 GRID_TEST_AT = {100, 100};
constexpr Vec2 GRID_VIEW_TEST_SIZE = {400, 300};

class CtlGridViewTest : public CCtlSkinTestBase {
protected:
    void TearDown() override {
        s_gridTestCells.clear();
        CCtlSkinTestBase::TearDown();
    }
    uint32_t Make(Vec2 size = GRID_VIEW_TEST_SIZE) {
        m_grid = FrameCreate(m_parent, FRAME_STYLE_NOTIFY, 9, CtlGridViewProc,
                             static_cast<Ui::ICtlGridViewNotify*>(&m_owner));
        FrameSetPosAndSize(m_grid, GRID_TEST_AT, size);
        return m_grid;
    }
    Ui::ICtlGridView* Grid() const { return CtlInstanceFromFrame<Ui::ICtlGridView>(m_grid); }
    Ui::GridView::CCtlGridView* Object() const {
        return CtlDialogTestInstance<Ui::GridView::CCtlGridView>(m_grid, CtlGridViewProc);
    }
    Ui::GridView::CColumnHeader* Header(int32_t col) const {
        return CtlDialogTestInstance<Ui::GridView::CColumnHeader>(FrameGetChild(m_grid, uint32_t(col + 1)),
                                                                  CtlColumnHeaderProc);
    }
    // A cell of the value and natural size.
    uint32_t Cell(int32_t row, int32_t col, const std::string& value, Vec2 size = {30, 20}) const {
        const uint32_t cell = Grid()->CreateCell(row, col, GridTestCellProc);
        if (cell)
            s_gridTestCells[cell] = {size, value};
        return cell;
    }
    // Rows 0.. with a text column 0 and a number column 1 of the values.
    void Fill(const std::vector<std::string>& values) const {
        Grid()->AddColumn(0, GridTestCompareText, 0);
        Grid()->AddColumn(1, GridTestCompareNumber, 0);
        for (size_t n = 0; n < values.size(); ++n) {
            Cell(int32_t(n), 0, values[n]);
            Cell(int32_t(n), 1, values[n]);
        }
    }
    std::vector<int32_t> Order() const {
        std::vector<int32_t> rows;
        for (int32_t row = Grid()->GetNextRow(-1); row != -1; row = Grid()->GetNextRow(row))
            rows.push_back(row);
        return rows;
    }
    void Click(int32_t col) const {
        const FrameRect rect = FrameGetRect(FrameGetChild(m_grid, uint32_t(col + 1)));
        const Vec2 at = {(rect.x0 + rect.x1) / 2, (rect.y0 + rect.y1) / 2};
        Move(at);
        Down(0, at, 1);
        Up(0, at, 0);
    }
    static void Settle() {
        for (int n = 0; n < 4; ++n)
            Advance();
    }
    // A frame's place in the grid's coordinates.
    FrameRect InGrid(uint32_t frame) const { return FrameScreenToLocalRect(m_grid, FrameGetRect(frame)); }

    CGridViewTestOwner m_owner;
    uint32_t m_grid = 0;
};

}  // namespace

// Every shown column pays its gap; spare width goes to the stretching
// columns in equal shares (or stays empty), too little width shrinks all
// by one factor; hidden columns take nothing.
TEST(CtlGridViewFit, SpareWidthStretchesAndTooLittleShrinksInProportion) {
    struct Case {
        const char* what;
        float available;
        std::vector<std::pair<uint32_t, float>> columns;  // flags (bit 31 hidden), width
        std::vector<float> extras;
    };
    constexpr uint32_t hidden = 0x80000000u;
    const Case cases[] = {
        {"two stretch columns share", 240, {{0, 50}, {CTL_GRID_COLUMN_STRETCH, 50}, {CTL_GRID_COLUMN_STRETCH, 50}},
         {0, 33, 33}},
        {"no stretch: the spare stays empty", 240, {{0, 50}, {0, 50}}, {0, 0}},
        {"too narrow: one factor", 116, {{0, 100}, {CTL_GRID_COLUMN_STRETCH, 100}}, {-50, -50}},
        {"exact fit", 216, {{0, 100}, {0, 100}}, {0, 0}},
        {"no room at all", 4, {{0, 100}, {0, 60}}, {-100, -60}},
        {"a hidden column pays no gap", 208, {{0, 100}, {hidden, 500}, {CTL_GRID_COLUMN_STRETCH, 80}}, {0, 0, 12}},
        {"columns of no width in just their gaps", 16, {{0, 0}, {0, 0}}, {0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<CtlGridViewColumn> columns;
        for (const auto& [flags, width] : c.columns)
            columns.push_back({1, flags & hidden ? 0u : 1u, nullptr, flags & ~hidden, width, 0});
        CtlGridViewFitColumns(columns.data(), unsigned(columns.size()), c.available);
        for (size_t n = 0; n < columns.size(); ++n) {
            EXPECT_NEAR(columns[n].extra, c.extras[n], 0.01f) << c.what << ", column " << n;
            EXPECT_EQ(columns[n].extra, columns[n].extra) << c.what << ": no NaN";
        }
    }
    // What the shown columns take with their gaps.
    const CtlGridViewColumn two[] = {{1, 1, nullptr, 0, 40, 10}, {2, 0, nullptr, 0, 99, 0}, {3, 1, nullptr, 0, 30, -5}};
    EXPECT_FLOAT_EQ(CtlGridViewColumnsWidth(two, 3), 50 + 8 + 25 + 8);
}

TEST(CtlGridViewFit, CellsSitInTheirColumnByItsFlags) {
    struct Case {
        uint32_t flags;
        CtlGridCellSpan expected;
    };
    const Case cases[] = {
        {0, {100, 30}},
        {CTL_GRID_COLUMN_CENTER, {135, 30}},
        {CTL_GRID_COLUMN_RIGHT, {170, 30}},
        {CTL_GRID_COLUMN_RIGHT | CTL_GRID_COLUMN_CENTER, {170, 30}},
        {CTL_GRID_COLUMN_FILL, {100, 100}},
    };
    for (const Case& c : cases) {
        const CtlGridCellSpan placed = CtlGridViewPlaceCell(100, 100, 30, c.flags);
        EXPECT_FLOAT_EQ(placed.x, c.expected.x) << c.flags;
        EXPECT_FLOAT_EQ(placed.width, c.expected.width) << c.flags;
    }
}

// Header clicks and the owner's calls sort the rows: by number or by text
// as the column's function says, ties in the order the rows came, the
// sorted header flipping, another header clearing the old one's sort.
TEST_F(CtlGridViewTest, SortingFollowsTheColumnsFunctionAndDirection) {
    struct Case {
        const char* what;
        std::vector<int32_t> clicks;
        std::vector<int32_t> order;
        bool descending;
    };
    // Rows 0 to 5.
    const std::vector<std::string> values = {"10", "9", "100", "2", "9", "10"};
    const Case cases[] = {
        {"by number", {1}, {3, 1, 4, 0, 5, 2}, false},
        {"by number, flipped", {1, 1}, {2, 0, 5, 1, 4, 3}, true},
        {"flipped back", {1, 1, 1}, {3, 1, 4, 0, 5, 2}, false},
        {"by text", {0}, {0, 5, 2, 3, 1, 4}, false},
        {"another header sorts ascending", {1, 1, 0}, {0, 5, 2, 3, 1, 4}, false},
    };
    for (const Case& c : cases) {
        Make();
        Fill(values);
        Settle();
        m_owner.m_changes.clear();
        for (const int32_t col : c.clicks) {
            Click(col);
            Settle();
        }
        EXPECT_EQ(Order(), c.order) << c.what;
        ASSERT_EQ(m_owner.m_changes.size(), c.clicks.size()) << c.what;
        EXPECT_EQ(m_owner.m_changes.back(), std::make_pair(c.clicks.back(), c.descending)) << c.what;
        const int32_t sorted = c.clicks.back();
        EXPECT_EQ(Header(sorted)->GetFlags() & Ui::GridView::CColumnHeader::FLAG_SORTED,
                  uint32_t(Ui::GridView::CColumnHeader::FLAG_SORTED))
            << c.what;
        EXPECT_EQ(Header(1 - sorted)->GetFlags() &
                      (Ui::GridView::CColumnHeader::FLAG_SORTED | Ui::GridView::CColumnHeader::FLAG_DESCENDING),
                  0u)
            << c.what << ": the other header is not sorted";
        FrameDestroy(m_grid);
    }
}

// Sorting again in the same direction sorts again: the rows' values may
// have changed since.
TEST_F(CtlGridViewTest, SortingAgainTheSameWayTakesNewValues) {
    Make();
    Fill({"3", "1", "2"});
    Grid()->SetSortColumn(1, false);
    EXPECT_EQ(Order(), (std::vector<int32_t>{1, 2, 0}));
    s_gridTestCells[Grid()->GetCellFrame(0, 1)].value = "0";
    Grid()->SetSortColumn(1, false);
    EXPECT_EQ(Order(), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(m_owner.m_changes.size(), 2u);
    // One row re-sorted on its own.
    s_gridTestCells[Grid()->GetCellFrame(2, 1)].value = "-5";
    Grid()->GetRow(2)->ResortSelf();
    EXPECT_EQ(Order(), (std::vector<int32_t>{2, 0, 1}));
    // A row without a cell in the sort column goes first, added while the
    // sort is set as well as sorted again.
    Cell(3, 0, "z");
    Grid()->GetRow(3)->ResortSelf();
    EXPECT_EQ(Order(), (std::vector<int32_t>{3, 2, 0, 1}));
    Grid()->SetSortColumn(1, true);
    EXPECT_EQ(Order(), (std::vector<int32_t>{1, 0, 2, 3}));
}

// The header's look: faded while it can sort but does not, whole when
// sorted or when it cannot sort (and then deaf to the mouse); the arrow's
// art and turn follow the sort, hidden behind a content frame.
TEST_F(CtlGridViewTest, HeadersShowWhetherAndHowTheySort) {
    Make();
    Grid()->AddColumn(0, GridTestCompareText, 0);
    Grid()->AddColumn(1, nullptr, 0);
    Grid()->AddColumn(2, GridTestCompareText, GridTestHeaderContentProc, 0);
    Cell(0, 0, "a");
    Settle();
    const auto arrow = [&](int32_t col) {
        return CtlInstanceFromFrame<Ui::ISimpleImageFrame>(
            FrameGetChild(FrameGetChild(m_grid, uint32_t(col + 1)), CTL_COLUMN_HEADER_CHILD_ARROW));
    };
    const auto opacity = [&](int32_t col) { return FrameGetOpacity(FrameGetChild(m_grid, uint32_t(col + 1))); };
    const std::u16string unsorted = CUiArtName(CTL_GRID_VIEW_ART_ARROW).Get();
    const std::u16string sorted = CUiArtName(CTL_GRID_VIEW_ART_ARROW_SORTED).Get();
    EXPECT_FLOAT_EQ(opacity(0), CTL_COLUMN_HEADER_UNSORTED_OPACITY);
    EXPECT_FLOAT_EQ(opacity(1), 1.0f);
    EXPECT_EQ(arrow(0)->GetImageName(), unsorted);
    EXPECT_TRUE(FrameIsShown(FrameGetChild(FrameGetChild(m_grid, 1), CTL_COLUMN_HEADER_CHILD_ARROW)));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(FrameGetChild(m_grid, 3), CTL_COLUMN_HEADER_CHILD_ARROW)));

    Click(1);
    Settle();
    EXPECT_TRUE(m_owner.m_changes.empty()) << "a header without a sort function hears no click";

    Grid()->SetSortColumn(0, true);
    EXPECT_FLOAT_EQ(opacity(0), 1.0f);
    EXPECT_EQ(arrow(0)->GetImageName(), sorted);
    EXPECT_FLOAT_EQ(arrow(0)->GetRotation(), MATH_PI);
    Click(0);
    EXPECT_FLOAT_EQ(arrow(0)->GetRotation(), 0.0f);
    Grid()->SetSortColumn(2, false);
    EXPECT_EQ(arrow(0)->GetImageName(), unsorted);
    EXPECT_FLOAT_EQ(opacity(0), CTL_COLUMN_HEADER_UNSORTED_OPACITY);
    const std::vector<std::pair<int32_t, bool>> changes = {{0, true}, {0, false}, {2, false}};
    EXPECT_EQ(m_owner.m_changes, changes);
}

// Columns take the widest header or cell; a cell wider than its column
// widens it at the next layout and moves the columns after it; cells sit
// by their column's flags; spare width goes to the stretching column.
TEST_F(CtlGridViewTest, ColumnsWidenToTheirCellsAndPlaceThemByTheirFlags) {
    Make();
    Grid()->AddColumn(0, nullptr, 0);
    Grid()->AddColumn(1, nullptr, GridTestHeaderContentProc, CTL_GRID_COLUMN_RIGHT);
    Grid()->AddColumn(2, nullptr, CTL_GRID_COLUMN_STRETCH | CTL_GRID_COLUMN_FILL);
    const uint32_t a = Cell(0, 0, "", {40, 20});
    const uint32_t b = Cell(0, 1, "", {30, 20});
    const uint32_t c = Cell(0, 2, "", {10, 20});
    Settle();
    const Ui::GridView::CCtlGridView* grid = Object();
    EXPECT_FLOAT_EQ(grid->Column(0).width, 40);
    EXPECT_FLOAT_EQ(grid->Column(1).width, 70) << "the header's content is wider than the cell";
    EXPECT_FLOAT_EQ(grid->Column(2).width, 22) << "the sort arrow's header";
    const float row = InGrid(FrameGetParent(a)).x0;
    EXPECT_FLOAT_EQ(InGrid(a).x0 - row, 0);
    EXPECT_FLOAT_EQ(InGrid(b).x0 - row, 48 + 70 - 30) << "right-aligned";
    const float stretch = grid->Column(2).width + grid->Column(2).extra;
    EXPECT_GT(stretch, 200);
    EXPECT_FLOAT_EQ(InGrid(c).x0 - row, 48 + 78);
    EXPECT_FLOAT_EQ(InGrid(c).x1 - InGrid(c).x0, stretch) << "the cell fills its column";

    // A wider cell in a second row.
    const uint32_t wide = Cell(1, 0, "", {90, 20});
    Settle();
    EXPECT_FLOAT_EQ(grid->Column(0).width, 90);
    EXPECT_FLOAT_EQ(InGrid(b).x0 - row, 98 + 70 - 30) << "the first row laid out again";
    EXPECT_FLOAT_EQ(InGrid(wide).x1 - InGrid(wide).x0, 90);
    // The headers sit over their columns, centred in the top band.
    const FrameRect header1 = InGrid(FrameGetChild(m_grid, 2));
    EXPECT_FLOAT_EQ(header1.x0, 98);
    EXPECT_FLOAT_EQ((header1.y0 + header1.y1) / 2, GRID_VIEW_TEST_SIZE.y - CTL_GRID_VIEW_HEADER_HEIGHT / 2);
}

// Hiding a column hides its header and its cells and closes the gap.
TEST_F(CtlGridViewTest, AHiddenColumnTakesNoRoom) {
    Make();
    Grid()->AddColumn(0, nullptr, 0);
    Grid()->AddColumn(1, nullptr, 0);
    const uint32_t a = Cell(0, 0, "", {40, 20});
    const uint32_t b = Cell(0, 1, "", {30, 20});
    Settle();
    Grid()->ShowColumn(0, false);
    Grid()->ShowColumn(0, false);
    Settle();
    EXPECT_EQ(Grid()->IsColumnShown(0), 0u);
    EXPECT_FALSE(FrameIsShown(a));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(m_grid, 1)));
    EXPECT_FLOAT_EQ(InGrid(b).x0, InGrid(FrameGetParent(b)).x0);
    // A cell made while its column is hidden stays hidden.
    EXPECT_FALSE(FrameIsShown(Cell(1, 0, "")));
    Grid()->ShowColumn(0, true);
    Settle();
    EXPECT_TRUE(FrameIsShown(a));
    EXPECT_FLOAT_EQ(InGrid(b).x0 - InGrid(FrameGetParent(b)).x0, 48);
}

// Many rows scroll in the view below the headers; every row stays in the
// list, hidden rows too.
TEST_F(CtlGridViewTest, RowsBeyondTheHeightScroll) {
    Make({300, 200});
    Grid()->AddColumn(0, GridTestCompareNumber, 0);
    for (int32_t row = 0; row < 40; ++row)
        Cell(row, 0, std::to_string(row), {30, 20});
    Grid()->ShowRow(5, false);
    Settle();
    const uint32_t view = FrameGetChild(m_grid, CTL_GRID_VIEW_CHILD_VIEW);
    const CtlViewScrollInfo info = CtlViewGetScrollInfo(view);
    EXPECT_EQ(info.present, 1u);
    EXPECT_GT(info.max - info.min, info.page);
    EXPECT_FLOAT_EQ(InGrid(view).y1, 200 - CTL_GRID_VIEW_HEADER_HEIGHT) << "the rows start below the headers";
    EXPECT_EQ(Order().size(), 40u);
    CtlViewScrollVerticalTo(view, info.max, true);
    Settle();
    const FrameRect last = InGrid(FrameGetChild(Object()->RowList(), 39));
    EXPECT_GE(last.y0, -0.5f) << "the last row scrolled into view";
    Grid()->RemoveRow(39);
    EXPECT_FALSE(Grid()->HasRow(39));
    Grid()->RemoveAllRows();
    EXPECT_EQ(Grid()->GetNextRow(-1), -1);
}

// Rows' backgrounds fill their row behind the cells and may be replaced.
TEST_F(CtlGridViewTest, RowBackgroundsFillTheirRow) {
    Make();
    Grid()->AddColumn(0, nullptr, 0);
    Cell(0, 0, "", {40, 26});
    Grid()->SetRowBackground(0, FrameDefProc);
    Grid()->SetRowBackground(1, FrameDefProc);
    Settle();
    const uint32_t background = Grid()->GetRowBackgroundFrame(0);
    ASSERT_NE(background, 0u);
    EXPECT_TRUE(Grid()->HasRow(1)) << "a background alone adds its row";
    const FrameRect row = InGrid(FrameGetParent(background));
    const FrameRect placed = InGrid(background);
    EXPECT_FLOAT_EQ(placed.x1 - placed.x0, row.x1 - row.x0);
    EXPECT_FLOAT_EQ(row.y1 - row.y0, 26) << "the tallest cell";
    Grid()->SetRowBackground(0, nullptr);
    EXPECT_EQ(Grid()->GetRowBackgroundFrame(0), 0u);
}

// The calls that break the contract assert and change nothing; an empty
// grid sorts, measures and walks its rows without harm.
TEST_F(CtlGridViewTest, ContractBreakingCallsAssertAndChangeNothing) {
    Make();
    {
        CAssertCatcher catcher;
        Settle();
        EXPECT_EQ(Grid()->GetNextRow(-1), -1);
        EXPECT_EQ(Grid()->IsColumnShown(0), 0u);
        EXPECT_EQ(catcher.Count(), 0u) << "an empty grid";
    }
    Grid()->AddColumn(3, GridTestCompareText, 0);
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* assertion;
    };
    const Case cases[] = {
        {"a column added twice", [&] { Grid()->AddColumn(3, nullptr, 0); },
         "m_columns.Count() <= col || m_columns[col].childCode == INVALID_COL"},
        {"a negative column", [&] { Grid()->AddColumn(-2, nullptr, 0); }, "col >= 0"},
        {"a cell of a free column", [&] { EXPECT_EQ(Grid()->CreateCell(0, 1, GridTestCellProc), 0u); },
         "col < m_columns.Count()"},
        {"a cell past the columns", [&] { EXPECT_EQ(Grid()->CreateCell(0, 7, GridTestCellProc), 0u); },
         "col < m_columns.Count()"},
        {"a second cell of a column", [&] { EXPECT_EQ(Grid()->CreateCell(0, 3, GridTestCellProc), 0u); },
         "!GetColumnFrame(col)"},
        {"the cell of a missing row", [&] { EXPECT_EQ(Grid()->GetCellFrame(99, 3), 0u); }, "rowFrameId"},
        {"the background of a missing row", [&] { EXPECT_EQ(Grid()->GetRowBackgroundFrame(99), 0u); },
         "rowFrameId"},
        {"a missing row", [&] { EXPECT_EQ(Grid()->GetRow(99), nullptr); }, "rowFrameId"},
        {"the invalid row code", [&] { EXPECT_EQ(Grid()->CreateCell(-1, 3, GridTestCellProc), 0u); },
         "rowCode != INVALID_ROW"},
        {"sorting by a free column", [&] { Grid()->SetSortColumn(0, false); }, "col < m_columns.Count()"},
        {"showing a column past the columns", [&] { Grid()->ShowColumn(12, false); }, "col < m_columns.Count()"},
    };
    Cell(0, 3, "x");
    for (const Case& c : cases) {
        CAssertCatcher catcher;
        c.call();
        EXPECT_TRUE(catcher.Saw(c.assertion)) << c.what;
    }
    // Nothing changed: one header, one row with one cell, columns 0 to 2
    // free and skipped by the layout.
    EXPECT_EQ(Object()->GetColumnCount(), 4u);
    for (int32_t col = 0; col < 3; ++col) {
        EXPECT_EQ(Grid()->IsColumnShown(col), 0u);
        EXPECT_EQ(FrameGetChild(m_grid, uint32_t(col + 1)), 0u);
    }
    EXPECT_EQ(Order(), (std::vector<int32_t>{0}));
    EXPECT_TRUE(m_owner.m_changes.empty());
    Settle();
    EXPECT_FLOAT_EQ(InGrid(FrameGetChild(m_grid, 4)).x0, 0) << "the first added column starts the row";
    // A column that cannot sort is refused as the sort column.
    Grid()->AddColumn(0, nullptr, 0);
    CAssertCatcher catcher;
    Grid()->SetSortColumn(0, false);
    EXPECT_TRUE(catcher.Saw("sortHandler"));
    EXPECT_TRUE(m_owner.m_changes.empty());
}

// The striped lists draw a band behind every other shown item: the even
// ones, or the odd ones with the odd style; the selectable one selects.
TEST_F(CtlGridViewTest, StripedListsBandEveryOtherShownItem) {
    struct Case {
        const char* what;
        FFrameProc proc;
        uint32_t style;
        std::vector<bool> shown;
        size_t bands;
    };
    const Case cases[] = {
        {"five items", CtlStripedListProc, 0, {true, true, true, true, true}, 3},
        {"five items, odd", CtlStripedListProc, CTL_STRIPED_LIST_STYLE_ODD, {true, true, true, true, true}, 2},
        {"a hidden item is not counted", CtlStripedListProc, 0, {true, false, true, true, true}, 2},
        {"selectable", CtlStripedListProcAlt, 0, {true, true, true}, 2},
    };
    for (const Case& c : cases) {
        const uint32_t list = FrameCreate(m_parent, c.style, 20, c.proc, nullptr);
        FrameSetPosAndSize(list, {50, 50}, {200, 300});
        for (uint32_t n = 0; n < c.shown.size(); ++n) {
            const uint32_t item = CtlFrameListAddItem(list, 0, n + 1, GridTestCellProc, nullptr);
            FrameShow(item, c.shown[n]);
        }
        Paint();
        EXPECT_EQ(Drawn(list, 0), c.bands) << c.what;
        if (c.proc == CtlStripedListProcAlt) {
            uint32_t code = 2;
            FrameSendMsg(list, CTL_FRAME_LIST_MSG_SELECT, &code, nullptr);
            uint32_t selected = 0;
            EXPECT_TRUE(CtlFrameListGetSelection(list, &selected)) << c.what;
            EXPECT_EQ(selected, 2u) << c.what;
        }
        FrameDestroy(list);
    }
    EXPECT_TRUE(CtlStripedListHasBand(0, 0));
    EXPECT_FALSE(CtlStripedListHasBand(0, CTL_STRIPED_LIST_STYLE_ODD));
}

TEST_F(CtlGridViewTest, DividersAreSixteenSquareAndDrawOneLine) {
    for (const uint32_t style : {0u, CTL_DIVIDER_STYLE_VERTICAL}) {
        const uint32_t divider = FrameCreate(m_parent, style, 21, CtlDividerProc, nullptr);
        const Vec2 natural = FrameGetNativeSize(divider);
        EXPECT_FLOAT_EQ(natural.x, 16);
        EXPECT_FLOAT_EQ(natural.y, 16);
        FrameSetPosAndSize(divider, {10, 10}, {16, 200});
        Paint();
        EXPECT_EQ(Drawn(divider, 0), 1u) << style;
        FrameDestroy(divider);
    }
}
