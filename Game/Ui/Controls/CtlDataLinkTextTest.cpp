// The data-link text: the tokens of a decoded text as plain pieces, links
// and tokens shown as they stand (a link's name that is no coded text
// among them), literal-run markers; the control's shown text, its links'
// lifetime, hovering and clicks; the filtered text at the chat filter's
// level. Link names and plain text go in as literal parameters.

#include "Game/Ui/Controls/CtlDataLinkText.h"

#include "Engine/Controls/CtlTextBtn.h"
#include "Game/Chat/Cli/CtCliContext.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentTestDef.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Ui/Controls/CtlDataLinkTextTestUtil.h"
#include "Game/Ui/Controls/CtlDialogTestUtil.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Error/ErrorTestUtil.h"
#include "Game/Ui/Widgets/ToolTip/ItemToolTip.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Ui::CtlDataLinks;

// Appears as '#102030' in the expected texts; the top byte is not printed.
constexpr uint32_t DL_TEST_TEXT_COLOR = 0xFF102030;

// A point of interest that answers its name text.
class CDlTestPoint final : public TContentTestDef<Content::IPointOfInterestDef> {
public:
    uint32_t GetDataId() const override { return 0; }
    uint32_t GetFlags() const override { return 0; }
    int32_t GetFloor() const override { return 0; }
    const Content::IMapDef* GetMap() const override { return nullptr; }
    // The hover test expects this text id as the content of the point's tool tip.
    uint32_t GetTextName() const override { return 179817; }
    uint32_t GetType() const override { return 0; }
};

// The item tool tip's page: the item and flags it was opened with.
ItemClient::IItem* s_dlTestToolTipItem = nullptr;
// Starts at a value the test does not expect, so finding 0 later proves that the page was really
// created.
uint32_t s_dlTestToolTipFlags = ~0u;

// On creation, param points to a pointer to the data, hence the double step. The item and flags
// are noted, and every message still goes to the default procedure.
void DlTestItemToolTipProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr && hdr->msgId == FRAME_MSG_CREATE && param) {
        const auto* data = *static_cast<Ui::ToolTip::ItemToolTipData* const*>(param);
        s_dlTestToolTipItem = data->item;
        s_dlTestToolTipFlags = data->flags;
    }
    FrameDefProc(hdr, param, out);
}

// The links every test knows.
void DlTestInstallLinks() {
    // The keys "Item+1/=" and "Npc-2" use the link alphabet's signs besides letters and digits.
    // The two user links differ in locality, and Coin8 has a zero top byte. BadName holds plain
    // characters where a coded text belongs, and NoName is empty, so neither may become a link.
    s_dlTestLinks = {
        {u"Item+1/=", {DATA_LINK_TYPE_ITEM, DlTestName(u"Sword"), 0xFFFF8000, false}},
        {u"Npc-2", {DATA_LINK_TYPE_NPC, DlTestName(u"Keeper"), 0xFF00FF00, false}},
        {u"Skill3", {DATA_LINK_TYPE_SKILL, DlTestName(u"Leap"), 0xFF0000FF, false}},
        {u"Trait4", {DATA_LINK_TYPE_TRAIT, DlTestName(u"Grit"), 0xFF00FFFF, false}},
        {u"Poi5", {DATA_LINK_TYPE_POINT_OF_INTEREST, DlTestName(u"Gate"), 0xFFFFFF00, false}},
        {u"Me6", {DATA_LINK_TYPE_USER, DlTestName(u"Me"), 0xFFAA0000, true}},
        {u"You7", {DATA_LINK_TYPE_USER, DlTestName(u"You"), 0xFFAA0000, false}},
        {u"Coin8", {DATA_LINK_TYPE_COINS, DlTestName(u"5 coins"), 0x00ABCDEF, false}},
        {u"Markup9", {DATA_LINK_TYPE_ITEM, DlTestName(u"<c=#FF0000>Red</c>"), 0xFF808080, false}},
        {u"BadName", {DATA_LINK_TYPE_ITEM, u"Sword", 0xFFFF8000, false}},
        {u"NoName", {DATA_LINK_TYPE_ITEM, u"", 0xFFFF8000, false}},
    };
}

