#pragma once
// A portal user's published data: the portal sends it as an XML element of
// named values; the decoder below turns it into a PortalUserDataRecord and
// packs that for the user-information record (event code 49). The context
// unpacks it again with the same definition and applies it to the user.

#include <cstdint>

class CMsgPackBuffer;
class ITempHeap;
struct MsgFieldDef;
namespace RapidXml {
class IXElem;
}  // namespace RapidXml

namespace PortalCommon {

// Which fields of a PortalUserDataRecord are present.
enum : uint32_t {
    PORTAL_USER_DATA_GG = 0x1,
    PORTAL_USER_DATA_CN = 0x2,
    PORTAL_USER_DATA_CS = 0x4,
    PORTAL_USER_DATA_LFG = 0x8,
    PORTAL_USER_DATA_M = 0x10,
    PORTAL_USER_DATA_P = 0x20,
    PORTAL_USER_DATA_S = 0x40,
    PORTAL_USER_DATA_IE = 0x80,
    PORTAL_USER_DATA_IG = 0x100,
    PORTAL_USER_DATA_IM = 0x200,
    PORTAL_USER_DATA_QI = 0x400,
    PORTAL_USER_DATA_TRN = 0x800,
    PORTAL_USER_DATA_HS = 0x1000,
};

// Text bounds, the end included.
enum : uint32_t {
    PORTAL_USER_DATA_GG_CHARS = 25,
    PORTAL_USER_DATA_CN_CHARS = 20,
    PORTAL_USER_DATA_CS_CHARS = 32,
    PORTAL_USER_DATA_UNKNOWN_NAMES = 255,
    PORTAL_USER_DATA_UNKNOWN_NAME_BYTES = 128,
};

#pragma pack(push, 1)
struct PortalUserDataName {
    const char* name;
};

// The unpacked form of g_portalUserDataDef.
struct PortalUserDataRecord {
    uint16_t id;
    uint32_t flags;  // PORTAL_USER_DATA_*
    uint32_t hs;
    uint16_t ie;
    uint8_t ig[16];
    uint16_t im;
    uint8_t trn[16];
    uint16_t qi;
    const char16_t* gg;
    const char16_t* cn;
    const char16_t* cs;
    uint16_t m;
    uint16_t s;
    uint32_t p[2];
    uint8_t lfgValue;
    uint8_t lfgMask;
    // Element names the decoder does not know (their text was not empty).
    uint8_t unknownCount;
    const PortalUserDataName* unknown;
};
#pragma pack(pop)

extern MsgFieldDef g_portalUserDataDef[];

// The user app-data packer of the portal glue: decodes the element's
// children into a PortalUserDataRecord (texts in scratch) and packs it into
// buffer; null (and *bytes 0) for a nonzero change id, a missing element or
// a record that does not pack.
const uint8_t* PortalUserDataPack(uint32_t changeId, const RapidXml::IXElem* element, CMsgPackBuffer* buffer,
                                  ITempHeap* scratch, unsigned* bytes);

}  // namespace PortalCommon
