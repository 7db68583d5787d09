// The skill chooser: the cells its owner adds (one current entry, the
// current one never dimmed, skills the surroundings forbid shaded but
// choosable, locked skills), the press rule (only the left button chooses)
// and the hover look.

#include "Game/Ui/Widgets/SkillSelect/SkillSelect.h"

#include "Engine/Frame/FrameCore.h"
#include "Engine/Frame/FrameInt.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentParserFixture.h"
#include "Game/Content/ContentPool.h"
#include "Game/Ui/Widgets/Skillbar/SkillIcon.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct SkillSelectTestChoice {
    uint32_t selectFrameId;
    const Content::ISkillDef* skillDef;
    uint32_t value;
};

class CSkillSelectTestOwner final : public Ui::ISkillSelectNotify {
public:
    void OnSkillSelected(uint32_t selectFrameId, const Content::ISkillDef* skillDef, uint32_t value) override {
        choices.push_back({selectFrameId, skillDef, value});
    }
    std::vector<SkillSelectTestChoice> choices;
};

class SkillSelectTest : public CTestPropContext {
protected:
    void SetUp() override {
        CTestPropContext::SetUp();
        m_documents.Add(u"Test.Select",
                        ContentFixture::FixtureDoc(
                            "Test.Select",
                            "<SkillDef Name='Land' DataId='1' Type='Ability' Flags='Terrestrial'><Ability/></SkillDef>"
                            "<SkillDef Name='Both' DataId='2' Type='Ability' Flags='Terrestrial Aquatic'><Ability/>"
                            "</SkillDef><SkillDef Name='Water' DataId='3' Type='Ability' Flags='Aquatic'><Ability/>"
                            "</SkillDef>"));
        m_pool = ContentFixture::FixtureParseSchema(m_documents);
        ASSERT_NE(m_pool, nullptr);
        FrameSystemStart(3);
        m_controlled = std::make_unique<ChCliTest::CChCliTestControlled>();
        m_select = FrameCreate(0, SKILL_SELECT_STYLE, 1, SkillSelectProc,
                               static_cast<Ui::ISkillSelectNotify*>(&m_owner));
        FrameSetRect(m_select, {100, 300, 143, 343});
    }
    void TearDown() override {
        FrameSystemStop();
        m_controlled.reset();
        CTestPropContext::TearDown();
    }
    const Content::ISkillDef* Skill(const char16_t* name) const {
        return ContentFixture::FixtureFind<Content::ISkillDef>(*m_pool, 30,
                                                              (std::u16string(u"Test.Select.") + name).c_str());
    }
    Ui::ISkillSelect* Select() const { return CtlInstanceFromFrame<Ui::ISkillSelect>(m_select); }
    // The cell added n-th (1 first).
    uint32_t Cell(uint32_t n) const { return FrameGetChild(FrameGetChild(m_select, SKILL_SELECT_CHILD_GRID), n); }
    static Ui::ISkillImage* Image(uint32_t cell) {
        return CtlInstanceFromFrame<Ui::ISkillImage>(FrameGetChild(cell, SKILL_SELECT_ENTRY_CHILD_IMAGE));
    }
    static bool Shaded(uint32_t cell) { return Image(cell)->GetFlags() & SKILL_IMAGE_FLAG_ENERGY_IS_NEEDED; }
    static void Press(uint32_t cell, uint32_t button) {
        FrameMouseMsg msg = {};
        msg.button = button;
        msg.inside = 1;
        FrameDeliver(FrameIdGet(cell), FRAME_MSG_MOUSE_DOWN, &msg, nullptr);
    }

    ContentFixture::CDocuments m_documents;
    std::unique_ptr<Content::CPool> m_pool;
    std::unique_ptr<ChCliTest::CChCliTestControlled> m_controlled;
    CSkillSelectTestOwner m_owner;
    uint32_t m_select = 0;
};

}  // namespace

