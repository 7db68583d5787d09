/*
 * Serves the portal's group requests for the shared guilds on behalf of one account, and turns
 * later changes of those guilds into notices. Serve first makes sure that the account is a member
 * of the group, then picks a handler by the path; the handlers change the stored guild through
 * CDemoGuilds. SetWatch remembers the group, its event lists and the change id already sent, and
 * TakeChanges compares these with the store to find what has to be told. The reply to GetGroupInfo
 * and the notices, whole or changed, share one writer, DemoGuildPortalGroupInfo.
 * DemoGuildPortalReadParts belongs before Serve, as it fills the parts and lists that SetWatch
 * reads.
 */
#include "Apps/DemoServers/DemoGuildPortal.h"

#include "Apps/DemoServers/DemoGuildRoles.h"
#include "Apps/DemoServers/DemoLog.h"
#include "Services/PortalHelpers/PortalHelpers.h"
#include "Services/RapidXml/XParser.h"

#include <algorithm>
#include <cstring>

namespace {

// Written both as the type of a group and as the name of its rules, so the two agree.
constexpr char kDemoGuildPortalType[] = "kx2:Guild";
// As the role asked for in Group/SetRole for the account itself, this means leaving the guild,
// just as an empty role does.
constexpr char kDemoGuildPortalNone[] = "none";
// The role under which an invited user enters the member list.
constexpr char kDemoGuildPortalInvited[] = "invited";

// Pairs the name of a child element with the bit that its presence sets in the request's parts.
struct DemoGuildPortalPart {
    const char* name;
    unsigned bit;
};
constexpr DemoGuildPortalPart kDemoGuildPortalParts[] = {
    {"AppData", PORTAL_PART_APP_DATA}, {"Members", PORTAL_PART_MEMBERS}, {"Rules", PORTAL_PART_RULES}};

// Serve tests for the first four paths by name and treats the rest as Group/SetRoleData, so a path
// added here needs a branch there too.
constexpr const char* kDemoGuildPortalPaths[] = {"Group/GetGroupInfo", "Group/Invite", "Group/SetRole",
                                                 "Group/SetRoleData", "Group/SetWatch"};

std::string DemoGuildPortalAttribute(const RapidXml::IXElem* element, const char* name) {
    unsigned bytes = 0;
    // The value is built from the returned length and not from an ending zero. A missing attribute
    // gives an empty text, the same as an empty one.
    const char* value = element->AttributeValue(name, -1, &bytes);
    return value ? std::string(value, bytes) : std::string();
}

// One key element: <key scope="...">value</key>.
void DemoGuildPortalWriteEntry(RapidXml::IXBuilder* out, const DemoGuildEntry& entry) {
    // The entry's key becomes the element's name, so it has to be a valid XML name.
    out->BeginElement(entry.key.c_str());
    out->Attribute("scope", entry.scope.c_str());
    out->AddText(entry.value.c_str());
    out->EndElement();
}

void DemoGuildPortalWriteAppData(RapidXml::IXBuilder* out, const std::vector<DemoGuildEntry>& entries) {
    out->BeginElement("AppData");
    for (const DemoGuildEntry& entry : entries)
        DemoGuildPortalWriteEntry(out, entry);
    out->EndElement();
}

// Each role carries its own app data inside its element, apart from the guild's app data, which
// DemoGuildPortalGroupInfo writes next to the rules.
void DemoGuildPortalWriteRules(RapidXml::IXBuilder* out, const DemoGuild& guild) {
    out->BeginElement("Rules");
    out->ElementText("Name", kDemoGuildPortalType);
    out->ElementInt("MaxFullMembers", DEMO_GUILD_MAX_FULL_MEMBERS);
    out->ElementInt("MinMembers", 1);
    out->BeginElement("Roles");
    for (const DemoGuildRole& role : guild.roles) {
        out->BeginElement("Role");
        out->ElementText("Name", role.name.c_str());
        out->ElementInt("Rank", int(role.rank));
        PhWriteGroupFlags(out, role.flags);
        DemoGuildPortalWriteAppData(out, DemoGuildRoleAppData(role));
        out->EndElement();
    }
    out->EndElement();
    out->EndElement();
}

// Invited users are in this list as well and are told apart by their role.
void DemoGuildPortalWriteMembers(RapidXml::IXBuilder* out, const DemoGuild& guild) {
    out->BeginElement("Members");
    for (const DemoGuildMember& member : guild.members) {
        out->BeginElement("User");
        out->ElementGuid("UserId", member.userId);
        out->ElementText("UserName", member.userName.c_str());
        out->ElementText("UserRole", member.role.c_str());
        out->EndElement();
    }
    out->EndElement();
}

// The list's events from the change id on, with their ages in seconds.
unsigned DemoGuildPortalWriteEvents(RapidXml::IXBuilder* out, const DemoGuild& guild, EDemoGuildList list,
                                    uint32_t sinceChangeId, std::chrono::system_clock::time_point now) {
    unsigned written = 0;
    out->BeginElement("Events");
    out->Attribute("type", DemoGuildListName(list));
    out->Attribute("scope", DemoGuildListScope(list).c_str());
    for (const DemoGuildEvent& event : guild.events) {
        // The bound is inclusive: from change id 5 on, events 5 and 6 are written and 4 is not,
        // and 0 takes the whole list. GroupNotice counts events by the same test for the log, so
        // the two must change together.
        if (event.list != list || event.changeId < sinceChangeId)
            continue;
        // The age is cut to whole seconds, 90.7 s gives 90. An event stamped later than now, as
        // after the clock was set back, would have a negative age and is written as 0.
        const auto age = std::chrono::duration_cast<std::chrono::seconds>(now - event.at).count();
        out->BeginElement("Event");
        out->Attribute("age", std::to_string(age > 0 ? age : 0).c_str());
        out->Attribute("changeId", std::to_string(event.changeId).c_str());
        out->AddText(event.value.c_str());
        out->EndElement();
        ++written;
    }
    out->EndElement();
    return written;
}

std::string DemoGuildPortalListNames(const std::vector<EDemoGuildList>& lists) {
    std::string names;
    for (EDemoGuildList list : lists)
        names += std::string(names.empty() ? "" : ",") + DemoGuildListName(list);
    return names.empty() ? "none" : names;
}

// The request keeps its lists as bytes that DemoGuildPortalReadParts made from this enumeration,
// so casting them back gives the same values.
std::vector<EDemoGuildList> DemoGuildPortalLists(const DemoSocialRequest& request) {
    std::vector<EDemoGuildList> lists;
    for (uint8_t list : request.eventLists)
        lists.push_back(EDemoGuildList(list));
    return lists;
}

DemoSocialAnswer DemoGuildPortalRefuse(int32_t code, const std::string& result) {
    return DemoSocialAnswer{code, std::string(), result, {}};
}

}  // namespace

