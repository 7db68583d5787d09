#pragma once
// The text of the text button and the selectable row: a literal text, or a
// coded text followed, once decoded, by its display text. One array holds
// both; the display start tells them apart: 0 for a literal text (or none),
// -1 while the coded text waits for its decode, else where the display text
// starts. Decodes use slot 0 of the frame. Also the word records both
// controls' messages carry. Client context thread only.

#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameMsg.h"

#include <cstdint>
#include <cstring>

inline constexpr uint32_t CTL_TEXT_DECODE_SLOT = 0;

class CCtlTextStorage {
public:
    // Null while there is no text or the coded text waits for its decode.
    const char16_t* DisplayText() const;
    // Characters of the display text, 0 while there is none.
    uint32_t DisplayLength() const;
    bool IsCoded() const { return m_displayStart != 0; }
    // The coded text; null for a literal text or none.
    const char16_t* CodedText() const { return IsCoded() && m_text.Count() ? m_text.Ptr() : nullptr; }
    // Whether the storage holds this text, of this kind.
    bool Holds(const char16_t* text, bool coded) const;

    // At most maxLength characters of the text, fewer when it ends sooner.
    void SetLiteral(const char16_t* text, uint32_t maxLength);
    // The display text waits for RequestDecode's answer.
    void SetCoded(const char16_t* codedText);
    void Clear();

    // Asks the frame's decode of the coded text; nothing for a literal text.
    // The answer may come before the call returns.
    void RequestDecode(uint32_t frameId) const;
    // Replaces the display text by the one of a FRAME_MSG_TEXT_READY record;
    // false (and nothing kept) for another slot or when the storage holds no
    // coded text.
    bool TakeDecoded(const FrameTextReadyMsg& msg);

private:
    // The characters and a terminator.
    void Replace(const char16_t* text, uint32_t length);

    TFArray<char16_t> m_text;
    int32_t m_displayStart = 0;
};

// What follows a change of the drawn text: a repaint and a new natural size.
void CtlTextRelayout(uint32_t frameId);

// The word a message's param points to; false (asserted "param") without one.
inline bool CtlTextReadWord(const void* param, uint32_t* word) {
    ASSERTMSG(param, "param");
    if (!param)
        return false;
    std::memcpy(word, param, sizeof(*word));
    return true;
}

// Writes an answer word; without a target asserts its name.
inline void CtlTextWriteWord(void* target, uint32_t word, const char* name) {
    ASSERTMSG(target, name);
    if (target)
        std::memcpy(target, &word, sizeof(word));
}
