#include "Game/Marker/Cli/MkrCliContext.h"

#include "Core/Common/Assert.h"

namespace MarkerClient {

namespace {

// The full names of the standard marker definitions, by client type.
constexpr const char16_t* s_mkrStandardNames[MARKER_CLIENT_GENERIC] = {
    u"Kx2.Common.Marker.Monster Called To Help",
    u"Kx2.Common.Marker.Non Player Resurrect",
    u"Kx2.Common.Marker.Player Finish",
    u"Kx2.Common.Marker.Player Revive",
    u"Kx2.Common.Marker.Player Resurrect",
    u"Kx2.Common.Marker.Waypoint",
    u"Kx2.Common.Marker.Common Marker WvW Squad Attack",
    u"Kx2.Common.Marker.Common Marker WvW Squad Defend",
    u"Kx2.Common.Marker.Common Marker WvW Squad Rally",
    u"Kx2.Common.Marker.Marker Sub Region Unchecked No Sticky",
    u"Kx2.Common.Marker.Marker Sub Region Unchecked Bang",
    u"Kx2.Common.Marker.Marker Sub Region Checked",
    u"Kx2.Common.Marker.Marker Sub Region Checked Bang",
    u"Kx2.Common.Marker.Marker Skill Challenge",
    u"Kx2.Common.Marker.Marker Skill Challenge Bang",
    u"Kx2.Common.Marker.Marker Skill Challenge Complete",
    u"Kx2.Common.Marker.Marker Skill Challenge Complete Bang",
};

// Holds no marker until the marker context is built.
class CMkrEmptyContext final : public IContext {
public:
    bool HasAgentMarker(IAgent*, uint32_t) override { return false; }
    IMarker* EnumAgentBangs(uint32_t*) override { return nullptr; }
    IMarker* EnumMarkers(uint32_t*) override { return nullptr; }
    IMarker* GetAgentBang(uint32_t) override { return nullptr; }
    IMarker* GetAgentMarker(uint32_t) override { return nullptr; }
    void CollectEventMarkers(uint32_t, TFArray<IMarker*>*) override {}
    IMarker* FindSubRegionMarker(uint32_t) override { return nullptr; }
    void CollectSubRegionMarkers(uint32_t, TFArray<IMarker*>*) override {}
    void AddNotify(IMarkerNotify*) override {}
    void RemoveNotify(IMarkerNotify*) override {}
    void Advance(float) override {}
    void AddAgentMarker(IAgent*, uint32_t, uint32_t) override {}
    IMarker* CreateMarker(const Vec3&, const IMarkerDef*, uint32_t, uint32_t) override { return nullptr; }
    IMarker* CreateStandardMarker(const Vec3&, uint32_t) override { return nullptr; }
    IMarker* CreateQuestMarker(const Vec3&, const IMarkerDef*, const Content::IQuestDef*) override { return nullptr; }
    void RemoveAgentMarker(IAgent*, uint32_t) override {}
    void RemoveAgentMarkers(IAgent*) override {}
    void RemoveMarker(IMarker*) override {}
    void Connect() override {}
    void Disconnect() override {}
};

CMkrEmptyContext s_mkrEmptyContext;
IContext* s_mkrTestContext = nullptr;

}  // namespace

const char16_t* MkrCliStandardMarkerName(uint32_t kind) {
    if (kind >= MARKER_CLIENT_GENERIC) {
        ASSERTMSG(false, "No valid case for switch variable 'marker'");
        return nullptr;
    }
    return s_mkrStandardNames[kind];
}

bool MkrCliDefHasBang(const IMarkerDef* markerDef) {
    const char16_t* bang = markerDef ? markerDef->GetFileBang() : nullptr;
    return bang && *bang;
}

bool MkrCliDefHasNamePlate(const IMarkerDef* markerDef) {
    return markerDef && markerDef->GetNamePlateRef();
}

uint32_t MkrCliColorWord(const IMarker* marker) {
    uint8_t color[4];
    marker->GetColor(color);
    return uint32_t(color[0]) | uint32_t(color[1]) << 8 | uint32_t(color[2]) << 16 | uint32_t(color[3]) << 24;
}

Vec3 MkrCliPositionOf(const IMarker* marker) {
    Vec3 position;
    marker->GetPosition(&position);
    return position;
}

const IMarkerDef* MkrCliFindMarkerDef(uint32_t) {
    return nullptr;
}

const IMarkerDef* MkrCliFindMarkerDefByName(const char16_t*) {
    return nullptr;
}

}  // namespace MarkerClient

MarkerClient::IContext* MkrCliContextGet() {
    return MarkerClient::s_mkrTestContext ? MarkerClient::s_mkrTestContext : &MarkerClient::s_mkrEmptyContext;
}

void MkrCliContextSet(MarkerClient::IContext* context) {
    MarkerClient::s_mkrTestContext = context;
}
