// Runs every element reader over every element of an arbitrary XML text.
// Texts must come back null or terminated and zero-filled within their
// limit, tokens and flag sets within their ranges; the names read must give
// a channel address or a clean refusal, and an element copied as
// application data must parse again.
#include "Core/Basics/Str.h"
#include "Services/PortalHelpers/PortalHelpers.h"
#include "Services/RapidXml/XBuilder.h"
#include "Services/RapidXml/XParser.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using FPortalFuzzTextReader = const char16_t* (*)(const RapidXml::IXElem*, ITempHeap*);

const char16_t* PortalFuzzText(FPortalFuzzTextReader read, const RapidXml::IXElem* node, ITempHeap* heap,
                               unsigned limit) {
    // limit must be the same constant that the reader gives its allocation. The checks below read
    // every unit up to limit, past the terminator, so a larger value would read outside the
    // buffer.
    const char16_t* text = read(node, heap);
    if (!text)
        return nullptr;
    const unsigned length = StrLen(text);
    // A text must end before limit, so with a limit of 72 the longest one allowed has 71 units.
    if (length >= limit)
        abort();
    for (unsigned i = length; i < limit; ++i) {
        if (text[i])
            abort();
    }
    return text;
}

// Builds a reference from the names read; a null name (a refused text) leaves its field empty from
// the zero initialisation.
void PortalFuzzChannelAddress(const char16_t* channelName, const char16_t* userName, const Guid& userId) {
    PortalChannelRef wide{};
    if (channelName)
        StrCopy(wide.channelName, channelName, PORTAL_CHANNEL_NAME_CHARS);
    if (userName)
        StrCopy(wide.user.name, userName, PORTAL_USER_NAME_CHARS);
    wide.user.userId = userId;
    // The formatter requires a valid reference, and a reference with nothing set is normal here,
    // so it is left out.
    if (!wide.IsValid())
        return;
    PortalChannelRefUtf8 narrow;
    PortalChannelRefToUtf8(wide, &narrow);
    char address[PH_ADDRESS_BYTES];
    const bool formed = PhFormatChannelAddress(address, narrow, sizeof(address));
    // A refusal is accepted only with an empty address and a channel name that is not allowed.
    // Lack of room is no excuse, since the buffer has the size meant for the longest address.
    if (!formed && (address[0] || PhIsChannelNameAllowed(narrow.channelName)))
        abort();
}

void PortalFuzzReadElement(const RapidXml::IXElem* node, ITempHeap* heap) {
    PortalFuzzText(PhReadGroupName, node, heap, PH_GROUP_NAME_CHARS);
    PortalFuzzText(PhReadName, node, heap, PH_NAME_CHARS);
    PortalFuzzText(PhReadText, node, heap, PH_TEXT_CHARS);
    PortalFuzzText(PhReadNickname, node, heap, PH_NICKNAME_CHARS);
    const char16_t* channel = PortalFuzzText(PhReadChannel, node, heap, PH_CHANNEL_CHARS);
    const char16_t* userName = PortalFuzzText(PhReadUserName, node, heap, PH_USER_NAME_CHARS);
    (void)PhReadGroupId(node);
    (void)PhReadDataCenter(node);
    PortalFuzzChannelAddress(channel, userName, PhReadUserId(node));

    const int type = PhReadChannelType(node);
    const int role = PhReadRole(node);
    const int userRole = PhReadUserRole(node);
    const int status = PhReadStatus(node);
    // The count itself is a legal result: it means missing or unknown. The competitive type has no
    // text, so no element can give it. 0x7F covers the seven relation bits.
    if (type < 0 || type > NET_PORTAL_CHANNEL_TYPES || type == PORTAL_CHANNEL_TYPE_COMPETITIVE ||
        role < 0 || role > NET_PORTAL_CHANNEL_ROLES || userRole < 0 || userRole > NET_PORTAL_CHANNEL_ROLES ||
        status < 0 || status > NET_PORTAL_STATUSES || (PhReadRelation(node) & ~0x7Fu))
        abort();
    // Starting from 0, only bit 0x80 may appear. Starting from 0xFFFF, only bit 0x0100 may go: a
    // missing "Talk" gives 0xFEFF, and adding 0x0100 gives 0xFFFF again.
    uint8_t flags8 = 0;
    PhReadFlag8(node, "Admin", &flags8, 0x80);
    uint16_t flags16 = 0xFFFF;
    PhReadFlag16(node, "Talk", &flags16, 0x0100);
    if ((flags8 & 0x7F) || (flags16 | 0x0100) != 0xFFFF)
        abort();
}

void PortalFuzzCopyAppData(const RapidXml::IXElem* node) {
    TFArray<uint8_t> written;
    RapidXml::CXArrayBuilder builder(&written);
    PhWriteAppData(&builder, node);
    // Parse gets no length, so the written bytes need a terminator.
    written.Add(uint8_t(0));
    RapidXml::CXParser parser(1024, 4096);
    const RapidXml::IXElem* copy = parser.Parse(reinterpret_cast<char*>(written.Ptr()));
    if (!copy || std::strcmp(copy->Name(), "AppData") != 0)
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 14))
        return 0;
    // The input is constant and unterminated, so the parser gets its own terminated copy.
    std::vector<char> text(data, data + size);
    text.push_back(0);
    RapidXml::CXParser parser(1024, 4096);
    const RapidXml::IXElem* root = parser.Parse(text.data());
    // Also run with a null root after a failed parse, because the readers must take null as an
    // empty element.
    PortalFuzzReadElement(root, &parser);
    if (!root)
        return 0;
    for (const RapidXml::IXElem* child = root->FirstChild(); child; child = child->NextSibling())
        PortalFuzzReadElement(child, &parser);
    PortalFuzzCopyAppData(root);
    return 0;
}
