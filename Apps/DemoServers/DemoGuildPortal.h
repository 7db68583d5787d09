#pragma once
// The demo portal's guild side for one signed-in account: the own user's
// guild memberships in its user information, the group requests (watch,
// group information, leave, a member's rank, an invitation by name) and
// the group information the portal sends,
// whole after a watch and with what changed after a change the game
// server made (docs/demo-servers.md, "Guilds"). The group bodies are
// written as the client's portal glue reads them (GcPortalBodies): the
// record, the roles with their app data, the group's app data and the
// watched event lists.

#include "Apps/DemoServers/DemoGuild.h"
#include "Apps/DemoServers/DemoSocial.h"

#include "Services/RapidXml/XBuilder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace RapidXml {
class IXElem;
}

enum : uint32_t {
    // How often a connection looks for changes of its guilds.
    DEMO_GUILD_PORTAL_POLL_MS = 200,
};

// Whether the path is a group request.
bool DemoGuildPortalIsRequest(const std::string& path);
// The group request's parts (PORTAL_PART_*) and the event lists it
// watches: a watch's <Parts> element, or the parts right in the
// <Request> of GetGroupInfo, each list once. False with the reason for an
// event list of another type or scope.
bool DemoGuildPortalReadParts(const RapidXml::IXElem* request, const std::string& path, DemoSocialRequest* out,
                              std::string* reason);

// The user's guilds as <Group> elements of a user information's <Groups>.
void DemoGuildPortalWriteGroups(RapidXml::IXBuilder* out, const std::vector<DemoGuild>& guilds, const Guid& userId);
// A group information body (root "GroupInfo" or "Reply"): whole (a new
// beginning with members and rules) with every event of the lists, or
// only the app data and the events from the change id on.
std::string DemoGuildPortalGroupInfo(const DemoGuild& guild, const char* root, const std::vector<EDemoGuildList>& lists,
                                     bool whole, uint32_t sinceChangeId);

class CDemoGuildPortal {
public:
    // The account's user; guilds null: the account has none.
    CDemoGuildPortal(CDemoGuilds* guilds, const Guid& userId);

    DemoSocialAnswer Serve(const DemoSocialRequest& request, const CDemoSocial& social);
    // The notices of the changes made since the last call: the own user
    // information when the account's guilds changed, and each watched
    // guild's changed app data and new events.
    std::vector<DemoSocialNotice> TakeChanges(const CDemoSocial& social);
    int GetWaitMilliseconds() const { return m_guilds ? int(DEMO_GUILD_PORTAL_POLL_MS) : -1; }

private:
    struct Watch {
        Guid groupId{};
        std::vector<EDemoGuildList> lists;
        uint32_t sentChangeId = 0;
    };

    DemoSocialAnswer SetWatch(const DemoSocialRequest& request, const DemoGuild& guild);
    DemoSocialAnswer Leave(const DemoGuild& guild, const CDemoSocial& social);
    DemoSocialAnswer SetRole(const DemoSocialRequest& request, const DemoGuild& guild);
    DemoSocialAnswer SetRoleData(const DemoSocialRequest& request, const DemoGuild& guild);
    DemoSocialAnswer Invite(const DemoSocialRequest& request, const DemoGuild& guild, const CDemoSocial& social);
    DemoSocialNotice GroupNotice(const DemoGuild& guild, const std::vector<EDemoGuildList>& lists, bool whole,
                                 uint32_t sinceChangeId) const;
    Watch* FindWatch(const Guid& groupId);
    std::vector<Guid> MemberOf() const;

    CDemoGuilds* m_guilds;
    Guid m_userId;
    std::vector<Watch> m_watches;
    std::vector<Guid> m_memberOf;
    uint32_t m_revision = 0;
};
