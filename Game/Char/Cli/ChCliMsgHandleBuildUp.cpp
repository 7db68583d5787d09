/*
 * Turns a build-up message into one or two calls on the character it is for. CharUpdateDispatch
 * supplies that character and the concrete message, and overload resolution picks the
 * ChCliBuildUpApply that unpacks its fields. No state is kept here; the character holds all of it.
 */
#include "Game/Char/Cli/ChCliCharacterUpdate.h"
#include "Game/Char/Cli/ChCliMsgHandlers.h"

namespace CharClient {

namespace {

void ChCliBuildUpApply(CCharacter* c, const ChMsgAttitude& m) { c->UpdateAttitude(m.attitude); }
void ChCliBuildUpApply(CCharacter* c, const ChMsgFlag1& m) { c->UpdateFlag1(m.value); }
void ChCliBuildUpApply(CCharacter* c, const ChMsgFinalize&) { c->Finalize(); }
void ChCliBuildUpApply(CCharacter* c, const ChMsgFlag5& m) { c->UpdateFlag5(m.value); }
void ChCliBuildUpApply(CCharacter* c, const ChMsgFlag6& m) { c->UpdateFlag6(m.value); }
void ChCliBuildUpApply(CCharacter* c, const ChMsgFlag7& m) { c->UpdateFlag7(m.value); }
void ChCliBuildUpApply(CCharacter* c, const ChMsgFlag11& m) { c->SetFlags(CHAR_FLAG_11, m.value != 0); }
void ChCliBuildUpApply(CCharacter* c, const ChMsgFlag0& m) { c->SetFlags(CHAR_FLAG_1, m.value != 0); }
void ChCliBuildUpApply(CCharacter* c, const ChMsgPlayerClone&) { c->UpdatePlayerClone(); }

void ChCliBuildUpApply(CCharacter* c, const ChMsgMonsterName& m) {
    // The composite is optional: null tells the character there is none. Otherwise the pointer
    // leads into the message itself and is good only while the message lives.
    const uint64_t(*composite)[3] = m.composite ? &m.composite->values : nullptr;
    c->UpdateMonsterName(m.codedName.c_str(), m.flag, composite);
}

void ChCliBuildUpApply(CCharacter* c, const ChMsgMonsterFlags& m) {
    // The second flag is tried only if the first update reports success, so a refused first one
    // leaves both alone.
    if (c->UpdateMonsterFlags(CHAR_FLAG_12, m.a != 0))
        c->UpdateMonsterFlags(CHAR_FLAG_18, m.b != 0);
}

void ChCliBuildUpApply(CCharacter* c, const ChMsgFlag13& m) { c->UpdateMonsterFlags(CHAR_FLAG_13, m.value != 0); }
// This message and the next two carry no value: they can set their flag but not clear it.
void ChCliBuildUpApply(CCharacter* c, const ChMsgFlag14&) { c->UpdateMonsterFlags(CHAR_FLAG_14, true); }
void ChCliBuildUpApply(CCharacter* c, const ChMsgFlag15&) { c->UpdateMonsterFlags(CHAR_FLAG_15, true); }
void ChCliBuildUpApply(CCharacter* c, const ChMsgFlag16&) { c->UpdateMonsterFlags(CHAR_FLAG_16, true); }

}  // namespace

void MsgHandleBuildUp(CContext* context, const ChMsgBuildUp& msg) {
    CharUpdateDispatch(context, msg, [](CCharacter* c, const auto& m) { ChCliBuildUpApply(c, m); });
}

}  // namespace CharClient
