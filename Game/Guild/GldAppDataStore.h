#pragma once
// The last value of every app-data entry of every guild group, keyed by the
// group id: the guild context stores each packed entry that the portal
// context hands it, and a value that changed goes to the guild (or guilds)
// of the group whose shard it concerns. A group refresh marks the group's
// entries stale; the entries not sent again before the update ends are
// forwarded once as empty.

#include "Game/Guild/GldCommon.h"

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

namespace GuildCommon {

class CAppDataStore {
public:
    explicit CAppDataStore(IContextBase* context) : m_context(context) {}

    // A packed entry (GldPack.h) of the group; an entry type outside the
    // known ones, or bytes that do not unpack, are skipped with a Warning
    // line.
    void StoreAppData(const Guid& groupId, const uint8_t* bytes, uint32_t count);
    // A refresh began: every entry of the group is marked not refreshed.
    void MarkAppDataStale(const Guid& groupId);
    // The update ended: entries still marked become empty (forwarded), then
    // every guild of the group is told its app data is complete.
    void PurgeStaleAppData(const Guid& groupId);
    // Forwards every stored entry of the guild's group for its shard, then
    // OnAppDataComplete.
    void ReplayAppData(IGuildBase* guild);
    void DropAppData(const Guid& groupId);
    bool HasGroup(const Guid& groupId) const;

private:
    struct Entry {
        bool stale = false;
        std::string value;
    };
    using UnindexedKey = std::tuple<uint8_t, uint16_t>;
    using IndexedKey = std::tuple<uint8_t, uint16_t, uint32_t>;
    struct Group {
        std::map<UnindexedKey, Entry> unindexed;
        std::map<IndexedKey, Entry> indexed;
    };

    Group* FindGroup(const Guid& groupId);
    // Stores the entry's value under key; forwards it when it changed.
    template <class Entries, class Key>
    void Keep(const Guid& groupId, Entries& entries, const Key& key, uint16_t shardId, uint8_t entryKey,
              const uint32_t* index, const char* value);
    // Stores value; true when it is to be forwarded.
    static bool Update(Entry* entry, bool created, const char* value);
    void Forward(const Guid& groupId, uint16_t shardId, uint8_t key, const uint32_t* index, const char* value);

    IContextBase* m_context;
    bool m_marked = false;
    std::map<Guid, Group, GuidLess> m_groups;
};

}  // namespace GuildCommon
