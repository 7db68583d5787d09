#pragma once
// The calling thread's text state, in its property context's text slot.

#include "Engine/Text/Text.h"
#include "Engine/Text/TextCache.h"
#include "Engine/Text/TextDecoder.h"
#include "Engine/Text/TextFixup.h"
#include "Engine/Text/TextWords.h"

#include "Core/Collections/Dictionary.h"

#include <cstdint>

struct TextVariantEntry;
struct TextVoiceEntry;

// Word buffers handed out until the next recycle, and emptied ones kept
// with their storage for reuse.
class CTextBufferPool {
public:
    CTextBufferPool() = default;
    CTextBufferPool(const CTextBufferPool&) = delete;
    CTextBufferPool& operator=(const CTextBufferPool&) = delete;
    ~CTextBufferPool();

    // An empty buffer, in use until the next Recycle.
    TextBuffer* Get();
    void Recycle();

    unsigned InUse() const { return m_inUse.Count(); }
    unsigned FreeCount() const { return m_free.Count(); }

private:
    static void DeleteAll(TFArray<TextBuffer*>& list);

    TFArray<TextBuffer*> m_inUse;
    TFArray<TextBuffer*> m_free;
};

struct CTextContext {
    CTextBufferPool m_pool;
    TDictionary<uint32_t, uint64_t> m_keys{8};
    unsigned m_language = 0;
    bool m_female = false;
    FTextMissing m_missing = nullptr;
    const TextVoiceEntry* m_voices = nullptr;
    unsigned m_voiceCount = 0;
    const TextVariantEntry* m_variants = nullptr;
    unsigned m_variantCount = 0;
    CTextCache m_cache;
    CTextFixup m_fixup;
    CTextDecoder m_textDecoder{&m_cache, &m_fixup, &m_keys};
    // The decoder that decodes take: the context's own unless a test
    // installed another.
    ITextDecoder* m_decoder = &m_textDecoder;
};

// The calling thread's context; asserts and answers null when the thread has
// no property context.
CTextContext* TextGetContext();
// The same without the assertion, for what arrives from outside.
CTextContext* TextFindContext();
