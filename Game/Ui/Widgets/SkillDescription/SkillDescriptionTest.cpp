// The skill description block as frames: the lines the root builds for a
// skill and their order, rebuilding only on a changed skill or snapshot,
// the header's costs, the content it leaves out with one Warning line per
// skill, and the fact line frame itself.

#include "Game/Ui/Widgets/SkillDescription/SkillDescription.h"

#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameInt.h"
#include "Game/Ui/Services/Common/UiFormat.h"
#include "Game/Ui/Widgets/SkillDescription/SkillDescriptionTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace SkillDescriptionTest;

namespace {

class SkillDescriptionBlockTest : public CDescTestContent {
protected:
    void SetUp() override {
        CDescTestContent::SetUp();
        FrameSystemStart(3);
        m_root = FrameCreate(0, SKILL_DESCRIPTION_STYLE, 0, SkillDescriptionRootProc, nullptr);
        ASSERT_NE(m_root, 0u);
        m_weaponTypes = {6};
        m_world.m_weaponTypes[Skill("Strike")] = m_weaponTypes;
    }
    void TearDown() override {
        FrameSystemStop();
        CDescTestContent::TearDown();
    }
    void Show(const Content::ISkillDef* skill, const SkillDescriptionStats& stats = DescTestStats()) const {
        CtlInstanceFromFrame<Ui::SkillDescription::ISkillDescriptionRoot>(m_root)->SetSkill(skill, stats);
    }
    // The fact lines' frames in their order.
    std::vector<uint32_t> FactFrames() const {
        std::vector<uint32_t> frames;
        for (uint32_t code = SKILL_DESCRIPTION_CHILD_FACT_FIRST; FrameGetChild(m_root, code); ++code)
            frames.push_back(FrameGetChild(m_root, code));
        return frames;
    }
    std::vector<std::u16string> FactTexts() const {
        std::vector<std::u16string> texts;
        for (const uint32_t frame : FactFrames())
            texts.push_back(CtlInstanceFromFrame<Ui::ISkillDescriptionFact>(frame)->GetText());
        return texts;
    }
    static std::u16string TextOf(uint32_t frame) {
        TFArray<char16_t> text;
        CtlInstanceFromFrame<ICtlText>(frame)->GetCodedText(&text);
        return text.Count() ? std::u16string(text.Ptr()) : std::u16string();
    }
    uint32_t CostIcon(uint32_t code) const {
        return FrameGetChild(FrameGetChild(m_root, SKILL_DESCRIPTION_CHILD_COST), code);
    }

    uint32_t m_root = 0;
    std::vector<uint32_t> m_weaponTypes;
};

}  // namespace

// The description's facts, the break-stun flag (of the skill's two flags),
// the area and interact types and the ability's range, in that order.
TEST_F(SkillDescriptionBlockTest, TheRootBuildsOneLinePerFactAndProperty) {
    const Content::ISkillDef* strike = Skill("Strike");
    Show(strike);
    const std::vector<std::u16string> texts = FactTexts();
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[0], SkillFactLineOfFact(strike, Fact(strike, 0), DescTestStats()).text);
    EXPECT_EQ(texts[1], SkillFactLineOfFact(strike, Fact(strike, 1), DescTestStats()).text);
    EXPECT_EQ(texts[2], std::u16string(TextGetCoded(SKILL_FACT_TEXT_FLAG)));
    EXPECT_EQ(texts[3], SkillFactLineOfAreaType(2).text);
    EXPECT_EQ(texts[4], SkillFactLineOfInteractType(2).text);
    EXPECT_EQ(texts[5], SkillFactLineOfRange(strike).text);
    EXPECT_EQ(CtlInstanceFromFrame<Ui::ISkillDescriptionFact>(FactFrames()[1])->GetCount(), 3u);
    EXPECT_EQ(TextOf(FrameGetChild(FrameGetChild(m_root, SKILL_DESCRIPTION_CHILD_NAME), 0)),
              std::u16string(Content::ContentTextGet(DESC_TEST_TEXT_STRIKE_NAME)));
    EXPECT_EQ(TextOf(FrameGetChild(FrameGetChild(m_root, SKILL_DESCRIPTION_CHILD_SUMMARY), 0)),
              std::u16string(Content::ContentTextGet(DESC_TEST_TEXT_STRIKE_SUMMARY)));
    // A description that hides the range has no range line.
    Show(Skill("Heal"));
    EXPECT_EQ(FactTexts().size(), 1u);
    // No skill: empty texts and no lines.
    Show(nullptr);
    EXPECT_TRUE(FactFrames().empty());
    EXPECT_EQ(TextOf(FrameGetChild(FrameGetChild(m_root, SKILL_DESCRIPTION_CHILD_NAME), 0)),
              std::u16string(TextGetCoded(49800)));
}

