/*
 * Decodes the client's unpacked guild requests into typed values, carries them out on the shared
 * guilds and builds the messages that answer them. One table of known ids decides which
 * definitions are prepared, what name the log shows, whether a request id is present and whether
 * the request is the vault's. DemoGuildDecode fills a DemoGuildRequest, CDemoGuildGame::Receive
 * picks the handler, and the handler works through CDemoGuilds and returns a log result with its
 * answers. What changes over a connection's life is the represented guild: Create and Represent
 * set it, and the handlers for the message of the day, emblem, queue and roles act on it.
 */
#include "Apps/DemoServers/DemoGuildMsg.h"

#include "Apps/DemoServers/DemoGuildInfluence.h"
#include "Apps/DemoServers/DemoGuildRoles.h"
#include "Apps/DemoServers/DemoLog.h"
#include "Apps/DemoServers/DemoMsgStream.h"
#include "Apps/DemoServers/DemoPlayer.h"
#include "Apps/DemoServers/DemoScripted.h"
#include "Game/Char/Cli/ChCliMsg.h"
#include "Game/Guild/Cli/GldCliMsg.h"
#include "Game/Portal/Cli/PlCliMsg.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// The requests the demo reads, by the layouts the client packs them with:
// the guild client's own, and the portal context's for the represented
// group (130).
struct DemoGuildRequestDef {
    uint16_t msgId;
    const char* name;
    // When set, a u32 request id follows the message id and the answer is a 587 that repeats it.
    // When clear there is no id to answer to, so a refusal shows in the log result alone. 171 and
    // 172 do hold a u32 in that place, but it is skipped and not read as an id.
    bool hasRequestId;
    bool vault = false;  // the bank session's
};
// The search takes the first row with a matching id, so ids must stay unique. An id without a row
// has no definition, is not decoded and counts as no vault request, so a new request starts with a
// row here.
const DemoGuildRequestDef kDemoGuildRequests[] = {
    {DEMO_GUILD_REQUEST_BAG_NOTE, "GuildBagNote(74)", false, true},
    {DEMO_GUILD_REQUEST_CREATE, "GuildCreate(129)", true},
    {DEMO_GUILD_REQUEST_REPRESENT, "Represent(130)", false},
    {DEMO_GUILD_REQUEST_MOTD, "GuildSetMotd(151)", true},
    {DEMO_GUILD_REQUEST_QUEUE_UPGRADE, "GuildQueueUpgrade(166)", true},
    {DEMO_GUILD_REQUEST_ACTIVATE_TECH, "GuildActivateTech(168)", true},
    {DEMO_GUILD_REQUEST_ROLE, "GuildRole(171)", false},
    {DEMO_GUILD_REQUEST_PERMISSION, "GuildPermission(172)", false},
    {DEMO_GUILD_REQUEST_DEPOSIT_COINS, "GuildDepositCoins(173)", false, true},
    {DEMO_GUILD_REQUEST_DEPOSIT_ITEM, "GuildDepositItem(174)", false, true},
    {DEMO_GUILD_REQUEST_SWAP_ITEMS, "GuildSwapItems(175)", false, true},
    {DEMO_GUILD_REQUEST_WITHDRAW_COINS, "GuildWithdrawCoins(176)", false, true},
    {DEMO_GUILD_REQUEST_WITHDRAW_ITEM, "GuildWithdrawItem(177)", false, true},
    {DEMO_GUILD_REQUEST_EMBLEM, "GuildSetEmblem(179)", false},
    {DEMO_GUILD_REQUEST_BOOST, "GuildBoostUpgrade(180)", true},
    {DEMO_GUILD_REQUEST_CLOSE_BANK, "GuildCloseBank(181)", false, true},
    {DEMO_GUILD_REQUEST_QUEUE_ORDER, "GuildQueueOrder(182)", true},
};

