// Feeds an arbitrary XML text through every portal body conversion (the
// root's attributes "from", "game" and "via" stand for the message headers)
// with packers in every slot. Every record posted with bytes must unpack
// with its definition; a gathered record's head must count the bytes after
// it.
#include "Game/Guild/GldPack.h"
#include "Game/Net/GcPortalBodies.h"

#include "Services/Msg/MsgPackBuffer.h"
#include "Services/PortalHelpers/PortalHelpers.h"
#include "Services/RapidXml/XParser.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

// Static storage keeps the pointer valid after a packer returns. All three packers hand out these
// two bytes, so none may report a count above 2.
uint8_t s_gcFuzzPacked[2] = {1, 2};

// Fills both the application data and the role slots. An element whose name starts with 'e' gets a
// count of 0 beside a non-null pointer, which exercises the "nothing to post" answer given by
// count alone.
const uint8_t* GcFuzzGroupPacker(uint32_t, const RapidXml::IXElem* element, CMsgPackBuffer*, unsigned* bytes) {
    *bytes = element->Name()[0] == 'e' ? 0 : 2;
    return s_gcFuzzPacked;
}

const uint8_t* GcFuzzEventListPacker(const RapidXml::IXElem*, uint32_t, CMsgPackBuffer*, unsigned* bytes) {
    *bytes = 2;
    return s_gcFuzzPacked;
}

// The remainder stays within the two shared bytes: a value of length 5 reports 2 bytes, one of
// length 3 reports 0 and so has nothing to post.
const uint8_t* GcFuzzUserPacker(uint32_t, const RapidXml::IXElem* element, CMsgPackBuffer*, ITempHeap*,
                                unsigned* bytes) {
    *bytes = element->ValueLength() % 3;
    return s_gcFuzzPacked;
}

// The definition of a code and the bytes of its head; null for the codes
// whose bytes are a packer's own.
MsgFieldDef* GcFuzzDefinition(uint32_t code, uint32_t* headBytes) {
    *headBytes = 0;
    switch (code) {
    case GC_PORTAL_EVENT_CHANNEL_INFO: return g_gcPortalChannelInfoDef;
    case GC_PORTAL_EVENT_GROUP_INFO: *headBytes = sizeof(GcPortalGroupHead); return g_gcPortalGroupInfoDef;
    case GC_PORTAL_EVENT_GROUP_APP_DATA:
    case GC_PORTAL_EVENT_GROUP_EVENT_LIST:
    case GC_PORTAL_EVENT_GROUP_END: *headBytes = sizeof(GcPortalGroupHead); return nullptr;
    case GC_PORTAL_EVENT_ROLE_APP_DATA: *headBytes = sizeof(GcPortalRoleHead); return nullptr;
    case GC_PORTAL_EVENT_USER_INFO: return g_gcPortalUserInfoDef;
    case GC_PORTAL_EVENT_USER_CHANNEL: return g_gcPortalUserChannelDef;
    case GC_PORTAL_EVENT_USER_CONTACT: return g_gcPortalUserContactDef;
    case GC_PORTAL_EVENT_USER_GROUP: return g_gcPortalUserGroupDef;
    case GC_PORTAL_EVENT_USER_END: return g_gcPortalUserEndDef;
    case GC_PORTAL_EVENT_CHANNEL_TALK: return g_gcPortalChannelMessageDef;
    case GC_PORTAL_EVENT_BROADCAST: return g_gcPortalBroadcastDef;
    case GC_PORTAL_EVENT_WHISPER: return g_gcPortalWhisperDef;
    case GC_PORTAL_EVENT_WHISPER_RESULT: return g_gcPortalWhisperResultDef;
    // A code without a case ends the run, so a conversion added to the fuzz entry below needs its
    // codes listed here first.
    default: abort();
    }
}

