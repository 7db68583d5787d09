#include "Game/Char/Cli/ChCliCharacterUpdate.h"
#include "Game/Char/Cli/ChCliMsgHandlers.h"
#include "Game/Char/Cli/ChCliProfession.h"

namespace CharClient {

namespace {

// Each profession message makes its class; each destroyer takes whatever
// the character has.
template <class TProfession>
void ChCliCharMsgProfession(CCharacter* c) {
    c->AdoptProfession(new TProfession);
}

void ChCliCharMsgApply(CCharacter* c, const ChMsgServerByte71& m) { c->UpdateServerByte71(m.value); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgInventoryCreate&) { c->CreateInventory(); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgInventoryReady&) { c->InventoryReady(); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgInventoryDestroy&) { c->DestroyInventory(); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgKennelCreate&) { c->CreateKennel(); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgKennelReady&) { c->KennelReady(); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgKennelDestroy&) { c->DestroyKennel(); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgKennelChanged& m) { c->KennelChanged(m.value); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgServerByte137& m) { c->UpdateServerByte137(m.value); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgHighlight&) { c->Highlight(); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgTitle& m) { c->SetTitleText(m.text.c_str()); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgCodedName& m) { c->UpdateCodedName(m.text.c_str()); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgNameOverride& m) { c->UpdateNameOverride(m.text.c_str()); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgEngineer&) { ChCliCharMsgProfession<CProfessionEngineer>(c); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgElemental&) { ChCliCharMsgProfession<CProfessionElemental>(c); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgVizudovo&) { ChCliCharMsgProfession<CProfessionVizudovo>(c); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgVemmaro&) { ChCliCharMsgProfession<CProfessionVemmaro>(c); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgNecro&) { ChCliCharMsgProfession<CProfessionNecro>(c); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgRanger&) { ChCliCharMsgProfession<CProfessionRanger>(c); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgThief&) { ChCliCharMsgProfession<CProfessionThief>(c); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgWarrior&) { ChCliCharMsgProfession<CProfessionWarrior>(c); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgProfessionValue& m) { c->ProfessionChanged(m.value); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgServerValues204& m) { c->UpdateServerValues204(m.a, m.b, m.c); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgLinkedAgent& m) { c->SetLinkedAgentId(m.value); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgDisplayOverride& m) { c->UpdateDisplayOverride(m.value); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgRealValue& m) { c->UpdateRealValue(m.value); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgSkillbarCreate&) { c->CreateSkillbar(); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgSkillbarReady&) { c->SkillbarReady(); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgSkillbarDestroy&) { c->DestroySkillbar(); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgServerValuesAB& m) { c->UpdateServerValues(m.a, m.b); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgLongValueB& m) { c->UpdateLongValueB(m.value); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgSlowDestroy& m) { c->ArmSlowDestroyWatchdog(m.value != 0); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgLongValueA& m) { c->UpdateLongValueA(m.value); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgIndifferent& m) { c->UpdateIndifferentMode(m.value); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgRenownSubRegion& m) { c->UpdateRenownSubRegion(m.value); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgSkillChallenge& m) { c->UpdateSkillChallengeBitIndex(m.value); }

// The profession destroyers do not look at the class.
template <class T>
    requires(T::ID == CH_MSG_RECV_ENGINEER_DESTROY || T::ID == CH_MSG_RECV_ELEMENTAL_DESTROY ||
             T::ID == CH_MSG_RECV_VIZUDOVO_DESTROY || T::ID == CH_MSG_RECV_VEMMARO_DESTROY ||
             T::ID == CH_MSG_RECV_NECRO_DESTROY || T::ID == CH_MSG_RECV_RANGER_DESTROY ||
             T::ID == CH_MSG_RECV_THIEF_DESTROY || T::ID == CH_MSG_RECV_WARRIOR_DESTROY)
void ChCliCharMsgApply(CCharacter* c, const T&) {
    c->DestroyProfession();
}

}  // namespace

void MsgHandleCharacter(CContext* context, const ChMsgCharacter& msg) {
    CharUpdateDispatch(context, msg, [](CCharacter* c, const auto& m) { ChCliCharMsgApply(c, m); });
}

}  // namespace CharClient