// The result points into the static table, so it stays valid for the whole run; null means the
// demo does not read this id.
const DemoGuildRequestDef* DemoGuildFindRequest(uint16_t msgId) {
    for (const DemoGuildRequestDef& request : kDemoGuildRequests) {
        if (request.msgId == msgId)
            return &request;
    }
    return nullptr;
}

// The unpacked records' fields lie packed: each is copied out.
template <class T>
T DemoGuildField(const uint8_t* record, size_t offset) {
    // Copying bytes avoids a misaligned read: a u32 after the two-byte id lies at offset 2, where
    // a cast pointer would be undefined behaviour. T must be trivially copyable for the same
    // reason.
    T value;
    std::memcpy(&value, record + offset, sizeof(value));
    return value;
}

// The record begins with the u16 message id, so the first field lies at offset 2.
constexpr size_t kAfterId = sizeof(uint16_t);
// With a u32 request id in between, the next field lies at 2 + 4 = 6.
constexpr size_t kAfterRequest = kAfterId + sizeof(uint32_t);

// The field is a pointer to the text and not the text itself, so it takes a pointer's size in the
// record however long the text is. A null pointer reads as an empty text.
std::u16string DemoGuildText(const uint8_t* record, size_t offset, size_t chars) {
    const auto* text = DemoGuildField<const char16_t*>(record, offset);
    return text ? DemoMsgText(text, chars) : std::u16string();
}

// With 8-byte pointers the name's pointer lies at 6, the tag's at 14 and the role array's at 22;
// the sums with sizeof keep this right for other pointer sizes.
void DemoGuildDecodeCreate(const uint8_t* record, DemoGuildCreation* creation) {
    const size_t name = kAfterRequest;
    const size_t tag = name + sizeof(const char16_t*);
    const size_t roles = tag + sizeof(const char16_t*);
    creation->name = DemoGuildText(record, name, DEMO_GUILD_NAME_CHARS);
    creation->tag = DemoGuildText(record, tag, DEMO_GUILD_TAG_CHARS);
    // The roles take two steps: the record points to an array, and each of its entries points to
    // one text. A null array leaves the role names as the caller's reset left them, empty.
    const auto* items = DemoGuildField<const uint8_t*>(record, roles);
    for (unsigned index = 0; items && index < DEMO_GUILD_ROLES; ++index)
        creation->roles[index] = DemoGuildText(items, index * sizeof(const char16_t*), DEMO_GUILD_ROLE_CHARS);
}

// 179 has no request id, so its fields start at offset 2: background at 2, foreground at 4, the
// pointer to the colours at 6, and the flags behind that pointer, at 14 when pointers take 8
// bytes.
void DemoGuildDecodeEmblem(const uint8_t* record, DemoGuildEmblem* emblem) {
    emblem->background = DemoGuildField<uint16_t>(record, kAfterId);
    emblem->foreground = DemoGuildField<uint16_t>(record, kAfterId + 2);
    // The colours lie in an array of their own; if its pointer is null the emblem keeps its
    // default colours.
    const auto* colors = DemoGuildField<const uint8_t*>(record, kAfterId + 4);
    for (unsigned index = 0; colors && index < DEMO_GUILD_COLORS; ++index)
        emblem->colors[index] = DemoGuildField<uint16_t>(colors, index * sizeof(uint16_t));
    emblem->flags = DemoGuildField<uint8_t>(record, kAfterId + 4 + sizeof(const uint8_t*));
}

