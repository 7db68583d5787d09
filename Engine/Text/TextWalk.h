#pragma once
// Bounded reading of coded strings that were validated before. Every read
// stays before the given end and a malformed word ends the walk with false,
// so a string that is not what it should be is never read past.

#include "Engine/Text/TextWords.h"

#include <cstdint>

// One segment as a walk meets it.
struct STextSegment {
    const char16_t* begin = nullptr;   // its text id (after any CONCAT_CODED)
    const char16_t* params = nullptr;  // its first parameter tag, or its end
    const char16_t* end = nullptr;     // the end or concatenation word after it
    uint32_t textId = 0;
    uint64_t key = 0;
    // No segment parameter holds a coded segment: the string of the text id
    // can be substituted.
    bool innermost = true;
};

// The first parameter that fills each placeholder number 1..12 (numeric
// 1..6, literal and segment 7..12): its tag and the position after it;
// null where no parameter fills the number.
struct STextParamMarks {
    const char16_t* tags[TEXT_PARAM_LITERAL6 + 1] = {};
    const char16_t* ends[TEXT_PARAM_LITERAL6 + 1] = {};
};

class CTextWalk {
public:
    CTextWalk(const char16_t* pos, const char16_t* end) : m_pos(pos), m_end(end) {}

    const char16_t* Pos() const { return m_pos; }

    bool Number(uint64_t* value);
    // Characters up to and including TERM_INTERMEDIATE.
    bool Literal();
    // A string through its end word (TERM_INTERMEDIATE when nested, else
    // TERM_FINAL); *segments counts its coded segments, nested ones not.
    bool String(unsigned depth, unsigned* segments);
    // The text id and key of the segment at the walk's position, up to its
    // parameters.
    bool SegmentHead(STextSegment* segment);
    // The segment at the walk's position through its parameters, marking
    // them in *marks when given.
    bool Segment(unsigned depth, STextSegment* segment, STextParamMarks* marks = nullptr);
    // The parameters at the walk's position up to the first word that is
    // none; *innermost stays true while none holds a coded segment.
    bool Params(unsigned depth, bool* innermost, STextParamMarks* marks);
    // One parameter; *coded tells whether a segment parameter holds a coded
    // segment.
    bool Param(unsigned depth, bool* coded);

protected:
    ~CTextWalk() = default;
    // Every segment, after the segments nested in it.
    virtual void OnSegment(const STextSegment& segment) {}

private:
    const char16_t* m_pos;
    const char16_t* m_end;
};

// A walk that only reads.
class CTextRead final : public CTextWalk {
public:
    using CTextWalk::CTextWalk;
};
