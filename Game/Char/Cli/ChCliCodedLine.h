#pragma once
// One coded text line built piece by piece from literal texts, numbers and
// coded texts, as the character client writes its lines to the chat (the
// combat log, the quest's state). Client context thread only.

#include "Engine/Text/Text.h"

#include <cstdint>

namespace CharClient {

class CCodedLine {
public:
    enum : uint32_t {
        // The client texts of one literal and of one number.
        CODED_LINE_TEXT_LITERAL = 49787,
        CODED_LINE_TEXT_NUMBER = 49780,
    };

    CCodedLine& Text(const char16_t* literal) {
        m_words = TextBufferAppendId(&m_buffer, CODED_LINE_TEXT_LITERAL, TEXT_PARAM_LITERAL1, literal, TEXT_PARAM_END);
        return *this;
    }
    CCodedLine& Number(uint32_t value) {
        m_words = TextBufferAppendId(&m_buffer, CODED_LINE_TEXT_NUMBER, TEXT_PARAM_NUMERIC1, value, TEXT_PARAM_END);
        return *this;
    }
    // Null or empty adds nothing.
    CCodedLine& Coded(const char16_t* coded) {
        if (coded && *coded)
            m_words = TextBufferAppendCoded(&m_buffer, coded);
        return *this;
    }
    const char16_t* Words() const { return m_words ? m_words : u""; }

private:
    TextBuffer m_buffer;
    const char16_t* m_words = nullptr;
};

}  // namespace CharClient
