#pragma once
// The creation steps' tests: a stage that records its look variables and
// answers a figure's position, a scene that records what the steps ask of
// it, and a fixture with the frame system, a parent frame and a creation
// record begun and ended around each test.

#include "Engine/Cinema/CinContextTestUtil.h"
#include "Game/CharCreate/CcContext.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Ui/Controls/CtlDialogTestUtil.h"
#include "Game/Ui/Widgets/CharCreate/CharCreateInt.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

class CCharCreateIntTestStage final : public CCinTestScene {
public:
    bool RunScript(Token64 event, Token64 target) override {
        m_events.push_back({event, target});
        return m_runsEvents;
    }
    void GetVariableFloat(Token64 name, float* value) override {
        const auto found = m_floats.find(name);
        *value = found == m_floats.end() ? 0.0f : found->second;
    }
    void SetVariableToken(Token64 name, Token64 value) override { m_tokens[name] = value; }

    // The token variable's value; TOKEN64_INVALID while unset.
    Token64 Token(Token64 name) const {
        const auto found = m_tokens.find(name);
        return found == m_tokens.end() ? TOKEN64_INVALID : found->second;
    }
    // The figure stands at (x, y) for the position event.
    void StandAt(float x, float y) {
        m_runsEvents = true;
        m_floats[CharCreateStageVarPositionX()] = x;
        m_floats[CharCreateStageVarPositionY()] = y;
    }

    bool m_runsEvents = false;
    std::map<Token64, float> m_floats;
    std::map<Token64, Token64> m_tokens;
    std::vector<std::pair<Token64, Token64>> m_events;
};

class CCharCreateIntTestScene final : public Ui::ICharCreateSceneNotify {
public:
    Cinema::IScene* GetStage(uint32_t) override { return m_stage; }
    void Next(uint32_t childCode) override { Heard("Next", childCode); }
    void Back(uint32_t childCode) override { Heard("Back", childCode); }
    void Advance(uint32_t childCode) override { Heard("Advance", childCode); }
    void EnableNext(uint32_t childCode, bool enable) override {
        Heard(enable ? "EnableNext" : "DisableNext", childCode);
    }
    void SetOutfitShown(bool shown) override { Heard("SetOutfitShown", shown); }
    void SetModelOptionB(uint32_t value) override { Heard("SetModelOptionB", value); }
    void OnAppearanceChanged(uint32_t index) override { Heard("OnAppearanceChanged", index); }
    void RefreshPetPreview() override { m_heard.push_back("RefreshPetPreview"); }

    std::vector<std::string> Take() { return std::exchange(m_heard, {}); }

    Cinema::IScene* m_stage = nullptr;
    std::vector<std::string> m_heard;

private:
    void Heard(const char* op, uint32_t value) { m_heard.push_back(std::string(op) + "(" + std::to_string(value) + ")"); }
};

// A creation configuration, without options, for each sex of the races a
// creation begins with.
inline ContentPackSource CharCreateIntTestSource() {
    std::string configs;
    for (const char* race : {"Krevv", "Human", "Jotvar"}) {
        for (const char* sex : {"Male", "Female"})
            configs += "<CharCreateConfigDef Name='" + std::string(race) + sex + "'/>";
    }
    ContentPackSource source;
    source.manifest = "<Manifest><Namespace Domain='Common' Name='Kx2.Common.CharCreateConfig'/></Manifest>";
    source.namespaces.push_back({u"Kx2.Common.CharCreateConfig", Content::CONTENT_DOMAIN_COMMON,
                                 "<Content Name='Kx2.Common.CharCreateConfig'>" + configs + "</Content>"});
    return source;
}

class CCharCreateIntTest : public CCtlDialogTestBase {
protected:
    void SetUp() override {
        CCtlDialogTestBase::SetUp();
        m_content.emplace(CharCreateIntTestSource());
        ASSERT_TRUE(m_content->Loaded());
        CcContextGet()->Begin();
        m_scene.m_stage = &m_stage;
    }
    void TearDown() override {
        CcContextGet()->End();
        m_content.reset();
        CCtlDialogTestBase::TearDown();
    }
    // The centre of a frame on the screen.
    static Vec2 Centre(uint32_t frame) {
        const Vec2 size = FrameGetSize(frame);
        return FrameLocalToScreen(frame, {size.x * 0.5f, size.y * 0.5f});
    }
    void DoubleClick(Vec2 at) const {
        Move(at);
        Down(0, at, 1, 1);
        Up(0, at, 0);
    }

    std::optional<CContentTestLoaded> m_content;
    CCharCreateIntTestStage m_stage;
    CCharCreateIntTestScene m_scene;
};
