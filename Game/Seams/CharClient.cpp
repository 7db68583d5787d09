#include "Game/Seams/CharClient.h"

#include "Core/Collections/Array.h"

namespace {

TFArray<CharClient::IContextNotify*> s_charClientNotify;

}  // namespace

void CharClient::IContextNotify::OnPrefData(const uint8_t*, uint32_t) {}

void CharClientAddNotify(CharClient::IContextNotify* notify) {
    s_charClientNotify.Add(notify);
}

void CharClientRemoveNotify(CharClient::IContextNotify* notify) {
    for (unsigned i = 0; i < s_charClientNotify.Count(); ++i) {
        if (s_charClientNotify[i] == notify) {
            s_charClientNotify.Delete(i);
            return;
        }
    }
}

void CharClientReceivePrefData(const uint8_t* bytes, uint32_t byteCount) {
    for (CharClient::IContextNotify* notify : s_charClientNotify)
        notify->OnPrefData(bytes, byteCount);
}
