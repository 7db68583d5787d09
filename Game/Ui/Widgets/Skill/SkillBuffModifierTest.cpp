// The buff modifier display: the percentage types, names and icons by type
// and profession, the compact and long texts, and the widget: nothing until
// a type is set, the forms, the attention animation on a change of value
// alone, the hover tool tip with the long form, an unknown mode.

#include "Game/Ui/Widgets/Skill/SkillBuffModifier.h"

#include "Engine/Frame/FrameInt.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/AgentStatus/AsTestUtil.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Written out again because the widget's own constant sits in an unnamed namespace of another
// source file.
constexpr char BUFF_MODIFIER_TEST_BAD_TYPE[] = "No valid case for switch variable 'evalType'";

TEST(SkillBuffModifierTypeTest, PercentageTypes) {
    // The cases sit on both sides of the list's edges: 20 is in while 19 and 21 are out, and 39
    // and 40 are in while 41 is out.
    const std::pair<uint32_t, bool> cases[] = {
        {0, false}, {19, false}, {20, true}, {21, false}, {29, true}, {33, true}, {35, false},
        {39, true}, {40, true}, {41, false}, {48, true}, {49, true}, {52, false},
    };
    for (const auto& [type, percent] : cases)
        EXPECT_EQ(SkillBuffModifierIsPercent(type), percent) << type;
    CAssertCatcher asserts;
    // 53 is the first value past the range and also NONE; it has to assert and still answer false.
    EXPECT_FALSE(SkillBuffModifierIsPercent(53));
    EXPECT_TRUE(asserts.Saw(BUFF_MODIFIER_TEST_BAD_TYPE));
}

TEST(SkillBuffModifierTypeTest, NamesAndIconsByTypeAndProfession) {
    // Types 0 and 1 check that a pair shares one row. The attribute rows use profession 10 to show
    // that they ignore it, while 29, 38 and 39 appear with several professions because their names
    // depend on it.
    const struct {
        uint32_t type, profession, name, icon;
    } cases[] = {
        {0, 10, 78179, 156600},  {1, 10, 78179, 156600},  {3, 10, 130841, 156602}, {4, 10, 168874, 156606},
        {7, 10, 20124, 66722},   {8, 10, 24207, 156609},  {11, 10, 24208, 156612}, {12, 10, 56267, 156613},
        {28, 4, 187501, 156610}, {29, 8, 187902, 156608}, {29, 2, 187872, 156614}, {33, 10, 187876, 156599},
        {34, 10, 187877, 156601}, {38, 2, 187893, 156614}, {38, 3, 187881, 156604}, {39, 1, 187897, 156605},
        {39, 3, 187895, 156604}, {39, 5, 187896, 156611}, {39, 6, 187894, 156603}, {39, 7, 205344, 156607},
        {39, 4, 187882, 156610}, {41, 4, 187883, 156610},
    };
    CAssertCatcher asserts;
    for (const auto& c : cases) {
        EXPECT_EQ(SkillBuffModifierNameText(c.type, c.profession), c.name) << c.type << " " << c.profession;
        EXPECT_EQ(SkillBuffModifierIcon(c.type, c.profession), c.icon) << c.type << " " << c.profession;
    }
    // Checked before the refused cases below, which assert on purpose.
    EXPECT_EQ(asserts.Count(), 0u);
    // 14 is the first type after the attribute pairs. 28 and 41 are known types that take the
    // profession's icon, so they fail with the profession's message and not the type's.
    const struct {
        uint32_t type, profession;
        const char* assertion;
    } refused[] = {
        {14, 2, BUFF_MODIFIER_TEST_BAD_TYPE},
        {52, 2, BUFF_MODIFIER_TEST_BAD_TYPE},
        {28, 10, "No valid case for switch variable 'profession'"},
        {41, 0, "No valid case for switch variable 'profession'"},
    };
    for (const auto& c : refused) {
        // A new catcher for each case keeps one case's assertion from passing for the next one's.
        CAssertCatcher caught;
        EXPECT_EQ(SkillBuffModifierIcon(c.type, c.profession), 0u) << c.type;
        EXPECT_TRUE(caught.Saw(c.assertion)) << c.type;
    }
    CAssertCatcher caught;
    EXPECT_EQ(SkillBuffModifierNameText(14, 2), 0u);
    EXPECT_TRUE(caught.Saw(BUFF_MODIFIER_TEST_BAD_TYPE));
}

