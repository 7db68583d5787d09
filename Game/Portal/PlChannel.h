#pragma once
// What a portal channel holds apart from its events: its scoped name and
// type, its members with their stale bits, the member links the portal
// gives (per member an optional second user with a role, sorted by the
// member's key), its parts list, the group it belongs to and its update
// flags.

#include "Core/Common/Guid.h"
#include "Game/Portal/PlGroup.h"
#include "Game/Portal/PlUser.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace PortalCommon {

enum : uint32_t {
    // Characters of a channel name, with the NUL.
    PORTAL_CHANNEL_NAME_CHARS_MAX = 128,
    // Characters of a part name, with the NUL.
    PORTAL_CHANNEL_PART_NAME_CHARS = 20,
    // Parts of a kind at or above this are not kept.
    PORTAL_CHANNEL_PART_KINDS = 4,
    // Channel refresh bits: the parts list, the members and their links.
    PORTAL_CHANNEL_REFRESH_PARTS = 0x1,
    PORTAL_CHANNEL_REFRESH_MEMBERS = 0x2,
    PORTAL_CHANNEL_REFRESH_MASK = 0x7,
};

// One entry of a channel's parts list.
struct PortalChannelPart {
    std::u16string name;
    float value0;
    float value1;
    uint32_t kind;
};

template <class Host>
class TChannel {
public:
    using User = typename Host::User;

    struct Member {
        User* user;
        uint32_t flags;  // PORTAL_MEMBERSHIP_STALE
    };
    // The linked user by id: it may go before the link does.
    struct Link {
        uint32_t key;  // the member's serial
        Guid linkedId;
        uint32_t role;
    };

    TChannel(const char16_t* name, uint32_t type, uint32_t serial)
        : m_name(name ? name : u""), m_type(type), m_serial(serial) {}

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

    // The link of a member key, inserted (empty) when missing.
    Link* FindOrInsertLink(uint32_t key) {
        auto at = LinkBound(key);
        if (at == m_links.end() || at->key != key)
            at = m_links.insert(at, Link{key, Guid{}, 0});
        return &*at;
    }
    void RemoveLink(uint32_t key) {
        auto at = LinkBound(key);
        if (at != m_links.end() && at->key == key)
            m_links.erase(at);
    }

protected:
    typename std::vector<Link>::iterator LinkBound(uint32_t key) {
        return std::lower_bound(m_links.begin(), m_links.end(), key,
                                [](const Link& link, uint32_t k) { return link.key < k; });
    }

    std::vector<PortalChannelPart> m_parts;
    std::vector<Member> m_members;
    std::u16string m_name;
    uint32_t m_type;
    std::vector<Link> m_links;
    Guid m_groupId{};
    uint32_t m_updateFlags = 0;
    uint32_t m_serial;
};

}  // namespace PortalCommon
