#pragma once
// The game as the limited cinematic sees it: the characters it casts, the
// models it makes and animates, the music, voices, chat and scene texts. The
// game's own world (CinCliLimitedWorldGet) answers from the character,
// agent view, audio, chat, cinema and sequence contexts; tests hand the player a
// world of their own. Client context thread only.

#include "Core/Basics/Math.h"
#include "Services/Token/Token.h"

#include <cstdint>

class IModel;

namespace CharClient {
class CCharacter;
}

namespace Cinema {
class INotify;
class IScene;
}  // namespace Cinema

namespace Content {
class ISpeciesDef;
}

namespace Sequence {
class IContext;
}

namespace CinematicClient {

// A line's voice as it plays.
class ILcVoice {
public:
    // Seconds, 0 while not known.
    virtual float GetLength() = 0;
    virtual void SetPaused(bool paused) = 0;
    // Stops the voice and lets it go.
    virtual void Release() = 0;

protected:
    ~ILcVoice() = default;
};

// What a condition and a role need of a character.
struct LcCharacterTraits {
    uint32_t race = 5;        // 0 .. 4; 5 none
    uint32_t sex = 2;         // 0, 1; 2 none
    uint32_t profession = 0;  // 0 none
    float personality[3] = {};  // the core statistics' personality values 0 .. 2
};

// Why a character's model copy was not made.
enum class ELcModelFailure : uint32_t {
    NONE,
    NO_AGENT_VIEW,  // the character has no agent-view character
    COPY_FAILED,
};

class ILimitedWorld {
public:
    // --- Characters ----------------------------------------------------
    // The character of the player record of that id, or null.
    virtual CharClient::CCharacter* GetPlayerCharacter(uint32_t playerId) = 0;
    virtual CharClient::CCharacter* GetControlledCharacter() = 0;
    // The characters of the portal party's members, at most capacity.
    virtual uint32_t GetPartyCharacters(CharClient::CCharacter** out, uint32_t capacity) = 0;
    virtual LcCharacterTraits GetTraits(CharClient::CCharacter* character) = 0;
    // The character's name, null without one.
    virtual const char16_t* GetName(CharClient::CCharacter* character) = 0;
    // The name of the player's answer to the biography question of that
    // name (names match as LcNamesMatch says): null when unanswered or the
    // question is not known. False when the character is no player.
    virtual bool GetMadlibAnswer(CharClient::CCharacter* character, const char16_t* question,
                                 const char16_t** outAnswer) = 0;
    // Whether the player has reached the named progress: 0 not, 1 reached,
    // -1 when the character is no player or knows no such progress.
    virtual int32_t GetProgressReached(CharClient::CCharacter* character, const char16_t* progress,
                                       uint32_t lifetime) = 0;

    // --- Models (each made with one reference for the caller) ----------
    // A copy of the character's model, with its player's guild emblem.
    virtual IModel* CopyCharacterModel(CharClient::CCharacter* character, uint32_t flags,
                                       ELcModelFailure* outFailure) = 0;
    virtual IModel* CreateSpeciesModel(const Content::ISpeciesDef* species, uint32_t flags, Token64 tokenA,
                                       Token64 tokenB, Token64 modelToken) = 0;
    virtual IModel* CreateDefaultModel() = 0;

    // --- Sound, texts, chat and scenes ---------------------------------
    virtual void StartMusic(Token64 music) = 0;
    virtual void StopMusic(Token64 music) = 0;
    virtual bool IsAudioEnabled() = 0;
    // The voice of a text for a race and sex token (0: the plain voice);
    // null when the text has none or it cannot play.
    virtual ILcVoice* PlayTextVoice(uint32_t textId, Token64 raceSexToken) = 0;
    // The line in the chat under the speaker's name: a literal name, or
    // (when null) the name's text id.
    virtual void AddSpeech(const char16_t* speakerName, uint32_t speakerNameTextId, uint32_t textId) = 0;
    // A literal text for the cut-scene engine's request.
    virtual void DeliverSceneText(uint32_t request, const char16_t* text) = 0;
    // The engine's text language, which picks a line's animations.
    virtual uint32_t GetLanguage() = 0;
    // The sequence context the lines' animation players run in.
    virtual Sequence::IContext* GetSequences() = 0;
    // A cut-scene of the file with its host; the caller holds one reference.
    virtual Cinema::IScene* CreateScene(const char16_t* fileName, Cinema::INotify* host) = 0;

protected:
    ~ILimitedWorld() = default;
};

// The game's own world (never null).
ILimitedWorld* CinCliLimitedWorldGet();

// Names that match: the same length, equal without regard to case.
bool LcNamesMatch(const char16_t* a, const char16_t* b);

}  // namespace CinematicClient
