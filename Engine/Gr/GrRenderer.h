#pragma once
// The renderer's operations for the view that exist so far: the texture
// manager's update, texture detail, the model bounds update and the sync
// of the particle clouds' advance jobs.

#include "Engine/Gr/GrRender.h"

class CGrRenderer : public Gr::IRenderer {
public:
    void ModelTextureLodUpdate(const Vec3& position) override;
    void Tex2dUpdate() override;
    void ModelBoundsStartUpdate() override;
    void ModelBoundsSync() override;
    void CloudSync() override;
    void FontFreeListRelease() override;

protected:
    ~CGrRenderer() = default;
};
