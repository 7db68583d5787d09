// The hints journal: the first category, the category rows and their read
// marks, the list of a category, the search by title, the entries, and the
// scroll to the chosen hint.

#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Text/TextDecoderTestUtil.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/Widgets/Common/InsetView.h"
#include "Game/Ui/Widgets/Dialog/DlgTestUtil.h"
#include "Game/Ui/Widgets/Hint/HintTestUtil.h"
#include "Game/Ui/Widgets/HintsDialog/HintsDialog.h"
#include "Game/Ui/Widgets/HintsDialog/HintsTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <optional>
#include <string>
#include <vector>

namespace {

using Ui::HintsDialog::ICategoryFrame;
using Ui::HintsDialog::IEntryFrame;
using Ui::HintsDialog::IListFrame;

// Opens the journal dialog on a test hint context, presses its rows and types into its search box,
// then reads the result back from the frames and the context's fields. The base fixture leaves
// Open() to the test body, so a test can set category, done or selected first and see how the
// first fill takes them. HintsSearchTest opens the dialog in SetUp() with a decoder that it then
// holds back, and HintsScrollTest puts forty hints into one category. The context has to exist
// before the dialog is created and until its frames are destroyed.
class HintsDialogTest : public CHintTestBase {
protected:
    void SetUp() override {
        CHintTestBase::SetUp();
        // A skipped base leaves m_context empty, which is why TearDown() and the derived fixtures
        // ask IsSkipped() again before they touch it.
        if (IsSkipped())
            return;
        m_context.emplace();
    }
    void TearDown() override {
        if (!IsSkipped()) {
            // The frames go while the context still lives, because their destructors take
            // themselves off its listeners; the check below then proves that none stayed behind.
            FrameDestroyChildren(m_parent);
            Advance();
            EXPECT_TRUE(m_context->listeners.empty()) << "a part of the journal outlived its frame";
            m_context.reset();
        }
        CHintTestBase::TearDown();
    }
    // The dialog gets its native size and is left to settle, because Press() and Listed() work on
    // rectangles, which mean something only after layout. m_page is good until Close().
    void Open() {
        m_dialog = CtlDialogCreate(m_parent, 0x904, 16, 0, HintsDialogProc, nullptr);
        ASSERT_NE(m_dialog, 0u);
        FrameSetPosAndSize(m_dialog, {0, 0}, FrameGetNativeSize(m_dialog));
        DlgTestSettle();
        m_page = CtlDialogGetPage(m_dialog);
    }
    // Destroys the frames only. The context and its chosen category stay, and the reopening test
    // depends on that.
    void Close() {
        FrameDestroy(m_dialog);
        Advance();
        m_dialog = m_page = 0;
    }
    IListFrame* List() const { return CtlInstanceFromFrame<IListFrame>(FrameGetChild(m_page, HINTS_DIALOG_CHILD_LIST)); }
    // The rows lie in a frame list inside an inset view, and the category number is the item's
    // code there, so Row(2) finds the row of category 2 wherever it is sorted.
    uint32_t Row(uint32_t category) const {
        const uint32_t inset = FrameGetChild(m_page, HINTS_DIALOG_CHILD_CATEGORIES);
        return CtlFrameListGetItemFrameId(CtlInstanceFromFrame<Ui::IInsetView>(inset)->GetContentFrame(), category);
    }
    // The listed hints, top first.
    std::vector<uint32_t> Listed() const {
        // The y axis points up, so y1 is an entry's top. Negated, the ascending sort puts the
        // highest first: tops 250 and 300 become -250 and -300, and the entry at 300 leads.
        std::vector<std::pair<float, uint32_t>> found;
        for (const Content::IHintDef* def : m_context->defs) {
            if (const uint32_t entry = List()->GetEntry(def->GetDataId()))
                found.push_back({-FrameGetRect(entry).y1, def->GetDataId()});
        }
        std::sort(found.begin(), found.end());
        std::vector<uint32_t> ids;
        for (const auto& [top, id] : found)
            ids.push_back(id);
        return ids;
    }
    static bool MarkShown(uint32_t frame, uint32_t markCode) {
        const uint32_t mark = FrameGetChild(frame, markCode);
        return mark && FrameIsShown(mark);
    }
    // Clicks the middle of the rectangle, so the frame must be laid out and in view. The Advance()
    // gives the frames a step before the test reads them.
    void Press(uint32_t frame) const {
        const FrameRect rect = FrameGetRect(frame);
        Click({(rect.x0 + rect.x1) / 2, (rect.y0 + rect.y1) / 2});
        Advance();
    }

