#include "Game/Instance/Cli/InsCliContext.h"

namespace InstanceClient {

CInstanceJoinable::CInstanceJoinable() {
    validInstanceEntries.SetAlloc(InstanceCommon::MAX_VALID_INSTANCE_ENTRIES_PER_GROUP, 0);
}

const InstanceBoundary& IContext::GetInstanceBoundary() {
    static const InstanceBoundary s_none;
    return s_none;
}

}  // namespace InstanceClient

namespace {

// Until the instance client is built: the player is in no instance and
// the listeners are never told anything.
class CInsCliLeastContext final : public InstanceClient::IContext {
public:
    void AddNotify(InstanceClient::IContextNotify*) override {}
    void RemoveNotify(InstanceClient::IContextNotify*) override {}
};

InstanceClient::IContext* s_insTestContext = nullptr;

}  // namespace

InstanceClient::IContext* InsCliContextGet() {
    static CInsCliLeastContext s_context;
    return s_insTestContext ? s_insTestContext : &s_context;
}

void InsCliContextSet(InstanceClient::IContext* context) {
    s_insTestContext = context;
}
