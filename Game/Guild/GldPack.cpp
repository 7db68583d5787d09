/*
 * Converts XML app-data elements of guilds and roles to packed entries and back. GldPackAppDataKey
 * splits the element name, finds its key definition, checks scope and length, and packs one of two
 * layouts depending on whether the key has an index. On the receiving side the entry type is read
 * first, and the unpack function for that type fills a struct. The packers are registered with the
 * portal code during static initialisation, under the guild group type.
 */
#include "Game/Guild/GldPack.h"

#include "Game/Guild/GldPackEvent.h"
#include "Game/Net/GcPortalBodies.h"
#include "Services/Msg/MsgPackBuffer.h"
#include "Services/PortalHelpers/PortalHelpers.h"
#include "Services/RapidXml/XParser.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace GuildCommon {

// The fields must follow the order and types of AppDataEntryUnindexed: Pack reads that struct
// through this table, and GldUnpackEntry copies the unpacked record straight back into it.
MsgFieldDef g_gldAppDataEntryUnindexedDef[] = {
    MsgFieldMake(MP_MSGID, APP_DATA_ENTRY_TYPE_UNINDEXED),
    MsgFieldMake(MP_VARINT),
    MsgFieldMake(MP_BYTE),
    MsgFieldMake(MP_WORD),
    MsgFieldMake(MP_CSTRING, APP_DATA_ENTRY_VALUE_MAX_LENGTH),
    MsgFieldMake(MP_END),
};

// Differs from the unindexed layout by the index, which stands between the key and the shard id.
MsgFieldDef g_gldAppDataEntryIndexedDef[] = {
    MsgFieldMake(MP_MSGID, APP_DATA_ENTRY_TYPE_UNSIGNED_INDEXED),
    MsgFieldMake(MP_VARINT),
    MsgFieldMake(MP_BYTE),
    MsgFieldMake(MP_VARINT),
    MsgFieldMake(MP_WORD),
    MsgFieldMake(MP_CSTRING, APP_DATA_ENTRY_VALUE_MAX_LENGTH),
    MsgFieldMake(MP_END),
};

namespace {

// A key element's name split into the key name and its index.
struct GldKeyName {
    std::string name;
    uint32_t flagsClass;
    uint32_t indexType;
    uint32_t index;
};

// "tech_inventory_12" becomes "tech_inventory" with index 12, while "build_id" stays whole because
// "id" is not a number. A leading '_' is removed and remembered as the name's class.
GldKeyName GldSplitKeyName(const char* tagName, unsigned length) {
    GldKeyName out{std::string(tagName, length), KEY_FLAG_CLASS_PLAIN, KEY_INDEX_TYPE_NONE, 0};
    if (!out.name.empty() && out.name[0] == '_') {
        out.name.erase(0, 1);
        out.flagsClass = KEY_FLAG_CLASS_UNDERSCORE;
    }
    const size_t cut = out.name.rfind('_');
    // No underscore, or one at the very end, means there is no index.
    if (cut == std::string::npos || cut + 1 >= out.name.size())
        return out;
    const std::string suffix = out.name.substr(cut + 1);
    if (suffix.find_first_not_of("0123456789") != std::string::npos)
        return out;
    const unsigned long long index = std::strtoull(suffix.c_str(), nullptr, 10);
    // strtoull returns its largest value on overflow, so even longer digit runs end up here. The
    // name then keeps its digits and matches no definition in the tables.
    if (index > UINT32_MAX)
        return out;
    out.indexType = KEY_INDEX_TYPE_UNSIGNED;
    out.index = uint32_t(index);
    out.name.resize(cut);
    return out;
}

const KeyDef* GldFindKeyDef(const std::string& name, const KeyDef* keyDefs, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        if (name == keyDefs[i].name)
            return &keyDefs[i];
    }
    return nullptr;
}

// Returns null so that a caller can log and give up in one statement.
const uint8_t* GldPackRefused(const char* what, const char* name) {
    LogMsg(LOG_SEVERITY_ERROR, "Guild app data \"%s\" refused: %s", name, what);
    return nullptr;
}

}  // namespace