class CGcFuzzPoster final : public IGcPortalPost {
public:
    // A record may arrive in several pieces, so they are joined before any check; head and packed
    // bytes are then found by offset alone.
    void Post(uint32_t code, uint32_t count, const uint32_t bytes[], const void* const data[]) override {
        std::vector<uint8_t> record;
        for (uint32_t i = 0; i < count; ++i) {
            const auto* piece = static_cast<const uint8_t*>(data[i]);
            record.insert(record.end(), piece, piece + bytes[i]);
        }
        uint32_t headBytes;
        MsgFieldDef* def = GcFuzzDefinition(code, &headBytes);
        // Must precede the read of the count, which is the last four bytes of either head: offset
        // 16 of the 20-byte group head, offset 48 of the 52-byte role head.
        if (record.size() < headBytes)
            abort();
        uint32_t counted = 0;
        if (headBytes)
            std::memcpy(&counted, record.data() + headBytes - sizeof(counted), sizeof(counted));
        const size_t packed = record.size() - headBytes;
        // A group head followed by 2 packer bytes makes 22 bytes in all, so its count must be 2.
        // Records without a head skip this test.
        if (headBytes && counted != packed)
            abort();
        // No packed bytes is a valid outcome, as a refused record is posted empty; a null
        // definition leaves a packer's own bytes unchecked beyond their count.
        if (def && packed && !m_reader.Unpack(def, record.data() + headBytes, unsigned(packed)))
            abort();
    }

private:
    // Separate from the buffer the conversions pack into, because Post runs while a conversion is
    // still under way.
    CMsgPackBuffer m_reader;
};

std::string_view GcFuzzAttribute(const RapidXml::IXElem* root, const char* name) {
    unsigned bytes = 0;
    const char* value = root->AttributeValue(name, -1, &bytes);
    return value ? std::string_view(value, bytes) : std::string_view();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The test packers take the guild's place (the guild's have a fuzz
    // program of their own).
    GuildCommon::GldPackUnregister();
    // Registration requires an empty slot, so this has to follow the unregister call above.
    GcPortalRegisterGroupAppDataPacker(PORTAL_GROUP_TYPE_GUILD, GcFuzzGroupPacker);
    GcPortalRegisterGroupRoleAppDataPacker(PORTAL_GROUP_TYPE_GUILD, GcFuzzGroupPacker);
    GcPortalRegisterGroupEventListPacker(PORTAL_GROUP_TYPE_GUILD, GcFuzzEventListPacker);
    GcPortalRegisterUserAppDataPacker(GcFuzzUserPacker);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 14))
        return 0;
    std::vector<char> text(data, data + size);
    // Parse receives only a pointer, so the text needs a terminator; size still excludes it.
    text.push_back(0);
    RapidXml::CXParser parser(1024, 4096);
    GcPortalWEntry entries[GC_PORTAL_W_ENTRIES];
    // Runs on the raw text before parsing, so inputs that are not XML reach it too. The parser
    // doubles as the heap for the names.
    if (GcPortalParseWEntries(std::string_view(text.data(), size), &parser, entries) > GC_PORTAL_W_ENTRIES)
        abort();
    const RapidXml::IXElem* root = parser.Parse(text.data());
    if (!root)
        return 0;
    // One buffer serves every conversion in turn; the poster copies each record inside Post and
    // keeps no pointer into it.
    CMsgPackBuffer buffer;
    CGcFuzzPoster poster;
    const std::string_view from = GcFuzzAttribute(root, "from");
    const std::string_view game = GcFuzzAttribute(root, "game");
    GcPortalPostChannelInfo(root, &buffer, &poster);
    GcPortalPostGroupInfo(root, &buffer, &poster);
    GcPortalPostUserInfo(root, &buffer, &poster);
    GcPortalPostChannelTalk(GcFuzzAttribute(root, "via"), from, game, root, &buffer, &poster);
    GcPortalPostBroadcast(from, root, &buffer, &poster);
    GcPortalPostWhisper(from, game, root, &buffer, &poster);
    GcPortalPostWhisperResult(StsErrorPacked{}, u"Ann", u"text", root, &buffer, &poster);
    return 0;
}