// The same skill and a bytewise-equal snapshot leave the lines alone; a
// changed snapshot alone rebuilds them all with new values.
TEST_F(SkillDescriptionBlockTest, OnlyAChangedSkillOrSnapshotRebuildsTheLines) {
    const Content::ISkillDef* strike = Skill("Strike");
    Show(strike);
    const std::vector<uint32_t> first = FactFrames();
    Show(strike);
    EXPECT_EQ(FactFrames(), first);
    SkillDescriptionStats stronger = DescTestStats();
    stronger.m_effectiveAttributes[1] = 2000;
    Show(strike, stronger);
    const std::vector<uint32_t> second = FactFrames();
    ASSERT_EQ(second.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(FrameIsValid(first[i]), false) << i;
    EXPECT_EQ(FactTexts()[0], SkillFactLineOfFact(strike, Fact(strike, 0), stronger).text);
    EXPECT_NE(FactTexts()[0], SkillFactLineOfFact(strike, Fact(strike, 0), DescTestStats()).text);
}

// Endurance from the fraction and the maximum (rounded up), the resource
// only for the thief, the recharge in quarters of a second.
TEST_F(SkillDescriptionBlockTest, TheHeaderShowsTheCostsTheSnapshotAllows) {
    const struct {
        const char* skill;
        uint32_t maxEndurance, profession;
        bool endurance;
        uint32_t enduranceCost;
        bool resource, recharge;
    } cases[] = {
        {"Strike", 1000, 2, true, 500, false, true},
        {"Strike", 0, 2, false, 0, false, true},
        {"Strike", 333, 5, true, 167, true, true},
        {"Strike", 1000, 10, true, 500, false, true},
        {"Heal", 1000, 5, false, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.skill) + " " + std::to_string(c.maxEndurance) + " " + std::to_string(c.profession));
        SkillDescriptionStats stats = DescTestStats();
        stats.maxEndurance = c.maxEndurance;
        stats.profession = c.profession;
        Show(Skill(c.skill), stats);
        EXPECT_EQ(FrameIsShown(CostIcon(SKILL_DESCRIPTION_COST_ENDURANCE)), c.endurance);
        EXPECT_EQ(FrameIsShown(CostIcon(SKILL_DESCRIPTION_COST_RESOURCE)), c.resource);
        EXPECT_EQ(FrameIsShown(CostIcon(SKILL_DESCRIPTION_COST_RECHARGE)), c.recharge);
        if (c.endurance) {
            EXPECT_EQ(TextOf(FrameGetChild(CostIcon(SKILL_DESCRIPTION_COST_ENDURANCE),
                                           SKILL_DESCRIPTION_COST_ICON_CHILD_TEXT)),
                      DescNumber(49780, c.enduranceCost));
        }
        if (c.resource) {
            EXPECT_EQ(TextOf(FrameGetChild(CostIcon(SKILL_DESCRIPTION_COST_RESOURCE),
                                           SKILL_DESCRIPTION_COST_ICON_CHILD_TEXT)),
                      DescNumber(49780, 3));
        }
        if (c.recharge) {
            EXPECT_EQ(TextOf(FrameGetChild(CostIcon(SKILL_DESCRIPTION_COST_RECHARGE),
                                           SKILL_DESCRIPTION_COST_ICON_CHILD_TEXT)),
                      std::u16string(UiFormatQuarters(1.25f)));
        }
    }
}

