// The name widgets on the frame system: typing checks the name, marks the
// rejected characters and tells the owner; the rules panel's rows and
// status follow the owner's answers and redraw only on a change; the
// creator ties both together for an owner or for its parent.
#include "Game/Ui/Widgets/NameCreator/NameCreator.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameText.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The words of the last marks message the edit field was sent.
std::vector<uint32_t> s_nameCrTestMarks;

void NameCrTestMarksClass(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == CTL_EDIT_MSG_SET_MARKS && param) {
        const auto* marks = static_cast<const CtlEditMarks*>(param);
        s_nameCrTestMarks.assign(marks->marks, marks->marks + marks->count);
    }
    FrameDefProc(hdr, param, out);
}

std::string NameCrTestMarkString() {
    std::string text;
    for (const uint32_t word : s_nameCrTestMarks)
        text += word ? '1' : '0';
    return text;
}

// An owner of an edit line that logs its calls.
class CNameCrTestEditOwner final : public Ui::INameEditNotify {
public:
    uint32_t GetCreatorType(uint32_t, Ui::INameEdit*) override { return m_creatorType; }
    void OnNameChanged(uint32_t, Ui::INameEdit*) override { m_log += 'c'; }
    void OnNameSubmitted(uint32_t, Ui::INameEdit*) override { m_log += 's'; }
    void OnNameStateChanged(uint32_t, Ui::INameEdit*) override { m_log += 't'; }
    void OnNameModeChanged(uint32_t, Ui::INameEdit*, uint32_t) override { m_log += 'm'; }

    uint32_t m_creatorType = NAME_CREATOR_TYPE_CHARACTER;
    std::string m_log;
};

// An owner of a rules panel with set answers.
class CNameCrTestRulesOwner final : public Ui::INameRulesNotify {
public:
    uint32_t GetCreatorType() override { return m_creatorType; }
    uint32_t GetFailedRuleFlags() override { return m_failed; }
    uint32_t GetVacantCount() override { return m_vacant; }

    uint32_t m_creatorType = NAME_CREATOR_TYPE_CHARACTER;
    uint32_t m_failed = 0;
    uint32_t m_vacant = 0;
};

class CNameCrTestCreatorOwner final : public Ui::INameCreatorNotify {
public:
    uint32_t GetCreatorType() override { return NAME_CREATOR_TYPE_GUILD_TAG; }
    void OnNameChanged() override { m_log += 'c'; }
    void OnNameSubmitted() override { m_log += 's'; }

    std::string m_log;
};

// A parent that answers the creator's kind question with the pet's kind
// and logs the other notifications.
std::string s_nameCrTestParentLog;

void NameCrTestParentProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY && param) {
        const auto* msg = static_cast<const FrameNotifyMsg*>(param);
        if (msg->notifyId == Ui::NAME_CREATOR_NOTIFY_GET_TYPE && msg->data)
            *static_cast<uint32_t*>(msg->data) = NAME_CREATOR_TYPE_PET;
        else
            s_nameCrTestParentLog += char('0' + msg->notifyId);
    }
    FrameDefProc(hdr, param, out);
}

constexpr uint32_t NAME_CR_TEST_STYLE = FRAME_STYLE_NOTIFY | 0x30;

class NameCreatorTest : public CCtlSkinTestBase {
protected:
    void TearDown() override {
        CCtlSkinTestBase::TearDown();
        s_nameCrTestMarks.clear();
        s_nameCrTestParentLog.clear();
    }

