// The login panel on its own: the log-in button's rule, the remember
// boxes' rule with their preferences, the remembered credential, focus
// and Tab, the refused account name with the wiped password field, and the
// layout. The sign-ins themselves, against the servers, are in
// ActLoginSignInTest.cpp.

#include "Game/Ui/Widgets/Account/ActLoginInt.h"
#include "Game/Ui/Widgets/Account/ActLoginTestUtil.h"

#include "Core/Basics/Str.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Widgets/Contacts/CntStatusSelect.h"
#include "Game/View/ViewSession.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Drives the panel with synthetic keystrokes, clicks and pad presses, then reads the outcome from
// its child frames, the preferences and the messages recorded by the test view's frame module.
// Preferences outlive a panel, so the tests that go through several panels call PrefReinit at the
// start of each round and set what they need before MakePanel. Each round destroys its dialog
// before the next one is made.
constexpr uint32_t kActTestShift = EVT_OS_MOD_SHIFT;
constexpr uint32_t kActTestTab = 22;  // the engine key of Tab
const char16_t kActTestCredential[] = u"c2Xhe5wvje7eYZHgzaM=";

class ActLoginTest : public CActLoginTestBase {
protected:
    // Searches the whole record, not just the latest message, so a test that repeats a sign-in has
    // to clear the record between rounds.
    bool Sent(uint32_t msgId) const {
        const std::vector<uint32_t>& sent = m_viewModules.frame.messages;
        return std::find(sent.begin(), sent.end(), msgId) != sent.end();
    }
};

}  // namespace