const uint8_t* GldPackAppDataKey(uint32_t changeId, const RapidXml::IXElem* element, CMsgPackBuffer* buffer,
                                 unsigned* bytes, const KeyDef* keyDefs, uint32_t keyDefCount) {
    ASSERTMSG(element, "xappDataKey");
    ASSERTMSG(buffer && bytes, "bytes && byteCount");
    ASSERTMSG(keyDefs, "keyDefs");
    // Cleared before the first return, so an element refused early leaves a count of 0.
    if (bytes)
        *bytes = 0;
    if (!element || !buffer || !bytes || !keyDefs)
        return nullptr;
    const unsigned nameLength = element->NameLength();
    if (!nameLength || nameLength > 1023)
        return nullptr;
    const GldKeyName keyName = GldSplitKeyName(element->Name(), nameLength);
    const KeyDef* keyDef = GldFindKeyDef(keyName.name, keyDefs, keyDefCount);
    // The index must be present exactly when the definition asks for one: "tag_3" and a bare
    // "tech_inventory" are both turned down. Unlike the refusals below, these return null without
    // a log line.
    if (!keyDef || keyDef->indexType != keyName.indexType || (keyDef->flags & KEY_FLAG_CLASS_MASK) != keyName.flagsClass)
        return nullptr;
    const char* name = keyName.name.c_str();
    uint16_t shardId = 0;
    const char* failure = nullptr;
    if (!GldReadScope(element->AttributeValue("scope"), &shardId, &failure))
        return GldPackRefused(failure, name);
    // Sharded keys need a shard id and the others must not have one. A tag with scope "kx2.3" is
    // refused, and so is inf_available with plain "kx2".
    if (((keyDef->flags & KEY_FLAG_SHARDED) != 0) != (shardId != 0))
        return GldPackRefused("IS_TRUE(keyDef.flags & KEY_FLAG_SHARDED) == (shardId != 0)", name);
    // The longest accepted value is 1023 bytes, which leaves one for the terminator within the
    // limit of the packed string field.
    if (element->ValueLength() >= APP_DATA_ENTRY_VALUE_MAX_LENGTH)
        return GldPackRefused("xappDataKey->ValueLen() < APP_DATA_ENTRY_VALUE_MAX_LENGTH", name);
    // A terminated copy of exactly ValueLength bytes. The entry structs hold only a pointer to it,
    // so it has to live until Pack has returned.
    const std::string value(element->Value() ? element->Value() : "", element->ValueLength());
    const uint8_t* packed = nullptr;
    if (keyDef->indexType == KEY_INDEX_TYPE_UNSIGNED) {
        const AppDataEntryIndexed entry{APP_DATA_ENTRY_TYPE_UNSIGNED_INDEXED, changeId, uint8_t(keyDef->key),
                                        keyName.index, shardId, value.c_str()};
        packed = buffer->Pack(g_gldAppDataEntryIndexedDef, &entry, sizeof(entry), bytes);
    } else {
        const AppDataEntryUnindexed entry{APP_DATA_ENTRY_TYPE_UNINDEXED, changeId, uint8_t(keyDef->key), shardId,
                                          value.c_str()};
        packed = buffer->Pack(g_gldAppDataEntryUnindexedDef, &entry, sizeof(entry), bytes);
    }
    if (!packed || !*bytes)
        return GldPackRefused("*bytes && *byteCount", name);
    return packed;
}

const uint8_t* GldPackGuildAppDataKey(uint32_t changeId, const RapidXml::IXElem* element, CMsgPackBuffer* buffer,
                                      unsigned* bytes) {
    return GldPackAppDataKey(changeId, element, buffer, bytes, g_guildAppDataKeyDefs, GUILD_APP_DATA_KEYS);
}

