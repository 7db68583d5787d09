// The numeric-aware text order of the selectable rows, and the rows' sort
// predicate over it.

#include "Engine/Controls/CtlTextSelectable.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"

#include <climits>

namespace {

bool CtlCompareIsDigit(char16_t ch) {
    return ch >= u'0' && ch <= u'9';
}

// A run of digits as StrToUnsigned in base 0 reads it: its base and its
// digits after the prefix and the leading zeros.
struct CtlCompareRun {
    unsigned base;
    const char16_t* first;
    const char16_t* end;
};

CtlCompareRun CtlCompareRunOf(const char16_t* start, const char16_t* end) {
    CtlCompareRun run{10, start, end};
    if (start[0] == u'0' && (start[1] == u'x' || start[1] == u'X') && end - start > 2) {
        run.base = 16;
        run.first += 2;
    } else if (start[0] == u'0') {
        run.base = 8;
    }
    while (run.first < end && *run.first == u'0')
        ++run.first;
    return run;
}

int32_t CtlCompareOrder(bool greater) {
    return greater ? 1 : -1;
}

// Two runs too large for 32 bits: runs of one base compare by their digits,
// others by their 64-bit values (equal when both exceed them too).
int32_t CtlCompareLongRuns(const char16_t* a, const char16_t* aEnd, const char16_t* b, const char16_t* bEnd) {
    const CtlCompareRun ra = CtlCompareRunOf(a, aEnd);
    const CtlCompareRun rb = CtlCompareRunOf(b, bEnd);
    if (ra.base != rb.base) {
        const uint64_t va = StrToUnsigned64(a, nullptr, 0);
        const uint64_t vb = StrToUnsigned64(b, nullptr, 0);
        return va == vb ? 0 : CtlCompareOrder(va > vb);
    }
    const auto digits = [](const CtlCompareRun& run) { return run.end - run.first; };
    if (digits(ra) != digits(rb))
        return CtlCompareOrder(digits(ra) > digits(rb));
    for (const char16_t *pa = ra.first, *pb = rb.first; pa < ra.end; ++pa, ++pb) {
        const unsigned da = StrHexValue(*pa), db = StrHexValue(*pb);
        if (da != db)
            return CtlCompareOrder(da > db);
    }
    return 0;
}

// A row's display text into a scratch array, terminated also when the
// frame does not answer.
void CtlCompareReadRow(uint32_t frameId, TFArray<char16_t>* text) {
    text->Trim(0);
    CtlTextSelectableGetText(frameId, text);
    if (!text->Count())
        text->Add(0);
}

}  // namespace

int32_t CtlTextSelectableCompareNumeric(const char16_t* str1, const char16_t* str2) {
    ASSERTMSG(str1, "str1");
    ASSERTMSG(str2, "str2");
    const char16_t* a = str1 ? str1 : u"";
    const char16_t* b = str2 ? str2 : u"";
    for (;;) {
        if (CtlCompareIsDigit(*a) && CtlCompareIsDigit(*b)) {
            const char16_t* aEnd = a;
            const char16_t* bEnd = b;
            const unsigned va = StrToUnsigned(a, &aEnd, 0);
            const unsigned vb = StrToUnsigned(b, &bEnd, 0);
            // Both saturated: the values may still differ.
            const int32_t order = va != vb ? CtlCompareOrder(va > vb)
                                  : va == UINT_MAX ? CtlCompareLongRuns(a, aEnd, b, bEnd)
                                                   : 0;
            if (order)
                return order;
            a = aEnd;
            b = bEnd;
            continue;
        }
        if (*a != *b)
            return CtlCompareOrder(*a > *b);
        if (!*a)
            return 0;
        ++a;
        ++b;
    }
}

bool CtlTextSelectableSortPredicate(uint32_t itemA, uint32_t itemB) {
    static bool s_scratchInUse = false;
    static TFArray<char16_t> s_scratchA;
    static TFArray<char16_t> s_scratchB;
    // A row's text message could sort again: the scratch is taken.
    ASSERTMSG(!s_scratchInUse, "!s_scratchInUse");
    if (s_scratchInUse)
        return false;
    s_scratchInUse = true;
    CtlCompareReadRow(itemA, &s_scratchA);
    CtlCompareReadRow(itemB, &s_scratchB);
    const bool after = CtlTextSelectableCompareNumeric(s_scratchA.Ptr(), s_scratchB.Ptr()) > 0;
    s_scratchInUse = false;
    return after;
}