// A name is needed in each enabled row. The last row starts with a credential and types a
// password, yet the button stays off because the name is empty.
TEST_F(ActLoginTest, TheLogInButtonNeedsANameAndAPasswordACredentialOrADirectoryName) {
    struct Case {
        const char* label;
        std::u16string name;
        std::u16string password;
        bool remembered;
        bool enabled;
    };
    const Case cases[] = {
        {"nothing", u"", u"", false, false},
        {"a name alone", u"player@example.com", u"", false, false},
        {"name and password", u"player@example.com", u"pw", false, true},
        {"name and a remembered credential", u"player@example.com", u"", true, true},
        {"a directory name alone", u"EXAMPLE\\player", u"", false, true},
        {"a password without a name", u"", u"pw", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The fourth row leaves a credential in the preferences. If it were still there in the
        // fifth, the directory name would no longer be tested alone.
        PrefReinit();
        // No name remembered from an earlier sign-in: the panel would start with it.
        PrefSetStringInternal(PREF_STRING_EMAIL, u"");
        if (c.remembered)
            Remember(kActTestCredential);
        MakePanel();
        EXPECT_TRUE(Focused(ACT_LOGIN_CHILD_NAME)) << "no name yet: the name has the focus";
        TypeInto(ACT_LOGIN_CHILD_NAME, c.name);
        // An empty text sends no character and only moves the focus, so the remembered credential
        // in the fourth row survives this call.
        TypeInto(ACT_LOGIN_CHILD_PASSWORD, c.password);
        EXPECT_EQ(Enabled(ACT_LOGIN_CHILD_BUTTON), c.enabled);
        // MakePanel overwrites m_dialog, so the old dialog has to go while its id is still known.
        FrameDestroy(m_dialog);
    }
}

// Unchecking the name box takes the sign-in box with it: both preferences go off and the sign-in
// box is disabled. Checking the name box again enables the sign-in box but does not tick it.
TEST_F(ActLoginTest, TheRememberBoxesKeepTheirPreferencesAndUncheckingForgetsTheCredential) {
    struct Case {
        const char* label;
        bool names, logins;  // the preferences at creation
        uint32_t clicked;
        // The sign-in box is enabled exactly when the name preference ends up on.
        bool namesAfter, loginsAfter, loginBoxEnabled;
        // In these rows the credential survives exactly when the sign-in preference ends up on,
        // which is why merely checking the name box does not keep it.
        bool credentialKept;
    };
    const Case cases[] = {
        {"unchecking the name box", true, true, ACT_LOGIN_CHILD_REMEMBER_NAME, false, false, false, false},
        {"checking the name box", false, false, ACT_LOGIN_CHILD_REMEMBER_NAME, true, false, true, false},
        {"checking the sign-in box", true, false, ACT_LOGIN_CHILD_REMEMBER_LOGIN, true, true, true, true},
        {"unchecking the sign-in box", true, true, ACT_LOGIN_CHILD_REMEMBER_LOGIN, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PrefReinit();
        PrefSetFlagInternal(PREF_FLAG_EMAIL_ADDRESS, c.names);
        PrefSetFlagInternal(PREF_FLAG_PASSWORD, c.logins);
        // Stored in every row, even with the sign-in preference off, so that the last check can
        // tell a dropped credential from one that was not there.
        PrefSetStringInternal(PREF_STRING_LONG_TERM_LOGIN_SESSION, kActTestCredential);
        MakePanel();
        EXPECT_EQ(Checked(ACT_LOGIN_CHILD_REMEMBER_NAME), c.names);
        EXPECT_EQ(Enabled(ACT_LOGIN_CHILD_REMEMBER_LOGIN), c.names);
        EXPECT_EQ(Checked(ACT_LOGIN_CHILD_REMEMBER_LOGIN), c.names && c.logins);
        CtlBtnClick(Part(c.clicked));
        EXPECT_EQ(PrefGetFlag(PREF_FLAG_EMAIL_ADDRESS) != 0, c.namesAfter);
        EXPECT_EQ(PrefGetFlag(PREF_FLAG_PASSWORD) != 0, c.loginsAfter);
        EXPECT_EQ(Checked(ACT_LOGIN_CHILD_REMEMBER_LOGIN), c.loginsAfter);
        EXPECT_EQ(Enabled(ACT_LOGIN_CHILD_REMEMBER_LOGIN), c.loginBoxEnabled);
        EXPECT_EQ(std::u16string(PrefGetString(PREF_STRING_LONG_TERM_LOGIN_SESSION)),
                  c.credentialKept ? kActTestCredential : u"");
        FrameDestroy(m_dialog);
    }
}

// One character is enough to drop the credential. Unlike unchecking the box, this leaves the
// sign-in preference on.
TEST_F(ActLoginTest, TheFirstKeystrokeInThePasswordForgetsARememberedCredential) {
    Remember(kActTestCredential);
    MakePanel();
    EXPECT_TRUE(Enabled(ACT_LOGIN_CHILD_BUTTON) == false) << "no name yet";
    TypeInto(ACT_LOGIN_CHILD_NAME, u"player@example.com");
    EXPECT_TRUE(Enabled(ACT_LOGIN_CHILD_BUTTON)) << "the credential signs in without a password";
    TypeInto(ACT_LOGIN_CHILD_PASSWORD, u"p");
    EXPECT_EQ(std::u16string(PrefGetString(PREF_STRING_LONG_TERM_LOGIN_SESSION)), u"");
    EXPECT_TRUE(PrefGetFlag(PREF_FLAG_PASSWORD)) << "the box stays checked for the next sign-in";
    ActChromaState strip{};
    ASSERT_TRUE(ActChromaHashGetState(Part(ACT_LOGIN_CHILD_CHROMA), &strip));
    EXPECT_GT(strip.target[0].w, 0.0f) << "the strip shows the typed password's colours";
    // The button is still on, but for another reason: the typed password has taken the place of
    // the credential.
    EXPECT_TRUE(Enabled(ACT_LOGIN_CHILD_BUTTON));
}

// The portal refuses a sign-in whose name or password is over its limit:
// the fields take no more.
TEST_F(ActLoginTest, TheFieldsTakeNoMoreThanThePortalSignsInWith) {
    const struct {
        uint32_t child;
        uint32_t chars;  // terminator included
    } cases[] = {
        {ACT_LOGIN_CHILD_NAME, PORTAL_CLI_AUTH_NAME_CHARS},
        {ACT_LOGIN_CHILD_PASSWORD, PORTAL_CLI_AUTH_PASSWORD_CHARS},
    };
    MakePanel();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.child);
        // Types ten characters past the limit. With a limit of 8, 18 characters would be typed and
        // 7 kept, since the limit counts the terminator.
        TypeInto(c.child, std::u16string(c.chars + 10, u'p'));
        EXPECT_EQ(CtlGetMsg76(Part(c.child)), c.chars - 1);
    }
}

