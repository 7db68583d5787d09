// The achievements page: the first category, the category order and
// percentages, the list of a category with its header, the search by name,
// the selection of an achievement elsewhere, and the summary's points and
// titles.

#include "Engine/Controls/CtlDropList.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextDecoderTestUtil.h"
#include "Game/Const/ConstTime.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Game/Ui/Widgets/Common/InsetView.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchCategory.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchEntry.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchEntryPrereq.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchList.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchPage.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchPoints.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using namespace AchTest;

// The player's title requests.
class CAchTestTitleRequests final : public CharClient::IPlayerRequests {
public:
    // The object is the receiver of the player's requests for exactly its own lifetime. Copying is
    // deleted because the registration holds this address, and a copy's destructor would clear it.
    CAchTestTitleRequests() { ChCliPlayerSetRequests(this); }
    ~CAchTestTitleRequests() { ChCliPlayerSetRequests(nullptr); }
    CAchTestTitleRequests(const CAchTestTitleRequests&) = delete;
    CAchTestTitleRequests& operator=(const CAchTestTitleRequests&) = delete;

    bool SendSelectTitle(uint32_t titleId) override {
        // Recorded and reported as sent; the other requests below report success and record
        // nothing.
        sent.push_back(titleId);
        return true;
    }
    bool SendCallTarget(uint32_t) override { return true; }
    bool SendPointRequest(uint32_t, const Vec3&, uint32_t, float) override { return true; }
    bool SendClearWaypoint(uint8_t) override { return true; }
    bool SendSetWaypoint(const Vec2&, uint8_t) override { return true; }
    bool SendCurrencyAction(uint32_t, uint8_t, uint32_t) override { return true; }
    bool SendTravel(uint32_t) override { return true; }

    // The requested title ids in the order of the calls, duplicates included.
    std::vector<uint32_t> sent;
};

// Opens the page over the test manager of the base class. The helpers look their frames up again
// on each call, so they stay usable after the page is closed and reopened, when the frames are new
// ones.
class AchPageTest : public CAchTestBase {
protected:
    // Manager fields that the page should find at its creation, such as the selection or the sums,
    // have to be set before this call. The fixed size gives the rows and entries real rectangles,
    // which the order checks and clicks below depend on.
    void Open() {
        m_page = FrameCreate(m_parent, 0x30, 40, AchPageProc, nullptr);
        ASSERT_NE(m_page, 0u);
        FrameSetPosAndSize(m_page, {0, 0}, {950, 620});
        Advance();
        Advance();
    }
    void Close() {
        FrameDestroy(m_page);
        Advance();
        m_page = 0;
    }
    // The rows are not a direct child of the page: they are the content frame of the inset that
    // CreateCategories makes.
    uint32_t Rows() const {
        const uint32_t inset = FrameGetChild(m_page, ACH_PAGE_CHILD_CATEGORIES);
        return CtlInstanceFromFrame<Ui::IInsetView>(inset)->GetContentFrame();
    }
    // Works because the page adds its rows with the category id as the item code.
    uint32_t Row(uint32_t categoryId) const { return CtlFrameListGetItemFrameId(Rows(), categoryId); }
    uint32_t List() const { return FrameGetChild(m_page, ACH_PAGE_CHILD_LIST); }
    uint32_t Header() const { return FrameGetChild(List(), ACH_LIST_CHILD_HEADER); }
    uint32_t Summary() const { return FrameGetChild(m_page, ACH_PAGE_CHILD_SUMMARY); }
    // Answers 0 for an achievement that the list does not show, which TopFirst uses to leave it
    // out.
    uint32_t Entry(uint32_t achievementId) const {
        return CtlInstanceFromFrame<Ui::Achievements::IListFrame>(List())->GetEntry(achievementId);
    }
    // Frames of the ids that exist, top first.
    template <class F>
    static std::vector<uint32_t> TopFirst(const std::vector<uint32_t>& ids, F frameOf) {
        // The key is the negated top edge: tops of 600 and 500 become -600 and -500, so an
        // ascending sort puts the higher frame first. Frames with equal tops fall back to the
        // order of their ids.
        std::vector<std::pair<float, uint32_t>> found;
        for (uint32_t id : ids)
            if (const uint32_t frame = frameOf(id))
                found.push_back({-FrameGetRect(frame).y1, id});
        std::sort(found.begin(), found.end());
        std::vector<uint32_t> sorted;
        for (const auto& [top, id] : found)
            sorted.push_back(id);
        return sorted;
    }
    std::vector<uint32_t> Listed() const {
        // Probes a fixed range of ids. An achievement added to the test content with an id above 8
        // would go unnoticed here until the range is extended.
        return TopFirst({1, 2, 3, 4, 5, 6, 7, 8}, [this](uint32_t id) { return Entry(id); });
    }
    std::vector<uint32_t> Categories() const {
        return TopFirst({ACH_TEST_DAILY, ACH_TEST_MONTHLY, ACH_TEST_CATEGORY_LOW, ACH_TEST_CATEGORY_MID,
                         ACH_TEST_CATEGORY_HIGH},
                        [this](uint32_t id) { return Row(id); });
    }
    // Clicks the middle of the frame's present rectangle, so the frame must have been laid out
    // first. The step afterwards lets the page react.
    void Press(uint32_t frame) const {
        const FrameRect rect = FrameGetRect(frame);
        Click({(rect.x0 + rect.x1) / 2, (rect.y0 + rect.y1) / 2});
        Advance();
    }