// Tests the building alone, without a control: a decoded text goes in, and the structure of the
// coded text comes out as a string.
class CtlDataLinkBuildTest : public CTestPropContext {
protected:
    void SetUp() override {
        CTestPropContext::SetUp();
        DlTestInstallLinks();
        DataLinkSetDecoder(DlTestDecode);
    }
    void TearDown() override {
        DataLinkSetDecoder(DataLinkDecodeRecord);
        s_dlTestLinks.clear();
        // Links count themselves while alive, so a link that the building neither kept nor
        // released shows up here.
        EXPECT_EQ(s_dlTestLinksAlive, 0);
        CTestPropContext::TearDown();
    }
    // The structure of the shown text; the links it decoded, by type.
    static std::string Build(const char16_t* decoded, std::vector<uint32_t>* types) {
        // The types are read before the release, since the links are deleted by it. The result is
        // also checked to be one valid coded text, whatever the case expects of its structure.
        CtlDataLinks links;
        TextBuffer shown;
        Ui::CtlDataLinkTextBuild(decoded, DL_TEST_TEXT_COLOR, &links, &shown);
        for (IDataLink* link : links)
            types->push_back(link->GetType());
        Ui::CtlDataLinkRelease(&links);
        EXPECT_EQ(links.Count(), 0u);
        EXPECT_TRUE(TextValidateCoded(shown.Ptr())) << ErrorTestRender(shown.Ptr());
        return ErrorTestRender(shown.Ptr());
    }
};

}  // namespace

// Expected texts list the pieces joined by '+': the text id, then its parameters, l for a literal
// and s for a segment. "Buy [Item+1/=] now" gives the empty text 49789, the literal 'Buy ', the
// link piece 177933 with its name in s1, its colour in l2 and its id in l3, and the literal '
// now'.
TEST_F(CtlDataLinkBuildTest, TokensBecomeLinksOrStayAsTheyStand) {
    struct {
        const char* name;
        const char16_t* decoded;
        const char* shown;
        std::vector<uint32_t> types;
    } const cases[] = {
        {"plain text", u"Hello there", "49789+49787(l1='Hello there')", {}},
        {"empty text", u"", "49789", {}},
        {"an item in its colour", u"Buy [Item+1/=] now",
         "49789+49787(l1='Buy ')+177933(s1=[49787(l1='Sword')],l2='#FF8000',l3='0')+49787(l1=' now')",
         {DATA_LINK_TYPE_ITEM}},
        {"link ids count up", u"[Skill3][Trait4]",
         "49789+177933(s1=[49787(l1='Leap')],l2='#0000FF',l3='0')+177933(s1=[49787(l1='Grit')],l2='#00FFFF',l3='1')",
         {DATA_LINK_TYPE_SKILL, DATA_LINK_TYPE_TRAIT}},
        {"an NPC in the text's colour", u"[Npc-2]", "49789+177934(s1=[49787(l1='Keeper')],l2='#102030',l3='0')",
         {DATA_LINK_TYPE_NPC}},
        {"the local user in the link colour", u"[Me6]", "49789+177933(s1=[49787(l1='Me')],l2='#AA0000',l3='0')",
         {DATA_LINK_TYPE_USER}},
        {"another user in the text's colour", u"[You7]", "49789+177934(s1=[49787(l1='You')],l2='#102030',l3='0')",
         {DATA_LINK_TYPE_USER}},
        {"a link colour without alpha: the link colours", u"[Coin8]",
         "49789+177932(s1=[49787(l1='5 coins')],l2='#ABCDEF',l3='0')", {DATA_LINK_TYPE_COINS}},
        {"a token that does not decode", u"a [Nope] b", "49789+49787(l1='a ')+49017(l1='Nope')+49787(l1=' b')", {}},
        {"a character outside the link alphabet", u"[Item 1]", "49789+49787(l1='[Item 1]')", {}},
        {"an empty token", u"[]", "49789+49787(l1='[]')", {}},
        {"an open bracket before a token", u"[[Skill3]",
         "49789+49787(l1='[')+177933(s1=[49787(l1='Leap')],l2='#0000FF',l3='0')", {DATA_LINK_TYPE_SKILL}},
        {"no closing bracket", u"[Skill3", "49789+49787(l1='[Skill3')", {}},
        {"a name that is no coded text", u"[BadName]!", "49789+49017(l1='BadName')+49787(l1='!')", {}},
        {"an empty name", u"[NoName]", "49789+49017(l1='NoName')", {}},
        {"markup in a name stays literal", u"[Markup9]",
         "49789+177933(s1=[49787(l1='<c=#FF0000>Red</c>')],l2='#808080',l3='0')", {DATA_LINK_TYPE_ITEM}},
        {"markup in plain text stays literal", u"<c=#FF0000>x</c>", "49789+49787(l1='<c=#FF0000>x</c>')", {}},
        {"control characters are left out", u"a\tb\x01", "49789+49787(l1='ab')", {}},
    };
    for (const auto& c : cases) {
        std::vector<uint32_t> types;
        EXPECT_EQ(Build(c.decoded, &types), c.shown) << c.name;
        EXPECT_EQ(types, c.types) << c.name;
    }
}

