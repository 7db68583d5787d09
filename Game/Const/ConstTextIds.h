#pragma once
// The text ids of the texts the constant tables build: key and control
// names, control descriptions, month names, time units and the clock, date,
// time and span texts. Their strings live in the text files; the
// placeholders each string uses are given beside its id.

#include <cstdint>

enum : uint32_t {
    CONST_TEXT_FIRST = 36000,

    // A key shown by the character it types: "%str1%".
    CONST_TEXT_KEY_CHAR = CONST_TEXT_FIRST,

    // A count of a time unit: "%num1% %str1%" (the unit's text).
    CONST_TEXT_TIME_SPAN = 49177,
    // A duration: "%str2%:%str3%" (minutes, seconds) and
    // "%str1%:%str2%:%str3%" (hours, minutes, seconds).
    CONST_TEXT_TIME_CLOCK       = 46818,
    CONST_TEXT_TIME_CLOCK_HOURS = 48612,
    // A date: "[nosep]%num4%-%num3%-%num2%" (year, month, day) or the
    // language's order of the three.
    CONST_TEXT_TIME_DATE = 46200,
    // A time of day: "%str1%:%str2%" (hour, minute), and the same with the
    // morning or afternoon marker: "%str1%:%str2% %str3%".
    CONST_TEXT_TIME_OF_DAY        = 36005,
    CONST_TEXT_TIME_OF_DAY_MARKER = 36006,
    CONST_TEXT_TIME_AM            = 36007,  // "AM"
    CONST_TEXT_TIME_PM            = 36008,  // "PM"

    // The seven units of the spans, years to seconds, short ("yr", "mo",
    // "wk", "d", "h", "min", "s") and long ("years", "months", "weeks",
    // "days", "hours", "minutes", "seconds"); the months, long ("January"
    // ...) and short ("Jan" ...). Their ids are listed in ConstTime.cpp.

    // Key k's name is CONST_TEXT_KEY_FIRST + k ("Alt", "Ctrl", "Shift",
    // "'", "\\", "Caps Lock", ...), except for the keys that share a text:
    CONST_TEXT_KEY_FIRST = 36100,
    // F1 to F12: "F%num1%".
    CONST_TEXT_KEY_FUNCTION = CONST_TEXT_KEY_FIRST + 32,
    // Numpad 0 to 9: "Numpad %num1%".
    CONST_TEXT_KEY_NUMPAD_DIGIT = CONST_TEXT_KEY_FIRST + 95,
    // The five numbered keys, the mouse buttons: "Mouse %num1%".
    CONST_TEXT_KEY_NUMBERED = CONST_TEXT_KEY_FIRST + 107,
    // The codes without a key behind them and the empty key: "(none)".
    CONST_TEXT_KEY_NONE = CONST_TEXT_KEY_FIRST + 116,

    // Control c's (128..201) name is CONST_TEXT_CONTROL_NAME_FIRST + c - 128,
    // its description CONST_TEXT_CONTROL_DESCRIPTION_FIRST + c - 128.
    CONST_TEXT_CONTROL_NAME_FIRST        = 36300,
    CONST_TEXT_CONTROL_DESCRIPTION_FIRST = 36400,

    CONST_TEXT_LAST = CONST_TEXT_CONTROL_DESCRIPTION_FIRST + 73,
};
