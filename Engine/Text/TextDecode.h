#pragma once
// Decoding coded strings into display text. This side checks the request
// and hands it on with the thread's language and feminine default to the
// decoder of the thread's text context (TextDecoder.h), behind
// ITextDecoder.

#include <cstdint>

// Called once with the display text, valid only during the call.
using FTextDecodeResult = void (*)(uint32_t userData, const char16_t* text);

class ITextDecoder {
public:
    // Starts a decode of a valid coded string; the result may come before
    // Start returns.
    virtual void Start(const char16_t* codedString, FTextDecodeResult resultFunc, uint32_t userData,
                       unsigned language, bool female) = 0;
    // Every pending decode of exactly this pair will not call back.
    virtual void Cancel(FTextDecodeResult resultFunc, uint32_t userData) = 0;

protected:
    ~ITextDecoder() = default;
};

// Replaces the calling thread's decoder (null: its text context's own
// again); the caller keeps it alive while installed.
void TextSetDecoder(ITextDecoder* decoder);

// An invalid coded string, or a thread without a text context, completes
// at once with empty text; an invalid string also logs one error line. With
// every string it needs cached, the result comes before the call returns.
void TextDecodeAsync(const char16_t* codedString, FTextDecodeResult resultFunc, uint32_t userData);
void TextDecodeCancel(FTextDecodeResult resultFunc, uint32_t userData);
// The decodes of the calling thread's text context still waiting for
// their strings; 0 without a context, and while another decoder is
// installed.
unsigned TextDecodeActiveCount();
