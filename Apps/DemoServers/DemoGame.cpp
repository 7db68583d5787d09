/*
 * Runs one client's game connection, from the join in its connect header through the map load to
 * play. Received bytes go to m_stream, which looks up message definitions with DemoGameClientDef
 * and calls back TakeJoin for the header and Handle for each unpacked record. m_step carries the
 * order of the entry: hello, ready, loading (or character creation), an optional hold, then in the
 * game; requests out of turn are logged and mostly ignored or refused. HandleMapLoaded builds the
 * objects behind combat, inventory, quest and the other features, and the later handlers share
 * them. What happens by time rather than by request goes through the pair GetWaitMilliseconds,
 * which tells how long to sleep, and OnTime, which sends what is due.
 */
#include "Apps/DemoServers/DemoGame.h"

#include "Apps/DemoServers/DemoAgents.h"
#include "Apps/DemoServers/DemoAuth.h"
#include "Apps/DemoServers/DemoCharacter.h"
#include "Apps/DemoServers/DemoCreate.h"
#include "Apps/DemoServers/DemoHero.h"
#include "Apps/DemoServers/DemoInstance.h"
#include "Apps/DemoServers/DemoInventory.h"
#include "Apps/DemoServers/DemoItems.h"
#include "Apps/DemoServers/DemoPlayer.h"
#include "Apps/DemoServers/DemoSkillbar.h"
#include "Game/Agent/AgMsg.h"
#include "Game/Char/Cli/ChCliMsg.h"
#include "Game/Mission/MsnMsg.h"
#include "Game/Mission/MsnState.h"
#include "Game/TimeOfDay/TimeOfDayConst.h"
#include "Game/TimeOfDay/TodCliContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The connection layer's own requests on the game channel.
enum : uint16_t {
    DEMO_GAME_SEND_GOODBYE = 1,
    DEMO_GAME_SEND_FRAME_TIME = 2,
    // The connection layer's server error: the client keeps its record as
    // the connection's error and closes.
    DEMO_GAME_RECV_ERROR = 1,
};

// Where the connect header holds the join's fields.
enum : unsigned {
    // Byte offsets that TakeJoin reads at, so each field has to end within DEMO_GAME_HEADER_BYTES.
    DEMO_GAME_HEADER_JOIN_KEY = 16,
    DEMO_GAME_HEADER_MAP = 24,
    DEMO_GAME_HEADER_ACCOUNT_KEY = 32,
    DEMO_GAME_HEADER_CHARACTER = 48,
    DEMO_GAME_HEADER_USER = 64,
};

// Map 15's rectangle and start point (Apps/MapPack/Maps/Map15.map).
constexpr float DEMO_GAME_MAP15_HALF_SIDE = 6144.0f;

// For MP_MSGID the param is the message id, which DemoGameFindRequest compares; for MP_STRING it
// is the most characters the text may have.
constexpr MsgFieldDef F(uint32_t kind, uint32_t param = 0) {
    return MsgFieldMake(kind, param);
}
// Closes each table below; a table has no other mark of its length.
constexpr MsgFieldDef kDemoGameEnd = MsgFieldMake(MP_END);

// The requests the client sends on the way into a map and while there,
// as the client packs them.
MsgFieldDef s_demoGameGoodbye[] = {F(MP_MSGID, DEMO_GAME_SEND_GOODBYE), kDemoGameEnd};
MsgFieldDef s_demoGameFrameTime[] = {F(MP_MSGID, DEMO_GAME_SEND_FRAME_TIME), F(MP_VARINT), kDemoGameEnd};
MsgFieldDef s_demoGameStepAnswer[] = {F(MP_MSGID, MSN_MSG_SEND_STEP_ANSWER), kDemoGameEnd};
MsgFieldDef s_demoGameReady[] = {F(MP_MSGID, MSN_MSG_SEND_READY), kDemoGameEnd};
MsgFieldDef s_demoGameStepDone[] = {F(MP_MSGID, MSN_MSG_SEND_STEP_DONE), kDemoGameEnd};
MsgFieldDef s_demoGameLoaded[] = {F(MP_MSGID, MSN_MSG_SEND_LOADED), kDemoGameEnd};
MsgFieldDef s_demoGameMapLoaded[] = {F(MP_MSGID, MSN_MSG_SEND_MAP_LOADED), kDemoGameEnd};
MsgFieldDef s_demoGameMapFailed[] = {F(MP_MSGID, MSN_MSG_SEND_MAP_LOAD_FAILED), kDemoGameEnd};
// HandleReady copies the unpacked record into MsnMsgLanguages as it lies in memory, so the order
// and kinds of these fields must match that struct.
MsgFieldDef s_demoGameLanguages[] = {F(MP_MSGID, MSN_MSG_SEND_READY_LANGUAGES), F(MP_BYTE), F(MP_BYTE), kDemoGameEnd};
// Read back as a MsnMsgHello by a plain memory copy in HandleHello: a field added or moved here
// has to be added or moved there too.
MsgFieldDef s_demoGameHello[] = {F(MP_MSGID, MSN_MSG_SEND_HELLO), F(MP_STRING, MSN_MSG_HELLO_CHARS), F(MP_BYTE),
                                 F(MP_BYTE), kDemoGameEnd};
MsgFieldDef s_demoGameTextLanguage[] = {F(MP_MSGID, MSN_MSG_SEND_TEXT_LANGUAGE), F(MP_BYTE), kDemoGameEnd};
MsgFieldDef s_demoGameAudioLanguage[] = {F(MP_MSGID, MSN_MSG_SEND_AUDIO_LANGUAGE), F(MP_BYTE), kDemoGameEnd};

// Holds a non-const pointer, which is what DemoGameClientDef hands on to the stream, so the tables
// above cannot be const.
struct DemoGameRequest {
    MsgFieldDef* def;
    const char* name;
};
// One entry serves the definition lookup, the preparation of the table and the name in the log.
// The number in a name is plain text, not derived from the id, so it has to be kept in step by
// hand.
const DemoGameRequest kDemoGameRequests[] = {
    {s_demoGameGoodbye, "Goodbye"},
    {s_demoGameFrameTime, "FrameTime"},
    {s_demoGameStepAnswer, "StepAnswer(106)"},
    {s_demoGameReady, "Ready(107)"},
    {s_demoGameStepDone, "StepDone(108)"},
    {s_demoGameLoaded, "Loaded(109)"},
    {s_demoGameMapLoaded, "MapLoaded(112)"},
    {s_demoGameMapFailed, "MapLoadFailed(113)"},
    {s_demoGameLanguages, "ReadyLanguages(116)"},
    {s_demoGameHello, "Hello(117)"},
    {s_demoGameTextLanguage, "TextLanguage(118)"},
    {s_demoGameAudioLanguage, "AudioLanguage(119)"},
};

// Compares the param of each table's first field, which works because every table here opens with
// MP_MSGID. An id of another family gives null, and the callers go on to ask the other families.
const DemoGameRequest* DemoGameFindRequest(uint16_t msgId) {
    for (const DemoGameRequest& request : kDemoGameRequests) {
        if (request.def[0].param == msgId)
            return &request;
    }
    return nullptr;
}

// The first family that knows the id supplies the definition, and null means that none does.
// DemoGameMsgName asks in the same order; if the two orders drifted apart, an id known to two
// families could be unpacked as one request and logged as another.
MsgFieldDef* DemoGameClientDef(uint16_t msgId) {
    const DemoGameRequest* request = DemoGameFindRequest(msgId);
    if (request)
        return request->def;
    if (msgId == MSN_MSG_SEND_CHARACTER_CREATE)
        return DemoCreateDef();
    if (MsgFieldDef* chat = DemoChatClientDef(msgId))
        return chat;
    if (MsgFieldDef* inventory = DemoInventoryClientDef(msgId))
        return inventory;
    if (MsgFieldDef* vendor = DemoVendorClientDef(msgId))
        return vendor;
    if (MsgFieldDef* mail = DemoMailClientDef(msgId))
        return mail;
    if (MsgFieldDef* loot = DemoLootClientDef(msgId))
        return loot;
    if (MsgFieldDef* traits = DemoTraitsClientDef(msgId))
        return traits;
    if (MsgFieldDef* guild = DemoGuildClientDef(msgId))
        return guild;
    if (MsgFieldDef* instance = DemoInstanceClientDef(msgId))
        return instance;
    if (MsgFieldDef* story = DemoStoryClientDef(msgId))
        return story;
    if (MsgFieldDef* account = DemoAccountSideClientDef(msgId))
        return account;
    // The agents' requests come before the player's, as they do in the dispatch at the end of
    // Handle.
    MsgFieldDef* agents = DemoAgentsClientDef(msgId);
    return agents ? agents : DemoPlayerClientDef(msgId);
}

