/*
 * Builds the demo world's guild from its accounts and holds the guilds while the servers run.
 * DemoGuildOfWorld fills one DemoGuild with roles, members, stock and history, and the CDemoGuilds
 * constructor takes it over. From then on the list is reached only under m_lock: readers get
 * copies, and writers look the guild up, change it in place and raise both its change id and the
 * shared revision. The free functions between them turn a guild's fields into the keys, scopes and
 * text values the portal sends.
 */
#include "Apps/DemoServers/DemoGuild.h"

#include "Apps/DemoServers/DemoGuildBank.h"
#include "Apps/DemoServers/DemoGuildInfluence.h"
#include "Apps/DemoServers/DemoGuildWorld.h"
#include "Apps/DemoServers/DemoScripted.h"
#include "Core/Basics/GuidText.h"
#include "Core/Basics/Str.h"
#include "Services/Base64/Base64.h"
#include "Services/PortalHelpers/PortalHelpers.h"

#include <algorithm>
#include <cstring>

namespace {

// The scope of guild-wide entries. The second constant, with the colon, is the prefix of a
// member's user name and not a scope.
constexpr char kDemoGuildScope[] = "kx2";
constexpr char kDemoGuildUserScope[] = "kx2:";

// The world guild's ranks: the world's rank words, the portal roles. The
// leader holds the permissions 1 to 6 (DemoGuildRoles.h), the officer
// deposits, queues upgrades and sets the message of the day.
struct DemoGuildRank {
    const char* word;
    DemoGuildRole role;
};
// The order matters: Create pairs entry 0 to 2 with the three role names of a creation and makes
// entry 0 the creator's role, and DemoGuildOfWorld gives the strangers entry 2.
const DemoGuildRank kDemoGuildRanks[DEMO_GUILD_ROLES] = {
    {"leader",
     {"Flamewarden", 1,
      PORTAL_GROUP_FLAG_ADMIN | PORTAL_GROUP_FLAG_DESIGN | PORTAL_GROUP_FLAG_LISTEN | PORTAL_GROUP_FLAG_TALK, 7,
      "fg=="}},
    {"officer",
     {"Ember Knight", 2, PORTAL_GROUP_FLAG_DESIGN | PORTAL_GROUP_FLAG_LISTEN | PORTAL_GROUP_FLAG_TALK, 1, "LA=="}},
    {"member", {"Kindling", 3, PORTAL_GROUP_FLAG_LISTEN | PORTAL_GROUP_FLAG_TALK, 3, "AA=="}},
};

// The world guild's members who never sign in.
struct DemoGuildStranger {
    // Parsed with GuidFromStr when the world's guild is made.
    const char* id;
    // Holds the "kx2:" prefix already, so it is stored as it stands, unlike an account's name,
    // which DemoGuildMemberOf prefixes.
    const char* name;
};
constexpr DemoGuildStranger kDemoGuildStrangers[] = {
    {"5B1E7C92-0A4D-4C3B-8E6F-19D2A7B4C8E1", "kx2:Seren.2210"},
    {"A4D82F6E-3C1B-4F7A-9D05-6E8B2C1F7A93", "kx2:Tovald.7391"},
};

constexpr char kDemoGuildMotd[] = "Muster at the Lowlands keep at dusk. Bring banners and a full quiver.";
constexpr char kDemoGuildWelcome[] = "Welcome to the Order. Mind the embers.";
// Background 1 and foreground 2 of the emblem lists, tinted Clay,
// Lemonade and Abyss.
constexpr DemoGuildEmblem kDemoGuildEmblem = {1, 2, {12, 11, 1}, 0};
constexpr int64_t kDemoGuildInfluence = 12500;
// Indexed by research category, so the portal sees upgrade_level_0 as 2 and upgrade_level_2 as 3.
constexpr unsigned kDemoGuildResearch[DEMO_GUILD_RESEARCH_CATEGORIES] = {2, 1, 3, 0};
// The Guild Vault built and held; its expansion in the build queue.
constexpr uint16_t kDemoGuildVault = 1;
constexpr uint16_t kDemoGuildVaultExpansion = 2;
// The leader's donation in the influence history: Minor Healing Potions.
constexpr uint32_t kDemoGuildDonatedItem = 103;

// Indexed by the value of EDemoGuildList, so both must keep the same order: MOTD is 2 and finds
// "motd".
const char* const kDemoGuildListNames[DEMO_GUILD_LISTS] = {"inf_combined", "influence", "motd", "upgrades"};

// With shard 12 this gives "kx2.12".
std::string DemoGuildShardScope() {
    return std::string(kDemoGuildScope) + "." + std::to_string(DEMO_GUILD_SHARD);
}


// The role is held by name, not by index or rank, so it must equal the name of one of the guild's
// roles for the exact FindRole to find it.
DemoGuildMember DemoGuildMemberOf(const DemoAccount& account, const std::string& role) {
    return DemoGuildMember{account.userId, kDemoGuildUserScope + DemoWorldPortalName(account), role};
}

// A text as UTF-8 without its control characters, cut to chars units.
std::string DemoGuildFitText(const std::u16string& text, size_t chars) {
    // The cut counts UTF-16 units before the conversion, so the UTF-8 result can hold more bytes
    // than chars. A control character becomes one space, which keeps the length: "a", tab, "b"
    // gives "a b".
    std::u16string kept = text.substr(0, chars);
    const auto control = [](char16_t unit) { return unit < u' '; };
    std::replace_if(kept.begin(), kept.end(), control, u' ');
    return DemoScriptedUtf8(kept);
}

// An empty text counts as blank too, since all_of holds for an empty range. Create relies on this
// to refuse missing names.
bool DemoGuildIsBlank(const std::u16string& text) {
    return std::all_of(text.begin(), text.end(), [](char16_t unit) { return unit <= u' '; });
}

// Ignores case, so "EMBR" and "embr" clash as tags.
bool DemoGuildSameText(const std::u16string& a, const std::u16string& b) {
    return StrCmpI(a.c_str(), b.c_str()) == 0;
}

// The world guild's history: two messages of the day, influence gained
// (a summary and the leader's donation), and the vault and its expansion bought.
void DemoGuildAddHistory(DemoGuild* guild, const Guid& leader, const Guid& officer,
                         std::chrono::system_clock::time_point now) {
    using std::chrono::hours;
    // The influence event names the member by the Base64 of the raw GUID bytes, while the upgrade
    // and message events use the GUID's text form.
    const std::string leaderId = DemoGuildBase64(&leader, sizeof(leader));
    // Events are added from the oldest to the newest, because DemoGuildAddEvent drops from the
    // front and hands out rising change ids. The six calls here take six ids in a row.
    DemoGuildAddEvent(guild, EDemoGuildList::UPGRADES, now - hours(72),
                      "1;" + std::to_string(kDemoGuildVault) + ";0;-100;" + DemoGuildGuidText(leader));
    DemoGuildAddEvent(guild, EDemoGuildList::MOTD, now - hours(48), DemoGuildMotdValue(leader, kDemoGuildWelcome));
    DemoGuildAddEvent(guild, EDemoGuildList::INF_COMBINED, now - hours(24), "1;1;3;150;2;1;40;");
    DemoGuildAddEvent(guild, EDemoGuildList::INFLUENCE, now - hours(2), "1;6;" + std::to_string(kDemoGuildDonatedItem) + ";50;0;" + leaderId + ";");
    DemoGuildAddEvent(guild, EDemoGuildList::UPGRADES, now - hours(1),
                      "1;" + std::to_string(kDemoGuildVaultExpansion) + ";0;-200;" + DemoGuildGuidText(officer));
    DemoGuildAddEvent(guild, EDemoGuildList::MOTD, now - hours(1), DemoGuildMotdValue(officer, kDemoGuildMotd));
}

}  // namespace