    uint32_t m_page = 0;
};

TEST_F(AchPageTest, TheFirstOpeningSelectsTheDailyCategoryAndAReopeningKeepsTheLastOne) {
    Open();
    // The manager starts without a selection, so this value comes from the page's creation.
    EXPECT_EQ(m_mgr.selectedCategory, uint32_t(ACH_TEST_DAILY));
    EXPECT_EQ(Listed(), (std::vector<uint32_t>{ACH_TEST_DAILY_KILLS, ACH_TEST_DAILY_GATHER}));
    Press(Row(ACH_TEST_CATEGORY_LOW));
    EXPECT_EQ(m_mgr.selectedCategory, uint32_t(ACH_TEST_CATEGORY_LOW));
    EXPECT_EQ(Listed(), (std::vector<uint32_t>{ACH_TEST_THREE_TIERS, ACH_TEST_TWELVE_TIERS, ACH_TEST_FOLLOW_UP}));
    // The manager outlives the page. Closing destroys the page alone, and the new page must find
    // the ordinary category still selected and not go back to the daily one.
    Close();
    Open();
    EXPECT_EQ(m_mgr.selectedCategory, uint32_t(ACH_TEST_CATEGORY_LOW));
    EXPECT_EQ(Listed(), (std::vector<uint32_t>{ACH_TEST_THREE_TIERS, ACH_TEST_TWELVE_TIERS, ACH_TEST_FOLLOW_UP}));
}

TEST_F(AchPageTest, TheRotationsLeadTheCategoriesAndTheOthersFollowByAscendingId) {
    Open();
    // Checked by position on the page, so this covers the sort handler and the sort message
    // together; the pairs below check the comparison by itself.
    EXPECT_EQ(Categories(), (std::vector<uint32_t>{ACH_TEST_DAILY, ACH_TEST_MONTHLY, ACH_TEST_CATEGORY_LOW,
                                                   ACH_TEST_CATEGORY_MID, ACH_TEST_CATEGORY_HIGH}));
    const std::pair<uint32_t, uint32_t> pairs[] = {{ACH_TEST_DAILY, ACH_TEST_MONTHLY}, {ACH_TEST_MONTHLY, 3},
                                                   {ACH_TEST_DAILY, 3}, {3, 7}, {7, 12}};
    // Both directions are checked, since a comparison that was true both ways would give a sort no
    // valid order. For 3 and 7, "3 after 7" is false and "7 after 3" is true.
    for (const auto& [first, second] : pairs) {
        EXPECT_FALSE(AchPageCategoryComesAfter(first, second)) << first << " before " << second;
        EXPECT_TRUE(AchPageCategoryComesAfter(second, first)) << second << " after " << first;
    }
    EXPECT_EQ(Coded(FrameGetChild(Row(ACH_TEST_CATEGORY_MID), ACH_CATEGORY_CHILD_NAME)),
              std::u16string(TextGetCoded(ACH_TEST_TEXT_CATEGORY + ACH_TEST_CATEGORY_MID)));
}

