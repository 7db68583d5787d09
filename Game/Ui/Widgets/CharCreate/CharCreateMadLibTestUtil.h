#pragma once
// What the tests of the later creation steps share: a scene that records
// the steps' calls and stages that record the cut-scene events, a small
// biography set loaded as content, and a creation record begun in the
// creation context with a fixed race, sex and profession.

#include "Engine/Cinema/CinContextTestUtil.h"
#include "Core/Common/Random.h"
#include "Game/Char/ConstChar.h"
#include "Game/CharCreate/CcContext.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Param/Param.h"
#include "Game/Ui/Controls/CtlDialogTestUtil.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Game/Ui/Widgets/CharCreate/CharCreateInt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A stage that logs the events posted to it and the time it was set to.
class CCharCreateTestStage final : public CCinTestScene {
public:
    bool RunScript(Token64 event, Token64) override {
        for (const char* name : {"End", "Begin", "Next"}) {
            if (event == Token64FromStr(name))
                m_log += std::string(m_log.empty() ? "" : " ") + name;
        }
        return true;
    }
    float GetTime() override { return m_time; }
    void Play(float seconds) override {
        m_time = seconds;
        m_log += std::string(m_log.empty() ? "" : " ") + "time=" + std::to_string(int(seconds * 10));
    }
    void SetVariableToken(Token64 name, Token64 value) override {
        if (name == CharCreateStageVarSelected())
            m_look = value;
    }

    std::string m_log;
    float m_time = 0;
    Token64 m_look = 0;
};

// The scene's side: each call as a word; the stage of a step is the one of
// the context's profession.
class CCharCreateTestScene final : public Ui::ICharCreateSceneNotify {
public:
    Cinema::IScene* GetStage(uint32_t) override {
        const uint32_t profession = CcContextGet()->GetProfession();
        return profession < CHAR_PROFESSIONS ? &m_stages[profession] : nullptr;
    }
    void Next(uint32_t code) override { Log("next", code); }
    void Back(uint32_t code) override { Log("back", code); }
    void Advance(uint32_t code) override { Log("advance", code); }
    void EnableNext(uint32_t code, bool enable) override { Log(enable ? "enable" : "disable", code); }
    void SetOutfitShown(bool shown) override { Log("outfit", shown); }
    void SetModelOptionB(uint32_t value) override { Log("optionB", value); }
    void OnAppearanceChanged(uint32_t index) override { Log("changed", index); }
    void RefreshPetPreview() override { Log("pet"); }

    std::vector<std::string> Take() { return std::exchange(m_calls, {}); }

    CCharCreateTestStage m_stages[CHAR_PROFESSIONS];

private:
    void Log(const char* what) { m_calls.push_back(what); }
    void Log(const char* what, uint32_t value) { m_calls.push_back(std::string(what) + " " + std::to_string(value)); }

    std::vector<std::string> m_calls;
};