// The decoder marks player text that holds '<' as a literal run; the
// marker goes, the run's text is plain text again (and literal), and its
// tokens are still links.
TEST_F(CtlDataLinkBuildTest, LiteralRunMarkersAreDroppedAndTheirTokensScanned) {
    // Runs are counted in characters after the marker. In "<quote=10><[Skill3]>x" the ten are
    // "<[Skill3]>", so the x comes out as a piece of its own. In "<quote=9><quote=3>abc" the nine
    // are exactly the second marker, which is therefore shown as text.
    struct {
        const char* name;
        const char16_t* decoded;
        const char* shown;
    } const cases[] = {
        {"a run", u"<quote=3>a<b and more", "49789+49787(l1='a<b')+49787(l1=' and more')"},
        {"a token in a run", u"<quote=10><[Skill3]>x", "49789+49787(l1='<')+177933(s1=[49787(l1='Leap')],l2='#0000FF',l3='0')+49787(l1='>')+49787(l1='x')"},
        {"a run splits a token", u"[Ski<quote=4>ll3]", "49789+49787(l1='[Ski')+49787(l1='ll3]')"},
        {"the rest is a run", u"x<QUOTE>[Skill3]<y>", "49789+49787(l1='x')+177933(s1=[49787(l1='Leap')],l2='#0000FF',l3='0')+49787(l1='<y>')"},
        {"a marker inside a run is text", u"<quote=9><quote=3>abc", "49789+49787(l1='<quote=3>')+49787(l1='abc')"},
        {"a count past the end", u"<quote=4294967296>ab", "49789+49787(l1='ab')"},
        {"no number", u"<quote=>ab", "49789+49787(l1='<quote=>ab')"},
        {"not closed", u"<quote=2", "49789+49787(l1='<quote=2')"},
    };
    for (const auto& c : cases) {
        std::vector<uint32_t> types;
        EXPECT_EQ(Build(c.decoded, &types), c.shown) << c.name;
    }
}