TEST_F(AchPageTest, OnlyTheRotationsShowAPercentageAndOnlyWhenItIsNotZero) {
    // The result is rounded down: 999 of 1000 is 99.9 % and must read 99, so that 100 appears only
    // when all is done. A total of zero gives 0 and must not divide.
    EXPECT_EQ(AchCategoryPercent(999, 1000), 99u);
    EXPECT_EQ(AchCategoryPercent(1, 3), 33u);
    EXPECT_EQ(AchCategoryPercent(3, 3), 100u);
    EXPECT_EQ(AchCategoryPercent(5, 0), 0u);
    // Multiplying this count by 100 does not fit in 32 bits, so the calculation has to use a wider
    // type.
    EXPECT_EQ(AchCategoryPercent(0xFFFFFFFFu, 0xFFFFFFFFu), 100u) << "no overflow";
    // The sums read total, done, points: 1000 achievements with 999 done give the 99 % expected
    // below. The points, 40 here, play no part in the percentage.
    m_mgr.sums[ACH_TEST_DAILY] = {1000, 999, 40};
    m_mgr.sums[ACH_TEST_MONTHLY] = {4, 0, 0};
    m_mgr.sums[ACH_TEST_CATEGORY_LOW] = {4, 2, 30};
    Open();
    const uint32_t daily = FrameGetChild(Row(ACH_TEST_DAILY), ACH_CATEGORY_CHILD_STATUS);
    ASSERT_TRUE(Shown(Row(ACH_TEST_DAILY), ACH_CATEGORY_CHILD_STATUS));
    EXPECT_TRUE(Shown(daily, ACH_STATUS_CHILD_TEXT));
    EXPECT_EQ(Coded(FrameGetChild(daily, ACH_STATUS_CHILD_TEXT)),
              std::u16string(TextFormat(ACH_STATUS_TEXT_PERCENT, TEXT_PARAM_NUMERIC1, 99, TEXT_PARAM_END)));
    // The two hidden cases differ. A rotation at 0 % hides the text within its status frame, while
    // an ordinary category hides the whole status frame, even with 2 of 4 done.
    const uint32_t monthly = FrameGetChild(Row(ACH_TEST_MONTHLY), ACH_CATEGORY_CHILD_STATUS);
    EXPECT_FALSE(Shown(monthly, ACH_STATUS_CHILD_TEXT)) << "0 %";
    EXPECT_FALSE(Shown(Row(ACH_TEST_CATEGORY_LOW), ACH_CATEGORY_CHILD_STATUS)) << "not a rotation";
    m_mgr.sums[ACH_TEST_MONTHLY] = {4, 1, 0};
    // The notice names an achievement that belongs to the monthly category. The row must follow it
    // while the page stays open, so the frame looked up earlier is checked again.
    m_mgr.Changed(ACH_TEST_TWELVE_TIERS);
    EXPECT_TRUE(Shown(monthly, ACH_STATUS_CHILD_TEXT));
}

