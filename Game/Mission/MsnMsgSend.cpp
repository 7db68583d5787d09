// The mission protocol's requests: each record goes through the game
// channel's send table onto the game connection.

#include "Game/Mission/MsnMsg.h"

#include "Engine/Frame/FrameCore.h"
#include "Engine/Text/Text.h"
#include "Game/Language/Language.h"
#include "Game/Net/GcGame.h"
#include "Services/Msg/MsgConn.h"

#include "Core/Common/Assert.h"

namespace {

// While this is null, records go to the game connection. A sender set here takes each record in
// its place, and setting null again restores the normal route.
FMsnMsgSend s_msnMsgSender = nullptr;

void MsnMsgDeliver(const void* record, unsigned recordBytes) {
    if (s_msnMsgSender) {
        s_msnMsgSender(record, recordBytes);
        return;
    }
    // Without a game connection the record is dropped and the caller is not told, so a true from
    // MsCliSendCharacterCreate means accepted, not sent.
    if (MsgConn* conn = GcGetGameConn())
        MsgConnSend(conn, record, recordBytes);
}

}  // namespace

void MsnMsgSetSender(FMsnMsgSend sender) {
    s_msnMsgSender = sender;
}

void MsnMsgSendId(uint16_t msgId) {
    const MsnMsgId record{msgId};
    MsnMsgDeliver(&record, sizeof(record));
}

void MsnMsgSendByte(uint16_t msgId, uint8_t value) {
    const MsnMsgByte record{msgId, value};
    MsnMsgDeliver(&record, sizeof(record));
}

void MsnMsgSendLanguages(uint32_t textLanguage, uint32_t audioLanguage) {
    ASSERTMSG(textLanguage < LANGUAGES, "languageText < LANGUAGES");
    ASSERTMSG(audioLanguage < LANGUAGES, "languageAudio < LANGUAGES");
    // The limits are checked again because execution can continue past an assert. Without this,
    // the casts below would narrow a language of 256 to 0 and send a valid-looking value.
    if (textLanguage >= LANGUAGES || audioLanguage >= LANGUAGES)
        return;
    const MsnMsgLanguages record{MSN_MSG_SEND_READY_LANGUAGES, uint8_t(textLanguage), uint8_t(audioLanguage)};
    MsnMsgDeliver(&record, sizeof(record));
}

void MsCliSendHello(const char16_t* text, uint32_t textLanguage) {
    const uint32_t audioLanguage = LanguageGet(LANGUAGE_USE_AUDIO);
    // The bound is what a byte can hold, not LANGUAGES, because a hello may carry the value
    // LANGUAGES itself.
    ASSERT(textLanguage <= 0xFF);
    ASSERT(audioLanguage <= 0xFF);
    const MsnMsgHello record{MSN_MSG_SEND_HELLO, text ? text : u"", uint8_t(textLanguage),
                             uint8_t(audioLanguage)};
    MsnMsgDeliver(&record, sizeof(record));
}

void MsCliSendLoaded() {
    MsnMsgSendId(MSN_MSG_SEND_LOADED);
}

void MsCliSendDemoMode() {
    MsnMsgSendId(MSN_MSG_SEND_DEMO_MODE);
}

bool MsCliSendCharacterCreate(const MsnCharacterCreate& create) {
    ASSERTMSG(create.profession < MSN_CHAR_PROFESSIONS, "profession < CHAR_PROFESSIONS");
    ASSERTMSG(create.level < 0xFF, "level < MAX_BYTE");
    ASSERTMSG(create.answerIdCount <= MSN_MSG_ANSWER_IDS_MAX,
              "message.madLibAnswerIdsBytes <= MAX_MAD_LIB_ANSWER_BYTES");
    // Repeats the asserted limits for runs that continue past an assert, and also refuses a null
    // answer list with a count above zero. A null list with count 0 is accepted, and 254 is the
    // highest level.
    if (create.profession >= MSN_CHAR_PROFESSIONS || create.level >= 0xFF ||
        create.answerIdCount > MSN_MSG_ANSWER_IDS_MAX || (create.answerIdCount && !create.answerIds))
        return false;
    // Frames are told before the record goes out, and not at all for a refused creation.
    FrameBroadcastMsg(MSN_FRAME_MSG_CHARACTER_CREATE, nullptr, nullptr);
    const MsnMsgCharacterCreate record{MSN_MSG_SEND_CHARACTER_CREATE,
                                       create.name ? create.name : u"",
                                       create.appearance,
                                       uint8_t(create.profession),
                                       uint8_t(create.level),
                                       create.demoFlags,
                                       uint8_t(create.answerIdCount),
                                       create.answerIds,
                                       create.values};
    MsnMsgDeliver(&record, sizeof(record));
    return true;
}

void MsCliSendPvpPageRequest() {
    MsnMsgSendId(MSN_MSG_SEND_PVP_PAGE);
}