// A decoded link whose name fails validation is shown as plain text: no
// assertion, and the link is released.
TEST_F(CtlDataLinkBuildTest, ALinkWithABadNameIsReleasedWithoutAnAssertion) {
    CAssertCatcher catcher;
    std::vector<uint32_t> types;
    // The refused link takes no id: the item after it still gets 0.
    EXPECT_EQ(Build(u"[BadName][Item+1/=]", &types),
              "49789+49017(l1='BadName')+177933(s1=[49787(l1='Sword')],l2='#FF8000',l3='0')");
    EXPECT_EQ(types, std::vector<uint32_t>{DATA_LINK_TYPE_ITEM});
    EXPECT_EQ(catcher.Count(), 0u);
}

using CtlDataLinkDecoderTest = CTestPropContext;

// Runs without the test decoder: a token that the table would know elsewhere gives no link here. A
// link string with a control character is no valid literal, so it asserts and comes back as the
// empty text.
TEST_F(CtlDataLinkDecoderTest, KnowsNoLinkAndShowsATokenAsItStands) {
    EXPECT_EQ(DataLinkDecode(u"Item+1/="), nullptr);
    EXPECT_EQ(ErrorTestRender(DataLinkLiteral(u"Item+1/=")), "49017(l1='Item+1/=')");
    CAssertCatcher catcher;
    EXPECT_EQ(ErrorTestRender(DataLinkLiteral(u"a\x01")), "49789");
    EXPECT_TRUE(catcher.Saw("TextValidateLiteral(linkString)"));
}

namespace {

// Runs the whole control under a parent frame, from the coded text through decoding to the child's
// text, its link buttons and the notifications the parent hears.
class CtlDataLinkTextTest : public CCtlDialogTestBase {
protected:
    // The tool tips' procedures as they were before the test.
    const Ui::ToolTip::ItemToolTipProcs m_savedProcs = Ui::ToolTip::ItemToolTipGetProcs();
    void SetUp() override {
        CCtlDialogTestBase::SetUp();
        TextSetDecoder(&m_links);
        DlTestInstallLinks();
        DataLinkSetDecoder(DlTestDecode);
        // Item and point links answer with these static pointers, which must be set before a hover
        // asks for them and cleared again before the fixture's members go.
        CDlTestLink::s_point = &m_point;
        CDlTestLink::s_item = &m_item;
        // The chat's default level masks; these tests start from chat as it is.
        CtCliContextGet()->SetFilterLevel(0);
    }
    void TearDown() override {
        Ui::ToolTip::ItemToolTipRegisterProcs(m_savedProcs);
        CDlTestLink::s_item = nullptr;
        CDlTestLink::s_point = nullptr;
        DataLinkSetDecoder(DataLinkDecodeRecord);
        s_dlTestLinks.clear();
        CCtlDialogTestBase::TearDown();
        // Checked after the base's teardown, because a control that is still alive holds its links
        // until it is destroyed.
        EXPECT_EQ(s_dlTestLinksAlive, 0);
        // The filter level is chat-wide, so the masking test must not leave it changed.
        CtCliContextGet()->SetFilterLevel(0);
    }
    // Also looks up the child text, which the control makes while it is being created.
    uint32_t MakeText(uint32_t style = 0) {
        m_frame = FrameCreate(m_parent, style, 1, CtlTextDataLinkProc, nullptr);
        FrameSetPosAndSize(m_frame, {100, 100}, {400, 60});
        m_text = FrameGetChild(m_frame, Ui::CTL_DATA_LINK_CHILD_TEXT);
        return m_frame;
    }
    // The literal is wrapped into a coded text, as the control takes nothing else. The control
    // builds its text when the decoding is answered, so time must advance before a test looks at
    // it.
    void SetRaw(const char16_t* literal) {
        CtlInstanceFromFrame<Ui::ICtlTextDataLink>(m_frame)->SetText(
            TextFormat(49787, TEXT_PARAM_LITERAL1, literal, TEXT_PARAM_END));
        Advance();
    }
    // The coded text the child was given, as a piece list; a count of 0 or 1 reads as no text.
    std::string ShownCoded() const {
        TFArray<char16_t> coded;
        CtlInstanceFromFrame<ICtlText>(m_text)->GetCodedText(&coded);
        return coded.Count() > 1 ? ErrorTestRender(coded.Ptr()) : std::string();
    }
    // The child's own decoded text, in which links have become markup carrying id and colour.
    std::u16string Shown() const {
        TFArray<char16_t> text;
        CtlTextGetDecodedText(m_text, &text);
        return text.Count() ? std::u16string(text.Ptr()) : std::u16string();
    }
    // The link button of the link id.
    uint32_t Button(uint32_t linkId) const {
        // Link buttons are told from the text's other children by their child code, and from one
        // another by the link id in their user data. The result is 0 when the id has no button.
        for (uint32_t child = FrameGetRelated(m_text, FRAME_REL_FIRST_CHILD, 0); child;
             child = FrameGetRelated(m_text, FRAME_REL_NEXT_CHILD, child)) {
            if (FrameGetChildCode(child) == CTL_TEXT_CHILD_LINK &&
                uint32_t(reinterpret_cast<uintptr_t>(FrameGetUserData(child))) == linkId)
                return child;
        }
        return 0;
    }

