#include "Game/Ui/Widgets/CharCreate/CharCreateBtn.h"

#include "Engine/Frame/FrameContent.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextDecode.h"
#include "Game/Ui/Widgets/CharCreate/CharCreateIntTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint32_t CHAR_CREATE_BTN_TEST_NEXT = 14;
constexpr uint32_t CHAR_CREATE_BTN_TEST_LABEL = 48538;

class CCharCreateBtnTestScene final : public Ui::ICharCreateBtnNotify {
public:
    void OnCharCreateBtn(uint32_t childCode) override { m_pressed.push_back(childCode); }
    // Empties the list while returning it, so each check sees only the presses since the previous
    // one.
    std::vector<uint32_t> Take() { return std::exchange(m_pressed, {}); }

    std::vector<uint32_t> m_pressed;
};

// Decodes every text to the label under test.
class CCharCreateBtnTestLabel final : public ITextDecoder {
public:
    void Start(const char16_t*, FTextDecodeResult resultFunc, uint32_t userData, unsigned, bool) override {
        // Answers before Start returns, so the hot key is already registered when the setter comes
        // back, and Cancel has nothing to stop.
        resultFunc(userData, m_text.c_str());
    }
    void Cancel(FTextDecodeResult, uint32_t) override {}

    std::u16string m_text;
};

// What the material maker was asked for.
struct CharCreateBtnTestMade {
    std::u16string file;
    CharCreateColorAdjust adjust;
};
// Shared by the whole test program because the maker is a plain function; TearDown clears it so
// that one test's requests do not count in the next.
inline std::vector<CharCreateBtnTestMade> s_charCreateBtnTestMade;

CIGrMaterial* CharCreateBtnTestMake(const char16_t* file, const CharCreateColorAdjust& adjust) {
    s_charCreateBtnTestMade.push_back({file, adjust});
    // With no material returned, the button keeps a null pointer and paints from file art; the
    // tests look at the request, not at a drawn image.
    return nullptr;
}

class CharCreateBtnTest : public CCharCreateIntTest {
protected:
    void SetUp() override {
        CCharCreateIntTest::SetUp();
        m_previousMaker = CharCreateSetMaterialMaker(CharCreateBtnTestMake);
        m_frame = CharCreateBtnCreate(m_parent, CHAR_CREATE_BTN_TEST_NEXT, &m_buttons);
        // The image rectangle test depends on this width of 160.
        FrameSetPosAndSize(m_frame, {200, 100}, {160, 40});
        m_button = CtlInstanceFromFrame<Ui::ICharCreateBtn>(m_frame);
        Advance();
    }
    void TearDown() override {
        CharCreateSetMaterialMaker(m_previousMaker);
        s_charCreateBtnTestMade.clear();
        CCharCreateIntTest::TearDown();
    }
    // The label whose coded text decodes to text.
    void Decoded(const char16_t* text) {
        // The text must be in place before SetTextId, which triggers the decoding. The fixture's
        // usual decoder can be put back at once because this one answers immediately.
        m_label.m_text = text;
        TextSetDecoder(&m_label);
        m_button->SetTextId(CHAR_CREATE_BTN_TEST_LABEL);
        TextSetDecoder(&m_decoder);
    }
    // Gives the concrete class, since ImageRect is not part of the ICharCreateBtn interface.
    Ui::CharCreate::CCharCreateBtn* Object() const {
        return CtlDialogTestInstance<Ui::CharCreate::CCharCreateBtn>(m_frame, CharCreateBtnProc);
    }

    CCharCreateBtnTestLabel m_label;
    CCharCreateBtnTestScene m_buttons;
    uint32_t m_frame = 0;
    Ui::ICharCreateBtn* m_button = nullptr;
    FCharCreateMakeMaterial m_previousMaker = nullptr;
};

TEST_F(CharCreateBtnTest, LabelMarksTheHotKey) {
    struct Case {
        const char16_t* label;
        uint32_t key;  // 0: none
    };
    // The key is the character after the underscore, in upper case: "Ne_xt" gives X. An underscore
    // at the end or before a space marks nothing, and neither does a label without one.
    const Case cases[] = {
        {u"Ne_xt", 'X'}, {u"_Back", 'B'}, {u"Step _3", '3'}, {u"Next", 0}, {u"Next_", 0}, {u"_ ok", 0},
    };
    for (const Case& c : cases) {
        Decoded(c.label);
        // Every candidate key is pressed for every label, so a key left over from the previous
        // label would show as an extra press. N checks that an unmarked "Next" does not fall back
        // to its first letter.
        for (const uint32_t key : {uint32_t('X'), uint32_t('B'), uint32_t('3'), uint32_t('N')})
            Press(key);
        const std::vector<uint32_t> expected =
            c.key ? std::vector<uint32_t>{CHAR_CREATE_BTN_TEST_NEXT} : std::vector<uint32_t>{};
        EXPECT_EQ(m_buttons.Take(), expected) << std::string(c.label, c.label + std::char_traits<char16_t>::length(c.label));
    }
}

