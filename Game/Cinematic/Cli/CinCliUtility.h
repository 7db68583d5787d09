#pragma once
// The game's answers to a cut-scene's questions: the race and sex token of
// a character, the player's biography (madlib) answers as tokens, the
// player's and the species' actor models, the player's value, the actors'
// texts and voices, and the role index of an animation track's property
// path. Used by the cinema scene and the limited cinematic. Client context
// thread only.

#include "Services/Token/Token.h"

#include <cstdint>

class IAvCharacter;
class IModel;

namespace CharClient {
class CCharacter;
}  // namespace CharClient

namespace Content {
class IMadLibAnswer;
}  // namespace Content

namespace CinematicClient {

// Races 0 (Tiblet) to 4 (Fernling), sexes 0 (male) and 1 (female).
enum : uint32_t {
    CIN_RACES = 5,
    CIN_SEXES = 2,
};

// Host tokens the cut-scene files ask about.
inline constexpr Token64 CIN_TOKEN_PLAYER_SEX = 0x0000182CE45C8590ull;
inline constexpr Token64 CIN_TOKEN_PLAYER_RACE = 0x0000A30CA45C8590ull;
inline constexpr Token64 CIN_ACTOR_TOKEN_PLAYER = 0x0030237B245C8590ull;
inline constexpr Token64 CIN_ACTOR_TOKEN_RACE = 0x0000062CA45C8590ull;
inline constexpr Token64 CIN_ACTOR_TOKEN_SPECIES = 0x00000004CA919613ull;
// The model token of the actor models the game makes.
inline constexpr Token64 CIN_MODEL_TOKEN = 0x0000034D02D2B923ull;
// The audio token every voice answer carries.
inline constexpr Token64 CIN_VOICE_AUDIO_TOKEN = 0x0005A5724651A5F6ull;

// The fixed token of a race and sex; 0 for a race above 4 or a sex other
// than 0 and 1.
Token64 RaceSexToToken(uint32_t race, uint32_t sex);
// The inverse; a token not in the table gives race 2, sex 0.
void TokenToRaceSex(Token64 token, uint32_t* race, uint32_t* sex);
// From the character's core statistics; 0 for null.
Token64 CharacterRaceSexToken(const CharClient::CCharacter* character);

// The player's sex and race and the biography questions; any other token
// leaves *outToken as it is.
void ResolveToken(Token64 token, Token64* outToken, uint32_t playerId);
// The player record's text for the cinema (its name); without a record
// *outValue stays as it is.
void ResolveValue(uint32_t playerId, const char16_t** outValue);
// The actor models of the player, of the race token and of species; any
// other token makes no model. *outModel carries one reference for the
// caller.
void CreateActorModelGeneric(Token64 token, uint32_t speciesId, Token64 tokenA, Token64 tokenB,
                             uint32_t flags, IModel** outModel, Token64* outToken, uint32_t playerId);
// A copy of a visual character's model for a cut-scene actor, with one
// reference for the caller (null when none could be made). The copy's
// composite is not kept, but it finishes its work first: let go mid-way,
// it would leave the copy waiting for its painted textures, never loaded.
IModel* CinCopyVisualModel(IAvCharacter* visual, uint32_t flags, float* outScale);
// Decodes the coded text of the text id and hands it to the cut-scene
// engine as scene text `request` once decoded.
void DecodeActorText(uint32_t textId, uint32_t request);
// The voice of the text for the race and sex token (0: the plain voice);
// *outAudioToken is always CIN_VOICE_AUDIO_TOKEN.
void GetVoiceId(uint32_t textId, Token64 raceSexToken, uint32_t* outVoiceId, Token64* outAudioToken);
// The role index of "/Roles[n]..." or the proxy index of "/Proxies[n]...";
// false (an Error line, *outRoleId -1) for another path or no number.
bool ParseRoleId(const char16_t* propertyPath, int32_t* outRoleId);
// The player's answer to the biography question of that name (the
// controlled player's, else character creation's); null for none.
const Content::IMadLibAnswer* MadlibAnswer(const char16_t* questionName);

}  // namespace CinematicClient