    CDlTestDecoder m_links;
    CDlTestPoint m_point;
    ItemClient::CItem m_item{7};
    uint32_t m_frame = 0;
    uint32_t m_text = 0;
};

}  // namespace

// Takes one control through several texts, checking the count of living links after each, as ids
// and lifetimes are tied to the text being shown.
TEST_F(CtlDataLinkTextTest, TheDecodedTextIsShownWithItsLinks) {
    MakeText();
    SetRaw(u"Take [Item+1/=] to [Npc-2]");
    EXPECT_EQ(ShownCoded(), "49789+49787(l1='Take ')+177933(s1=[49787(l1='Sword')],l2='#FF8000',l3='0')"
                            "+49787(l1=' to ')+177934(s1=[49787(l1='Keeper')],l2='#FFFFFF',l3='1')")
        << "the NPC takes the text style's colour";
    // The piece in the surrounding colour sets the hover colour too; the coloured piece sets just
    // the one.
    EXPECT_EQ(Shown(), u"Take <a=0 color=#FF8000>Sword</a> to <a=1 color=#FFFFFF hoverColor=#FFFFFF>Keeper</a>");
    EXPECT_NE(Button(0), 0u);
    EXPECT_NE(Button(1), 0u);
    EXPECT_EQ(s_dlTestLinksAlive, 2);

    // A colour given to the text is the NPC's.
    const uint32_t color = 0xFF405060;
    // The colour is written into the text when it is built, so the text set next is the one that
    // shows it.
    FrameSendMsg(m_frame, CTL_TEXT_MSG_SET_TEXT_COLOR, const_cast<uint32_t*>(&color), nullptr);
    SetRaw(u"[Npc-2]");
    EXPECT_EQ(ShownCoded(), "49789+177934(s1=[49787(l1='Keeper')],l2='#405060',l3='0')");
    EXPECT_EQ(s_dlTestLinksAlive, 1) << "the links of the text before are released";

    // Message 90 sets the text too.
    const char16_t* raw = TextFormat(49787, TEXT_PARAM_LITERAL1, u"plain", TEXT_PARAM_END);
    // Goes through the control's message handler instead of the interface. The new text has no
    // tokens, so no link may be left alive.
    FrameSendMsg(m_frame, Ui::CTL_DATA_LINK_MSG_SET_TEXT, const_cast<char16_t*>(raw), nullptr);
    Advance();
    EXPECT_EQ(Shown(), u"plain");
    EXPECT_EQ(s_dlTestLinksAlive, 0);

    // A text with a link again, so that the destruction below has something to release.
    SetRaw(u"[Skill3]");
    FrameDestroy(m_frame);
    EXPECT_EQ(s_dlTestLinksAlive, 0) << "the control's end releases its links";
}

