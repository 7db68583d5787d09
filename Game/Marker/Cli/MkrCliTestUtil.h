/*
 * Gives tests marker definitions and markers whose fields they set directly and the code under
 * test reads through the client interfaces, with no link to a server or to content. The context
 * holds bare pointers to markers and listeners and deletes none, so a test must keep them alive
 * while they are listed. It answers from two stores: the list that the enumerations walk and a map
 * from agent id to displayed marker; Add feeds both, SetCurrent changes the map and RemoveMarker
 * the list. Listeners hear nothing from these changes by themselves, but through AddAndTell, Tell
 * and Destroy.
 */
#pragma once
// Test pieces for the marker client's users: a marker definition of set
// answers, a marker of set answers and a marker context that holds such
// markers, answers an agent's marker and bang from what was set and tells
// its listeners on request. A test context installs itself for its life
// (MkrCliContextSet) and restores the thread's at its end.

#include "Game/Marker/Cli/MkrCliContext.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CMkrTestMarkerDef final : public MarkerClient::IMarkerDef {
public:
    CMkrTestMarkerDef() = default;
    // The name and icon stay empty, and the text getters then answer a pointer to an empty string,
    // not null. Such a pointer holds until the field is changed.
    CMkrTestMarkerDef(std::u16string bang, float range, uint32_t flags = 0)
        : bang(std::move(bang)), range(range), flags(flags) {}
    uint32_t GetFlags() const override { return flags; }
    const char16_t* GetNameText() const override { return name.c_str(); }
    const char16_t* GetFileBang() const override { return bang.c_str(); }
    uint32_t GetNamePlateRef() const override { return namePlate; }
    // The value is written even when the answer is false, so the pointer must not be null and a
    // caller has to go by the return value.
    bool GetLinkedValue(uint32_t* value) const override {
        *value = linkedValue;
        return hasLinked;
    }
    float GetRange() const override { return range; }
    const char16_t* GetIconFile() const override { return icon.c_str(); }
    const Content::IContentDef* GetContentDef() const override { return contentDef; }

    std::u16string bang;
    float range = 0;
    uint32_t flags = 0;
    std::u16string name;
    std::u16string icon;
    uint32_t namePlate = 0;
    bool hasLinked = false;
    uint32_t linkedValue = 0;
    const Content::IContentDef* contentDef = nullptr;
};

// Every query answers its field; the typed ones (quest, event, sub-region)
// answer whatever was set, whatever the marker type.
class CMkrTestMarker final : public MarkerClient::IMarker {
public:
    CMkrTestMarker() = default;
    CMkrTestMarker(uint32_t agentId, const MarkerClient::IMarkerDef* def, Vec3 position = {}, uint32_t markerType = 0)
        : agentId(agentId), def(def), position(position), markerType(markerType) {}