    uint32_t Place(uint32_t id) const {
        FrameSetPosAndSize(id, {50, 50}, {400, 500});
        Advance();
        return id;
    }
    uint32_t MakeEdit(Ui::INameEditNotify* owner) const {
        return Place(FrameCreate(m_parent, NAME_CR_TEST_STYLE, 1, Ui::NameEditProc, owner));
    }
    uint32_t MakeRules(Ui::INameRulesNotify* owner) const {
        return Place(FrameCreate(m_parent, NAME_CR_TEST_STYLE, 2, Ui::NameRulesProc, owner));
    }
    static Ui::INameEdit* EditOf(uint32_t id) { return CtlInstanceFromFrame<Ui::INameEdit>(id); }
    static Ui::INameRules* RulesOf(uint32_t id) { return CtlInstanceFromFrame<Ui::INameRules>(id); }
    static uint32_t Field(uint32_t editLine) { return FrameGetChild(editLine, Ui::NAME_EDIT_CHILD_EDIT); }

    static std::u16string CodedText(uint32_t textId) {
        TFArray<char16_t> text;
        FrameSendMsg(textId, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &text);
        return text.Count() ? std::u16string(text.Ptr()) : std::u16string();
    }
    static std::u16string Coded(uint32_t id) { return TextGetCoded(id); }

    // The shown rows of a panel as (check, passed, text id).
    struct Row {
        uint32_t check, passed, textId, artId;
        bool operator==(const Row&) const = default;
    };
    static std::vector<Row> ShownRows(uint32_t panel) {
        std::vector<Row> rows;
        for (uint32_t code = Ui::NAME_RULES_CHILD_FIRST_CHECK; code < Ui::CHILD_RULES_CHECK_TERM; ++code) {
            const uint32_t row = FrameGetChild(panel, code);
            if (!row || !FrameIsShown(row))
                continue;
            const Ui::NameRuleRowState state = CtlInstanceFromFrame<Ui::INameRuleRow>(row)->GetState();
            EXPECT_EQ(state.check + Ui::NAME_RULES_CHILD_FIRST_CHECK, code);
            rows.push_back({state.check, state.passed, state.textId, state.artId});
        }
        return rows;
    }
    static uint32_t Refreshes(uint32_t panel, uint32_t check) {
        const uint32_t row = FrameGetChild(panel, Ui::NAME_RULES_CHILD_FIRST_CHECK + check);
        return row ? CtlInstanceFromFrame<Ui::INameRuleRow>(row)->GetState().refreshes : 0;
    }
};

}  // namespace

// Typing checks the name at every change: validity, failed rules, room
// left and the marks follow the text, and the owner hears of each change,
// of Enter and of Tab. The mode list is hidden, as the kind has one mode.
TEST_F(NameCreatorTest, TypingChecksAndMarksTheName) {
    CNameCrTestEditOwner owner;
    const uint32_t line = MakeEdit(&owner);
    Ui::INameEdit* edit = EditOf(line);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->IsValid(), 0u);
    EXPECT_EQ(edit->GetFailedRuleFlags(), NAME_FAILED_TOO_SHORT);
    EXPECT_FALSE(FrameIsShown(FrameGetChild(line, Ui::NAME_EDIT_CHILD_MODE_LIST)));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(line, Ui::NAME_EDIT_CHILD_MODE_LABEL)));
    edit->AddEditClass(NameCrTestMarksClass, 0);
    edit->Focus();
    EXPECT_EQ(FrameGetFocus(), Field(line));

    struct {
        const char16_t* typed;
        uint32_t valid;
        uint32_t failed;
        uint32_t vacant;
        const char* marks;
    } const steps[] = {
        {u"Bo", 0, NAME_FAILED_TOO_SHORT, 17, "00"},
        {u"b", 1, 0, 16, "000"},
        {u"7", 0, NAME_FAILED_FOREIGN | NAME_FAILED_DIGIT, 15, "0001"},
    };
    std::u16string text;
    for (const auto& step : steps) {
        owner.m_log.clear();
        Type(step.typed);
        text += step.typed;
        EXPECT_EQ(Text(Field(line)), text);
        EXPECT_EQ(edit->IsValid(), step.valid) << NameCrTestMarkString();
        EXPECT_EQ(edit->GetFailedRuleFlags(), step.failed);
        EXPECT_EQ(edit->GetVacantCount(), step.vacant);
        EXPECT_EQ(NameCrTestMarkString(), step.marks);
        EXPECT_EQ(owner.m_log, std::string(std::u16string(step.typed).size(), 'c'));
    }
    owner.m_log.clear();
    Press(CTL_EDIT_KEY_ENTER);
    Press(CTL_EDIT_KEY_TAB);
    EXPECT_EQ(owner.m_log, "st");
    char16_t read[3];
    edit->GetText(read, 3);
    EXPECT_EQ(std::u16string(read), u"Bo");
    EXPECT_EQ(edit->GetTextLength(), 4u);
}

