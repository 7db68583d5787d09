// The mission client's record: its slot procedures, the reset, the setters
// the view calls after a character is chosen, the getters every game
// context asks, the redirect queue and its listeners.

#include "Game/Mission/MsnState.h"
#include "Game/Mission/MsnCollide.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Prop.h"
#include "Core/Platform/Common/Time.h"
#include "Game/Content/Content.h"
#include "Game/Content/ContentContext.h"
#include "Services/Crc/Crc.h"
#include "Services/File3/File.h"

#include <cstring>
#include <new>

namespace {

using MissionClient::CContext;

// The content's maps.
class CMsnContentMaps final : public MissionClient::IMapSource {
public:
    // Without a content context there is no map, the same answer callers get for an unknown id.
    const Content::IMapDef* GetMapDef(uint32_t mapId) override {
        const Content::CContext* content = CnContextGet();
        return content ? content->GetMap(mapId) : nullptr;
    }
    uint32_t GetMapType(uint32_t mapId) override { return ContentServicesGet()->MapGetType(mapId); }
};

CMsnContentMaps s_msnContentMaps;
// Null stands for the content's maps; MsnGetMapSource makes that choice on each call.
MissionClient::IMapSource* s_msnMapSource = nullptr;

void MsnStateClearLastMapRecord(CContext* context) {
    memset(context->m_lastMapRecord, 0, sizeof(context->m_lastMapRecord));
    // Byte 0 tells whether a record is held, as MsCliGetLastMapRecord tests it, so it must be set
    // after the zeroing.
    context->m_lastMapRecord[0] = MSN_LAST_MAP_RECORD_NONE;
}

// The text, cut to chars characters and terminated.
void MsnStateCopyText(char16_t* out, const char16_t* text, unsigned chars) {
    // The size passed counts the terminator, so out needs room for chars + 1 characters. Null text
    // gives an empty string.
    StrCopy(out, text ? text : u"", chars + 1);
}

// A field of the calling thread's record; none without a record.
template <class T>
T MsnStateField(T CContext::*field, T none) {
    const CContext* context = MsCliContextGet();
    return context ? context->*field : none;
}

bool MsnStateHasBits(uint32_t CContext::*field, uint32_t bits) {
    // True when at least one of the bits is set, not only when all are. MsCliIsTravelling relies
    // on this with its two flags.
    return MsnStateField(field, 0u) & bits;
}

// Its constructor runs during static initialization and hands the slot's create and destroy
// procedures to the property system.
struct CMsnStateRegistration {
    CMsnStateRegistration() {
        PropRegisterCreateProc(PROP_SLOT_MISSION_CLIENT, MsCliCreateContext);
        PropRegisterDestroyProc(PROP_SLOT_MISSION_CLIENT, MsCliDestroyContext);
    }
};
const CMsnStateRegistration s_msnStateRegistration;

}  // namespace

// Null goes back to the content's maps. The source is not owned and must outlive its use here.
void MsnSetMapSource(MissionClient::IMapSource* source) {
    s_msnMapSource = source;
}

MissionClient::IMapSource* MsnGetMapSource() {
    return s_msnMapSource ? s_msnMapSource : &s_msnContentMaps;
}

void* MsCliCreateContext() {
    auto* context = new CContext();
    // These values and the language are set here and not in the reset, so they survive every later
    // MsCliResetContext.
    for (int32_t& value : context->m_gameValues)
        value = -1;
    // One past the last valid language, meaning that none has been set.
    context->m_textLanguage = LANGUAGES;
    MsCliResetContext(context);
    return context;
}

void MsCliDestroyContext(void* value) {
    auto* context = static_cast<CContext*>(value);
    if (!context)
        return;
    // Takes the head off until the list is empty, so no position is held across a removal. The
    // listeners are not deleted here.
    while (!context->m_notifiers.IsEmpty())
        context->m_notifiers.Remove(context->m_notifiers.Head());
    context->m_lineList.Free();
    MsnObserveClear(&context->m_observe);
    // Must run before the delete, since it works on the listener that the record holds.
    MissionClient::MsnCollideStop(context);
    delete context;
}

// Null when the thread has no property context or its slot is empty; callers have to check.
CContext* MsCliContextGet() {
    PropContext* props = GetContextSafe();
    return props ? static_cast<CContext*>(props->slots[PROP_SLOT_MISSION_CLIENT]) : nullptr;
}