// A fact of no data kind, an area type past 0..9 and an interact type past
// 0..6 get no line and nothing asserts; the skill's Warning line comes once,
// however often the lines are rebuilt.
TEST_F(SkillDescriptionBlockTest, LinesItCannotShowAreLeftOutWithOneWarningPerSkill) {
    Content::CSkillDef* strike = Writable("Strike");
    strike->m_AreaType = 12;
    strike->m_InteractType = 9;
    auto* buff = const_cast<Content::CSkillDescriptionFact*>(
        static_cast<const Content::CSkillDescriptionFact*>(Fact(strike, 1)));
    buff->m_Type = 40;
    CAssertCatcher asserts;
    CLogCatcher log;
    Show(strike);
    SkillDescriptionStats other = DescTestStats();
    other.level = 30;
    Show(strike, other);
    const std::vector<std::u16string> texts = FactTexts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], SkillFactLineOfFact(strike, Fact(strike, 0), other).text);
    EXPECT_EQ(texts[1], std::u16string(TextGetCoded(SKILL_FACT_TEXT_FLAG)));
    EXPECT_EQ(texts[2], SkillFactLineOfRange(strike).text);
    const std::vector<std::u16string> debug = log.Texts(LOG_SEVERITY_DEBUG);
    ASSERT_EQ(debug.size(), 1u);
    EXPECT_EQ(debug[0], u"Warning: skill description: skill 1 has content its tool tip cannot show (fact data type, "
                        u"area type, interact type)");
    EXPECT_EQ(asserts.Count(), 0u);
    // Another skill with faults has its own line.
    Show(Skill("Missing"));
    EXPECT_EQ(log.Texts(LOG_SEVERITY_DEBUG).size(), 2u);
}

// A line shows one thing: each setter replaces what another showed, and the
// same inputs again change nothing.
TEST_F(SkillDescriptionBlockTest, AFactLineShowsWhatItsLastSetterGave) {
    const uint32_t frame = FrameCreate(0, SKILL_DESCRIPTION_STYLE, 1, SkillDescriptionFactProc, nullptr);
    auto* line = CtlInstanceFromFrame<Ui::ISkillDescriptionFact>(frame);
    const Content::ISkillDef* strike = Skill("Strike");
    line->SetSkillFact(strike, Fact(strike, 1), DescTestStats());
    EXPECT_EQ(line->GetCount(), 3u);
    const uint32_t count = FrameGetChild(frame, SKILL_DESCRIPTION_FACT_CHILD_COUNT);
    EXPECT_TRUE(FrameIsShown(count));
    EXPECT_EQ(TextOf(count), DescNumber(49780, 3));
    line->SetFlag(strike, 0x20, DescTestStats());
    EXPECT_EQ(std::u16string(line->GetText()), std::u16string(TextGetCoded(SKILL_FACT_TEXT_FLAG)));
    EXPECT_EQ(line->GetCount(), 0u);
    EXPECT_FALSE(FrameIsShown(count));
    line->SetRange(strike, DescTestStats());
    EXPECT_EQ(std::u16string(line->GetText()), SkillFactLineOfRange(strike).text);
    line->SetFact(Fact(Skill("Radius")), DescTestStats());
    EXPECT_EQ(std::u16string(line->GetText()),
              SkillFactLineOfFact(nullptr, Fact(Skill("Radius")), DescTestStats()).text);
    EXPECT_EQ(std::u16string(line->GetIconName()), DescArt(156665));
    EXPECT_EQ(TextOf(FrameGetChild(frame, SKILL_DESCRIPTION_FACT_CHILD_TEXT)), std::u16string(line->GetText()));
    FrameDestroy(frame);
}
