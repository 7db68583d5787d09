/*
 * Connects the chat commands to the selection, character, chat and portal contexts, the mission
 * state, the model settings and the browser. CCommCliHost keeps no data: a method that needs a
 * context fetches it when called, so a command sees the current one. Where a selection, channel,
 * line or user is missing, the queries answer with 0, false, null or an empty name. Callers go
 * through CommCliHostGet, which prefers a host set for tests over the single built-in instance.
 */
#include "Game/Comm/CommCliHost.h"

#include "Core/Common/Guid.h"
#include "Engine/Model/ModelInt.h"
#include "Game/Agent/AgAgent.h"
#include "Game/AgentView/AvSelect.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Chat/Cli/CtCliChannel.h"
#include "Game/Chat/Cli/CtCliContext.h"
#include "Game/Mission/MsCli.h"
#include "Game/Mission/MsnState.h"
#include "Game/Net/GcTrans.h"
#include "Game/Portal/Cli/PlCliChannel.h"
#include "Game/Portal/Cli/PlCliContext.h"
#include "Game/Portal/Cli/PlCliGroup.h"
#include "Services/Url/Url.h"

namespace {

constexpr uint32_t COMM_ACCOUNT_KIND_STAFF = 1;
constexpr uint32_t COMM_REMOVABLE_REASON_CHARS = 256;

enum : uint32_t {
    COMM_REMOVABLE_USERS = 0,
    COMM_REMOVABLE_CHANNELS = 1,
    COMM_REMOVABLE_GROUPS = 2,
};

// Asks every object the portal context enumerates with next whether it
// may be removed, and why not.
template <class T>
void CommEnumRemovable(PortalClient::IContext* portal, T* (PortalClient::IContext::*next)(T*),
                       ICommCliHost::FRemovable visit, void* context) {
    // The object just visited is the cursor for the next step, so visit must not remove it from
    // its list.
    for (T* object = (portal->*next)(nullptr); object; object = (portal->*next)(object)) {
        // Cleared for each object, so one that writes no reasons is reported with an empty text,
        // not with the previous object's.
        char16_t reasons[COMM_REMOVABLE_REASON_CHARS] = {};
        const bool removable = object->IsRemovable(reasons, COMM_REMOVABLE_REASON_CHARS);
        // Ends the text even when an object fills all 256 characters; 255 of them remain.
        reasons[COMM_REMOVABLE_REASON_CHARS - 1] = 0;
        visit(context, removable, reasons);
    }
}

// The thread's contexts.
class CCommCliHost final : public ICommCliHost {
public:
    bool IsStaffAccount() override { return GcGetAccountKind() == COMM_ACCOUNT_KIND_STAFF; }
    uint32_t GetSelectionAgentId() override {
        IAgentSelection* selection = AgentSelectionContextGet();
        if (!selection)
            return 0;
        IAgent* agent = selection->GetLockedSelection();
        if (!agent)
            agent = selection->GetInteractionSelection();
        if (!agent)
            agent = selection->GetAutoSelection();
        return agent ? agent->GetAgentId() : 0;
    }
    bool GetSelectedPlayerUser(Guid* userId) override {
        const uint32_t agentId = GetSelectionAgentId();
        // Agent id 0 is not looked up, and each later step runs only if the one before found
        // something. An agent that is no player thus ends in a null user, and *userId stays as it
        // was.
        const CharClient::CCharacter* character = agentId ? CharClientContext()->GetCharacter(agentId) : nullptr;
        CharClient::CPlayer* player = character ? character->GetPlayer() : nullptr;
        PortalClient::IUser* user = player ? PlCliContextGet()->FindUserByPlayer(player) : nullptr;
        if (!user)
            return false;
        *userId = user->GetId();
        return true;
    }
    bool IsPvpMap() override { return MsnIsPvpMap(); }
    bool IsPvpLobby() override { return MsnIsPvpLobby(); }

