#pragma once
// The marker context's tests: content with marker definitions (the
// standard ones the tests use and a few of their own), message bodies
// handed to the game channel's real dispatch, a listener that writes each
// notice as one line, and a fixture whose test has a client context of its
// own with that content loaded.

#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Event/Cli/EvtCliTestUtil.h"
#include "Game/Marker/Cli/MkrCliContextInt.h"
#include "Game/Marker/Cli/MkrCliMsg.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace MarkerClient {

using CMkrTestBody = EventClient::CEvtTestBody;

// Marker definitions of the test content (namespace Kx2.Common.Marker):
// the standard Player Revive, Waypoint and Player Finish (a bang), and
// Plain, Bang (a bang picture) and Plate (a name-plate tag); and two maps,
// the instance Cave (5, type 4) and the public Field (6).
inline ContentPackSource MkrTestContentSource() {
    const char16_t* names[] = {u"Kx2.Common", u"Kx2.Common.Marker"};
    ContentPackSource source = ContentTestNamespacesSource(names);
    source.fileRefs = {u"", u"ui/bang.png"};
    ContentTestSetDocument(&source, u"Kx2.Common",
                           "<MapDef Name='Cave' DataId='5' Type='Instance'/><MapDef Name='Field' DataId='6' Type='Public'/>");
    ContentTestSetDocument(&source, u"Kx2.Common.Marker",
                           "<MarkerDef Name='Player Revive'/>"
                           "<MarkerDef Name='Waypoint'/>"
                           "<MarkerDef Name='Player Finish' FileBang='1'/>"
                           "<MarkerDef Name='Plain'/>"
                           "<MarkerDef Name='Bang' FileBang='1'/>"
                           "<MarkerDef Name='Plate'><TextTag Id='5'/></MarkerDef>");
    return source;
}

// The uid of the test content's marker definition of that short name.
inline uint32_t MkrTestDefUid(const char16_t* name) {
    const std::u16string full = std::u16string(u"Kx2.Common.Marker.") + name;
    const Content::IContentDef* def = CnContextGet()->FindTyped(MARKER_CONTENT_TYPE, CStrPtr::Make(full.c_str()));
    return def ? def->GetUid() : 0;
}

inline uint32_t MkrTestFloatBits(float value) {
    return std::bit_cast<uint32_t>(value);
}

inline bool MkrTestSend(uint16_t msgId, const CMkrTestBody& body) {
    return EventClient::EvtTestSend(msgId, body);
}

// The fields both additions begin with.
struct MkrTestMarker {
    uint32_t markerId;
    const char16_t* def = u"Plain";
    uint8_t type = 17;
    const char* name = "";
    Vec3 position = {0, 0, 0};
    uint8_t flags = 0;
    uint32_t color = 0xFFFFFFFF;
    uint32_t floor = 0;
    uint32_t contentId = 0;
};

inline CMkrTestBody MkrTestMarkerBody(const MkrTestMarker& marker) {
    CMkrTestBody body;
    body.Id(marker.contentId)
        .Id(marker.markerId)
        .Id(MkrTestDefUid(marker.def))
        .Byte(marker.type)
        .Byte(marker.flags)
        .Id(marker.floor)
        .Id(marker.color)
        .Text(marker.name)
        .Dword(MkrTestFloatBits(marker.position.x))
        .Dword(MkrTestFloatBits(marker.position.y))
        .Dword(MkrTestFloatBits(marker.position.z));
    return body;
}

// Message 366.
inline bool MkrTestAddAgent(uint32_t agentId, const MkrTestMarker& marker) {
    return MkrTestSend(MARKER_MSG_RECV_ADD_AGENT, MkrTestMarkerBody(marker).Id(agentId));
}

// Message 367 in world coordinates.
inline bool MkrTestAddPosition(const MkrTestMarker& marker, uint32_t secondaryContentId = 0) {
    return MkrTestSend(MARKER_MSG_RECV_ADD_POSITION,
                       MkrTestMarkerBody(marker).Byte(1).Dword(MkrTestFloatBits(0)).Id(secondaryContentId));
}

