/*
 * Checks decode requests and passes them to the decoder installed in the thread's text context,
 * along with the context's language and feminine default. The context's own decoder checks a
 * string while it collects the ids; for another decoder the check is made here first. Both values
 * are passed at the start, so a later change of language does not touch a decode already waiting.
 */
#include "Engine/Text/TextDecode.h"

#include "Engine/Text/Text.h"
#include "Engine/Text/TextContext.h"
#include "Engine/Text/TextParse.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"

void TextSetDecoder(ITextDecoder* decoder) {
    if (CTextContext* context = TextGetContext())
        context->m_decoder = decoder ? decoder : &context->m_textDecoder;
}

void TextDecodeAsync(const char16_t* codedString, FTextDecodeResult resultFunc, uint32_t userData) {
    ASSERT(codedString);
    ASSERT(resultFunc);
    // Without a result function there is nobody to answer, so the request ends here; past this
    // point each path leads to a result or a started decode.
    if (!resultFunc)
        return;
    CTextContext* context = TextGetContext();
    // The context's own decoder checks the string in the walk that collects
    // its ids; an invalid one comes back here.
    if (codedString && context && context->m_decoder == &context->m_textDecoder &&
        context->m_textDecoder.StartIfValid(codedString, resultFunc, userData, context->m_language,
                                            context->m_female))
        return;
    // Reached with another decoder installed, without a context, or after the own decoder refused
    // the string. The last case walks the string a second time, a cost that only invalid strings
    // bear.
    const bool valid = codedString && TextValidateCoded(codedString);
    // A null string gets empty text without an error line, as there are no words to show. The + 1
    // takes in the ending 0.
    if (codedString && !valid)
        TextLogInvalid("Decode of an invalid coded string", codedString, codedString + StrLen(codedString) + 1);
    if (!valid || !context) {
        resultFunc(userData, u"");
        return;
    }
    context->m_decoder->Start(codedString, resultFunc, userData, context->m_language, context->m_female);
}

unsigned TextDecodeActiveCount() {
    const CTextContext* context = TextGetContext();
    // ITextDecoder offers no count, so only the context's own decoder can be asked.
    return context && context->m_decoder == &context->m_textDecoder ? context->m_textDecoder.ActiveCount() : 0;
}

void TextDecodeCancel(FTextDecodeResult resultFunc, uint32_t userData) {
    if (CTextContext* context = TextGetContext())
        context->m_decoder->Cancel(resultFunc, userData);
}
