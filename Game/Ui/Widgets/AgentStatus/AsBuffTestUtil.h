#pragma once
// The buff bar's tests: buff skills of a small content set (one whose buffs
// add up, one that lasts, one without an icon) with the demonstration set's
// buff icons, and the bars' clock.

#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentParserFixture.h"
#include "Game/Content/ContentPool.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/AgentStatus/AsBuff.h"

#include <memory>
#include <string>

enum : uint32_t {
    AS_BUFF_TEST_TEXT_BLEED_NAME = 61201,
    AS_BUFF_TEST_TEXT_BLEED_DESCRIPTION = 61202,
    // The demonstration set's icon of its condition, and the buff modifier
    // display's boon-duration icon standing for a boon's.
    AS_BUFF_TEST_ICON_BLEED = 0x7A0A,
    AS_BUFF_TEST_ICON_MIGHT = 156599,
};

class CAsBuffTestSkills {
public:
    CAsBuffTestSkills() {
        m_documents.fileRefs = {u"", m_bleedIcon.Get(), m_mightIcon.Get()};
        m_documents.Add(
            u"Test.Buffs",
            ContentFixture::FixtureDoc(
                "Test.Buffs",
                "<SkillDef Name='Bleed' DataId='11' Type='Buff' FileIcon='1'><TextName Id='61201'/>"
                "<Buff Type='Condition' StackingType='Intensity'><Tier><DescriptionFull><TextDescription Id='61202'/>"
                "</DescriptionFull></Tier></Buff></SkillDef>"
                "<SkillDef Name='Might' DataId='12' Type='Buff' FileIcon='2'><Buff Type='Boon' StackingType='Duration'/>"
                "</SkillDef>"
                "<SkillDef Name='Hidden' DataId='13' Type='Buff'><Buff Type='Condition' StackingType='Intensity'/></SkillDef>"));
        m_pool = ContentFixture::FixtureParseSchema(m_documents);
    }
    bool IsReady() const { return m_pool && Bleed() && Might() && Hidden(); }
    // Buffs add up: the stack shows its count.
    const Content::ISkillDef* Bleed() const { return Find(u"Bleed"); }
    // Buffs last side by side.
    const Content::ISkillDef* Might() const { return Find(u"Might"); }
    // No icon: never shown.
    const Content::ISkillDef* Hidden() const { return Find(u"Hidden"); }

private:
    const Content::ISkillDef* Find(const std::u16string& name) const {
        return m_pool ? ContentFixture::FixtureFind<Content::ISkillDef>(*m_pool, 30, (u"Test.Buffs." + name).c_str())
                      : nullptr;
    }

    CUiArtName m_bleedIcon{AS_BUFF_TEST_ICON_BLEED};
    CUiArtName m_mightIcon{AS_BUFF_TEST_ICON_MIGHT};
    ContentFixture::CDocuments m_documents;
    std::unique_ptr<Content::CPool> m_pool;
};

// The bars read this clock while the object lives.
class CAsBuffTestClock {
public:
    explicit CAsBuffTestClock(uint32_t nowMs) {
        s_nowMs = nowMs;
        AgentStatusBuffSetClock([] { return s_nowMs; });
    }
    ~CAsBuffTestClock() { AgentStatusBuffSetClock(nullptr); }
    CAsBuffTestClock(const CAsBuffTestClock&) = delete;
    CAsBuffTestClock& operator=(const CAsBuffTestClock&) = delete;
    void Set(uint32_t nowMs) { s_nowMs = nowMs; }

private:
    static inline uint32_t s_nowMs = 0;
};