// 173 and 176: a byte, the coins, a byte; 174, 175 and 177: four bytes;
// 74: the bag and its note.
void DemoGuildDecodeVault(uint16_t msgId, const uint8_t* record, DemoGuildRequest* request) {
    // The u64 lies unaligned between the two bytes: first byte at 2, coins at 3 to 10, second byte
    // at 11.
    if (msgId == DEMO_GUILD_REQUEST_DEPOSIT_COINS || msgId == DEMO_GUILD_REQUEST_WITHDRAW_COINS) {
        request->bytes[0] = DemoGuildField<uint8_t>(record, kAfterId);
        request->coins = DemoGuildField<uint64_t>(record, kAfterId + 1);
        request->bytes[1] = DemoGuildField<uint8_t>(record, kAfterId + 1 + sizeof(uint64_t));
    } else if (msgId == DEMO_GUILD_REQUEST_BAG_NOTE) {
        request->bytes[0] = DemoGuildField<uint8_t>(record, kAfterId);
        request->note = DemoGuildText(record, kAfterId + 1, DEMO_GUILD_BAG_NOTE_CHARS);
    } else {
        // Any vault id not tested above is read as four plain bytes from offset 2 on, so a request
        // with another layout needs its own branch before this one.
        std::memcpy(request->bytes, record + kAfterId, sizeof(request->bytes));
    }
}

// 182: the count of words, then the words.
void DemoGuildDecodeOrder(const uint8_t* record, DemoGuildRequest* request) {
    // The count is a single byte at offset 6 and the pointer to the words follows at 7.
    const uint8_t count = DemoGuildField<uint8_t>(record, kAfterRequest);
    const auto* words = DemoGuildField<const uint8_t*>(record, kAfterRequest + 1);
    // The loop ends at the sent count or at DEMO_GUILD_QUEUE_MAX, whichever comes first, so words
    // beyond the maximum are dropped without an error. The words are appended, which relies on
    // DemoGuildDecode having emptied the request before.
    for (unsigned index = 0; words && index < count && index < DEMO_GUILD_QUEUE_MAX; ++index)
        request->order.push_back(DemoGuildField<uint16_t>(words, index * sizeof(uint16_t)));
}

// 171 {0, byte icon, new name, role name}, 172 {0, byte enabled,
// permission id, role name}.
void DemoGuildDecodeRole(uint16_t msgId, const uint8_t* record, DemoGuildRequest* request) {
    // Both layouts have one byte at offset 6, so their second field starts at 7. For 171 that is
    // the new name's pointer, with the role name's at 15 when pointers take 8 bytes; for 172 it is
    // the u32 permission id, with the role name's pointer at 11.
    const size_t second = kAfterRequest + 1;
    if (msgId == DEMO_GUILD_REQUEST_ROLE) {
        request->icon = DemoGuildField<uint8_t>(record, kAfterRequest);
        request->newName = DemoGuildText(record, second, DEMO_GUILD_ROLE_CHARS);
        request->roleName = DemoGuildText(record, second + sizeof(const char16_t*), DEMO_GUILD_ROLE_CHARS);
        return;
    }
    // Any byte other than zero counts as giving the permission.
    request->enabled = DemoGuildField<uint8_t>(record, kAfterRequest) != 0;
    request->permissionId = DemoGuildField<uint32_t>(record, second);
    request->roleName = DemoGuildText(record, second + sizeof(uint32_t), DEMO_GUILD_ROLE_CHARS);
}

std::string DemoGuildLogText(const std::u16string& text) {
    return DemoLogField(DemoScriptedUtf8(text));
}

std::string DemoGuildRequestText(const DemoGuildRequest& request) {
    return "request " + std::to_string(request.requestId);
}

std::string DemoGuildEmblemText(const DemoGuildEmblem& emblem) {
    return "emblem " + DemoGuildEmblemValue(emblem);
}

DemoMsgOut DemoGuildGroupMsg(uint16_t msgId, const char* name, const Guid& groupId, const std::string& result) {
    // The chained call works on a temporary writer, so its contents are moved into the message
    // before the statement ends.
    return {name, std::move(CDemoMsgWriter(msgId).Raw(&groupId, sizeof(groupId))), "ok " + result};
}

}  // namespace

MsgFieldDef* DemoGuildClientDef(uint16_t msgId) {
    // The table is asked first, so an id that the client's definitions know but the demo does not
    // read still gives null.
    const DemoGuildRequestDef* request = DemoGuildFindRequest(msgId);
    if (!request)
        return nullptr;
    // The guild client's definitions have precedence; the portal context's are the fallback that
    // 130 needs.
    MsgFieldDef* guildDef = GldCliMsgDef(msgId);
    return guildDef ? guildDef : PlCliMsgDef(msgId);
}

