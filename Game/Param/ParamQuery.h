#pragma once
// The name-value pairs of a URL query ("?a=b&c=d"), decoded.

#include "Core/Collections/Array.h"

#include <cstdint>

class CParamQuery {
public:
    CParamQuery() = default;
    CParamQuery(const CParamQuery&) = delete;
    CParamQuery& operator=(const CParamQuery&) = delete;
    // Wipes the decoded text.
    ~CParamQuery();

    // Parses UTF-8 text: a leading "?" and then a leading "&" are skipped;
    // pairs of a name, "=" and a value are separated by "&"; names and
    // values are percent-decoded with "+" read as a space (a "%" without two
    // hexadecimal digits ends that name's or value's decoding). A pair
    // without "=" fails the parse; the pairs before it stay.
    bool Parse(const char* text);
    // The value of the first pair with the name (case-sensitive), or null.
    const char* Find(const char* name) const;
    unsigned Count() const { return m_pairs.Count() / 2; }

private:
    TFArray<char> m_text;       // names and values, each terminated
    TFArray<uint32_t> m_pairs;  // offsets in m_text: name, value, name, value...
};
