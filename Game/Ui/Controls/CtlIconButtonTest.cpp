// The icon button: the look each state picks (a state icon at once, the
// normal icon fading through its state parameters), the image rectangle
// placed on the frame, the bound key's hold and click, the label's tool tip
// with and without the key, the contacts add button's tip, and the
// refused icon sets and keys.

#include "Game/Ui/Controls/CtlIconButton.h"

#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Event/EvtOs.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Frame/FrameKey.h"
#include "Engine/Text/Text.h"
#include "Game/Const/ConstKey.h"
#include "Game/Ui/Controls/CtlDialogTestUtil.h"
#include "Game/Ui/Controls/CtlIconButtonInt.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/Contacts/CntOmni.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Ui::CBtnIcon;

constexpr uint32_t ICON_TEST_CODE = 3;
constexpr FrameRect ICON_TEST_RECT = {200, 200, 226, 226};
constexpr uint32_t ICON_TEST_KEY = 40;
constexpr uint32_t ICON_TEST_LABEL_TEXT = 90001;
constexpr uint32_t ICON_TEST_OTHER_LABEL_TEXT = 90002;

enum : uint32_t {
    ICON_TEST_HOVER_ICON = 1,
    ICON_TEST_PRESSED_ICON = 2,
    ICON_TEST_DISABLED_ICON = 4,
    ICON_TEST_ALL_ICONS = 7,
};

// The icon set of a 32 x 32 artwork whose (3, 3) - (29, 29) fills the
// frame, with the state icons of the mask.
CtlBtnIconSet IconTestSet(uint32_t icons) {
    return {{32, 32},
            {3, 3, 29, 29},
            u"icon-normal",
            icons & ICON_TEST_HOVER_ICON ? u"icon-hover" : nullptr,
            icons & ICON_TEST_PRESSED_ICON ? u"icon-pressed" : nullptr,
            icons & ICON_TEST_DISABLED_ICON ? u"icon-disabled" : nullptr};
}

std::u16string IconTestCopy(const char16_t* coded) {
    return coded ? std::u16string(coded) : std::u16string();
}

// On the recording device, which the edit box of the contacts' add box
// needs, with the material cache started.
class CtlIconButtonTest : public CCtlDialogTestBase {
protected:
    void SetUp() override {
        if (!m_device.Open())
            GTEST_SKIP() << "no recording device";
        CCtlDialogTestBase::SetUp();
        UiMaterialCache()->Startup();
    }
    void TearDown() override {
        uint32_t identity[FRAME_KEYS];
        for (uint32_t key = 0; key < FRAME_KEYS; ++key)
            identity[key] = key;
        FrameSetKeyRemap(FRAME_KEYS, identity);
        CCtlDialogTestBase::TearDown();
        UiMaterialCache()->Shutdown();
        m_device.Close();
    }
    uint32_t Make(uint32_t icons, uint32_t style = 0) {
        CtlBtnIconSet set = IconTestSet(icons);
        const uint32_t id = FrameCreate(m_parent, style, ICON_TEST_CODE, CtlIconButtonProc, &set);
        FrameSetRect(id, ICON_TEST_RECT);
        Advance();
        return id;
    }
    static CBtnIcon* Object(uint32_t id) { return CtlDialogTestInstance<CBtnIcon>(id, CtlIconButtonProc); }
    static Vec2 Over() { return {213, 213}; }
    static Vec2 Away() { return {600, 600}; }
    static void AdvanceBy(float seconds) {
        for (int step = 0; step < int(seconds * 100 + 0.5f); ++step)
            Advance();
    }
    static uint32_t Tip(uint32_t id) { return FrameGetChild(id, CTL_BTN_ICON_CHILD_TOOLTIP); }
    // The coded text the tip shows; empty without a tip.
    static std::u16string TipText(uint32_t id) {
        const uint32_t tip = Tip(id);
        uint32_t text = 0;
        if (tip)
            FrameSendMsg(tip, CTL_TOOLTIP_MSG_GET_CONTENT, nullptr, &text);
        if (!text)
            return {};
        TFArray<char16_t> coded;
        FrameSendMsg(text, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
        std::u16string result(coded.Ptr(), coded.Count());
        while (!result.empty() && result.back() == 0)
            result.pop_back();
        return result;
    }
    static std::u16string LabelTip(uint32_t labelText) {
        return IconTestCopy(TextFormat(CTL_BTN_ICON_TEXT_LABEL, TEXT_PARAM_SEGMENT1, TextGetCoded(labelText),
                                       TEXT_PARAM_END));
    }
    static std::u16string KeyTip(uint32_t labelText, uint32_t osKey) {
        return IconTestCopy(TextFormat(CTL_BTN_ICON_TEXT_LABEL_KEY, TEXT_PARAM_SEGMENT1, TextGetCoded(labelText),
                                       TEXT_PARAM_SEGMENT1 + 1, ConstKeyGetName(osKey), TEXT_PARAM_END));
    }
    static size_t Clicks() {
        size_t clicks = 0;
        for (const CtlTextTestNotify& notice : Notices())
            clicks += notice.notifyId == CTL_BTN_NOTIFY_CLICKED;
        return clicks;
    }

    CCtlDialogTestDevice m_device;
};

}  // namespace

