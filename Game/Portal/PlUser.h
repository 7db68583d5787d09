#pragma once
// What a portal user holds apart from its events: its channel and group
// memberships, the exclusive channels (party, squad, team) it is member
// of, its name, presence status and serial. Host names the object types of
// the side that uses it (the client's PortalClient::Host); the group and
// channel templates sit on the same host.

#include "Core/Common/Guid.h"
#include "Game/Portal/Cli/PlCliContext.h"

#include <cstdint>
#include <string>
#include <vector>

namespace PortalClient {

class CChannel;
class CContext;
class CGroup;
class CUser;

// The client's object types. Channels and groups are reached through their
// interfaces: IChannel::GetType and GetName are all a user asks of them.
struct Host {
    using Context = CContext;
    using User = CUser;
    using Channel = IChannel;
    using Group = IGroup;
};

}  // namespace PortalClient

namespace PortalCommon {

// Whether a channel kind allows one membership of member rank per user.
inline bool PortalChannelTypeIsExclusive(uint32_t type) {
    return type == PortalClient::PORTAL_CHANNEL_TYPE_PARTY || type == PortalClient::PORTAL_CHANNEL_TYPE_SQUAD ||
           type == PortalClient::PORTAL_CHANNEL_TYPE_TEAM;
}

inline bool PortalChannelRoleIsMember(uint32_t role) {
    return role == PortalClient::PORTAL_CHANNEL_ROLE_MEMBER || role == PortalClient::PORTAL_CHANNEL_ROLE_LEADER;
}

// Role masks of the channel enumerations (bit per role).
enum : uint32_t {
    PORTAL_ROLE_MASK_ANY = 0x1F,
    PORTAL_ROLE_MASK_INVITE = 0x6,
    PORTAL_ROLE_MASK_MEMBER = 0x18,
};

// A membership marked stale by a refresh goes unless the refresh names it again.
enum : uint32_t { PORTAL_MEMBERSHIP_STALE = 0x1 };

template <class Host>
class TUser {
public:
    using Channel = typename Host::Channel;
    using Group = typename Host::Group;

    struct ChannelMembership {
        uint32_t flags;
        Channel* channel;
        uint32_t role;
    };
    struct GroupMembership {
        uint32_t flags;
        Group* group;
        std::u16string role;
    };

    explicit TUser(const Guid& id) : m_id(id) {}

    const Guid& Id() const { return m_id; }

    ChannelMembership* FindChannelEntry(const Channel* channel) {
        for (ChannelMembership& membership : m_channels) {
            if (membership.channel == channel)
                return &membership;
        }
        return nullptr;
    }
    GroupMembership* FindGroupEntry(const Group* group) {
        for (GroupMembership& membership : m_groups) {
            if (membership.group == group)
                return &membership;
        }
        return nullptr;
    }
    // The next membership from *index whose role is in mask (bit per role).
    const ChannelMembership* NextChannel(uint32_t* index, uint32_t mask) const {
        for (; *index < m_channels.size(); ++*index) {
            const ChannelMembership& membership = m_channels[*index];
            if (membership.role < 32 && (mask >> membership.role & 1)) {
                ++*index;
                return &membership;
            }
        }
        return nullptr;
    }
    void MarkChannelsStale() {
        for (ChannelMembership& membership : m_channels)
            membership.flags |= PORTAL_MEMBERSHIP_STALE;
    }
    void MarkGroupsStale() {
        for (GroupMembership& membership : m_groups)
            membership.flags |= PORTAL_MEMBERSHIP_STALE;
    }

    // The exclusive slot of a channel kind; null for other kinds.
    Channel** ExclusiveSlot(uint32_t type) {
        switch (type) {
        case PortalClient::PORTAL_CHANNEL_TYPE_PARTY: return &m_partyChannel;
        case PortalClient::PORTAL_CHANNEL_TYPE_SQUAD: return &m_squadChannel;
        case PortalClient::PORTAL_CHANNEL_TYPE_TEAM: return &m_teamChannel;
        default: return nullptr;
        }
    }

protected:
    Guid m_id;
    std::vector<GroupMembership> m_groups;
    std::vector<ChannelMembership> m_channels;
    std::u16string m_name;
    Channel* m_partyChannel = nullptr;
    Channel* m_squadChannel = nullptr;
    Channel* m_teamChannel = nullptr;
    // Network status (PORTAL_NET_STATUS_*).
    uint32_t m_netStatus = PortalClient::PORTAL_NET_STATUS_OFFLINE;
    uint32_t m_serial = 0;
};

}  // namespace PortalCommon
