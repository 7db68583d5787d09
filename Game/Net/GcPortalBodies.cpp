// The portal bodies as packed records: reading the elements into records
// on a scratch heap, packing and handing them to the poster.

#include "Game/Net/GcPortalBodies.h"

#include "Core/Basics/GuidText.h"
#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Event/Evt.h"
#include "Services/Base64/Base64.h"
#include "Services/Msg/MsgPackBuffer.h"
#include "Services/PortalHelpers/PortalHelpers.h"
#include "Services/PortalHelpers/PortalTokens.h"
#include "Services/RapidXml/TempHeapInterface.h"
#include "Services/RapidXml/XParser.h"
#include "Services/TempHeap/TempHeap.h"

#include <algorithm>
#include <cstring>
#include <span>

using RapidXml::IXElem;

namespace {

// The MP_MSGID value that opens each of the thirteen posted definitions. The nested definitions
// below have no such field, because they describe parts inside a record.
constexpr uint32_t kGcBodyRecordId = 0xFFFFFFFF;
constexpr const char* kGcBodyGuildType = "kx2:Guild";
// Length of the guild type text without its terminator. It bounds the comparison in GcBodyIsGuild,
// so it has to change together with the text.
constexpr unsigned kGcBodyGuildTypeChars = 9;

// The nested definitions follow the member order of the structures they pack, so a member added or
// moved there needs the same change here. GcBodyVote fills in the id and the role and leaves the
// leading word at the zero that New gave it.
MsgFieldDef s_gcBodyVoteDef[] = {
    MsgFieldMake(MP_WORD), MsgFieldMake(MP_BLOB16), MsgFieldMake(MP_BYTE), MsgFieldMake(MP_END),
};
// One entry as GcPortalParseWEntries writes it: name, two hexadecimal numbers and a byte. The name
// limit includes the terminator, which is why the parser cuts names to one unit less.
MsgFieldDef s_gcBodyWEntryDef[] = {
    MsgFieldMake(MP_STRING, GC_PORTAL_W_NAME_CHARS), MsgFieldMake(MP_DWORD), MsgFieldMake(MP_DWORD),
    MsgFieldMake(MP_BYTE), MsgFieldMake(MP_END),
};
// One channel member as GcBodyReadChannelMember fills it. The vote is optional, and a null pointer
// stands for a member without one.
MsgFieldDef s_gcBodyChannelMemberDef[] = {
    MsgFieldMake(MP_BLOB16), MsgFieldMake(MP_STRING, GC_PORTAL_USER_NAME_CHARS), MsgFieldMake(MP_BYTE),
    MsgFieldMake(MP_OPTIONAL, 0, s_gcBodyVoteDef), MsgFieldMake(MP_END),
};
// One group member: id, user name and role. The role travels as text here, whereas a channel
// member's role is a byte.
MsgFieldDef s_gcBodyGroupMemberDef[] = {
    MsgFieldMake(MP_BLOB16), MsgFieldMake(MP_STRING, GC_PORTAL_USER_NAME_CHARS),
    MsgFieldMake(MP_STRING, GC_PORTAL_ROLE_CHARS), MsgFieldMake(MP_END),
};
// One role: the combined flag bits, the name and the rank, filled by GcBodyReadGroupRole.
MsgFieldDef s_gcBodyGroupRoleDef[] = {
    MsgFieldMake(MP_WORD), MsgFieldMake(MP_STRING, GC_PORTAL_ROLE_CHARS), MsgFieldMake(MP_BYTE),
    MsgFieldMake(MP_END),
};
// The group rules, with their roles nested as a counted array. The same GC_PORTAL_GROUP_ROLES
// limit is passed to GcBodyReadList, so too many roles are noticed while reading, before packing
// starts.
MsgFieldDef s_gcBodyGroupRulesDef[] = {
    MsgFieldMake(MP_WORD), MsgFieldMake(MP_STRING, GC_PORTAL_ROLE_CHARS), MsgFieldMake(MP_DWORD),
    MsgFieldMake(MP_DWORD), MsgFieldMake(MP_ARRAY_VAR_SMALL, GC_PORTAL_GROUP_ROLES, s_gcBodyGroupRoleDef),
    MsgFieldMake(MP_END),
};
// The element of a plain byte array, used for the user's application data, whose array count is
// therefore its size in bytes.
MsgFieldDef s_gcBodyByteDef[] = {MsgFieldMake(MP_BYTE), MsgFieldMake(MP_END)};

// What game modules registered, per group type.
FGcPortalGroupAppDataPacker s_groupAppDataKeyPackers[NET_PORTAL_GROUP_TYPES];
// Called with the children of a role's AppData. As with the other slots, null means that nothing
// is registered and that this data is passed over.
FGcPortalGroupAppDataPacker s_groupRoleAppDataKeyPackers[NET_PORTAL_GROUP_TYPES];
// Called once for each Events element of a group, with a flag telling whether the body has a
// NewBeginning element.
FGcPortalGroupEventListPacker s_groupEventListPackers[NET_PORTAL_GROUP_TYPES];
// A single slot, since user data has no group type. Its packer also gets the scratch heap, which
// the group packers do not.
FGcPortalUserAppDataPacker s_userAppDataPacker;

// Flag element names and their bits. GcBodyReadGroupRole looks up each child of a role's Flags
// element here and ORs the results together.
constexpr TTokenPair<char> kGcBodyGroupFlagPairs[] = {
    {"Admin", PORTAL_GROUP_FLAG_ADMIN},   {"Applied", PORTAL_GROUP_FLAG_APPLIED},
    {"Design", PORTAL_GROUP_FLAG_DESIGN}, {"Invited", PORTAL_GROUP_FLAG_INVITED},
    {"Join", PORTAL_GROUP_FLAG_JOIN},     {"Listen", PORTAL_GROUP_FLAG_LISTEN},
    {"PeerAdmin", PORTAL_GROUP_FLAG_PEER_ADMIN}, {"Talk", PORTAL_GROUP_FLAG_TALK},
};
const CPhTokens& s_gcBodyGroupFlags = PhTokens<kGcBodyGroupFlagPairs>();

// A conversion's scratch memory, freed when it ends.
class CGcBodyScratch final : public ITempHeap {
public:
    // Deriving from ITempHeap lets the PhRead functions and the user data packer allocate from the
    // same scratch memory as the records, so pointers between them stay valid until the conversion
    // returns.
    CGcBodyScratch() : m_heap(CTempHeap::DEFAULT_BLOCK_SIZE, MEM_ARENA_DEFAULT, MEM_CATEGORY_NETWORKING) {}
    void* Alloc(unsigned bytes, bool zeroFill, unsigned alignment) override {
        void* memory = m_heap.AllocAligned(bytes, alignment);
        // The heap's bytes are not assumed to be zero. New relies on this clearing for unset
        // record members and for the terminators of the texts it allocates.
        if (memory && zeroFill)
            std::memset(memory, 0, bytes);
        return memory;
    }
    // count zeroed objects.
    template <class T>
    T* New(unsigned count) {
        // No constructor or destructor runs, so T must be a plain type for which zero bytes are a
        // valid value. A count of 0 gives null, the same answer as a failed allocation.
        return count ? static_cast<T*>(Alloc(count * unsigned(sizeof(T)), true, alignof(T))) : nullptr;
    }

private:
    // Owns what Alloc hands out; there is no freeing of single blocks. Records point into this
    // memory, so they have to be posted before the scratch object goes out of scope.
    CTempHeap m_heap;
};

std::string_view GcBodyValue(const IXElem* node, const char* name) {
    // The length comes from the element reader, so the text needs no terminator. A null node or a
    // missing child gives a view whose data is null, which GcBodyGuid uses to tell a missing value
    // from a malformed one.
    unsigned bytes = 0;
    const char* text = node ? node->ChildValue(name, -1, &bytes) : nullptr;
    return text ? std::string_view(text, bytes) : std::string_view();
}

// Tests for presence alone; an element without any text counts too, as NewBeginning and the part
// names need.
bool GcBodyHas(const IXElem* node, const char* name) {
    return RapidXml::XFirstChild(node, name) != nullptr;
}

// UTF-8 text as terminated UTF-16 of its whole length on the heap.
const char16_t* GcBodyWide(std::string_view text, CGcBodyScratch* heap) {
    // One unit per UTF-8 byte is enough, because one to three bytes become one UTF-16 unit and
    // four bytes become two. The two bytes of U+00E9, for example, reserve three units and use
    // two, terminator included.
    const unsigned chars = unsigned(text.size()) + 1;
    char16_t* wide = heap->New<char16_t>(chars);
    // An empty view may carry a null pointer, so the converter is handed an empty string in its
    // place.
    if (wide)
        StrUtf8ToUnicode(wide, text.data() ? text.data() : "", chars, unsigned(text.size()));
    return wide;
}

// A missing child becomes an empty text, not null. Null comes back only when the heap has no
// memory.
const char16_t* GcBodyText(const IXElem* node, const char* name, CGcBodyScratch* heap) {
    return GcBodyWide(GcBodyValue(node, name), heap);
}

// A text the element reader refused (over its limit, not UTF-8) leaves the
// record unpackable, as a text over its field's limit does.
const char16_t* GcBodyKept(const char16_t* text, bool* fits) {
    // Clears the flag and never sets it, so one flag can collect the outcome of several texts of a
    // record. GcBodyPack looks at it once at the end.
    if (!text)
        *fits = false;
    return text;
}

// The GUID of a text; zero (logged) when it is not one.
template <class C>
void GcBodyGuidOf(std::basic_string_view<C> text, uint8_t out[16]) {
    // The size test keeps the text to 39 characters, so the zeroed buffer always ends in a
    // terminator. A GUID written in braces has 38.
    char narrow[40] = {};
    bool ascii = text.size() < sizeof(narrow);
    for (size_t i = 0; ascii && i < text.size(); ++i) {
        // The lower bound refuses embedded zeros and, where char is signed, UTF-8 bytes from 0x80
        // up. The upper bound refuses wide characters, which the narrowing below would otherwise
        // turn into unrelated letters.
        ascii = text[i] > 0 && text[i] < 0x80;
        narrow[i] = char(text[i]);
    }
    Guid guid{};
    // Text that is too long or not ASCII never reaches GuidFromStr, so the zeroed guid is what
    // gets copied out.
    if (!ascii || !GuidFromStr(narrow, &guid))
        LogMsg(LOG_SEVERITY_ERROR, "Portal: an id is not a GUID");
    std::memcpy(out, &guid, sizeof(guid));
}

void GcBodyGuid(const IXElem* node, const char* name, uint8_t out[16]) {
    const std::string_view text = GcBodyValue(node, name);
    // A missing value is an expected case and becomes zero without a log line; text that is
    // present but malformed is logged by GcBodyGuidOf.
    if (text.data())
        GcBodyGuidOf(text, out);
    else
        std::memset(out, 0, 16);
}

// Copies bytes because the records keep ids as plain 16-byte arrays, which have no alignment of
// their own.
void GcBodyStoreGuid(const Guid& guid, uint8_t out[16]) {
    std::memcpy(out, &guid, sizeof(guid));
}

// Unsigned decimal; 0 when missing or malformed.
uint32_t GcBodyDecimal(const IXElem* node, const char* name) {
    const std::string_view text = GcBodyValue(node, name);
    uint64_t value = 0;
    for (char digit : text) {
        // Testing after each digit keeps the 64-bit value from overflowing, since it never exceeds
        // UINT32_MAX times ten plus nine. "4294967295" is accepted, while "4294967296", "12a" and
        // "-1" all give 0.
        if (digit < '0' || digit > '9' || (value = value * 10 + unsigned(digit - '0')) > UINT32_MAX)
            return 0;
    }
    return uint32_t(value);
}

// Pairs the name of a part's element with the bit reported when that part comes as a fresh start.
struct GcBodyFreshName {
    const char* name;
    uint32_t bit;
};

// The array reference supplies the table's length, so the part table and the longer user table go
// through the same code.
template <unsigned N>
uint32_t GcBodyFreshStart(const IXElem* body, const GcBodyFreshName (&names)[N]) {
    // Without NewBeginning the result is 0 even when parts are present. With it, the parts are
    // looked up as children of the body itself: a body holding NewBeginning, Members and Rules
    // gives the member and rule bits.
    if (!GcBodyHas(body, "NewBeginning"))
        return 0;
    uint32_t bits = 0;
    for (const GcBodyFreshName& entry : names) {
        if (GcBodyHas(body, entry.name))
            bits |= entry.bit;
    }
    return bits;
}

// Shared by channel and group information. A part that the body does not contain leaves its bit
// clear.
constexpr GcBodyFreshName kGcBodyPartNames[] = {
    {"AppData", GC_PORTAL_FRESH_APP_DATA}, {"Members", GC_PORTAL_FRESH_MEMBERS}, {"Rules", GC_PORTAL_FRESH_RULES}};
// The parts of user information. Their bits go into a 16-bit member, while those of the table
// above go into a byte.
constexpr GcBodyFreshName kGcBodyUserNames[] = {
    {"Status", GC_PORTAL_FRESH_USER_STATUS},     {"AppData", GC_PORTAL_FRESH_USER_APP_DATA},
    {"Contacts", GC_PORTAL_FRESH_USER_CONTACTS}, {"Channels", GC_PORTAL_FRESH_USER_CHANNELS},
    {"Groups", GC_PORTAL_FRESH_USER_GROUPS}};

// A prefix test that ignores case: "KX2:guild" matches, and so does a longer text that begins with
// these nine characters. The size test comes first because the loop reads nine characters without
// looking for an end.
bool GcBodyIsGuild(std::string_view type) {
    if (type.size() < kGcBodyGuildTypeChars)
        return false;
    for (unsigned i = 0; i < kGcBodyGuildTypeChars; ++i) {
        // Setting bit 0x20 on both sides folds letters to lower case. The digit and the colon of
        // the guild type already have that bit, so they are unchanged.
        if ((type[i] | 0x20) != (kGcBodyGuildType[i] | 0x20))
            return false;
    }
    return true;
}

// The elements named item inside the node's child list, read into a new
// array of at most limit entries. *fits is cleared when there are more.
template <class T, class FRead>
T* GcBodyReadList(const IXElem* node, const char* list, const char* item, unsigned limit, CGcBodyScratch* heap,
                  unsigned* count, bool* fits, FRead read) {
    // The elements are walked twice, first to count them and then to read them, because the array
    // is allocated in one piece at its final size.
    const IXElem* parent = RapidXml::XFirstChild(node, list);
    unsigned found = 0;
    for (const IXElem* child = RapidXml::XFirstChild(parent, item); child; child = child->NextSibling(item))
        ++found;
    // The count is also cut to the limit, so the read stays inside the array. The cut list is not
    // posted as if it were complete, though: the cleared flag makes GcBodyPack refuse the whole
    // record.
    if (found > limit)
        *fits = false;
    *count = found < limit ? found : limit;
    // An empty or missing list asks for 0 entries and gets null, which leaves the function with a
    // count of 0 and the fits flag untouched.
    T* items = heap->New<T>(*count);
    if (!items) {
        *count = 0;
        return nullptr;
    }
    unsigned index = 0;
    // The index test stops the walk at the array's end when the list holds more elements than the
    // limit. Entries start zeroed, so a reader may leave members unset.
    for (const IXElem* child = RapidXml::XFirstChild(parent, item); child && index < *count;
         child = child->NextSibling(item))
        read(child, &items[index++]);
    return items;
}

// The vote of an element, or null.
GcPortalVote* GcBodyVote(const IXElem* node, CGcBodyScratch* heap) {
    const IXElem* vote = RapidXml::XFirstChild(node, "Vote");
    // Null is a normal answer here: the vote field is optional in the channel member and user
    // channel definitions.
    GcPortalVote* record = vote ? heap->New<GcPortalVote>(1) : nullptr;
    if (record) {
        GcBodyStoreGuid(PhReadUserId(vote), record->userId);
        record->role = uint8_t(PhReadUserRole(vote));
    }
    return record;
}

// ---- Packing and posting ----

void GcBodyPostPieces(IGcPortalPost* callback, uint32_t code, const void* head, uint32_t headBytes,
                      const uint8_t* packed, uint32_t packedBytes) {
    // Two parallel arrays, sizes and pointers, describe the pieces. Without a head, both are
    // passed from their second entry on, so the poster sees the packed bytes as its only piece.
    const uint32_t bytes[] = {headBytes, packedBytes};
    const void* const data[] = {head, packed};
    if (headBytes)
        callback->Post(code, 2, bytes, data);
    else
        callback->Post(code, 1, bytes + 1, data + 1);
}

// The record's packed bytes, or null (logged) when it does not fit its
// definition or a post with headBytes in front.
const uint8_t* GcBodyPack(MsgFieldDef* def, const void* record, unsigned recordBytes, bool fits,
                          CMsgPackBuffer* msgBuffer, uint32_t headBytes, uint32_t* packedBytes) {
    // A refused text or an overlong list has already cleared fits, in which case Pack is not
    // called at all.
    unsigned bytes = 0;
    const uint8_t* packed = fits ? msgBuffer->Pack(def, record, recordBytes, &bytes) : nullptr;
    // The head shares the post's size limit, so its bytes are taken off first. Subtracting from
    // the limit, not adding to the packed size, keeps a large size from wrapping around.
    if (!packed || bytes > EVT_POST_MAX_BYTES - headBytes) {
        LogMsg(LOG_SEVERITY_ERROR, "Portal: a record does not fit its definition");
        *packedBytes = 0;
        return nullptr;
    }
    *packedBytes = bytes;
    return packed;
}

// Answers the posted bytes, which stay in the packer's buffer.
template <class T>
std::span<const uint8_t> GcBodyPackPost(IGcPortalPost* callback, uint32_t code, MsgFieldDef* def, const T& record,
                                        CMsgPackBuffer* msgBuffer, bool fits = true) {
    uint32_t bytes;
    const uint8_t* packed = GcBodyPack(def, &record, sizeof(record), fits, msgBuffer, 0, &bytes);
    // The post goes out even when packing failed, with a null pointer and 0 bytes. The receiver of
    // such a code must therefore accept an empty body; the returned span is empty as well.
    GcBodyPostPieces(callback, code, nullptr, 0, packed, bytes);
    return {packed, bytes};
}

// A packer's bytes behind a group head, when it yielded any.
template <class THead>
void GcBodyPostGathered(IGcPortalPost* callback, uint32_t code, THead head, const uint8_t* packed,
                        unsigned bytes) {
    // Unlike a record that does not fit, a packer that yields nothing causes no post at all.
    if (!packed || !bytes)
        return;
    // Registered packers do not pass through GcBodyPack, so the post's size limit is checked here
    // for them.
    if (bytes > EVT_POST_MAX_BYTES - sizeof(head)) {
        LogMsg(LOG_SEVERITY_ERROR, "Portal: group data of %u bytes cannot be posted", bytes);
        return;
    }
    // The head arrives by value, so this size stays out of the caller's head, which is used again
    // for the next post.
    head.bytes = bytes;
    GcBodyPostPieces(callback, code, &head, sizeof(head), packed, bytes);
}

// The body is an untyped pointer so that conversions which have no body, or may lack one, can pass
// msgBuffer in its place and still share this check.
bool GcBodyCheckArgs(const void* body, CMsgPackBuffer* msgBuffer, IGcPortalPost* callback) {
    ASSERT(msgBuffer);
    ASSERT(callback);
    // Every conversion comes through here before it packs, which guarantees that the definitions
    // are prepared by then.
    GcPortalBodiesPrepare();
    return body && msgBuffer && callback;
}

// ---- Channel information ----

bool GcBodyIsHex(char c) {
    // Bit 0x20 folds 'A' to 'F' onto 'a' to 'f', so both cases are accepted.
    return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
}

// The leading hexadecimal digits of a field, kept to 32 bits.
uint32_t GcBodyHex(std::string_view field) {
    uint32_t value = 0;
    for (char c : field) {
        // Stops at the first other character: "1aZ" gives 0x1A, or 26, and an empty field gives 0.
        if (!GcBodyIsHex(c))
            break;
        // In ASCII the letters come after '9', so one comparison separates them from the digits.
        // Shifting drops the oldest digits once there are more than eight: "123456789" leaves
        // 0x23456789.
        value = (value << 4) | uint32_t(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    return value;
}

// The first characters of a name, whole UTF-8 characters only.
std::string_view GcBodyCutChars(std::string_view text, unsigned maxUnits) {
    // Offset counts UTF-8 bytes and units counts UTF-16 units, because the limit applies to the
    // converted text while the cut is made in the source text.
    unsigned offset = 0;
    unsigned units = 0;
    while (offset < text.size()) {
        char32_t codePoint;
        const unsigned used = StrUtf8DecodeChar(text.data() + offset, unsigned(text.size() - offset), &codePoint);
        // A character above U+FFFF takes two UTF-16 units. STR_INVALID_CHAR is tested first so
        // that an undecodable byte counts as one unit whatever the constant's value is.
        const unsigned needed = codePoint != STR_INVALID_CHAR && codePoint > 0xFFFF ? 2 : 1;
        // A character that would be split is left out whole. With a limit of 3, two plain letters
        // followed by a character above U+FFFF would need 4 units, so the letters alone are kept.
        // A decoder result of 0 also ends the loop, which could not advance otherwise.
        if (!used || units + needed > maxUnits)
            break;
        units += needed;
        offset += used;
    }
    return text.substr(0, offset);
}

// A user name that the reader refuses clears the flag of the whole channel record, not just of
// this member.
void GcBodyReadChannelMember(const IXElem* user, GcPortalChannelMember* member, CGcBodyScratch* heap,
                             bool* fits) {
    GcBodyStoreGuid(PhReadUserId(user), member->userId);
    member->userName = GcBodyKept(PhReadUserName(user, heap), fits);
    member->role = uint8_t(PhReadUserRole(user));
    member->vote = GcBodyVote(user, heap);
}

// ---- Group information ----

void GcBodyReadGroupRole(const IXElem* role, GcPortalGroupRole* record, CGcBodyScratch* heap, bool* fits) {
    // Collected in 32 bits and narrowed once at the end.
    uint32_t flags = 0;
    const IXElem* flagList = RapidXml::XFirstChild(role, "Flags");
    // The null name walks all children, as the element names themselves are the flags. An unknown
    // name contributes 0, so it is ignored and does not spoil the role.
    for (const IXElem* flag = RapidXml::XFirstChild(flagList, nullptr); flag; flag = flag->NextSibling())
        flags |= uint32_t(s_gcBodyGroupFlags.FromStr(flag->Name(), 0));
    record->flags = uint16_t(flags);
    record->name = GcBodyKept(PhReadName(role, heap), fits);
    record->rank = uint8_t(GcBodyDecimal(role, "Rank"));
}

// A missing Rules element gives null, which the group definition packs as an absent optional part.
// A refused rules name or too many roles clear the flag of the surrounding group record.
GcPortalGroupRules* GcBodyReadRules(const IXElem* rules, CGcBodyScratch* heap, bool* fits) {
    GcPortalGroupRules* record = rules ? heap->New<GcPortalGroupRules>(1) : nullptr;
    if (!record)
        return nullptr;
    record->name = GcBodyKept(PhReadName(rules, heap), fits);
    record->maxFullMembers = GcBodyDecimal(rules, "MaxFullMembers");
    record->minMembers = GcBodyDecimal(rules, "MinMembers");
    unsigned count;
    record->roles = GcBodyReadList<GcPortalGroupRole>(
        rules, "Roles", "Role", GC_PORTAL_GROUP_ROLES, heap, &count, fits,
        [heap, fits](const IXElem* role, GcPortalGroupRole* out) { GcBodyReadGroupRole(role, out, heap, fits); });
    record->roleCount = uint8_t(count);
    return record;
}

// Packs by hand instead of using GcBodyPackPost, because the group head has to go in front of the
// record and carry its packed size.
void GcBodyPostGroupRecord(const IXElem* body, const GcPortalGroupHead& head, CMsgPackBuffer* msgBuffer,
                           IGcPortalPost* callback, CGcBodyScratch* heap) {
    GcPortalGroupInfo record{};
    bool fits = true;
    record.groupName = GcBodyKept(PhReadGroupName(body, heap), &fits);
    record.fullMembers = uint16_t(GcBodyDecimal(body, "FullMembers"));
    unsigned count;
    // The lambda captures the flag by reference, so a refused member name and an overlong list
    // both end up in the same flag that GcBodyPack reads below.
    record.members = GcBodyReadList<GcPortalGroupMember>(
        body, "Members", "User", GC_PORTAL_GROUP_MEMBERS, heap, &count, &fits,
        [heap, &fits](const IXElem* user, GcPortalGroupMember* member) {
            GcBodyStoreGuid(PhReadUserId(user), member->userId);
            member->userName = GcBodyKept(PhReadUserName(user, heap), &fits);
            member->role = GcBodyText(user, "UserRole", heap);
        });
    record.memberCount = uint8_t(count);
    record.rules = GcBodyReadRules(RapidXml::XFirstChild(body, "Rules"), heap, &fits);
    record.freshStart = uint8_t(GcBodyFreshStart(body, kGcBodyPartNames));
    uint32_t bytes;
    const uint8_t* packed =
        GcBodyPack(g_gcPortalGroupInfoDef, &record, sizeof(record), fits, msgBuffer, sizeof(head), &bytes);
    // Works on a copy so that the caller's head keeps a byte count of 0. If packing failed, the
    // head is still posted with bytes 0, which tells the receiver that no record follows it.
    GcPortalGroupHead posted = head;
    posted.bytes = bytes;
    GcBodyPostPieces(callback, GC_PORTAL_EVENT_GROUP_INFO, &posted, sizeof(posted), packed, bytes);
}

void GcBodyPostRoleAppData(const IXElem* body, const GcPortalGroupHead& head, CMsgPackBuffer* msgBuffer,
                           IGcPortalPost* callback, CGcBodyScratch* heap) {
    // The guild slot is fixed because GcPortalPostGroupInfo has already turned away groups of
    // other types.
    const FGcPortalGroupAppDataPacker packer = s_groupRoleAppDataKeyPackers[PORTAL_GROUP_TYPE_GUILD];
    const IXElem* roles = RapidXml::XFirstChild(RapidXml::XFirstChild(body, "Rules"), "Roles");
    for (const IXElem* role = RapidXml::XFirstChild(roles, "Role"); packer && role; role = role->NextSibling("Role")) {
        // A new zeroed head for each role, so nothing carries over from the previous one. Its byte
        // count is set by GcBodyPostGathered.
        GcPortalRoleHead roleHead{};
        std::memcpy(roleHead.groupId, head.groupId, sizeof(head.groupId));
        const char16_t* name = PhReadName(role, heap);
        if (!name)
            continue;  // refused by the reader
        // The name goes through a zeroed buffer of fixed size, since the head stores the
        // characters themselves and not a pointer. The units behind the terminator are then zero
        // instead of leftover memory.
        char16_t roleName[GC_PORTAL_ROLE_CHARS] = {};
        StrCopy(roleName, name, GC_PORTAL_ROLE_CHARS);
        std::memcpy(roleHead.roleName, roleName, sizeof(roleName));
        const IXElem* appData = RapidXml::XFirstChild(role, "AppData");
        // Each child of AppData is packed and posted separately, before the next packer call can
        // use msgBuffer again. The first argument is 0 here, where the group's own data passes its
        // change id.
        for (const IXElem* child = RapidXml::XFirstChild(appData, nullptr); child; child = child->NextSibling()) {
            unsigned bytes = 0;
            const uint8_t* packed = packer(0, child, msgBuffer, &bytes);
            GcBodyPostGathered(callback, GC_PORTAL_EVENT_ROLE_APP_DATA, roleHead, packed, bytes);
        }
    }
}

void GcBodyPostGroupAppData(const IXElem* body, const GcPortalGroupHead& head, CMsgPackBuffer* msgBuffer,
                            IGcPortalPost* callback) {
    const FGcPortalGroupAppDataPacker packer = s_groupAppDataKeyPackers[PORTAL_GROUP_TYPE_GUILD];
    if (!packer)
        return;
    const IXElem* changeId = RapidXml::XFirstChild(body, "ChangeId");
    // A body without a ChangeId passes 0 to the packer; otherwise the low 32 bits of the number
    // are used.
    const uint32_t change = changeId ? uint32_t(changeId->ValueInt64()) : 0;
    const IXElem* appData = RapidXml::XFirstChild(body, "AppData");
    for (const IXElem* child = RapidXml::XFirstChild(appData, nullptr); child; child = child->NextSibling()) {
        unsigned bytes = 0;
        const uint8_t* packed = packer(change, child, msgBuffer, &bytes);
        // The head is reused for each child; GcBodyPostGathered fills in the size on its own copy.
        GcBodyPostGathered(callback, GC_PORTAL_EVENT_GROUP_APP_DATA, head, packed, bytes);
    }
}

void GcBodyPostEventLists(const IXElem* body, const GcPortalGroupHead& head, CMsgPackBuffer* msgBuffer,
                          IGcPortalPost* callback) {
    const FGcPortalGroupEventListPacker packer = s_groupEventListPackers[PORTAL_GROUP_TYPE_GUILD];
    // Determined once for the body, so each of its event lists gets the same flag.
    const uint32_t fresh = GcBodyHas(body, "NewBeginning") ? 1 : 0;
    // The Events elements are direct children of the body and may repeat, so the siblings are
    // walked instead of a child list. Testing the packer in the condition skips the loop when none
    // is registered.
    for (const IXElem* list = RapidXml::XFirstChild(body, "Events"); packer && list;
         list = list->NextSibling("Events")) {
        unsigned bytes = 0;
        const uint8_t* packed = packer(list, fresh, msgBuffer, &bytes);
        GcBodyPostGathered(callback, GC_PORTAL_EVENT_GROUP_EVENT_LIST, head, packed, bytes);
    }
}

// ---- User information ----

struct GcBodyOwner {
    // The owner is read once and copied into each of the user's records, so that every post can be
    // matched to its user without the others.
    uint8_t userId[16];
    // Points into the conversion's scratch heap, or is null when the name was refused, in which
    // case fits is false.
    const char16_t* userName;
    bool fits;  // false when the reader refused the name
};

// The user's application data copied to the heap; false when it cannot
// go into the record.
bool GcBodyUserAppData(const IXElem* body, CMsgPackBuffer* msgBuffer, CGcBodyScratch* heap,
                       GcPortalUserInfo* record) {
    const IXElem* appData = RapidXml::XFirstChild(body, "AppData");
    // Having no packer or no data is not a failure: the record is posted with an empty byte array.
    if (!s_userAppDataPacker || !appData)
        return true;
    unsigned appDataBytes = 0;
    const uint8_t* packed = s_userAppDataPacker(0, appData, msgBuffer, heap, &appDataBytes);
    if (!packed || !appDataBytes)
        return true;
    ASSERTMSG(appDataBytes <= MAX_WORD, "appDataBytes <= MAX_WORD");
    // The record counts these bytes in 16 bits, so a larger block is refused instead of being
    // recorded with a shortened size.
    uint8_t* copy = appDataBytes <= MAX_WORD ? heap->New<uint8_t>(appDataBytes) : nullptr;
    if (!copy)
        return false;
    // The copy is needed because the packer was given msgBuffer, and the same buffer is used again
    // when the user record itself is packed.
    std::memcpy(copy, packed, appDataBytes);
    record->appData = copy;
    record->appDataBytes = uint16_t(appDataBytes);
    return true;
}

void GcBodyPostUserRecord(const IXElem* body, const GcBodyOwner& owner, CMsgPackBuffer* msgBuffer,
                          IGcPortalPost* callback, CGcBodyScratch* heap) {
    GcPortalUserInfo record{};
    std::memcpy(record.userId, owner.userId, 16);
    record.userName = owner.userName;
    record.status = uint8_t(PhReadStatus(body));
    // GcBodyUserAppData stands first so that it runs whatever the owner's flag says. It has to
    // finish before GcBodyPackPost uses msgBuffer for the record.
    const bool fits = GcBodyUserAppData(body, msgBuffer, heap, &record) && owner.fits;
    record.freshStart = uint16_t(GcBodyFreshStart(body, kGcBodyUserNames));
    GcBodyPackPost(callback, GC_PORTAL_EVENT_USER_INFO, g_gcPortalUserInfoDef, record, msgBuffer, fits);
}

void GcBodyPostUserChannels(const IXElem* body, const GcBodyOwner& owner, CMsgPackBuffer* msgBuffer,
                            IGcPortalPost* callback, CGcBodyScratch* heap) {
    const IXElem* channels = RapidXml::XFirstChild(body, "Channels");
    for (const IXElem* channel = RapidXml::XFirstChild(channels, "Channel"); channel;
         channel = channel->NextSibling("Channel")) {
        const int type = PhReadChannelType(channel);
        // The value one past the last channel type marks a type that was not recognised; such a
        // channel is skipped while the others are still posted.
        if (type == NET_PORTAL_CHANNEL_TYPES)
            continue;
        GcPortalUserChannel record{};
        // Starts from the owner's flag again for each channel. A refused channel name thus empties
        // that channel's post alone, while a refused owner name empties all of them.
        bool fits = owner.fits;
        std::memcpy(record.userId, owner.userId, 16);
        record.userName = owner.userName;
        record.channel = GcBodyKept(PhReadName(channel, heap), &fits);
        record.type = uint8_t(type);
        record.role = uint8_t(PhReadRole(channel));
        record.vote = GcBodyVote(channel, heap);
        GcBodyPackPost(callback, GC_PORTAL_EVENT_USER_CHANNEL, g_gcPortalUserChannelDef, record, msgBuffer, fits);
    }
}

void GcBodyPostUserContacts(const IXElem* body, const GcBodyOwner& owner, CMsgPackBuffer* msgBuffer,
                            IGcPortalPost* callback, CGcBodyScratch* heap) {
    const IXElem* contacts = RapidXml::XFirstChild(body, "Contacts");
    for (const IXElem* user = RapidXml::XFirstChild(contacts, "User"); user; user = user->NextSibling("User")) {
        // One record per contact, with the user repeated in each, so a long contact list does not
        // have to fit into a single post.
        GcPortalUserContact record{};
        bool fits = owner.fits;
        std::memcpy(record.userId, owner.userId, 16);
        record.userName = owner.userName;
        GcBodyStoreGuid(PhReadUserId(user), record.contactId);
        record.contactName = GcBodyKept(PhReadUserName(user, heap), &fits);
        record.dataCenter = PhReadDataCenter(user);
        record.relation = PhReadRelation(user);
        // The user name, nickname and text share one flag, so any one of them being refused
        // empties this contact's post and leaves the next contact unaffected.
        record.nickname = GcBodyKept(PhReadNickname(user, heap), &fits);
        record.text = GcBodyKept(PhReadText(user, heap), &fits);
        GcBodyPackPost(callback, GC_PORTAL_EVENT_USER_CONTACT, g_gcPortalUserContactDef, record, msgBuffer, fits);
    }
}

// The group id and name of a user's group "Name": "$<id>;" somewhere, and
// the name after the first ":".
void GcBodyGroupName(const char16_t* name, GcPortalUserGroup* record, CGcBodyScratch* heap) {
    // The name is null when the reader refused it. The caller has then already cleared the fits
    // flag, and the empty text merely lets the search below run.
    const std::u16string_view text = name ? name : u"";
    const size_t dollar = text.find(u'$');
    // The semicolon is looked for after the dollar sign, so an earlier one does not matter.
    // Without the pair, groupId keeps its zero.
    const size_t semicolon = dollar == text.npos ? text.npos : text.find(u';', dollar + 1);
    if (semicolon != text.npos)
        GcBodyGuidOf(text.substr(dollar + 1, semicolon - dollar - 1), record->groupId);
    // The first colon of the whole name counts: "$<id>;x:Red:2" gives the name "Red:2". A name
    // without any colon gives an empty group name.
    const size_t colon = text.find(u':');
    const std::u16string_view after = colon == text.npos ? std::u16string_view() : text.substr(colon + 1);
    // A long name is shortened here, whereas other texts over their limit make the record
    // unpackable.
    const size_t kept = std::min<size_t>(after.size(), GC_PORTAL_USER_GROUP_NAME_KEPT);
    // The extra unit is zeroed by New and serves as the terminator, as the copied part of the view
    // has none.
    char16_t* groupName = heap->New<char16_t>(unsigned(kept) + 1);
    if (groupName && kept)
        std::memcpy(groupName, after.data(), kept * sizeof(char16_t));
    record->groupName = groupName;
}

void GcBodyPostUserGroups(const IXElem* body, const GcBodyOwner& owner, CMsgPackBuffer* msgBuffer,
                          IGcPortalPost* callback, CGcBodyScratch* heap) {
    const IXElem* groups = RapidXml::XFirstChild(body, "Groups");
    for (const IXElem* group = RapidXml::XFirstChild(groups, "Group"); group; group = group->NextSibling("Group")) {
        // Other group types are passed over silently, just as GcPortalPostGroupInfo does for a
        // group's own body.
        if (!GcBodyIsGuild(GcBodyValue(group, "Type")))
            continue;
        GcPortalUserGroup record{};
        bool fits = owner.fits;
        std::memcpy(record.userId, owner.userId, 16);
        record.userName = owner.userName;
        // Nothing is returned early on a refused name; the record goes on to GcBodyPackPost, which
        // posts it empty because of the flag.
        GcBodyGroupName(GcBodyKept(PhReadName(group, heap), &fits), &record, heap);
        record.role = GcBodyText(group, "Role", heap);
        GcBodyPackPost(callback, GC_PORTAL_EVENT_USER_GROUP, g_gcPortalUserGroupDef, record, msgBuffer, fits);
    }
}

}  // namespace

// ---- Definitions ----

MsgFieldDef g_gcPortalChannelInfoDef[] = {
    MsgFieldMake(MP_MSGID, kGcBodyRecordId),
    MsgFieldMake(MP_STRING, GC_PORTAL_CHANNEL_CHARS),
    MsgFieldMake(MP_BYTE),
    MsgFieldMake(MP_BLOB16),
    MsgFieldMake(MP_BYTE),
    MsgFieldMake(MP_ARRAY_VAR_SMALL, GC_PORTAL_W_ENTRIES, s_gcBodyWEntryDef),
    MsgFieldMake(MP_ARRAY_VAR_LARGE, GC_PORTAL_CHANNEL_MEMBERS, s_gcBodyChannelMemberDef),
    MsgFieldMake(MP_BYTE),
    MsgFieldMake(MP_END),
};
// The definitions must keep the member order of the records they describe. This one is posted
// behind a GcPortalGroupHead, which is why the group id is not among its fields.
MsgFieldDef g_gcPortalGroupInfoDef[] = {
    MsgFieldMake(MP_MSGID, kGcBodyRecordId),
    MsgFieldMake(MP_STRING, GC_PORTAL_GROUP_NAME_CHARS),
    MsgFieldMake(MP_BYTE),
    MsgFieldMake(MP_WORD),
    MsgFieldMake(MP_ARRAY_VAR_SMALL, GC_PORTAL_GROUP_MEMBERS, s_gcBodyGroupMemberDef),
    MsgFieldMake(MP_OPTIONAL, 0, s_gcBodyGroupRulesDef),
    MsgFieldMake(MP_BYTE),
    MsgFieldMake(MP_END),
};
// The byte array may hold up to MAX_WORD elements, matching the 16-bit appDataBytes that
// GcBodyUserAppData checks.
MsgFieldDef g_gcPortalUserInfoDef[] = {
    MsgFieldMake(MP_MSGID, kGcBodyRecordId),
    MsgFieldMake(MP_BLOB16),
    MsgFieldMake(MP_STRING, GC_PORTAL_USER_NAME_CHARS),
    MsgFieldMake(MP_BYTE),
    MsgFieldMake(MP_ARRAY_VAR_LARGE, MAX_WORD, s_gcBodyByteDef),
    MsgFieldMake(MP_WORD),
    MsgFieldMake(MP_END),
};
// The user id and name lead this record and the other user records, so each post stands on its
// own.
MsgFieldDef g_gcPortalUserChannelDef[] = {
    MsgFieldMake(MP_MSGID, kGcBodyRecordId),
    MsgFieldMake(MP_BLOB16),
    MsgFieldMake(MP_STRING, GC_PORTAL_USER_NAME_CHARS),
    MsgFieldMake(MP_STRING, GC_PORTAL_CHANNEL_CHARS),
    MsgFieldMake(MP_BYTE),
    MsgFieldMake(MP_BYTE),
    MsgFieldMake(MP_OPTIONAL, 0, s_gcBodyVoteDef),
    MsgFieldMake(MP_END),
};
MsgFieldDef g_gcPortalUserContactDef[] = {
    MsgFieldMake(MP_MSGID, kGcBodyRecordId),
    MsgFieldMake(MP_BLOB16),
    MsgFieldMake(MP_STRING, GC_PORTAL_USER_NAME_CHARS),
    MsgFieldMake(MP_BLOB16),
    MsgFieldMake(MP_STRING, GC_PORTAL_USER_NAME_CHARS),
    MsgFieldMake(MP_DWORD),
    MsgFieldMake(MP_DWORD),
    MsgFieldMake(MP_STRING, GC_PORTAL_USER_NAME_CHARS),
    MsgFieldMake(MP_STRING, GC_PORTAL_CONTACT_TEXT_CHARS),
    MsgFieldMake(MP_END),
};
MsgFieldDef g_gcPortalUserGroupDef[] = {
    MsgFieldMake(MP_MSGID, kGcBodyRecordId),
    MsgFieldMake(MP_BLOB16),
    MsgFieldMake(MP_STRING, GC_PORTAL_USER_NAME_CHARS),
    MsgFieldMake(MP_BLOB16),
    MsgFieldMake(MP_STRING, GC_PORTAL_USER_GROUP_NAME_CHARS),
    MsgFieldMake(MP_STRING, GC_PORTAL_ROLE_CHARS),
    MsgFieldMake(MP_BYTE),
    MsgFieldMake(MP_END),
};
// Closes a user's posts. Receivers can tell from it that no more channels, contacts or groups of
// that body will come.
MsgFieldDef g_gcPortalUserEndDef[] = {
    MsgFieldMake(MP_MSGID, kGcBodyRecordId),
    MsgFieldMake(MP_BLOB16),
    MsgFieldMake(MP_STRING, GC_PORTAL_USER_NAME_CHARS),
    MsgFieldMake(MP_DWORD),
    MsgFieldMake(MP_END),
};
MsgFieldDef g_gcPortalChannelMessageDef[] = {
    MsgFieldMake(MP_MSGID, kGcBodyRecordId),
    MsgFieldMake(MP_STRING, GC_PORTAL_CHANNEL_CHARS),
    MsgFieldMake(MP_BLOB16),
    MsgFieldMake(MP_STRING, GC_PORTAL_SENDER_CHARS),
    MsgFieldMake(MP_STRING, GC_PORTAL_SENDER_CHARS),
    MsgFieldMake(MP_STRING, GC_PORTAL_TEXT_CHARS),
    MsgFieldMake(MP_END),
};
MsgFieldDef g_gcPortalBroadcastDef[] = {
    MsgFieldMake(MP_MSGID, kGcBodyRecordId),
    MsgFieldMake(MP_BLOB16),
    MsgFieldMake(MP_STRING, GC_PORTAL_USER_NAME_CHARS),
    MsgFieldMake(MP_STRING, GC_PORTAL_TEXT_CHARS),
    MsgFieldMake(MP_END),
};
MsgFieldDef g_gcPortalWhisperDef[] = {
    MsgFieldMake(MP_MSGID, kGcBodyRecordId),
    MsgFieldMake(MP_BLOB16),
    MsgFieldMake(MP_STRING, GC_PORTAL_USER_NAME_CHARS),
    MsgFieldMake(MP_STRING, GC_PORTAL_USER_NAME_CHARS),
    MsgFieldMake(MP_STRING, GC_PORTAL_TEXT_CHARS),
    MsgFieldMake(MP_END),
};
// The quad word carries an StsErrorPacked, which is eight bytes long and is copied into the record
// as it is.
MsgFieldDef g_gcPortalWhisperResultDef[] = {
    MsgFieldMake(MP_MSGID, kGcBodyRecordId),
    MsgFieldMake(MP_DWORD),
    MsgFieldMake(MP_QWORD),
    MsgFieldMake(MP_BLOB16),
    MsgFieldMake(MP_BLOB16),
    MsgFieldMake(MP_STRING, GC_PORTAL_USER_NAME_CHARS),
    MsgFieldMake(MP_STRING, GC_PORTAL_TEXT_CHARS),
    MsgFieldMake(MP_STRING, GC_PORTAL_CHANNEL_CHARS),
    MsgFieldMake(MP_STRING, GC_PORTAL_AWAY_CHARS),
    MsgFieldMake(MP_END),
};
MsgFieldDef g_gcPortalLoginKeyDef[] = {
    MsgFieldMake(MP_MSGID, kGcBodyRecordId),
    MsgFieldMake(MP_DWORD),
    MsgFieldMake(MP_STRING, GC_PORTAL_CREDENTIAL_CHARS),
    MsgFieldMake(MP_END),
};
MsgFieldDef g_gcPortalTalkResultDef[] = {
    MsgFieldMake(MP_MSGID, kGcBodyRecordId),
    MsgFieldMake(MP_STRING, GC_PORTAL_CHANNEL_CHARS),
    MsgFieldMake(MP_QWORD),
    MsgFieldMake(MP_END),
};

void GcPortalBodiesPrepare() {
    // Once, before any thread shares the tables: preparing writes their sizes.
    static const bool s_prepared = [] {
        // A static local is initialised exactly once, and threads arriving meanwhile wait for it
        // to finish. Each posted definition has to be in this list; a new table needs an entry
        // here before a conversion packs with it.
        for (MsgFieldDef* def : {g_gcPortalChannelInfoDef, g_gcPortalGroupInfoDef, g_gcPortalUserInfoDef,
                                 g_gcPortalUserChannelDef, g_gcPortalUserContactDef, g_gcPortalUserGroupDef,
                                 g_gcPortalUserEndDef, g_gcPortalChannelMessageDef, g_gcPortalBroadcastDef,
                                 g_gcPortalWhisperDef, g_gcPortalWhisperResultDef, g_gcPortalLoginKeyDef,
                                 g_gcPortalTalkResultDef})
            MsgDefPrepare(def);
        return true;
    }();
    (void)s_prepared;
}

// ---- Packer slots ----

namespace {

// One body for the three group tables. The assert texts come from the callers so that a failure
// names the table concerned.
template <class F>
void GcBodyFillSlot(F (&slots)[NET_PORTAL_GROUP_TYPES], unsigned groupType, F packer, const char* inRange,
                    const char* empty) {
    ASSERTMSG(groupType < NET_PORTAL_GROUP_TYPES, inRange);
    // Repeats the assert's test as ordinary code, so the array is not indexed out of range even if
    // the assert does not stop the program.
    if (groupType >= NET_PORTAL_GROUP_TYPES)
        return;
    // A slot holds one packer. The module in it is expected to unregister before another one
    // registers for the same group type.
    ASSERTMSG(!slots[groupType], empty);
    slots[groupType] = packer;
}

template <class F>
void GcBodyEmptySlot(F (&slots)[NET_PORTAL_GROUP_TYPES], unsigned groupType, F packer) {
    // The slot is cleared only while it still holds this packer, so a late unregister cannot
    // remove one that was registered after it.
    if (groupType < NET_PORTAL_GROUP_TYPES && slots[groupType] == packer)
        slots[groupType] = nullptr;
}

}  // namespace

// Conversions read the guild slot alone, so a packer registered for another group type is stored
// but not called by them.
void GcPortalRegisterGroupAppDataPacker(unsigned groupType, FGcPortalGroupAppDataPacker packer) {
    GcBodyFillSlot(s_groupAppDataKeyPackers, groupType, packer, "groupType < arrsize(s_groupAppDataKeyPackers)",
                   "!s_groupAppDataKeyPackers[groupType]");
}

void GcPortalRegisterGroupRoleAppDataPacker(unsigned groupType, FGcPortalGroupAppDataPacker packer) {
    GcBodyFillSlot(s_groupRoleAppDataKeyPackers, groupType, packer,
                   "groupType < arrsize(s_groupRoleAppDataKeyPackers)", "!s_groupRoleAppDataKeyPackers[groupType]");
}

void GcPortalRegisterGroupEventListPacker(unsigned groupType, FGcPortalGroupEventListPacker packer) {
    GcBodyFillSlot(s_groupEventListPackers, groupType, packer, "groupType < arrsize(s_groupEventListPackers)",
                   "!s_groupEventListPackers[groupType]");
}

void GcPortalRegisterUserAppDataPacker(FGcPortalUserAppDataPacker packer) {
    ASSERTMSG(!s_userAppDataPacker, "!s_userAppDataPacker");
    s_userAppDataPacker = packer;
}

void GcPortalUnregisterGroupAppDataPacker(unsigned groupType, FGcPortalGroupAppDataPacker packer) {
    GcBodyEmptySlot(s_groupAppDataKeyPackers, groupType, packer);
}

void GcPortalUnregisterGroupRoleAppDataPacker(unsigned groupType, FGcPortalGroupAppDataPacker packer) {
    GcBodyEmptySlot(s_groupRoleAppDataKeyPackers, groupType, packer);
}

void GcPortalUnregisterGroupEventListPacker(unsigned groupType, FGcPortalGroupEventListPacker packer) {
    GcBodyEmptySlot(s_groupEventListPackers, groupType, packer);
}

// As with the group slots, a packer that is no longer the registered one leaves the slot alone.
void GcPortalUnregisterUserAppDataPacker(FGcPortalUserAppDataPacker packer) {
    if (s_userAppDataPacker == packer)
        s_userAppDataPacker = nullptr;
}

// ---- Parts ----

unsigned GcPortalParseWEntries(std::string_view text, ITempHeap* heap, GcPortalWEntry* out) {
    // "V2" in front marks entries of four fields; its two characters are removed, so the first
    // name starts right behind them. Without the mark an entry has three fields and its last byte
    // is 0.
    const bool fourFields = text.substr(0, 2) == "V2";
    if (fourFields)
        text.remove_prefix(2);
    const unsigned fieldsPerEntry = fourFields ? 4 : 3;
    // Sized for the longer form. The views point into text, and each is overwritten when the next
    // entry reaches the same position.
    std::string_view fields[4];
    unsigned field = 0;
    unsigned kept = 0;
    // The comparison includes the end of the text so that an empty last field still counts: "a,1,"
    // gives an entry with 0 as its second number. The array at out must have room for
    // GC_PORTAL_W_ENTRIES entries.
    for (size_t start = 0; kept < GC_PORTAL_W_ENTRIES && start <= text.size();) {
        const size_t comma = text.find(',', start);
        const size_t end = comma == text.npos ? text.size() : comma;
        fields[field++] = text.substr(start, end - start);
        start = end + 1;
        // An entry is written once its last field has arrived, so an unfinished one at the end is
        // dropped. "V2a,1f,2,1,b,3" gives one entry with the name "a" and the numbers 31, 2 and 1.
        if (field < fieldsPerEntry)
            continue;
        field = 0;
        GcPortalWEntry& entry = out[kept++];
        // Cut to one unit less than the buffer, which leaves room for the terminator. A long name
        // is therefore shortened and does not make the record unpackable.
        const std::string_view name = GcBodyCutChars(fields[0], GC_PORTAL_W_NAME_CHARS - 1);
        auto* wide = static_cast<char16_t*>(heap->Alloc(GC_PORTAL_W_NAME_CHARS * sizeof(char16_t), true, 2));
        if (wide)
            StrUtf8ToUnicode(wide, name.data(), GC_PORTAL_W_NAME_CHARS, unsigned(name.size()));
        entry = GcPortalWEntry{wide, GcBodyHex(fields[1]), GcBodyHex(fields[2]),
                               uint8_t(fourFields ? GcBodyHex(fields[3]) : 0)};
    }
    return kept;
}

bool GcPortalParseFrom(std::string_view value, Guid* senderId, std::string_view* senderName) {
    *senderId = Guid{};
    *senderName = std::string_view();
    // The expected form is "$<id>;<name>", and text in front of the dollar sign is ignored.
    // Without the pair the outputs keep the zero id and empty name set above.
    const size_t dollar = value.find('$');
    const size_t semicolon = dollar == value.npos ? value.npos : value.find(';', dollar + 1);
    if (semicolon == value.npos)
        return false;
    uint8_t id[16];
    // A malformed id between the signs is logged and becomes zero, yet the function still answers
    // true and gives the name. The name is a view into value, so it must be used while that text
    // exists.
    GcBodyGuidOf(value.substr(dollar + 1, semicolon - dollar - 1), id);
    std::memcpy(senderId, id, sizeof(id));
    *senderName = value.substr(semicolon + 1);
    return true;
}

bool GcPortalParseFromGame(std::string_view value, std::string_view* gameName) {
    *gameName = std::string_view();
    const size_t start = value.find("name=");
    // The 5 is the length of "name=". For "name=Ann;" the start is 0 and the semicolon is at 8, so
    // 8 - 0 - 5 gives the three characters "Ann". A name that is not closed by a semicolon is not
    // accepted.
    const size_t end = start == value.npos ? value.npos : value.find(';', start + 5);
    if (end == value.npos)
        return false;
    *gameName = value.substr(start + 5, end - start - 5);
    return true;
}

// ---- Conversions ----

void GcPortalPostChannelInfo(const IXElem* xbody, CMsgPackBuffer* msgBuffer, IGcPortalPost* callback) {
    ASSERT(xbody);
    if (!GcBodyCheckArgs(xbody, msgBuffer, callback))
        return;
    CGcBodyScratch heap;
    GcPortalChannelInfo record{};
    bool fits = true;
    record.channel = GcBodyKept(PhReadChannel(xbody, &heap), &fits);
    record.type = uint8_t(PhReadChannelType(xbody));
    const IXElem* appData = RapidXml::XFirstChild(xbody, "AppData");
    GcBodyStoreGuid(PhReadGroupId(appData), record.groupId);
    // The hasW byte tells a channel with an empty _W element from one that has none, since the
    // entry count is 0 in both cases.
    if (const IXElem* w = RapidXml::XFirstChild(appData, "_W")) {
        record.hasW = 1;
        // Room for the maximum is taken at once, because the parser learns the number of entries
        // only while it reads them.
        record.w = heap.New<GcPortalWEntry>(GC_PORTAL_W_ENTRIES);
        if (record.w)
            record.wCount = uint8_t(GcPortalParseWEntries(std::string_view(w->Value(), w->ValueLength()), &heap,
                                                          record.w));
    }
    unsigned count;
    record.members = GcBodyReadList<GcPortalChannelMember>(
        xbody, "Members", "User", GC_PORTAL_CHANNEL_MEMBERS, &heap, &count, &fits,
        [&heap, &fits](const IXElem* user, GcPortalChannelMember* member) {
            GcBodyReadChannelMember(user, member, &heap, &fits);
        });
    record.memberCount = uint16_t(count);
    record.freshStart = uint8_t(GcBodyFreshStart(xbody, kGcBodyPartNames));
    // A refused name or too many members still lead to a post, with an empty body, so the receiver
    // learns that channel information arrived but could not be delivered.
    GcBodyPackPost(callback, GC_PORTAL_EVENT_CHANNEL_INFO, g_gcPortalChannelInfoDef, record, msgBuffer, fits);
}

void GcPortalPostGroupInfo(const IXElem* xbody, CMsgPackBuffer* msgBuffer, IGcPortalPost* callback) {
    ASSERT(xbody);
    // Groups that are not guilds end here without any post, not even the end code. The arguments
    // are checked first, so the type is not read from a null body.
    if (!GcBodyCheckArgs(xbody, msgBuffer, callback) || !GcBodyIsGuild(GcBodyValue(xbody, "Type")))
        return;
    CGcBodyScratch heap;
    // This head identifies the group in the posts that follow. The helpers take it by constant
    // reference or by value, so its byte count stays 0 throughout.
    GcPortalGroupHead head{};
    GcBodyStoreGuid(PhReadGroupId(xbody), head.groupId);
    // The group record goes first and the data of registered packers after it, so a receiver knows
    // the group before its details arrive. The packed bytes are in msgBuffer only until the next
    // step packs again.
    GcBodyPostGroupRecord(xbody, head, msgBuffer, callback, &heap);
    GcBodyPostRoleAppData(xbody, head, msgBuffer, callback, &heap);
    GcBodyPostGroupAppData(xbody, head, msgBuffer, callback);
    GcBodyPostEventLists(xbody, head, msgBuffer, callback);
    // Sent whenever the type check was passed, even if the record did not fit or no packer was
    // registered, so a receiver can rely on it to complete the group.
    GcBodyPostPieces(callback, GC_PORTAL_EVENT_GROUP_END, &head, sizeof(head), nullptr, 0);
}

void GcPortalPostUserInfo(const IXElem* xbody, CMsgPackBuffer* msgBuffer, IGcPortalPost* callback) {
    ASSERT(xbody);
    if (!GcBodyCheckArgs(xbody, msgBuffer, callback))
        return;
    CGcBodyScratch heap;
    GcBodyOwner owner{};
    GcBodyStoreGuid(PhReadUserId(xbody), owner.userId);
    // Has to be set before the name is read, because GcBodyKept only ever clears the flag and
    // owner starts out zeroed.
    owner.fits = true;
    owner.userName = GcBodyKept(PhReadUserName(xbody, &heap), &owner.fits);
    GcBodyPostUserRecord(xbody, owner, msgBuffer, callback, &heap);
    GcBodyPostUserChannels(xbody, owner, msgBuffer, callback, &heap);
    GcBodyPostUserContacts(xbody, owner, msgBuffer, callback, &heap);
    GcBodyPostUserGroups(xbody, owner, msgBuffer, callback, &heap);
    // The end record follows the channels, contacts and groups, and repeats the id and name from
    // the same owner.
    GcPortalUserEnd end{};
    std::memcpy(end.userId, owner.userId, 16);
    end.userName = owner.userName;
    GcBodyPackPost(callback, GC_PORTAL_EVENT_USER_END, g_gcPortalUserEndDef, end, msgBuffer, owner.fits);
}

void GcPortalPostChannelTalk(std::string_view via, std::string_view from, std::string_view fromGame,
                             const IXElem* xbody, CMsgPackBuffer* msgBuffer, IGcPortalPost* callback) {
    ASSERT(xbody);
    if (!GcBodyCheckArgs(xbody, msgBuffer, callback))
        return;
    Guid senderId;
    std::string_view senderName;
    std::string_view gameName;
    // Both the sender and the sender's game name are required here: if either is missing, the
    // message is logged and dropped.
    if (!GcPortalParseFrom(from, &senderId, &senderName) || !GcPortalParseFromGame(fromGame, &gameName)) {
        LogMsg(LOG_SEVERITY_ERROR, "Portal: a channel message without its sender");
        return;
    }
    CGcBodyScratch heap;
    GcPortalChannelMessage record{};
    // GcBodyWide makes a terminated copy because the views are parts of longer texts and have no
    // terminator of their own.
    record.via = GcBodyWide(via, &heap);
    GcBodyStoreGuid(senderId, record.senderId);
    record.senderName = GcBodyWide(senderName, &heap);
    record.gameName = GcBodyWide(gameName, &heap);
    record.text = GcBodyText(xbody, "Text", &heap);
    GcBodyPackPost(callback, GC_PORTAL_EVENT_CHANNEL_TALK, g_gcPortalChannelMessageDef, record, msgBuffer);
}

void GcPortalPostBroadcast(std::string_view from, const IXElem* xbody, CMsgPackBuffer* msgBuffer,
                           IGcPortalPost* callback) {
    ASSERT(xbody);
    if (!GcBodyCheckArgs(xbody, msgBuffer, callback))
        return;
    Guid senderId;
    std::string_view senderName;
    // The answer is not looked at: a broadcast without a readable sender is still posted, with a
    // zero id and an empty name, since the call clears both outputs first.
    GcPortalParseFrom(from, &senderId, &senderName);
    CGcBodyScratch heap;
    GcPortalBroadcast record{};
    GcBodyStoreGuid(senderId, record.senderId);
    record.senderName = GcBodyWide(senderName, &heap);
    record.text = GcBodyText(xbody, "Text", &heap);
    GcBodyPackPost(callback, GC_PORTAL_EVENT_BROADCAST, g_gcPortalBroadcastDef, record, msgBuffer);
}

void GcPortalPostWhisper(std::string_view from, std::string_view fromGame, const IXElem* xbody,
                         CMsgPackBuffer* msgBuffer, IGcPortalPost* callback) {
    ASSERT(xbody);
    if (!GcBodyCheckArgs(xbody, msgBuffer, callback))
        return;
    Guid senderId;
    std::string_view senderName;
    if (!GcPortalParseFrom(from, &senderId, &senderName)) {
        LogMsg(LOG_SEVERITY_ERROR, "Portal: a whisper without its sender");
        return;
    }
    std::string_view gameName;
    // The game name is optional for a whisper. If it is missing, the view is empty and the record
    // carries an empty text.
    GcPortalParseFromGame(fromGame, &gameName);
    CGcBodyScratch heap;
    GcPortalWhisper record{};
    GcBodyStoreGuid(senderId, record.senderId);
    record.senderName = GcBodyWide(senderName, &heap);
    record.gameName = GcBodyWide(gameName, &heap);
    record.text = GcBodyText(xbody, "Text", &heap);
    GcBodyPackPost(callback, GC_PORTAL_EVENT_WHISPER, g_gcPortalWhisperDef, record, msgBuffer);
}

void GcPortalPostWhisperResult(const StsErrorPacked& result, const char16_t* userName, const char16_t* text,
                               const IXElem* bodyXml, CMsgPackBuffer* msgBuffer, IGcPortalPost* callback) {
    // No body is required, as a failed whisper may have none, so msgBuffer stands in for it in the
    // check.
    if (!GcBodyCheckArgs(msgBuffer, msgBuffer, callback))
        return;
    CGcBodyScratch heap;
    GcPortalWhisperResult record{};
    std::memcpy(&record.result, &result, sizeof(result));
    // The caller's pointers are stored without copying. That is enough because packing happens
    // before this function returns.
    record.userName = userName;
    record.text = text;
    // The reply is read only for a result code of 0. Otherwise the ids stay zero and the channel
    // and away texts stay unset, while the user name and text still tell which whisper failed.
    if (!result.code && bodyXml) {
        GcBodyStoreGuid(PhReadUserId(bodyXml), record.userId);
        GcBodyGuid(bodyXml, "UserCenter", record.userCenter);
        record.channel = GcBodyText(bodyXml, "Channel", &heap);
        record.away = GcBodyText(bodyXml, "Away", &heap);
    }
    GcBodyPackPost(callback, GC_PORTAL_EVENT_WHISPER_RESULT, g_gcPortalWhisperResultDef, record, msgBuffer);
}

void GcPortalPostLoginKey(unsigned srpVersion, const uint8_t* credential, unsigned credentialBytes,
                          CMsgPackBuffer* msgBuffer, IGcPortalPost* callback) {
    if (!GcBodyCheckArgs(msgBuffer, msgBuffer, callback))
        return;
    // The record points into this array, so it has to outlive the packing; it is cleared at the
    // end of the function.
    TFArray<char16_t> text;
    if (credential && credentialBytes)
        Base64EncodeToArray(credential, credentialBytes, &text);
    // With no credential the key is posted as an empty text together with its version.
    GcPortalLoginKey record{0, srpVersion, text.Count() ? text.Ptr() : u""};
    // The returned span is kept because it is the way to reach the packer's copy. That copy is
    // erased right after the post, so a poster must have taken what it needs by the time Post
    // returns.
    const std::span<const uint8_t> packed =
        GcBodyPackPost(callback, GC_PORTAL_EVENT_LOGIN_KEY, g_gcPortalLoginKeyDef, record, msgBuffer);
    // Neither the text nor the packer's copy of it outlives the post.
    MemSecureZero(const_cast<uint8_t*>(packed.data()), packed.size());
    if (text.Count())
        MemSecureZero(text.Ptr(), text.Count() * sizeof(char16_t));
}

void GcPortalPostTalkResult(const char16_t* channelName, const StsErrorPacked& result, CMsgPackBuffer* msgBuffer,
                            IGcPortalPost* callback) {
    if (!GcBodyCheckArgs(msgBuffer, msgBuffer, callback))
        return;
    // The result starts as 0 and is then overwritten bytewise, because the record keeps the
    // eight-byte StsErrorPacked as a plain number.
    GcPortalTalkResult record{0, channelName, 0};
    std::memcpy(&record.result, &result, sizeof(result));
    GcBodyPackPost(callback, GC_PORTAL_EVENT_TALK_RESULT, g_gcPortalTalkResultDef, record, msgBuffer);
}