// A state with its own icon switches to it at the next advance and draws
// it as it is; one without fades the normal icon over its smooth time
// through the state parameters. Disabled wins over pressed over hover.
TEST_F(CtlIconButtonTest, EachStatePicksItsIconOrFadesTheNormalOne) {
    enum Action { HOVER, PRESS, DISABLE };
    struct Case {
        const char* what;
        uint32_t icons;
        Action action;
        const char16_t* icon;
        float smoothTime;
    };
    const Case cases[] = {
        {"hover icon", ICON_TEST_HOVER_ICON, HOVER, u"icon-hover", 0},
        {"hover fades", ICON_TEST_PRESSED_ICON | ICON_TEST_DISABLED_ICON, HOVER, u"icon-normal",
         CTL_BTN_ICON_HOVER_SECONDS},
        {"pressed icon over hover", ICON_TEST_ALL_ICONS, PRESS, u"icon-pressed", 0},
        {"press fades", ICON_TEST_HOVER_ICON, PRESS, u"icon-normal", CTL_BTN_ICON_PRESS_SECONDS},
        {"disabled icon", ICON_TEST_ALL_ICONS, DISABLE, u"icon-disabled", 0},
        {"disable fades", 0, DISABLE, u"icon-normal", CTL_BTN_ICON_DISABLE_SECONDS},
    };
    for (const Case& c : cases) {
        const uint32_t id = Make(c.icons);
        CBtnIcon* button = Object(id);
        ASSERT_NE(button, nullptr);
        Move(Over());
        if (c.action == PRESS)
            Down(0, Over(), 1);
        if (c.action == DISABLE)
            FrameEnable(id, false);
        const UiSmoothFraction& fraction = c.action == HOVER   ? button->GetHover()
                                           : c.action == PRESS ? button->GetPressed()
                                                               : button->GetDisabled();
        EXPECT_EQ(fraction.damp.target, 1) << c.what;
        Advance();
        const Ui::CtlBtnIconLook look = button->Look(ICON_TEST_RECT);
        ASSERT_NE(look.icon, nullptr) << c.what;
        EXPECT_EQ(*look.icon, c.icon) << c.what;
        if (c.smoothTime == 0) {
            EXPECT_EQ(fraction.damp.value, 1) << c.what;
            EXPECT_EQ(look.shader, CTL_BTN_ICON_STATE_SHADER) << c.what;
            EXPECT_EQ(look.insets.x, 0) << c.what;
        } else {
            EXPECT_EQ(fraction.damp.smoothTime, c.smoothTime) << c.what;
            EXPECT_GT(fraction.damp.value, 0) << c.what;
            EXPECT_LT(fraction.damp.value, 1) << c.what;
            EXPECT_EQ(look.shader, CTL_BTN_ICON_NORMAL_SHADER) << c.what;
            const Vec4 expected = UiMaterialCache()->MakeStateParams(
                button->GetHover().damp.value, button->GetPressed().damp.value, button->GetDisabled().damp.value, 1);
            EXPECT_EQ(look.insets.x, expected.x) << c.what;
            EXPECT_EQ(look.insets.z, expected.z) << c.what;
            AdvanceBy(1);
            EXPECT_EQ(fraction.damp.value, 1) << c.what;
        }
        if (c.action == PRESS)
            Up(0, Over(), 0);
        Move(Away());
        FrameDestroy(id);
        Advance();
    }
}

// The whole artwork is drawn so that its image rectangle fills the frame,
// one quad on layer 0; the natural size is the image rectangle's, the
// rotation turns the quad.
TEST_F(CtlIconButtonTest, TheImageRectangleFillsTheFrame) {
    const uint32_t id = Make(0);
    FrameContentPaint(1, 2);
    const CFrame* frame = FrameIdGet(id);
    ASSERT_NE(frame, nullptr);
    ASSERT_FALSE(frame->content.layers.empty());
    EXPECT_EQ(frame->content.layers[0].size(), 1u);
    EXPECT_EQ(FrameGetNativeSize(id), (Vec2{26, 26}));
    CtlBtnIconSetRotation(id, 0.5f);
    const Ui::CtlBtnIconLook look = Object(id)->Look({100, 100, 152, 152});
    EXPECT_FLOAT_EQ(look.quad.x0, 94);
    EXPECT_FLOAT_EQ(look.quad.y0, 94);
    EXPECT_FLOAT_EQ(look.quad.x1, 158);
    EXPECT_FLOAT_EQ(look.quad.y1, 158);
    EXPECT_FLOAT_EQ(look.rotation, 0.5f);
}