// Gives a usable name for any id: one that no family knows becomes "Message" and its number, so id
// 500 would be logged as "Message500".
std::string DemoGameMsgName(uint16_t msgId) {
    if (const DemoGameRequest* request = DemoGameFindRequest(msgId))
        return request->name;
    if (msgId == MSN_MSG_SEND_CHARACTER_CREATE)
        return "CharacterCreate(110)";
    if (DemoChatClientDef(msgId))
        return DemoChatClientName(msgId);
    if (DemoInventoryClientDef(msgId))
        return DemoInventoryClientName(msgId);
    if (DemoVendorClientDef(msgId))
        return DemoVendorClientName(msgId);
    if (DemoMailClientDef(msgId))
        return DemoMailClientName(msgId);
    if (DemoLootClientDef(msgId))
        return DemoLootClientName(msgId);
    if (DemoTraitsClientDef(msgId))
        return DemoTraitsClientName(msgId);
    if (DemoGuildClientDef(msgId))
        return DemoGuildClientName(msgId);
    if (DemoInstanceClientDef(msgId))
        return DemoInstanceClientName(msgId);
    if (DemoStoryClientDef(msgId))
        return DemoStoryClientName(msgId);
    if (DemoAccountSideIsRequest(msgId))
        return DemoAccountSideClientName(msgId);
    if (DemoAgentsClientDef(msgId))
        return DemoAgentsClientName(msgId);
    return DemoPlayerClientDef(msgId) ? DemoPlayerClientName(msgId) : "Message" + std::to_string(msgId);
}

// Copies the bytes out instead of casting the pointer, because a field in a header or record need
// not be aligned for T. T must be trivially copyable, and sizeof(T) bytes must be readable at the
// address.
template <class T>
T DemoGameField(const uint8_t* at) {
    T value;
    memcpy(&value, at, sizeof(T));
    return value;
}

// The hello text of an unpacked 117 as ASCII ('?' for other characters).
std::string DemoGameHelloText(const char16_t* text) {
    std::string result;
    // Works per UTF-16 unit, so a character outside the basic plane, stored as two units, shows as
    // two question marks.
    for (const char16_t unit : DemoMsgText(text, MSN_MSG_HELLO_CHARS))
        result.push_back(unit < 0x80 ? char(unit) : '?');
    return result;
}

std::string DemoGameLanguages(unsigned text, unsigned audio) {
    return "text language " + std::to_string(text) + " audio language " + std::to_string(audio);
}

// Milliseconds until the time point, 0 once it passed.
int DemoGameMsUntil(std::chrono::steady_clock::time_point at) {
    // The cast drops the fraction: with 0.9 ms left the result is 0, so a time counts as reached
    // up to a millisecond early. The wait and the check in OnTime both use this function, so they
    // agree on when the hold and the rail end are due.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(at - std::chrono::steady_clock::now()).count();
    return left > 0 ? int(left) : 0;
}

}  // namespace

// Both maps are squares centred on the origin, with the start in the middle. Map 15 gives the
// rectangle -6144, -6144, 6144, 6144; any id other than DEMO_INSTANCE_MAP gets that same square.
DemoGameStart DemoGameStartOf(uint32_t mapId) {
    const float side = mapId == DEMO_INSTANCE_MAP ? float(DEMO_INSTANCE_MAP_HALF_SIDE) : DEMO_GAME_MAP15_HALF_SIDE;
    return DemoGameStart{mapId, 0.0f, 0.0f, 0, {-side, -side, side, side}, 0.0f};
}

// The character's position is an offset from the map's start: placed at 100, -50 it enters at 100,
// -50 while the start is 0, 0. A character without a placed position enters at the start itself.
DemoGameStart DemoGameStartFor(uint32_t mapId, const DemoCharacter& character) {
    DemoGameStart start = DemoGameStartOf(mapId);
    if (character.position.placed) {
        start.x += character.position.x;
        start.y += character.position.y;
    }
    return start;
}

// A request added to kDemoGameRequests is prepared by the loop. The creation request is not in
// that list, so it needs its own call, as do the families that keep their tables elsewhere.
void DemoGamePrepareTables() {
    for (const DemoGameRequest& request : kDemoGameRequests)
        MsgDefPrepare(request.def);
    MsgDefPrepare(DemoCreateDef());
    DemoChatPrepareTables();
    DemoVendorPrepareTables();
    DemoLootPrepareTables();
    DemoMailPrepareTables();
    DemoGuildPrepareTables();
    DemoInstancePrepareTables();
    DemoStoryPrepareTables();
    DemoAccountSidePrepareTables();
}

// Both callbacks capture this, so the connection must stay at one address for as long as m_stream
// can call them; a moved or copied object would leave them pointing at the old one.
CDemoGameConnection::CDemoGameConnection(unsigned connection, const DemoServiceContext& context, FDemoSend send)
    : m_context(context),
      m_stream(DemoMsgStreamSide{DEMO_GAME_SERVICE, DEMO_GAME_HEADER_BYTES, DemoGameClientDef, DemoGameMsgName},
               connection, context.log, std::move(send),
               [this](const std::vector<uint8_t>& header) { return TakeJoin(header); },
               [this](uint16_t msgId, const uint8_t* record) { return Handle(msgId, record); }) {}

void CDemoGameConnection::Log(const char* direction, const std::string& message, const std::string& result) {
    m_stream.Log(direction, message, result);
}

bool CDemoGameConnection::Receive(const void* data, size_t bytes) {
    return m_stream.Receive(data, bytes);
}

// The join of the connect header: the redirect's, offered with the same
// login's account key, the character and the portal user.
StsErrorPacked CDemoGameConnection::TakeJoin(const std::vector<uint8_t>& header) {
    // Everything the client claims is gathered first and judged as a whole by Take; nothing from
    // the header reaches the members before the offer is accepted.
    DemoJoinOffer offer;
    offer.joinKey = DemoGameField<uint32_t>(header.data() + DEMO_GAME_HEADER_JOIN_KEY);
    offer.mapId = DemoGameField<uint32_t>(header.data() + DEMO_GAME_HEADER_MAP);
    memcpy(offer.accountKey, header.data() + DEMO_GAME_HEADER_ACCOUNT_KEY, sizeof(offer.accountKey));
    memcpy(offer.characterId, header.data() + DEMO_GAME_HEADER_CHARACTER, sizeof(offer.characterId));
    memcpy(&offer.userId, header.data() + DEMO_GAME_HEADER_USER, sizeof(offer.userId));
    DemoJoin join;
    // On a refusal the method returns before m_step, m_join or any other member is set. On success
    // the values used from here on come from the issued join, not from the header.
    if (!m_context.joins->Take(offer, &join)) {
        Log(DEMO_LOG_RECV, "Join", "refused: no join of a redirect for this header, map " + std::to_string(offer.mapId));
        // The last field carries this source line, which tells the refusal apart from other errors
        // of the same module.
        return StsErrorPacked{int16_t(DEMO_GAME_ERR_JOIN_REFUSED), DEMO_GAME_SERVER, DEMO_GAME_MODULE,
                              int16_t(__LINE__)};
    }
    m_player = join.gameType == MSN_GAME_TYPE_CHARCREATE
                   ? "account=" + DemoLogField(join.account) + " character creation"
                   : "account=" + DemoLogField(join.account) + " character=" +
                         DemoLogField(DemoCharacterNameText(join.character));
    m_mapId = join.mapId;
    // Has to precede the mail and guild objects below: MailPerson and GuildMember read the
    // account, character and user from m_join.
    m_join = join;
    // Taken once at the join, so a later change of the world's hold does not touch a connection
    // that is already on its way in.
    m_hold = std::chrono::milliseconds(m_context.world->GetGameHoldMs());
    m_step = EStep::HELLO;
    // The zero point of Tick, and so of the ticks sent with this connection's agents.
    m_joinedAt = std::chrono::steady_clock::now();
    DemoAccount scripted;
    // The scripted account supplies the other person for chat and mail. It must have at least one
    // character, since the first one's name is used for both; without such an account both objects
    // are built with no partner.
    const bool hasScripted = m_context.world->FindScripted(&scripted);
    m_chat = hasScripted
                 ? CDemoChat({join.character, join.userId}, DemoChatSpeaker{scripted.characters[0].name, scripted.userId})
                 : CDemoChat({join.character, join.userId}, std::nullopt);
    std::optional<DemoMailPerson> scriptedWriter;
    if (hasScripted)
        scriptedWriter = DemoMailPerson{scripted.characters[0].name, DemoWorldPortalName(scripted), scripted.userId};
    m_mail = CDemoMail(MailPerson(), scriptedWriter);
    m_guild = CDemoGuildGame(m_context.guilds, GuildMember());
    m_guildBank = CDemoGuildBank(m_context.guilds, join.userId);
    Log(DEMO_LOG_RECV, "Join", "ok " + m_player + " map " + std::to_string(m_mapId));
    // A default error record accepts the header; the refusal above returns a filled one.
    return StsErrorPacked{};
}