// For callers that may come before the record exists, such as MsCliAddNotify. The other setters do
// nothing without a record.
CContext* MsCliContextEnsure() {
    if (CContext* context = MsCliContextGet())
        return context;
    PropSetSlot(PROP_SLOT_MISSION_CLIENT, MsCliCreateContext());
    return MsCliContextGet();
}

// Both arrays own their games, so each game must be in only one of them. MsnObservePublish swaps
// the pending games out before calling this, which leaves only the old list to be freed.
void MsnObserveClear(MissionClient::CObserveList* list) {
    for (MissionClient::CObserveGame* game : list->games)
        delete game;
    for (MissionClient::CObserveGame* game : list->pending)
        delete game;
    list->games.Free();
    list->pending.Free();
}

// Clears what belongs to one connection. The character id, text language, hello text, game values,
// listeners and the redirect and join records are left alone.
void MsCliResetContext(CContext* context) {
    MsnStateClearLastMapRecord(context);
    context->m_characterName[0] = 0;
    context->m_stateFlags = 0;
    context->m_mapValue = -1;
    context->m_mapId = 0;
    context->m_mapDef = nullptr;
    context->m_lineList.Free();
    context->playerFlags = 0;
    context->m_queueFlags = 0;
    context->m_queueMapId = 0;
    context->m_readyMapId = 0;
    context->m_readyDuration = 0;
    context->m_mapInstanceKey = 0;
    memset(context->m_vector, 0, sizeof(context->m_vector));
    context->m_scale = 1.0f;
    MsnObserveClear(&context->m_observe);
}

void MsCliReset() {
    if (CContext* context = MsCliContextGet())
        MsCliResetContext(context);
}

// ---- Setters ----

void MsCliSetCharacterId(const uint8_t id[16]) {
    if (CContext* context = MsCliContextGet())
        memcpy(context->m_characterId, id, sizeof(context->m_characterId));
}

void MsCliSetCharacterName(const char16_t* name) {
    if (CContext* context = MsCliContextGet())
        MsnStateCopyText(context->m_characterName, name, MSN_CHARACTER_NAME_CHARS);
}

void MsCliSetLastMapRecord(uint32_t size, const uint8_t* record) {
    CContext* context = MsCliContextGet();
    if (!context)
        return;
    // The old record goes before the new one is checked, so a refused record leaves none rather
    // than a stale one.
    MsnStateClearLastMapRecord(context);
    // The size is tested first, which makes the reads of byte 0 and of the checksum stay within
    // the record.
    if (size != MSN_LAST_MAP_RECORD_BYTES || !record || record[0] != MSN_LAST_MAP_RECORD_VERSION)
        return;
    // The last four bytes hold the checksum of everything before them, so they are left out of the
    // computation.
    const uint32_t crcBytes = MSN_LAST_MAP_RECORD_BYTES - sizeof(uint32_t);
    uint32_t stored = 0;
    memcpy(&stored, record + crcBytes, sizeof(stored));
    if (CrcCompute(0, record, crcBytes) == stored)
        memcpy(context->m_lastMapRecord, record, MSN_LAST_MAP_RECORD_BYTES);
}

void MsCliSetHelloText(const char16_t* text) {
    if (CContext* context = MsCliContextGet())
        MsnStateCopyText(context->m_helloText, text, MSN_HELLO_TEXT_CHARS);
}

// An unknown language is ignored. A valid one is kept even without a connection, but the server is
// told only while connected.
void MsCliSetTextLanguage(uint32_t language) {
    CContext* context = MsCliContextGet();
    if (!context || language >= LANGUAGES)
        return;
    context->m_textLanguage = language;
    if (context->playerFlags & PLAYER_FLAG_CONNECTED)
        MsnMsgSendByte(MSN_MSG_SEND_TEXT_LANGUAGE, uint8_t(language));
}

// Not stored in the record: without a connection the call has no effect. MsCliTrySendReady takes
// the audio language from the preferences.
void MsCliSetAudioLanguage(uint32_t language) {
    CContext* context = MsCliContextGet();
    if (context && language < LANGUAGES && (context->playerFlags & PLAYER_FLAG_CONNECTED))
        MsnMsgSendByte(MSN_MSG_SEND_AUDIO_LANGUAGE, uint8_t(language));
}

