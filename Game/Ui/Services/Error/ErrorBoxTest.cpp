// The error boxes: which box each show function makes with which text,
// title and buttons, what the boxes tell their owner, and the web links.

#include "Game/Ui/Services/Error/Error.h"
#include "Game/Ui/Services/Error/ErrorInt.h"
#include "Game/Ui/Services/Error/ErrorTestUtil.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Gr/Dev/GrDdiTestUtil.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Game/Chat/Cli/CtCliContext.h"
#include "Game/Ui/Controls/CtlMessageBox.h"
#include "Services/Url/UrlTestOpener.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

// Exercises the error boxes end to end: a show function makes a box under the fixture's parent
// frame, and the tests read the box back or act on it. The frames nest as parent, box, dialog,
// page, with the body text, icon and buttons on the page, and the small fixture helpers walk that
// path. Since the fixture's decoder turns coded strings into their structure, expected texts are
// ids with parameters and not sentences. Tests that act on a box follow one order: show,
// Advance(), empty the notices, act, then compare notices and frame validity.
constexpr uint32_t ERROR_TEST_CODE = 5;

class ErrorBoxTest : public CErrorTest {
protected:
    // Finds the box by the child code given to the show function, so comparing it with the
    // returned id proves that the box was put under the right parent and code.
    uint32_t Box() const { return FrameGetChild(m_parent, ERROR_TEST_CODE); }
    static uint32_t Dialog(uint32_t box) { return FrameGetChild(box, 0); }
    static uint32_t Page(uint32_t box) { return CtlDialogGetPage(Dialog(box)); }
    static uint32_t Button(uint32_t box, uint32_t code) { return FrameGetChild(Page(box), code); }
    // The body, the title ("" for none) and the labels of the buttons shown.
    static std::vector<std::string> Shown(uint32_t box) {
        // The title frame may not exist, and then id 0 gives "". A title frame holding no text
        // would read the same way.
        const uint32_t title = FrameGetChild(Dialog(box), CHILD_TITLE);
        std::vector<std::string> shown = {Decoded(FrameGetChild(Page(box), CTL_MESSAGE_BOX_CHILD_TEXT)),
                                          title ? Decoded(title) : std::string()};
        // Accept comes before cancel, which fixes the order of the expected strings. A missing
        // button is skipped, so a one-button box gives three strings and a two-button box four.
        for (const uint32_t code : {CTL_MESSAGE_BOX_CHILD_ACCEPT, CTL_MESSAGE_BOX_CHILD_CANCEL}) {
            if (const uint32_t button = Button(box, code)) {
                TFArray<char16_t> label;
                CtlBtnGetLabel(button, &label);
                // An empty array is not read through Ptr(). Narrowing char by char on the next
                // line loses nothing here, because the test decoder writes plain ASCII.
                const std::u16string text = label.Count() ? std::u16string(label.Ptr()) : std::u16string();
                shown.push_back(std::string(text.begin(), text.end()));
            }
        }
        return shown;
    }
};

const NetAddress ERROR_BOX_TEST_SERVER = [] {
    NetAddress address{};
    AddressSetIPv4(&address, 0x0A010203, 6112);
    return address;
}();

}  // namespace

