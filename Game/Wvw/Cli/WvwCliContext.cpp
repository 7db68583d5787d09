#include "Game/Wvw/Cli/WvwCliContext.h"

#include "Game/Content/ContentInterfaces.h"
#include "Core/Platform/Common/Time.h"
#include "Game/Mission/MsCli.h"

namespace {

class CWvwCliContext final : public WvwClient::IContext {
public:
    void AddNotify(WvwClient::IWvwContextNotify*) override {}
    void RemoveNotify(WvwClient::IWvwContextNotify*) override {}
};

CWvwCliContext s_wvwCliContext;
bool s_wvwCliAvailable = false;
// The millisecond clock at the orb reset, when one is known.
bool s_wvwOrbResetKnown = false;
uint32_t s_wvwOrbResetAt = 0;

}  // namespace

WvwClient::IContext* WvwCliContextGet() {
    return &s_wvwCliContext;
}

bool WvwCliIsAvailable() {
    return s_wvwCliAvailable;
}

void WvwCliSetAvailable(bool available) {
    s_wvwCliAvailable = available;
}

bool WvwCliIsWvwMapType(uint32_t mapType) {
    return mapType >= Content::MAP_TYPE_WORLD_PVP && mapType <= Content::MAP_TYPE_WVW_RED_HOME;
}

bool WvwCliIsWvwMap() {
    const Content::IMapDef* map = MsCliGetMapDef();
    return map && WvwCliIsWvwMapType(map->GetMapType());
}

uint32_t WvwGetOrbResetMs() {
    if (!s_wvwOrbResetKnown)
        return 0;
    // Differences of the wrapping clock: a reset past (by less than half
    // its range) answers 0.
    const int32_t left = int32_t(s_wvwOrbResetAt - TimeGetMs());
    return left > 0 ? uint32_t(left) : 0;
}

void WvwSetOrbResetMs(uint32_t msFromNow) {
    s_wvwOrbResetKnown = msFromNow != 0;
    s_wvwOrbResetAt = TimeGetMs() + msFromNow;
}