// The biography set. Page 0: the warrior question of humans and Krevv, five
// answers of which one only Krevv may take; page 1: a question for all with
// two answers; page 2: a human question whose only answer humans may not
// take, and a Krevv question after it.
inline const char* const s_charCreateTestMadLib =
    "<MadLibDef Name='Bio'>"
    "<Question Id='1' QuestionIndex='0' Name='Calling' Flags='ShowHuman ShowKrevv ShowWarrior'>"
    "<TextQuestion Id='101'/>"
    "<Answer Id='11' Name='Soldier' Flags='ShowHuman ShowKrevv ShowWarrior'><TextAnswer Id='111'/>"
    "<TextMadLib Id='121'/></Answer>"
    "<Answer Id='12' Name='Guard' Flags='ShowHuman ShowKrevv ShowWarrior'><TextAnswer Id='112'/>"
    "<TextMadLib Id='122'/></Answer>"
    "<Answer Id='13' Name='Claw' Flags='ShowKrevv ShowWarrior'><TextAnswer Id='113'/></Answer>"
    "<Answer Id='14' Name='Duelist' Flags='ShowHuman ShowKrevv ShowWarrior'><TextAnswer Id='114'/>"
    "<TextMadLib Id='124'/></Answer>"
    "<Answer Id='15' Name='Hunter' Flags='ShowHuman ShowKrevv ShowWarrior'><TextAnswer Id='115'/>"
    "<TextMadLib Id='125'/></Answer>"
    "</Question>"
    "<Question Id='2' QuestionIndex='1' Name='Common'"
    " Flags='ShowTiblet ShowKrevv ShowHuman ShowJotvar ShowFernling ShowAllProfessions'>"
    "<TextQuestion Id='102'/>"
    "<Answer Id='21' Name='Kind' Flags='ShowTiblet ShowKrevv ShowHuman ShowJotvar ShowFernling ShowAllProfessions'>"
    "<TextAnswer Id='131'/><TextMadLib Id='141'/></Answer>"
    "<Answer Id='22' Name='Cruel' Flags='ShowTiblet ShowKrevv ShowHuman ShowJotvar ShowFernling"
    " ShowAllProfessions'><TextAnswer Id='132'/><TextMadLib Id='142'/></Answer>"
    "</Question>"
    "<Question Id='3' QuestionIndex='2' Name='Human Home' Flags='ShowHuman ShowAllProfessions'>"
    "<TextQuestion Id='103'/>"
    "<Answer Id='31' Name='Den' Flags='ShowKrevv ShowAllProfessions'><TextAnswer Id='151'/></Answer>"
    "</Question>"
    "<Question Id='4' QuestionIndex='2' Name='Krevv Home' Flags='ShowKrevv ShowAllProfessions'>"
    "<TextQuestion Id='104'/>"
    "<Answer Id='41' Name='Warband' Flags='ShowKrevv ShowAllProfessions'><TextAnswer Id='161'/></Answer>"
    "</Question>"
    "</MadLibDef>";

inline ContentPackSource CharCreateTestSource() {
    ContentPackSource source;
    source.manifest = "<Manifest><Namespace Domain='Common' Name='Kx2.Common.MadLib'/></Manifest>";
    source.namespaces.push_back({u"Kx2.Common.MadLib", Content::CONTENT_DOMAIN_COMMON,
                                 std::string("<Content Name='Kx2.Common.MadLib'>") + s_charCreateTestMadLib +
                                     "</Content>"});
    return source;
}

// The skin fixture with the biography content and a human male warrior
// being created; the steps are made under the test parent.
class CCharCreateStepTest : public CCtlSkinTestBase {
protected:
    void SetUp() override {
        CCtlSkinTestBase::SetUp();
        if (IsSkipped())
            return;
        ParamReset();
        m_previousSounds = AuContextSet(&m_sounds);
        m_packs.Write(CharCreateTestSource());
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        RandomSeed(5);
        ICharCreateContext* context = CcContextGet();
        context->Begin();
        context->SetRace(CHAR_RACE_HUMAN);
        context->SetSex(CHAR_SEX_MALE);
        context->SetProfession(CHAR_PROFESSION_WARRIOR);
    }
    void TearDown() override {
        CcContextGet()->End();
        CCtlSkinTestBase::TearDown();
        AuContextSet(m_previousSounds);
        ParamReset();
    }
    // A step frame of the scene's style and that child code, laid out over
    // the test parent, hidden until the test shows it.
    uint32_t MakeStep(FFrameProc proc, uint32_t childCode) {
        const uint32_t step = FrameCreate(m_parent, CHAR_CREATE_STEP_STYLE, childCode, proc,
                                          static_cast<Ui::ICharCreateSceneNotify*>(&m_scene));
        FrameShow(step, false);
        FrameSetPosAndSize(step, {0, 0}, {1024, 768});
        Advance();
        m_scene.Take();
        return step;
    }
    // A press of the first button on a frame, a double click when asked.
    void PressOn(uint32_t frame, bool doubleClick = false) const {
        const Vec2 size = FrameGetSize(frame);
        const Vec2 at = FrameLocalToScreen(frame, {size.x / 2, size.y / 2});
        Move(at);
        Down(0, at, 1, doubleClick ? 1 : 0);
        Up(0, at, 0);
    }

    CContentTestPacks m_packs;
    CCharCreateTestScene m_scene;
    CCtlDialogTestSounds m_sounds;
    IAuContext* m_previousSounds = nullptr;
};