bool DemoGuildPortalIsRequest(const std::string& path) {
    // The search compares the text of the paths and not their pointers, because one side is a
    // std::string; the match is exact, including case.
    return std::find(std::begin(kDemoGuildPortalPaths), std::end(kDemoGuildPortalPaths), path) !=
           std::end(kDemoGuildPortalPaths);
}

bool DemoGuildPortalReadParts(const RapidXml::IXElem* request, const std::string& path, DemoSocialRequest* out,
                              std::string* reason) {
    // Group/SetWatch wraps its parts in a Parts element, while the other paths have them directly
    // under the request.
    const RapidXml::IXElem* parts = path == "Group/SetWatch" ? RapidXml::XFirstChild(request, "Parts") : request;
    for (const DemoGuildPortalPart& part : kDemoGuildPortalParts) {
        // The element's presence is what counts, its content is not read. The bits are added to
        // those already in the request, so its parts should start at zero.
        if (RapidXml::XFirstChild(parts, part.name))
            out->parts |= part.bit;
    }
    for (const RapidXml::IXElem* events = RapidXml::XFirstChild(parts, "Events"); events;
         events = events->NextSibling("Events")) {
        EDemoGuildList list;
        if (!DemoGuildListOf(DemoGuildPortalAttribute(events, "type"), DemoGuildPortalAttribute(events, "scope"),
                             &list)) {
            *reason = "an event list of a type or scope the guilds do not keep";
            // One unknown list fails the whole request. Parts and lists read before it are already
            // in the request, so a caller that gets false should not go on with it.
            return false;
        }
        // A list named twice is kept once; otherwise its events would be written twice in one
        // notice.
        if (std::find(out->eventLists.begin(), out->eventLists.end(), uint8_t(list)) == out->eventLists.end())
            out->eventLists.push_back(uint8_t(list));
    }
    return true;
}

void DemoGuildPortalWriteGroups(RapidXml::IXBuilder* out, const std::vector<DemoGuild>& guilds, const Guid& userId) {
    out->BeginElement("Groups");
    for (const DemoGuild& guild : guilds) {
        const DemoGuildMember* member = guild.FindMember(userId);
        // Guilds without this user are passed over, so the caller may hand in a list that is not
        // filtered.
        if (!member)
            continue;
        out->BeginElement("Group");
        // The name joins the id and the readable name: a guild called Foo becomes "$", its id,
        // then ";kx2:Foo".
        out->ElementText("Name", ("$" + DemoGuildGuidText(guild.id) + ";kx2:" + guild.name).c_str());
        out->ElementText("Type", kDemoGuildPortalType);
        out->ElementText("Role", member->role.c_str());
        out->EndElement();
    }
    out->EndElement();
}