// The one-button box shows the text with the code suffix; code 104 asks in
// the two-button box without it.
TEST_F(ErrorBoxTest, EachShowMakesItsBox) {
    struct Case {
        const char* name;
        std::function<uint32_t(uint32_t parent)> show;
        std::vector<std::string> shown;
    };
    // For code 3 the table gives 48070, and 49122 then wraps it with the suffix '3:11:2:42:101':
    // code, server, module, line and product. The strings after the body are the title, empty in
    // these rows, and the button labels: 48058 for the first button, 49022 for the second where
    // there is one.
    const Case cases[] = {
        {"code 3", [](uint32_t p) { return ErrorShow(p, ERROR_TEST_CODE, ErrorRecord{{3, 11, 2, 42}}); },
         {"49122(s1=[48070],l2='3:11:2:42:101')", "", "48058"}},
        {"unknown code", [](uint32_t p) { return ErrorShow(p, ERROR_TEST_CODE, ErrorRecord{{777, 0, 0, 0}}); },
         {"49122(s1=[48915],l2='777:0:0:0:101')", "", "48058"}},
        {"code 104", [](uint32_t p) { return ErrorShow(p, ERROR_TEST_CODE, ErrorRecord{{104, 1, 2, 3}}); },
         {"46765", "", "48058", "49022"}},
        {"kind 14 code 104",
         [](uint32_t p) { return ErrorShowForKind(p, ERROR_TEST_CODE, 14, ErrorRecord{{104, 1, 2, 3}}); },
         {"46765", "", "48058", "49022"}},
        {"kind 14 code 8 names the address once",
         [](uint32_t p) {
             // Kind 14 is a kind with an address, but the text of code 8 already holds it as
             // segment 1 of 49412. The row expects no further wrapping in 49388, which would show
             // the address twice.
             return ErrorShowForKind(p, ERROR_TEST_CODE, 14,
                                     ErrorRecord{{8, 0, 0, 0}, nullptr, 0, ERROR_BOX_TEST_SERVER});
         },
         {"49122(s1=[49412(s1=[49787(l1='10.1.2.3:6112')])],l2='8:0:0:0:101')", "", "48058"}},
        {"kind 14 code 8 without an address",
         [](uint32_t p) { return ErrorShowForKind(p, ERROR_TEST_CODE, 14, ErrorRecord{{8, 0, 0, 0}}); },
         {"49122(s1=[49174],l2='8:0:0:0:101')", "", "48058"}},
        {"kind 30 appends its address",
         [](uint32_t p) {
             // Kind 30 has no row in the kind table, so the body is code 5's text 47151, and the
             // address becomes segment 2 of 49388.
             return ErrorShowForKind(p, ERROR_TEST_CODE, 30,
                                     ErrorRecord{{5, 0, 0, 0}, nullptr, 0, ERROR_BOX_TEST_SERVER});
         },
         {"49122(s1=[49388(s1=[47151],s2=[49787(l1='10.1.2.3:6112')])],l2='5:0:0:0:101')", "", "48058"}},
        {"kind 31 has no address",
         [](uint32_t p) {
             // The same record as in the row before, but this kind is not among those with an
             // address, so the address in the record must not show.
             return ErrorShowForKind(p, ERROR_TEST_CODE, ERROR_KIND_ACCOUNT,
                                     ErrorRecord{{5, 0, 0, 0}, nullptr, 0, ERROR_BOX_TEST_SERVER});
         },
         {"49122(s1=[47151],l2='5:0:0:0:101')", "", "48058"}},
        {"with text",
         [](uint32_t p) { return ErrorShowWithText(p, ERROR_TEST_CODE, ErrorRecord{{25, 0, 0, 0}}, u"Ours"); },
         {"49122(s1=[47973(l1='Ours')],l2='25:0:0:0:101')", "", "48058"}},
        {"with text code 104 keeps its suffix",
         [](uint32_t p) { return ErrorShowWithText(p, ERROR_TEST_CODE, ErrorRecord{{104, 0, 0, 0}}, u"x"); },
         {"49122(s1=[46765],l2='104:0:0:0:101')", "", "48058", "49022"}},
        {"ready text", [](uint32_t p) { return ErrorShowText(p, ERROR_TEST_CODE, TextGetCoded(48101), false, false); },
         {"48101", "", "48058"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t box = c.show(m_parent);
        // Ends the test at once when no box was made, since the steps below need a real frame.
        ASSERT_NE(box, 0u);
        EXPECT_EQ(box, Box());
        EXPECT_TRUE(FrameTestStyles(box, FRAME_STYLE_ROOT_CHILD));
        Advance();
        EXPECT_EQ(Shown(box), c.shown);
        // Frees the child code under m_parent, which the next case uses again.
        FrameDestroy(box);
    }
}

// The box stays open (its owner or the box ends it) with the error icon;
// the first flag drops the icon, the second widens the box.
TEST_F(ErrorBoxTest, TheReadyTextsFlagsChooseTheLook) {
    struct Case {
        bool first, second;
        uint32_t styles;
    };
    const Case cases[] = {
        {false, false, CTL_MESSAGE_BOX_STYLE_STAY_OPEN | CTL_MESSAGE_BOX_STYLE_ICON_IMAGE0},
        {true, false, CTL_MESSAGE_BOX_STYLE_STAY_OPEN},
        {false, true, CTL_MESSAGE_BOX_STYLE_STAY_OPEN | CTL_MESSAGE_BOX_STYLE_ICON_IMAGE0 | CTL_MESSAGE_BOX_STYLE_WIDE},
        {true, true, CTL_MESSAGE_BOX_STYLE_STAY_OPEN | CTL_MESSAGE_BOX_STYLE_WIDE},
    };
    // The mask takes in the icon styles as a group and not just IMAGE0, so a different icon would
    // fail the comparison as well.
    const uint32_t looks = CTL_MESSAGE_BOX_STYLE_STAY_OPEN | CTL_MESSAGE_BOX_STYLE_ICONS | CTL_MESSAGE_BOX_STYLE_WIDE;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << c.second);
        const uint32_t box = ErrorShowText(m_parent, ERROR_TEST_CODE, TextGetCoded(1), c.first, c.second);
        EXPECT_EQ(FrameTestStyles(Page(box), looks), c.styles);
        // Checks the icon frame itself besides the style bit: it must exist exactly when the first
        // flag is false.
        EXPECT_EQ(FrameGetChild(Page(box), CTL_MESSAGE_BOX_CHILD_ICON) != 0, !c.first);
        FrameDestroy(box);
    }
}

