#pragma once
// The desktop entry that starts the program from the desktop's menus and
// opens the links of its URL scheme: the link becomes the program's first
// argument.

#include "Core/Collections/Array.h"

// "<short name>.desktop", and the scheme: the short name in lower case.
void InstallGetDesktopFileName(const char16_t* shortName, unsigned chars, char16_t* dst);
void InstallGetSchemeName(const char16_t* shortName, unsigned chars, char16_t* dst);

// The entry's text (UTF-8): the product's name, the executable with the
// link as its one argument, and the scheme's type.
void InstallBuildDesktopEntry(const char16_t* productName, const char16_t* exePath,
                              const char16_t* scheme, TFArray<char>* out);