inline bool MkrTestRemove(uint32_t agentId, uint32_t markerId) {
    return MkrTestSend(MARKER_MSG_RECV_REMOVE, CMkrTestBody().Id(agentId).Id(markerId));
}

inline bool MkrTestMove(uint32_t markerId, uint32_t agentId, Vec3 position, uint8_t snap) {
    return MkrTestSend(MARKER_MSG_RECV_MOVE, CMkrTestBody()
                                                 .Id(markerId)
                                                 .Id(agentId)
                                                 .Dword(MkrTestFloatBits(position.x))
                                                 .Dword(MkrTestFloatBits(position.y))
                                                 .Dword(MkrTestFloatBits(position.z))
                                                 .Byte(snap));
}

// A client marker by its client type ("c3"), a server marker by its own
// name.
inline std::string MkrTestLabel(const IMarker* marker) {
    if (marker->GetClientMarkerType() != MARKER_CLIENT_TYPES)
        return "c" + std::to_string(marker->GetClientMarkerType());
    return EventClient::EvtTestNarrow(marker->GetName());
}

// Writes each notice as one line ("added A", "bang A", "floor A 0").
class CMkrTestNotify final : public IMarkerNotify {
public:
    void OnMarkerContextDestroyed() override { lines.push_back("destroyed"); }
    void OnMarkerAdded(IMarker* marker) override { Log("added", marker); }
    void OnMarkerUpdate2(IMarker* marker) override { Log("bang", marker); }
    void OnMarkerUpdate3(IMarker* marker) override { Log("plate", marker); }
    void OnMarkerRemoved(IMarker* marker) override { Log("removed", marker); }
    void OnMarkerUpdate5(IMarker* marker) override { Log("unbang", marker); }
    void OnMarkerUpdate6(IMarker* marker) override { Log("unplate", marker); }
    void OnMarkerFloorChanged(IMarker* marker, int32_t previous) override {
        Log("floor", marker, " " + std::to_string(previous));
    }
    void OnMarkerFlagsChanged(IMarker* marker, uint32_t previous) override {
        Log("flags", marker, " " + std::to_string(previous));
    }
    void OnMarkerColorChanged(IMarker* marker, const uint8_t previous[4]) override {
        Log("color", marker, " " + std::to_string(previous[0]));
    }

    std::vector<std::string> Take() { return std::exchange(lines, {}); }
    std::vector<std::string> lines;

private:
    void Log(const char* what, IMarker* marker, const std::string& rest = {}) {
        lines.push_back(std::string(what) + " " + MkrTestLabel(marker) + rest);
    }
};

// A test with a client context of its own and the test content loaded,
// whose marker context has the listener `notify`.
class CMkrCliTest : public CTestPropContext {
protected:
    void SetUp() override {
        CTestPropContext::SetUp();
        m_content = std::make_unique<CContentTestLoaded>(MkrTestContentSource());
        ASSERT_TRUE(m_content->Loaded());
        m_context = MkrCliContextOwn();
        m_context->AddNotify(&m_notify);
    }
    void TearDown() override {
        if (m_context)
            m_context->RemoveNotify(&m_notify);
        CTestPropContext::TearDown();
        m_content.reset();
    }

    // The labels of EnumMarkers in order.
    std::vector<std::string> Markers() {
        std::vector<std::string> labels;
        uint32_t iterator = 0;
        while (IMarker* marker = m_context->EnumMarkers(&iterator))
            labels.push_back(MkrTestLabel(marker));
        return labels;
    }
    std::string Shown(uint32_t agentId) {
        IMarker* marker = m_context->GetAgentMarker(agentId);
        return marker ? MkrTestLabel(marker) : "-";
    }
    std::string Bang(uint32_t agentId) {
        IMarker* marker = m_context->GetAgentBang(agentId);
        return marker ? MkrTestLabel(marker) : "-";
    }

    std::unique_ptr<CContentTestLoaded> m_content;
    CContext* m_context = nullptr;
    CMkrTestNotify m_notify;
};

}  // namespace MarkerClient
