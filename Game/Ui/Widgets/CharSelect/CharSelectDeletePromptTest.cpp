#include "Game/Ui/Widgets/CharSelect/CharSelectDeletePrompt.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlEditInt.h"
#include "Engine/Event/EvtOs.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Frame/FrameText.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Game/Ui/Services/Error/ErrorTestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Ui;

// The entry's skin makes textures: the recording device and the UI
// material cache.
class CharSelectDeletePromptTest : public CErrorSkinTest {
protected:
    uint32_t Make(const char16_t* name) {
        m_prompt = FrameCreate(m_parent, 0, 9, CharSelectDeletePromptProc, const_cast<char16_t*>(name));
        FrameSetPosAndSize(m_prompt, {100, 100}, FrameGetNativeSize(m_prompt));
        Advance();
        Notices();
        return m_prompt;
    }
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_prompt, code); }
    bool DeleteEnabled() const { return FrameIsEnabled(Child(CHAR_SELECT_DELETE_CHILD_DELETE)); }
    static void Type(const std::u16string& text) {
        for (const char16_t unit : text) {
            const EvtOsKeyPayload payload{unit, 0, 0, 0};
            uint32_t stop = 0;
            const EvtRecord record{EVT_FLAG_LIVE, EVENT_CHAR, sizeof(payload), &stop, nullptr};
            FrameOnCharEvent(&record, &payload);
        }
    }
    uint32_t m_prompt = 0;
};

}  // namespace

// The prompt names the character; the entry has the focus and Delete is
// disabled until the name is typed.
TEST_F(CharSelectDeletePromptTest, PromptNamesTheCharacterAndDeleteStartsDisabled) {
    Make(u"Abc");
    EXPECT_EQ(Decoded(Child(CHAR_SELECT_DELETE_CHILD_PROMPT)), "52614(l1='Abc')");
    const uint32_t entry = Child(CHAR_SELECT_DELETE_CHILD_ENTRY);
    ASSERT_NE(entry, 0u);
    EXPECT_EQ(FrameGetFocus(), FrameGetChild(entry, CTL_EDIT_BOX_CHILD_EDIT));
    EXPECT_FALSE(DeleteEnabled());
    EXPECT_TRUE(FrameIsEnabled(Child(CHAR_SELECT_DELETE_CHILD_CANCEL)));
}

// Delete enables exactly when the entry holds the name, case and all. The
// entry keeps what the player types as typed, so every name can be typed,
// one spelt in lower or upper case too.
TEST_F(CharSelectDeletePromptTest, DeleteEnablesOnlyForTheExactName) {
    const struct {
        const char16_t* name;
        const char16_t* typed;
        const char16_t* shown;
        bool enabled;
    } cases[] = {
        {u"Abc", u"", u"", false},
        {u"Abc", u"Ab", u"Ab", false},
        {u"Abc", u"Abc", u"Abc", true},
        {u"Abc", u"abc", u"abc", false},
        {u"Abc", u"Abcd", u"Abcd", false},
        {u"Abc", u"Abc d", u"Abc d", false},
        {u"abc", u"abc", u"abc", true},
        {u"abc", u"Abc", u"Abc", false},
        {u"ABC", u"ABC", u"ABC", true},
        {u"ABC", u"Abc", u"Abc", false},
        {u"Abc Def", u"Abc Def", u"Abc Def", true},
        {u"Abc Def", u"abc def", u"abc def", false},
        {u"McAbc", u"McAbc", u"McAbc", true},
    };
    for (const auto& c : cases) {
        const std::u16string name = c.name;
        const std::u16string typed = c.typed;
        const std::string label = std::string(name.begin(), name.end()) + " / " + std::string(typed.begin(), typed.end());
        Make(c.name);
        const uint32_t entry = Child(CHAR_SELECT_DELETE_CHILD_ENTRY);
        Type(c.typed);
        std::u16string shown(GC_CHAR_NAME_CHARS, u'\0');
        uint32_t capacity = GC_CHAR_NAME_CHARS;
        FrameSendMsg(entry, CTL_EDIT_MSG_GET_TEXT, &capacity, shown.data());
        EXPECT_EQ(std::u16string(shown.c_str()), std::u16string(c.shown)) << label;
        EXPECT_EQ(DeleteEnabled(), c.enabled) << label;
        FrameDestroy(m_prompt);
    }
}

