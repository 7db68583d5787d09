#pragma once
// The mission client's listener on the collision scene while the player is
// in a game.

#include "Engine/Map/Collide/CollideNotify.h"

class ICollideScene;

namespace MissionClient {

class CCollideSceneCallback final : public ICollideSceneNotify {
public:
    // Registers with the scene (value 2); the scene must outlive the
    // registration or be gone when the callback is deleted.
    explicit CCollideSceneCallback(ICollideScene* scene);
    // Leaves the scene it joined when that is still the map's scene.
    ~CCollideSceneCallback() override;
    CCollideSceneCallback(const CCollideSceneCallback&) = delete;
    CCollideSceneCallback& operator=(const CCollideSceneCallback&) = delete;

    // The game clock moves with the scene's steps.
    void OnSceneAdvanceBegin(uint32_t stepMs, uint32_t stepCounter) override;
    void OnSceneAdvanceEnd(uint32_t stepMs, uint32_t stepCounter) override {}
    void OnObjectSection(uint32_t sectionId, uint64_t objectId) override {}

private:
    ICollideScene* m_scene;
};

struct CContext;

// The callback for the map's scene, or null when the map has none.
CCollideSceneCallback* MsnCollideListen();
// Unregisters and frees the context's callback, if any.
void MsnCollideStop(CContext* context);

}  // namespace MissionClient