// True keeps the connection, and that includes requests that were ignored or refused. False comes
// from a send that failed or from a refused character creation, which ends the connection.
bool CDemoGameConnection::Handle(uint16_t msgId, const uint8_t* record) {
    switch (msgId) {
        case MSN_MSG_SEND_HELLO:
            return HandleHello(record);
        case MSN_MSG_SEND_READY_LANGUAGES:
        case MSN_MSG_SEND_READY:
            return HandleReady(msgId, record);
        case MSN_MSG_SEND_MAP_LOADED:
            return HandleMapLoaded();
        case MSN_MSG_SEND_LOADED:
            return HandleLoaded();
        case MSN_MSG_SEND_CHARACTER_CREATE:
            return HandleCreate(record);
        case CH_MSG_SEND_RESPAWN:
            return HandleRespawn();
        case AG_MSG_SEND_SIGNAL:
            return HandleSignal(record);
        case DEMO_GAME_SEND_FRAME_TIME:
            // An unpacked record begins with its two-byte message id, so the first field lies
            // sizeof(uint16_t) bytes in. The varint has been unpacked to a full 32-bit value by
            // then.
            Log(DEMO_LOG_RECV, DemoGameMsgName(msgId),
                "ok " + std::to_string(DemoGameField<uint32_t>(record + sizeof(uint16_t))) + " ms");
            return true;
        case MSN_MSG_SEND_TEXT_LANGUAGE:
        case MSN_MSG_SEND_AUDIO_LANGUAGE:
            Log(DEMO_LOG_RECV, DemoGameMsgName(msgId), "ok " + std::to_string(record[sizeof(uint16_t)]));
            return true;
        // The two checks for the first move only start timelines and do not use the message up: it
        // still goes on to the family that handles it. After them the first family that claims the
        // id takes it, so the order of the tests matters wherever two families know the same id.
        default:
            // The world's hurts begin with the player's first move in the
            // game, so the client shows its character whole until then.
            if (msgId == AG_MSG_SEND_MOVE_DIRECTION && m_step == EStep::IN_GAME && !m_combat.IsPresent())
                m_hurt.Start(std::chrono::steady_clock::now());
            // So do the world's rewards.
            if (msgId == AG_MSG_SEND_MOVE_DIRECTION && m_step == EStep::IN_GAME)
                m_rewards.Start(std::chrono::steady_clock::now());
            // m_inventory is empty until HandleMapLoaded builds it, so the features below receive
            // null for a request that arrives earlier. Several of the calls that follow pass it in
            // the same way.
            if (DemoAccountSideIsRequest(msgId))
                return m_stream.Reply(
                    m_accountSide.Receive(msgId, record, m_inventory ? &*m_inventory : nullptr, DEMO_AGENT_PLAYER));
            if (DemoChatClientDef(msgId))
                return m_stream.Reply(m_chat.Receive(msgId, record, std::chrono::steady_clock::now()));
            if (DemoVendorClientDef(msgId))
                return HandleVendor(msgId, record);
            if (DemoMailClientDef(msgId))
                return HandleMail(msgId, record);
            if (DemoLootClientDef(msgId))
                return HandleLoot(msgId, record);
            if (DemoInventoryClientDef(msgId))
                return DemoInventoryReceive(m_stream, m_inventory ? &*m_inventory : nullptr, DEMO_AGENT_PLAYER, msgId,
                                            record);
            // Tested by its own id ahead of the trait requests, so that it reaches the purchase
            // even if the traits' table should define it.
            if (msgId == DEMO_SKILLS_REQUEST_PURCHASE)
                return HandleSkillPurchase(record);
            if (DemoTraitsClientDef(msgId))
                return HandleTraits(msgId, record);
            if (DemoGuildClientDef(msgId))
                return HandleGuild(msgId, record);
            if (DemoInstanceClientDef(msgId))
                return HandleInstance(msgId, record);
            if (DemoWorldMapIsRequest(msgId))
                return HandleWorldMap(msgId, record);
            if (DemoStoryClientDef(msgId))
                return m_stream.Reply(m_story.Receive(msgId, record, std::chrono::steady_clock::now()));
            // The agents' family defines this id too, so the test must stay above
            // DemoAgentsClientDef; below it, the report would be logged but the event, the
            // instance and the world map would not learn where the player is.
            if (msgId == AG_MSG_SEND_REPORT_POSITION)
                return HandleReportedPosition(record);
            // What neither the agents nor the player know has no effect beyond its log line. An id
            // gets this far when it has a table but no handler of its own, such as the step
            // answer.
            if (DemoAgentsClientDef(msgId))
                DemoAgentsReceive(m_stream, msgId, record);
            else if (DemoPlayerClientDef(msgId))
                DemoPlayerReceive(m_stream, msgId, record);
            else
                Log(DEMO_LOG_RECV, DemoGameMsgName(msgId), "ok");
            return true;
    }
}

// The time travels as minutes times TOD_MINUTE_MS, so half past twelve is 750 times that constant.
// The rate is copied into a float first because Raw copies exactly four bytes from an address.
CDemoMsgWriter DemoGameClock(unsigned minutes) {
    const float rate = DEMO_GAME_CLOCK_RATE;
    CDemoMsgWriter clock(TOD_MSG_RECV_GAME_TIME);
    clock.Varint(minutes * TOD_MINUTE_MS).Raw(&rate, 4);
    return clock;
}

// The hello: the map information of the join's map.
bool CDemoGameConnection::HandleHello(const uint8_t* record) {
    // Decoded before the step is checked, so that the log line of an ignored hello shows its
    // fields as well.
    const MsnMsgHello hello = DemoGameField<MsnMsgHello>(record);
    const std::string fields = "text=" + DemoLogField(DemoGameHelloText(hello.text)) + " " +
                               DemoGameLanguages(hello.textLanguage, hello.audioLanguage);
    // A repeated hello leaves m_step as it is; without this test it would throw a client that is
    // already loading or playing back to READY.
    if (m_step != EStep::HELLO) {
        Log(DEMO_LOG_RECV, DemoGameMsgName(MSN_MSG_SEND_HELLO), "ignored: out of turn " + fields);
        return true;
    }
    Log(DEMO_LOG_RECV, DemoGameMsgName(MSN_MSG_SEND_HELLO), "ok " + fields);
    // From here HandleReady accepts the client's next message; a second hello now falls into the
    // branch above.
    m_step = EStep::READY;
    return m_stream.Send("MapInfo(390)",
                         CDemoMsgWriter(MSN_MSG_RECV_MAP_INFO)
                             .Varint(0)
                             .Varint(m_mapId)
                             .Varint(DEMO_GAME_INSTANCE_KEY)
                             .Varint(0)
                             .Byte(0)
                             .Byte(0),
                         "ok map " + std::to_string(m_mapId));
}

// The client is ready (with its languages or without): the map's load at
// the character's entry point (the map's start unless it has its own),
// then the game clock of the world description.
bool CDemoGameConnection::HandleReady(uint16_t msgId, const uint8_t* record) {
    const std::string name = DemoGameMsgName(msgId);
    // Only the ready with languages carries them: the plain one is shorter.
    std::string fields;
    if (msgId == MSN_MSG_SEND_READY_LANGUAGES) {
        const MsnMsgLanguages languages = DemoGameField<MsnMsgLanguages>(record);
        fields = " " + DemoGameLanguages(languages.textLanguage, languages.audioLanguage);
    }
    if (m_step != EStep::READY) {
        Log(DEMO_LOG_RECV, name, "ignored: out of turn" + fields);
        return true;
    }
    Log(DEMO_LOG_RECV, name, "ok" + fields);
    // The same ready message opens both ways in, and the join's game type decides. A creation join
    // leaves for CREATING here and so cannot reach HandleMapLoaded's work or EnterGame, which need
    // LOADING.
    if (m_join.gameType == MSN_GAME_TYPE_CHARCREATE) {
        // Creation loads no map: the server's step tells the client to
        // show its creation screens.
        m_step = EStep::CREATING;
        return m_stream.Send("ServerStep(379)", CDemoMsgWriter(MSN_MSG_RECV_SERVER_STEP), "ok character creation");
    }
    m_step = EStep::LOADING;
    // Looks the character up again in the world description, so the entry point follows what is
    // stored now, not what was stored at the join.
    const DemoGameStart start = Start();
    CDemoMsgWriter load(MSN_MSG_RECV_LOAD_MAP);
    // The fields go out in wire order: x and y, the rectangle's four edges as raw floats, a zero
    // word and the facing byte. For a character without its own position on map 15 the floats are
    // 0, 0, -6144, -6144, 6144, 6144.
    load.Raw(&start.x, 4).Raw(&start.y, 4);
    for (const float edge : start.rect)
        load.Raw(&edge, 4);
    load.Word(0).Byte(start.facing);
    // The conversion to int shortens the log text; the message itself keeps the fractions.
    const std::string at = "ok map " + std::to_string(m_mapId) + " at " + std::to_string(int(start.x)) + " " +
                           std::to_string(int(start.y)) + " facing " + std::to_string(start.facing);
    const unsigned minutes = m_context.world->GetTimeOfDayMinutes();
    return m_stream.Send("LoadMap(387)", load, at) &&
           m_stream.Send("TimeOfDay(484)", DemoGameClock(minutes), "ok " + DemoWorldTimeOfDayText(minutes) + " rate 1");
}

