#pragma once
// Message 533: the game server sends keys of enciphered strings.

#include <cstdint>

enum : uint32_t {
    TEXT_MSG_STRING_KEYS     = 533,
    TEXT_MSG_STRING_KEYS_MAX = 64,
};

#pragma pack(push, 1)
struct TextMsgStringKey {
    uint32_t textId;
    uint64_t key;
};
// The record as the message layer unpacks it.
struct TextMsgStringKeys {
    uint16_t msgId;
    uint8_t count;
    const TextMsgStringKey* keys;
};
#pragma pack(pop)

// The receive handler, registered on the game channel at start-up; stores
// the pairs in the calling thread's key table.
bool TextRecvStringKeys(void* param, void* msg);
