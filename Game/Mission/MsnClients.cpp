// What the view and the language table ask of the mission client, the map
// portal loader and the map layout client, and the resets of the contexts
// whose state ends with the game connection; the other clients answer
// through their stand-ins.

#include "Game/Mission/MpLoader.h"
#include "Game/Mission/MsnState.h"
#include "Game/Seams/Mission.h"

#include "Core/Basics/Str.h"
#include "Game/Agent/Agent.h"
#include "Game/Cinematic/Cli/CinCliContext.h"
#include "Game/Content/ContentContext.h"
#include "Game/Conversation/Cli/ConvCliContext.h"
#include "Game/Event/Cli/EvtCliContext.h"
#include "Game/Hint/HintContext.h"
#include "Game/Instance/Cli/InsCliContext.h"
#include "Game/MapLayout/Cli/MlCliContext.h"
#include "Game/Marker/Cli/MkrCliContext.h"
#include "Game/Net/GcTrans.h"
#include "Game/Objective/Cli/ObCliContext.h"
#include "Game/PointOfInterest/Cli/PoiCliContext.h"
#include "Game/Scene/Cli/ScnCliContext.h"
#include "Game/Sector/Cli/SctCliContext.h"
#include "Game/Sequence/SeqContext.h"
#include "Game/TimeOfDay/TodCliContext.h"
#include "Game/WorldMapModel/WmmContext.h"

#include <cstring>