// The map of the load is in: on map 15 the player, the agents around the
// character's entry point and the player's character, whose finalization
// the client waits for before it ends its load.
bool CDemoGameConnection::HandleMapLoaded() {
    Log(DEMO_LOG_RECV, DemoGameMsgName(MSN_MSG_SEND_MAP_LOADED), "ok");
    // The hollow holds the player's party, none of the world's creatures,
    // items or people, its quest or its event.
    const bool home = m_mapId == DEMO_AGENT_MAP;
    // The step stays LOADING until the client reports its load done, so a second map report could
    // still arrive here; m_agentsPlaced stops it from placing the agents twice and resetting the
    // combat, inventory and quest. On a map other than these two nothing is placed at all.
    if (m_step != EStep::LOADING || m_agentsPlaced || !(home || m_mapId == DEMO_INSTANCE_MAP))
        return true;
    m_agentsPlaced = true;
    // All agents of this load are placed with this one tick, and OnTime hands it over again with
    // the rail's end, which is why it is kept as a member.
    m_agentsTick = Tick();
    // The rail's end runs on its own timer and does not wait for the client to be in the game.
    m_railEndAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(DEMO_AGENT_RAIL_END_AFTER_MS);
    m_railEndPending = true;
    const DemoPlayerStart player = PlayerStart();
    const DemoGameStart start = DemoGameStartFor(m_mapId, player.character);
    // The creatures (the event's too) hurt the player with the strikes of
    // the first one hit, from that hit on (SendCreatureHit).
    m_hurt = CDemoHurt(m_context.world->GetHurt(), DemoPlayerHealth(player.character.fields.m_level));
    m_skills = CDemoSkillUse(player.character.skills);
    m_creatureRanged = m_context.world->GetCreatureRanged();
    m_missiles = CDemoMissiles();
    // From here on the handlers that pass m_inventory hand over a real inventory instead of null.
    // The skill purchase and the traits below become available in the same way.
    m_inventory.emplace(player.character, nullptr);
    m_skillPurchase.emplace(player.character.fields.m_profession, player.character.skills);
    m_traits.emplace(player.character.fields.m_profession, player.character.fields.m_level);
    m_creatureLoot = m_context.world->GetCreatureLoot();
    m_loot = CDemoLoot();
    // Away from the home map the features take an empty description, so the code further on can
    // use them without asking which map it is.
    const DemoWorldEvent event = home ? m_context.world->GetEvent() : DemoWorldEvent{};
    m_combat = home ? CDemoCombat(m_context.world->GetCreatures(), event.creatures) : CDemoCombat();
    m_event = CDemoEvent(event, start.x, start.y, DEMO_AGENT_EVENT_CREATURE);
    // Depends on m_event, which must therefore be built first: the quest gets the event's
    // objective when there is an event and 0 when there is none.
    m_quest = CDemoQuest(home ? m_context.world->GetQuestId() : 0u,
                         m_event.IsPresent() ? uint32_t(DEMO_EVENT_OBJECTIVE_ID) : 0u);
    const DemoWorldInstance instance = m_context.world->GetInstance();
    m_instance = CDemoInstance(instance, m_mapId, start.x, start.y);
    m_worldMap = CDemoWorldMap(m_context.world->GetWorldMap(), instance.placed, m_mapId, start.x, start.y);
    m_story = CDemoStory(m_context.world->GetStory(), m_mapId);
    m_rewards = home ? CDemoRewards(m_context.world->GetRewards()) : CDemoRewards();
    m_accountSide = home ? CDemoAccountSide(m_context.world->GetAccountSide()) : CDemoAccountSide();
    // The level RaiseLevel compares with; it is raised there without a change to the stored
    // character.
    m_level = player.character.fields.m_level;
    const unsigned coins = m_context.world->GetCoins();
    // The messages go out strictly in this order, and the first failed send ends the chain with
    // false. ChangeCoins alters the inventory when it is called, which happens after the player's
    // character has been sent; an amount of 0 skips the call and its message.
    if (!DemoPlayerSendPlayer(m_stream, player) || !m_stream.SendAll(m_guild.EntryMsgs()) ||
        !DemoAgentsPlace(m_stream, start, m_agentsTick) ||
        !DemoPlayerSendCharacter(m_stream, player, SkillsAndTraitsMsgs()) ||
        (coins && !DemoInventorySendAnswers(m_stream, DEMO_AGENT_PLAYER, {m_inventory->ChangeCoins(coins)})) ||
        !m_stream.SendAll(m_accountSide.EntryMsgs(DEMO_PLAYER_ID)))
        return false;
    for (const DemoCombatCreature& creature : m_combat.GetCreatures()) {
        if (!DemoCombatPlaceCreature(m_stream, start, creature, m_agentsTick))
            return false;
    }
    // The hollow is finished at this point. At home each placing method returns true without
    // sending when its person is not wanted, so a missing vendor or keeper does not break the
    // chain; the banker has no such method and is tested here.
    return !home || (DemoInventoryPlaceGroundItems(m_stream, start, m_context.world->GetItems(), m_agentsTick) &&
                     PlaceVendor(start) && PlaceVaultKeeper(start) && PlaceStoryNpc(start) &&
                     (!m_accountSide.HasBanker() ||
                      DemoCombatPlaceCharacter(m_stream, start, m_accountSide.Banker(), m_agentsTick)));
}

// The skill points, then the traits' build-up.
DemoMsgOuts CDemoGameConnection::SkillsAndTraitsMsgs() const {
    // Dereferences both optionals without a test, so HandleMapLoaded has to build them before it
    // calls this.
    DemoMsgOuts messages = {m_skillPurchase->PointsMsg()};
    for (DemoMsgOut& message : m_traits->EntryMsgs())
        messages.push_back(std::move(message));
    return messages;
}

// The purchase of a skill with skill points (DemoSkillsPurchase.h).
bool CDemoGameConnection::HandleSkillPurchase(const uint8_t* record) {
    const std::string name = DemoGameMsgName(DEMO_SKILLS_REQUEST_PURCHASE);
    uint32_t skillId = 0;
    // The character's purchase state exists from the map load on. An earlier request is logged and
    // dropped, and the connection goes on.
    if (!m_skillPurchase) {
        Log(DEMO_LOG_RECV, name, "refused: no character yet");
        return true;
    }
    if (!DemoSkillsReadPurchase(record, &skillId)) {
        Log(DEMO_LOG_RECV, name, "refused: the record does not read");
        return true;
    }
    return m_stream.Reply(m_skillPurchase->Purchase(skillId, name.c_str()));
}

// The trait manager's requests (DemoTraits.h).
bool CDemoGameConnection::HandleTraits(uint16_t msgId, const uint8_t* record) {
    // The same guard as for the skill purchase. The points that Serve works with follow the level
    // which RaiseLevel sets on this object.
    if (!m_traits) {
        Log(DEMO_LOG_RECV, DemoGameMsgName(msgId), "refused: no character yet");
        return true;
    }
    return m_stream.Reply(m_traits->Serve(msgId, record));
}

// The world's vendor, a friendly townsman near the start point.
bool CDemoGameConnection::PlaceVendor(const DemoGameStart& start) {
    const DemoWorldVendor vendor = m_context.world->GetVendor();
    // Agent id 0 stands for no vendor. The object is assigned in both cases, and HandleSignal
    // passes its id on to recognise an interaction with the vendor.
    m_vendor = CDemoVendor(vendor.placed ? DEMO_AGENT_VENDOR : 0);
    return !vendor.placed ||
           DemoCombatPlaceCharacter(m_stream, start,
                                    DemoCombatCharacter{DEMO_AGENT_VENDOR, vendor.x, vendor.y, DEMO_VENDOR_SPECIES,
                                                        DEMO_VENDOR_ATTITUDE_FRIENDLY, DEMO_VENDOR_NAME,
                                                        DEMO_VENDOR_LEVEL, DEMO_VENDOR_HEALTH, true},
                                    m_agentsTick);
}

// The watch captain of the story, near the start point.
bool CDemoGameConnection::PlaceStoryNpc(const DemoGameStart& start) {
    // The agent id used here is the one HandleSignal compares with when the player interacts; both
    // ask HasNpc first, so they agree on whether the captain is there.
    return !m_story.HasNpc() ||
           DemoCombatPlaceCharacter(m_stream, start,
                                    DemoCombatCharacter{DEMO_STORY_NPC_AGENT, m_story.GetNpcX(), m_story.GetNpcY(),
                                                        DEMO_STORY_NPC_SPECIES, DEMO_VENDOR_ATTITUDE_FRIENDLY,
                                                        DEMO_STORY_NPC_NAME, DEMO_STORY_NPC_LEVEL,
                                                        DEMO_STORY_NPC_HEALTH, true},
                                    m_agentsTick);
}