// Encodes into a buffer sized for the terminator, then cuts the terminator off. The max with 1
// keeps the subtraction from wrapping: a returned count of 0 gives an empty text, not a huge size.
// Sixteen bytes give 24 characters.
std::string DemoGuildBase64(const void* bytes, unsigned count) {
    std::string text(size_t(Base64EncodeSize(count)), '\0');
    // The count holds the terminator.
    text.resize(std::max(Base64Encode(bytes, count, text.data(), unsigned(text.size())), 1u) - 1);
    return text;
}

void DemoGuildAddEvent(DemoGuild* guild, EDemoGuildList list, std::chrono::system_clock::time_point at,
                       std::string value) {
    // Room is made before the push, so a list of 100 loses its oldest event and stays at 100. The
    // limit is shared by the four history lists of a guild, so many events of one list can push
    // out those of another.
    if (guild->events.size() >= DEMO_GUILD_EVENTS)
        guild->events.erase(guild->events.begin());
    // The event takes the current id and leaves the next one in the guild. A new guild starts at
    // 1, so its first event carries 1 and the guild then stands at 2.
    guild->events.push_back(DemoGuildEvent{list, guild->changeId++, at, std::move(value)});
}

// The lookup for names that come as UTF-16 text: it ignores case and lets the caller change the
// role. The pointer lasts only until the roles vector changes.
DemoGuildRole* DemoGuild::FindRole(const std::u16string& name) {
    for (DemoGuildRole& role : roles) {
        if (DemoGuildSameText(DemoScriptedWide(role.name), name))
            return &role;
    }
    return nullptr;
}