// The bound key holds the button down and clicks it on release, though the
// mouse never came near; a button of style 0x4000 names its key but is not
// pressed by it, nor is a disabled one, and no key unbinds.
TEST_F(CtlIconButtonTest, TheBoundKeyClicksOnItsRelease) {
    struct Case {
        const char* what;
        uint32_t style;
        uint32_t key;
        bool enabled;
        size_t clicks;
    };
    const Case cases[] = {
        {"bound", 0, ICON_TEST_KEY, true, 1},
        {"shown only", CTL_BTN_ICON_STYLE_KEY_SHOWN_ONLY, ICON_TEST_KEY, true, 0},
        {"disabled", 0, ICON_TEST_KEY, false, 0},
        {"no key", 0, CTL_BTN_ICON_NO_KEY, true, 0},
    };
    for (const Case& c : cases) {
        const uint32_t id = Make(0, c.style);
        CtlBtnIconSetKey(id, ICON_TEST_KEY);
        CtlBtnIconSetKey(id, c.key);
        FrameEnable(id, c.enabled);
        Notices();
        Key(EVENT_KEY_DOWN, ICON_TEST_KEY);
        EXPECT_EQ(Object(id)->IsKeyHeld(), c.clicks != 0) << c.what;
        EXPECT_EQ(Object(id)->GetPressed().damp.target, c.clicks != 0 ? 1 : 0) << c.what;
        EXPECT_EQ(Clicks(), 0u) << c.what;
        Key(EVENT_KEY_UP, ICON_TEST_KEY);
        EXPECT_EQ(Clicks(), c.clicks) << c.what;
        EXPECT_FALSE(Object(id)->IsKeyHeld()) << c.what;
        EXPECT_EQ(Object(id)->GetPressed().damp.target, 0) << c.what;
        FrameDestroy(id);
    }
}

// Disabling the button while its key is down ends the hold: the release
// clicks nothing.
TEST_F(CtlIconButtonTest, DisablingEndsTheKeyHold) {
    const uint32_t id = Make(0);
    CtlBtnIconSetKey(id, ICON_TEST_KEY);
    Key(EVENT_KEY_DOWN, ICON_TEST_KEY);
    ASSERT_TRUE(Object(id)->IsKeyHeld());
    FrameEnable(id, false);
    EXPECT_FALSE(Object(id)->IsKeyHeld());
    EXPECT_EQ(Object(id)->GetPressed().damp.target, 0);
    FrameEnable(id, true);
    Notices();
    Key(EVENT_KEY_UP, ICON_TEST_KEY);
    EXPECT_EQ(Clicks(), 0u);
}

// Over the button its label shows as the tool tip: alone without a key,
// with the name of the key the player presses for a bound key or control,
// alone again when the control has no key.
TEST_F(CtlIconButtonTest, TheTipShowsTheLabelAndTheKeyThatPressesIt) {
    constexpr uint32_t control = 150, controlKey = 12;
    struct Case {
        const char* what;
        uint32_t key;
        bool remapped;
        std::u16string tip;
    };
    const Case cases[] = {
        {"no key", CTL_BTN_ICON_NO_KEY, false, LabelTip(ICON_TEST_LABEL_TEXT)},
        {"a key", ICON_TEST_KEY, false, KeyTip(ICON_TEST_LABEL_TEXT, ICON_TEST_KEY)},
        {"a control with its key", control, true, KeyTip(ICON_TEST_LABEL_TEXT, controlKey)},
        {"a control without a key", control, false, LabelTip(ICON_TEST_LABEL_TEXT)},
    };
    for (const Case& c : cases) {
        uint32_t table[FRAME_KEYS];
        for (uint32_t key = 0; key < FRAME_KEYS; ++key)
            table[key] = key;
        if (c.remapped)
            table[controlKey] = control;
        FrameSetKeyRemap(FRAME_KEYS, table);
        const uint32_t id = Make(0);
        CtlBtnIconSetText(id, TextGetCoded(ICON_TEST_LABEL_TEXT));
        CtlBtnIconSetKey(id, c.key);
        EXPECT_EQ(Tip(id), 0u) << c.what;
        Move(Over());
        EXPECT_EQ(TipText(id), c.tip) << c.what;
        Move(Away());
        FrameDestroy(id);
        Advance();
    }
}