// The guild vault's keeper, near the start point for a player whose
// character represents a guild.
bool CDemoGameConnection::PlaceVaultKeeper(const DemoGameStart& start) {
    // Decides once, at the map load, whether the keeper appears. HandleSignal repeats the test
    // with the guild represented at the moment of the interaction.
    return DemoGuidIsZero(m_guild.GetRepresented()) ||
           DemoCombatPlaceCharacter(m_stream, start,
                                    DemoCombatCharacter{DEMO_GUILD_BANK_AGENT, DEMO_GUILD_BANK_X, DEMO_GUILD_BANK_Y,
                                                        DEMO_GUILD_BANK_SPECIES, DEMO_VENDOR_ATTITUDE_FRIENDLY,
                                                        DEMO_GUILD_BANK_KEEPER, DEMO_GUILD_BANK_LEVEL,
                                                        DEMO_GUILD_BANK_HEALTH, true},
                                    m_agentsTick);
}

bool CDemoGameConnection::HandleVendor(uint16_t msgId, const uint8_t* record) {
    DemoVendorRequest request;
    DemoVendorDecode(msgId, record, &request);
    return m_stream.Reply(m_vendor.Receive(request, m_inventory ? &*m_inventory : nullptr, DEMO_AGENT_PLAYER));
}

// The current time goes along because mail has a timeline of its own: GetWaitMilliseconds and
// OnTime ask m_mail for what falls due later.
bool CDemoGameConnection::HandleMail(uint16_t msgId, const uint8_t* record) {
    DemoMailRequest request;
    DemoMailDecode(msgId, record, &request);
    return m_stream.Reply(m_mail.Receive(request, m_inventory ? &*m_inventory : nullptr, DEMO_AGENT_PLAYER,
                                         std::chrono::steady_clock::now()));
}

// The join's character as the mail's writer: its name and the account's
// portal user.
DemoMailPerson CDemoGameConnection::MailPerson() const {
    // If the account is no longer in the world description, the portal name stays empty; the
    // character's name and the user still come from the join.
    DemoAccount account;
    const bool found = m_context.world->FindAccount(m_join.account, &account);
    return DemoMailPerson{m_join.character, found ? DemoWorldPortalName(account) : std::string(), m_join.userId};
}

// The join's account as a guild member: its user and scoped portal name.
DemoGuildMember CDemoGameConnection::GuildMember() const {
    // Reuses the mail's lookup, so both show the same portal name; the guild adds its scope in
    // front, which makes a portal name Ann into "kx2:Ann".
    const DemoMailPerson person = MailPerson();
    return DemoGuildMember{person.userId, "kx2:" + person.portalName, std::string()};
}

bool CDemoGameConnection::HandleGuild(uint16_t msgId, const uint8_t* record) {
    DemoGuildRequest request;
    DemoGuildDecode(msgId, record, &request);
    // The guild and its vault use wall-clock time, unlike the timelines, which run on the steady
    // clock.
    const auto now = std::chrono::system_clock::now();
    // The vault gets the inventory once the player is in the game. Before that it receives null
    // even though the map load has already built one, so items cannot move while the client is
    // still loading.
    if (DemoGuildIsVaultRequest(msgId))
        return m_stream.Reply(m_guildBank.Receive(
            request, m_step == EStep::IN_GAME && m_inventory ? &*m_inventory : nullptr, DEMO_AGENT_PLAYER, now));
    return m_stream.Reply(m_guild.Receive(request, m_step == EStep::IN_GAME, now));
}

// Works on the drops that SendCreatureHit adds to m_loot when a creature is defeated.
bool CDemoGameConnection::HandleLoot(uint16_t msgId, const uint8_t* record) {
    DemoLootRequest request;
    DemoLootDecode(msgId, record, &request);
    return m_stream.Reply(m_loot.Receive(request, m_inventory ? &*m_inventory : nullptr, DEMO_AGENT_PLAYER));
}

// The join's character as the world description holds it (the default
// fields when it is gone meanwhile), as the controlled agent.
DemoPlayerStart CDemoGameConnection::PlayerStart() const {
    DemoPlayerStart start;
    // The default character is set first and overwritten when the lookup succeeds, so the caller
    // gets a complete character under the right name in either case.
    start.character = DemoCharacterMake(m_join.character);
    DemoAccount account;
    if (m_context.world->FindAccount(m_join.account, &account)) {
        if (const DemoCharacter* character = account.FindCharacter(m_join.character))
            start.character = *character;
    }
    memcpy(start.key, m_join.characterId, sizeof(start.key));
    start.agentId = DEMO_AGENT_PLAYER;
    start.withholdFinalize = m_context.world->GetWithholdFinalize();
    return start;
}

// Evaluated anew at each call. Places that are offsets from the entry point, such as a creature's
// throw, rely on it giving the same point as at the map load.
DemoGameStart CDemoGameConnection::Start() const {
    return DemoGameStartFor(m_mapId, PlayerStart().character);
}

// The client's load is done: the entry into the game, now or once the
// hold has passed.
bool CDemoGameConnection::HandleLoaded() {
    const std::string name = DemoGameMsgName(MSN_MSG_SEND_LOADED);
    if (m_step != EStep::LOADING) {
        Log(DEMO_LOG_RECV, name, "ignored: out of turn");
        return true;
    }
    // With no hold the game is entered within this call. With a hold of 1500 ms the step becomes
    // HOLDING, GetWaitMilliseconds counts down to m_enterAt and OnTime makes the entry.
    if (m_hold.count() <= 0) {
        Log(DEMO_LOG_RECV, name, "ok");
        return EnterGame();
    }
    Log(DEMO_LOG_RECV, name, "ok, entering the game in " + std::to_string(m_hold.count()) + " ms");
    // Leaving LOADING also means that a repeated message during the hold is ignored and does not
    // restart it.
    m_step = EStep::HOLDING;
    m_enterAt = std::chrono::steady_clock::now() + m_hold;
    return true;
}

// The entry, then what the hero window shows of the account and the
// character's wear (DemoHero.h), the story quest and the dynamic event.
bool CDemoGameConnection::EnterGame() {
    // Set before anything is sent, so that requests the client makes in response find the
    // connection in the game, and so that OnTime does not enter a second time after a hold.
    m_step = EStep::IN_GAME;
    m_story.Enter(std::chrono::steady_clock::now());
    m_accountSide.Enter(std::chrono::steady_clock::now());
    // The entry message leads; the hero, quest, event, instance and map messages follow it, and
    // the first failed send stops the rest.
    return m_stream.Send("EnterGame(382)", CDemoMsgWriter(MSN_MSG_RECV_ENTER_GAME), "ok " + m_player) &&
           m_stream.SendAll(DemoHeroEntryMsgs(m_inventory ? &*m_inventory : nullptr, DEMO_AGENT_PLAYER)) &&
           m_stream.SendAll(m_quest.EntryMsgs()) && m_stream.SendAll(m_event.EntryMsgs()) &&
           m_stream.SendAll(m_instance.EntryMsgs(std::chrono::steady_clock::now())) &&
           m_stream.SendAll(m_worldMap.EntryMsgs(std::chrono::steady_clock::now()));
}

// The world map's requests; a travel that goes moves the player's
// character to its shrine.
bool CDemoGameConnection::HandleWorldMap(uint16_t msgId, const uint8_t* record) {
    const std::string name = DemoGameMsgName(msgId);
    if (m_step != EStep::IN_GAME) {
        Log(DEMO_LOG_RECV, name, "refused: not in the game");
        return true;
    }
    const DemoWorldMapAnswer answer = m_worldMap.Receive(msgId, record, name);
    // The reply goes out before the move. The travel's target is already a position on the map,
    // while Start() gives the call the map's frame.
    return m_stream.Reply(answer.reply) &&
           (!answer.travel ||
            DemoAgentsSendPlayerTo(m_stream, Start(), Vec3{answer.to.x, answer.to.y, answer.to.z}, answer.place, Tick()));
}

bool CDemoGameConnection::SendRewardsDue() {
    const auto now = std::chrono::steady_clock::now();
    // One fixed time for the whole loop: everything due by now is sent in turn, and a reward that
    // falls due meanwhile waits for the next call.
    for (EDemoReward reward = m_rewards.TakeDue(now); reward != EDemoReward::NONE; reward = m_rewards.TakeDue(now)) {
        if (!SendReward(reward))
            return false;
    }
    return true;
}