// Each kind's edit field takes its own number of characters: one past the
// maximum for the character's name, so the maximum's failure shows.
TEST_F(NameCreatorTest, EditFieldKeepsOneCharacterPastTheMaximum) {
    struct {
        uint32_t creatorType;
        uint32_t takes;
    } const cases[] = {
        {NAME_CREATOR_TYPE_TEXT, 120}, {NAME_CREATOR_TYPE_CHARACTER, 20}, {NAME_CREATOR_TYPE_GUILD, 32},
        {NAME_CREATOR_TYPE_GUILD_RANK, 16}, {NAME_CREATOR_TYPE_GUILD_TAG, 5}, {NAME_CREATOR_TYPE_PET, 20},
    };
    const std::u16string longName = u"A" + std::u16string(150, u'b');
    for (const auto& c : cases) {
        CNameCrTestEditOwner owner;
        owner.m_creatorType = c.creatorType;
        const uint32_t line = MakeEdit(&owner);
        Ui::INameEdit* edit = EditOf(line);
        edit->SetText(longName.c_str());
        EXPECT_EQ(edit->GetTextLength(), c.takes) << c.creatorType;
        EXPECT_EQ(edit->GetFailedRuleFlags() & NAME_FAILED_TOO_LONG,
                  c.creatorType == NAME_CREATOR_TYPE_TEXT || c.creatorType == NAME_CREATOR_TYPE_GUILD_RANK
                      ? 0u
                      : NAME_FAILED_TOO_LONG)
            << c.creatorType;
        EXPECT_TRUE(owner.m_log.empty());
        FrameDestroy(line);
    }
}

// Disabling the line disables its children; gaining the focus hands it to
// the field and reports a change.
TEST_F(NameCreatorTest, EnableAndFocusReachTheField) {
    CNameCrTestEditOwner owner;
    const uint32_t line = MakeEdit(&owner);
    FrameEnable(line, false);
    for (const uint32_t code : {Ui::NAME_EDIT_CHILD_MODE_LIST, Ui::NAME_EDIT_CHILD_MODE_LABEL, Ui::NAME_EDIT_CHILD_EDIT})
        EXPECT_FALSE(FrameIsEnabled(FrameGetChild(line, code))) << code;
    FrameEnable(line, true);
    EXPECT_TRUE(FrameIsEnabled(Field(line)));
    FrameSetFocus(line);
    EXPECT_EQ(FrameGetFocus(), Field(line));
    EXPECT_EQ(owner.m_log, "c");
}

// A kind the table lacks asserts and passes no name.
TEST_F(NameCreatorTest, UnknownKindPassesNoName) {
    CAssertCatcher catcher;
    CNameCrTestEditOwner owner;
    owner.m_creatorType = NAME_CREATOR_TYPES;
    const uint32_t line = MakeEdit(&owner);
    EXPECT_TRUE(catcher.Saw("creatorType < NAME_CREATOR_TYPES"));
    Ui::INameEdit* edit = EditOf(line);
    edit->SetText(u"Alice");
    EXPECT_EQ(edit->IsValid(), 0u);
}