// Enter presses Delete (nothing while it is disabled), Escape presses
// Cancel; the parent hears the confirmation with the name, or the cancel.
TEST_F(CharSelectDeletePromptTest, EnterConfirmsOnlyAMatchAndEscapeCancels) {
    Make(u"Abc");
    Type(u"Abd");
    Notices();
    Press(CTL_EDIT_KEY_ENTER);
    EXPECT_TRUE(Heard().empty()) << "a disabled Delete does nothing";

    Press(CTL_EDIT_KEY_ESCAPE);
    EXPECT_EQ(Heard(), (std::vector<uint32_t>{CHAR_SELECT_DELETE_NOTIFY_CANCEL}));

    FrameDestroy(m_prompt);
    Make(u"Abc");
    Type(u"Abc");
    Notices();
    Press(CTL_EDIT_KEY_ENTER);
    const CtlDialogTestNotices heard = Notices();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].notifyId, CHAR_SELECT_DELETE_NOTIFY_CONFIRM);
    ASSERT_NE(s_ctlTextTestData, nullptr);
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(s_ctlTextTestData)), u"Abc");
}

// A name longer than a record holds is cut to its 19 characters; the entry
// takes no more.
TEST_F(CharSelectDeletePromptTest, TheNameAndTheEntryKeepToTheRecordsLength) {
    const std::u16string longName = u"X" + std::u16string(29, u'x');
    Make(longName.c_str());
    EXPECT_EQ(Decoded(Child(CHAR_SELECT_DELETE_CHILD_PROMPT)),
              "52614(l1='X" + std::string(GC_CHAR_NAME_CHARS - 2, 'x') + "')");
    Type(longName);
    EXPECT_TRUE(DeleteEnabled());
}

// The prompt, a line's gap, the entry at the top; Delete left of Cancel at
// the bottom right.
TEST_F(CharSelectDeletePromptTest, Layout) {
    Make(u"Abc");
    const FrameRect panel = FrameGetRect(m_prompt);
    const FrameRect prompt = FrameGetRect(Child(CHAR_SELECT_DELETE_CHILD_PROMPT));
    const FrameRect entry = FrameGetRect(Child(CHAR_SELECT_DELETE_CHILD_ENTRY));
    const FrameRect remove = FrameGetRect(Child(CHAR_SELECT_DELETE_CHILD_DELETE));
    const FrameRect cancel = FrameGetRect(Child(CHAR_SELECT_DELETE_CHILD_CANCEL));
    const float line = FrameGetTextLineHeight(FRAME_TEXT_STYLE_DEFAULT);
    EXPECT_FLOAT_EQ(panel.x1 - panel.x0, CHAR_SELECT_DELETE_WIDTH);
    EXPECT_FLOAT_EQ(prompt.y1, panel.y1);
    EXPECT_FLOAT_EQ(prompt.x1 - prompt.x0, CHAR_SELECT_DELETE_WIDTH);
    EXPECT_FLOAT_EQ(prompt.y0 - entry.y1, line);
    EXPECT_FLOAT_EQ(cancel.x1, panel.x1);
    EXPECT_FLOAT_EQ(cancel.y0, panel.y0);
    EXPECT_FLOAT_EQ(remove.x1, cancel.x0);
    EXPECT_FLOAT_EQ(remove.y0, panel.y0);
    // The native height holds the rows and the gap: the bottom row meets
    // the entry.
    EXPECT_FLOAT_EQ(remove.y1, entry.y0);
}

// As the scene opens it, the page of a dialog: the name reaches it as the
// page's create parameter, and its entry takes the focus.
TEST_F(CharSelectDeletePromptTest, AsADialogsPage) {
    const char16_t* name = u"Abc";
    const uint32_t dialog = CtlDialogCreate(m_parent, 6, 9, 16, CharSelectDeletePromptProc, const_cast<char16_t*>(name));
    ASSERT_NE(dialog, 0u);
    FrameSetPosAndSize(dialog, {100, 100}, {0, 0});
    Advance();
    m_prompt = CtlDialogGetPage(dialog);
    ASSERT_NE(m_prompt, 0u);
    EXPECT_EQ(Decoded(Child(CHAR_SELECT_DELETE_CHILD_PROMPT)), "52614(l1='Abc')");
    EXPECT_EQ(FrameGetFocus(), FrameGetChild(Child(CHAR_SELECT_DELETE_CHILD_ENTRY), CTL_EDIT_BOX_CHILD_EDIT));
    Type(u"Abc");
    EXPECT_TRUE(DeleteEnabled());
}
