#pragma once
// Voice-over lines of texts: the voices table names a text's voice, the
// variants table a speaking character's alternatives. Both are sorted by
// text id and belong to the process; the loader of the text tables installs
// them on each thread.

#include <cstdint>

struct TextVoiceEntry {
    uint32_t textId;
    uint32_t voiceId;
};
struct TextVariantEntry {
    uint32_t textId;
    uint32_t count;
    const uint32_t* variantTextIds;
};

// The calling thread's tables; a null voices table counts as not loaded.
void TextSetVoiceTables(const TextVoiceEntry* voices, unsigned voiceCount, const TextVariantEntry* variants,
                        unsigned variantCount);

// The text's voice; 0 when the table is not loaded or has no entry.
uint32_t TextGetVoice(uint32_t textId);
// Element variant * 2 + index of the text's variants when there is one and
// it is not 0; otherwise TextGetVoice.
uint32_t TextGetVoiceVariant(uint32_t textId, uint32_t variant, uint32_t index);