TEST_F(ActLoginTest, TabMovesBetweenNameAndPassword) {
    MakePanel();
    // Both Tab checks count from this starting point, so the test stops here if the focus is
    // elsewhere.
    ASSERT_TRUE(Focused(ACT_LOGIN_CHILD_NAME));
    PressCode(kActTestTab);
    EXPECT_TRUE(Focused(ACT_LOGIN_CHILD_PASSWORD));
    PressCode(kActTestTab, kActTestShift);
    EXPECT_TRUE(Focused(ACT_LOGIN_CHILD_NAME));
}

// The view refuses the name before anything is sent; the panel has wiped
// its password field all the same, and the password reached no log line
// and no preference.
TEST_F(ActLoginTest, ARefusedNameLeavesNoPasswordBehind) {
    struct Case {
        const char* label;
        bool pad;  // the game pad's button 12 instead of Enter
    };
    for (const Case c : {Case{"Enter", false}, Case{"game-pad button 12", true}}) {
        SCOPED_TRACE(c.label);
        PrefReinit();
        // With the name remembered, the check further down can show that even a refused name is
        // stored.
        PrefSetFlagInternal(PREF_FLAG_EMAIL_ADDRESS, 1);
        // Without this the pad round would find the failure message left by the Enter round and
        // pass without a sign-in.
        m_viewModules.frame.messages.clear();
        // Caught from before the panel exists, so lines logged while it is made, typed into and
        // submitted are all searched.
        CLogCatcher logged;
        MakePanel();
        TypeInto(ACT_LOGIN_CHILD_NAME, u"not an address");
        TypeInto(ACT_LOGIN_CHILD_PASSWORD, u"Secret-77");
        // Discards the sounds made so far, so the submit sound found below belongs to the press.
        m_sounds.Take();
        if (c.pad)
            ActTestPadPress(ACT_LOGIN_GAMEPAD_SUBMIT);
        else
            PressCode(CTL_BTN_KEY_ENTER);
        EXPECT_TRUE(Sent(VIEW_MSG_LOGIN_FAILED));
        EXPECT_FALSE(Sent(VIEW_MSG_REQUEST_SENT));
        const std::vector<uint32_t> sounds = m_sounds.Take();
        // The submit sound goes with the press itself and is heard although the name is refused.
        EXPECT_NE(std::find(sounds.begin(), sounds.end(), uint32_t(ACT_LOGIN_SOUND_SUBMIT)), sounds.end());
        EXPECT_EQ(Text(ACT_LOGIN_CHILD_PASSWORD), u"");
        EXPECT_EQ(std::u16string(PrefGetString(PREF_STRING_EMAIL)), u"not an address");
        // Goes through every string preference and looks for the password as a substring, so a
        // copy inside a longer value is found too.
        for (uint32_t pref = 0; pref < PREF_STRINGS; ++pref)
            EXPECT_EQ(std::u16string(PrefGetString(pref)).find(u"Secret-77"), std::u16string::npos) << pref;
        for (const LogCaughtLine& line : logged.Lines())
            EXPECT_EQ(line.text.find(u"Secret-77"), std::u16string::npos);
        FrameDestroy(m_dialog);
    }
}