// The same label again keeps the open tip; another one changes its text in
// place; a null label closes it (it wipes out first), and a button without
// a label opens none.
TEST_F(CtlIconButtonTest, LabelChangesUpdateOrCloseTheOpenTip) {
    const uint32_t id = Make(0);
    Move(Over());
    EXPECT_EQ(Tip(id), 0u);
    CtlBtnIconSetText(id, TextGetCoded(ICON_TEST_LABEL_TEXT));
    const uint32_t tip = Tip(id);
    ASSERT_NE(tip, 0u);
    CtlBtnIconSetText(id, TextGetCoded(ICON_TEST_LABEL_TEXT));
    EXPECT_EQ(Tip(id), tip);
    CtlBtnIconSetText(id, TextGetCoded(ICON_TEST_OTHER_LABEL_TEXT));
    EXPECT_EQ(Tip(id), tip);
    EXPECT_EQ(TipText(id), LabelTip(ICON_TEST_OTHER_LABEL_TEXT));
    CtlBtnIconSetText(id, nullptr);
    AdvanceBy(1);
    EXPECT_EQ(Tip(id), 0u);
    EXPECT_TRUE(Object(id)->GetLabel().empty());
}

// The contacts add button names what it does while the pointer is over it,
// also while it is disabled for an empty box.
TEST_F(CtlIconButtonTest, TheContactsAddButtonTellsWhatItDoes) {
    const uint32_t omni = FrameCreate(m_parent, 0, 1, ContactsOmniProc, nullptr);
    FrameSetRect(omni, {100, 100, 400, 130});
    Advance();
    const uint32_t add = FrameGetChild(omni, Ui::Contacts::OMNI_CHILD_ADD);
    ASSERT_NE(add, 0u);
    EXPECT_FALSE(FrameIsEnabled(add));
    EXPECT_EQ(FrameGetNativeSize(add), (Vec2{26, 26}));
    const FrameRect rect = FrameGetRect(add);
    Move({(rect.x0 + rect.x1) / 2, (rect.y0 + rect.y1) / 2});
    EXPECT_EQ(TipText(add), LabelTip(Ui::Contacts::OMNI_TEXT_ADD));
}

// Our own calls that break the contract are asserted and change nothing:
// an icon set without a normal icon, a missing record, a code that is
// neither a key nor a control.
TEST_F(CtlIconButtonTest, BrokenIconSetsAndKeysAreRefused) {
    struct Case {
        const char* what;
        void (*send)(uint32_t id);
        const char* assertion;
    };
    const Case cases[] = {
        {"no normal icon",
         [](uint32_t id) {
             CtlBtnIconSet set = {{64, 64}, {0, 0, 64, 64}, nullptr, u"icon-hover", nullptr, nullptr};
             CtlBtnIconSetIcons(id, set);
         },
         "m_normalIconFilename"},
        {"an empty normal icon",
         [](uint32_t id) {
             CtlBtnIconSet set = {{64, 64}, {0, 0, 64, 64}, u"", nullptr, nullptr, nullptr};
             CtlBtnIconSetIcons(id, set);
         },
         "m_normalIconFilename"},
        {"no icon set", [](uint32_t id) { FrameSendMsg(id, CTL_BTN_ICON_MSG_SET_ICONS, nullptr, nullptr); },
         "data"},
        {"no key record", [](uint32_t id) { FrameSendMsg(id, CTL_BTN_ICON_MSG_SET_KEY, nullptr, nullptr); }, "data"},
        {"a code past the keys", [](uint32_t id) { CtlBtnIconSetKey(id, 120); }, "FrameKeyIsCode(key)"},
    };
    for (const Case& c : cases) {
        const uint32_t id = Make(ICON_TEST_HOVER_ICON);
        CtlBtnIconSetKey(id, ICON_TEST_KEY);
        {
            CAssertCatcher catcher;
            c.send(id);
            EXPECT_TRUE(catcher.Saw(c.assertion)) << c.what;
        }
        EXPECT_EQ(FrameGetNativeSize(id), (Vec2{26, 26})) << c.what;
        EXPECT_EQ(Object(id)->GetKey(), ICON_TEST_KEY) << c.what;
        Move(Over());
        Advance();
        const Ui::CtlBtnIconLook look = Object(id)->Look(ICON_TEST_RECT);
        ASSERT_NE(look.icon, nullptr) << c.what;
        EXPECT_EQ(*look.icon, u"icon-hover") << c.what;
        Move(Away());
        FrameDestroy(id);
        Advance();
    }
    // A button made without a normal icon draws nothing.
    CAssertCatcher catcher;
    CtlBtnIconSet set = {{64, 64}, {0, 0, 64, 64}, nullptr, nullptr, nullptr, nullptr};
    const uint32_t id = FrameCreate(m_parent, 0, ICON_TEST_CODE, CtlIconButtonProc, &set);
    EXPECT_TRUE(catcher.Saw("m_normalIconFilename"));
    EXPECT_EQ(Object(id)->Look(ICON_TEST_RECT).icon, nullptr);
}