bool CDemoGameConnection::SendReward(EDemoReward reward) {
    const DemoWorldRewards& rewards = m_rewards.GetRewards();
    switch (reward) {
        case EDemoReward::POINT_OF_INTEREST: {
            // An empty answer means there was nothing new to discover; it gets a note in the log,
            // and SendAll then has nothing to send.
            const DemoMsgOuts discovered = m_worldMap.Grant(rewards.poi.what);
            if (discovered.empty())
                Log(DEMO_LOG_NOTE, "Reward",
                    "point of interest " + std::to_string(rewards.poi.what) + " is known already");
            return m_stream.SendAll(discovered);
        }
        case EDemoReward::ITEM:
            return GrantItem(rewards.item);
        case EDemoReward::LEVEL:
            return RaiseLevel(rewards.level.what);
        case EDemoReward::NONE:
            break;
    }
    return true;
}

// The item into the backpack's first free slot, newly received, then the
// coins; an item with no room is left out with a note.
bool CDemoGameConnection::GrantItem(const DemoWorldReward& reward) {
    // An id that is no known item ends the reward here, its coins included. That differs from a
    // full backpack, where the coins are still paid.
    const DemoItemDef* def = DemoItemFindId(reward.what);
    if (!m_inventory || !def)
        return true;
    DemoInventoryResult received = m_inventory->Receive(def, 1, 0);
    if (!received.accepted)
        Log(DEMO_LOG_NOTE, "Reward", "item " + std::to_string(reward.what) + " left out: " + received.reason);
    // The inventory reports an ordinary add; changing the answer's second value marks the item as
    // newly received before it is sent.
    for (DemoInventoryAnswer& answer : received.answers) {
        if (answer.kind == EDemoInventoryAnswer::ADD)
            answer.b = DEMO_INVENTORY_ADD_RECEIVED;
    }
    if (reward.coins)
        received.answers.push_back(m_inventory->ChangeCoins(reward.coins));
    return DemoInventorySendAnswers(m_stream, DEMO_AGENT_PLAYER, received.answers);
}

// A level above the character's: its level and effective level, and the
// traits' points of that level; any other is left out with a note.
bool CDemoGameConnection::RaiseLevel(uint32_t level) {
    // The level itself is left out too: at level 5 a reward of 5 gets a note, and a reward of 6
    // raises the character.
    if (level <= m_level) {
        Log(DEMO_LOG_NOTE, "Reward",
            "level " + std::to_string(level) + " left out: the character is level " + std::to_string(m_level));
        return true;
    }
    m_level = level;
    if (m_traits)
        m_traits->SetLevel(level);
    return m_stream.SendAll(DemoRewardsLevelMsgs(DEMO_AGENT_PLAYER, level));
}

// The hollow's join and leave: the join of the other map, on this game
// server, for the same login and character.
bool CDemoGameConnection::HandleInstance(uint16_t msgId, const uint8_t* record) {
    const std::string name = DemoGameMsgName(msgId);
    if (m_step != EStep::IN_GAME) {
        Log(DEMO_LOG_RECV, name, "refused: not in the game");
        return true;
    }
    const DemoInstanceAnswer answer = m_instance.Receive(msgId, record);
    Log(DEMO_LOG_RECV, name, answer.result);
    // A map of 0 means that the player stays; any other value sends the client the order to join
    // that map.
    return !answer.joinMap || SendJoinOrder(answer.joinMap);
}

bool CDemoGameConnection::SendJoinOrder(uint32_t mapId) {
    // Only the map changes in the copy. Account, character and user stay, because the client's
    // next connect header is matched against this join by TakeJoin.
    DemoJoin join = m_join;
    join.mapId = mapId;
    // Issued before the order is sent: the client brings this key back in its next connect header,
    // so the join must already be on record.
    const uint32_t joinKey = m_context.joins->Issue(join);
    const NetAddress game = m_context.joins->GetGameAddress();
    // The address is copied into the message as raw bytes, so its size in memory must equal the
    // size the message reserves for it.
    static_assert(sizeof(game) == MSN_MSG_ADDRESS_BYTES);
    return m_stream.Send("JoinServer(396)",
                         CDemoMsgWriter(MSN_MSG_RECV_JOIN_SERVER)
                             .Raw(&game, sizeof(game))
                             .Varint(0)
                             .Varint(joinKey)
                             .Word(uint16_t(mapId))
                             .Varint(DEMO_GAME_JOIN_VALUE)
                             .Varint(0),
                         "ok join of map " + std::to_string(mapId));
}

// The report's line; in the game, the event's area entered or left, and
// the first entry reaches the quest's watch post.
bool CDemoGameConnection::HandleReportedPosition(const uint8_t* record) {
    // Runs before the step is checked, so a report sent during the load is logged as well, though
    // it moves no feature.
    DemoAgentsReceive(m_stream, AG_MSG_SEND_REPORT_POSITION, record);
    Agent::AgMsgSendReportPosition report;
    // The decoder needs the size from the agents' own definition of this message. A report that
    // does not decode is dropped without ending the connection.
    if (m_step != EStep::IN_GAME ||
        !Agent::AgMsgDecode(record, DemoAgentsClientDef(AG_MSG_SEND_REPORT_POSITION)->defSize, &report))
        return true;
    DemoEventStep step = m_event.PlayerAt(report.position.x, report.position.y);
    // The quest's messages are appended behind the event's, so the client hears of the event
    // before the quest step that follows from it.
    if (step.firstEntry) {
        for (DemoMsgOut& message : m_quest.ReachPost())
            step.messages.push_back(std::move(message));
    }
    return m_stream.SendAll(step.messages) &&
           m_stream.SendAll(m_instance.PlayerAt(report.position.x, report.position.y)) &&
           m_stream.SendAll(m_worldMap.PlayerAt(report.position.x, report.position.y));
}

// A defeat the event counts; at its count the event's end completes the
// quest's step.
bool CDemoGameConnection::SendEventDefeat(uint32_t agentId) {
    DemoEventStep step = m_event.Defeated(agentId);
    // Set by the defeat that completes the count; the earlier ones send just the event's own
    // messages.
    if (step.ended) {
        for (DemoMsgOut& message : m_quest.CompleteEventStep())
            step.messages.push_back(std::move(message));
    }
    return m_stream.SendAll(step.messages);
}

uint32_t CDemoGameConnection::Tick() const {
    const auto since = std::chrono::steady_clock::now() - m_joinedAt;
    // Whole ticks since the join, counted from 1: during the first DEMO_GAME_TICK_MS milliseconds
    // the result is 1, then 2, so a fresh connection does not send tick 0.
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(since).count() / DEMO_GAME_TICK_MS) + 1;
}

// The nearer of the hold's end and the rail end's send; -1 without either.
int CDemoGameConnection::GetWaitMilliseconds() const {
    // -1 stands for nothing pending and must not take part in a minimum, where it would win; that
    // is why each step below tests for a negative value first. With 300 ms left of the hold and
    // 120 ms to the rail's end the wait is 120.
    int wait = -1;
    if (m_step == EStep::HOLDING)
        wait = DemoGameMsUntil(m_enterAt);
    if (m_railEndPending) {
        const int rail = DemoGameMsUntil(m_railEndAt);
        wait = wait < 0 ? rail : std::min(wait, rail);
    }
    const auto now = std::chrono::steady_clock::now();
    // A feature with timed messages needs an entry here as well as its send in OnTime. Without
    // this one, its messages would wait until something else happened to wake the connection.
    for (const int timeline :
         {m_hurt.GetWaitMilliseconds(now), m_skills.GetWaitMilliseconds(now), m_combat.GetWaitMilliseconds(now),
          m_missiles.GetWaitMilliseconds(now), m_chat.GetWaitMilliseconds(now), m_mail.GetWaitMilliseconds(now),
          m_instance.GetWaitMilliseconds(now), m_worldMap.GetWaitMilliseconds(now), m_story.GetWaitMilliseconds(now),
          m_rewards.GetWaitMilliseconds(now), m_accountSide.GetWaitMilliseconds(now)}) {
        if (timeline >= 0)
            wait = wait < 0 ? timeline : std::min(wait, timeline);
    }
    return wait;
}

bool CDemoGameConnection::OnTime() {
    if (m_railEndPending && DemoGameMsUntil(m_railEndAt) == 0) {
        // Cleared before the send, so the rail's end goes out once and no longer shortens the
        // wait.
        m_railEndPending = false;
        if (!DemoAgentsSendRailEnd(m_stream, Start(), m_agentsTick, Tick()))
            return false;
    }
    // The hurts come before the missiles, because a hurt from afar first launches a missile or
    // queues a downing behind one. Each part sends all or nothing of what is due, and the first
    // failed send skips the rest.
    if (!SendHurtsDue() || !SendMissileStepsDue() || !SendSkillResultDue() || !SendConditionEndDue() ||
        !m_stream.SendAll(m_chat.TakeDue(std::chrono::steady_clock::now())) ||
        !m_stream.SendAll(m_mail.TakeDue(std::chrono::steady_clock::now())) ||
        !m_stream.SendAll(m_instance.TakeDue(std::chrono::steady_clock::now())) ||
        !m_stream.SendAll(m_worldMap.TakeDue(std::chrono::steady_clock::now())) ||
        !m_stream.SendAll(m_story.TakeDue(std::chrono::steady_clock::now())) || !SendRewardsDue() ||
        !m_stream.SendAll(m_accountSide.TakeDue(std::chrono::steady_clock::now())))
        return false;
    // Outside a hold, or while it still runs, there is nothing left to do and the result is true.
    // Once it has passed, EnterGame moves the step on, so this leads there a single time.
    return m_step != EStep::HOLDING || DemoGameMsUntil(m_enterAt) > 0 || EnterGame();
}

