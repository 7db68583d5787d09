#pragma once
// Product constants that the plain windows read: the class of the system's
// code page and the text language, both taken from the user's locale
// (LC_ALL, then LC_CTYPE or LC_MESSAGES, then LANG).

// 932 -> 5, 936 -> 4, 949 -> 2, 950 -> 3, 1250 -> 6, 1251 -> 7, 1252 -> 1,
// any other -> 0. The code page is the one Windows uses for the locale's
// language; a locale without a language (C, POSIX) has none.
unsigned ConstGetCodePageClass();
// 3 German, 2 French, else 0 (English).
unsigned ConstGetTextLanguage();