// Another language decodes the text again and builds its links anew.
TEST_F(CtlDataLinkTextTest, ALanguageChangeBuildsTheTextAgain) {
    MakeText();
    SetRaw(u"[Skill3]");
    EXPECT_EQ(Shown(), u"<a=0 color=#0000FF>Leap</a>");
    // The living link holds its own copy of the name, so "Saut" can appear only if the token was
    // decoded anew.
    s_dlTestLinks[u"Skill3"].name = DlTestName(u"Saut");
    FrameSetLanguage(2, FRAME_LANG_KEEP_LAYOUT);
    Advance();
    EXPECT_EQ(Shown(), u"<a=0 color=#0000FF>Saut</a>");
    // One, not two: the link built for the first language was released before the rebuild.
    EXPECT_EQ(s_dlTestLinksAlive, 1);
    // Puts the language back for the tests that follow.
    FrameSetLanguage(0, FRAME_LANG_KEEP_LAYOUT);
}

// Hovering opens the link's tool tip under its button: a point of
// interest's name in a text tool tip, an item its registered item tool tip
// (the item, flags off); skills and traits ask their tool tips, which open
// none yet; other links have none.
TEST_F(CtlDataLinkTextTest, HoveringALinkOpensItsToolTip) {
    // registered tells whether an item tool tip procedure is set for the case. The item appears
    // both ways: with a procedure its tip opens, without one nothing does. The point of interest
    // needs none, as its tip is a text tool tip.
    struct {
        const char16_t* token;
        bool registered;
        bool opens;
    } const cases[] = {
        {u"[Poi5]", false, true},     {u"[Item+1/=]", true, true}, {u"[Item+1/=]", false, false},
        {u"[Skill3]", true, false},   {u"[Trait4]", true, false},  {u"[Npc-2]", true, false},
        {u"[Me6]", true, false},
    };
    MakeText();
    for (const auto& c : cases) {
        const std::string name(c.token, c.token + std::char_traits<char16_t>::length(c.token));
        Ui::ToolTip::ItemToolTipRegisterProcs({c.registered ? DlTestItemToolTipProc : nullptr, nullptr});
        s_dlTestToolTipItem = nullptr;
        SetRaw(c.token);
        // Takes the notices heard so far, so that the check at the end of the case sees those of
        // hovering alone.
        Notices();
        const uint32_t button = Button(0);
        ASSERT_NE(button, 0u);
        // The param tells leaving, 0, from entering, 1. Leaving is tried first, while there is no
        // tip that could hide a wrong opening.
        FrameNotify(button, CTL_TEXT_BTN_NOTIFY_MOUSE_OVER, 0, nullptr);
        EXPECT_EQ(FrameGetChild(button, 0), 0u) << "leaving opens nothing";
        FrameNotify(button, CTL_TEXT_BTN_NOTIFY_MOUSE_OVER, 1, nullptr);
        const uint32_t tip = FrameGetChild(button, 0);
        EXPECT_EQ(tip != 0, c.opens) << name;
        // The string view makes this compare characters; two plain pointers would compare
        // addresses.
        if (tip && c.token == std::u16string_view(u"[Poi5]")) {
            uint32_t content = 0;
            // The text control sits inside the tip's page, so the page is asked for it.
            FrameSendMsg(CtlDialogGetPage(tip), CTL_TOOLTIP_MSG_GET_CONTENT, nullptr, &content);
            TFArray<char16_t> coded;
            CtlInstanceFromFrame<ICtlText>(content)->GetCodedText(&coded);
            EXPECT_EQ(ErrorTestRender(coded.Ptr()), "179817");
        } else if (tip) {
            // The registered procedure noted what it was created with: the link's own item, and
            // flags of 0.
            EXPECT_EQ(s_dlTestToolTipItem, &m_item) << name;
            EXPECT_EQ(s_dlTestToolTipFlags, 0u) << name;
        }
        // The tip is the button's child 0, the very place the next case looks at, so it must be
        // gone by then.
        if (tip)
            FrameDestroy(tip);
        EXPECT_TRUE(Heard().empty()) << "hovering is not passed on";
    }
    // A link id the text does not know opens nothing.
    SetRaw(u"[Poi5]");
    // Reports entering link 1 while the text has just link 0, so the lookup by id gives no link.
    // The notice is sent as if by the text itself, since no button exists for such an id.
    CtlTextHoverMsg unknown = {1, 1, Button(0), 0};
    FrameNotify(m_text, CTL_TEXT_NOTIFY_HOVER, 0, &unknown);
    EXPECT_EQ(FrameGetChild(Button(0), 0), 0u);
}