TEST_F(AchPageTest, TheHeaderShowsAnOrdinaryCategorysIconAndPointsAndARotationsProgress) {
    // Nothing is selected before opening, so the page starts on the daily category: 1 of 2 done,
    // 40 points.
    m_mgr.sums[ACH_TEST_DAILY] = {2, 1, 40};
    m_mgr.sums[ACH_TEST_CATEGORY_MID] = {5, 2, 30};
    Open();
    const uint32_t header = Header();
    EXPECT_TRUE(FrameIsShown(header));
    for (uint32_t code : {ACH_HEADER_CHILD_ROTATION, ACH_HEADER_CHILD_COUNT, ACH_HEADER_CHILD_BAR})
        EXPECT_TRUE(Shown(header, code)) << code;
    for (uint32_t code : {ACH_HEADER_CHILD_ICON, ACH_HEADER_CHILD_POINTS})
        EXPECT_FALSE(Shown(header, code)) << code;
    // The first number is the done count and the second the total, here 1 and 2.
    EXPECT_EQ(Coded(FrameGetChild(header, ACH_HEADER_CHILD_COUNT)),
              std::u16string(TextFormat(ACH_HEADER_TEXT_COUNT, TEXT_PARAM_NUMERIC1, 1, TEXT_PARAM_NUMERIC1 + 1, 2,
                                        TEXT_PARAM_END)));
    EXPECT_EQ(Coded(FrameGetChild(header, ACH_HEADER_CHILD_NAME)),
              std::u16string(TextGetCoded(ACH_TEST_TEXT_CATEGORY + ACH_TEST_DAILY)));
    // A rotation's header is 124 high and an ordinary one 64, checked at the end after the switch.
    EXPECT_FLOAT_EQ(FrameGetRect(header).y1 - FrameGetRect(header).y0, 124);
    EXPECT_TRUE(Shown(List(), ACH_LIST_CHILD_POINTS)) << "the rotation's points over the list";
    EXPECT_EQ(Coded(FrameGetChild(FrameGetChild(List(), ACH_LIST_CHILD_POINTS), ACH_POINTS_CHILD_NUMBER)),
              std::u16string(TextFormat(ACH_POINTS_TEXT_NUMBER, TEXT_PARAM_NUMERIC1, 40, TEXT_PARAM_END)));
    // The same header frame serves both kinds of category: the id fetched before the press is
    // still used after it, and the parts shown and hidden change places.
    Press(Row(ACH_TEST_CATEGORY_MID));
    // Press already runs one step; this second one comes before the new height is read.
    Advance();
    for (uint32_t code : {ACH_HEADER_CHILD_ICON, ACH_HEADER_CHILD_POINTS})
        EXPECT_TRUE(Shown(header, code)) << code;
    for (uint32_t code : {ACH_HEADER_CHILD_ROTATION, ACH_HEADER_CHILD_COUNT, ACH_HEADER_CHILD_BAR})
        EXPECT_FALSE(Shown(header, code)) << code;
    // An ordinary category's points are inside the header, whereas those of a rotation are a child
    // of the list.
    EXPECT_EQ(Coded(FrameGetChild(FrameGetChild(header, ACH_HEADER_CHILD_POINTS), ACH_POINTS_CHILD_NUMBER)),
              std::u16string(TextFormat(ACH_POINTS_TEXT_NUMBER, TEXT_PARAM_NUMERIC1, 30, TEXT_PARAM_END)));
    EXPECT_FALSE(Shown(List(), ACH_LIST_CHILD_POINTS));
    EXPECT_FLOAT_EQ(FrameGetRect(header).y1 - FrameGetRect(header).y0, 64);
}

TEST_F(AchPageTest, TheMonthlyHeaderNamesItsMonthAndTheDailyOneItsCategory) {
    // Months 1 to 12 have names. 0 and 13 lie just outside the range on both sides and must fall
    // back to the category's name.
    const struct {
        int32_t month;
        bool named;
    } cases[] = {{3, true}, {12, true}, {0, false}, {13, false}};
    // Selected before opening, so the page keeps it and does not choose the daily category.
    m_mgr.selectedCategory = ACH_TEST_MONTHLY;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.month);
        m_mgr.monthly.month = c.month;
        // The page is opened anew for each case, after the month is set, so the header is built
        // from that month. The listed achievements are the same whether or not the month is valid.
        Open();
        const std::u16string expected =
            c.named ? std::u16string(TextFormat(ACH_HEADER_TEXT_MONTH, TEXT_PARAM_SEGMENT1,
                                                ConstTimeGetMonthName(uint32_t(c.month), false), TEXT_PARAM_END))
                    : std::u16string(TextGetCoded(ACH_TEST_TEXT_CATEGORY + ACH_TEST_MONTHLY));
        EXPECT_EQ(Coded(FrameGetChild(Header(), ACH_HEADER_CHILD_NAME)), expected);
        EXPECT_EQ(Listed(), (std::vector<uint32_t>{ACH_TEST_TWELVE_TIERS, ACH_TEST_TITLED}));
        Close();
    }
}

TEST_F(AchPageTest, ACategoryThatContentLacksIsAssertedAndListsNothing) {
    // An id that no definition has is still a selection, so the page does not replace it with the
    // daily category and the list has to cope with it.
    m_mgr.selectedCategory = ACH_TEST_CATEGORY_MISSING;
    CAssertCatcher asserts;
    Open();
    EXPECT_TRUE(asserts.Saw("achievementCategoryDef"));
    EXPECT_TRUE(Listed().empty());
    // Cleared so that the next check can be met only by the row's own assertion.
    asserts.Clear();
    // The row is added by hand because the page makes rows solely for categories that content
    // defines.
    const uint32_t row = CtlFrameListAddItem(Rows(), 0x30, ACH_TEST_CATEGORY_MISSING, AchCategoryProc, nullptr);
    ASSERT_NE(row, 0u);
    CtlInstanceFromFrame<Ui::Achievements::ICategoryFrame>(row)->SetCategory(ACH_TEST_CATEGORY_MISSING);
    EXPECT_TRUE(asserts.Saw("categoryDef != NULL"));
    EXPECT_EQ(Coded(FrameGetChild(row, ACH_CATEGORY_CHILD_NAME)), u"");
}

