// Keys of enciphered strings: set by callers and by message 533 of the game
// channel, kept per thread.

#include "Engine/Text/TextKeys.h"

#include "Engine/Text/Text.h"
#include "Engine/Text/TextContext.h"

#include "Services/Msg/MsgChannel.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"

#include <utility>

namespace {

MsgFieldDef s_textMsgStringKeyDef[] = {MsgFieldMake(MP_VARINT), MsgFieldMake(MP_QWORD), MsgFieldMake(MP_END)};
MsgFieldDef s_textMsgStringKeysDef[] = {
    MsgFieldMake(MP_MSGID, TEXT_MSG_STRING_KEYS),
    MsgFieldMake(MP_ARRAY_VAR_SMALL, TEXT_MSG_STRING_KEYS_MAX, s_textMsgStringKeyDef),
    MsgFieldMake(MP_END),
};

struct TextKeysSetup {
    TextKeysSetup() {
        const Msg::MsgRecvDef recv[] = {{s_textMsgStringKeysDef, TextRecvStringKeys}};
        Msg::MsgChannelRegisterRecv(0, Msg::MSG_SIDE_CLIENT, 1, recv);
    }
} s_textKeysSetup;

// Text id 0 names no string.
void TextStoreKey(CTextContext& context, uint32_t textId, uint64_t key) {
    if (textId)
        context.m_keys.Set(textId, key);
}

}  // namespace

uint64_t TextGetStringKey(uint32_t textId) {
    CTextContext* context = TextGetContext();
    const uint64_t* key = context ? context->m_keys.Find(textId) : nullptr;
    return key ? *key : 0;
}

void TextSetStringKey(uint32_t textId, uint64_t key) {
    if (CTextContext* context = TextGetContext())
        TextStoreKey(*context, textId, key);
}

bool TextRecvStringKeys(void*, void* msg) {
    // The server's keys reach only a thread with text; elsewhere they are
    // dropped (the connection goes on).
    CTextContext* const context = TextFindContext();
    if (!context) {
        static bool s_logged = false;
        if (!std::exchange(s_logged, true))
            LogMsg(LOG_SEVERITY_ERROR, "String keys received on a thread without text; dropped.");
        return true;
    }
    const auto* record = static_cast<const TextMsgStringKeys*>(msg);
    for (unsigned i = 0; i < record->count; ++i)
        TextStoreKey(*context, record->keys[i].textId, record->keys[i].key);
    return true;
}