// Each test starts with a widget that has had no mode or modifier set, so it is in the long form
// with the empty text.
class SkillBuffModifierTest : public CCtlSkinTestBase {
protected:
    void SetUp() override {
        CCtlSkinTestBase::SetUp();
        // A skipped test leaves m_frame at 0, which TearDown checks before destroying it.
        if (IsSkipped())
            return;
        m_frame = FrameCreate(m_parent, 0, 1, SkillDescriptionBuffModifierProc, nullptr);
        FrameSetPosAndSize(m_frame, {10, 10}, {300, 40});
    }
    void TearDown() override {
        // The widget goes before the base class takes down what SetUp prepared, the reverse of the
        // order of creation.
        if (m_frame)
            FrameDestroy(m_frame);
        CCtlSkinTestBase::TearDown();
    }
    Ui::ISkillDescriptionBuffModifier* Widget() const {
        return CtlInstanceFromFrame<Ui::ISkillDescriptionBuffModifier>(m_frame);
    }
    // Takes the widget as an argument because the tool tip's content is read with it too.
    static std::string Shown(uint32_t widget) {
        return AgentStatusTestShown(FrameGetChild(widget, SKILL_BUFF_MODIFIER_CHILD_TEXT));
    }
    uint32_t Image() const { return FrameGetChild(m_frame, SKILL_BUFF_MODIFIER_CHILD_IMAGE); }
    std::u16string ImageName() const {
        const char16_t* name = CtlInstanceFromFrame<Ui::ISimpleImageFrame>(Image())->GetImageName();
        // A cleared picture has a null name, which a string cannot be built from.
        return name ? name : u"";
    }
    uint32_t Attention() const { return FrameGetChild(m_frame, SKILL_BUFF_MODIFIER_CHILD_ATTENTION); }
    // The long form the hover tool tip shows; empty without one.
    std::string ToolTipShown() const {
        const uint32_t dialog = FrameGetChild(m_frame, SKILL_BUFF_MODIFIER_CHILD_TOOL_TIP);
        if (!dialog)
            return {};
        // Follows the widget's own path from dialog to page to content. The content is a buff
        // modifier as well, so its text has the same child code.
        uint32_t content = 0;
        FrameSendMsg(CtlDialogGetPage(dialog), CTL_TOOLTIP_MSG_GET_CONTENT, nullptr, &content);
        return content ? Shown(content) : std::string();
    }

    uint32_t m_frame = 0;
};

TEST_F(SkillBuffModifierTest, TheTextsOfEachForm) {
    // 2.2 rounds up to 3 and -5.5 to 6, the sign showing in the text id alone; 0 takes the
    // positive text. The last row has value 30 but no type, so no number appears.
    const struct {
        uint32_t type, profession;
        float value;
        const char* compact;
        const char* full;
    } cases[] = {
        {29, 8, 2.2f, "190055(n1=3)", "187905(s1=[187902],n1=3)"},
        {6, 2, -30, "190052(n1=30)", "187904(s1=[20124],n1=30)"},
        {12, 2, 0, "190053(n1=0)", "187903(s1=[56267],n1=0)"},
        {33, 2, -5.5f, "190054(n1=6)", "187906(s1=[187876],n1=6)"},
        {53, 2, 30, "49800", "49800"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ErrorTestRender(SkillBuffModifierCompactText(c.type, c.value)), c.compact) << c.type;
        EXPECT_EQ(ErrorTestRender(SkillDescriptionBuffModifierGetText(c.type, c.profession, c.value)), c.full)
            << c.type;
    }
}

