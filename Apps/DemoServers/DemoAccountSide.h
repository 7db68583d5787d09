#pragma once
// The account's side of map 15 that the demo game server serves
// (docs/demo-achievements.md): the achievements (DemoAchievements.h), the
// vault (DemoVault.h) and the collections (DemoCollections.h) in the
// build-up, the banker who opens the account storage when the player
// talks to him (the service session 177 of kind 0, the account storage,
// naming his agent), the survey offered after the player's entry
// (DemoSurvey.h) and the character's biography answers (129: arr8 of
// answer ids) in the build-up. It reads and answers the requests of all of
// them.

#include "Apps/DemoServers/DemoCollections.h"
#include "Apps/DemoServers/DemoCombat.h"
#include "Apps/DemoServers/DemoSurvey.h"
#include "Apps/DemoServers/DemoVault.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

enum : uint16_t {
    DEMO_ACCOUNT_SIDE_MSG_BIOGRAPHY = 129,
    // After the story's captain.
    DEMO_ACCOUNT_SIDE_BANKER_AGENT = 15,
};
enum : uint32_t {
    // The service session of the account storage.
    DEMO_ACCOUNT_SIDE_SERVICE_STORAGE = 0,
    // The banker: the content's vault keeper's kind of townsfolk.
    DEMO_ACCOUNT_SIDE_BANKER_SPECIES = 5,
    DEMO_ACCOUNT_SIDE_BANKER_LEVEL = 10,
    DEMO_ACCOUNT_SIDE_BANKER_HEALTH = 1000,
};
inline constexpr char DEMO_ACCOUNT_SIDE_BANKER_NAME[] = "Banker Tamsin";

// Whether the message is one of the requests the account's side reads
// (the deposit and withdrawal are the character protocol's own
// definitions); the definitions of the others and the names of all.
bool DemoAccountSideIsRequest(uint16_t msgId);
MsgFieldDef* DemoAccountSideClientDef(uint16_t msgId);
std::string DemoAccountSideClientName(uint16_t msgId);
void DemoAccountSidePrepareTables();

class CDemoAccountSide {
public:
    using Clock = std::chrono::steady_clock;

    // Nothing (another map).
    CDemoAccountSide() = default;
    explicit CDemoAccountSide(const DemoWorldAccountSide& side);

    // The achievements, the vault, the collections and the biography the
    // world gives.
    DemoMsgOuts EntryMsgs(uint32_t playerId) const;
    // The banker, when the world places one, as the character placed.
    bool HasBanker() const { return m_banker.placed; }
    DemoCombatCharacter Banker() const;
    // Talking to the banker: the account storage's session with him.
    DemoReply TalkToBanker(const std::string& request);

    // The survey's timeline from the player's entry into the game.
    void Enter(Clock::time_point now) { m_survey.Enter(now); }
    int GetWaitMilliseconds(Clock::time_point now) const { return m_survey.GetWaitMilliseconds(now); }
    DemoMsgOuts TakeDue(Clock::time_point now) { return m_survey.TakeDue(now); }

    // A request of DemoAccountSideIsRequest, checked against the
    // character's inventory (null before its build-up) and answered.
    DemoReply Receive(uint16_t msgId, const uint8_t* record, CDemoInventory* inventory, uint16_t agentId);

private:
    bool m_achievements = false;
    std::vector<uint8_t> m_biography;
    DemoWorldVendor m_banker;
    CDemoVault m_vault;
    CDemoCollections m_collections;
    CDemoSurvey m_survey;
};