// Each cell shows its skill; a dimmed cell and a skill the character's
// surroundings (land here) forbid are shaded, the current cell never
// dimmed; a locked skill shows its lock; the grid takes one current entry
// only and the chooser refuses a cell without a character.
TEST_F(SkillSelectTest, CellsShowTheOwnersEntries) {
    CharClient::CCharacter* character = m_controlled->Get();
    const struct {
        const char16_t* skill;
        bool dim, locked, current;
        bool shaded;
    } cases[] = {
        {u"Land", false, false, false, false},
        {u"Both", true, false, false, true},
        {u"Land", true, false, true, false},
        {u"Water", false, true, false, true},
    };
    uint32_t n = 0;
    for (const auto& c : cases) {
        Select()->AddEntry(Skill(c.skill), character, 100 + n, c.dim, c.locked, c.current);
        const uint32_t cell = Cell(++n);
        ASSERT_NE(cell, 0u) << n;
        EXPECT_EQ(Image(cell)->GetSkill(), Skill(c.skill)) << n;
        EXPECT_EQ(Shaded(cell), c.shaded) << n;
        EXPECT_EQ((Image(cell)->GetFlags() & SKILL_IMAGE_FLAG_SKILL_IS_LOCKED) != 0, c.locked) << n;
    }
    EXPECT_EQ(Select()->GetEntryCount(), 4u);
    EXPECT_TRUE(SkillSelectIsUsableHere(Skill(u"Both"), character));
    EXPECT_FALSE(SkillSelectIsUsableHere(Skill(u"Water"), character));
    EXPECT_FALSE(SkillSelectIsUsableHere(nullptr, character));

    {
        CAssertCatcher asserts;
        CLogCatcher log;
        Select()->AddEntry(Skill(u"Both"), character, 9, false, false, true);
        EXPECT_EQ(asserts.Count(), 1u) << "a second current entry";
        EXPECT_EQ(Cell(5), 0u);
        Select()->AddEntry(Skill(u"Both"), nullptr, 9, false, false, false);
        EXPECT_EQ(Cell(5), 0u);
        EXPECT_FALSE(log.Texts(LOG_SEVERITY_ERROR).empty());
    }
    EXPECT_EQ(Select()->GetEntryCount(), 4u);
    // Entry codes are not reused after a refusal.
    Select()->AddEntry(nullptr, character, 7, false, false, false);
    EXPECT_NE(Cell(5), 0u) << "the empty cell";
    EXPECT_EQ(Image(Cell(5))->GetSkill(), nullptr);
}

// Only the left button chooses, the skill the surroundings forbid too;
// the owner hears the chooser, the skill and its value; hovering shows the
// hover look exactly while the cursor is over the cell.
TEST_F(SkillSelectTest, TheLeftButtonChoosesACell) {
    CharClient::CCharacter* character = m_controlled->Get();
    Select()->AddEntry(Skill(u"Land"), character, 11, false, false, true);
    Select()->AddEntry(Skill(u"Water"), character, 12, false, false, false);
    EXPECT_TRUE(SkillSelectPressChooses(SKILL_SELECT_BUTTON_LEFT, false));
    EXPECT_FALSE(SkillSelectPressChooses(SKILL_SELECT_BUTTON_LEFT, true));
    EXPECT_FALSE(SkillSelectPressChooses(2, false));

    Press(Cell(2), 2);
    Press(Cell(2), 1);
    EXPECT_TRUE(m_owner.choices.empty()) << "right and middle buttons choose nothing";
    Press(Cell(2), SKILL_SELECT_BUTTON_LEFT);
    ASSERT_EQ(m_owner.choices.size(), 1u);
    EXPECT_EQ(m_owner.choices[0].selectFrameId, m_select);
    EXPECT_EQ(m_owner.choices[0].skillDef, Skill(u"Water"));
    EXPECT_EQ(m_owner.choices[0].value, 12u);

    FrameDeliver(FrameIdGet(Cell(1)), FRAME_MSG_MOUSE_OVER, reinterpret_cast<void*>(1), nullptr);
    EXPECT_TRUE(Image(Cell(1))->GetFlags() & SKILL_IMAGE_FLAG_INPUT_IS_HOVERING);
    FrameDeliver(FrameIdGet(Cell(1)), FRAME_MSG_MOUSE_OVER, nullptr, nullptr);
    EXPECT_FALSE(Image(Cell(1))->GetFlags() & SKILL_IMAGE_FLAG_INPUT_IS_HOVERING);
}