// A click tells the parent which link and which click; a token shown as
// it stands is no link.
TEST_F(CtlDataLinkTextTest, AClickTellsTheParentOfTheLink) {
    MakeText();
    // [Nope] does not decode and uses up no id, so the trait is 0, the skill is 1, and there is no
    // button 2.
    SetRaw(u"[Nope] [Trait4] [Skill3]");
    EXPECT_EQ(Button(2), 0u);
    const uint32_t button = Button(1);
    ASSERT_NE(button, 0u);
    Notices();
    // One past the last type, so it can match no link if the click never arrives.
    uint32_t type = DATA_LINK_TYPES;
    CtlTextMouseMsg mouse = {};
    // Runs while the parent is being notified. The click message lives just that long, so its
    // contents are copied out here rather than read afterwards.
    s_ctlTextTestActions[Ui::CTL_DATA_LINK_NOTIFY_CLICK] = [&] {
        const auto* click = static_cast<const Ui::CtlDataLinkClickMsg*>(s_ctlTextTestData);
        type = click->link->GetType();
        mouse = *click->click;
    };
    // The param 2 is the mouse button, which must come through as mouse.button.
    FrameNotify(button, CTL_TEXT_BTN_NOTIFY_ACTIVATED, 2, nullptr);
    const CtlDialogTestNotices heard = Notices();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].notifyId, Ui::CTL_DATA_LINK_NOTIFY_CLICK);
    EXPECT_EQ(type, DATA_LINK_TYPE_SKILL);
    EXPECT_EQ(mouse.linkId, 1u);
    EXPECT_EQ(mouse.button, 2u);
    // The text's other notifications go on as they come.
    FrameNotify(m_text, CTL_TEXT_NOTIFY_REPLACED, 7, nullptr);
    EXPECT_EQ(Notices(), (CtlDialogTestNotices{{CTL_TEXT_NOTIFY_REPLACED, 7}}));
}

// The filtered text masks listed words at the user's level, and again when
// the level changes; its links stay links.
TEST_F(CtlDataLinkTextTest, TheFilteredTextFollowsTheFilterLevel) {
    MakeText(Ui::CTL_DATA_LINK_STYLE_FILTERED);
    SetRaw(u"what the fuck [Skill3]");
    EXPECT_EQ(Shown(), u"what the fuck <a=0 color=#0000FF>Leap</a>");
    // No text is set again here: the level change alone must bring the masked version, with a dash
    // for each of the word's four letters.
    CtCliContextGet()->SetFilterLevel(1);
    Advance();
    EXPECT_EQ(Shown(), u"what the ---- <a=0 color=#0000FF>Leap</a>");
    // Masking must leave the link markup whole, or the button would be lost.
    EXPECT_NE(Button(0), 0u);
    SetRaw(u"fuck [Skill3]");
    EXPECT_EQ(Shown(), u"---- <a=0 color=#0000FF>Leap</a>") << "a new text at the level";
    // Back at level 0 the word returns, so masking may not overwrite the text the control was
    // given.
    CtCliContextGet()->SetFilterLevel(0);
    Advance();
    EXPECT_EQ(Shown(), u"fuck <a=0 color=#0000FF>Leap</a>");
}