// An unlisted id still gets a usable name, 200 for example gives "Message200", so callers need not
// check for one.
std::string DemoGuildClientName(uint16_t msgId) {
    const DemoGuildRequestDef* request = DemoGuildFindRequest(msgId);
    return request ? request->name : "Message" + std::to_string(msgId);
}

// Goes through the same lookup as the decoding side, so the definitions prepared here are the ones
// handed out later. A row without a definition in either table is skipped.
void DemoGuildPrepareTables() {
    for (const DemoGuildRequestDef& request : kDemoGuildRequests) {
        if (MsgFieldDef* def = DemoGuildClientDef(request.msgId))
            MsgDefPrepare(def);
    }
}

// On false the caller's request is left as it was, since both checks come before the reset. The
// record must be the unpacked form of this very msgId, because the offsets are chosen by the id
// alone.
bool DemoGuildDecode(uint16_t msgId, const uint8_t* record, DemoGuildRequest* request) {
    const DemoGuildRequestDef* known = DemoGuildFindRequest(msgId);
    if (!known || !record)
        return false;
    *request = DemoGuildRequest{};
    // The reset above matters when a request object is used again: the order is appended to, and
    // null arrays leave their fields untouched, so old values would otherwise remain.
    request->msgId = msgId;
    request->hasRequestId = known->hasRequestId;
    // Without the flag those four bytes belong to other fields; in 179 they are the background and
    // the foreground.
    if (known->hasRequestId)
        request->requestId = DemoGuildField<uint32_t>(record, kAfterId);
    switch (msgId) {
        case DEMO_GUILD_REQUEST_CREATE:
            DemoGuildDecodeCreate(record, &request->creation);
            break;
        case DEMO_GUILD_REQUEST_MOTD:
            request->motd = DemoGuildText(record, kAfterRequest, DEMO_GUILD_MOTD_CHARS);
            break;
        case DEMO_GUILD_REQUEST_EMBLEM:
            DemoGuildDecodeEmblem(record, &request->emblem);
            break;
        case DEMO_GUILD_REQUEST_REPRESENT:
            // The group id lies in the record itself, 16 bytes from offset 2, and not behind a
            // pointer as the texts do.
            std::memcpy(&request->groupId, record + kAfterId, sizeof(request->groupId));
            break;
        case DEMO_GUILD_REQUEST_QUEUE_UPGRADE:
        case DEMO_GUILD_REQUEST_ACTIVATE_TECH:
            request->upgradeId = DemoGuildField<uint16_t>(record, kAfterRequest);
            break;
        case DEMO_GUILD_REQUEST_BOOST:
            request->queueItemId = DemoGuildField<uint8_t>(record, kAfterRequest);
            break;
        case DEMO_GUILD_REQUEST_QUEUE_ORDER:
            DemoGuildDecodeOrder(record, request);
            break;
        case DEMO_GUILD_REQUEST_ROLE:
        case DEMO_GUILD_REQUEST_PERMISSION:
            DemoGuildDecodeRole(msgId, record, request);
            break;
        default:
            // The vault's requests but the close, which has no fields.
            if (known->vault && msgId != DEMO_GUILD_REQUEST_CLOSE_BANK)
                DemoGuildDecodeVault(msgId, record, request);
            break;
    }
    return true;
}

// Tells the caller which requests to hand to the bank session instead of CDemoGuildGame::Receive,
// which refuses them as not served.
bool DemoGuildIsVaultRequest(uint16_t msgId) {
    const DemoGuildRequestDef* request = DemoGuildFindRequest(msgId);
    return request && request->vault;
}