void MsCliSetMapId(uint32_t mapIdWithFlag) {
    CContext* context = MsCliContextGet();
    if (!context)
        return;
    // The top bit is a flag and the other 31 are the id: 0x80000005 sets the flag and gives map 5.
    if (mapIdWithFlag & 0x80000000u)
        context->m_stateFlags |= MSN_STATE_MAP_ID_FLAGGED;
    context->m_mapId = mapIdWithFlag & 0x7FFFFFFFu;
    // Looked up once and cached for MsCliGetMapDef and MsCliLoadMap, so id and definition must
    // change together.
    context->m_mapDef = MsnGetMapSource()->GetMapDef(context->m_mapId);
}

// ---- The redirect queue ----

void MsCliSetRedirectQueue(uint32_t mapId, uint32_t flags) {
    CContext* context = MsCliContextGet();
    if (!context)
        return;
    context->m_queueMapId = mapId;
    // Bits 0 and 1 belong to the queue, bits 2 and 3 to MsCliSetRedirectReady, and neither call
    // touches the other's. Old flags 0xD with new flags 0x2 give 0xC | 0x2 = 0xE.
    context->m_queueFlags = (context->m_queueFlags & ~0x3u) | (flags & 0x3u);
    // Told last, so that listeners asking the getters see the new values.
    context->m_notifiers.ForEach([](IMissionClientNotify* notify) { notify->OnRedirectQueuePosition(); });
}

void MsCliSetRedirectReady(uint32_t mapId, uint32_t durationMs, uint32_t flags) {
    CContext* context = MsCliContextGet();
    if (!context)
        return;
    context->m_readyMapId = mapId;
    context->m_queueFlags = (context->m_queueFlags & ~0xCu) | (flags & 0xCu);
    context->m_readyDuration = durationMs;
    // May wrap past the 32-bit range; MsCliGetReadyTimeLeft compares in a way that allows for it.
    context->m_readyDeadline = TimeGetMs() + durationMs;
    context->m_notifiers.ForEach([](IMissionClientNotify* notify) { notify->OnRedirectReady(); });
}

void MsCliQueueReply(uint32_t choice) {
    CContext* context = MsCliContextGet();
    if (!context)
        return;
    context->m_queueMapId = 0;
    // Choice 2 leaves the ready countdown running; any other choice ends it. The local state
    // changes even when no connection is there to carry the reply.
    if (choice != 2)
        context->m_readyDuration = 0;
    if (context->playerFlags & PLAYER_FLAG_CONNECTED)
        MsnMsgSendByte(MSN_MSG_SEND_QUEUE_REPLY, uint8_t(choice));
}

void MsCliQueueReadyReply(uint32_t choice) {
    CContext* context = MsCliContextGet();
    if (!context)
        return;
    context->m_readyMapId = 0;
    context->m_readyDuration = 0;
    if (context->playerFlags & PLAYER_FLAG_CONNECTED)
        MsnMsgSendByte(MSN_MSG_SEND_QUEUE_READY_REPLY, uint8_t(choice));
}

// Creates the record if needed, so a listener can register early. Adding the same one twice keeps
// a single entry.
void MsCliAddNotify(IMissionClientNotify* notify) {
    if (CContext* context = MsCliContextEnsure())
        context->m_notifiers.AddUnique(notify);
}

bool MsCliRemoveNotify(IMissionClientNotify* notify) {
    CContext* context = MsCliContextGet();
    return context && context->m_notifiers.RemoveTag(notify);
}

// ---- Getters ----

const Content::IMapDef* MsCliGetMapDef() {
    return MsnStateField(&CContext::m_mapDef, static_cast<const Content::IMapDef*>(nullptr));
}

bool MsCliIsPlayerConnected() {
    return MsnStateHasBits(&CContext::playerFlags, PLAYER_FLAG_CONNECTED);
}

void MsCliSetPlayerConnected(bool connected) {
    CContext* context = MsCliContextEnsure();
    context->playerFlags = connected ? context->playerFlags | PLAYER_FLAG_CONNECTED
                                     : context->playerFlags & ~uint32_t(PLAYER_FLAG_CONNECTED);
}

// Gives 0 or 1, unlike MsCliGetQueueFlag2 and MsCliGetQueueFlag8, which return the bit in its
// place as 2 or 8.
uint32_t MsCliGetPlayerFlag10() {
    return MsnStateHasBits(&CContext::playerFlags, MSN_PLAYER_FLAG_10) ? 1 : 0;
}