    std::optional<CHintsTestContext> m_context;
    uint32_t m_dialog = 0;
    uint32_t m_page = 0;
};

TEST_F(HintsDialogTest, TheFirstOpeningSelectsTheFirstCategoryAndAReopeningKeepsTheChosenOne) {
    Open();
    EXPECT_TRUE(UiDialogMgr()->IsDialogOpen(HINTS_DIALOG_ID));
    EXPECT_EQ(m_context->category, 0);
    EXPECT_EQ(Listed(), (std::vector<uint32_t>{HINT_TEST_PLAIN, HINT_TEST_ANCHORED}));
    Press(Row(2));
    EXPECT_EQ(m_context->category, 2);
    EXPECT_EQ(Listed(), (std::vector<uint32_t>{HINT_TEST_KEYED, HINT_TEST_MOVEMENT}));
    // The choice lives in the context and not in the dialog: all frames go here, and the second
    // Open() fills its list from the category 2 left there.
    Close();
    EXPECT_FALSE(UiDialogMgr()->IsDialogOpen(HINTS_DIALOG_ID));
    Open();
    EXPECT_EQ(m_context->category, 2);
    EXPECT_EQ(Listed(), (std::vector<uint32_t>{HINT_TEST_KEYED, HINT_TEST_MOVEMENT}));
}

TEST_F(HintsDialogTest, TheRowsNameTheCategoriesInOrderAndMarkTheReadOnes) {
    // One unread hint is enough to hide a row's mark, so category 0 stays unmarked although its
    // plain hint is done.
    m_context->done = {HINT_TEST_KEYED, HINT_TEST_MOVEMENT, HINT_TEST_PLAIN};
    Open();
    // The text ids of HintsCategoryName() in category order, as strings because Decoded() gives
    // back the id in place of a translated text.
    const std::vector<std::string> names = {"77903", "77803", "26170", "81341", "29963",
                                            "30490", "77929", "98795", "98796"};
    // Lies above any top a row can have, so the first row passes the falling comparison too.
    float previousTop = 1e9f;
    for (uint32_t category = 0; category < HINTS_CATEGORIES; ++category) {
        const uint32_t row = Row(category);
        ASSERT_NE(row, 0u) << category;
        EXPECT_EQ(CtlInstanceFromFrame<ICategoryFrame>(row)->GetCategory(), int32_t(category));
        EXPECT_EQ(Decoded(FrameGetChild(row, HINTS_CATEGORY_CHILD_NAME)), names[category]);
        EXPECT_LT(FrameGetRect(row).y1, previousTop) << "sorted by category, top first";
        previousTop = FrameGetRect(row).y1;
    }
    EXPECT_FALSE(MarkShown(Row(0), HINTS_CATEGORY_CHILD_MARK)) << "the anchored hint is unread";
    EXPECT_FALSE(MarkShown(Row(1), HINTS_CATEGORY_CHILD_MARK)) << "the downed hint is unread";
    EXPECT_TRUE(MarkShown(Row(2), HINTS_CATEGORY_CHILD_MARK)) << "all read";
    EXPECT_TRUE(MarkShown(Row(3), HINTS_CATEGORY_CHILD_MARK)) << "a category without hints";
}

TEST_F(HintsDialogTest, ClickingTheChosenCategoryAgainDoesNotRefillTheList) {
    Open();
    // The entry's frame id is the evidence: Fill() clears the list and creates new entries, so an
    // id that is still there after the press speaks for a list left alone.
    const uint32_t entry = List()->GetEntry(HINT_TEST_PLAIN);
    ASSERT_NE(entry, 0u);
    Press(Row(0));
    EXPECT_EQ(List()->GetEntry(HINT_TEST_PLAIN), entry);
    Press(Row(4));
    EXPECT_TRUE(Listed().empty()) << "no hint of category 4";
}

TEST_F(HintsDialogTest, AReadHintsEntryShowsItsMarkWhenTheContextClosesItAsDone) {
    Open();
    const uint32_t entry = List()->GetEntry(HINT_TEST_PLAIN);
    ASSERT_NE(entry, 0u);
    EXPECT_FALSE(MarkShown(entry, HINTS_ENTRY_CHILD_MARK));
    // OnHintClosed() ignores its dismissOnly flag and asks the context afresh, so the mark follows
    // IsHintDone(): still false after a dismissal, true once the hint is completed.
    m_context->CloseHint(HINT_TEST_PLAIN, true);
    EXPECT_FALSE(MarkShown(entry, HINTS_ENTRY_CHILD_MARK)) << "dismissed, not read";
    m_context->CompleteHint(HINT_TEST_PLAIN);
    EXPECT_TRUE(MarkShown(entry, HINTS_ENTRY_CHILD_MARK));
    EXPECT_FALSE(MarkShown(Row(0), HINTS_CATEGORY_CHILD_MARK)) << "the row follows at its next refresh";
}

TEST_F(HintsDialogTest, AnEntryShowsTitleTextWithItsKeyAndItsPicture) {
    m_context->category = 2;
    Open();
    // The expected key name is taken from the current binding, so the test holds whatever key is
    // bound to that control.
    const std::string autoRun = KeyName(HintFirstOsKey(ConstKeyGetControlByIndex(0)));
    const uint32_t keyed = List()->GetEntry(HINT_TEST_KEYED);
    ASSERT_NE(keyed, 0u);
    EXPECT_EQ(Decoded(FrameGetChild(keyed, HINTS_ENTRY_CHILD_TITLE)), "6002");
    EXPECT_EQ(Decoded(FrameGetChild(keyed, HINTS_ENTRY_CHILD_BODY)), "5002(s1=[" + autoRun + "])");
    const uint32_t image = FrameGetChild(keyed, HINTS_ENTRY_CHILD_IMAGE);
    ASSERT_TRUE(image && FrameIsShown(image));
    EXPECT_EQ(Decoded(FrameGetChild(image, HINT_IMAGE_CHILD_LABEL)), autoRun);
    const FrameRect entry = FrameGetRect(keyed);
    const FrameRect picture = FrameGetRect(image);
    // The 5 is HINTS_ENTRY_INSET_RIGHT of the entry's layout; the two have to change together.
    EXPECT_NEAR(picture.x1, entry.x1 - 5, 0.01f) << "the picture at the right edge";
    EXPECT_LT(FrameGetRect(FrameGetChild(keyed, HINTS_ENTRY_CHILD_BODY)).x1, picture.x0);
    Press(Row(0));
    const uint32_t plain = List()->GetEntry(HINT_TEST_PLAIN);
    ASSERT_NE(plain, 0u);
    // The argument is filled here too, with text 49789 where the keyed hint has its key name.
    EXPECT_EQ(Decoded(FrameGetChild(plain, HINTS_ENTRY_CHILD_BODY)), "5001(s1=[49789])");
    // The picture's frame is created for every entry and hidden by Refresh() when there is no
    // file, so the test asks whether it is shown, not whether it exists.
    EXPECT_FALSE(FrameIsShown(FrameGetChild(plain, HINTS_ENTRY_CHILD_IMAGE))) << "no picture";
}

TEST_F(HintsDialogTest, AnEntryWithoutDefinitionAndARowOutsideTheCategoriesAreAsserted) {
    Open();
    CAssertCatcher asserts;
    CtlInstanceFromFrame<IEntryFrame>(List()->GetEntry(HINT_TEST_PLAIN))->SetHint(nullptr);
    EXPECT_TRUE(asserts.Saw("hintDef"));
    // The categories run from 0 to 8, so 9 is the first value past the end. The setter asserts and
    // returns before it stores anything, and the row still answers 1.
    CtlInstanceFromFrame<ICategoryFrame>(Row(1))->SetCategory(9);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'category'"));
    EXPECT_EQ(CtlInstanceFromFrame<ICategoryFrame>(Row(1))->GetCategory(), 1);
}

// The titles decode one by one (the decoder answers when the test says).
class HintsSearchTest : public HintsDialogTest {
protected:
    void SetUp() override {
        HintsDialogTest::SetUp();
        if (IsSkipped())
            return;
        // While the dialog opens, the decoder answers at once, so the journal's own labels are
        // ready. Afterwards requests wait for Decode(), which lets a test look at the list in
        // between.
        m_titles.m_atOnce = true;
        TextSetDecoder(&m_titles);
        Open();
        m_titles.m_atOnce = false;
    }
    void Search(const std::u16string& text) {
        // The edit field sits inside the edit box of the search summary and needs the focus to get
        // the typed characters. A second Search() types on after the text already there.
        const uint32_t summary = FrameGetChild(m_page, HINTS_DIALOG_CHILD_SEARCH);
        const uint32_t box = FrameGetChild(summary, HINTS_SEARCH_CHILD_EDIT);
        FrameSetFocus(FrameGetChild(box, CTL_EDIT_BOX_CHILD_EDIT));
        Type(text);
        Advance();
    }
    void Decode() {
        m_titles.Finish();
        Advance();
    }