// The panel's rows for each kind, their pass marks from the owner's failed
// rules, the status line and the title.
TEST_F(NameCreatorTest, RulesPanelRowsStatusAndTitle) {
    struct {
        uint32_t creatorType;
        uint32_t failed;
        uint32_t vacant;
        std::vector<Row> rows;
        uint32_t status;
        bool title;
    } const cases[] = {
        {NAME_CREATOR_TYPE_CHARACTER, 0, 14,
         {{RULE_CHECK_MAXIMUM_CHARS, 1, 48874, Ui::NAME_RULE_ROW_ART_PASSED},
          {RULE_CHECK_MINIMUM_CHARS, 1, 48382, Ui::NAME_RULE_ROW_ART_PASSED},
          {RULE_CHECK_ALLOWED_CHARS, 1, 47958, Ui::NAME_RULE_ROW_ART_PASSED}},
         47404, true},
        {NAME_CREATOR_TYPE_CHARACTER, NAME_FAILED_TOO_LONG | NAME_FAILED_DIGIT, 0,
         {{RULE_CHECK_MAXIMUM_CHARS, 0, 48556, Ui::NAME_RULE_ROW_ART_FAILED},
          {RULE_CHECK_MINIMUM_CHARS, 1, 48382, Ui::NAME_RULE_ROW_ART_PASSED},
          {RULE_CHECK_ALLOWED_CHARS, 0, 48983, Ui::NAME_RULE_ROW_ART_FAILED}},
         47946, true},
        {NAME_CREATOR_TYPE_GUILD_TAG, NAME_FAILED_SPACE, 0,
         {{RULE_CHECK_MAXIMUM_CHARS, 1, 48874, Ui::NAME_RULE_ROW_ART_PASSED},
          {RULE_CHECK_MINIMUM_CHARS, 1, 48382, Ui::NAME_RULE_ROW_ART_PASSED},
          {RULE_CHECK_ALLOWED_CHARS, 1, 47958, Ui::NAME_RULE_ROW_ART_PASSED},
          {RULE_CHECK_NO_SPACES, 0, 46314, Ui::NAME_RULE_ROW_ART_FAILED}},
         46589, false},
    };
    for (const auto& c : cases) {
        CNameCrTestRulesOwner owner;
        owner.m_creatorType = c.creatorType;
        owner.m_failed = c.failed;
        owner.m_vacant = c.vacant;
        const uint32_t panel = MakeRules(&owner);
        RulesOf(panel)->SetNameMode(NAME_MODE_ENGLISH);
        EXPECT_EQ(ShownRows(panel), c.rows) << "case " << (&c - cases);
        const uint32_t status = FrameGetChild(panel, Ui::NAME_RULES_CHILD_STATUS);
        const std::u16string expected =
            c.status == 47404 ? std::u16string(TextFormat(47404, TEXT_PARAM_NUMERIC1, c.vacant, TEXT_PARAM_END))
                              : Coded(c.status);
        EXPECT_EQ(CodedText(status), expected) << "case " << (&c - cases);
        const uint32_t title = FrameGetChild(panel, Ui::NAME_RULES_CHILD_TITLE);
        EXPECT_EQ(FrameIsShown(title), c.title) << "case " << (&c - cases);
        if (c.title) {
            EXPECT_EQ(CodedText(title), Coded(47588));
        }
        FrameDestroy(panel);
    }
}