// The request id goes out with variable length, the result as eight raw bytes. The reason is for
// the log and is not sent: request 7 with result 5 and "no player" logs "ok request 7 result 5, no
// player".
DemoMsgOut DemoGuildResultMsg(uint32_t requestId, uint64_t result, const std::string& why) {
    return {"GuildRequestResult(587)",
            std::move(CDemoMsgWriter(DEMO_GUILD_MSG_RESULT).Varint(requestId).Raw(&result, sizeof(result))),
            "ok request " + std::to_string(requestId) + " result " + std::to_string(result) +
                (why.empty() ? std::string() : ", " + why)};
}

// A zero group id is a valid argument and tells the client that the player represents no guild;
// the name is then left out of the log text.
DemoMsgOut DemoGuildPlayerKeyMsg(const Guid& groupId, const std::string& name) {
    CharClient::ChMsgPlayerKey key;
    key.playerId = DEMO_PLAYER_ID;
    std::memcpy(key.key.data(), &groupId, sizeof(groupId));
    std::vector<uint8_t> wire;
    CDemoMsgWriter message(DEMO_GUILD_MSG_PLAYER_KEY);
    // The converted message starts with its own two-byte id, while the writer was already opened
    // with that id. Skipping those bytes keeps the id from appearing twice. If the conversion
    // fails or yields no more than the id, nothing is appended.
    if (CharClient::ChCliMsgToWire(key, &wire) && wire.size() > sizeof(uint16_t))
        message.Raw(wire.data() + sizeof(uint16_t), wire.size() - sizeof(uint16_t));
    return {CharClient::ChCliMsgRecvName(DEMO_GUILD_MSG_PLAYER_KEY), std::move(message),
            "ok player " + std::to_string(DEMO_PLAYER_ID) + " guild " +
                (DemoGuidIsZero(groupId) ? std::string("none") : DemoGuildGuidText(groupId) + " " + name)};
}

DemoMsgOut DemoGuildEmblemMsg(const DemoGuild& guild) {
    // A guild that has never set an emblem is written with a default one. GuildMsgs tests for an
    // emblem before it calls this, so on that path the default is not used.
    const DemoGuildEmblem emblem = guild.emblem.value_or(DemoGuildEmblem{});
    CDemoMsgWriter message(DEMO_GUILD_MSG_EMBLEM);
    message.Raw(&guild.id, sizeof(guild.id)).Word(emblem.background).Word(emblem.foreground);
    for (uint16_t color : emblem.colors)
        message.Word(color);
    message.Byte(emblem.flags);
    return {"GuildEmblem(591)", std::move(message),
            "ok " + DemoLogField(guild.name) + " " + DemoGuildEmblemText(emblem)};
}

// The queue is sent whole, between a begin and an end, even if a single item changed. An empty
// queue still gives two messages, the begin and an end that logs "0 queued".
DemoMsgOuts DemoGuildQueueMsgs(const DemoGuild& guild) {
    DemoMsgOuts out;
    out.push_back(
        DemoGuildGroupMsg(DEMO_GUILD_MSG_QUEUE_BEGIN, "GuildQueueBegin(578)", guild.id, DemoLogField(guild.name)));
    for (const DemoGuildQueued& item : guild.queue) {
        CDemoMsgWriter message(DEMO_GUILD_MSG_QUEUE_ITEM);
        message.Raw(&guild.id, sizeof(guild.id))
            .Byte(item.itemId)
            .Byte(item.index)
            .Word(item.upgradeId)
            .Varint(item.seconds);
        out.push_back({"GuildQueueItem(577)", std::move(message),
                       "ok item " + std::to_string(item.itemId) + " index " + std::to_string(item.index) + " upgrade " +
                           std::to_string(item.upgradeId) + " " + std::to_string(item.seconds) + " s"});
    }
    out.push_back(DemoGuildGroupMsg(DEMO_GUILD_MSG_QUEUE_END, "GuildQueueEnd(576)", guild.id,
                                    std::to_string(guild.queue.size()) + " queued"));
    return out;
}

