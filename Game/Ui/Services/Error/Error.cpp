// The error service's show functions: the text of a record in the box its
// code calls for, and the chat line of code 3015.

#include "Game/Ui/Services/Error/Error.h"
#include "Game/Ui/Services/Error/ErrorInt.h"

#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Text/Text.h"
#include "Game/Chat/Cli/CtCliContext.h"
#include "Services/Url/Url.h"

namespace {

// The boxes are children of the root's layer, not of the scene's.
constexpr uint32_t ERROR_BOX_FRAME_STYLE = FRAME_STYLE_ROOT_CHILD;

enum : uint32_t {
    ERROR_CHAT_CHANNEL_SYSTEM = 4,
    ERROR_CHAT_DISPLAY_NOTICE = 6,
    ERROR_TEXT_CHAT_NOTICE = 71831,
};

uint32_t ErrorCreateBox(uint32_t parent, uint32_t childCode, uint16_t code, const char16_t* text) {
    const FFrameProc proc = code == ERROR_CODE_TWO_BUTTONS ? ErrorBox2BtnProc : ErrorBoxProc;
    return FrameCreate(parent, ERROR_BOX_FRAME_STYLE, childCode, proc, const_cast<char16_t*>(text));
}

// Code 104 asks a question: its text goes on unchanged; every other text
// carries the code suffix.
uint32_t ErrorShowBox(uint32_t parent, uint32_t childCode, const ErrorRecord& record, const char16_t* text) {
    const uint16_t code = uint16_t(record.result.code);
    return ErrorCreateBox(parent, childCode, code, code == ERROR_CODE_TWO_BUTTONS ? text : ErrorWithSuffix(record, text));
}

}  // namespace

uint32_t ErrorShowForKind(uint32_t parent, uint32_t childCode, uint32_t kind, const ErrorRecord& record) {
    ErrorCodePair pair{};
    const char16_t* text = ErrorTextForKind(&pair, kind, &record);
    const NetAddress* address = ErrorKindHasAddress(kind) ? &record.address : nullptr;
    // The text of code 8 names the address itself.
    const bool named = pair.code == ERROR_CODE_SERVER_ADDRESS && address && !AddressIsEmpty(*address);
    if (!named)
        text = ErrorAppendAddress(address, record, text);
    return ErrorShowBox(parent, childCode, record, text);
}

uint32_t ErrorShow(uint32_t parent, uint32_t childCode, const ErrorRecord& record) {
    return ErrorShowBox(parent, childCode, record, ErrorTextForCode(record, nullptr));
}

uint32_t ErrorShowWithText(uint32_t parent, uint32_t childCode, const ErrorRecord& record, const char16_t* literal) {
    return ErrorCreateBox(parent, childCode, uint16_t(record.result.code),
                          ErrorWithSuffix(record, ErrorTextWithLiteral(record, literal)));
}

uint32_t ErrorShowText(uint32_t parent, uint32_t childCode, const char16_t* codedText, bool firstFlag,
                       bool secondFlag) {
    const uint32_t style = ERROR_BOX_FRAME_STYLE | (firstFlag ? uint32_t(ERROR_BOX_STYLE_PLAIN) : 0u) |
                           (secondFlag ? uint32_t(ERROR_BOX_STYLE_WIDE) : 0u);
    return FrameCreate(parent, style, childCode, ErrorBoxProc, const_cast<char16_t*>(codedText));
}

bool ErrorPostToChat(const ErrorRecord& record) {
    if (uint16_t(record.result.code) != ERROR_CODE_CHAT_NOTICE)
        return false;
    CtCliContextGet()->AddLine(ERROR_CHAT_CHANNEL_SYSTEM, ERROR_CHAT_DISPLAY_NOTICE, TextGetCoded(ERROR_TEXT_CHAT_NOTICE),
                               nullptr, nullptr);
    return true;
}

void ErrorOpenWebLink(unsigned urlId) {
    if (GrDeviceIsAvailable())
        GrDevMinimizeWindow();
    UrlOpen(urlId);
}
