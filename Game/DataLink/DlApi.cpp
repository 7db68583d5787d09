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

void DataLinkSetDecoder(FDataLinkDecode decoder) {
    s_dataLinkDecoder = decoder;
}

const char16_t* DataLinkLiteral(const char16_t* linkString) {
    const bool valid = linkString && TextValidateLiteral(linkString);
    ASSERTMSG(valid, "TextValidateLiteral(linkString)");
    if (!valid)
        return TextGetCoded(DATA_LINK_TEXT_EMPTY);
    return TextFormat(DATA_LINK_TEXT_LITERAL, TEXT_PARAM_LITERAL1, linkString, TEXT_PARAM_END);
}
