#include "Game/Event/Cli/EvtCliContext.h"

namespace {

class CEvtCliContext final : public EventClient::IContext {
public:
    void AddNotify(EventClient::IEventBroadcastNotify*) override {}
    void RemoveNotify(EventClient::IEventBroadcastNotify*) override {}
};

CEvtCliContext s_evtCliContext;

}  // namespace

EventClient::IContext* EvtCliContextGet() {
    return &s_evtCliContext;
}
