#include "Engine/Controls/CtlTextBtnStorage.h"

#include "Core/Basics/Str.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameText.h"

const char16_t* CCtlTextStorage::DisplayText() const {
    if (m_displayStart < 0 || unsigned(m_displayStart) >= m_text.Count())
        return nullptr;
    return m_text.Ptr() + m_displayStart;
}

uint32_t CCtlTextStorage::DisplayLength() const {
    if (m_displayStart < 0 || unsigned(m_displayStart) >= m_text.Count())
        return 0;
    return m_text.Count() - unsigned(m_displayStart) - 1;
}

bool CCtlTextStorage::Holds(const char16_t* text, bool coded) const {
    return text && m_text.Count() && IsCoded() == coded && !StrCmp(m_text.Ptr(), text);
}

void CCtlTextStorage::SetLiteral(const char16_t* text, uint32_t maxLength) {
    uint32_t length = 0;
    while (length < maxLength && text[length])
        ++length;
    Replace(text, length);
    m_displayStart = 0;
}

void CCtlTextStorage::SetCoded(const char16_t* codedText) {
    Replace(codedText, StrLen(codedText));
    m_displayStart = -1;
}

void CCtlTextStorage::Clear() {
    m_text.Trim(0);
    m_displayStart = 0;
}

void CCtlTextStorage::RequestDecode(uint32_t frameId) const {
    // The decoder copies the coded text before it answers.
    if (IsCoded())
        FrameTextRequestDecode(frameId, m_text.Ptr(), CTL_TEXT_DECODE_SLOT);
}

void CCtlTextStorage::Replace(const char16_t* text, uint32_t length) {
    // The text may lie in this storage's own array.
    TFArray<char16_t> copy;
    copy.SetAlloc(length + 1, 0);
    copy.Add(text, length);
    copy.Add(0);
    m_text.Swap(copy);
}

bool CCtlTextStorage::TakeDecoded(const FrameTextReadyMsg& msg) {
    const char16_t* text = msg.text;
    if (msg.slot != CTL_TEXT_DECODE_SLOT || !IsCoded() || !text)
        return false;
    const unsigned codedCount = StrLen(m_text.Ptr()) + 1;
    m_text.Trim(codedCount);
    m_displayStart = int32_t(codedCount);
    m_text.Add(text, StrLen(text) + 1);
    return true;
}

void CtlTextRelayout(uint32_t frameId) {
    FrameInvalidate(frameId);
    FrameInvalidateNativeSize(frameId);
}
