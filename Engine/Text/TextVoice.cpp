/*
 * Looks up the voice id of a text id, either directly or through a table of variants that falls
 * back to the direct answer. Both tables are set together and kept by address in the context, so
 * they must outlive their use and be sorted by ascending text id for the binary search.
 */
#include "Engine/Text/TextVoice.h"

#include "Engine/Text/TextContext.h"

#include <algorithm>

namespace {

// The entry of textId in a table sorted by text id, or null.
template <class TEntry>
const TEntry* TextVoiceFind(const TEntry* table, unsigned count, uint32_t textId) {
    if (!table)
        return nullptr;
    const TEntry* const end = table + count;
    const TEntry* found =
        std::lower_bound(table, end, textId, [](const TEntry& entry, uint32_t id) { return entry.textId < id; });
    // The search stops at the first id not below textId: with ids 3 and 7, asking for 5 lands on
    // 7, so equality must be checked.
    return found != end && found->textId == textId ? found : nullptr;
}

}  // namespace

void TextSetVoiceTables(const TextVoiceEntry* voices, unsigned voiceCount, const TextVariantEntry* variants,
                        unsigned variantCount) {
    CTextContext* context = TextGetContext();
    if (!context)
        return;
    context->m_voices = voices;
    // A null table gets a count of 0, whatever the caller passed.
    context->m_voiceCount = voices ? voiceCount : 0;
    context->m_variants = variants;
    context->m_variantCount = variants ? variantCount : 0;
}

uint32_t TextGetVoice(uint32_t textId) {
    CTextContext* context = TextGetContext();
    const TextVoiceEntry* entry = context ? TextVoiceFind(context->m_voices, context->m_voiceCount, textId) : nullptr;
    return entry ? entry->voiceId : 0;
}

uint32_t TextGetVoiceVariant(uint32_t textId, uint32_t variant, uint32_t index) {
    CTextContext* context = TextGetContext();
    const TextVariantEntry* entry = context && context->m_voices
                                        ? TextVoiceFind(context->m_variants, context->m_variantCount, textId)
                                        : nullptr;
    // Each variant owns two elements, so variant 3 with index 1 is element 7. The 64-bit product
    // keeps a huge variant from wrapping round to a small element that would pass the count check.
    const uint64_t element = uint64_t(variant) * 2 + index;
    if (entry && entry->variantTextIds && element < entry->count && entry->variantTextIds[element])
        return entry->variantTextIds[element];
    return TextGetVoice(textId);
}
