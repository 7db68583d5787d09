#pragma once
// The product constants and the built-in texts: what the start-up, the
// dialogs and the view show before any text file is loaded.

#include <cstdint>

enum : uint32_t {
    CONST_PRODUCT_ID = 101,
    TEXTEMBS = 61,
};

uint32_t ConstGetProductId();
// "Kx2".
const char16_t* ConstGetProductShortName();
// The language of the user's locale (LC_ALL, LC_MESSAGES, then LANG):
// German 3, French 2, anything else 0.
uint32_t ConstGetDefaultLanguage();
// A built-in text in the user's language; asserts "textEmb < TEXTEMBS" and
// gives an empty text for an index out of range.
const char16_t* ConstGetEmbeddedText(uint32_t textEmb);
// The same text in UTF-8.
const char* ConstGetEmbeddedTextUtf8(uint32_t textEmb);
