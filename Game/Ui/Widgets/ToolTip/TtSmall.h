#pragma once
// The small tool-tip contents that widgets show in floating tool-tip
// windows (CtlTooltip.h): the marker tool tip (a map or compass marker's
// text), the waypoint tool tip (a waypoint's name, travel cost and whether
// the player may travel now), the guild tool tip (crest, name, leader,
// member count, influence, message), the attribute tool tip (a character
// attribute's name, description and value split) and the attribute effect
// tool tip (what an attribute currently gives). Each reads its data once
// when created; the owner recreates it to show changes. Client context
// thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace CharClient {
class ICoreStats;
}

namespace Content {
class IPointOfInterestDef;
}

namespace GuildClient {
class IGuild;
}

namespace MarkerClient {
class IMarker;
}

namespace Ui::ToolTip {

enum : uint32_t {
    // Waypoint tool tip: without a money meter and with an empty status.
    WAYPOINT_TOOL_TIP_STYLE_NO_COST = 0x100,
    WAYPOINT_CHILD_COST = 0,
    WAYPOINT_CHILD_STATUS = 1,
    WAYPOINT_CHILD_TITLE = 2,
    // The cost in red when the coins do not reach it.
    WAYPOINT_COST_SHORT_COLOR = 0xFFAA0000,

    GUILD_CHILD_CREST = 0,
    GUILD_CHILD_MESSAGE = 1,
    GUILD_CHILD_LEADER = 2,
    GUILD_CHILD_INFLUENCE = 3,
    GUILD_CHILD_MEMBERS = 4,
    GUILD_CHILD_NAME = 5,
};

// ---- Marker -------------------------------------------------------------

struct MarkerToolTipData {
    const char16_t* codedText = nullptr;
    MarkerClient::IMarker* marker = nullptr;
};
void MarkerToolTipDataInit(MarkerToolTipData* data, MarkerClient::IMarker* marker);

class CMarkerToolTipFrame final : public TCtlInstance<CMarkerToolTipFrame> {
public:
    void OnCreate(const MarkerToolTipData* data);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
};

// ---- Waypoint -----------------------------------------------------------

// The owner calls one of the two after creating the frame.
class IWaypoint {
public:
    // A resurrection-shrine marker: its point of interest.
    virtual void SetMarker(MarkerClient::IMarker* marker) = 0;
    virtual void SetPoi(const Content::IPointOfInterestDef* poiDef) = 0;

protected:
    ~IWaypoint() = default;
};

class CWaypoint final : public TFrame<CWaypoint, IWaypoint> {
public:
    void OnCreate(const void* unused);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

    void SetMarker(MarkerClient::IMarker* marker) override;
    void SetPoi(const Content::IPointOfInterestDef* poiDef) override;
};

// Whether the coins of the character's inventory and of the account reach
// the cost (64-bit, so that no sum wraps).
bool WaypointCanAfford(uint64_t characterCoins, uint64_t accountCoins, uint64_t cost);

// ---- Guild --------------------------------------------------------------

struct GuildToolTipData {
    GuildClient::IGuild* guild = nullptr;
};

class CGuildToolTipFrame final : public TCtlInstance<CGuildToolTipFrame> {
public:
    void OnCreate(const GuildToolTipData* data);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

private:
    GuildClient::IGuild* m_guild = nullptr;
};

// The influence line's coded text: "A whole bunch" from 2^32 on.
const char16_t* GuildToolTipInfluenceText(uint64_t influence);

// ---- Attributes ---------------------------------------------------------

// attribute 1..7 (CHAR_ATTRIBUTE_...).
struct AttributeToolTipData {
    uint32_t attribute = 0;
    const CharClient::ICoreStats* coreStats = nullptr;
};

class CAttributeToolTipFrame final : public TCtlInstance<CAttributeToolTipFrame> {
public:
    void OnCreate(const AttributeToolTipData* data);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
};

// row 1..4: Power, Precision, Toughness, Vitality.
struct AttributeEffectToolTipData {
    uint32_t row = 0;
    const CharClient::ICoreStats* coreStats = nullptr;
};

class CAttributeEffectToolTipFrame final : public TCtlInstance<CAttributeEffectToolTipFrame> {
public:
    void OnCreate(const AttributeEffectToolTipData* data);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
};

// The description text of an attribute; 0 (asserted) for another value.
uint32_t AttributeToolTipDescriptionText(uint32_t attribute);

}  // namespace Ui::ToolTip

void MarkerToolTipProc(const FrameMsgHdr* hdr, void* param, void* out);
void WaypointToolTipProc(const FrameMsgHdr* hdr, void* param, void* out);
void GuildToolTipProc(const FrameMsgHdr* hdr, void* param, void* out);
void AttributeToolTipProc(const FrameMsgHdr* hdr, void* param, void* out);
void AttributeEffectToolTipProc(const FrameMsgHdr* hdr, void* param, void* out);
