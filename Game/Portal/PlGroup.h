#pragma once
// What a portal group and its roles hold apart from their events: the
// group's id, name and type, its members with their stale bits, its update
// flags and its event-list watches; a role's name, rank and permissions.
// The role names the portal gives members are texts: "none" and the empty
// text mean no role, "invited" and "applied" are pending, every other name
// is a real role.

#include "Core/Common/Guid.h"
#include "Game/Portal/PlUser.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace PortalCommon {

// Group kinds the portal names (EPortalGroupType): only the guild exists.
enum : uint32_t {
    PORTAL_GROUP_TYPE_GUILD = 0,
    PORTAL_GROUP_TYPES = 1,
};

enum : uint32_t {
    // Characters of a group name, with the NUL.
    PORTAL_GROUP_NAME_CHARS = 120,
    // Characters of a role name, with the NUL.
    PORTAL_ROLE_NAME_CHARS = 16,
    // Lower ranks outrank higher ones; this one leads.
    PORTAL_ROLE_RANK_LEADER = 1,
    // The permission bits the portal defines.
    PORTAL_ROLE_PERMISSION_MASK = 0x1FF,
    // Permissions a leader cannot be given.
    PORTAL_ROLE_LEADER_FORBIDDEN = 0x2 | 0x8 | 0x10,
    // Group refresh bits the portal defines (GC_PORTAL_FRESH_*).
    PORTAL_GROUP_REFRESH_MASK = 0x7,
};

// Update flags of groups and channels.
enum : uint32_t {
    PORTAL_UPDATE_UNDER_WAY = 0x1,
    PORTAL_UPDATE_MEMBERS_STALE = 0x2,
};

inline constexpr char16_t PORTAL_ROLE_NONE[] = u"none";
inline constexpr char16_t PORTAL_ROLE_INVITED[] = u"invited";
inline constexpr char16_t PORTAL_ROLE_APPLIED[] = u"applied";
inline constexpr char16_t PORTAL_ROLE_LEADER[] = u"leader";
inline constexpr char16_t PORTAL_ROLE_OFFICER[] = u"officer";
inline constexpr char16_t PORTAL_ROLE_MEMBER[] = u"member";

// Null, empty or "none".
bool PortalConstIsNone(const char16_t* role);
// "invited" or "applied".
bool PortalConstIsPending(const char16_t* role);
// Neither none nor pending.
bool PortalConstIsReal(const char16_t* role);
bool PortalConstIsInvited(const char16_t* role);

// Appends word to the NUL-terminated reasons (room for chars, the NUL
// included); nothing for null reasons.
void PortalAppendReason(char16_t* reasons, uint32_t chars, const char16_t* word);

// Texts and ids of unpacked portal records, which may lie unaligned in the
// packed bytes: at most maxChars - 1 characters; null gives "".
std::u16string PortalRecordText(const char16_t* text, uint32_t maxChars);
Guid PortalRecordGuid(const uint8_t bytes[16]);

// One event-list watch key: the list a in the high word, the id in the low one.
struct PortalEventListWatch {
    uint64_t key;
    uint32_t count;
};

// The event lists a group watches, as they are sent: per list a, a mask of
// bit (id modulo 32) for every id watched.
struct PortalEventListSpec {
    uint32_t a;
    uint32_t mask;
};

// The sorted watch keys as specs, sorted by a.
std::vector<PortalEventListSpec> PortalEventListSpecs(const std::vector<PortalEventListWatch>& watches);

template <class Host>
class TGroup {
public:
    using User = typename Host::User;

    struct Member {
        User* user;
        uint32_t flags;  // PORTAL_MEMBERSHIP_STALE
    };

    TGroup(const Guid& id, const char16_t* name, uint32_t type) : m_id(id), m_name(name ? name : u""), m_type(type) {}

    // The member's index, or -1.
    int32_t FindMemberIndex(const User* user) const {
        for (size_t i = 0; i < m_members.size(); ++i) {
            if (m_members[i].user == user)
                return int32_t(i);
        }
        return -1;
    }
    // The last entry takes the place of the one removed.
    void RemoveMemberAt(size_t index) {
        m_members[index] = m_members.back();
        m_members.pop_back();
    }
    void MarkMembersStale() {
        for (Member& member : m_members)
            member.flags |= PORTAL_MEMBERSHIP_STALE;
    }
    std::vector<User*> StaleMembers() const {
        std::vector<User*> stale;
        for (const Member& member : m_members) {
            if (member.flags & PORTAL_MEMBERSHIP_STALE)
                stale.push_back(member.user);
        }
        return stale;
    }

    // Each key (a << 32 | id) gains one count; answers whether any was new.
    bool AddEventListKeys(uint32_t a, uint32_t count, const uint32_t* ids) {
        bool added = false;
        for (uint32_t i = 0; i < count; ++i) {
            const uint64_t key = uint64_t(a) << 32 | ids[i];
            auto at = LowerBound(key);
            if (at == m_eventListWatches.end() || at->key != key) {
                at = m_eventListWatches.insert(at, PortalEventListWatch{key, 0});
                added = true;
            }
            ++at->count;
        }
        return added;
    }
    // Each key loses one count and goes at 0; a key not watched is refused
    // (answered in *refused). Answers whether any entry went.
    bool RemoveEventListKeys(uint32_t a, uint32_t count, const uint32_t* ids, uint32_t* refused) {
        bool removed = false;
        *refused = 0;
        for (uint32_t i = 0; i < count; ++i) {
            const uint64_t key = uint64_t(a) << 32 | ids[i];
            auto at = LowerBound(key);
            if (at == m_eventListWatches.end() || at->key != key || !at->count) {
                ++*refused;
                continue;
            }
            if (--at->count == 0) {
                m_eventListWatches.erase(at);
                removed = true;
            }
        }
        return removed;
    }

protected:
    typename std::vector<PortalEventListWatch>::iterator LowerBound(uint64_t key) {
        return std::lower_bound(m_eventListWatches.begin(), m_eventListWatches.end(), key,
                                [](const PortalEventListWatch& watch, uint64_t k) { return watch.key < k; });
    }

    Guid m_id;
    std::u16string m_name;
    std::vector<Member> m_members;
    uint32_t m_updateFlags = 0;
    uint32_t m_type;
    std::vector<PortalEventListWatch> m_eventListWatches;
};

template <class Host>
class TRole {
public:
    TRole(const char16_t* name, uint32_t serial) : m_name(name ? name : u""), m_serial(serial) {}

    bool IsRealName() const { return PortalConstIsReal(m_name.c_str()); }
    bool HasLeaderRank() const { return m_rank == PORTAL_ROLE_RANK_LEADER; }

protected:
    std::u16string m_name;
    // ROLE_FLAG_*.
    uint32_t m_flags = 0;
    uint32_t m_rank = 0;
    uint32_t m_permissions = 0;
    uint32_t m_serial;
};

// Events of a role are raised once it has been applied.
enum : uint32_t { ROLE_FLAG_APPLIED = 0x1 };

}  // namespace PortalCommon
