#pragma once
// Painting a portrait of the portrait manager: one quad of a UI shader
// material made from the portrait's target and, for a masked shader, the
// mask art. Runs while a frame paints; client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameContent.h"
#include "Game/Ui/Services/Portraits/PortraitManager.h"

#include <cstdint>

// The texture rectangle of a portrait's part of its target, as frame
// content takes it (y counting up from the bottom edge).
FrameRect UiPortraitTextureRect(const Ui::PortraitTexture& picture);

// One quad over rect on the layer at artSize: the shader's material of
// the portrait's texture and, with a mask art file id (0: none), the mask
// as the second texture, showing only the portrait's part of its target.
// False, drawing nothing, without a portrait or when the shader takes
// another number of textures (asserted "arrsize(textures) ==
// shaderTextureCount").
bool UiPortraitDrawQuad(uint32_t frameId, const Ui::Portraits::PortraitCacheData* portrait, uint32_t shader,
                        uint32_t maskFileId, Vec2 artSize, FrameContentParams params, const FrameRect& rect,
                        uint32_t layer);