// Its button or the game pad's button 2 tells the owner 3 and ends the box;
// an owner that ends the box itself is not troubled.
TEST_F(ErrorBoxTest, TheOneButtonBoxEndsOnItsButtonOrTheGamePad) {
    const struct {
        const char* name;
        std::function<void(uint32_t box)> end;
    } ends[] = {
        {"button", [](uint32_t box) { CtlBtnClick(Button(box, CTL_MESSAGE_BOX_CHILD_ACCEPT)); }},
        {"game pad",
         [](uint32_t) {
             // A full press: down with value 1, then up with value 0. The event goes to the frame
             // system and not to a given box, which is why the lambda leaves its argument unnamed.
             for (const uint32_t id : {EVENT_OS_PAD_DOWN, EVENT_OS_PAD_UP}) {
                 const EvtOsPadPayload payload{0, 2, id == EVENT_OS_PAD_DOWN ? 1.0f : 0.0f};
                 uint32_t stop = 0;
                 const EvtRecord record{EVT_FLAG_LIVE, id, sizeof(payload), &stop, nullptr};
                 FrameOnPadEvent(&record, &payload);
             }
         }},
    };
    for (const auto& e : ends) {
        // Each way of ending runs twice, without and with an owner that destroys the box in answer
        // to the notice. In both runs there must be one notice and no box left.
        for (const bool ownerEnds : {false, true}) {
            SCOPED_TRACE(testing::Message() << e.name << ownerEnds);
            const uint32_t box = ErrorShow(m_parent, ERROR_TEST_CODE, ErrorRecord{{3, 0, 0, 0}});
            Advance();
            // The result is dropped, so that the comparison below sees only what ending the box
            // caused.
            Notices();
            if (ownerEnds)
                s_ctlTextTestActions[ERROR_NOTIFY_CLOSED] = [box] { FrameDestroy(box); };
            e.end(box);
            EXPECT_EQ(Notices(), (CtlDialogTestNotices{{ERROR_NOTIFY_CLOSED, 0}}));
            EXPECT_FALSE(FrameIsValid(box));
            // The action holds the id of a box that is gone. Left in place, it would run again for
            // the next way of ending, whose first run expects an owner that does nothing.
            s_ctlTextTestActions.clear();
        }
    }
}