    uint32_t GetAgentId() const override { return agentId; }
    uint32_t GetClientMarkerType() const override { return clientType; }
    // An unset name is answered as null, unlike the definition's texts, which are empty strings.
    const char16_t* GetName() const override { return name.empty() ? nullptr : name.c_str(); }
    uint32_t GetCoordType() const override { return MarkerCommon::MARKER_COORD_WORLD; }
    uint32_t GetEventId() const override { return eventId; }
    int32_t GetFloor() const override { return floor; }
    // The queries with a constant answer have no field behind them; a test that needs another
    // answer must add one.
    uint32_t GetFloorChangerId() const override { return 0; }
    const MarkerClient::IMarkerDef* GetMarkerDef() const override { return def; }
    uint32_t GetFlags() const override { return flags; }
    uint32_t GetMarkerType() const override { return markerType; }
    void GetColor(uint8_t out[4]) const override { std::memcpy(out, color, sizeof(color)); }
    void GetPosition(Vec3* out) const override { *out = position; }
    uint32_t GetQuestId() const override { return questId; }
    const Content::IPointOfInterestDef* GetPointOfInterestDef() const override { return poi; }
    float GetRotation() const override { return 0; }
    int32_t GetSkillChallengeIndex() const override { return -1; }
    uint32_t GetSubRegionContentId() const override { return subRegionContentId; }
    uint32_t GetSubRegionId() const override { return subRegionId; }
    // Agent id 0 stands for no agent, so a default marker is no agent marker.
    bool IsAgentMarker() const override { return agentId != 0; }
    bool IsCompassMarker() const override { return false; }
    bool IsEscortLocation() const override { return false; }
    bool IsEventMarker() const override { return eventId != 0; }
    bool IsFloorChangerMarker() const override { return false; }
    // This query and the two other hidden ones share one field, so a test cannot set them apart.
    bool IsHiddenOrFlag4() const override { return hidden; }
    bool IsHidden() const override { return hidden; }
    bool IsHiddenOrFlag8() const override { return hidden; }
    // The range of the definition is not looked at.
    bool IsInRange() const override { return true; }
    bool HasDefFlag23() const override { return defFlag23; }
    bool IsType11Marker() const override { return false; }
    bool IsQuestMarker() const override { return quest; }
    bool IsResShrineMarker() const override { return poi != nullptr; }
    bool HasDefFlag27() const override { return false; }
    bool IsSkillChallengeMarker() const override { return false; }
    bool IsSubRegionMarker() const override { return subRegionId != 0; }
    // The type defaults to 0, so a marker answers true here until it is given another type.
    bool IsType0Marker() const override { return markerType == 0; }
    bool IsType16Marker() const override { return false; }
    void AddFlags(uint32_t bits) override { flags |= bits; }
    void RemoveFlags(uint32_t bits) override { flags &= ~bits; }
    void SetPosition(const Vec3& value) override { position = value; }
    void SetSecondaryContentId(uint32_t) override {}
    void SetMarkerType(uint32_t type) override { markerType = type; }
    // The size is that of the member array, 4 bytes; the parameter is a pointer despite its [4],
    // and its own size would be a pointer's.
    void SetColor(const uint8_t value[4]) override { std::memcpy(color, value, sizeof(color)); }
    // Null clears the name, and GetName then answers null again.
    void SetName(const char16_t* value) override { name = value ? value : u""; }

    uint32_t agentId = 0;
    const MarkerClient::IMarkerDef* def = nullptr;
    Vec3 position = {};
    uint32_t markerType = 0;
    uint32_t clientType = MarkerClient::MARKER_CLIENT_TYPES;
    std::u16string name;
    uint32_t eventId = 0;
    uint32_t questId = 0;
    int32_t floor = 0;
    uint32_t flags = 0;
    // Lowest byte first: white.
    uint8_t color[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    const Content::IPointOfInterestDef* poi = nullptr;
    uint32_t subRegionContentId = 0;
    uint32_t subRegionId = 0;
    bool hidden = false;
    bool quest = false;
    bool defFlag23 = false;
};

// Markers in the order added; an agent's displayed marker and bang are
// the last added for it unless set otherwise. Client agent markers are
// kept as {agent id, client type} pairs.
class CMkrTestContext final : public MarkerClient::IContext {
public:
    CMkrTestContext() { MkrCliContextSet(this); }
    // Sets null and not a context remembered from before, so the lives of two test contexts on one
    // thread must not overlap.
    ~CMkrTestContext() override { MkrCliContextSet(nullptr); }
    CMkrTestContext(const CMkrTestContext&) = delete;
    CMkrTestContext& operator=(const CMkrTestContext&) = delete;

    // After two markers for agent 7 the enumeration gives both and GetAgentMarker(7) the second. A
    // marker of agent id 0 goes into the list alone.
    void Add(MarkerClient::IMarker* marker) {
        m_markers.push_back(marker);
        if (const uint32_t agentId = marker->GetAgentId())
            m_current[agentId] = marker;
    }
    // Adds the marker and tells the listeners it was added.
    void AddAndTell(MarkerClient::IMarker* marker) {
        // The marker is in the context first, so a listener that looks it up during the call finds
        // it.
        Add(marker);
        Tell(&MarkerClient::IMarkerNotify::OnMarkerAdded, marker);
    }
    // Replaces the displayed marker without adding it to the list; null makes the agent answer no
    // marker.
    void SetCurrent(uint32_t agentId, MarkerClient::IMarker* marker) { m_current[agentId] = marker; }
    // Tells every listener, as the marker client does; one removed by an
    // earlier one is not told.
    template <class Op, class... A>
    void Tell(Op op, A... args) {
        // Walks a copy, because a listener may add or remove listeners during its call, which
        // would invalidate the iterators of m_notify. The lookup before each call keeps a removed
        // listener, whose object may be gone, from being called; one added meanwhile is not told
        // this time.
        for (MarkerClient::IMarkerNotify* notify : std::vector(m_notify))
            if (Listens(notify))
                (notify->*op)(args...);
    }
    void Destroy() {
        for (MarkerClient::IMarkerNotify* notify : std::vector(m_notify))
            if (Listens(notify)) {
                // The listener is off the list before it is told, so its own RemoveNotify during
                // the call finds nothing to do. The context itself stays installed and usable.
                RemoveNotify(notify);
                notify->OnMarkerContextDestroyed();
            }
    }
    bool Listens(const MarkerClient::IMarkerNotify* notify) const {
        return std::find(m_notify.begin(), m_notify.end(), notify) != m_notify.end();
    }
    size_t Listeners() const { return m_notify.size(); }

