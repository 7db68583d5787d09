/*
 * Creates a CTextContext through the procedures registered for the property context's text slot
 * and serves the calling thread's text settings from it. Most accessors go through TextGetContext,
 * which asserts when there is no context, and then do nothing or answer 0 or false;
 * TextReportMissing uses the lookup without the assertion. The pool moves buffers from its free
 * list to its in-use list in Get and back in Recycle, so text in a buffer holds only until the
 * next recycle.
 */
#include "Engine/Text/TextContext.h"

#include "Engine/Text/Text.h"

#include "Core/Common/Assert.h"
#include "Core/Common/Prop.h"

namespace {

constexpr unsigned TEXT_BUFFER_GROW_WORDS = 128;

void* TextContextCreate() {
    return new CTextContext;
}

void TextContextDestroy(void* value) {
    delete static_cast<CTextContext*>(value);
}

struct TextSlotSetup {
    TextSlotSetup() {
        PropRegisterCreateProc(PROP_SLOT_TEXT, TextContextCreate);
        PropRegisterDestroyProc(PROP_SLOT_TEXT, TextContextDestroy);
    }
} s_textSlotSetup;

}  // namespace

// Buffers still in use are deleted too, so results handed out end with their context.
CTextBufferPool::~CTextBufferPool() {
    DeleteAll(m_inUse);
    DeleteAll(m_free);
}

void CTextBufferPool::DeleteAll(TFArray<TextBuffer*>& list) {
    for (unsigned i = 0; i < list.Count(); ++i)
        delete list[i];
    list.Free();
}

TextBuffer* CTextBufferPool::Get() {
    TextBuffer* buffer = nullptr;
    if (m_free.Count()) {
        buffer = *m_free.Top();
        m_free.Trim(m_free.Count() - 1);
    } else {
        buffer = new TextBuffer;
        buffer->SetGrowSize(TEXT_BUFFER_GROW_WORDS);
    }
    // Recycle moves pointers without clearing the buffers, so a reused one still holds its old
    // words until here.
    buffer->Trim(0);
    m_inUse.Push(buffer);
    return buffer;
}

void CTextBufferPool::Recycle() {
    m_free.AddArray(m_inUse);
    m_inUse.Trim(0);
    // The surplus comes off the front, which keeps the buffers handed out last. With a limit of
    // 16, 80 buffers would give extra = 64: entries 0 to 63 are deleted and 64 to 79 move down to
    // 0 to 15.
    const unsigned extra = m_free.Count() > TEXT_POOL_FREE_MAX ? m_free.Count() - TEXT_POOL_FREE_MAX : 0;
    for (unsigned i = 0; i < extra; ++i)
        delete m_free[i];
    m_free.Move(0, extra, m_free.Count() - extra);
    m_free.Trim(m_free.Count() - extra);
}

CTextContext* TextFindContext() {
    PropContext* const propContext = PropContextGet();
    return propContext ? static_cast<CTextContext*>(propContext->slots[PROP_SLOT_TEXT]) : nullptr;
}

CTextContext* TextGetContext() {
    CTextContext* const context = TextFindContext();
    ASSERTMSG(context, "PropContextGet()");
    return context;
}

void TextRecycleBuffers() {
    if (CTextContext* context = TextGetContext())
        context->m_pool.Recycle();
}

unsigned TextPoolInUse() {
    CTextContext* context = TextGetContext();
    return context ? context->m_pool.InUse() : 0;
}

unsigned TextPoolFree() {
    CTextContext* context = TextGetContext();
    return context ? context->m_pool.FreeCount() : 0;
}

void TextSetLanguage(unsigned language) {
    ASSERT(language < LANGUAGES);
    CTextContext* context = TextGetContext();
    // Tested again so that an out-of-range value leaves the old language in place where execution
    // goes on past the assertion.
    if (context && language < LANGUAGES)
        context->m_language = language;
}

unsigned TextGetLanguage() {
    CTextContext* context = TextGetContext();
    return context ? context->m_language : 0;
}

void TextSetFemale(bool female) {
    if (CTextContext* context = TextGetContext())
        context->m_female = female;
}

bool TextGetFemale() {
    CTextContext* context = TextGetContext();
    return context && context->m_female;
}

void TextSetMissingHandler(FTextMissing handler) {
    if (CTextContext* context = TextGetContext())
        context->m_missing = handler;
}

void TextReportMissing(uint32_t textId) {
    CTextContext* context = TextFindContext();
    if (context && context->m_missing)
        context->m_missing(textId);
}