CDemoGuildGame::CDemoGuildGame(CDemoGuilds* guilds, const DemoGuildMember& player)
    : m_guilds(guilds), m_player(player) {
    // A null store is allowed and leaves the player without a guild; Receive then refuses requests
    // and EntryMsgs gives nothing.
    const std::vector<DemoGuild> own = guilds ? guilds->GuildsOf(player.userId) : std::vector<DemoGuild>();
    // Without a guild of his own the player keeps the zero id, which stands for representing none.
    if (!own.empty())
        m_represented = own.front().id;
}

// The one sequence for entering the game, making a guild and changing the represented one: key,
// tag, emblem if set, queue. With an emblem and two queued items that is 1 + 1 + 1 + 4 = 7
// messages; with neither it is four.
DemoMsgOuts CDemoGuildGame::GuildMsgs(const DemoGuild& guild) const {
    DemoMsgOuts out = {DemoGuildPlayerKeyMsg(guild.id, DemoLogField(guild.name))};
    out.push_back({"GuildTag(588)",
                   std::move(CDemoMsgWriter(DEMO_GUILD_MSG_TAG).Raw(&guild.id, sizeof(guild.id)).String(guild.tag)),
                   "ok " + DemoLogField(guild.name) + " tag " + DemoGuildLogText(guild.tag)});
    if (guild.emblem)
        out.push_back(DemoGuildEmblemMsg(guild));
    for (DemoMsgOut& message : DemoGuildQueueMsgs(guild))
        out.push_back(std::move(message));
    return out;
}

DemoMsgOuts CDemoGuildGame::EntryMsgs() const {
    // The guild is looked up by id at each call, so the messages show its present state, and an id
    // that no longer leads to a guild gives no messages.
    const std::optional<DemoGuild> guild = m_guilds ? m_guilds->Find(m_represented) : std::nullopt;
    return guild ? GuildMsgs(*guild) : DemoMsgOuts();
}

DemoReply CDemoGuildGame::Receive(const DemoGuildRequest& request, bool inGame,
                                  std::chrono::system_clock::time_point now) {
    const std::string name = DemoGuildClientName(request.msgId);
    // This test is what lets the handlers use m_guilds without checking it, so they must not be
    // called around it. A request with an id still gets its 587, so it does not stay unanswered.
    if (!inGame || !m_guilds) {
        DemoReply refused{name, "refused: no player in the game", {}};
        if (request.hasRequestId)
            refused.answers.push_back(DemoGuildResultMsg(request.requestId, DEMO_GUILD_RESULT_NOT_SERVED, "no player"));
        return refused;
    }
    switch (request.msgId) {
        case DEMO_GUILD_REQUEST_CREATE:
            return Create(request, now);
        case DEMO_GUILD_REQUEST_MOTD:
            return SetMotd(request, now);
        case DEMO_GUILD_REQUEST_EMBLEM:
            return SetEmblem(request);
        case DEMO_GUILD_REQUEST_REPRESENT:
            return Represent(request);
        default:
            break;
    }
    switch (request.msgId) {
        case DEMO_GUILD_REQUEST_QUEUE_UPGRADE:
        case DEMO_GUILD_REQUEST_BOOST:
        case DEMO_GUILD_REQUEST_QUEUE_ORDER:
        case DEMO_GUILD_REQUEST_ACTIVATE_TECH:
            return Influence(request, now);
        case DEMO_GUILD_REQUEST_ROLE:
        case DEMO_GUILD_REQUEST_PERMISSION:
            return Roles(request);
        default:
            break;
    }
    // Requests that are decoded but have no handler end here, the vault's among them if the caller
    // did not pass them to the bank session first.
    DemoReply reply{name, "refused: not served by the demo", {}};
    if (request.hasRequestId)
        reply.answers.push_back(DemoGuildResultMsg(request.requestId, DEMO_GUILD_RESULT_NOT_SERVED, "not served"));
    return reply;
}