TEST_F(AchPageTest, ThePageLetsGoOfTheManagerWhenItsPlayerGoesAway) {
    Open();
    ASSERT_FALSE(m_mgr.listeners.empty());
    CharClientContext()->DestroyAll();
    EXPECT_TRUE(m_mgr.listeners.empty()) << "listeners of a manager that is gone";
    // Points that change after the listeners have gone must reach no frame of the page, and the
    // page must still close without its manager.
    m_mgr.SetPoints(5);
    Close();
}

TEST_F(AchPageTest, AnAchievementWithAPrerequisiteGetsTheShorterEntry) {
    m_mgr.selectedCategory = ACH_TEST_CATEGORY_LOW;
    Open();
    // The two achievements share a category, so the choice of entry class depends on the
    // achievement and not on the list.
    EXPECT_TRUE(FrameHasClass(Entry(ACH_TEST_FOLLOW_UP), AchEntryPrereqProc));
    EXPECT_TRUE(FrameHasClass(Entry(ACH_TEST_THREE_TIERS), AchEntryProc));
}

TEST_F(AchPageTest, SelectingAnAchievementElsewhereSwitchesTheCategoryAndKeepsItInView) {
    Open();
    // The page opened on the daily category, so this selection, made through the manager and not
    // by a click, has to switch the category first. That is checked at once, without a step in
    // between.
    m_mgr.SetSelectedAchievement(ACH_TEST_PLAIN);
    EXPECT_EQ(m_mgr.selectedCategory, uint32_t(ACH_TEST_CATEGORY_MID));
    EXPECT_EQ(Listed(), (std::vector<uint32_t>{ACH_TEST_TITLED, ACH_TEST_REPEAT, ACH_TEST_PLAIN}));
    // The scroll position is read only after these steps, when the new entries have had time to be
    // laid out.
    Advance();
    Advance();
    const uint32_t view = CtlInstanceFromFrame<Ui::Achievements::IListFrame>(List())->GetView();
    const FrameRect shown = FrameGetRect(view);
    const FrameRect entry = FrameGetRect(Entry(ACH_TEST_PLAIN));
    // An entry without height could meet both bounds below without being visible. The bounds allow
    // half a unit of rounding.
    EXPECT_GT(entry.y1 - entry.y0, 0);
    EXPECT_GE(entry.y0, shown.y0 - 0.5f);
    EXPECT_LE(entry.y1, shown.y1 + 0.5f);
}

TEST_F(AchPageTest, TheSummaryShowsTheTotalPointsAndOffersTheOwnedTitles) {
    // Registered before the page opens, so that a request sent while the list is being filled
    // would be recorded. The check for an empty record below depends on this.
    CAchTestTitleRequests requests;
    CharClient::CAccountMgr* account = m_player->GetAccountMgr();
    account->SetFlagB(ACH_TEST_TITLE_SLAYER);
    account->SetFlagB(ACH_TEST_TITLE_HERO);
    m_mgr.totalPoints = 120;
    Open();
    const uint32_t points = FrameGetChild(Summary(), ACH_SUMMARY_CHILD_POINTS);
    const auto number = [&](uint32_t n) {
        return std::u16string(TextFormat(ACH_POINTS_TEXT_NUMBER, TEXT_PARAM_NUMERIC1, n, TEXT_PARAM_END));
    };
    EXPECT_EQ(Coded(FrameGetChild(points, ACH_POINTS_CHILD_NUMBER)), number(120));
    // Size 2 is the largest look, for which the points frame sets no icon art.
    EXPECT_EQ(CtlInstanceFromFrame<Ui::Achievements::IPointsFrame>(points)->GetSize(), 2u);
    // The new total must arrive in the frame that is already open.
    m_mgr.SetPoints(135);
    EXPECT_EQ(Coded(FrameGetChild(points, ACH_POINTS_CHILD_NUMBER)), number(135));
    const uint32_t titles = FrameGetChild(Summary(), ACH_SUMMARY_CHILD_TITLES);
    // The value 0 is the entry for showing no title, offered beside the two owned ones.
    EXPECT_TRUE(CtlDropListHasEntry(titles, 0));
    EXPECT_TRUE(CtlDropListHasEntry(titles, ACH_TEST_TITLE_SLAYER));
    EXPECT_TRUE(CtlDropListHasEntry(titles, ACH_TEST_TITLE_HERO));
    EXPECT_FALSE(CtlDropListHasEntry(titles, ACH_TEST_TITLE_LOCKED)) << "not owned";
    EXPECT_EQ(CtlDropListGetSelectionValue(titles), 0u) << "no title displayed";
    EXPECT_TRUE(requests.sent.empty()) << "showing the current title asks for nothing";
    // A choice in the list sends one request with the chosen title's id.
    CtlDropListSelect(titles, ACH_TEST_TITLE_HERO);
    EXPECT_EQ(requests.sent, (std::vector<uint32_t>{ACH_TEST_TITLE_HERO}));
}

