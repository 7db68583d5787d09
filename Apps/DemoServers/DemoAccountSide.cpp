#include "Apps/DemoServers/DemoAccountSide.h"

#include "Apps/DemoServers/DemoAchievements.h"
#include "Apps/DemoServers/DemoPlayer.h"
#include "Apps/DemoServers/DemoVendor.h"

namespace {

bool DemoAccountSideIsVault(uint16_t msgId) {
    return msgId == DEMO_VAULT_REQUEST_DEPOSIT || msgId == DEMO_VAULT_REQUEST_WITHDRAW;
}

}  // namespace

bool DemoAccountSideIsRequest(uint16_t msgId) {
    return DemoAccountSideIsVault(msgId) || DemoAccountSideClientDef(msgId);
}

MsgFieldDef* DemoAccountSideClientDef(uint16_t msgId) {
    MsgFieldDef* collections = DemoCollectionsClientDef(msgId);
    return collections ? collections : DemoSurveyClientDef(msgId);
}

std::string DemoAccountSideClientName(uint16_t msgId) {
    if (DemoAccountSideIsVault(msgId))
        return DemoPlayerClientName(msgId);
    return DemoCollectionsClientDef(msgId) ? DemoCollectionsClientName(msgId) : DemoSurveyClientName(msgId);
}

void DemoAccountSidePrepareTables() {
    DemoCollectionsPrepareTables();
    DemoSurveyPrepareTables();
}

CDemoAccountSide::CDemoAccountSide(const DemoWorldAccountSide& side)
    : m_achievements(side.achievements),
      m_biography(side.biography),
      m_banker(side.banker),
      m_vault(side),
      m_collections(side.collections),
      m_survey(side.surveyPlaced, side.surveyMs) {}

DemoMsgOuts CDemoAccountSide::EntryMsgs(uint32_t playerId) const {
    DemoMsgOuts messages = m_achievements ? DemoAchievementsMsgs(playerId) : DemoMsgOuts{};
    for (DemoMsgOuts part : {m_vault.EntryMsgs(), m_collections.EntryMsgs()})
        messages.insert(messages.end(), part.begin(), part.end());
    if (!m_biography.empty()) {
        CDemoMsgWriter biography(DEMO_ACCOUNT_SIDE_MSG_BIOGRAPHY);
        biography.Byte(uint8_t(m_biography.size())).Raw(m_biography.data(), m_biography.size());
        messages.push_back({"Biography(129)", biography,
                            "ok " + std::to_string(m_biography.size()) + " answers"});
    }
    return messages;
}

DemoCombatCharacter CDemoAccountSide::Banker() const {
    return DemoCombatCharacter{DEMO_ACCOUNT_SIDE_BANKER_AGENT, m_banker.x,     m_banker.y,
                               DEMO_ACCOUNT_SIDE_BANKER_SPECIES, DEMO_VENDOR_ATTITUDE_FRIENDLY,
                               DEMO_ACCOUNT_SIDE_BANKER_NAME,  DEMO_ACCOUNT_SIDE_BANKER_LEVEL,
                               DEMO_ACCOUNT_SIDE_BANKER_HEALTH, true};
}

DemoReply CDemoAccountSide::TalkToBanker(const std::string& request) {
    CharClient::ChMsgSessionOpen session;
    session.agentId = DEMO_ACCOUNT_SIDE_BANKER_AGENT;
    session.kind = DEMO_ACCOUNT_SIDE_SERVICE_STORAGE;
    return {request,
            "ok agent 1 talks to agent " + std::to_string(DEMO_ACCOUNT_SIDE_BANKER_AGENT) + " " +
                DEMO_ACCOUNT_SIDE_BANKER_NAME,
            {DemoPlayerMsgOut(session, "the account storage with agent " +
                                           std::to_string(DEMO_ACCOUNT_SIDE_BANKER_AGENT))}};
}

DemoReply CDemoAccountSide::Receive(uint16_t msgId, const uint8_t* record, CDemoInventory* inventory,
                                    uint16_t agentId) {
    if (DemoAccountSideIsVault(msgId)) {
        CharClient::ChMsgSendAccountDeposit amount;
        if (!CharClient::ChCliMsgDecode(record, CharClient::ChCliMsgDef<CharClient::ChMsgSendAccountDeposit>()->defSize,
                                        &amount))
            return {DemoAccountSideClientName(msgId), "refused: the record does not read", {}};
        return m_vault.Transfer(msgId, amount.value, inventory, agentId);
    }
    DemoCollectionRequest request;
    if (DemoCollectionsRead(msgId, record, &request))
        return m_collections.Receive(request, inventory, agentId);
    return m_survey.Receive(msgId, record);
}