// A fresh widget is the long form of nothing; the compact form shows the
// icon, takes the mouse and counts the icon in its size.
TEST_F(SkillBuffModifierTest, TheFormsShowWhatTheyShould) {
    CAssertCatcher asserts;
    EXPECT_EQ(Shown(m_frame), "49800");
    EXPECT_FALSE(FrameIsShown(Image()));
    EXPECT_EQ(FrameIdGet(m_frame)->mouseFlags, 0u);
    Widget()->SetDisplayMode(SKILL_BUFF_MODIFIER_MODE_COMPACT);
    Widget()->SetModifier(SKILL_BUFF_MODIFIER_EVAL_MAXIMUM_ENERGY_PERCENT, 2.2f, 8);
    EXPECT_EQ(Shown(m_frame), "190055(n1=3)");
    EXPECT_TRUE(FrameIsShown(Image()));
    EXPECT_EQ(ImageName(), CUiArtName(156608).Get());
    EXPECT_EQ(FrameIdGet(m_frame)->mouseFlags, 0x17u);
    // Kept for comparison after a round trip through the long form, when the icon must count
    // towards the width again.
    const float compactWidth = FrameGetNativeSize(m_frame).x;
    Widget()->SetDisplayMode(SKILL_BUFF_MODIFIER_MODE_LONG);
    EXPECT_EQ(Shown(m_frame), "187905(s1=[187902],n1=3)");
    EXPECT_FALSE(FrameIsShown(Image()));
    EXPECT_EQ(FrameIdGet(m_frame)->mouseFlags, 0u);
    Widget()->SetDisplayMode(SKILL_BUFF_MODIFIER_MODE_COMPACT);
    EXPECT_FLOAT_EQ(FrameGetNativeSize(m_frame).x, compactWidth);
    EXPECT_GE(compactWidth, SKILL_BUFF_MODIFIER_ICON_SIZE);
    // The mode is still compact here, so the empty name comes from the type and not from a hidden
    // image.
    Widget()->SetModifier(SKILL_BUFF_MODIFIER_EVAL_NONE, 0, 8);
    EXPECT_EQ(ImageName(), u"") << "no type, no icon";
    EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Texts()[0] : "");
}

// The same values twice make no attention animation; a change of the
// value alone makes one, once; a change of type makes none.
TEST_F(SkillBuffModifierTest, OnlyAChangeOfValueDrawsAttention) {
    // Starts from NONE and profession 10, so even the first call changes more than the value.
    Widget()->SetModifier(6, 30, 2);
    EXPECT_EQ(Attention(), 0u);
    Widget()->SetModifier(6, 30, 2);
    EXPECT_EQ(Attention(), 0u);
    Widget()->SetModifier(8, 30, 2);
    EXPECT_EQ(Attention(), 0u) << "another type";
    Widget()->SetModifier(8, 30, 3);
    EXPECT_EQ(Attention(), 0u) << "another profession";
    Widget()->SetModifier(8, 40, 3);
    const uint32_t attention = Attention();
    EXPECT_NE(attention, 0u);
    // The same handle as before shows that the second change left the first animation in place.
    Widget()->SetModifier(8, 50, 3);
    EXPECT_EQ(Attention(), attention) << "one while it plays";
    EXPECT_EQ(Shown(m_frame), "187903(s1=[24207],n1=50)");
}

// While hovered the compact form's tool tip shows the long form of its
// current values; it goes when the cursor leaves.
TEST_F(SkillBuffModifierTest, TheHoverToolTipShowsTheLongForm) {
    Widget()->SetDisplayMode(SKILL_BUFF_MODIFIER_MODE_COMPACT);
    Widget()->SetModifier(SKILL_BUFF_MODIFIER_EVAL_BOON_DURATION_PERCENT, 10, 2);
    // Setting values without the cursor over the frame must not open a tool tip.
    EXPECT_EQ(ToolTipShown(), "");
    AgentStatusTestEnter(m_frame);
    EXPECT_EQ(ToolTipShown(), "187905(s1=[187876],n1=10)");
    // The tool tip is replaced while hovered, so ToolTipShown has to look up the dialog again each
    // time.
    Widget()->SetModifier(SKILL_BUFF_MODIFIER_EVAL_BOON_DURATION_PERCENT, -15, 2);
    EXPECT_EQ(ToolTipShown(), "187906(s1=[187876],n1=15)");
    // The null parameter stands for the cursor leaving.
    AgentStatusTestDeliver(m_frame, FRAME_MSG_MOUSE_OVER, nullptr);
    EXPECT_EQ(FrameGetChild(m_frame, SKILL_BUFF_MODIFIER_CHILD_TOOL_TIP), 0u);
}

TEST_F(SkillBuffModifierTest, AnUnknownModeShowsTheLongForm) {
    Widget()->SetModifier(6, 30, 2);
    CAssertCatcher asserts;
    // 5 is neither mode. The assertion comes from UpdateText, while ApplyMode just compares with
    // compact and so leaves the image hidden.
    Widget()->SetDisplayMode(5);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'm_displayMode'"));
    EXPECT_EQ(Shown(m_frame), "187903(s1=[20124],n1=30)");
    EXPECT_FALSE(FrameIsShown(Image()));
}

}  // namespace