    bool HasAgentMarker(IAgent* agent, uint32_t clientType) override {
        return std::find(agentMarkers.begin(), agentMarkers.end(), std::pair{agent, clientType}) !=
               agentMarkers.end();
    }
    // Walks the same list as EnumMarkers, so markers without an agent come up here too.
    MarkerClient::IMarker* EnumAgentBangs(uint32_t* iterator) override { return EnumMarkers(iterator); }
    MarkerClient::IMarker* EnumMarkers(uint32_t* iterator) override {
        // The iterator is the index of the next marker and must start at 0. With two markers the
        // calls give the first (iterator 1), the second (iterator 2), then null with the iterator
        // left at 2.
        return *iterator < m_markers.size() ? m_markers[(*iterator)++] : nullptr;
    }
    MarkerClient::IMarker* GetAgentBang(uint32_t agentId) override { return GetAgentMarker(agentId); }
    MarkerClient::IMarker* GetAgentMarker(uint32_t agentId) override {
        const auto found = m_current.find(agentId);
        // The stored pointer may itself be null after SetCurrent.
        return found == m_current.end() ? nullptr : found->second;
    }
    void CollectEventMarkers(uint32_t, TFArray<MarkerClient::IMarker*>*) override {}
    MarkerClient::IMarker* FindSubRegionMarker(uint32_t) override { return nullptr; }
    void CollectSubRegionMarkers(uint32_t, TFArray<MarkerClient::IMarker*>*) override {}
    void AddNotify(MarkerClient::IMarkerNotify* notify) override {
        // The check keeps a listener listed once, so it is told once per event.
        if (!Listens(notify))
            m_notify.push_back(notify);
    }
    void RemoveNotify(MarkerClient::IMarkerNotify* notify) override {
        m_notify.erase(std::remove(m_notify.begin(), m_notify.end(), notify), m_notify.end());
    }
    void Advance(float) override {}
    void AddAgentMarker(IAgent* agent, uint32_t clientType, uint32_t) override {
        // Every call appends, equal pairs included, so a test can count the calls.
        // RemoveAgentMarker takes away all equal pairs at once.
        agentMarkers.push_back({agent, clientType});
    }
    // The create calls make nothing and answer null; markers come in through Add.
    MarkerClient::IMarker* CreateMarker(const Vec3&, const MarkerClient::IMarkerDef*, uint32_t, uint32_t) override {
        return nullptr;
    }
    MarkerClient::IMarker* CreateStandardMarker(const Vec3&, uint32_t) override { return nullptr; }
    MarkerClient::IMarker* CreateQuestMarker(const Vec3&, const MarkerClient::IMarkerDef*,
                                             const Content::IQuestDef*) override {
        return nullptr;
    }
    void RemoveAgentMarker(IAgent* agent, uint32_t clientType) override {
        agentMarkers.erase(std::remove(agentMarkers.begin(), agentMarkers.end(), std::pair{agent, clientType}),
                           agentMarkers.end());
    }
    void RemoveAgentMarkers(IAgent* agent) override {
        std::erase_if(agentMarkers, [agent](const auto& entry) { return entry.first == agent; });
    }
    void RemoveMarker(MarkerClient::IMarker* marker) override {
        m_markers.erase(std::remove(m_markers.begin(), m_markers.end(), marker), m_markers.end());
    }
    void Connect() override {}
    void Disconnect() override {}

    // Public, so that a test can compare the pairs in call order.
    std::vector<std::pair<IAgent*, uint32_t>> agentMarkers;

private:
    std::vector<MarkerClient::IMarker*> m_markers;
    std::map<uint32_t, MarkerClient::IMarker*> m_current;
    std::vector<MarkerClient::IMarkerNotify*> m_notify;
};