// A creature's strikes carry its attack (its ranged skill from afar) and
// its agent; the world's hurts come from nobody.
uint32_t CDemoGameConnection::StrikeSkill() const {
    // The striker tells a creature's strike from a hurt of the world: without one both the skill
    // and the source are 0.
    if (!m_combat.GetStriker())
        return 0;
    return m_creatureRanged ? uint32_t(DEMO_MISSILE_SKILL) : uint32_t(DEMO_COMBAT_SKILL_ATTACK);
}

uint32_t CDemoGameConnection::StrikeSource() const {
    const DemoCombatCreature* striker = m_combat.GetStriker();
    return striker ? striker->agentId : 0u;
}

// A creature's strike is a hit, which the client's combat text shows; the
// world's hurts are none.
bool CDemoGameConnection::SendStrikeHit() {
    const DemoCombatCreature* striker = m_combat.GetStriker();
    // A loss of health is a negative change, while the hit wants a positive whole amount: -12.5
    // becomes 12.5 and rounds to 13, since lround takes halves away from zero.
    return !striker || DemoCombatSendStrikeHit(m_stream, striker->agentId,
                                               uint32_t(std::lround(-m_hurt.GetLastChange())), StrikeSkill(), Tick());
}

bool CDemoGameConnection::SendHurtEvent(EDemoHurtEvent event) {
    // Whatever is not a downing is sent as a defeat, so callers must keep HURT away from here, as
    // SendHurtsDue and StrikeFromAfar do.
    return DemoAgentsSendPlayerEvent(
        m_stream, event == EDemoHurtEvent::DOWNED ? DEMO_AGENT_EVENT_DOWNED : DEMO_AGENT_EVENT_DEFEATED, Tick());
}

// Every hurt, downing and defeat due by now, in their order.
bool CDemoGameConnection::SendHurtsDue() {
    const auto now = std::chrono::steady_clock::now();
    for (EDemoHurtEvent event = m_hurt.TakeDue(now); event != EDemoHurtEvent::NONE; event = m_hurt.TakeDue(now)) {
        // Three ways out: with a ranged striker every event goes through StrikeFromAfar; otherwise
        // a hurt is sent at once with its health change and hit, and a downing or defeat as an
        // agent event.
        const bool sent =
            m_creatureRanged && m_combat.GetStriker() ? StrikeFromAfar(event, now)
            : event == EDemoHurtEvent::HURT
                ? DemoPlayerSendHealthChange(m_stream, DEMO_AGENT_PLAYER, m_hurt.GetLastChange(), m_hurt.GetHealth(),
                                             m_hurt.GetMaximum(), StrikeSkill(), StrikeSource()) &&
                      SendStrikeHit()
                : SendHurtEvent(event);
        if (!sent)
            return false;
    }
    return true;
}

// The striker throws from where it stands, at the player's chest over the
// start point; the client flies the missile at the player's agent.
bool CDemoGameConnection::StrikeFromAfar(EDemoHurtEvent event, std::chrono::steady_clock::time_point now) {
    // A downing or defeat is queued with the missiles instead of being sent, so that the character
    // does not fall before the missile that causes it has arrived.
    if (event != EDemoHurtEvent::HURT) {
        m_missiles.Defer(event, now);
        return true;
    }
    // GetStriker must not be null here; SendHurtsDue tests that before it calls.
    const DemoWorldCreature& striker = m_combat.GetStriker()->creature;
    const DemoGameStart start = Start();
    // Heights grow downwards: the chest lies above the ground, so its z is smaller, and with the
    // ground at 0 it is -DEMO_MISSILE_HEIGHT.
    const float z = start.ground - DEMO_MISSILE_HEIGHT;
    // The missile takes the change, health and maximum along as they are now. By the time it lands
    // m_hurt may have moved on to later strikes, and the impact must show the values of its own
    // strike.
    const DemoMissile missile =
        m_missiles.Launch(uint16_t(StrikeSource()), DEMO_AGENT_PLAYER, Vec4{start.x + striker.x, start.y + striker.y, z, 0.0f},
                          Vec4{start.x, start.y, z, 0.0f},
                          DemoMissileHurt{m_hurt.GetLastChange(), m_hurt.GetHealth(), m_hurt.GetMaximum()}, now);
    return DemoMissileSendLaunch(m_stream, missile, Tick());
}

// The missiles' impacts with their hurts, the downing and defeat behind
// them and the missiles' ends, due by now.
bool CDemoGameConnection::SendMissileStepsDue() {
    const auto now = std::chrono::steady_clock::now();
    DemoMissileStep step;
    // Steps are taken one at a time until none is due, so a late call still sends an impact, the
    // event behind it and the missile's end in order.
    while (m_missiles.TakeDue(now, &step)) {
        const DemoMissile& missile = step.missile;
        bool sent = true;
        switch (step.kind) {
            case EDemoMissileStep::IMPACT:
                // The impact comes first, then the health it cost, then the hit for the combat
                // text, all with the values stored at the launch.
                sent = DemoMissileSendImpact(m_stream, missile, Tick()) &&
                       DemoPlayerSendHealthChange(m_stream, DEMO_AGENT_PLAYER, step.hurt.change, step.hurt.health,
                                                  step.hurt.maximum, DEMO_MISSILE_SKILL, missile.sourceId) &&
                       DemoCombatSendStrikeHit(m_stream, missile.sourceId, uint32_t(std::lround(-step.hurt.change)),
                                               DEMO_MISSILE_SKILL, Tick());
                break;
            case EDemoMissileStep::EVENT:
                sent = SendHurtEvent(step.event);
                break;
            case EDemoMissileStep::DESTROY:
                sent = DemoMissileSendDestroy(m_stream, missile, Tick());
                break;
        }
        if (!sent)
            return false;
    }
    return true;
}

// The respawn request of a character that is not alive: it rallies with
// full health at the start point; a living one's request changes nothing.
bool CDemoGameConnection::HandleRespawn() {
    const std::string name = DemoGameMsgName(CH_MSG_SEND_RESPAWN);
    // Respawn both tests and changes the state: when it returns true the health read below is
    // already the restored one.
    if (!m_hurt.Respawn()) {
        Log(DEMO_LOG_RECV, name, "ignored: the character is alive");
        return true;
    }
    Log(DEMO_LOG_RECV, name, "ok agent " + std::to_string(DEMO_AGENT_PLAYER) + " respawns at the start");
    // Taken once, so that the rally and the move to the start carry the same tick.
    const uint32_t tick = Tick();
    return DemoAgentsSendPlayerEvent(m_stream, DEMO_AGENT_EVENT_RALLIED, tick) &&
           DemoPlayerSendHealthCurrent(m_stream, DEMO_AGENT_PLAYER, m_hurt.GetHealth()) &&
           DemoAgentsSendPlayerToStart(m_stream, Start(), tick);
}