// The lookup for names stored in the guild itself, such as a member's role: an exact,
// case-sensitive match.
const DemoGuildRole* DemoGuild::FindRole(const std::string& name) const {
    for (const DemoGuildRole& role : roles) {
        if (role.name == name)
            return &role;
    }
    return nullptr;
}

// Doubles as the membership test of the CDemoGuilds methods. The pointer goes stale when the
// members vector changes.
const DemoGuildMember* DemoGuild::FindMember(const Guid& userId) const {
    for (const DemoGuildMember& member : members) {
        if (DemoGuidEqual(member.userId, userId))
            return &member;
    }
    return nullptr;
}

std::string DemoGuildGuidText(const Guid& id) {
    // A hyphenated GUID takes 36 characters, or 38 in braces, so 40 leaves room for the terminator
    // either way.
    char text[40];
    GuidFormat(text, sizeof(text), id);
    return text;
}

// The text goes last and is not escaped, so a semicolon in it is passed on as it is.
std::string DemoGuildMotdValue(const Guid& author, const std::string& text) {
    return "1;" + DemoGuildGuidText(author) + ";" + text;
}

// The flags go before the colors here, although the struct keeps them last. The world's emblem
// gives "1,2,0,12,11,1".
std::string DemoGuildEmblemValue(const DemoGuildEmblem& emblem) {
    return std::to_string(emblem.background) + "," + std::to_string(emblem.foreground) + "," +
           std::to_string(emblem.flags) + "," + std::to_string(emblem.colors[0]) + "," +
           std::to_string(emblem.colors[1]) + "," + std::to_string(emblem.colors[2]);
}

// A guild without an emblem gets no emblem entry at all, while the message, tag, influence and
// each research level are sent even when empty or 0. Tech entries carry the upgrade id in their
// key, one for each element of guild.tech.
std::vector<DemoGuildEntry> DemoGuildAppData(const DemoGuild& guild) {
    std::vector<DemoGuildEntry> entries;
    if (guild.emblem)
        entries.push_back({"emblem", kDemoGuildScope, DemoGuildEmblemValue(*guild.emblem)});
    entries.push_back({"motd", kDemoGuildScope, DemoGuildMotdValue(guild.motdAuthor, guild.motd)});
    entries.push_back({"tag", kDemoGuildScope, "1;" + DemoScriptedUtf8(guild.tag)});
    const std::string shard = DemoGuildShardScope();
    entries.push_back({"inf_available", shard, std::to_string(guild.influence)});
    for (unsigned category = 0; category < DEMO_GUILD_RESEARCH_CATEGORIES; ++category)
        entries.push_back(
            {"upgrade_level_" + std::to_string(category), shard, std::to_string(guild.research[category])});
    for (const DemoGuildTech& tech : guild.tech)
        entries.push_back({"tech_inventory_" + std::to_string(tech.upgradeId), shard, std::to_string(tech.count)});
    return entries;
}