TEST_F(CharCreateBtnTest, ClickTellsTheSceneItsChildCode) {
    Click(Centre(m_frame));
    EXPECT_EQ(m_buttons.Take(), (std::vector<uint32_t>{CHAR_CREATE_BTN_TEST_NEXT}));
}

// Back on the first step leaves creation: the scene, and the button with
// it, are gone when the press returns, by the mouse and by the hot key.
TEST_F(CharCreateBtnTest, APressThatEndsTheButtonLeavesItAlone) {
    class CEndingScene final : public Ui::ICharCreateBtnNotify {
    public:
        void OnCharCreateBtn(uint32_t childCode) override {
            ++presses;
            // Destroys the button while its own Pressed is still running, which is the case the
            // FrameIsValid check there exists for.
            FrameDestroy(FrameGetChild(parent, childCode));
        }
        uint32_t parent = 0;
        int presses = 0;
    };
    // The fixture's button holds the same child code, so it makes way for the ones created in the
    // loop.
    FrameDestroy(m_frame);
    for (const bool byKey : {false, true}) {
        // A fresh scene for each pass keeps the count at one press; it outlives its button, which
        // is destroyed inside the callback.
        CEndingScene scene;
        scene.parent = m_parent;
        m_frame = CharCreateBtnCreate(m_parent, CHAR_CREATE_BTN_TEST_NEXT, &scene);
        FrameSetPosAndSize(m_frame, {200, 100}, {160, 40});
        m_button = CtlInstanceFromFrame<Ui::ICharCreateBtn>(m_frame);
        Advance();
        CAssertCatcher catcher;
        if (byKey) {
            Decoded(u"_Back");
            Press('B');
        } else {
            Click(Centre(m_frame));
        }
        // An empty list means that nothing asserted after the frame was gone, for example by
        // redrawing it.
        EXPECT_EQ(catcher.Texts(), std::vector<std::string>{}) << byKey;
        EXPECT_EQ(scene.presses, 1) << byKey;
        EXPECT_FALSE(FrameIsValid(m_frame)) << byKey;
        Advance();
    }
}

TEST_F(CharCreateBtnTest, ImageAndLabelFollowEnabledAndHover) {
    struct Case {
        bool enabled, hovered;
        float brightness, saturation;
        uint8_t grey;
    };
    const CharCreateColorAdjust stored = {0.1f, 1.2f, 0.3f, 0.8f, 0.9f};
    // The second row is 0.1 + 0.25 = 0.35. The last two rows are equal because hovering changes
    // nothing on a disabled button.
    const Case cases[] = {
        {true, false, 0.1f, 0.8f, 240},
        {true, true, 0.35f, 0.8f, 255},
        {false, false, 0.1f, 0, 160},
        {false, true, 0.1f, 0, 160},
    };
    for (const Case& c : cases) {
        const CharCreateColorAdjust adjust = CharCreateBtnImageAdjust(stored, c.enabled, c.hovered);
        EXPECT_FLOAT_EQ(adjust.brightness, c.brightness) << c.enabled << c.hovered;
        EXPECT_FLOAT_EQ(adjust.saturation, c.saturation) << c.enabled << c.hovered;
        EXPECT_FLOAT_EQ(adjust.contrast, stored.contrast);
        EXPECT_FLOAT_EQ(adjust.hue, stored.hue);
        EXPECT_FLOAT_EQ(adjust.value, stored.value);
        EXPECT_EQ(CharCreateBtnLabelGrey(c.enabled, c.hovered), c.grey) << c.enabled << c.hovered;
    }
}