// A signal of the client's agent. A skill use of the player's agent is
// answered with the skill's order and recharge, or refused with nothing
// sent, a weapon swap with the other land set; the other signals are
// logged.
bool CDemoGameConnection::HandleSignal(const uint8_t* record) {
    const std::string name = DemoGameMsgName(AG_MSG_SEND_SIGNAL);
    Agent::AgMsgSendSignal signal;
    DemoSkillUseRequest use;
    // The fields of the signal are meaningful only after a successful decode, so every test below
    // asks for that first.
    const bool decoded = Agent::AgMsgDecode(record, DemoAgentsClientDef(AG_MSG_SEND_SIGNAL)->defSize, &signal);
    // The interactions are tried one after another, and each compares with the agent id of one
    // person, or with 0 when that person is not there. They come before the skill use, which is
    // what is left once no one is addressed.
    if (decoded && signal.head.agentId == DEMO_AGENT_PLAYER &&
        DemoVendorIsInteraction(signal.behavior.data, signal.behavior.bytes, m_vendor.GetVendorId()))
        return m_stream.Reply(m_vendor.Interact(name, DEMO_AGENT_PLAYER));
    if (decoded && signal.head.agentId == DEMO_AGENT_PLAYER &&
        DemoVendorIsInteraction(signal.behavior.data, signal.behavior.bytes,
                                m_story.HasNpc() ? uint32_t(DEMO_STORY_NPC_AGENT) : 0u))
        return m_stream.Reply(m_story.Interact(name));
    if (decoded && signal.head.agentId == DEMO_AGENT_PLAYER &&
        DemoVendorIsInteraction(signal.behavior.data, signal.behavior.bytes,
                                DemoGuidIsZero(m_guild.GetRepresented()) ? 0 : DEMO_GUILD_BANK_AGENT))
        return m_stream.Reply(m_guildBank.Open(name, m_guild.GetRepresented(), std::chrono::system_clock::now()));
    if (decoded && signal.head.agentId == DEMO_AGENT_PLAYER &&
        DemoVendorIsInteraction(signal.behavior.data, signal.behavior.bytes,
                                m_accountSide.HasBanker() ? uint32_t(DEMO_ACCOUNT_SIDE_BANKER_AGENT) : 0u))
        return m_stream.Reply(m_accountSide.TalkToBanker(name));
    if (decoded && signal.head.agentId == DEMO_AGENT_PLAYER &&
        DemoHeroIsWeaponSwap(signal.behavior.data, signal.behavior.bytes))
        return m_stream.Reply(
            DemoHeroSwapWeapons(m_inventory ? &*m_inventory : nullptr, DEMO_AGENT_PLAYER, name.c_str()));
    // A signal that does not decode, or that is no skill use, goes to the agents' general
    // handling, which logs it.
    if (!decoded || !DemoSkillbarReadUse(signal.behavior, &use)) {
        DemoAgentsReceive(m_stream, AG_MSG_SEND_SIGNAL, record);
        return true;
    }
    // Null when the slot holds no skill; the log text then leaves the name out.
    const DemoSkillDef* skill = m_skills.GetSlotSkill(use.slot);
    // The request names its target, whether it is taken or refused.
    const std::string slot = "agent " + std::to_string(signal.head.agentId) + " slot " + std::to_string(use.slot) +
                             (skill ? std::string(" ") + skill->name : "") +
                             (use.atPoint ? " at a point" : " target " + std::to_string(use.targetId));
    // For another agent Use is not called at all, so a refused request of that kind cannot start
    // an order or a recharge on the player's skills.
    const EDemoSkillUse result = signal.head.agentId != DEMO_AGENT_PLAYER
                                     ? EDemoSkillUse::NOT_THE_PLAYERS
                                     : m_skills.Use(use.slot, use.targetId, std::chrono::steady_clock::now());
    if (result != EDemoSkillUse::STARTED) {
        Log(DEMO_LOG_RECV, name, "refused: " + slot + ": " + DemoSkillbarRefusal(result) + "; nothing sent");
        return true;
    }
    Log(DEMO_LOG_RECV, name, "ok " + slot);
    // Sends the order that the successful Use has just stored in m_skills.
    return DemoSkillbarSendOrder(m_stream, DEMO_AGENT_PLAYER, m_skills.GetOrder(), Tick());
}

// The running skill order's end, once its time has passed, and its hit
// when it landed on the creature.
bool CDemoGameConnection::SendSkillResultDue() {
    if (!m_skills.TakeResult(std::chrono::steady_clock::now()))
        return true;
    // A reference into m_skills, read by both calls below, so neither of them may start another
    // order. The skill's result goes out before the creature's loss of health.
    const DemoSkillOrder& order = m_skills.GetOrder();
    return DemoSkillbarSendResult(m_stream, DEMO_AGENT_PLAYER, order, Tick()) && SendCreatureHit(order);
}

// The creature's health change; at the first hit its strikes begin, at 0
// they end; a hit while the player is free of it brings the condition.
bool CDemoGameConnection::SendCreatureHit(const DemoSkillOrder& order) {
    const auto now = std::chrono::steady_clock::now();
    DemoCombatHit hit;
    // False when the target is not a creature that can be hit; the skill has then ended without
    // effect, which is no failure of the connection.
    if (!m_combat.Hit(order.targetId, now, &hit))
        return true;
    // Hit has just succeeded for this agent, so Find cannot come back empty.
    const DemoCombatCreature& creature = *m_combat.Find(hit.agentId);
    if (!DemoCombatSendHit(m_stream, creature, hit, order.skill->dataId, Tick()))
        return false;
    if (hit.firstHit) {
        // The world's hurt settings serve as the base, and the creature replaces the amount and
        // the period, so the other settings also hold for its strikes.
        DemoWorldHurt strikes = m_context.world->GetHurt();
        strikes.amount = creature.creature.damage;
        strikes.periodMs = creature.creature.periodMs;
        // The maximum is read from the old object before the new one takes its place.
        m_hurt = CDemoHurt(strikes, m_hurt.GetMaximum());
        m_hurt.Start(now);
    }
    // Compares addresses within m_combat: the strikes end with the creature that deals them, while
    // the defeat of any other leaves them running.
    const bool strikerDefeated = hit.defeated && m_combat.GetStriker() == &creature;
    if (strikerDefeated)
        m_hurt.Stop();
    if (hit.defeated) {
        Log(DEMO_LOG_NOTE, "Creature",
            "agent " + std::to_string(hit.agentId) + " defeated" + (strikerDefeated ? ", no more strikes" : ""));
        // The drop comes before the event's count. With creature loot switched off, Drop is not
        // called and just the event hears of the defeat.
        if ((m_creatureLoot && !m_stream.SendAll(m_loot.Drop(hit.agentId))) || !SendEventDefeat(hit.agentId))
            return false;
    }
    // A buff id of 0 means that this hit brought no condition.
    return !hit.buffId || DemoCombatSendCondition(m_stream, hit.agentId, hit.buffId);
}

bool CDemoGameConnection::SendConditionEndDue() {
    // Returns the agent whose condition ran out, or 0 when none is due.
    const uint32_t ended = m_combat.TakeConditionEnd(std::chrono::steady_clock::now());
    return !ended || DemoCombatSendConditionEnd(m_stream, ended);
}

// A creation request: on a creation's join, once the client shows its
// creation screens, checked and added to the account (the description's
// file too); the accepted character's data (377) lets the client select
// it, a refusal is the server's error record, which ends the connection.
bool CDemoGameConnection::HandleCreate(const uint8_t* record) {
    const DemoCreateRequest request = DemoCreateFromRecord(record);
    const std::string name = DemoGameMsgName(MSN_MSG_SEND_CHARACTER_CREATE);
    const std::string fields = "name '" + DemoLogField(DemoCharacterNameText(request.name)) + "' " + m_player;
    // Holds for a request outside CREATING, which skips the block below and is refused with this
    // result. That covers a second request on the same connection, since the first accepted one
    // moves the step to CREATED.
    EDemoCreateResult result = DEMO_CREATE_ERR_NOT_CREATING;
    std::string reason;
    const DemoCharacter character = DemoCreateCharacter(request);
    if (m_step == EStep::CREATING) {
        // The check is passed in so that AddCharacter can run it on the world and account it is
        // about to change. The result is either the check's code, the code given for a failed
        // store, or a negative number, which becomes DEMO_CREATE_ERR_NOT_CREATING.
        const int added = m_context.world->AddCharacter(
            m_join.account, character,
            [&](const DemoWorld& world, const DemoAccount& account) {
                return int(DemoCreateCheck(world, account, request));
            },
            DEMO_CREATE_ERR_NOT_STORED, &reason);
        result = added < 0 ? DEMO_CREATE_ERR_NOT_CREATING : EDemoCreateResult(added);
    }
    const std::string why = reason.empty() ? "" : ": " + DemoLogField(reason);
    Log(DEMO_LOG_RECV, name, fields + " " + DemoCreateResultText(result) + why);
    if (result != DEMO_CREATE_OK) {
        const StsErrorPacked error{int16_t(result), DEMO_GAME_SERVER, DEMO_CREATE_MODULE, int16_t(__LINE__)};
        // The result of the send is not needed, because the connection ends with false whether or
        // not the error got through.
        m_stream.Send("ServerError(1)", CDemoMsgWriter(DEMO_GAME_RECV_ERROR).Error(error),
                      "ok " + DemoCreateResultText(result));
        return false;
    }
    m_step = EStep::CREATED;
    // The account is read again because the character was added to the stored one. Should it be
    // missing, the id stays at its zeros.
    DemoAccount account;
    uint8_t id[16] = {};
    if (m_context.world->FindAccount(m_join.account, &account))
        DemoAuthCharacterId(account, character.name, id);
    // The summary has a fixed size, so its length in the message is the size of this array.
    uint8_t summary[CHAR_SELECT_SUMMARY_BYTES];
    CharSelectSummaryWrite(character.fields, summary);
    const uint8_t unused[16] = {};
    return m_stream.Send("CharacterData(377)",
                         CDemoMsgWriter(MSN_MSG_RECV_CHARACTER_DATA)
                             .Raw(id, sizeof(id))
                             .Raw(unused, sizeof(unused))
                             .String(character.name)
                             .Word(0)
                             .BufferLarge(summary, uint16_t(sizeof(summary))),
                         "ok character=" + DemoLogField(DemoCharacterNameText(character.name)) + ", summary of " +
                             std::to_string(sizeof(summary)) + " bytes");
}