// The names decode one by one (the decoder answers when the test says).
class AchSearchTest : public AchPageTest {
protected:
    void SetUp() override {
        AchPageTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so without this check the
        // page would be opened in a world that was not set up.
        if (IsSkipped())
            return;
        // The decoder answers at once while the page opens, so the page's own texts are ready.
        // Afterwards it holds its answers back until Decode, which lets a test look at the state
        // in between.
        m_names.m_atOnce = true;
        TextSetDecoder(&m_names);
        Open();
        m_names.m_atOnce = false;
    }
    void Search(const std::u16string& text) {
        const uint32_t box = FrameGetChild(Summary(), ACH_SUMMARY_CHILD_SEARCH);
        // Typed characters go to the focused frame, which has to be the edit inside the box and
        // not the box itself.
        FrameSetFocus(FrameGetChild(box, CTL_EDIT_BOX_CHILD_EDIT));
        Type(text);
        Advance();
    }
    void Decode() {
        // Delivers the answers held back so far, then runs a step so that the list takes them in.
        m_names.Finish();
        Advance();
    }

    // Texts decode to this prefix and their id, for example "En 1001".
    CTextTestDecoder m_names{u"En "};
};

TEST_F(AchSearchTest, TypingSearchesTheNamesAsTheyDecodeAndListsEachMatchOnce) {
    // Typed in lower case against the name "En 1001", so a match also shows that case is ignored.
    Search(u"en 1001");
    EXPECT_EQ(m_mgr.selectedCategory, CharClient::ACHIEVEMENT_CATEGORY_SEARCH);
    EXPECT_EQ(m_mgr.searchText, u"en 1001");
    EXPECT_FALSE(FrameIsShown(Header())) << "no header over the search results";
    EXPECT_TRUE(Listed().empty()) << "nothing before the names are decoded";
    Decode();
    EXPECT_EQ(Listed(), (std::vector<uint32_t>{ACH_TEST_DAILY_KILLS})) << "daily and in a category, listed once";
}

TEST_F(AchSearchTest, TheSearchKeepsFifteenCharacters) {
    // 21 characters are typed and the first 15 are kept: the 13 digits, then "a" and "b".
    Search(u"1000123456789abcdefgh");
    EXPECT_EQ(m_mgr.searchText, u"1000123456789ab");
}

TEST_F(AchSearchTest, NamesDecodedAfterAnotherCategoryWasChosenAreDropped) {
    // This text also occurs in "En 1001", so results that were not dropped would show up as extra
    // entries in the final list.
    Search(u"En 100");
    Press(Row(ACH_TEST_CATEGORY_MID));
    EXPECT_EQ(m_mgr.selectedCategory, uint32_t(ACH_TEST_CATEGORY_MID));
    // The names arrive only now, after the category has changed. The search that asked for them is
    // over, and the list must hold the category's achievements alone.
    Decode();
    EXPECT_EQ(Listed(), (std::vector<uint32_t>{ACH_TEST_TITLED, ACH_TEST_REPEAT, ACH_TEST_PLAIN}));
}

}  // namespace
