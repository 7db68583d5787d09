#pragma once
// What the session flow and the map loader ask of neighbouring modules
// beyond the view's module set: the mission client's session calls, the
// map portal loader, the map's finishing steps, the account start of the
// social clients, and the installer's and error reporter's sign-in notes.

#include "Core/Basics/Math.h"

#include <cstdint>

namespace View {

class ISessionModules {
public:
    // The mission client.
    virtual void MissionJoinMap(uint32_t mapId) = 0;
    virtual bool MissionIsChangingMaps() = 0;
    virtual void MissionSetLoginName(const char16_t* name) = 0;
    // The selected character's id, name and stored data.
    virtual void MissionSetCharacter(const uint8_t id[16], const char16_t* name, uint32_t bytes,
                                     const uint8_t* data) = 0;
    // The map id of the stored data it took; 0 when it took none.
    virtual uint32_t MissionGetStoredMapId() = 0;
    virtual void MissionOnMapEntered() = 0;
    // Marks the client as redirecting and clears its travel target.
    virtual void MissionSetRedirecting() = 0;
    // The current map definition's data; false when there is none.
    virtual bool MissionGetMapDefData(const uint8_t** data, uint32_t* bytes) = 0;
    // The time-of-day client, the world-map model and the cinematic client
    // learn that gameplay begins.
    virtual void MissionOnGameplay() = 0;
    virtual void TimeOfDaySetMap(uint32_t mapId) = 0;

    // The map portal loader.
    virtual void PortalLoaderStartMap(uint32_t mapId) = 0;
    virtual bool PortalLoaderIsManifestReady() = 0;
    // Whether streaming uses the manifest.
    virtual bool PortalLoaderPreparePosition(const Vec3& position) = 0;
    virtual bool PortalLoaderAreModelsDone() = 0;
    virtual void PortalLoaderMapComplete() = 0;
    virtual uint32_t PortalLoaderGetPreloadCount() = 0;

    // The map being finished.
    virtual void MapTakeDefData(const uint8_t* data, uint32_t bytes) = 0;
    virtual void MapSetSceneConstants() = 0;

    // The guild, portal and chat clients of the signed-in account.
    virtual void SocialStartAccount() = 0;
    virtual void SocialStopAccount() = 0;
    // The portal client context learns of a changed sign-in.
    virtual void PortalRefreshSignIn() = 0;
    // The alert context learns that gameplay begins.
    virtual void AlertOnGameplay() = 0;
    // The world view learns that a closing cinematic ended.
    virtual void WorldViewOnCinemaEnd() = 0;

    // Installer and error reporter.
    virtual void InstallNotifyLogin() = 0;
    virtual void ErrorSetUserName(const char16_t* name) = 0;

protected:
    ~ISessionModules() = default;
};

}  // namespace View

// The process's session modules.
View::ISessionModules* ViewSessionModulesGet();
