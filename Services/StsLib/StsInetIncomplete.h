#pragma once
// A message body joined from fragments: the body buffer of the total length
// the first fragment gives, and the byte ranges still missing.

#include "Core/Collections/Array.h"

#include <cstdint>

class IInetMsg;

enum : uint32_t { STS_INET_MAX_JOINED_BYTES = 0xA00000 };

class CStsInetIncomplete {
public:
    CStsInetIncomplete() = default;
    CStsInetIncomplete(const CStsInetIncomplete&) = delete;
    CStsInetIncomplete& operator=(const CStsInetIncomplete&) = delete;

    // Copies bytes at first into the body. False, changing nothing, when the
    // total exceeds STS_INET_MAX_JOINED_BYTES or differs from the first
    // fragment's, or the piece is empty or does not lie wholly inside one
    // missing range.
    bool Add(uint32_t first, uint32_t bytes, uint32_t total, const void* data);
    bool HasFragment() const { return m_body.Count() != 0; }
    bool IsComplete() const { return HasFragment() && m_missing.Count() == 0; }
    const uint8_t* GetBody() const { return m_body.Ptr(); }
    uint32_t GetTotal() const { return m_body.Count(); }

private:
    struct Range {
        uint32_t first;
        uint32_t end;  // one past the last byte
    };
    // Index of the missing range that holds [first, end), or -1.
    int FindGap(uint32_t first, uint32_t end) const;
    void Fill(unsigned gap, uint32_t first, uint32_t end);

    TFArray<uint8_t> m_body;
    TFArray<Range> m_missing;
};

// "bytes first-last/total"; false unless it parses with first <= last < total.
bool StsInetParseContentRange(const char* text, unsigned bytes, uint32_t* first, uint32_t* last,
                              uint32_t* total);

// The range of a fragment: its "Content-Range" header must parse and its body
// length must be last - first + 1. False for a message without the header
// or with a range that fails those checks.
bool StsInetFragmentRange(IInetMsg* msg, uint32_t* first, uint32_t* total);

// The key that ties a message's fragments together: its transaction id, else
// the number in its "X-Sequence" header; 0 for none.
uint32_t StsInetFragmentKey(IInetMsg* msg);
