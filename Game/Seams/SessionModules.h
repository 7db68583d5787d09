#pragma once
// The session flow's neighbours, until they exist: no map is joined or
// loaded, the map portal loader is always ready, and the notices go
// nowhere. Tests derive from this to watch the calls.

#include "Game/View/ViewSessionModules.h"

class CSeamSessionModules : public View::ISessionModules {
public:
    void MissionJoinMap(uint32_t mapId) override {}
    bool MissionIsChangingMaps() override { return false; }
    void MissionSetLoginName(const char16_t* name) override {}
    void MissionSetCharacter(const uint8_t id[16], const char16_t* name, uint32_t bytes,
                             const uint8_t* data) override {}
    uint32_t MissionGetStoredMapId() override { return 0; }
    void MissionOnMapEntered() override {}
    void MissionSetRedirecting() override {}
    bool MissionGetMapDefData(const uint8_t** data, uint32_t* bytes) override { return false; }
    void MissionOnGameplay() override {}
    void TimeOfDaySetMap(uint32_t mapId) override {}
    void PortalLoaderStartMap(uint32_t mapId) override {}
    bool PortalLoaderIsManifestReady() override { return true; }
    bool PortalLoaderPreparePosition(const Vec3& position) override { return false; }
    bool PortalLoaderAreModelsDone() override { return true; }
    void PortalLoaderMapComplete() override {}
    uint32_t PortalLoaderGetPreloadCount() override { return 0; }
    void MapTakeDefData(const uint8_t* data, uint32_t bytes) override {}
    void MapSetSceneConstants() override {}
    void SocialStartAccount() override {}
    void SocialStopAccount() override {}
    void PortalRefreshSignIn() override {}
    void AlertOnGameplay() override {}
    void WorldViewOnCinemaEnd() override {}
    void InstallNotifyLogin() override {}
    void ErrorSetUserName(const char16_t* name) override {}
};
