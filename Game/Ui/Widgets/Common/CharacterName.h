#pragma once
// A character's name as widgets show it: the coded name the server gave a
// monster or NPC, else the name of its player (the controlled player's for
// a character without one) as a literal. Client context thread only.

namespace CharClient {
class CCharacter;
}

// The coded text of the name; the empty coded text when there is none.
const char16_t* UiCharacterCodedName(const CharClient::CCharacter& character);