std::string DemoGuildPortalGroupInfo(const DemoGuild& guild, const char* root, const std::vector<EDemoGuildList>& lists,
                                     bool whole, uint32_t sinceChangeId) {
    // The time is taken once, so the ages of events in different lists refer to the same moment.
    const auto now = std::chrono::system_clock::now();
    return DemoSocialXml([&](RapidXml::IXBuilder* out) {
        out->BeginElement(root);
        out->ElementGuid("GroupId", guild.id);
        out->ElementText("Type", kDemoGuildPortalType);
        out->ElementText("GroupName", guild.name.c_str());
        // A change carries the members and roles too: an invitation or a
        // new rank changes them.
        if (whole)
            out->Element("NewBeginning");
        out->ElementInt("FullMembers", int(guild.members.size()));
        DemoGuildPortalWriteMembers(out, guild);
        DemoGuildPortalWriteRules(out, guild);
        out->ElementInt("ChangeId", int(guild.changeId));
        DemoGuildPortalWriteAppData(out, DemoGuildAppData(guild));
        // Change ids are unsigned, so passing 0 for a whole notice lets each event through
        // whatever sinceChangeId says. Without lists no Events element is written at all.
        for (EDemoGuildList list : lists)
            DemoGuildPortalWriteEvents(out, guild, list, whole ? 0 : sinceChangeId, now);
        out->EndElement();
    });
}

CDemoGuildPortal::CDemoGuildPortal(CDemoGuilds* guilds, const Guid& userId)
    : m_guilds(guilds), m_userId(userId), m_memberOf(MemberOf()), m_revision(guilds ? guilds->GetRevision() : 0) {}

// The ids keep the order in which GuildsOf gives the guilds, and TakeChanges compares them
// position by position.
std::vector<Guid> CDemoGuildPortal::MemberOf() const {
    std::vector<Guid> ids;
    for (const DemoGuild& guild : m_guilds ? m_guilds->GuildsOf(m_userId) : std::vector<DemoGuild>())
        ids.push_back(guild.id);
    return ids;
}

CDemoGuildPortal::Watch* CDemoGuildPortal::FindWatch(const Guid& groupId) {
    for (Watch& watch : m_watches) {
        if (DemoGuidEqual(watch.groupId, groupId))
            return &watch;
    }
    return nullptr;
}

DemoSocialNotice CDemoGuildPortal::GroupNotice(const DemoGuild& guild, const std::vector<EDemoGuildList>& lists,
                                               bool whole, uint32_t sinceChangeId) const {
    unsigned events = 0;
    for (const DemoGuildEvent& event : guild.events) {
        const bool listed = std::find(lists.begin(), lists.end(), event.list) != lists.end();
        // The whole condition up to the question mark decides between 1 and 0, as the conditional
        // operator binds weaker than the logical ones.
        events += listed && (whole || event.changeId >= sinceChangeId) ? 1 : 0;
    }
    // The log names the counts of members and roles for a whole notice only, although a change
    // carries both lists too.
    const std::string what = whole ? "whole: " + std::to_string(guild.members.size()) + " members, " +
                                         std::to_string(guild.roles.size()) + " roles, "
                                   : std::string("changed: ");
    return DemoSocialNotice{"Group",
                            "GroupInfo",
                            {},
                            DemoGuildPortalGroupInfo(guild, "GroupInfo", lists, whole, sinceChangeId),
                            "group " + DemoLogField(guild.name) + " " + what +
                                std::to_string(DemoGuildAppData(guild).size()) + " app data, lists " +
                                DemoGuildPortalListNames(lists) + " " + std::to_string(events) + " events"};
}