// A row redraws only when its mode or its pass mark changes; a bad mode
// asserts and changes nothing.
TEST_F(NameCreatorTest, RowsRedrawOnlyOnChange) {
    CNameCrTestRulesOwner owner;
    const uint32_t panel = MakeRules(&owner);
    Ui::INameRules* rules = RulesOf(panel);
    rules->SetNameMode(NAME_MODE_ENGLISH);
    const uint32_t maximum = Refreshes(panel, RULE_CHECK_MAXIMUM_CHARS);
    const uint32_t allowed = Refreshes(panel, RULE_CHECK_ALLOWED_CHARS);
    ASSERT_GT(maximum, 0u);
    rules->SetNameMode(NAME_MODE_ENGLISH);
    rules->Refresh();
    EXPECT_EQ(Refreshes(panel, RULE_CHECK_MAXIMUM_CHARS), maximum);
    EXPECT_EQ(Refreshes(panel, RULE_CHECK_ALLOWED_CHARS), allowed);
    owner.m_failed = NAME_FAILED_FOREIGN;
    rules->Refresh();
    EXPECT_EQ(Refreshes(panel, RULE_CHECK_MAXIMUM_CHARS), maximum);
    EXPECT_EQ(Refreshes(panel, RULE_CHECK_ALLOWED_CHARS), allowed + 1);

    // Another mode's word shows its rows (Simplified Chinese has no title)
    // and hides them again when English returns.
    rules->SetNameMode(NAME_MODE_CHINESE_SIMPLIFIED);
    EXPECT_EQ(ShownRows(panel).size(), 5u);
    const uint32_t title = FrameGetChild(panel, Ui::NAME_RULES_CHILD_TITLE);
    EXPECT_FALSE(FrameIsShown(title));
    rules->SetNameMode(NAME_MODE_ENGLISH);
    EXPECT_EQ(ShownRows(panel).size(), 3u);
    EXPECT_TRUE(FrameIsShown(title));

    CAssertCatcher catcher;
    rules->SetNameMode(NAME_MODE_NONE);
    EXPECT_TRUE(catcher.Saw("nameMode < NAME_MODES"));
    const uint32_t row = FrameGetChild(panel, Ui::NAME_RULES_CHILD_FIRST_CHECK + RULE_CHECK_MAXIMUM_CHARS);
    const uint32_t tooHigh = NAME_MODES + 1;
    FrameSendMsg(row, Ui::NAME_RULE_ROW_MSG_SET_NAME_MODE, const_cast<uint32_t*>(&tooHigh), nullptr);
    EXPECT_TRUE(catcher.Saw("nameMode <= NAME_MODES"));
    EXPECT_EQ(CtlInstanceFromFrame<Ui::INameRuleRow>(row)->GetState().nameMode, uint32_t(NAME_MODE_ENGLISH));
    // A row made without its record asserts and stays empty.
    const uint32_t bare = FrameCreate(panel, 0x30, 20, Ui::NameRuleRowProc, nullptr);
    EXPECT_TRUE(catcher.Saw("msg.createParam"));
    EXPECT_EQ(FrameGetChild(bare, Ui::NAME_RULE_ROW_CHILD_TEXT), 0u);
}

// The creator with an owner: the owner states the kind and hears of
// changes (also from SetName) and submissions; the panel follows the edit.
TEST_F(NameCreatorTest, CreatorWithOwner) {
    CNameCrTestCreatorOwner owner;
    const uint32_t id = Place(FrameCreate(m_parent, NAME_CR_TEST_STYLE, 3, Ui::NameCreatorProc,
                                          static_cast<Ui::INameCreatorNotify*>(&owner)));
    Ui::INameCreator* creator = CtlInstanceFromFrame<Ui::INameCreator>(id);
    const uint32_t panel = FrameGetChild(id, Ui::NAME_CREATOR_CHILD_RULES);
    creator->SetName(u"Ab C");
    EXPECT_EQ(owner.m_log, "c");
    EXPECT_EQ(creator->IsValid(), 0u);
    ASSERT_EQ(ShownRows(panel).size(), 4u);
    EXPECT_EQ(ShownRows(panel)[3].passed, 0u);
    creator->SetName(u"Abc");
    EXPECT_EQ(creator->IsValid(), 1u);
    EXPECT_EQ(ShownRows(panel)[3].passed, 1u);
    char16_t name[8];
    creator->GetName(name, 8);
    EXPECT_EQ(std::u16string(name), u"Abc");
    uint32_t length = 0;
    creator->GetNameLength(&length);
    EXPECT_EQ(length, 3u);
    FrameSetFocus(FrameGetChild(id, Ui::NAME_CREATOR_CHILD_EDIT));
    owner.m_log.clear();
    Press(CTL_EDIT_KEY_ENTER);
    EXPECT_EQ(owner.m_log, "s");

    CAssertCatcher catcher;
    creator->GetName(nullptr, 8);
    creator->GetNameLength(nullptr);
    creator->SetName(nullptr);
    EXPECT_TRUE(catcher.Saw("dest"));
    EXPECT_TRUE(catcher.Saw("textLen"));
    EXPECT_TRUE(catcher.Saw("text"));
}

