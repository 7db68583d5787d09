#pragma once
// The scene speech client: the world's incidental lines. Lines the server
// sends for a character or a place (message 474, ScnCliMsg.h), content
// texts a character speaks, and the player character's chatter, rationed
// by chance, by a cooldown per voice and by a pause between lines. A line
// shows in the chat, is spoken by its character, or plays as a voice at a
// place or without one. The context keeps one ambient sound. One context
// per client context thread (slot 46); everything runs on that thread.

#include <cstdint>

namespace CharClient {
class CCharacter;
}  // namespace CharClient

namespace SceneClient {

// One line to say.
struct SceneLine {
    const char16_t* codedText = nullptr;
    uint32_t voiceId = 0;          // 0: none
    float durationSeconds = 0.0f;
    uint32_t speakerAgentId = 0;   // 0: none
    float position[3] = {};
    const char16_t* codedSpeakerName = nullptr;
    uint32_t lineType = 0;         // SCENE_LINE_TYPE_...
    uint32_t flags = 0;            // SCENE_LINE_FLAG_...
    uint32_t chatterType = 0;      // 0..170
};

class IContext {
public:
    // The character says the content text (text id 0: nothing).
    virtual void SayContentLine(CharClient::CCharacter* character, uint32_t textId) = 0;
    // The character says one of its chatter lines of the type, when its
    // chatter set has one whose voice is not cooling down and the ration
    // lets it.
    virtual void SayChatter(CharClient::CCharacter* character, uint32_t chatterType) = 0;
    // Replaces the ambient sound (voice id 0: none).
    virtual void PlayAmbient(uint32_t voiceId) = 0;
    // Stops and drops the ambient sound.
    virtual void StopAmbient() = 0;
    // Drops the ambient sound without stopping it (leaving the game).
    virtual void ReleaseAmbient() = 0;
    // Says a line (message 474 and the operations above).
    virtual void Say(const SceneLine& line) = 0;

protected:
    ~IContext() = default;
};

}  // namespace SceneClient

// The calling thread's scene speech context (slot 46, made on first use),
// or the one a test set.
SceneClient::IContext* ScnCliContextGet();
// Tests answer with a context of their own; null restores the thread's.
void ScnCliContextSet(SceneClient::IContext* context);