DemoSocialAnswer CDemoGuildPortal::Serve(const DemoSocialRequest& request, const CDemoSocial& social) {
    // In a group request the addressee's id field holds the group's id. Find returns a copy, so
    // the handlers read from this snapshot and make their changes through the store.
    const std::optional<DemoGuild> guild = m_guilds ? m_guilds->Find(request.to.userId) : std::nullopt;
    // An unknown group and one the account is not in get the same refusal. The handlers rely on
    // this membership test and do not repeat it.
    if (!guild || !guild->FindMember(m_userId))
        return DemoGuildPortalRefuse(DEMO_SOCIAL_ERR_NOT_SERVED, "not served: the account is in no such group");
    if (request.path == "Group/SetWatch")
        return SetWatch(request, *guild);
    if (request.path == "Group/GetGroupInfo")
        return DemoSocialAnswer{
            0,
            DemoGuildPortalGroupInfo(*guild, "Reply", {}, true, 0),
            "group " + DemoLogField(guild->name) + " of " + std::to_string(guild->members.size()) + " members",
            {}};
    // Leaving must be tested before the general role change, since both come by the same path and
    // SetRole would treat it as giving a role.
    if (request.path == "Group/SetRole" && DemoGuidEqual(request.userId, m_userId) &&
        (request.role.empty() || request.role == kDemoGuildPortalNone))
        return Leave(*guild, social);
    if (request.path == "Group/SetRole")
        return SetRole(request, *guild);
    if (request.path == "Group/Invite")
        return Invite(request, *guild, social);
    return SetRoleData(request, *guild);
}

DemoSocialAnswer CDemoGuildPortal::SetRoleData(const DemoSocialRequest& request, const DemoGuild& guild) {
    std::string why;
    const uint64_t result = m_guilds->Edit(guild.id, m_userId, [&](DemoGuild* changed) {
        // A null pointer marks a request without flags, which keeps it distinct from a request
        // that sets the flags to zero.
        return DemoGuildSetRoleData(changed, m_userId, request.roleName, request.roleRank,
                                    request.hasRoleFlags ? &request.roleFlags : nullptr, &why);
    });
    if (result != DEMO_GUILD_RESULT_SUCCESS)
        return DemoGuildPortalRefuse(DEMO_SOCIAL_ERR_NOT_SERVED, "not served: " + why);
    // The answer brings no notice, and m_revision is not moved forward here, so the next
    // TakeChanges still compares with the revision from before this edit.
    return DemoSocialAnswer{0, std::string(), why, {}};
}

DemoSocialAnswer CDemoGuildPortal::SetWatch(const DemoSocialRequest& request, const DemoGuild& guild) {
    const std::vector<EDemoGuildList> lists = DemoGuildPortalLists(request);
    // A group has at most one watch: the old one goes first, so a new request replaces its lists
    // and does not add to them.
    std::erase_if(m_watches, [&](const Watch& watch) { return DemoGuidEqual(watch.groupId, guild.id); });
    const std::string watched = "watch " + DemoLogField(guild.name) + " parts " + std::to_string(request.parts) +
                                " lists " + DemoGuildPortalListNames(lists);
    // A request with neither parts nor lists ends the watch. Otherwise the parts are just logged,
    // as the notice carries app data, members and rules whichever bits are set.
    if (!request.parts && lists.empty())
        return DemoSocialAnswer{0, std::string(), "unwatched " + DemoLogField(guild.name), {}};
    // The watch starts from the change id of the same snapshot that the whole notice is written
    // from, so a change made after that snapshot is still found by TakeChanges.
    m_watches.push_back(Watch{guild.id, lists, guild.changeId});
    return DemoSocialAnswer{0, std::string(), watched, {GroupNotice(guild, lists, true, 0)}};
}

DemoSocialAnswer CDemoGuildPortal::SetRole(const DemoSocialRequest& request, const DemoGuild& guild) {
    std::string why;
    const uint64_t result = m_guilds->Edit(guild.id, m_userId, [&](DemoGuild* changed) {
        // The acting user comes first and the member whose role changes second; swapping them
        // would apply the change to the wrong person.
        return DemoGuildSetMemberRole(changed, m_userId, request.userId, request.role, &why);
    });
    if (result != DEMO_GUILD_RESULT_SUCCESS)
        return DemoGuildPortalRefuse(DEMO_SOCIAL_ERR_NOT_SERVED, "not served: " + why);
    return DemoSocialAnswer{0, std::string(), why, {}};
}