const uint8_t* GldPackRoleAppDataKey(uint32_t changeId, const RapidXml::IXElem* element, CMsgPackBuffer* buffer,
                                     unsigned* bytes) {
    return GldPackAppDataKey(changeId, element, buffer, bytes, g_roleAppDataKeyDefs, ROLE_APP_DATA_KEYS);
}

// APP_DATA_ENTRY_TYPES stands for "no known type" and is also the answer for null or for fewer
// than two bytes.
uint32_t GldGetUnpackedAppDataEntryType(const uint8_t* bytes, uint32_t count) {
    if (!bytes || count < sizeof(uint16_t))
        return uint32_t(APP_DATA_ENTRY_TYPES);
    uint16_t type;
    // Copied rather than read through a cast pointer, because bytes need not be aligned for a
    // 16-bit read.
    std::memcpy(&type, bytes, sizeof(type));
    return type < APP_DATA_ENTRY_TYPES ? uint32_t(type) : uint32_t(APP_DATA_ENTRY_TYPES);
}

namespace {

template <class T>
bool GldUnpackEntry(MsgFieldDef* def, uint32_t type, CMsgPackBuffer* buffer, const uint8_t* bytes, uint32_t count,
                    T* out) {
    // The type decides the layout, so bytes of the other entry type are rejected before the table
    // is applied to them.
    if (GldGetUnpackedAppDataEntryType(bytes, count) != type)
        return false;
    const void* record = buffer->Unpack(def, bytes, count);
    if (!record)
        return false;
    // This copies the value pointer, not its characters: out does not own the text and must not be
    // used after the storage behind it is gone.
    std::memcpy(out, record, sizeof(T));
    // A missing string becomes "", so callers can use value without a null check.
    if (!out->value)
        out->value = "";
    return true;
}

}  // namespace

bool GldUnpackUnindexedEntry(CMsgPackBuffer* buffer, const uint8_t* bytes, uint32_t count,
                             AppDataEntryUnindexed* out) {
    return GldUnpackEntry(g_gldAppDataEntryUnindexedDef, APP_DATA_ENTRY_TYPE_UNINDEXED, buffer, bytes, count, out);
}

bool GldUnpackIndexedEntry(CMsgPackBuffer* buffer, const uint8_t* bytes, uint32_t count, AppDataEntryIndexed* out) {
    return GldUnpackEntry(g_gldAppDataEntryIndexedDef, APP_DATA_ENTRY_TYPE_UNSIGNED_INDEXED, buffer, bytes, count,
                          out);
}

void GldPackRegister() {
    GcPortalRegisterGroupAppDataPacker(PORTAL_GROUP_TYPE_GUILD, GldPackGuildAppDataKey);
    GcPortalRegisterGroupRoleAppDataPacker(PORTAL_GROUP_TYPE_GUILD, GldPackRoleAppDataKey);
    GcPortalRegisterGroupEventListPacker(PORTAL_GROUP_TYPE_GUILD, GldPackEventList);
    PhRegisterGroupEventConverter(PORTAL_GROUP_TYPE_GUILD, GldGetHistoryListKey);
}

// Passes the same functions under the same group type as GldPackRegister; a hook added there needs
// its counterpart here.
void GldPackUnregister() {
    GcPortalUnregisterGroupAppDataPacker(PORTAL_GROUP_TYPE_GUILD, GldPackGuildAppDataKey);
    GcPortalUnregisterGroupRoleAppDataPacker(PORTAL_GROUP_TYPE_GUILD, GldPackRoleAppDataKey);
    GcPortalUnregisterGroupEventListPacker(PORTAL_GROUP_TYPE_GUILD, GldPackEventList);
    PhUnregisterGroupEventConverter(PORTAL_GROUP_TYPE_GUILD, GldGetHistoryListKey);
}

namespace {

// The initialiser exists for its side effect: it registers the packers before main without an
// explicit call. Standing at the end, it runs after the field tables above are initialised.
const bool s_gldPackRegistered = [] {
    GldPackRegister();
    return true;
}();

}  // namespace

}  // namespace GuildCommon
