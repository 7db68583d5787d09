#pragma once
// What every backend's state blocks must do, checked on a device of the
// backend with a managed texture it made.

#include "Kits/D3d9/D3d9.h"

#include <gtest/gtest.h>

#include <cstdint>

// The states a check sets and reads back.
struct SD3dTestStates {
    uint32_t cull;
    uint32_t addressU;
    IDirect3DBaseTexture9* texture;
    D3DVIEWPORT9 viewport;
    WinRect scissor;
    float constant[4];

    bool operator==(const SD3dTestStates& other) const {
        return cull == other.cull && addressU == other.addressU && texture == other.texture &&
               viewport.X == other.viewport.X && viewport.Width == other.viewport.Width &&
               scissor.left == other.scissor.left && scissor.right == other.scissor.right &&
               constant[0] == other.constant[0] && constant[3] == other.constant[3];
    }
};

inline void D3dTestSetStates(IDirect3DDevice9* device, const SD3dTestStates& states) {
    EXPECT_EQ(device->SetRenderState(D3DRS_CULLMODE, states.cull), D3D_OK);
    EXPECT_EQ(device->SetSamplerState(2, D3DSAMP_ADDRESSU, states.addressU), D3D_OK);
    EXPECT_EQ(device->SetTexture(2, states.texture), D3D_OK);
    EXPECT_EQ(device->SetViewport(&states.viewport), D3D_OK);
    EXPECT_EQ(device->SetScissorRect(&states.scissor), D3D_OK);
    EXPECT_EQ(device->SetVertexShaderConstantF(7, states.constant, 1), D3D_OK);
}

inline SD3dTestStates D3dTestGetStates(IDirect3DDevice9* device) {
    SD3dTestStates states = {};
    EXPECT_EQ(device->GetRenderState(D3DRS_CULLMODE, &states.cull), D3D_OK);
    EXPECT_EQ(device->GetSamplerState(2, D3DSAMP_ADDRESSU, &states.addressU), D3D_OK);
    EXPECT_EQ(device->GetTexture(2, &states.texture), D3D_OK);
    if (states.texture)
        states.texture->Release();  // compared by address only
    EXPECT_EQ(device->GetViewport(&states.viewport), D3D_OK);
    EXPECT_EQ(device->GetScissorRect(&states.scissor), D3D_OK);
    EXPECT_EQ(device->GetVertexShaderConstantF(7, states.constant, 1), D3D_OK);
    return states;
}

// Capture and Apply give states back, the block holds the texture it
// captured until it goes, and only D3DSBT_ALL is served. texture: one
// reference, which the check gives up.
inline void D3dTestStateBlock(IDirect3DDevice9* device, IDirect3DTexture9* texture) {
    const SD3dTestStates first = {D3DCULL_NONE, D3DTADDRESS_CLAMP, texture, {0, 0, 8, 8, 0.0f, 1.0f},
                                  {1, 1, 5, 6}, {1.0f, 2.0f, 3.0f, 4.0f}};
    const SD3dTestStates second = {D3DCULL_CW, D3DTADDRESS_MIRROR, nullptr, {4, 0, 4, 8, 0.0f, 1.0f},
                                   {2, 0, 3, 4}, {-1.0f, 0.0f, 0.0f, 9.0f}};
    IDirect3DStateBlock9* block = nullptr;
    EXPECT_EQ(device->CreateStateBlock(D3DSBT_PIXELSTATE, &block), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->CreateStateBlock(D3DSBT_ALL, nullptr), D3DERR_INVALIDCALL);

    D3dTestSetStates(device, first);
    ASSERT_EQ(device->CreateStateBlock(D3DSBT_ALL, &block), D3D_OK);
    D3dTestSetStates(device, second);
    // The captured texture outlives the caller's reference.
    EXPECT_EQ(texture->Release(), 1u);
    EXPECT_EQ(block->Apply(), D3D_OK);
    EXPECT_EQ(D3dTestGetStates(device), first);

    EXPECT_EQ(texture->AddRef(), 2u);
    D3dTestSetStates(device, second);
    EXPECT_EQ(block->Capture(), D3D_OK);
    D3dTestSetStates(device, first);
    EXPECT_EQ(block->Apply(), D3D_OK);
    EXPECT_EQ(D3dTestGetStates(device), second);
    // Capturing no texture gave the held one back.
    EXPECT_EQ(texture->Release(), 0u);
    EXPECT_EQ(block->Release(), 0u);
}