std::vector<DemoGuildEntry> DemoGuildRoleAppData(const DemoGuildRole& role) {
    return {{"icon", kDemoGuildScope, std::to_string(role.icon)}, {"permissions", kDemoGuildScope, role.permissions}};
}

const char* DemoGuildListName(EDemoGuildList list) {
    // The modulo keeps a value outside the enum within the table: 5 would read entry 1.
    return kDemoGuildListNames[unsigned(list) % DEMO_GUILD_LISTS];
}

std::string DemoGuildListScope(EDemoGuildList list) {
    // Only the message of the day belongs to the whole guild; the other lists are kept by shard.
    return list == EDemoGuildList::MOTD ? std::string(kDemoGuildScope) : DemoGuildShardScope();
}

// Name and scope must both fit: "motd" with "kx2" is found, "motd" with "kx2.12" is not. On false,
// *list keeps its old value.
bool DemoGuildListOf(const std::string& type, const std::string& scope, EDemoGuildList* list) {
    for (unsigned index = 0; index < DEMO_GUILD_LISTS; ++index) {
        const auto candidate = EDemoGuildList(index);
        if (type == kDemoGuildListNames[index] && scope == DemoGuildListScope(candidate)) {
            *list = candidate;
            return true;
        }
    }
    return false;
}

// Membership comes from the accounts' rank words; an account whose word fits no rank is left out.
// The leader and officer found on the way sign the history, the message of the day and the vault's
// stock.
std::optional<DemoGuild> DemoGuildOfWorld(const DemoWorld& world, std::chrono::system_clock::time_point now) {
    DemoGuild guild;
    GuidFromStr(DEMO_GUILD_ID, &guild.id);
    guild.name = DEMO_GUILD_NAME;
    guild.tag = DEMO_GUILD_TAG;
    for (const DemoGuildRank& rank : kDemoGuildRanks)
        guild.roles.push_back(rank.role);
    Guid leader{};
    Guid officer{};
    for (const DemoAccount& account : world.accounts) {
        const std::string word = DemoGuildWorldRankOf(world, account.name);
        for (const DemoGuildRank& rank : kDemoGuildRanks) {
            if (word != rank.word)
                continue;
            guild.members.push_back(DemoGuildMemberOf(account, rank.role.name));
            // Only the first account of rank 1 and the first of rank 2 are kept; later ones join
            // as members but sign nothing.
            Guid* first = rank.role.rank == 1 ? &leader : rank.role.rank == 2 ? &officer : nullptr;
            if (first && DemoGuidIsZero(*first))
                *first = account.userId;
        }
    }
    // Tested before the strangers are added, since with them the list would never be empty.
    if (guild.members.empty())
        return std::nullopt;
    for (const DemoGuildStranger& stranger : kDemoGuildStrangers) {
        DemoGuildMember member{{}, stranger.name, kDemoGuildRanks[2].role.name};
        GuidFromStr(stranger.id, &member.userId);
        guild.members.push_back(member);
    }
    if (DemoGuidIsZero(leader))
        leader = guild.members.front().userId;
    if (DemoGuidIsZero(officer))
        officer = leader;
    guild.motdAuthor = officer;
    guild.motd = kDemoGuildMotd;
    guild.emblem = kDemoGuildEmblem;
    guild.influence = kDemoGuildInfluence;
    std::copy(std::begin(kDemoGuildResearch), std::end(kDemoGuildResearch), guild.research);
    DemoGuildInfluenceStock(&guild);
    DemoGuildAddHistory(&guild, leader, officer, now);
    DemoGuildBankStock(&guild, leader, officer, now);
    return guild;
}

