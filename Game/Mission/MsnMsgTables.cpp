// The mission protocol's definitions and their registration with the game
// channel: the send table and the receive table with their handlers, in
// one registration at start-up.

#include "Game/Mission/MsnMsg.h"
#include "Game/Mission/MsnMsgInt.h"

#include "Game/Net/GcConn.h"
#include "Services/Msg/MsgChannel.h"

#include <iterator>

namespace {

// Sub-records of the arrays.
MsgFieldDef s_msnMsgByteDef[] = {MsgFieldMake(MP_BYTE), MsgFieldMake(MP_END)};
// The element of the creation values: each entry of that array is one varint.
MsgFieldDef s_msnMsgVarintDef[] = {MsgFieldMake(MP_VARINT), MsgFieldMake(MP_END)};
// One side of an observed game: a byte whose bit 0 becomes the side's flag, a byte with its value,
// then its name. A side sent as 3, 40, "Red" gets flag 1 and value 40.
MsgFieldDef s_msnMsgObserveSideDef[] = {MsgFieldMake(MP_BYTE), MsgFieldMake(MP_BYTE),
                                        MsgFieldMake(MP_STRING, MSN_MSG_OBSERVE_NAME_CHARS),
                                        MsgFieldMake(MP_END)};

// The messages of an id alone.
#define MSN_MSG_ID_ONLY(id) {MsgFieldMake(MP_MSGID, id), MsgFieldMake(MP_END)}
// Both macros add the closing MP_END themselves, so an entry made with them needs just its id and,
// here, its field kind.
#define MSN_MSG_ONE_FIELD(id, kind) {MsgFieldMake(MP_MSGID, id), MsgFieldMake(kind), MsgFieldMake(MP_END)}

// These arrays cannot be const, because the send table and MsnMsgGetCharacterCreateDef hand them
// out as plain MsgFieldDef pointers.
MsgFieldDef s_msnSendStepAnswer[] = MSN_MSG_ID_ONLY(MSN_MSG_SEND_STEP_ANSWER);
MsgFieldDef s_msnSendReady[] = MSN_MSG_ID_ONLY(MSN_MSG_SEND_READY);
MsgFieldDef s_msnSendStepDone[] = MSN_MSG_ID_ONLY(MSN_MSG_SEND_STEP_DONE);
MsgFieldDef s_msnSendLoaded[] = MSN_MSG_ID_ONLY(MSN_MSG_SEND_LOADED);
// The fields must stay in the order in which MsCliSendCharacterCreate fills its record: name,
// appearance, profession, level, demo flags, answer ids, values. The answer count has no entry of
// its own, because the variable array carries it: answers 7 and 8 go out as the bytes 2, 7, 8.
MsgFieldDef s_msnSendCharacterCreate[] = {
    MsgFieldMake(MP_MSGID, MSN_MSG_SEND_CHARACTER_CREATE),
    MsgFieldMake(MP_STRING, MSN_MSG_NAME_CHARS),
    MsgFieldMake(MP_ARRAY_FIXED, MSN_MSG_APPEARANCE_BYTES, s_msnMsgByteDef),
    MsgFieldMake(MP_BYTE),
    MsgFieldMake(MP_BYTE),
    MsgFieldMake(MP_VARINT),
    MsgFieldMake(MP_ARRAY_VAR_SMALL, MSN_MSG_ANSWER_IDS_MAX, s_msnMsgByteDef),
    MsgFieldMake(MP_ARRAY_FIXED, MSN_MSG_CREATE_VALUES, s_msnMsgVarintDef),
    MsgFieldMake(MP_END),
};
MsgFieldDef s_msnSendDemoMode[] = MSN_MSG_ID_ONLY(MSN_MSG_SEND_DEMO_MODE);
MsgFieldDef s_msnSendMapLoaded[] = MSN_MSG_ID_ONLY(MSN_MSG_SEND_MAP_LOADED);
MsgFieldDef s_msnSendTextPair[] = {MsgFieldMake(MP_MSGID, MSN_MSG_SEND_TEXT_PAIR),
                                   MsgFieldMake(MP_STRING, MSN_MSG_TEXT_PAIR_CHARS),
                                   MsgFieldMake(MP_STRING, MSN_MSG_TEXT_PAIR_CHARS), MsgFieldMake(MP_END)};
MsgFieldDef s_msnSendMapLoadFailed[] = MSN_MSG_ID_ONLY(MSN_MSG_SEND_MAP_LOAD_FAILED);
MsgFieldDef s_msnSendValue[] = MSN_MSG_ONE_FIELD(MSN_MSG_SEND_VALUE, MP_VARINT);
MsgFieldDef s_msnSendPlain[] = MSN_MSG_ID_ONLY(MSN_MSG_SEND_PLAIN);
MsgFieldDef s_msnSendPvpPage[] = MSN_MSG_ID_ONLY(MSN_MSG_SEND_PVP_PAGE);
// Carries one byte, so MsnMsgSendByte can send it, as it can the other requests here that hold a
// single MP_BYTE.
MsgFieldDef s_msnSendQueueReply[] = MSN_MSG_ONE_FIELD(MSN_MSG_SEND_QUEUE_REPLY, MP_BYTE);
MsgFieldDef s_msnSendQueueReadyReply[] = MSN_MSG_ONE_FIELD(MSN_MSG_SEND_QUEUE_READY_REPLY, MP_BYTE);
// The text language comes before the audio language, as in the record that MsnMsgSendLanguages
// builds. Both are bytes, so swapping them would go unnoticed by the packer.
MsgFieldDef s_msnSendReadyLanguages[] = {MsgFieldMake(MP_MSGID, MSN_MSG_SEND_READY_LANGUAGES),
                                         MsgFieldMake(MP_BYTE), MsgFieldMake(MP_BYTE), MsgFieldMake(MP_END)};
MsgFieldDef s_msnSendHello[] = {MsgFieldMake(MP_MSGID, MSN_MSG_SEND_HELLO),
                                MsgFieldMake(MP_STRING, MSN_MSG_HELLO_CHARS), MsgFieldMake(MP_BYTE),
                                MsgFieldMake(MP_BYTE), MsgFieldMake(MP_END)};
MsgFieldDef s_msnSendTextLanguage[] = MSN_MSG_ONE_FIELD(MSN_MSG_SEND_TEXT_LANGUAGE, MP_BYTE);
MsgFieldDef s_msnSendAudioLanguage[] = MSN_MSG_ONE_FIELD(MSN_MSG_SEND_AUDIO_LANGUAGE, MP_BYTE);

MsgFieldDef s_msnRecvPlayerFlags[] = MSN_MSG_ONE_FIELD(MSN_MSG_RECV_PLAYER_FLAGS, MP_BYTE);
MsgFieldDef s_msnRecvGameLeft[] = MSN_MSG_ID_ONLY(MSN_MSG_RECV_GAME_LEFT);
// The handler stores the two pairs the other way round: bytes 1, 2, 3, 4 end up as the values 3,
// 4, 1, 2.
MsgFieldDef s_msnRecvGameValues[] = {MsgFieldMake(MP_MSGID, MSN_MSG_RECV_GAME_VALUES),
                                     MsgFieldMake(MP_BYTE), MsgFieldMake(MP_BYTE), MsgFieldMake(MP_BYTE),
                                     MsgFieldMake(MP_BYTE), MsgFieldMake(MP_END)};
MsgFieldDef s_msnRecvCharacterName[] = {MsgFieldMake(MP_MSGID, MSN_MSG_RECV_CHARACTER_NAME),
                                        MsgFieldMake(MP_STRING, MSN_MSG_NAME_CHARS), MsgFieldMake(MP_END)};
// The array limit is the protocol's and is wider than the character list's room. Data of the full
// MSN_MSG_CHARACTER_DATA_MAX still unpacks, and it is the handler that refuses it with an Error
// line.
MsgFieldDef s_msnRecvCharacterData[] = {
    MsgFieldMake(MP_MSGID, MSN_MSG_RECV_CHARACTER_DATA),
    MsgFieldMake(MP_BLOB16),
    MsgFieldMake(MP_BLOB16),
    MsgFieldMake(MP_STRING, MSN_MSG_NAME_CHARS),
    MsgFieldMake(MP_WORD),
    MsgFieldMake(MP_ARRAY_VAR_LARGE, MSN_MSG_CHARACTER_DATA_MAX, s_msnMsgByteDef),
    MsgFieldMake(MP_END),
};
MsgFieldDef s_msnRecvServerReady[] = MSN_MSG_ID_ONLY(MSN_MSG_RECV_SERVER_READY);
MsgFieldDef s_msnRecvServerStep[] = MSN_MSG_ID_ONLY(MSN_MSG_RECV_SERVER_STEP);
// The values travel as varints, but the frames get the low 16 bits of each: 0x12345 arrives as
// 0x2345.
MsgFieldDef s_msnRecvFrameValues[] = {MsgFieldMake(MP_MSGID, MSN_MSG_RECV_FRAME_VALUES),
                                      MsgFieldMake(MP_VARINT), MsgFieldMake(MP_VARINT),
                                      MsgFieldMake(MP_VARINT), MsgFieldMake(MP_VARINT), MsgFieldMake(MP_END)};
MsgFieldDef s_msnRecvEnterGame[] = MSN_MSG_ID_ONLY(MSN_MSG_RECV_ENTER_GAME);
MsgFieldDef s_msnRecvErrorRedirect[] = MSN_MSG_ONE_FIELD(MSN_MSG_RECV_ERROR_REDIRECT, MP_WORD);
MsgFieldDef s_msnRecvRestart[] = MSN_MSG_ID_ONLY(MSN_MSG_RECV_RESTART);
MsgFieldDef s_msnRecvPublicMap[] = MSN_MSG_ONE_FIELD(MSN_MSG_RECV_PUBLIC_MAP, MP_WORD);
MsgFieldDef s_msnRecvIgnored[] = MSN_MSG_ONE_FIELD(MSN_MSG_RECV_IGNORED, MP_BYTE);
MsgFieldDef s_msnRecvScheduleStep[] = MSN_MSG_ID_ONLY(MSN_MSG_RECV_SCHEDULE_STEP);
// Six floats sent as three pairs of raw dwords. The second and third pair are the map's bounds,
// and a NaN or an infinity in the first pair or the bounds makes the handler drop the whole
// message.
MsgFieldDef s_msnRecvLoadMap[] = {MsgFieldMake(MP_MSGID, MSN_MSG_RECV_LOAD_MAP), MsgFieldMake(MP_DWORD_X2),
                                  MsgFieldMake(MP_DWORD_X2),  MsgFieldMake(MP_DWORD_X2),
                                  MsgFieldMake(MP_WORD),      MsgFieldMake(MP_BYTE),
                                  MsgFieldMake(MP_END)};
MsgFieldDef s_msnRecvStepAsk[] = MSN_MSG_ID_ONLY(MSN_MSG_RECV_STEP_ASK);
// In order: a first value, the map id with a flag in its top bit, the instance key, the map value,
// and two bytes that set player flag bits.
MsgFieldDef s_msnRecvMapInfo[] = {MsgFieldMake(MP_MSGID, MSN_MSG_RECV_MAP_INFO), MsgFieldMake(MP_VARINT),
                                  MsgFieldMake(MP_VARINT), MsgFieldMake(MP_VARINT), MsgFieldMake(MP_VARINT),
                                  MsgFieldMake(MP_BYTE),   MsgFieldMake(MP_BYTE),   MsgFieldMake(MP_END)};
// Game id, map id, minutes and three bytes, followed by the sides. The sides' count goes ahead of
// them as one byte, and each side is laid out as s_msnMsgObserveSideDef says.
MsgFieldDef s_msnRecvObserveGame[] = {
    MsgFieldMake(MP_MSGID, MSN_MSG_RECV_OBSERVE_GAME),
    MsgFieldMake(MP_VARINT),
    MsgFieldMake(MP_WORD),
    MsgFieldMake(MP_WORD),
    MsgFieldMake(MP_BYTE),
    MsgFieldMake(MP_BYTE),
    MsgFieldMake(MP_BYTE),
    MsgFieldMake(MP_ARRAY_VAR_SMALL, MSN_MSG_OBSERVE_SIDES_MAX, s_msnMsgObserveSideDef),
    MsgFieldMake(MP_END),
};
MsgFieldDef s_msnRecvObserveEnd[] = MSN_MSG_ID_ONLY(MSN_MSG_RECV_OBSERVE_END);
// The server's address travels as a raw 28-byte blob, so the handler has to check it before a join
// can use it.
MsgFieldDef s_msnRecvJoinServer[] = {MsgFieldMake(MP_MSGID, MSN_MSG_RECV_JOIN_SERVER), MsgFieldMake(MP_BLOB28),
                                     MsgFieldMake(MP_VARINT), MsgFieldMake(MP_VARINT),
                                     MsgFieldMake(MP_WORD),   MsgFieldMake(MP_VARINT),
                                     MsgFieldMake(MP_VARINT), MsgFieldMake(MP_END)};
// This byte and the one of the ready message below share one stored flags value: a 3 from here and
// a 12 from there make 15, and neither message clears the other's bits.
MsgFieldDef s_msnRecvRedirectQueue[] = {MsgFieldMake(MP_MSGID, MSN_MSG_RECV_REDIRECT_QUEUE),
                                        MsgFieldMake(MP_WORD), MsgFieldMake(MP_BYTE), MsgFieldMake(MP_END)};
MsgFieldDef s_msnRecvRedirectReady[] = {MsgFieldMake(MP_MSGID, MSN_MSG_RECV_REDIRECT_READY),
                                        MsgFieldMake(MP_WORD), MsgFieldMake(MP_VARINT), MsgFieldMake(MP_BYTE),
                                        MsgFieldMake(MP_END)};
MsgFieldDef s_msnRecvVector[] = MSN_MSG_ONE_FIELD(MSN_MSG_RECV_VECTOR, MP_DWORD_X3);
MsgFieldDef s_msnRecvLine[] = {MsgFieldMake(MP_MSGID, MSN_MSG_RECV_LINE),
                               MsgFieldMake(MP_STRING, MSN_MSG_LINE_CHARS), MsgFieldMake(MP_END)};
// The dword holds the bits of a float. The handler refuses NaN, negative and infinite values and
// keeps the scale it had.
MsgFieldDef s_msnRecvScale[] = MSN_MSG_ONE_FIELD(MSN_MSG_RECV_SCALE, MP_DWORD);
// Stored as a signed number, so 0xFFFFFFFF reads back as -1.
MsgFieldDef s_msnRecvMapValue[] = MSN_MSG_ONE_FIELD(MSN_MSG_RECV_MAP_VALUE, MP_VARINT);

#undef MSN_MSG_ID_ONLY
#undef MSN_MSG_ONE_FIELD

// A new request needs an entry here as well as its definition above, or the channel's send table
// will not hold it.
MsgFieldDef* const s_msnSendDefs[] = {
    s_msnSendStepAnswer,    s_msnSendReady,          s_msnSendStepDone,      s_msnSendLoaded,
    s_msnSendCharacterCreate, s_msnSendDemoMode,     s_msnSendMapLoaded,     s_msnSendTextPair,
    s_msnSendMapLoadFailed, s_msnSendValue,          s_msnSendPlain,         s_msnSendPvpPage,
    s_msnSendQueueReply,    s_msnSendQueueReadyReply, s_msnSendReadyLanguages, s_msnSendHello,
    s_msnSendTextLanguage,  s_msnSendAudioLanguage,
};
// Checks the count alone: one definition listed twice in place of another would still pass.
static_assert(std::size(s_msnSendDefs) == MSN_MSG_SEND_COUNT);

// Pairs each definition with the handler that reads the record it unpacks to. Handlers get the
// record as an untyped pointer, so the compiler does not notice a wrong pair. The registration
// test relies on the order of the rows.
const Msg::MsgRecvDef s_msnRecvDefs[] = {
    {s_msnRecvPlayerFlags, MsnMsgRecvPlayerFlags},
    {s_msnRecvGameLeft, MsnMsgRecvGameLeft},
    {s_msnRecvGameValues, MsnMsgRecvGameValues},
    {s_msnRecvCharacterName, MsnMsgRecvCharacterName},
    {s_msnRecvCharacterData, MsnMsgRecvCharacterData},
    {s_msnRecvServerReady, MsnMsgRecvServerReady},
    {s_msnRecvServerStep, MsnMsgRecvServerStep},
    {s_msnRecvFrameValues, MsnMsgRecvFrameValues},
    {s_msnRecvEnterGame, MsnMsgRecvEnterGame},
    {s_msnRecvErrorRedirect, MsnMsgRecvErrorRedirect},
    {s_msnRecvRestart, MsnMsgRecvRestart},
    {s_msnRecvPublicMap, MsnMsgRecvPublicMap},
    {s_msnRecvIgnored, MsnMsgRecvIgnored},
    {s_msnRecvScheduleStep, MsnMsgRecvScheduleStep},
    {s_msnRecvLoadMap, MsnMsgRecvLoadMap},
    {s_msnRecvStepAsk, MsnMsgRecvStepAsk},
    {s_msnRecvMapInfo, MsnMsgRecvMapInfo},
    {s_msnRecvObserveGame, MsnMsgRecvObserveGame},
    {s_msnRecvObserveEnd, MsnMsgRecvObserveEnd},
    {s_msnRecvJoinServer, MsnMsgRecvJoinServer},
    {s_msnRecvRedirectQueue, MsnMsgRecvRedirectQueue},
    {s_msnRecvRedirectReady, MsnMsgRecvRedirectReady},
    {s_msnRecvVector, MsnMsgRecvVector},
    {s_msnRecvLine, MsnMsgRecvLine},
    {s_msnRecvScale, MsnMsgRecvScale},
    {s_msnRecvMapValue, MsnMsgRecvMapValue},
};
static_assert(std::size(s_msnRecvDefs) == MSN_MSG_RECV_COUNT);

// Constructing this object registers the tables before main runs. It must stay below them: objects
// of one source file are initialised from top to bottom, so the tables above are filled by then.
struct MsnMsgTablesSetup {
    MsnMsgTablesSetup() { MsnMsgRegisterTables(); }
} s_msnMsgTablesSetup;

}  // namespace