// Writes the address in either case, blank when not connected. m_join alone is not enough, as it
// is filled as soon as a join starts.
bool MsCliGetMapServerAddress(NetAddress* address) {
    const CContext* context = MsCliContextGet();
    const bool connected = context && (context->playerFlags & PLAYER_FLAG_CONNECTED);
    *address = connected ? context->m_join.address : NetAddress{};
    return connected;
}

uint32_t MsCliGetTextLanguage() {
    return MsnStateField(&CContext::m_textLanguage, uint32_t(LANGUAGES));
}

uint32_t MsCliGetLastPublicMapId() {
    return MsnStateField(&CContext::m_lastPublicMapId, uint16_t(0));
}

uint32_t MsCliGetMapInstanceKey() {
    return MsnStateField(&CContext::m_mapInstanceKey, 0u);
}

bool MsCliIsMapIdFlagged() {
    return MsnStateHasBits(&CContext::m_stateFlags, MSN_STATE_MAP_ID_FLAGGED);
}

bool MsCliIsTravelling() {
    return MsnStateHasBits(&CContext::m_stateFlags, MSN_STATE_REDIRECTING | MSN_STATE_JOINING);
}

bool MsCliIsInGame() {
    return MsnStateHasBits(&CContext::m_stateFlags, MSN_STATE_IN_GAME);
}

uint32_t MsCliGetQueueMapId() {
    return MsnStateField(&CContext::m_queueMapId, 0u);
}

uint32_t MsCliGetReadyMapId() {
    return MsnStateField(&CContext::m_readyMapId, 0u);
}

uint32_t MsCliGetQueueFlag2() {
    return MsnStateField(&CContext::m_queueFlags, 0u) & 0x2u;
}

uint32_t MsCliGetQueueFlag8() {
    return MsnStateField(&CContext::m_queueFlags, 0u) & 0x8u;
}

uint32_t MsCliGetReadyDuration() {
    return MsnStateField(&CContext::m_readyDuration, 0u);
}

// Not a pure getter: the first call after the deadline also withdraws the ready map. Until then
// MsCliGetReadyMapId still returns it.
uint32_t MsCliGetReadyTimeLeft() {
    CContext* context = MsCliContextGet();
    if (!context || !context->m_readyDuration)
        return 0;
    const uint32_t now = TimeGetMs();
    // The signed difference stays right across a wrap of the clock: deadline 100 and now
    // 0xFFFFFFF0 give 116 ms left. This holds for durations below 2^31 ms.
    const int32_t left = int32_t(context->m_readyDeadline - now);
    if (left > 0)
        return uint32_t(left);
    context->m_readyDeadline = now;
    context->m_readyMapId = 0;
    context->m_readyDuration = 0;
    return 0;
}

// Points into the record itself, so it must not be kept beyond the record's life.
const uint8_t* MsCliGetCharacterId() {
    const CContext* context = MsCliContextGet();
    return context ? context->m_characterId : nullptr;
}

const uint8_t* MsCliGetLastMapRecord() {
    const CContext* context = MsCliContextGet();
    if (!context || context->m_lastMapRecord[0] == MSN_LAST_MAP_RECORD_NONE)
        return nullptr;
    return context->m_lastMapRecord;
}

uint32_t MsCliGetLastMapId() {
    const uint8_t* record = MsCliGetLastMapRecord();
    if (!record)
        return 0;
    uint16_t mapId = 0;
    // The id sits in the two bytes after the version byte, an odd offset, hence the copy instead
    // of a cast.
    memcpy(&mapId, record + 1, sizeof(mapId));
    return mapId;
}

// Gives an empty string rather than null when there is no record, unlike MsCliGetCharacterId.
const char16_t* MsCliGetHelloText() {
    const CContext* context = MsCliContextGet();
    return context ? context->m_helloText : u"";
}

// A map without a definition counts as unlisted, while one with a definition but no client file
// does not.
bool MsCliIsUnlistedMap(uint32_t mapId) {
    const Content::IMapDef* map = MsnGetMapSource()->GetMapDef(mapId);
    if (!map)
        return true;
    const CStrPtr file = map->GetFileClient();
    return file.m_str && ExtractArchiveFileId(file.m_str, nullptr) == MSN_UNLISTED_MAP_FILE_ID;
}