    // Text 6002 decodes to "En 6002", so "en" or "600" is a part of the titles that a search can
    // find.
    CTextTestDecoder m_titles{u"En "};
};

TEST_F(HintsSearchTest, TypingSearchesTheTitlesWithoutCaseAsTheyDecode) {
    Search(u"en 6002");
    EXPECT_EQ(m_context->category, HintClient::HINT_CATEGORY_SEARCH);
    EXPECT_EQ(m_context->searchText, u"en 6002");
    // Fill() has only requested the titles by now; an entry is added when its title arrives.
    EXPECT_TRUE(Listed().empty()) << "nothing before the titles are decoded";
    Decode();
    EXPECT_EQ(Listed(), (std::vector<uint32_t>{HINT_TEST_KEYED}));
}

TEST_F(HintsSearchTest, TheSearchMatchesTitlesOnlyAndKeepsFifteenCharacters) {
    Search(u"5002");
    Decode();
    EXPECT_TRUE(Listed().empty()) << "5002 is a hint's text, not its title";
    Search(u"0123456789abcdefgh");
    // The box still holds 5002, so the typing goes on from there: 4 characters and the first 11 of
    // the new text, 0 to 9 and a, make the fifteen that are kept.
    EXPECT_EQ(m_context->searchText, u"50020123456789a");
}

TEST_F(HintsSearchTest, ATitleDecodedAfterTheCategoryWasChosenAgainIsIgnored) {
    Search(u"en");
    // The title requests are still open at this press. Their answers find category 1 chosen and
    // are dropped; without that check, hints of other categories would join the list, as "en" is
    // in every title.
    Press(Row(1));
    EXPECT_EQ(m_context->category, 1);
    Decode();
    EXPECT_EQ(Listed(), (std::vector<uint32_t>{HINT_TEST_DOWNED}));
}

TEST_F(HintsSearchTest, AnEmptySearchListsEveryHint) {
    m_context->SetSearchText(u"");
    // The list takes a null search text as no filter, so every title that decodes adds its hint.
    ASSERT_EQ(m_context->GetSearchText(), nullptr);
    Decode();
    EXPECT_EQ(Listed().size(), 5u);
}

TEST_F(HintsSearchTest, SearchingAgainWithTheSameTextRefillsTheList) {
    Search(u"en 600");
    Decode();
    EXPECT_EQ(Listed().size(), 5u);
    // The list hears of the repeated search as of a new one: Fill() clears the entries at once and
    // requests the titles again, so nothing is listed until Decode().
    m_context->SetSearchText(u"en 600");
    EXPECT_TRUE(Listed().empty()) << "refilled";
    Decode();
    EXPECT_EQ(Listed().size(), 5u);
}

// Enough hints of one category to scroll.
class HintsScrollTest : public HintsDialogTest {
protected:
    // Takes the place of the base's hints: ids 1 to 40, all of category Other, which SetUp()
    // chooses by its number 8.
    std::string Hints() const override {
        std::string hints;
        for (uint32_t id = 1; id <= 40; ++id)
            hints += "<HintDef Name='Hint" + std::to_string(id) + "' DataId='" + std::to_string(id) +
                     "' Category='Other'><TextBody Id='5001'/><TextSubject Id='6001'/></HintDef>";
        return hints;
    }
    void SetUp() override {
        HintsDialogTest::SetUp();
        if (!IsSkipped())
            m_context->category = 8;
    }
};

TEST_F(HintsScrollTest, TheListScrollsToTheChosenHintOnceItsEntryIsLaidOut) {
    // Set before Open(), because the list looks for the chosen hint when it is created. If the
    // entry has no height then, the scroll waits for a later step, hence the extra Advance().
    m_context->selected = m_context->Def(40);
    Open();
    Advance();
    const uint32_t view = List()->GetView();
    ASSERT_NE(view, 0u);
    const CtlViewScrollInfo info = CtlViewGetScrollInfo(view);
    ASSERT_TRUE(info.present) << "the list is longer than the view";
    EXPECT_GT(info.position, 0u) << "scrolled down to the last hint";
}

TEST_F(HintsScrollTest, WithoutAChosenHintTheListStartsAtItsTop) {
    Open();
    Advance();
    const CtlViewScrollInfo info = CtlViewGetScrollInfo(List()->GetView());
    // A list that fits its view would stand at 0 as well, so the position says something only when
    // there is a range to scroll.
    ASSERT_TRUE(info.present);
    EXPECT_EQ(info.position, 0u);
}

}  // namespace
