// The coded-text service, the frame system, the mission client, the sound
// engine and the cinematics player do not exist yet: a language switch
// tells them nothing, and the frame system is never initialised.

#include "Game/Language/Language.h"

namespace {

class CLanguageTargetsStandIn final : public Language::ITargets {
public:
    void TextSetLanguage(uint32_t) override {}
    void TextSetMissingHandler(Language::FTextMissing) override {}
    void TextLoadData(uint32_t) override {}
    bool FrameIsInitialized() override { return false; }
    void FrameSetLanguage(uint32_t, uint32_t) override {}
    void MsCliSetTextLanguage(uint32_t) override {}
    void MsCliSetAudioLanguage(uint32_t) override {}
    void AudioSetVoiceLanguage(uint32_t) override {}
    void CinemaSetLanguage(uint32_t) override {}
};

CLanguageTargetsStandIn s_languageTargetsStandIn;

}  // namespace

Language::ITargets* LanguageGetProcessTargets() {
    return &s_languageTargetsStandIn;
}