namespace {

class CMissionClients final : public CSeamMission {
public:
    bool IsPlayerConnected() override { return MsCliIsPlayerConnected(); }
    void LeaveMap() override { MsCliLeaveGame(); }
    void RegisterHandler() override {
        MsCliStartup();
        TodCliMsgRegisterTables();
    }
    void Stop() override { MsCliShutdown(); }
    bool GetMapInfo(MissionMapInfo* info) override;
    void ConnectSender() override { MsCliSendHello(MsCliGetHelloText(), MsCliGetTextLanguage()); }
    void JoinMap(uint32_t mapId) override { mapId ? MsCliRequestMap(mapId, 0) : MsCliRedirectDefault(); }
    bool IsChangingMaps() override { return MsCliIsTravelling(); }
    void SetLoginName(const char16_t* name) override { MsCliSetHelloText(name); }
    void SetCharacter(const uint8_t id[16], const char16_t* name, uint32_t bytes, const uint8_t* data) override {
        MsCliSetCharacterId(id);
        MsCliSetCharacterName(name);
        MsCliSetLastMapRecord(bytes, data);
    }
    uint32_t GetStoredMapId() override { return MsCliGetLastMapId(); }
    void OnMapEntered() override { MsCliSendLoaded(); }
    bool IsInGame() override { return MsCliIsInGame(); }
    void SetRedirecting() override { MsCliSetRedirecting(); }
    // The map takes its definition through MsCliGetMapDef; there is no
    // byte form of it to hand over.
    bool GetMapDefData(const uint8_t** data, uint32_t* bytes) override { return false; }
    void SetTextLanguage(uint32_t language) override { MsCliSetTextLanguage(language); }
    void SetAudioLanguage(uint32_t language) override { MsCliSetAudioLanguage(language); }
    void HintAdvance(float scaledStep) override { HintContextGet()->AddFrameTime(scaledStep); }
    void PortalLoaderCreate() override { MpLoaderCreate(AgentsGet()); }
    void PortalLoaderDestroy() override { MpLoaderDestroy(); }
    void PortalLoaderAdvance(float rawStep) override {
        if (IMapPortalContext* loader = MpLoaderGet())
            loader->Advance(rawStep);
    }
    void PortalLoaderStartMap(uint32_t mapId) override {
        if (IMapPortalContext* loader = MpLoaderGet())
            loader->OpenMap(mapId);
    }
    bool PortalLoaderIsManifestReady() override {
        IMapPortalContext* loader = MpLoaderGet();
        return !loader || loader->IsReady();
    }
    bool PortalLoaderPreparePosition(const Vec3& position) override {
        IMapPortalContext* loader = MpLoaderGet();
        return loader && loader->PreloadModelsAt(position);
    }
    bool PortalLoaderAreModelsDone() override {
        IMapPortalContext* loader = MpLoaderGet();
        return !loader || loader->AreModelsLoaded();
    }
    void PortalLoaderMapComplete() override {
        if (IMapPortalContext* loader = MpLoaderGet())
            loader->ReleaseModels();
    }
    uint32_t PortalLoaderGetPreloadCount() override {
        IMapPortalContext* loader = MpLoaderGet();
        return loader ? loader->ModelPreloadCount() : 0;
    }
    // The game clock: a finished map may freeze it, the game view takes its
    // daylight, and the end of the game connection lets it run again.
    void TimeOfDaySetMap(uint32_t mapId) override { TimeOfDayClient::TodCliContextGet()->OnMapLoaded(mapId); }
    // The world-map model runs with the game scene; a cinematic that came
    // during the map load starts.
    void OnGameplay() override {
        TimeOfDayClient::TodCliContextGet()->ApplyDaylight();
        WmmContextGet()->Start();
        CinCliContextGet()->StartPending();
    }
    // Right after the cut-scene engine's own step.
    void CinematicAdvance(float gameStep) override { CinCliContextGet()->Advance(gameStep); }
    // The file named on the command line.
    void CinematicPlay(const char16_t* name) override { CinCliContextGet()->PlayFile(name, 0, 0.0f, 0, false, false); }
    void InstanceAdvance(float) override { InsCliContextGet()->Advance(); }
    void MarkerAdvance(float gameStep) override { MkrCliContextGet()->Advance(gameStep); }
    void SequenceAdvance(uint32_t ms) override { SeqContextGet()->Advance(ms); }
    void WorldMapAdvance(float gameStep) override { WmmContextGet()->Advance(gameStep); }
    // The map layout follows the controlled character while connected.
    void MapLayoutSubscribe(MapLayoutClient::IContextNotify* notify) override { MlCliContextGet()->AddNotify(notify); }
    void MapLayoutUnsubscribe(MapLayoutClient::IContextNotify* notify) override {
        MlCliContextGet()->RemoveNotify(notify);
    }
    void MapLayoutAdvance(float gameStep) override { MlCliContextGet()->Advance(gameStep); }
    void OnGameConnected(uint32_t client) override {
        if (client == MISSION_MARKER)
            MkrCliContextGet()->Connect();
        if (client == MISSION_MAP_LAYOUT)
            MlCliContextGet()->Connect();
    }
    void OnGameDisconnected(uint32_t client) override {
        // The markers belong to the map of the connection.
        if (client == MISSION_MARKER)
            MkrCliContextGet()->Disconnect();
        if (client == MISSION_TIME_OF_DAY)
            TimeOfDayClient::TodCliContextGet()->ClearFlags();
        // Every objective goes with the game server that announced it.
        if (client == MISSION_OBJECTIVE)
            ObCliContextGet()->Reset();
        // The server's events end with its connection.
        if (client == MISSION_EVENT)
            EvtCliContextGet()->Clear();
        // Floor changers and the area under the character go with the map.
        if (client == MISSION_MAP_LAYOUT)
            MlCliContextGet()->Disconnect();
        if (client == MISSION_SECTOR)
            SctCliContextGet()->Clear();
        // The offer, the request and the story entrance belong to the game
        // server that made them.
        if (client == MISSION_INSTANCE)
            InsCliContextGet()->Reset();
        // The shrines and the reveal bits go with the game server too.
        if (client == MISSION_POINT_OF_INTEREST)
            PoiCliContextGet()->Clear();
        if (client == MISSION_WORLD_MAP)
            WmmContextGet()->Stop();
        // Cinematics end with the game, without a word to its server.
        if (client == MISSION_CINEMATIC)
            CinCliContextGet()->StopAll();
        // The conversations end with the game, and its ambient sound is let go.
        if (client == MISSION_CONVERSATION)
            ConvCliContextGet()->EndAll();
        if (client == MISSION_SCENE)
            ScnCliContextGet()->ReleaseAmbient();
    }
};

// The map's id, name, namespace and type as the world-state record keeps
// them.
bool CMissionClients::GetMapInfo(MissionMapInfo* info) {
    const Content::IMapDef* map = MsCliGetMapDef();
    if (!map)
        return false;
    const MissionClient::CContext* context = MsCliContextGet();
    *info = MissionMapInfo{};
    info->mapId = context ? context->m_mapId : 0;
    StrCopy(info->name, map->GetMapName().m_str ? map->GetMapName().m_str : u"", MISSION_MAP_TEXT_CHARS);
    const CStrPtr nameSpace = map->GetMapNamespace();
    StrCopy(info->nameSpace, nameSpace.m_str ? nameSpace.m_str : u"", MISSION_MAP_TEXT_CHARS);
    StrPrintf(info->type, MISSION_MAP_TEXT_CHARS, u"%u", map->GetMapType());
    return true;
}

}  // namespace

Mission::IClients* MissionClientsGet() {
    static CMissionClients s_clients;
    return &s_clients;
}