// Takes no lock, as no other thread can know the object yet. Without a world guild the list starts
// empty.
CDemoGuilds::CDemoGuilds(std::optional<DemoGuild> worldGuild) {
    if (worldGuild)
        m_guilds.push_back(std::move(*worldGuild));
}

// Returns copies because a pointer into m_guilds would be unprotected once the lock is released,
// and Create can move the elements. A user in no guild gets an empty list.
std::vector<DemoGuild> CDemoGuilds::GuildsOf(const Guid& userId) const {
    std::lock_guard<std::mutex> hold(m_lock);
    std::vector<DemoGuild> guilds;
    for (const DemoGuild& guild : m_guilds) {
        if (guild.FindMember(userId))
            guilds.push_back(guild);
    }
    return guilds;
}

std::optional<DemoGuild> CDemoGuilds::Find(const Guid& groupId) const {
    std::lock_guard<std::mutex> hold(m_lock);
    for (const DemoGuild& guild : m_guilds) {
        if (DemoGuidEqual(guild.id, groupId))
            return guild;
    }
    return std::nullopt;
}

// Starts at 1 and rises once for each successful change, so a caller can compare it with the value
// it saw last before copying guilds again.
uint32_t CDemoGuilds::GetRevision() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_revision;
}

// The caller must hold m_lock and drop the pointer before releasing it. Locking here would hang,
// as std::mutex can't be taken twice by one thread.
DemoGuild* CDemoGuilds::FindLocked(const Guid& groupId) {
    for (DemoGuild& guild : m_guilds) {
        if (DemoGuidEqual(guild.id, groupId))
            return &guild;
    }
    return nullptr;
}

// Called with m_lock held, after the change is made. Both counters must move: the guild's own id
// and the revision over all guilds.
void CDemoGuilds::Changed(DemoGuild* guild) {
    ++guild->changeId;
    ++m_revision;
}

uint64_t CDemoGuilds::Create(const DemoGuildMember& creator, const DemoGuildCreation& creation,
                             std::chrono::system_clock::time_point now, Guid* groupId) {
    *groupId = Guid{};
    // These checks read only the arguments and constants, so they run before the lock. A name or
    // tag that is too long is refused here, while a role name that is too long is cut further
    // down.
    if (DemoGuildIsBlank(creation.name) || DemoGuildIsBlank(creation.tag) ||
        creation.name.size() > DEMO_GUILD_NAME_CHARS || creation.tag.size() > DEMO_GUILD_TAG_CHARS ||
        std::any_of(std::begin(creation.roles), std::end(creation.roles),
                    [](const std::u16string& role) { return DemoGuildIsBlank(role); }))
        return DEMO_GUILD_RESULT_BAD_NAME;
    std::lock_guard<std::mutex> hold(m_lock);
    const std::string name = DemoGuildFitText(creation.name, DEMO_GUILD_NAME_CHARS);
    // One clash of either name or tag is enough. This runs before the room check, so a taken name
    // is reported as taken even when the servers are full.
    for (const DemoGuild& guild : m_guilds) {
        if (DemoGuildSameText(DemoScriptedWide(guild.name), creation.name) ||
            DemoGuildSameText(guild.tag, creation.tag))
            return DEMO_GUILD_RESULT_NAME_TAKEN;
    }
    if (m_guilds.size() >= DEMO_GUILD_MAX)
        return DEMO_GUILD_RESULT_FULL;
    DemoGuild guild;
    // The servers' own group ids: 7E000000-0000-4000-8000-<serial>.
    GuidFromStr(("7E000000-0000-4000-8000-" + std::string(12 - std::to_string(m_nextGuild).size(), '0') +
                 std::to_string(m_nextGuild))
                    .c_str(),
                &guild.id);
    // Raised only once the checks have passed, so a refused request uses up no serial. The serial
    // is padded to 12 digits: 1 gives 000000000001.
    ++m_nextGuild;
    guild.name = name;
    guild.tag = creation.tag;
    for (unsigned index = 0; index < DEMO_GUILD_ROLES; ++index) {
        DemoGuildRole role = kDemoGuildRanks[index].role;
        role.name = DemoGuildFitText(creation.roles[index], DEMO_GUILD_ROLE_CHARS);
        guild.roles.push_back(role);
    }
    // Uses the role name after it was cut and cleaned, not the one requested, so that the
    // creator's role can be found by its stored name.
    guild.members.push_back(DemoGuildMember{creator.userId, creator.userName, guild.roles[0].name});
    guild.motdAuthor = creator.userId;
    DemoGuildAddEvent(&guild, EDemoGuildList::MOTD, now, DemoGuildMotdValue(creator.userId, std::string()));
    *groupId = guild.id;
    m_guilds.push_back(std::move(guild));
    // The revision is raised directly instead of through Changed: the guild is new, and its change
    // id has moved already with the event above.
    ++m_revision;
    return DEMO_GUILD_RESULT_SUCCESS;
}

