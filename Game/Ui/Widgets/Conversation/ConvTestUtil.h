#pragma once
// What the conversation window's tests share: a recorder of the UI sounds
// in place of the audio context while it lives, and response records.

#include "Game/Audio/AuContext.h"
#include "Game/Ui/Widgets/Conversation/ConvCommon.h"

#include <utility>
#include <vector>

class CConvTestSounds final : public IAuContext {
public:
    CConvTestSounds() : m_previous(AuContextSet(this)) {}
    ~CConvTestSounds() { AuContextSet(m_previous); }
    CConvTestSounds(const CConvTestSounds&) = delete;
    CConvTestSounds& operator=(const CConvTestSounds&) = delete;

    void PlayUiSound(uint32_t sound) override { m_sounds.push_back(sound); }
    std::vector<uint32_t> Take() { return std::exchange(m_sounds, {}); }

private:
    IAuContext* m_previous;
    std::vector<uint32_t> m_sounds;
};

// A plain response: literal text, no icon, no karma, no personality, no
// cost, no vote.
inline ConvResponseInfo ConvTestResponse(int32_t id, const char16_t* text = u"Hello") {
    return {text,        id, nullptr, 0, CONV_ICON_NONE, 0, 0, CONV_PERSONALITY_NONE, CONV_NAME_KIND_PLAIN, 0,
            CONV_COST_NONE, 0, 0};
}
