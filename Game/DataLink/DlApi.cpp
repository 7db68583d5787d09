#include "Game/DataLink/DlApi.h"

#include "Core/Common/Assert.h"
#include "Engine/Text/Text.h"

namespace {

// "[%str1%]"
constexpr uint32_t DATA_LINK_TEXT_LITERAL = 49017;
constexpr uint32_t DATA_LINK_TEXT_EMPTY = 49789;

FDataLinkDecode s_dataLinkDecoder = nullptr;

}  // namespace

IDataLink* DataLinkDecode(const char16_t* linkString) {
    if (!linkString || !s_dataLinkDecoder)
        return nullptr;
    return s_dataLinkDecoder(linkString);
}

FDataLinkDecode DataLinkSetDecoder(FDataLinkDecode decoder) {
    const FDataLinkDecode previous = s_dataLinkDecoder;
    s_dataLinkDecoder = decoder;
    return previous;
}

IDataLink* DataLinkDecodeRecord(const char16_t*) {
    return nullptr;
}

bool DataLinkEncodeCoins(uint32_t, std::u16string*) { return false; }
bool DataLinkEncodeItem(uint32_t, std::u16string*) { return false; }
bool DataLinkEncodeName(const char16_t*, std::u16string*) { return false; }
bool DataLinkEncodePoi(uint32_t, std::u16string*) { return false; }
bool DataLinkEncodeSkill(uint32_t, std::u16string*) { return false; }
bool DataLinkEncodeUser(const char16_t*, const Guid&, std::u16string*) { return false; }
size_t DataLinkFormatBracketed(const char16_t*, char16_t* buffer, size_t chars) {
    if (chars)
        buffer[0] = 0;
    return 0;
}

const char16_t* DataLinkFormat(const char16_t* linkString) {
    const bool valid = linkString && TextValidateLiteral(linkString);
    ASSERTMSG(valid, "TextValidateLiteral(linkString)");
    if (!valid)
        return TextGetCoded(DATA_LINK_TEXT_EMPTY);
    return TextFormat(DATA_LINK_TEXT_LITERAL, TEXT_PARAM_LITERAL1, linkString, TEXT_PARAM_END);
}
