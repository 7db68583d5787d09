/*
 * Keeps the latest value of each guild app data entry by group and passes changes on to that
 * group's guild objects. StoreAppData unpacks an entry, Keep stores it, and Forward reports it if
 * it is new or different. A full refresh calls MarkAppDataStale, then StoreAppData for the
 * entries, then PurgeStaleAppData, which empties those not sent again. ReplayAppData gives a
 * single guild object the stored values.
 */
#include "Game/Guild/GldAppDataStore.h"

#include "Game/Guild/GldPack.h"
#include "Services/Msg/MsgPackBuffer.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"

namespace GuildCommon {

CAppDataStore::Group* CAppDataStore::FindGroup(const Guid& groupId) {
    const auto found = m_groups.find(groupId);
    return found == m_groups.end() ? nullptr : &found->second;
}

bool CAppDataStore::HasGroup(const Guid& groupId) const {
    return m_groups.count(groupId) != 0;
}

bool CAppDataStore::Update(Entry* entry, bool created, const char* value) {
    // Being sent again is enough to survive the purge, so the mark goes even if the value is the
    // same. A created entry counts as changed whatever its value; otherwise a first empty value
    // would equal the fresh string and go unreported.
    entry->stale = false;
    if (!created && entry->value == value)
        return false;
    entry->value = value;
    return true;
}

void CAppDataStore::Forward(const Guid& groupId, uint16_t shardId, uint8_t key, const uint32_t* index,
                            const char* value) {
    uint32_t enumIndex = 0;
    while (IGuildBase* guild = m_context->EnumGuilds(groupId, &enumIndex)) {
        // Shard 0 addresses all guild objects of the group; another number, say 3, reaches just
        // those on shard 3.
        if (shardId && shardId != guild->GetShardId())
            continue;
        if (index)
            guild->OnIndexedAppData(key, *index, value);
        else
            guild->OnAppData(key, value);
    }
}

void CAppDataStore::StoreAppData(const Guid& groupId, const uint8_t* bytes, uint32_t count) {
    ASSERTMSG(bytes && count, "appDataKey && appDataKeyBytes");
    if (!bytes || !count)
        return;
    CMsgPackBuffer buffer;
    AppDataEntryUnindexed unindexed;
    AppDataEntryIndexed indexed;
    const char* skipped = nullptr;
    switch (GldGetUnpackedAppDataEntryType(bytes, count)) {
        case APP_DATA_ENTRY_TYPE_UNINDEXED:
            if (!GldUnpackUnindexedEntry(&buffer, bytes, count, &unindexed)) {
                skipped = "it does not unpack";
            } else {
                // The unpacked records are packed: their fields are copied out before use.
                const uint8_t key = unindexed.key;
                const uint16_t shardId = unindexed.shardId;
                // The group is created here, after the unpack, so bad bytes leave no empty group
                // behind. The shard is part of the key: one key sent for shards 1 and 2 makes two
                // entries.
                Keep(groupId, m_groups[groupId].unindexed, UnindexedKey{key, shardId}, shardId, key, nullptr,
                     unindexed.value);
            }
            break;
        case APP_DATA_ENTRY_TYPE_UNSIGNED_INDEXED:
            if (!GldUnpackIndexedEntry(&buffer, bytes, count, &indexed)) {
                skipped = "it does not unpack";
            } else {
                const uint8_t key = indexed.key;
                const uint16_t shardId = indexed.shardId;
                const uint32_t index = indexed.index;
                Keep(groupId, m_groups[groupId].indexed, IndexedKey{key, shardId, index}, shardId, key, &index,
                     indexed.value);
            }
            break;
        default:
            skipped = "its entry type is unknown";
            break;
    }
    if (skipped)
        LogMsg(LOG_SEVERITY_DEBUG, "Warning: guild app data of %u bytes skipped: %s", unsigned(count), skipped);
}

template <class Entries, class Key>
void CAppDataStore::Keep(const Guid& groupId, Entries& entries, const Key& key, uint16_t shardId, uint8_t entryKey,
                         const uint32_t* index, const char* value) {
    const auto [found, created] = entries.try_emplace(key);
    // The value is stored before it is forwarded, so a guild that asks for a replay in its handler
    // gets the new one.
    if (Update(&found->second, created, value))
        Forward(groupId, shardId, entryKey, index, value);
}

void CAppDataStore::MarkAppDataStale(const Guid& groupId) {
    // Set before the lookup, so the mark counts even for a group with nothing stored. The flag is
    // shared by all groups.
    m_marked = true;
    Group* group = FindGroup(groupId);
    if (!group)
        return;
    for (auto& [key, entry] : group->unindexed)
        entry.stale = true;
    for (auto& [key, entry] : group->indexed)
        entry.stale = true;
}

void CAppDataStore::PurgeStaleAppData(const Guid& groupId) {
    Group* group = m_marked ? FindGroup(groupId) : nullptr;
    if (group) {
        // Stale entries are emptied, not erased: a later replay reports them as empty, and an
        // empty value sent again is no change. Handlers must not drop this group meanwhile, as its
        // entries are still being walked.
        for (auto& [key, entry] : group->unindexed) {
            if (!entry.stale)
                continue;
            entry.stale = false;
            entry.value.clear();
            Forward(groupId, std::get<1>(key), std::get<0>(key), nullptr, "");
        }
        for (auto& [key, entry] : group->indexed) {
            if (!entry.stale)
                continue;
            entry.stale = false;
            entry.value.clear();
            const uint32_t index = std::get<2>(key);
            Forward(groupId, std::get<1>(key), std::get<0>(key), &index, "");
        }
    }
    // Completion is reported even if nothing was marked, stored or stale.
    uint32_t enumIndex = 0;
    while (IGuildBase* guild = m_context->EnumGuilds(groupId, &enumIndex))
        guild->OnAppDataComplete();
}

void CAppDataStore::ReplayAppData(IGuildBase* guild) {
    ASSERTMSG(guild, "guild");
    if (!guild)
        return;
    const Group* group = FindGroup(guild->GetGroupId());
    // With no group stored, the guild gets no call at all, not even OnAppDataComplete.
    if (!group)
        return;
    const uint32_t shardId = guild->GetShardId();
    for (const auto& [key, entry] : group->unindexed) {
        if (!std::get<1>(key) || std::get<1>(key) == shardId)
            guild->OnAppData(std::get<0>(key), entry.value.c_str());
    }
    for (const auto& [key, entry] : group->indexed) {
        if (!std::get<1>(key) || std::get<1>(key) == shardId)
            guild->OnIndexedAppData(std::get<0>(key), std::get<2>(key), entry.value.c_str());
    }
    guild->OnAppDataComplete();
}

void CAppDataStore::DropAppData(const Guid& groupId) {
    // Guild objects are not told. Entries stored for the group afterwards count as new and are
    // forwarded again.
    m_groups.erase(groupId);
}

}  // namespace GuildCommon