TEST_F(ErrorBoxTest, TheTwoButtonBoxAcceptsWithItsFirstButton) {
    // The accept child means different things in the two boxes: here it tells
    // ERROR_NOTIFY_ACCEPTED, in the one-button box ERROR_NOTIFY_CLOSED. Cancel tells what the
    // single button tells. Either button ends the box, so each case shows a new one.
    const struct {
        uint32_t button, notify;
    } cases[] = {{CTL_MESSAGE_BOX_CHILD_ACCEPT, ERROR_NOTIFY_ACCEPTED}, {CTL_MESSAGE_BOX_CHILD_CANCEL, ERROR_NOTIFY_CLOSED}};
    for (const auto& c : cases) {
        const uint32_t box = ErrorShow(m_parent, ERROR_TEST_CODE, ErrorRecord{{104, 0, 0, 0}});
        Advance();
        Notices();
        CtlBtnClick(Button(box, c.button));
        EXPECT_EQ(Notices(), (CtlDialogTestNotices{{c.notify, 0}})) << c.button;
        EXPECT_FALSE(FrameIsValid(box));
    }
}

// The links of an error text open the support pages; with a device the
// game window is minimised first.
TEST_F(ErrorBoxTest, LinksOpenTheSupportPagesAfterMinimising) {
    UrlSetLanguage(0);
    CUrlTestOpener opener;
    CGrTestDriver driver;
    CIGrDevice* device = GrDevCreate(0, 0);
    ASSERT_TRUE(device);
    const uint32_t box = ErrorShow(m_parent, ERROR_TEST_CODE, ErrorRecord{{3, 0, 0, 0}});
    Advance();
    const struct {
        uint32_t link;
        unsigned urlId;
    } cases[] = {{1, URL_ID_SUPPORT}, {2, URL_ID_SUPPORT_NETWORK_NEWS}};
    for (const auto& c : cases) {
        char url[256];
        UrlFormatId(c.urlId, sizeof(url), url);
        // Without this, the minimise command recorded for the first link would also satisfy the
        // check for the second.
        driver.ClearRecords();
        CtlTextMouseMsg link{c.link, 0};
        // Sends the notice a link would cause straight from the dialog, so no mouse position or
        // text layout is involved.
        FrameNotify(Dialog(box), CTL_MESSAGE_BOX_NOTIFY_LINK, 0, &link);
        const std::vector<std::string> run = opener.NextRun();
        EXPECT_EQ(run, (std::vector<std::string>{"1", url})) << c.link;
        const std::vector<uint32_t> types = driver.Types();
        // Searches the recorded commands instead of comparing the whole list, so other commands of
        // the device do not matter.
        EXPECT_NE(std::find(types.begin(), types.end(), uint32_t(GR_CMD_MINIMIZE)), types.end()) << c.link;
    }
    EXPECT_TRUE(FrameIsValid(box)) << "a link leaves the box open";
    FrameDestroy(box);
    GrDevRelease(device);
}

// Records the chat lines it is given.
class CErrorTestChat final : public ChatClient::IContext {
public:
    // Keeps the channel and display type and drops the text arguments, so the test does not check
    // what the line says.
    void AddLine(uint32_t channel, uint32_t displayType, const char16_t*, const char16_t*, const uint8_t*) override {
        lines.push_back({channel, displayType});
    }
    uint32_t GetFilterLevel() const override { return 0; }
    void SetFilterLevel(uint32_t) override {}
    void AddNotify(ChatClient::IContextNotify*) override {}
    void RemoveNotify(ChatClient::IContextNotify*) override {}
    std::vector<std::pair<uint32_t, uint32_t>> lines;
};

TEST_F(ErrorBoxTest, OnlyCode3015GoesToTheChat) {
    CErrorTestChat chat;
    CtCliContextSet(&chat);
    EXPECT_TRUE(ErrorPostToChat(ErrorRecord{{3015, 0, 0, 0}}));
    EXPECT_FALSE(ErrorPostToChat(ErrorRecord{{3014, 0, 0, 0}}));
    // Unhooks the context before the local chat object goes out of scope.
    CtCliContextSet(nullptr);
    // One entry covers both calls: code 3015 added a single line with channel 4 and display type
    // 6, and code 3014 added none.
    EXPECT_EQ(chat.lines, (std::vector<std::pair<uint32_t, uint32_t>>{{4, 6}}));
}
