#include "Game/Marker/Cli/MkrCliContext.h"

namespace {

class CMkrCliContext final : public MarkerClient::IContext {
public:
    uint32_t GetMarkerCount() override { return 0; }
    MarkerClient::IMarker* GetMarker(uint32_t) override { return nullptr; }
    MarkerClient::IMarker* GetAgentMarker(uint32_t) override { return nullptr; }
    MarkerClient::IMarker* GetNameMarker(uint32_t) override { return nullptr; }
    bool HasMapMarker(uint32_t) override { return false; }
    void AddNotify(MarkerClient::IMarkerNotify*) override {}
    void RemoveNotify(MarkerClient::IMarkerNotify*) override {}
};

CMkrCliContext s_mkrCliContext;
MarkerClient::IContext* s_mkrCliCurrent = &s_mkrCliContext;

}  // namespace

MarkerClient::IContext* MkrCliContextGet() {
    return s_mkrCliCurrent;
}

void MkrCliContextSet(MarkerClient::IContext* context) {
    s_mkrCliCurrent = context ? context : &s_mkrCliContext;
}

bool MarkerFilter(const MarkerClient::IMarkerDef*, uint32_t, uint32_t, uint32_t, uint32_t, const Content::IMapDef*,
                  bool) {
    return false;
}
