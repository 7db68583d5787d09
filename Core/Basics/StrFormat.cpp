// The program's own bounded formatter and the printing calls built on it.
#include "Core/Basics/Str.h"

#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

#include <cstdio>
#include <cstring>

namespace {

// Output of one formatting call: stores what fits in count characters and
// counts everything.
template <typename C>
struct StrFormatSink {
    // Once the buffer is full, length runs on past count, and the difference tells the caller how
    // the output compares with the room. It has 64 bits because a few fields of width INT_MAX
    // would overflow a 32-bit count.
    C* buf;
    unsigned count;
    uint64_t length;
    // Set when a floating conversion cannot be done; the whole call then answers -1, whatever the
    // length.
    bool failed;

    void Put(C ch) {
        if (length < count)
            buf[length] = ch;
        ++length;
    }
    // The loop ends at count, so a huge width costs no more steps than the buffer has room for,
    // while length grows by all of n. With count 8, length 6 and n 5, units 6 and 7 are stored and
    // length becomes 11.
    void PutRepeat(C ch, uint64_t n) {
        for (uint64_t i = length; i < count && i < length + n; ++i)
            buf[i] = ch;
        length += n;
    }
    void PutUnits(const C* units, unsigned n) {
        for (unsigned i = 0; i < n; ++i)
            Put(units[i]);
    }
};

// The size prefix of a conversion. Integers take their argument's width from it, text and
// characters whether the argument is narrow or wide.
enum EStrFormatSize {
    STR_FORMAT_SIZE_DEFAULT,
    STR_FORMAT_SIZE_CHAR,   // hh
    STR_FORMAT_SIZE_SHORT,  // h
    STR_FORMAT_SIZE_LONG,   // l: 32 bits; wide text
    STR_FORMAT_SIZE_INT32,  // I32
    STR_FORMAT_SIZE_INT64,  // ll, I64, j
    STR_FORMAT_SIZE_PTR,    // I, z, t
    STR_FORMAT_SIZE_WIDE,   // w: wide text
};

// One parsed conversion, filled in the order flags, width, precision, size. Width is not negative
// once read: a negative '*' argument becomes left plus its magnitude.
struct StrFormatField {
    bool left = false;
    bool plus = false;
    bool blank = false;
    bool alt = false;
    bool zero = false;
    int width = 0;
    int precision = -1;  // -1: none
    EStrFormatSize size = STR_FORMAT_SIZE_DEFAULT;
};

template <typename C>
bool StrFormatIsDigit(C ch) {
    return ch >= '0' && ch <= '9';
}

// Decimal number at *format, clamped to INT_MAX.
template <typename C>
int StrFormatReadNumber(const C** format) {
    int value = 0;
    for (; StrFormatIsDigit(**format); ++*format) {
        int digit = **format - '0';
        // The test comes before the multiplication, so value cannot overflow. At 214748364 a digit
        // 7 still gives 2147483647, while a digit 8 fails the test and clamps. Further digits keep
        // INT_MAX but are still consumed.
        value = value > (INT_MAX - digit) / 10 ? INT_MAX : value * 10 + digit;
    }
    return value;
}

// Flags may come in any order and repeat. A leading 0 is taken here, before the width is read, so
// "%-08d" sets left and zero and then reads width 8. The terminator ends the loop like any other
// character.
template <typename C>
void StrFormatReadFlags(const C** format, StrFormatField* field) {
    for (;; ++*format) {
        switch (**format) {
            case '-': field->left = true; break;
            case '+': field->plus = true; break;
            case ' ': field->blank = true; break;
            case '#': field->alt = true; break;
            case '0': field->zero = true; break;
            default: return;
        }
    }
}

// Without digits the width becomes 0, which means no padding. A '*' takes its int from the
// arguments, so this must run before the precision and the value are fetched.
template <typename C>
void StrFormatReadWidth(const C** format, StrFormatField* field, va_list* args) {
    if (**format != '*') {
        field->width = StrFormatReadNumber(format);
        return;
    }
    ++*format;
    int width = va_arg(*args, int);
    if (width < 0) {
        field->left = true;
        // INT_MIN has no positive counterpart in an int, so it is clamped instead of negated.
        width = width == INT_MIN ? INT_MAX : -width;
    }
    field->width = width;
}

// A '.' with no digits after it means precision 0, which differs from none: "%.0d" prints nothing
// for the value 0. A negative '*' argument counts as no precision.
template <typename C>
void StrFormatReadPrecision(const C** format, StrFormatField* field, va_list* args) {
    if (**format != '.')
        return;
    ++*format;
    if (**format == '*') {
        ++*format;
        int precision = va_arg(*args, int);
        field->precision = precision < 0 ? -1 : precision;
    } else {
        field->precision = StrFormatReadNumber(format);
    }
}

// Later characters are looked at only after the earlier ones have matched, so a format that ends
// inside a prefix is not read past its terminator. The variable used starts at 1 for the
// one-letter prefixes and is changed for longer ones or for none.
template <typename C>
EStrFormatSize StrFormatReadSize(const C** format) {
    const C* p = *format;
    EStrFormatSize size = STR_FORMAT_SIZE_DEFAULT;
    unsigned used = 1;
    switch (p[0]) {
        case 'h':
            size = p[1] == 'h' ? STR_FORMAT_SIZE_CHAR : STR_FORMAT_SIZE_SHORT;
            used = p[1] == 'h' ? 2 : 1;
            break;
        case 'l':
            size = p[1] == 'l' ? STR_FORMAT_SIZE_INT64 : STR_FORMAT_SIZE_LONG;
            used = p[1] == 'l' ? 2 : 1;
            break;
        case 'I':
            if (p[1] == '6' && p[2] == '4') {
                size = STR_FORMAT_SIZE_INT64;
                used = 3;
            } else if (p[1] == '3' && p[2] == '2') {
                size = STR_FORMAT_SIZE_INT32;
                used = 3;
            } else {
                size = STR_FORMAT_SIZE_PTR;
            }
            break;
        case 'j': size = STR_FORMAT_SIZE_INT64; break;
        case 'z':
        case 't': size = STR_FORMAT_SIZE_PTR; break;
        case 'w': size = STR_FORMAT_SIZE_WIDE; break;
        case 'L': break;  // long double is double, as on Windows
        default: used = 0; break;
    }
    *format += used;
    return size;
}

// Whether a text or character argument is wide: the format's own width for
// s and c, the other width for S and C; h forces narrow, l, ll and w wide.
template <typename C>
bool StrFormatArgIsWide(const StrFormatField& field, bool upper) {
    switch (field.size) {
        case STR_FORMAT_SIZE_SHORT: return false;
        case STR_FORMAT_SIZE_LONG:
        case STR_FORMAT_SIZE_INT64:
        case STR_FORMAT_SIZE_WIDE: return true;
        // In wide output %s is wide and %S narrow; in narrow output it is the other way round.
        default: return (sizeof(C) == sizeof(char16_t)) != upper;
    }
}

// An integer argument of the field's size: its magnitude and sign.
uint64_t StrFormatFetchInteger(const StrFormatField& field, bool isSigned, va_list* args,
                               bool* negative) {
    int64_t value;
    switch (field.size) {
        case STR_FORMAT_SIZE_CHAR: {
            // Variable arguments narrower than int arrive promoted to int, so the value is fetched
            // as int and then cut to its size: 300 prints as 44 with %hhd, and -1 as 255 with
            // %hhu.
            int raw = va_arg(*args, int);
            value = isSigned ? static_cast<int8_t>(raw) : static_cast<uint8_t>(raw);
            break;
        }
        case STR_FORMAT_SIZE_SHORT: {
            int raw = va_arg(*args, int);
            value = isSigned ? static_cast<int16_t>(raw) : static_cast<uint16_t>(raw);
            break;
        }
        case STR_FORMAT_SIZE_INT64:
        case STR_FORMAT_SIZE_PTR: {
            // Pointer-sized arguments are read as 64 bits too, so what is passed for I, z or t has
            // to be that wide.
            auto raw = va_arg(*args, unsigned long long);
            *negative = isSigned && static_cast<int64_t>(raw) < 0;
            // Negating in unsigned arithmetic is defined for the lowest 64-bit value as well,
            // whose magnitude does not fit in int64_t.
            return *negative ? 0 - raw : raw;
        }
        default: {
            unsigned raw = va_arg(*args, unsigned);
            // An unsigned value is widened to 64 bits without passing through int32_t, so
            // 4294967295 stays positive and is not taken for -1.
            value = isSigned ? static_cast<int32_t>(raw) : static_cast<int64_t>(raw);
            break;
        }
    }
    *negative = value < 0;
    return *negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
}

uint64_t StrFormatPadding(const StrFormatField& field, uint64_t length) {
    return static_cast<uint64_t>(field.width) > length ? field.width - length : 0;
}

// What comes before a field of length units: the padding (spaces, or zeros
// after the prefix when zeroFill) unless left-justified, and the prefix.
template <typename C>
void StrFormatLead(StrFormatSink<C>* out, const StrFormatField& field, uint64_t length,
                   const C* prefix, unsigned prefixLength, bool zeroFill) {
    // The length passed in covers the prefix too. For 42 with "%+05d" it is 3, so pad is 2; the
    // sign goes out first and the zeros follow it, giving "+0042".
    uint64_t pad = field.left ? 0 : StrFormatPadding(field, length);
    if (!zeroFill)
        out->PutRepeat(' ', pad);
    out->PutUnits(prefix, prefixLength);
    if (zeroFill)
        out->PutRepeat('0', pad);
}

// The spaces after a left-justified field.
template <typename C>
void StrFormatTrail(StrFormatSink<C>* out, const StrFormatField& field, uint64_t length) {
    if (field.left)
        out->PutRepeat(' ', StrFormatPadding(field, length));
}

// Collects digits, precision zeros and prefix first, because the padding in front depends on their
// total length. The magnitude comes without its sign, which is passed in negative.
template <typename C>
void StrFormatInteger(StrFormatSink<C>* out, const StrFormatField& field, uint64_t magnitude,
                      bool negative, bool isSigned, char type) {
    unsigned base = type == 'o' ? 8 : (type == 'x' || type == 'X') ? 16 : 10;
    const char* digitSet = type == 'x' ? "0123456789abcdef" : "0123456789ABCDEF";
    // The longest case is a 64-bit value in octal, 22 digits. They are collected lowest first and
    // put out from the end.
    char digits[24];
    unsigned digitCount = 0;
    for (uint64_t rest = magnitude; rest; rest /= base)
        digits[digitCount++] = digitSet[rest % base];
    // The loop yields no digit for 0, so one is added here, unless the precision is 0, which asks
    // for an empty number.
    if (!magnitude && field.precision)
        digits[digitCount++] = '0';

    // Precision is a minimum digit count: 42 with "%.5d" has 2 digits and gets 3 zeros. The cast
    // keeps the comparison signed; otherwise the -1 for no precision would count as a huge number.
    uint64_t zeros =
        field.precision > static_cast<int>(digitCount) ? field.precision - digitCount : 0;
    // The alternate octal form needs one leading 0, added only if neither the precision nor the
    // number itself supplies it: 8 gives "010", 0 gives "0", and 0 with "%#.0o" also gives "0".
    if (type == 'o' && field.alt && !zeros && (!digitCount || digits[digitCount - 1] != '0'))
        zeros = 1;

    C prefix[2];
    unsigned prefixLength = 0;
    // A minus wins over the plus flag, and plus over blank. Signed conversions are decimal, so a
    // sign and the two characters of "0x" do not meet and prefix[2] is enough.
    if (isSigned && (negative || field.plus || field.blank))
        prefix[prefixLength++] = negative ? '-' : field.plus ? '+' : ' ';
    if ((type == 'x' || type == 'X') && field.alt && magnitude) {
        prefix[prefixLength++] = '0';
        prefix[prefixLength++] = type;
    }

    // Left justification or a precision switches the zero flag off: 42 with "%08.3d" is five
    // spaces and "042".
    bool zeroFill = field.zero && !field.left && field.precision < 0;
    // This must equal the units put out between lead and trail, or the field misses its width.
    uint64_t length = prefixLength + zeros + digitCount;
    StrFormatLead(out, field, length, prefix, prefixLength, zeroFill);
    out->PutRepeat('0', zeros);
    while (digitCount)
        out->Put(digits[--digitCount]);
    StrFormatTrail(out, field, length);
}

// The next character of text written in the output's width: units stored
// in units[], answers their count (0 at the end). Narrow text in wide output
// is decoded as UTF-8 (ill-formed bytes produce nothing); wide text in narrow
// output is encoded as UTF-8.
template <typename C, typename A>
unsigned StrFormatNextChar(const A** text, C units[4]) {
    if constexpr (sizeof(C) == sizeof(A)) {
        // Units of the same width pass through undecoded, so ill-formed text comes out as it went
        // in.
        if (!**text)
            return 0;
        units[0] = *(*text)++;
        return 1;
    } else if constexpr (sizeof(C) == sizeof(char)) {
        char32_t codePoint;
        unsigned used = StrUtf16DecodeChar(*text, UINT_MAX, &codePoint);
        if (!used)
            return 0;
        *text += used;
        return StrUtf8EncodeChar(codePoint, units);
    } else {
        char32_t codePoint = STR_INVALID_CHAR;
        // Each round moves past one ill-formed sequence, until a character decodes or the text
        // ends. Returning 0 for a bad sequence would end the whole text there, as 0 means the end.
        while (codePoint == STR_INVALID_CHAR) {
            unsigned used = StrUtf8DecodeChar(*text, UINT_MAX, &codePoint);
            if (!used)
                return 0;
            *text += used;
        }
        return StrUtf16EncodeChar(codePoint, units);
    }
}

// Output units of text, whole characters only, at most limit; writes them
// when out is set.
template <typename C, typename A>
uint64_t StrFormatWalkText(const A* text, uint64_t limit, StrFormatSink<C>* out) {
    uint64_t length = 0;
    C units[4];
    // The precision bounds what is read, too: the text need not be terminated.
    for (unsigned n; length < limit && (n = StrFormatNextChar(&text, units)) && length + n <= limit;
         length += n) {
        if (out)
            out->PutUnits(units, n);
    }
    return length;
}

// Walks the text twice: once without a sink to learn the length, which the leading padding needs,
// then again to write it. Both walks must use the same limit to agree.
template <typename C, typename A>
void StrFormatText(StrFormatSink<C>* out, const StrFormatField& field, const A* text) {
    if (!text) {
        // The replacement obeys width and precision like any text, so null with "%.3s" prints
        // "(nu".
        StrFormatText(out, field, "(null)");
        return;
    }
    uint64_t limit = field.precision < 0 ? UINT64_MAX : static_cast<uint64_t>(field.precision);
    uint64_t length = StrFormatWalkText<C>(text, limit, nullptr);
    StrFormatLead<C>(out, field, length, nullptr, 0, false);
    StrFormatWalkText(text, limit, out);
    StrFormatTrail(out, field, length);
}

// Precision plays no part here. A zero argument is put out and counted as a NUL unit, so the text
// may then hold a NUL before its end.
template <typename C>
void StrFormatChar(StrFormatSink<C>* out, const StrFormatField& field, bool wideArg,
                   va_list* args) {
    int raw = va_arg(*args, int);
    C units[4];
    unsigned length = 1;
    if (sizeof(C) == sizeof(char) && wideArg) {
        char bytes[4];
        // One UTF-16 unit gives at most 3 bytes. They pass through bytes[] because this branch is
        // also compiled for wide output, where units has another type.
        length = StrUtf8EncodeChar(static_cast<char16_t>(raw), bytes);
        for (unsigned i = 0; i < length; ++i)
            units[i] = static_cast<C>(bytes[i]);
    } else if (sizeof(C) == sizeof(char16_t) && !wideArg) {
        // A lone byte decodes as UTF-8 only below 0x80.
        auto byte = static_cast<uint8_t>(raw);
        units[0] = byte;
        // For a byte of 0x80 or above the length is 0: the character is dropped, but the field is
        // still padded to its full width.
        length = byte < 0x80 ? 1 : 0;
    } else {
        units[0] = static_cast<C>(raw);
    }
    StrFormatLead<C>(out, field, length, nullptr, 0, false);
    out->PutUnits(units, length);
    StrFormatTrail(out, field, length);
}

// Floating conversions go to the C library one value at a time, from a
// conversion rebuilt from the field (never the caller's format). Output
// beyond what the buffer can hold is only counted.
template <typename C>
void StrFormatFloat(StrFormatSink<C>* out, const StrFormatField& field, char type,
                    va_list* args) {
    double value = va_arg(*args, double);
    // The longest conversion is a percent sign, 5 flags, 10 digits of width, a point, 10 digits of
    // precision, the type and the terminator: 29 characters.
    char conversion[48];
    int used = snprintf(conversion, sizeof(conversion), "%%%s%s%s%s%s", field.left ? "-" : "",
                        field.plus ? "+" : "", field.blank ? " " : "", field.alt ? "#" : "",
                        field.zero ? "0" : "");
    if (field.width)
        used += snprintf(conversion + used, sizeof(conversion) - used, "%d", field.width);
    if (field.precision >= 0)
        used += snprintf(conversion + used, sizeof(conversion) - used, ".%d", field.precision);
    snprintf(conversion + used, sizeof(conversion) - used, "%c", type);

    char local[512];
    // The answer is the full length even when local cuts the text, so this first call also
    // measures the output.
    int needed = snprintf(local, sizeof(local), conversion, value);
    if (needed < 0) {
        out->failed = true;
        return;
    }
    uint64_t room = out->length < out->count ? out->count - out->length : 0;
    unsigned stored = static_cast<unsigned>(needed);
    const char* text = local;
    char* block = nullptr;
    // A block is needed only when local has cut the text and the buffer could take more than local
    // holds. With less than 512 characters of room, the 511 in local are enough to fill it.
    if (stored >= sizeof(local) && room >= sizeof(local)) {
        // No more is formatted than the buffer can still take; the rest is counted below.
        stored = static_cast<unsigned>(room < stored ? room : stored);
        block = static_cast<char*>(MemAlloc(MEM_ARENA_DEFAULT, stored + 1, 0, false, __FILE__,
                                            __LINE__, MEM_CATEGORY_STRING, MEM_FLAG_MAY_FAIL));
        if (!block) {
            out->failed = true;
            return;
        }
        snprintf(block, stored + 1, conversion, value);
        text = block;
    } else if (stored >= sizeof(local)) {
        stored = sizeof(local) - 1;
    }
    for (unsigned i = 0; i < stored; ++i)
        out->Put(static_cast<C>(text[i]));
    // Put has already counted the stored characters, so only the rest is added. With 600 needed
    // and 100 of room, 511 go through Put and 89 are added here.
    out->length += static_cast<unsigned>(needed) - stored;
    if (block)
        MemFree(block);
}

// One conversion after its '%'; answers false for an unknown one.
template <typename C>
bool StrFormatConversion(StrFormatSink<C>* out, StrFormatField field, C type, va_list* args) {
    bool negative = false;
    switch (type) {
        case '%':
            out->Put('%');
            return true;
        case 'd':
        case 'i': {
            uint64_t magnitude = StrFormatFetchInteger(field, true, args, &negative);
            StrFormatInteger(out, field, magnitude, negative, true, static_cast<char>(type));
            return true;
        }
        case 'u':
        case 'o':
        case 'x':
        case 'X': {
            uint64_t magnitude = StrFormatFetchInteger(field, false, args, &negative);
            StrFormatInteger(out, field, magnitude, false, false, static_cast<char>(type));
            return true;
        }
        case 'p':
            // Sixteen digits show a 64-bit address in full, in upper case and without "0x"; null
            // gives sixteen zeros. A precision also turns the zero flag off, so a wider field is
            // padded with spaces.
            field.precision = 16;
            field.alt = false;
            StrFormatInteger(out, field, reinterpret_cast<uintptr_t>(va_arg(*args, void*)), false,
                             false, 'X');
            return true;
        case 's':
        case 'S': {
            if (StrFormatArgIsWide<C>(field, type == 'S'))
                StrFormatText(out, field, va_arg(*args, const char16_t*));
            else
                StrFormatText(out, field, va_arg(*args, const char*));
            return true;
        }
        case 'c':
        case 'C':
            StrFormatChar(out, field, StrFormatArgIsWide<C>(field, type == 'C'), args);
            return true;
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            StrFormatFloat(out, field, static_cast<char>(type), args);
            return true;
        case 'n':
            // Never written: a format must not be able to store to memory.
            (void)va_arg(*args, void*);
            return true;
        default:
            return false;
    }
}

template <typename C>
int StrVsnprintfT(C* buf, unsigned count, const C* format, va_list args) {
    StrFormatSink<C> out{buf, count, 0, false};
    // The readers advance the list through a va_list pointer. A parameter of that type may have
    // decayed to a plain pointer, so its address would not do; the local copy has the right type
    // on every platform.
    va_list local;
    va_copy(local, args);
    while (*format) {
        if (*format != '%') {
            out.Put(*format++);
            continue;
        }
        const C* start = format++;
        StrFormatField field;
        StrFormatReadFlags(&format, &field);
        StrFormatReadWidth(&format, &field, &local);
        StrFormatReadPrecision(&format, &field, &local);
        field.size = StrFormatReadSize(&format);
        // The test of *format catches a format that ends inside a conversion, such as "50%". What
        // was read is then copied out, and format stays on the terminator so that the outer loop
        // ends.
        if (*format && StrFormatConversion(&out, field, *format, &local)) {
            ++format;
            continue;
        }
        // Unknown conversion: copied as written.
        if (*format)
            ++format;
        // Copies from the '%' through the unknown letter, so "%5y" prints as "%5y". Arguments
        // taken by a '*' on the way stay consumed.
        while (start < format)
            out.Put(*start++);
    }
    va_end(local);
    // A length above INT_MAX cannot be returned as an int, so it is reported like output that is
    // too long.
    if (out.failed || out.length > INT_MAX)
        return -1;
    // With count 4, "abc" answers 3 and is terminated, "abcd" answers 4 without a terminator, and
    // "abcde" answers -1. With count 0 nothing is stored, and empty output answers 0.
    if (out.length < count) {
        buf[out.length] = 0;
        return static_cast<int>(out.length);
    }
    return out.length == count ? static_cast<int>(count) : -1;
}

template <typename C>
unsigned StrPrintfVT(C* buf, unsigned count, const C* format, va_list args) {
    if (!count)
        return 0;
    int result = StrVsnprintf(buf, count, format, args);
    ASSERT(result <= (int)count);
    // Output of exactly count characters has no terminator yet, so it is cut like longer output:
    // "abcd" in 4 characters becomes "abc" and the answer is 3.
    if (result < 0 || static_cast<unsigned>(result) >= count) {
        buf[count - 1] = 0;
        return count - 1;
    }
    return static_cast<unsigned>(result);
}

// Formats into rooms that double until the output fits; an output that
// cannot fit in any block leaves the text as it was.
template <typename C>
void StrBufAppendPrintfT(TFArray<C>* dest, const C* format, va_list args) {
    // The old terminator is dropped so that the new text takes its place; an empty array, or one
    // that does not end in zero, is left as it is. The arguments must not point into dest, because
    // its text changes before they are read.
    if (dest->Count() && !*dest->Top())
        dest->Trim(dest->Count() - 1);
    const unsigned count = dest->Count();
    const unsigned maxRoom = MAX_ALLOC / sizeof(C) - count;
    int result;
    for (unsigned room = 128;; room *= 2) {
        // Ptr() is read again after each SetCount, since growing can move the elements.
        dest->SetCount(count + room);
        va_list pass;
        // Each pass reads the arguments from the start through its own copy, as a list that has
        // been used cannot be used again.
        va_copy(pass, args);
        result = StrVsnprintf(dest->Ptr() + count, room, format, pass);
        va_end(pass);
        // A result equal to room means the terminator did not fit, so that case also needs a
        // larger room.
        if (result >= 0 && static_cast<unsigned>(result) < room)
            break;
        // Dividing maxRoom instead of doubling room keeps the test free of overflow. Giving up
        // puts the terminator back at the old end, and result 0 makes the final count cover just
        // the old text.
        if (room > maxRoom / 2) {
            dest->Ptr()[count] = 0;
            result = 0;
            break;
        }
    }
    // Drops the unused room and keeps the terminator: "ab" plus "cd" has count 2 and result 2, so
    // the array ends with 5 elements.
    dest->SetCount(count + result + 1);
    ASSERT(!*dest->Top());
}

}  // namespace

