#pragma once
// The marker client, as far as it exists: it holds no marker, unless a
// test sets a context of its own. The bangs over agents and the name
// plates' guild lines read the markers of agents through it. Client
// context thread only.

#include "Core/Basics/Math.h"

#include <cstdint>

namespace Content {
class IContentDef;
class IMapDef;
class IPointOfInterestDef;
}  // namespace Content

namespace MarkerClient {

class IContext;
class IMarker;

enum : uint32_t {
    // Definition flag: the bang takes the marker's colour and redraws when
    // the marker changes.
    MARKER_DEF_FLAG_COLORED_BANG = 1u << 28,
};

class IMarkerDef {
public:
    // The distance within which the bang shows fully.
    virtual float GetRange() const = 0;
    // The bang picture's name; empty for no bang.
    virtual const char16_t* GetFileBang() const = 0;
    virtual uint32_t GetFlags() const = 0;
    // The coded text the name plate's guild line shows; empty for none.
    virtual const char16_t* GetNameText() const = 0;
    // The icon's file name (its archive file's path form); empty for none.
    virtual const char16_t* GetIconFile() const { return u""; }
    // The content definition the marker definition was made from, or null.
    virtual const Content::IContentDef* GetContentDef() const { return nullptr; }

protected:
    ~IMarkerDef() = default;
};

class IMarker {
public:
    // 0 for a marker of no agent.
    virtual uint32_t GetAgentId() const = 0;
    virtual const IMarkerDef* GetMarkerDef() const = 0;
    virtual uint32_t GetKind() const = 0;
    // ARGB.
    virtual uint32_t GetColor() const = 0;
    virtual Vec3 GetPosition() const = 0;
    virtual bool FadesWithDistance() const = 0;
    // The marker's coded text; empty for none.
    virtual const char16_t* GetText() const { return u""; }
    // Markers of a task and of a resurrection shrine; the client knows
    // neither kind yet.
    virtual bool IsTaskMarker() const { return false; }
    virtual bool IsResShrineMarker() const { return false; }
    virtual const Content::IPointOfInterestDef* GetPoiDef() const { return nullptr; }
    // The key of the event the marker belongs to; 0 for none.
    virtual uint32_t GetEventKey() const { return 0; }
    // The task region and sub-region the marker belongs to; 0 for none.
    virtual uint32_t GetRegionId() const { return 0; }
    virtual uint32_t GetSubRegionId() const { return 0; }
    // Left out: the marker takes no highlight and gets no world-map item.
    virtual bool IsExcluded() const { return false; }
    virtual bool IsStoryMarker() const { return false; }

protected:
    ~IMarker() = default;
};

// Listeners of the marker client; every operation has an empty default.
class IMarkerNotify {
public:
    virtual void OnMarkerContextDestroyed(IContext* context) {}
    // A marker was set for an agent.
    virtual void OnMarkerUpdate2(IMarker* marker) {}
    // A marker changed: name plates refresh.
    virtual void OnMarkerUpdate3(IMarker* marker) {}
    virtual void OnMarkerUpdate6(IMarker* marker) {}
    // A marker changed: bangs are updated.
    virtual void OnMarkerUpdate5(IMarker* marker) {}
    // A marker changed: a coloured bang redraws.
    virtual void OnMarkerUpdate9(IMarker* marker) {}
    virtual void OnMarkerAdded(IMarker* marker) {}

protected:
    ~IMarkerNotify() = default;
};

class IContext {
public:
    virtual uint32_t GetMarkerCount() = 0;
    virtual IMarker* GetMarker(uint32_t index) = 0;
    // The agent's current marker, or null.
    virtual IMarker* GetAgentMarker(uint32_t agentId) = 0;
    // The agent's marker whose definition names the name plate's guild
    // line, or null.
    virtual IMarker* GetNameMarker(uint32_t agentId) = 0;
    virtual bool HasMapMarker(uint32_t agentId) = 0;
    // The agent's marker of a kind (the skill challenge's 14 and 16): whether
    // it has one, a new one, its removal. The marker client's rules come
    // with it: until then no agent has one.
    virtual bool HasAgentMarker(uint32_t agentId, uint32_t kind) { return false; }
    virtual void AddAgentMarker(uint32_t agentId, uint32_t kind, uint32_t value) {}
    virtual void RemoveAgentMarker(uint32_t agentId, uint32_t kind) {}
    // A listener already listed is not listed again.
    virtual void AddNotify(IMarkerNotify* notify) = 0;
    virtual void RemoveNotify(IMarkerNotify* notify) = 0;

protected:
    ~IContext() = default;
};

}  // namespace MarkerClient

MarkerClient::IContext* MkrCliContextGet();
// Null restores the context that holds no marker.
void MkrCliContextSet(MarkerClient::IContext* context);

// Whether a marker's bang must not show for the player (its definition and
// kind, the crafting manager's filter value, the profession, the
// world-versus-world team, the map and the mission's player flag 0x10).
// The filter's rules come with the marker client: until then no marker is
// filtered.
bool MarkerFilter(const MarkerClient::IMarkerDef* def, uint32_t kind, uint32_t craftingValue, uint32_t profession,
                  uint32_t wvwTeam, const Content::IMapDef* mapDef, bool playerFlag10);