// After a sign-in and a log-out the panel is made again from the same
// start-up record: the name signed in with shows while "remember account
// name" is ticked, and only then.
TEST_F(ActLoginTest, TheNameSignedInWithShowsAgainWhileItIsRemembered) {
    for (const bool remembered : {true, false}) {
        SCOPED_TRACE(remembered ? "remembered" : "not remembered");
        PrefReinit();
        PrefSetFlagInternal(PREF_FLAG_EMAIL_ADDRESS, remembered);
        PrefSetStringInternal(PREF_STRING_EMAIL, u"");
        MakePanel();
        EXPECT_EQ(Text(ACT_LOGIN_CHILD_NAME), u"");
        TypeInto(ACT_LOGIN_CHILD_NAME, u"player@example.com");
        TypeInto(ACT_LOGIN_CHILD_PASSWORD, u"pw");
        PressCode(CTL_BTN_KEY_ENTER);
        FrameDestroy(m_dialog);
        // The preferences are deliberately not reset here: they are what carries the name from the
        // first panel to the second.
        MakePanel();
        EXPECT_EQ(Text(ACT_LOGIN_CHILD_NAME), remembered ? u"player@example.com" : u"");
        FrameDestroy(m_dialog);
    }
}

TEST_F(ActLoginTest, TheGamePadSignsInWhateverTheButtonSays) {
    MakePanel();
    TypeInto(ACT_LOGIN_CHILD_NAME, u"not an address");
    // Were the button enabled, the pad press below would not show that it works independently of
    // the button.
    ASSERT_FALSE(Enabled(ACT_LOGIN_CHILD_BUTTON));
    ActTestPadPress(ACT_LOGIN_GAMEPAD_SUBMIT);
    EXPECT_TRUE(Sent(VIEW_MSG_LOGIN_FAILED)) << "the view's name rule decides";
}

TEST_F(ActLoginTest, TheFieldsStandInAColumnWithTheButtonBesideIt) {
    MakePanel();
    const Vec2 size = FrameGetNativeSize(m_panel);
    FrameSetPosAndSize(m_dialog, {100, 100}, {0, 0});
    Advance();
    const FrameRect name = FrameGetRect(Part(ACT_LOGIN_CHILD_NAME));
    const FrameRect password = FrameGetRect(Part(ACT_LOGIN_CHILD_PASSWORD));
    const FrameRect button = FrameGetRect(Part(ACT_LOGIN_CHILD_BUTTON));
    const FrameRect strip = FrameGetRect(Part(ACT_LOGIN_CHILD_CHROMA));
    EXPECT_FLOAT_EQ(name.x1 - name.x0, 150.0f);
    EXPECT_FLOAT_EQ(password.x0, name.x0);
    // Here y grows upwards, so y1 is the top edge. With the name's bottom edge at 60, the
    // password's top must lie under 60.01; the 0.01 absorbs float rounding.
    EXPECT_LT(password.y1, name.y0 + 0.01f) << "the password row is below the name row";
    // The gap is at least 5: a name field from 100 to 250 puts the button's left edge at 254.99 or
    // more, tolerance included.
    EXPECT_GE(button.x0, name.x1 + 5.0f - 0.01f);
    EXPECT_GE(strip.x0, button.x0 + 5.0f - 0.01f);
    EXPECT_FLOAT_EQ(strip.x1 - strip.x0, 20.0f);
    EXPECT_GT(size.x, 150.0f + (button.x1 - button.x0));
}

TEST_F(ActLoginTest, TheStatusEntryGivesThePortalStatusAndAnUnknownEntryTheDefault) {
    struct Case {
        uint32_t entry;
        uint32_t status;
        bool asserted;
    };
    // Entries 2 and 3 map to status 0, which is also the default for 4 and 99. Only the assertion
    // tells a known entry from an unknown one.
    const Case cases[] = {{0, 1, false}, {1, 2, false}, {2, 0, false}, {3, 0, false}, {4, 0, true}, {99, 0, true}};
    for (const Case& c : cases) {
        // A new catcher for each case keeps the assertion raised by entry 4 from counting for
        // entry 99.
        CAssertCatcher catcher;
        EXPECT_EQ(PortalStatusFromSelection(c.entry), c.status) << c.entry;
        EXPECT_EQ(catcher.Saw("No valid case for switch variable 'EPortalStatus'"), c.asserted) << c.entry;
    }
    MakePanel();
    EXPECT_EQ(CtlInstanceFromFrame<Ui::Contacts::IStatusSelect>(Part(ACT_LOGIN_CHILD_STATUS))->GetSelectedEntry(),
              uint32_t(ACT_LOGIN_STATUS_ENTRY_FIRST));
}