TEST_F(CharCreateBtnTest, DisablingDimsAndGreysTheImage) {
    m_button->SetTextureFile(u"Art/CharCreate/Arrow.png");
    // The file alone is not enough for RebuildMaterial; the first request comes with
    // SetColorAdjust below.
    EXPECT_TRUE(s_charCreateBtnTestMade.empty()) << "no image before the colour adjustment is set";
    m_button->SetColorAdjust(0, 1, 0.5f, 0.7f, 1);
    ASSERT_EQ(s_charCreateBtnTestMade.size(), 1u);
    EXPECT_EQ(s_charCreateBtnTestMade[0].file, u"Art/CharCreate/Arrow.png");
    EXPECT_FLOAT_EQ(s_charCreateBtnTestMade[0].adjust.hue, 0.5f);
    EXPECT_FLOAT_EQ(s_charCreateBtnTestMade[0].adjust.saturation, 0.7f);

    FrameEnable(m_frame, false);
    EXPECT_FLOAT_EQ(FrameGetOpacity(m_frame), CHAR_CREATE_BTN_DISABLED_OPACITY);
    // Disabling makes exactly one new request, with the saturation at 0 instead of the stored 0.7.
    ASSERT_EQ(s_charCreateBtnTestMade.size(), 2u);
    EXPECT_FLOAT_EQ(s_charCreateBtnTestMade[1].adjust.saturation, 0);
    Click(Centre(m_frame));
    EXPECT_TRUE(m_buttons.Take().empty()) << "a disabled button takes no clicks";

    // The click left the pointer over the button. It is moved away first, or enabling would ask
    // for the hover brightness instead of the plain 0 expected below.
    Move({1, 1});
    FrameEnable(m_frame, true);
    EXPECT_FLOAT_EQ(FrameGetOpacity(m_frame), 1.0f);
    EXPECT_FLOAT_EQ(s_charCreateBtnTestMade.back().adjust.saturation, 0.7f);
    EXPECT_FLOAT_EQ(s_charCreateBtnTestMade.back().adjust.brightness, 0);
    // Under the pointer the enabled image brightens.
    Move(Centre(m_frame));
    // The stored brightness is 0, so the result is the hover amount itself.
    EXPECT_FLOAT_EQ(s_charCreateBtnTestMade.back().adjust.brightness, CHAR_CREATE_BTN_HOVER_BRIGHTNESS);
}

TEST_F(CharCreateBtnTest, ImageStandsAtTheMirroredSide) {
    m_button->SetImageSize({32, 32});
    const FrameRect plain = Object()->ImageRect();
    // The frame is 160 wide and the image 32, so the image starts at 160 - 32 = 128.
    EXPECT_FLOAT_EQ(plain.x0, 128);
    EXPECT_FLOAT_EQ(plain.x1, 160);
    EXPECT_FLOAT_EQ(plain.y1, 32);
    m_button->SetMirrored(true);
    const FrameRect mirrored = Object()->ImageRect();
    EXPECT_FLOAT_EQ(mirrored.x0, 0);
    EXPECT_FLOAT_EQ(mirrored.x1, 32);
}

TEST_F(CharCreateBtnTest, MissingTextsAreAssertedAndIgnored) {
    CAssertCatcher asserts;
    m_button->SetCodedText(nullptr);
    m_button->SetTextureFile(nullptr);
    // Completes the adjustment half of what a material needs. The list staying empty shows that
    // the rejected null file was not stored.
    m_button->SetColorAdjust(0, 1, 0, 1, 1);
    EXPECT_TRUE(asserts.Saw("text"));
    EXPECT_TRUE(asserts.Saw("textureFile"));
    EXPECT_TRUE(s_charCreateBtnTestMade.empty());
}

TEST_F(CharCreateBtnTest, TitleHasItsBannerSize) {
    // The scene creates it with its notify style and no target.
    const uint32_t title = FrameCreate(m_parent, CHAR_CREATE_STEP_STYLE, 18, CharCreateTitleProc, nullptr);
    // Asked before any text is set, as the size comes from constants.
    EXPECT_EQ(FrameGetNativeSize(title), (Vec2{CHAR_CREATE_TITLE_WIDTH, CHAR_CREATE_TITLE_HEIGHT}));
    const uint32_t text = FrameGetChild(title, CHAR_CREATE_TITLE_CHILD_TEXT);
    ASSERT_TRUE(text);
    CtlInstanceFromFrame<Ui::ICharCreateTitle>(title)->SetTextId(CHAR_CREATE_BTN_TEST_LABEL);
    TFArray<char16_t> coded;
    CtlInstanceFromFrame<ICtlText>(text)->GetCodedText(&coded);
    // Stops the test before the buffer is read as a string if no text was stored.
    ASSERT_TRUE(coded.Count());
    EXPECT_EQ(std::u16string(coded.Ptr()), std::u16string(TextGetCoded(CHAR_CREATE_BTN_TEST_LABEL)));
}

}  // namespace
