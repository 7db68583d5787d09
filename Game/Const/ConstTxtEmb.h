#pragma once
// The built-in texts: what the launcher, installer, patcher and crash
// dialogs show before the text files are available. Each row holds an
// English, Korean, French and German text; the machine's code page and the
// user's language choose the column.

#include "Engine/Window/WindowConst.h"  // ConstGetCodePageClass

#include <cstdint>

enum : uint32_t { TEXTEMBS = 61 };

// 3 when the language of the user's locale is German, 2 when it is French,
// else 0 (LC_ALL, LC_MESSAGES, then LANG).
uint32_t ConstGetUserLanguage();

// The row's text in the column for this machine: Korean with the Korean code
// page (class 2) and a user language other than French or German; French or
// German with the Western code page (class 1) and that user language;
// English otherwise. 8-bit text is UTF-8 here. A row of TEXTEMBS or more
// asserts "textEmb < TEXTEMBS" and answers the empty text.
const char* ConstTxtEmbGet(uint32_t textEmb);
// The same text in UTF-16, for the windows that take wide text.
const char16_t* ConstTxtEmbGetWide(uint32_t textEmb);
