// The text control's typed senders.

#include "Engine/Controls/CtlText.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlSend.h"

#include <cstring>

namespace {

// Carries the word in the pointer itself, widened through uintptr_t. The receiver must read the
// param as a value and never follow it.
void* CtlTextWordParam(uint32_t word) {
    return reinterpret_cast<void*>(uintptr_t(word));
}

}  // namespace

void CtlTextSetCodedText(uint32_t frameId, const char16_t* codedText) {
    // A null text is asserted and then not sent, so the control keeps its text where execution
    // goes on after the assertion.
    ASSERTMSG(codedText, "codedText");
    if (codedText)
        CtlSendMsg90(frameId, const_cast<char16_t*>(codedText));
}

void CtlTextSetRawText(uint32_t frameId, const char16_t* rawText) {
    ASSERTMSG(rawText, "rawText");
    if (rawText)
        TCtlSend<CTL_TEXT_MSG_SET_RAW_TEXT>(frameId, const_cast<char16_t*>(rawText));
}

void CtlTextSetStyle(uint32_t frameId, int32_t style) {
    // Points at the by-value parameter, which lives only until this call returns.
    TCtlSend<CTL_TEXT_MSG_SET_STYLE>(frameId, &style);
}

uint32_t* CtlTextGetLinkColor(uint32_t frameId, uint32_t* color) {
    TCtlGetRecord<CTL_TEXT_MSG_GET_LINK_COLOR>(frameId, color);
    // Handing the caller's pointer back lets the colour be read in the same expression.
    return color;
}

void CtlTextGetDecodedText(uint32_t frameId, TFArray<char16_t>* text) {
    ASSERTMSG(text, "decodedText");
    if (text)
        TCtlGetRecord<CTL_TEXT_MSG_GET_DECODED_TEXT>(frameId, text);
}

void CtlTextGetPlainText(uint32_t frameId, TFArray<char16_t>* text) {
    ASSERTMSG(text, "decodedText");
    if (text)
        TCtlGetRecord<CTL_TEXT_MSG_GET_PLAIN_TEXT>(frameId, text);
}

void CtlTextRefresh(uint32_t frameId) {
    CtlSendMsg79(frameId, nullptr);
}

void CtlTextSetLinkTextFlags(uint32_t frameId, uint32_t flags) {
    CtlSendMsg81(frameId, CtlTextWordParam(flags));
}

void CtlTextSetScalar(uint32_t frameId, float scalar) {
    TCtlSend<CTL_TEXT_MSG_SET_SCALAR>(frameId, &scalar);
}

void CtlTextSetMaterial(uint32_t frameId, const void* material, uint32_t byteCount, const float constant[4]) {
    // The empty braces zero constant, so a null constant sends zeros and not leftover stack
    // contents.
    CtlTextMaterialMsg msg = {material, byteCount, {}};
    if (constant)
        std::memcpy(msg.constant, constant, sizeof(msg.constant));
    CtlSendMsg86(frameId, &msg);
}