    void AddLine(uint32_t channel, uint32_t displayType, const char16_t* codedText) override {
        CtCliContextGet()->AddLine(channel, displayType, codedText, nullptr, nullptr);
    }
    void SendChannel(uint32_t channel, const char16_t* text) override { CtCliContextGet()->SendChannel(channel, text); }
    const char16_t* GetChannelLine(uint32_t channel, uint32_t index) override {
        const ChatClient::IChannel* chat = CtCliContextGet()->GetStaticChannel(channel);
        // A missing channel and an index past the end both give null, which ends a caller's loop.
        // The text returned is the line's own storage, so it is good only while the channel keeps
        // that line unchanged.
        const ChatClient::ChatLine* line = chat ? chat->GetLine(index) : nullptr;
        return line ? line->text.c_str() : nullptr;
    }
    const char16_t* GetChannelName(uint32_t channel) override {
        const ChatClient::IChannel* chat = CtCliContextGet()->GetStaticChannel(channel);
        const char16_t* name = chat ? chat->GetName() : nullptr;
        // An empty text instead of null, because CommChatDumpChannel appends the result without a
        // test.
        return name ? name : u"";
    }

    void InviteToParty(const char16_t* userName) override { PlCliContextGet()->InviteToParty(userName); }
    void InviteToParty(const Guid& userId) override { PlCliContextGet()->InviteToParty(userId); }
    void JoinParty(const char16_t* userName) override { PlCliContextGet()->JoinParty(userName); }
    void JoinParty(const Guid& userId) override { PlCliContextGet()->JoinParty(userId); }
    void LeaveParty() override {
        if (PortalClient::IChannel* party = PlCliContextGet()->GetPartyChannel())
            party->Leave();
    }
    bool GetStatus(uint32_t* status) override {
        PortalClient::IUser* user = PlCliContextGet()->GetClientUser();
        if (!user)
            return false;
        *status = user->GetStatus();
        return true;
    }
    void SetStatus(uint32_t status) override { PlCliContextGet()->SetStatus(status); }
    void DebugCommand(const char16_t* text, char16_t* out, uint32_t chars) override {
        // Without room there is no place even for the terminating zero, so the command is not run
        // at all.
        if (!chars)
            return;
        // A command that writes nothing must read as an empty answer, not as what the caller's
        // buffer held.
        out[0] = 0;
        PlCliContextGet()->DebugCommand(text, out, chars);
    }
    void EnumRemovable(uint32_t kind, FRemovable visit, void* context) override {
        PortalClient::IContext* portal = PlCliContextGet();
        switch (kind) {
        case COMM_REMOVABLE_USERS: CommEnumRemovable(portal, &PortalClient::IContext::EnumUsers, visit, context); break;
        case COMM_REMOVABLE_CHANNELS:
            CommEnumRemovable(portal, &PortalClient::IContext::EnumChannels, visit, context);
            break;
        case COMM_REMOVABLE_GROUPS: CommEnumRemovable(portal, &PortalClient::IContext::EnumGroups, visit, context); break;
        default: break;
        }
    }

    void OpenBugReport() override {}
    void OpenAddress(const char* address) override { UrlOpenAddress(address); }
    void ToggleLod() override { NModel::ModelSetLodEnabled(!NModel::ModelIsLodEnabled()); }
    void Return() override {}
};

// Not owned: whoever sets it clears it before the host goes, since CommCliHostGet hands it out as
// it is.
ICommCliHost* s_commTestHost = nullptr;

}  // namespace

ICommCliHost* CommCliHostGet() {
    static CCommCliHost s_host;
    // The choice is made on each call, so setting or clearing a test host takes effect with the
    // next one; a pointer fetched earlier still names the old host.
    return s_commTestHost ? s_commTestHost : &s_host;
}

void CommCliHostSet(ICommCliHost* host) {
    s_commTestHost = host;
}