int StrVsnprintf(char* buf, unsigned count, const char* format, va_list args) {
    return StrVsnprintfT(buf, count, format, args);
}
int StrVsnprintf(char16_t* buf, unsigned count, const char16_t* format, va_list args) {
    return StrVsnprintfT(buf, count, format, args);
}

unsigned StrPrintfV(char* buf, unsigned count, const char* format, va_list args) {
    return StrPrintfVT(buf, count, format, args);
}
unsigned StrPrintfV(char16_t* buf, unsigned count, const char16_t* format, va_list args) {
    return StrPrintfVT(buf, count, format, args);
}

// The variadic forms only open and close the argument list; bounding and termination happen in
// StrPrintfV, which callers with a va_list of their own can use directly.
unsigned StrPrintf(char* buf, unsigned count, const char* format, ...) {
    va_list args;
    va_start(args, format);
    unsigned length = StrPrintfV(buf, count, format, args);
    va_end(args);
    return length;
}
unsigned StrPrintf(char16_t* buf, unsigned count, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    unsigned length = StrPrintfV(buf, count, format, args);
    va_end(args);
    return length;
}

// An empty array needs no preparation: its count is 0, and it ends up holding the new text and a
// terminator.
void StrBufAppendPrintf(TFArray<char>& dest, const char* format, ...) {
    va_list args;
    va_start(args, format);
    StrBufAppendPrintfT(&dest, format, args);
    va_end(args);
}
void StrBufAppendPrintf(TFArray<char16_t>& dest, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    StrBufAppendPrintfT(&dest, format, args);
    va_end(args);
}