uint64_t CDemoGuilds::SetMotd(const Guid& groupId, const Guid& author, const std::u16string& text,
                              std::chrono::system_clock::time_point now) {
    // Any member may set the message as far as this method goes; it looks at no role. An unknown
    // guild gives the same result as a user who isn't in it.
    std::lock_guard<std::mutex> hold(m_lock);
    DemoGuild* guild = FindLocked(groupId);
    if (!guild || !guild->FindMember(author))
        return DEMO_GUILD_RESULT_NOT_MEMBER;
    guild->motdAuthor = author;
    guild->motd = DemoGuildFitText(text, DEMO_GUILD_MOTD_CHARS);
    DemoGuildAddEvent(guild, EDemoGuildList::MOTD, now, DemoGuildMotdValue(author, guild->motd));
    // The id moves twice for one message: at 10 the event takes 10 and leaves 11, and this call
    // makes it 12.
    Changed(guild);
    return DEMO_GUILD_RESULT_SUCCESS;
}

uint64_t CDemoGuilds::SetEmblem(const Guid& groupId, const Guid& userId, const DemoGuildEmblem& emblem) {
    std::lock_guard<std::mutex> hold(m_lock);
    DemoGuild* guild = FindLocked(groupId);
    if (!guild || !guild->FindMember(userId))
        return DEMO_GUILD_RESULT_NOT_MEMBER;
    guild->emblem = emblem;
    Changed(guild);
    return DEMO_GUILD_RESULT_SUCCESS;
}

// The change runs with m_lock held, so it must not call back into this object. Nothing is rolled
// back when it answers something other than success, so it has to refuse before it touches the
// guild; otherwise the change would stay without a new change id.
uint64_t CDemoGuilds::Edit(const Guid& groupId, const Guid& userId,
                           const std::function<uint64_t(DemoGuild*)>& change) {
    std::lock_guard<std::mutex> hold(m_lock);
    DemoGuild* guild = FindLocked(groupId);
    if (!guild || !guild->FindMember(userId))
        return DEMO_GUILD_RESULT_NOT_MEMBER;
    const uint64_t result = change(guild);
    if (result == DEMO_GUILD_RESULT_SUCCESS)
        Changed(guild);
    return result;
}

bool CDemoGuilds::Leave(const Guid& groupId, const Guid& userId) {
    std::lock_guard<std::mutex> hold(m_lock);
    DemoGuild* guild = FindLocked(groupId);
    if (!guild || !guild->FindMember(userId))
        return false;
    // Removes the member only. A guild whose last member leaves stays in the list, still counts
    // towards DEMO_GUILD_MAX and keeps its name and tag taken.
    std::erase_if(guild->members, [&](const DemoGuildMember& member) { return DemoGuidEqual(member.userId, userId); });
    Changed(guild);
    return true;
}