// A known user who is no member yet joins as invited; the scripted
// friend and the world's other accounts are known, nobody else.
DemoSocialAnswer CDemoGuildPortal::Invite(const DemoSocialRequest& request, const DemoGuild& guild,
                                          const CDemoSocial& social) {
    const std::string asked = DemoLogField(request.userName.empty() ? DemoGuildGuidText(request.userId) : request.userName);
    // The user can be given by id or by name, and both are passed to the search.
    const DemoAccount* account = DemoWorldFindPortalUser(social.GetWorld(), request.userId, request.userName);
    if (!account)
        return DemoGuildPortalRefuse(DEMO_SOCIAL_ERR_UNKNOWN_USER, "no such user " + asked);
    DemoGuildMember invitee{account->userId, "kx2:" + DemoWorldPortalName(*account), kDemoGuildPortalInvited};
    // Both tests are made inside the edit, on the guild being changed and not on the snapshot,
    // which another connection's invitation may have outdated. The return type is spelled out so
    // that the result constants come back as plain codes.
    const uint64_t result = m_guilds->Edit(guild.id, m_userId, [&](DemoGuild* changed) -> uint64_t {
        if (changed->FindMember(invitee.userId))
            return DEMO_GUILD_RESULT_NAME_TAKEN;
        // A guild that already holds exactly DEMO_GUILD_MEMBERS members is full, and invited users
        // count.
        if (changed->members.size() >= DEMO_GUILD_MEMBERS)
            return DEMO_GUILD_RESULT_FULL;
        changed->members.push_back(invitee);
        return DEMO_GUILD_RESULT_SUCCESS;
    });
    // Within this method the code for a taken name means that the user is already in the guild,
    // whatever his role there.
    if (result == DEMO_GUILD_RESULT_NAME_TAKEN)
        return DemoGuildPortalRefuse(DEMO_SOCIAL_ERR_BAD_REQUEST, DemoLogField(invitee.userName) + " is a member already");
    if (result != DEMO_GUILD_RESULT_SUCCESS)
        return DemoGuildPortalRefuse(DEMO_SOCIAL_ERR_NOT_SERVED, "not served: the guild is full");
    return DemoSocialAnswer{0, std::string(), "invited " + DemoLogField(invitee.userName) + " into " + DemoLogField(guild.name), {}};
}

DemoSocialAnswer CDemoGuildPortal::Leave(const DemoGuild& guild, const CDemoSocial& social) {
    if (!m_guilds->Leave(guild.id, m_userId))
        return DemoGuildPortalRefuse(DEMO_SOCIAL_ERR_UNKNOWN_USER, "not a member");
    // The watch ends with the membership, or it would stay in the list for a group the account has
    // left.
    std::erase_if(m_watches, [&](const Watch& watch) { return DemoGuidEqual(watch.groupId, guild.id); });
    // Membership and revision are both brought up to date here, so TakeChanges does not announce
    // this departure a second time; the notice for it is added below.
    m_memberOf = MemberOf();
    m_revision = m_guilds->GetRevision();
    const std::optional<DemoGuild> left = m_guilds->Find(guild.id);
    std::vector<DemoSocialNotice> notices;
    // Built from the guild as it is after the departure, so the member list no longer has the
    // account. If the store no longer finds the guild, this notice is left out.
    if (left)
        notices.push_back(GroupNotice(*left, {}, true, 0));
    notices.push_back(social.OwnNotice("user " + social.GetOwnName() + " left " + DemoLogField(guild.name)));
    return DemoSocialAnswer{0, std::string(), "left " + DemoLogField(guild.name), std::move(notices)};
}

std::vector<DemoSocialNotice> CDemoGuildPortal::TakeChanges(const CDemoSocial& social) {
    std::vector<DemoSocialNotice> notices;
    // The revision is one number for the whole store, so an idle connection returns here without
    // looking at a single guild.
    if (!m_guilds || m_guilds->GetRevision() == m_revision)
        return notices;
    // The revision is taken before the guilds are read. A change that arrives during the reading
    // then makes the numbers differ at the next call and is not missed.
    m_revision = m_guilds->GetRevision();
    const std::vector<Guid> memberOf = MemberOf();
    // The sizes are compared first because this form of std::equal expects the second range to be
    // at least as long as the first.
    if (memberOf.size() != m_memberOf.size() ||
        !std::equal(memberOf.begin(), memberOf.end(), m_memberOf.begin(), DemoGuidEqual)) {
        m_memberOf = memberOf;
        notices.push_back(
            social.OwnNotice("user " + social.GetOwnName() + " in " + std::to_string(memberOf.size()) + " guilds"));
    }
    for (Watch& watch : m_watches) {
        const std::optional<DemoGuild> guild = m_guilds->Find(watch.groupId);
        // A guild that is gone, unchanged or without this account is skipped, but its watch stays,
        // so notices resume if the account becomes a member again.
        if (!guild || guild->changeId == watch.sentChangeId || !guild->FindMember(m_userId))
            continue;
        notices.push_back(GroupNotice(*guild, watch.lists, false, watch.sentChangeId));
        // Moved forward after the notice is built, which still needs the old value: with 5 sent
        // and the guild at 7, the notice takes events from 5 on, and then 7 is remembered.
        watch.sentChangeId = guild->changeId;
    }
    return notices;
}
