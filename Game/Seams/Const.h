#pragma once
// The product constants and the embedded texts, until the content module
// exists. Only the English column of the texts the start-up uses.

#include <cstdint>

enum : uint32_t {
    CONST_PRODUCT_ID = 101,
    TEXTEMBS = 61,
};

uint32_t ConstGetProductId();
const char16_t* ConstGetProductShortName();
// The language of the user's locale (LC_ALL, LC_MESSAGES, then LANG):
// German 3, French 2, anything else 0.
uint32_t ConstGetDefaultLanguage();
// Asserts "textEmb < TEXTEMBS"; empty for a text not known here.
const char16_t* ConstGetEmbeddedText(uint32_t textEmb);
