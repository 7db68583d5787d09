#pragma once
// The installation's key of the password colour strip. The strip's colours
// come from a keyed digest of the password, so that a picture of them is
// no test of guesses for anyone without this installation's key. The key
// is 32 random bytes made once in the user data folder ("ChromaKey.bin",
// readable by its owner only). Client context thread only.

#include <cstdint>

enum : unsigned {
    ACT_CHROMA_KEY_BYTES = 32,
};

inline constexpr char16_t kActChromaKeyFile[] = u"ChromaKey.bin";

// The key: read once from the user data folder, made there when it is
// missing or not whole. When the folder cannot keep it, a random key serves
// this run (one log line). False only when no random bytes could be had.
bool ActChromaKeyGet(uint8_t key[ACT_CHROMA_KEY_BYTES]);
// Forgets the key held in memory (wiped); the next get reads the folder
// again.
void ActChromaKeyForget();
// The strip's seed of a text: the first four bytes (little-endian) of
// HMAC-SHA-256 of the text's UTF-16 units under the key.
uint32_t ActChromaSeed(const uint8_t key[ACT_CHROMA_KEY_BYTES], const char16_t* text);
