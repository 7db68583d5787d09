/*
 * Joins the fragments of a message body and reads from a message where its fragment belongs. A
 * caller takes the range and the key from the message, picks the join for that key and passes the
 * piece to Add, until no missing range is left. The missing ranges stay sorted, disjoint and
 * non-empty, and both the search and the update depend on that.
 */
#include "Services/StsLib/StsInetIncomplete.h"

#include "Core/Basics/Str.h"
#include "Services/InetMsg/InetHeader.h"
#include "Services/InetMsg/InetMsgInterface.h"

#include <cstring>

bool CStsInetIncomplete::Add(uint32_t first, uint32_t bytes, uint32_t total, const void* data) {
    if (!bytes || total > STS_INET_MAX_JOINED_BYTES)
        return false;
    // first is checked before the subtraction so that it cannot wrap. Comparing with total - first
    // also avoids a wrapping sum: first 8 plus 0xFFFFFFFF bytes would give end 7.
    if ((HasFragment() && total != GetTotal()) || first >= total || bytes > total - first)
        return false;
    const uint32_t end = first + bytes;
    // Reached only after the checks, so a refused first piece allocates nothing. total is above 0
    // here, which HasFragment relies on.
    if (!HasFragment()) {
        m_body.SetCount(total);
        m_missing.Push({0, total});
    }
    const int gap = FindGap(first, end);
    if (gap < 0)
        return false;
    memcpy(m_body.Ptr() + first, data, bytes);
    Fill(unsigned(gap), first, end);
    return true;
}

// The first range that ends after first is the only candidate. With [0, 4) and [6, 10) missing,
// [3, 7) meets [0, 4), does not fit and is refused.
int CStsInetIncomplete::FindGap(uint32_t first, uint32_t end) const {
    for (unsigned i = 0; i < m_missing.Count(); ++i) {
        const Range& range = m_missing[i];
        if (range.end <= first)
            continue;
        return range.first <= first && end <= range.end ? int(i) : -1;
    }
    return -1;
}

void CStsInetIncomplete::Fill(unsigned gap, uint32_t first, uint32_t end) {
    Range& range = m_missing[gap];
    if (range.first == first && range.end == end)
        m_missing.Delete(gap);
    else if (range.first == first)
        range.first = end;
    else if (range.end == end)
        range.end = first;
    else {
        // Takes the old end before it is overwritten: [4, 6) out of [0, 10) leaves [0, 4) and [6,
        // 10).
        const Range after = {end, range.end};
        range.end = first;
        m_missing.Insert(gap + 1, after);
    }
}

namespace {

// A decimal u32 at text[*pos], ending before end; false on no digits or
// overflow.
bool StsInetRangeNumber(const char* text, unsigned end, unsigned* pos, uint32_t* value) {
    const unsigned start = *pos;
    uint64_t number = 0;
    while (*pos < end && text[*pos] >= '0' && text[*pos] <= '9') {
        number = number * 10 + unsigned(text[*pos] - '0');
        // Checked at each digit, so the 64-bit number cannot overflow however many digits follow.
        if (number > UINT32_MAX)
            return false;
        ++*pos;
    }
    *value = uint32_t(number);
    return *pos > start;
}

bool StsInetRangeChar(const char* text, unsigned end, unsigned* pos, char expected) {
    if (*pos >= end || text[*pos] != expected)
        return false;
    ++*pos;
    return true;
}

}  // namespace

// The text needs no terminator. The outputs may be partly written when this returns false.
bool StsInetParseContentRange(const char* text, unsigned bytes, uint32_t* first, uint32_t* last,
                              uint32_t* total) {
    static constexpr char kUnit[] = "bytes ";
    constexpr unsigned unitBytes = sizeof(kUnit) - 1;
    if (bytes < unitBytes || memcmp(text, kUnit, unitBytes) != 0)
        return false;
    unsigned pos = unitBytes;
    const bool parsed = StsInetRangeNumber(text, bytes, &pos, first) &&
                        StsInetRangeChar(text, bytes, &pos, '-') &&
                        StsInetRangeNumber(text, bytes, &pos, last) &&
                        StsInetRangeChar(text, bytes, &pos, '/') &&
                        StsInetRangeNumber(text, bytes, &pos, total);
    return parsed && pos == bytes && *first <= *last && *last < *total;
}

bool StsInetFragmentRange(IInetMsg* msg, uint32_t* first, uint32_t* total) {
    const IInetValue* value = msg->FindValue(INET_CONTENT_RANGE);
    uint32_t last = 0;
    if (!value || !StsInetParseContentRange(value->GetText(), value->GetBytes(), first, &last, total))
        return false;
    // Cannot wrap, since last is below a 32-bit total: 4-6 needs 3 body bytes.
    return msg->GetBodyBytes() == last - *first + 1;
}

uint32_t StsInetFragmentKey(IInetMsg* msg) {
    if (const uint32_t txnId = msg->GetTxnId())
        return txnId;
    const IInetValue* sequence = msg->FindValue(INET_SEQUENCE);
    return sequence ? StrToUnsigned(sequence->GetText()) : 0;
}
