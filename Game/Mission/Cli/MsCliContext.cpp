/*
 * Hands every caller the same stateless context object, whose getters return constants.
 */
#include "Game/Mission/Cli/MsCliContext.h"

namespace {

class CMsCliContext final : public MissionClient::IContext {
public:
    const Content::IMapDef* GetMapDef() override { return nullptr; }
    uint16_t GetRedirectQueuePosition() override { return 0; }
    uint32_t GetRedirectReadyTime() override { return 0; }
    bool GetAnnounceFlag() override { return false; }
    // The pointer is not stored, so duplicate, null or unmatched registrations have no effect.
    void AddNotify(IMissionClientNotify*) override {}
    void RemoveNotify(IMissionClientNotify*) override {}
};

CMsCliContext s_msCliContext;

}  // namespace

MissionClient::IContext* MsCliContextGet() {
    return &s_msCliContext;
}
