// Arbitrary bytes as the portal glue's event-30 records and the game
// server's result message 446, into the portal context: the input is a run
// of records {choice, 16-bit length, body}. The choice picks one of the
// record codes the context reads (the last choice is message 446 through
// the message layer). Whatever the bytes, every user is found by its id,
// every channel has a known type and members the context knows, and every
// group is found by its id; any breach ends the run. Each input ends with
// the context reset, which must leave no user, channel, group or contact.

#include "Core/Common/Prop.h"
#include "Core/Platform/Common/Error.h"
#include "Game/Net/GcConn.h"
#include "Game/Net/GcPortal.h"
#include "Game/Net/GcPortalBodies.h"
#include "Game/Portal/Cli/PlCliChannel.h"
#include "Game/Portal/Cli/PlCliContextInt.h"
#include "Game/Portal/Cli/PlCliGroup.h"
#include "Game/Portal/Cli/PlCliMsg.h"
#include "Game/Portal/Cli/PlCliTestRequests.h"
#include "Tests/MsgTestDispatch.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

using namespace PortalClient;

const uint32_t s_plFuzzCodes[] = {
    GC_PORTAL_EVENT_BROADCAST,     GC_PORTAL_EVENT_USER_INFO,        GC_PORTAL_EVENT_CHANNEL_TALK,
    GC_PORTAL_EVENT_GROUP_INFO,    GC_PORTAL_EVENT_COOKIE,           GC_PORTAL_EVENT_GROUP_APP_DATA,
    GC_PORTAL_EVENT_GROUP_EVENT_LIST, GC_PORTAL_EVENT_ROLE_APP_DATA, GC_PORTAL_EVENT_GROUP_END,
    GC_PORTAL_EVENT_CHANNEL_INFO,  GC_PORTAL_EVENT_USER_CHANNEL,     GC_PORTAL_EVENT_USER_CONTACT,
    GC_PORTAL_EVENT_USER_GROUP,    GC_PORTAL_EVENT_USER_END,         GC_PORTAL_EVENT_TALK_RESULT,
};
constexpr size_t PL_FUZZ_CHOICES = std::size(s_plFuzzCodes) + 1;
constexpr uint32_t PL_FUZZ_CHANNEL_TYPES = 7;

void PlFuzzAssert(const char*, const char*, unsigned) {}

struct CPlFuzzSetup {
    CPlFuzzSetup() {
        ErrorSetAssertRecorder(PlFuzzAssert);
        GcPortalBodiesPrepare();
        PlCliMsgRegisterTables();
        PropContextSet(m_props);
        // The thread's context over requests that go nowhere.
        delete static_cast<CContext*>(m_props->slots[PROP_SLOT_PORTAL_CLIENT]);
        PropSetSlot(PROP_SLOT_PORTAL_CLIENT, new CContext(&m_requests));
    }
    ~CPlFuzzSetup() {
        PropContextSet(nullptr);
        PropContextDestroy(m_props);
        ErrorSetAssertRecorder(nullptr);
    }
    CPlFuzzSetup(const CPlFuzzSetup&) = delete;
    CPlFuzzSetup& operator=(const CPlFuzzSetup&) = delete;

    CTestRequests m_requests;
    PropContext* m_props = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
};

void PlFuzzCheck(CContext* context) {
    for (IUser* user = context->EnumUsers(nullptr); user; user = context->EnumUsers(user)) {
        if (context->FindUser(user->GetId()) != user)
            abort();
    }
    for (IChannel* channel = context->EnumChannels(nullptr); channel; channel = context->EnumChannels(channel)) {
        if (channel->GetType() >= PL_FUZZ_CHANNEL_TYPES)
            abort();
        for (uint32_t index = 0; index < channel->GetMemberCount(); ++index) {
            IUser* member = channel->GetMember(index);
            if (!member || context->FindUser(member->GetId()) != member)
                abort();
        }
    }
    for (IGroup* group = context->EnumGroups(nullptr); group; group = context->EnumGroups(group)) {
        if (context->FindGroup(group->GetId()) != group)
            abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CPlFuzzSetup s_setup;
    CContext* context = PlCliContextOwn();
    size_t at = 0;
    while (at + 3 <= size) {
        const size_t choice = data[at] % PL_FUZZ_CHOICES;
        const size_t bytes = std::min<size_t>(data[at + 1] | size_t(data[at + 2]) << 8, size - at - 3);
        const uint8_t* body = data + at + 3;
        if (choice < std::size(s_plFuzzCodes))
            context->HandleRecord(s_plFuzzCodes[choice], body, uint32_t(bytes));
        else
            MsgTestDispatchBody(GC_PROTOCOL_GAME, PL_MSG_RECV_REQUEST_RESULT, body, bytes);
        PlFuzzCheck(context);
        at += 3 + bytes;
    }
    context->Reset();
    if (context->EnumUsers(nullptr) || context->EnumChannels(nullptr) || context->EnumGroups(nullptr) ||
        context->EnumContacts(nullptr))
        abort();
    return 0;
}