// Without an owner the creator asks its parent for the kind and reports
// by notification.
TEST_F(NameCreatorTest, CreatorWithoutOwnerAsksItsParent) {
    const uint32_t parent = FrameCreate(m_parent, 0, 4, NameCrTestParentProc, nullptr);
    FrameSetPosAndSize(parent, {0, 0}, m_screen);
    const uint32_t id = Place(FrameCreate(parent, 0x30, 0, Ui::NameCreatorProc, nullptr));
    Ui::INameCreator* creator = CtlInstanceFromFrame<Ui::INameCreator>(id);
    // The pet's name: 3 to 19 characters.
    creator->SetName(u"Rex");
    EXPECT_EQ(creator->IsValid(), 1u);
    creator->SetName(u"Abcdefghijklmnopqrs");
    EXPECT_EQ(creator->IsValid(), 1u);
    FrameSetFocus(FrameGetChild(FrameGetChild(id, Ui::NAME_CREATOR_CHILD_EDIT), Ui::NAME_EDIT_CHILD_EDIT));
    Press(CTL_EDIT_KEY_ENTER);
    EXPECT_EQ(s_nameCrTestParentLog, "335");
}

// The creator stacks from its top: the edit line (its field at most 250
// wide), then the panel, whose status is at its top, the title a line
// below and each row half a line below the one before.
TEST_F(NameCreatorTest, LayoutStacksFromTheTop) {
    CNameCrTestCreatorOwner owner;
    const uint32_t id = Place(FrameCreate(m_parent, NAME_CR_TEST_STYLE, 3, Ui::NameCreatorProc,
                                          static_cast<Ui::INameCreatorNotify*>(&owner)));
    const auto top = [](uint32_t frame) { return FrameGetPosition(frame).y + FrameGetSize(frame).y; };
    const uint32_t line = FrameGetChild(id, Ui::NAME_CREATOR_CHILD_EDIT);
    const uint32_t panel = FrameGetChild(id, Ui::NAME_CREATOR_CHILD_RULES);
    EXPECT_FLOAT_EQ(top(line), FrameGetSize(id).y);
    EXPECT_FLOAT_EQ(FrameGetSize(Field(line)).x, 250);
    EXPECT_FLOAT_EQ(top(panel), FrameGetPosition(line).y);
    const float lineHeight = FrameGetTextLineHeight(FRAME_TEXT_STYLE_DEFAULT);
    const uint32_t status = FrameGetChild(panel, Ui::NAME_RULES_CHILD_STATUS);
    EXPECT_FLOAT_EQ(top(status), FrameGetSize(panel).y);
    // The guild tag has no title: the first row comes a line and a half
    // below the status.
    float below = FrameGetPosition(status).y - lineHeight;
    for (uint32_t check : {RULE_CHECK_MAXIMUM_CHARS, RULE_CHECK_MINIMUM_CHARS, RULE_CHECK_ALLOWED_CHARS,
                           RULE_CHECK_NO_SPACES}) {
        const uint32_t row = FrameGetChild(panel, Ui::NAME_RULES_CHILD_FIRST_CHECK + check);
        EXPECT_FLOAT_EQ(top(row), below - lineHeight / 2) << check;
        below = FrameGetPosition(row).y;
    }
}