DemoReply CDemoGuildGame::Create(const DemoGuildRequest& request, std::chrono::system_clock::time_point now) {
    const DemoGuildCreation& creation = request.creation;
    DemoReply reply{DemoGuildClientName(request.msgId),
                    "ok " + DemoGuildRequestText(request) + " name " + DemoGuildLogText(creation.name) + " tag " +
                        DemoGuildLogText(creation.tag) + " roles " + DemoGuildLogText(creation.roles[0]) + "," +
                        DemoGuildLogText(creation.roles[1]) + "," + DemoGuildLogText(creation.roles[2]),
                    {}};
    Guid groupId;
    const uint64_t result = m_guilds->Create(m_player, creation, now, &groupId);
    // The last text covers each code not named before it, so another failure code from
    // CDemoGuilds::Create would need its own branch to be logged rightly.
    const char* why = result == DEMO_GUILD_RESULT_SUCCESS      ? "made, the player its leader"
                      : result == DEMO_GUILD_RESULT_NAME_TAKEN ? "the name or tag is taken"
                      : result == DEMO_GUILD_RESULT_BAD_NAME   ? "an empty or too long name, tag or role"
                                                               : "the servers hold too many guilds";
    reply.answers.push_back(DemoGuildResultMsg(request.requestId, result, why));
    // The new guild is read back from the store, since GuildMsgs needs the stored guild and not
    // the request's fields.
    const std::optional<DemoGuild> made = result == DEMO_GUILD_RESULT_SUCCESS ? m_guilds->Find(groupId) : std::nullopt;
    if (made) {
        // The new guild replaces the one represented so far. Its messages follow the 587 already
        // in the answers, so the client reads the result first.
        m_represented = groupId;
        for (DemoMsgOut& message : GuildMsgs(*made))
            reply.answers.push_back(std::move(message));
    }
    return reply;
}

DemoReply CDemoGuildGame::SetMotd(const DemoGuildRequest& request, std::chrono::system_clock::time_point now) {
    DemoReply reply{DemoGuildClientName(request.msgId),
                    "ok " + DemoGuildRequestText(request) + " text=" + DemoGuildLogText(request.motd),
                    {}};
    // The store decides by the represented guild and the user, so a player who represents none,
    // with the zero id, needs no test here. The game connection gets the result alone; the new
    // text travels by the portal.
    const uint64_t result = m_guilds->SetMotd(m_represented, m_player.userId, request.motd, now);
    const char* why =
        result == DEMO_GUILD_RESULT_SUCCESS ? "set, the portal tells the guild" : "the player represents no guild";
    reply.answers.push_back(DemoGuildResultMsg(request.requestId, result, why));
    return reply;
}

DemoReply CDemoGuildGame::SetEmblem(const DemoGuildRequest& request) {
    DemoReply reply{DemoGuildClientName(request.msgId), "ok " + DemoGuildEmblemText(request.emblem), {}};
    if (m_guilds->SetEmblem(m_represented, m_player.userId, request.emblem) != DEMO_GUILD_RESULT_SUCCESS) {
        // 179 carries no request id, so a refusal sends nothing back and is seen in the log alone.
        reply.result = "refused: the player represents no guild, " + DemoGuildEmblemText(request.emblem);
        return reply;
    }
    // The emblem is read back from the store after the change, so the client is told what is kept
    // there.
    if (const std::optional<DemoGuild> guild = m_guilds->Find(m_represented))
        reply.answers.push_back(DemoGuildEmblemMsg(*guild));
    return reply;
}

