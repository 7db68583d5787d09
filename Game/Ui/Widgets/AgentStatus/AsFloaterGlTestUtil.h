#pragma once
// The EGL pictures of floaters over a creature: a text decoder that shows
// what a coded text carries (its literals and numbers, in order; empty
// texts and grammar markers show nothing), a plain block of the
// creature's hide that stands in for its model, and the scene the
// floaters look at: the agent view with character visuals of a name, the
// controlled character and the test's characters.

#include "Engine/Text/TextDecoder.h"
#include "Game/AgentView/AvVisualTestUtil.h"
#include "Game/Char/CharAppearance.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/Error/ErrorTestUtil.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloater.h"

#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

class CAsFloaterGlDecoder final : public ITextDecoder {
public:
    void Start(const char16_t* codedString, FTextDecodeResult resultFunc, uint32_t userData, unsigned,
               bool) override {
        const std::string rendered = ErrorTestRender(codedString);
        std::u16string text;
        static const std::regex s_value("[ln][0-9]=('([^']*)'|([0-9]+))");
        for (auto it = std::sregex_iterator(rendered.begin(), rendered.end(), s_value); it != std::sregex_iterator();
             ++it) {
            const std::string value = (*it)[2].matched ? (*it)[2].str() : (*it)[3].str();
            text.append(value.begin(), value.end());
        }
        resultFunc(userData, text.c_str());
    }
    void Cancel(FTextDecodeResult, uint32_t) override {}
};

// The creature's stand-in: a block of its hide's colour.
inline void AsFloaterGlCreatureProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == FRAME_MSG_PAINT) {
        const FrameRect rect = FrameGetRect(hdr->frameId);
        UiCommonDrawSolid(hdr->frameId, {0, 0, rect.x1 - rect.x0, rect.y1 - rect.y0}, 0, 0xFF6A4A2A);
    }
    FrameDefProc(hdr, param, out);
}

// What the floaters of a picture look at, until Stop (or its end).
class CAsFloaterGlScene {
public:
    CAsFloaterGlScene() = default;
    ~CAsFloaterGlScene() { Stop(); }
    CAsFloaterGlScene(const CAsFloaterGlScene&) = delete;
    CAsFloaterGlScene& operator=(const CAsFloaterGlScene&) = delete;

    // The floaters' camera (null: the one they have), the agent view
    // started with character visuals of the coded name, and the controlled
    // character.
    void Start(Ui::AgentStatus::IFloaterWorld* world, std::u16string visualName) {
        if (world) {
            Ui::AgentStatus::FloaterWorldSet(world);
            m_worldSet = true;
        }
        m_factory.name = std::move(visualName);
        AgentViewContextGet()->SetFactory(AGENT_TYPE_CHAR, &m_factory);
        AgentViewContextGet()->Start();
        m_viewStarted = true;
        m_controlled = std::make_unique<ChCliTest::CChCliTestControlled>();
    }
    CharClient::CCharacter* Controlled() const { return m_controlled->Get(); }
    // A character of the agent, removed at Stop; the test gives it what it
    // shows and finalizes it.
    CharClient::CCharacter* Character(IAgent* agent) {
        CharClient::CCharacter* character = CharClientContext()->CreateCharacter(agent);
        m_characters.push_back(character);
        return character;
    }
    // Core stats of the level, with a plain appearance and the profession
    // when one is given.
    static void GiveLevel(CharClient::CCharacter* character, uint32_t level, uint32_t profession = 0) {
        CharClient::CCoreStats* stats = character->CreateCoreStats();
        stats->SetLevel(level);
        stats->SetEffectiveLevel(level);
        if (profession)
            stats->SetProfession(profession);
        uint8_t appearance[CHAR_APPEARANCES] = {};
        stats->SetAppearance(appearance);
        character->NotifyCoreStatsCreated();
    }
    // The characters, the controlled one, the agent view and the camera go.
    void Stop() {
        for (CharClient::CCharacter* character : std::exchange(m_characters, {}))
            CharClientContext()->RemoveCharacter(character);
        m_controlled.reset();
        if (std::exchange(m_viewStarted, false)) {
            AgentViewContextGet()->Stop();
            AgentViewContextGet()->SetFactory(AGENT_TYPE_CHAR, nullptr);
        }
        if (std::exchange(m_worldSet, false))
            Ui::AgentStatus::FloaterWorldSet(nullptr);
    }

private:
    CAvTestCharacterFactory m_factory;
    std::unique_ptr<ChCliTest::CChCliTestControlled> m_controlled;
    std::vector<CharClient::CCharacter*> m_characters;
    bool m_viewStarted = false;
    bool m_worldSet = false;
};