// May be called repeatedly: the start-up object calls it, and so does the set-up of each mission
// message test.
void MsnMsgRegisterTables() {
    uint32_t largest = 0;
    if (Msg::IMsgChannel* channel = Msg::MsgChannelAcquire(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, &largest)) {
        // One receive id stands for the whole set, because both tables are registered in a single
        // call. The channel can exist without it, so finding the channel alone proves nothing.
        const bool registered = Msg::MsgChannelFindRecv(channel, MSN_MSG_RECV_PLAYER_FLAGS) != nullptr;
        Msg::MsgChannelRelease(channel);
        if (registered)
            return;
    }
    // Reached when the game channel does not exist yet or does not know these messages.
    Msg::MsgChannelRegister(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, MSN_MSG_SEND_COUNT, s_msnSendDefs,
                            MSN_MSG_RECV_COUNT, s_msnRecvDefs);
}

// The table has MSN_MSG_RECV_COUNT entries and no end mark, so callers must take their bound from
// that constant.
const Msg::MsgRecvDef* MsnMsgGetRecvDefs() {
    return s_msnRecvDefs;
}

// Hands out the very array the send table points to, so a change made through it would alter the
// request that is sent.
MsgFieldDef* MsnMsgGetCharacterCreateDef() {
    return s_msnSendCharacterCreate;
}
