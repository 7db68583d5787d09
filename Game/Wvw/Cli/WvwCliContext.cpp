#include "Game/Wvw/Cli/WvwCliContext.h"

#include "Game/Content/ContentInterfaces.h"
#include "Game/Mission/MsCli.h"

namespace {

class CWvwCliContext final : public WvwClient::IContext {
public:
    void AddNotify(WvwClient::IWvwContextNotify*) override {}
    void RemoveNotify(WvwClient::IWvwContextNotify*) override {}
};

CWvwCliContext s_wvwCliContext;
bool s_wvwCliAvailable = false;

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