DemoReply CDemoGuildGame::Represent(const DemoGuildRequest& request) {
    const std::string name = DemoGuildClientName(request.msgId);
    // Giving up representation needs no membership, so it comes before the lookup, which would
    // find no guild for the zero id.
    if (DemoGuidIsZero(request.groupId)) {
        m_represented = Guid{};
        return DemoReply{name, "ok none", {DemoGuildPlayerKeyMsg(Guid{}, std::string())}};
    }
    const std::optional<DemoGuild> guild = m_guilds->Find(request.groupId);
    // Membership is tested at each request, and on refusal the guild represented before stays in
    // place.
    if (!guild || !guild->FindMember(m_player.userId))
        return DemoReply{name, "refused: the player is in no guild " + DemoGuildGuidText(request.groupId), {}};
    m_represented = guild->id;
    return DemoReply{name, "ok " + DemoGuildGuidText(guild->id) + " " + DemoLogField(guild->name), GuildMsgs(*guild)};
}

DemoReply CDemoGuildGame::Influence(const DemoGuildRequest& request, std::chrono::system_clock::time_point now) {
    const Guid& userId = m_player.userId;
    // This text stands if Edit returns without running the callback; otherwise the called function
    // can replace it with its own reason.
    std::string why = "the player represents no guild";
    std::string asked;
    // The callback holds references to locals of this method, so it must run within the Edit call
    // and may not be kept.
    const uint64_t result = m_guilds->Edit(m_represented, userId, [&](DemoGuild* guild) {
        switch (request.msgId) {
            case DEMO_GUILD_REQUEST_QUEUE_UPGRADE:
                asked = "upgrade " + std::to_string(request.upgradeId);
                return DemoGuildQueueUpgrade(guild, userId, request.upgradeId, now, &why);
            case DEMO_GUILD_REQUEST_BOOST:
                asked = "item " + std::to_string(request.queueItemId);
                return DemoGuildBoostUpgrade(guild, userId, request.queueItemId, now, &why);
            case DEMO_GUILD_REQUEST_QUEUE_ORDER:
                asked = std::to_string(request.order.size()) + " entries";
                return DemoGuildOrderQueue(guild, userId, request.order, now, &why);
            // The default is the tech request 168, which relies on Receive passing just four ids
            // here. Another influence request needs its own case, or it would be carried out as an
            // activation.
            default:
                asked = "upgrade " + std::to_string(request.upgradeId);
                return DemoGuildActivateTech(guild, userId, request.upgradeId, now, &why);
        }
    });
    DemoReply reply{DemoGuildClientName(request.msgId),
                    "ok request " + std::to_string(request.requestId) + (asked.empty() ? "" : " " + asked),
                    {DemoGuildResultMsg(request.requestId, result, why)}};
    const std::optional<DemoGuild> guild = m_guilds->Find(m_represented);
    // The first lookup is repeated after the edit so that the queue sent is the changed one. 166,
    // 180 and 182 are followed by the queue, while activating a tech and failed requests answer
    // with the 587 alone.
    if (result == DEMO_GUILD_RESULT_SUCCESS && guild && request.msgId != DEMO_GUILD_REQUEST_ACTIVATE_TECH) {
        for (DemoMsgOut& message : DemoGuildQueueMsgs(*guild))
            reply.answers.push_back(std::move(message));
    }
    return reply;
}

DemoReply CDemoGuildGame::Roles(const DemoGuildRequest& request) {
    const Guid& userId = m_player.userId;
    std::string why = "the player represents no guild";
    // Receive passes 171 and 172 here, so whatever is not 171 is taken as a permission change.
    const uint64_t result = m_guilds->Edit(m_represented, userId, [&](DemoGuild* guild) {
        return request.msgId == DEMO_GUILD_REQUEST_ROLE
                   ? DemoGuildSetRoleIcon(guild, userId, request.roleName, request.icon, request.newName, &why)
                   : DemoGuildSetPermission(guild, userId, request.roleName, request.permissionId, request.enabled,
                                            &why);
    });
    const std::string name = DemoGuildClientName(request.msgId);
    if (result != DEMO_GUILD_RESULT_SUCCESS)
        return DemoReply{name, "refused: " + why, {}};
    // The text from the role functions describes the outcome on success as well as on failure.
    // Neither case has an answer, as these requests carry no id to answer to.
    return DemoReply{name, "ok " + why + ", the portal tells the guild", {}};
}
