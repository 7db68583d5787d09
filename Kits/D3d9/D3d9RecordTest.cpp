/*
 * Drives the recording Direct3D 9 backend through its public interfaces and checks its results,
 * its call log and its reference counts. Most tests share a fixture that opens a recording
 * session, creates a 64 x 32 device and closes the session afterwards, so each test has to give
 * back the objects it makes. Faults, lost devices and adapter answers are set up through the
 * D3dRecord functions, whose state is shared with the device under test, so the order of those
 * calls and the device calls matters. The last tests need no device and cover module loading by
 * name and the size arithmetic for formats.
 */
#include "Kits/D3d9/D3d9.h"
#include "Kits/D3d9/D3d9RecordTestUtil.h"
#include "Kits/D3d9/D3d9StateBlockTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Supplies D24S8 as the default depth format, so that tests of depth and stencil have both; a test
// of another format passes it in.
D3DPRESENT_PARAMETERS RecTestParameters(D3DFORMAT depth = D3DFMT_D24S8) {
    return D3dRecordTestParameters(depth);
}

// A recording Direct3D object and device; every object is gone afterwards.
class D3d9RecordTest : public testing::Test {
protected:
    void SetUp() override {
        m_session.Begin();
        // A failure in the session helper would return only from that helper. The wrapper ends
        // SetUp as well, so m_d3d is set only after the device exists.
        ASSERT_NO_FATAL_FAILURE(m_session.CreateDevice(RecTestParameters(), &m_device));
        m_d3d = m_session.D3d();
    }

    // Hands the device back to the session. A test that has released the fixture's device itself
    // must set m_device to null first.
    void TearDown() override { m_session.End(m_device); }

    // Makes a 16 x 8 texture with a level count of zero, which gives the full chain of five
    // levels. The caller owns the one reference. EXPECT is used because ASSERT cannot leave a
    // function that returns a value; after a failure the result is null.
    IDirect3DTexture9* Texture(D3DPOOL pool, uint32_t usage = 0,
                               D3DFORMAT format = D3DFMT_A8R8G8B8) {
        IDirect3DTexture9* texture = nullptr;
        EXPECT_EQ(m_device->CreateTexture(16, 8, 0, usage, format, pool, &texture, nullptr),
                  D3D_OK);
        return texture;
    }

    // The back buffer and a system-memory surface that can take its bits.
    void BackBufferAndCopy(IDirect3DSurface9** backBuffer, IDirect3DSurface9** copy) {
        // ASSERT returns only from this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
        // stop before using null surfaces. The copy below matches the back buffer's 64 x 32 size
        // and format, as the read-back requires. The caller releases both.
        ASSERT_EQ(m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, backBuffer), D3D_OK);
        ASSERT_EQ(m_device->CreateOffscreenPlainSurface(64, 32, D3DFMT_X8R8G8B8,
                                                        D3DPOOL_SYSTEMMEM, copy, nullptr),
                  D3D_OK);
    }

    CD3dRecordTestSession m_session;
    // Borrowed from the session: tests that add a reference must take it back.
    IDirect3D9* m_d3d = nullptr;
    // Holds the fixture's reference, which counts as the first one in the tests of reference
    // counts.
    IDirect3DDevice9* m_device = nullptr;
};

TEST_F(D3d9RecordTest, LogsEachCallWithItsArgumentsResultAndObjects) {
    IDirect3DTexture9* texture = Texture(D3DPOOL_MANAGED);
    EXPECT_EQ(m_device->SetRenderState(D3DRS_ZENABLE, 0), D3D_OK);
    EXPECT_EQ(m_device->SetRenderState(D3DRS_BLENDFACTOR, 0xFF00FF00), D3D_OK);
    // The first vertex sampler is 257, so this is slot 258, which the log shows as a plain number.
    EXPECT_EQ(m_device->SetTexture(D3DVERTEXTEXTURESAMPLER0 + 1, texture), D3D_OK);
    EXPECT_EQ(m_device->BeginScene(), D3D_OK);
    EXPECT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF102030, 1.0f, 0),
              D3D_OK);
    EXPECT_EQ(m_device->EndScene(), D3D_OK);
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // Release leaves no line in the log, so the expected list ends with Present.
    texture->Release();
    std::vector<std::string> expected = {
        "dev2.CreateTexture(16, 8, 0, 0x0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED) -> D3D_OK tex3",
        "dev2.SetRenderState(D3DRS_ZENABLE, 0) -> D3D_OK",
        "dev2.SetRenderState(D3DRS_BLENDFACTOR, 0xff00ff00) -> D3D_OK",
        "dev2.SetTexture(258, tex3) -> D3D_OK",
        "dev2.BeginScene() -> D3D_OK",
        "dev2.Clear(0, null, 0x3, 0xff102030, 1, 0) -> D3D_OK",
        "dev2.EndScene() -> D3D_OK",
        "dev2.Present(null, null, null, null) -> D3D_OK",
    };
    // Object numbers run across all kinds in order of creation: the Direct3D object is 1, the
    // device 2 and the texture 3. Comparing the whole list also catches extra lines and a changed
    // order. Blend factor is expected in hexadecimal and ZENABLE in decimal, and 0x3 is the target
    // and depth clear flags together.
    EXPECT_EQ(D3dRecordTestLines(), expected);
}

TEST_F(D3d9RecordTest, LogsTheRuntimeEntryAndDeviceCreation) {
    // Clears the log and restarts the numbering, so the new objects are d3d1 and dev2 although the
    // fixture's own objects are still alive.
    D3dRecordReset();
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DPRESENT_PARAMETERS parameters = RecTestParameters(D3DFMT_D16);
    IDirect3DDevice9* device = nullptr;
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr,
                                D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_FPU_PRESERVE,
                                &parameters, &device),
              D3D_OK);
    ASSERT_NE(device, nullptr);
    device->Release();
    d3d->Release();
    // A wrong SDK version gives null and is expected to leave no line; the list below has only the
    // two successful calls.
    EXPECT_EQ(Direct3DCreate9(31), nullptr);
    std::vector<std::string> expected = {
        "Direct3DCreate9(32) -> D3D_OK d3d1",
        "d3d1.CreateDevice(0, D3DDEVTYPE_HAL, null, 0x22, {64x32 D3DFMT_X8R8G8B8 x0 "
        "D3DMULTISAMPLE_NONE/0 D3DSWAPEFFECT_DISCARD null windowed depth D3DFMT_D16 flags 0x0 "
        "refresh 0 interval 0x0}) -> D3D_OK dev2",
    };
    // The flags 0x22 are software vertex processing, 0x20, plus FPU preserve, 0x2. The
    // presentation parameters are written out in full, so a change to the test defaults changes
    // this text.
    EXPECT_EQ(D3dRecordTestLines(), expected);
}

// Each fault, the call it hits and what the device reports afterwards.
struct SRecFaultCase {
    // Selects both the fault to inject and, through Hit, the call that sets it off.
    ED3dRecordFault fault;
    HRESULT hit;                // the result of the call the fault hits
    HRESULT cooperativeLevel;   // TestCooperativeLevel afterwards
};

// Runs one body for every fault in the table on a fresh fixture device, so a lost device in one
// case does not reach the next.
class D3d9RecordFaultTest : public D3d9RecordTest,
                            public testing::WithParamInterface<SRecFaultCase> {
protected:
    // The call that each fault waits for.
    HRESULT Hit(ED3dRecordFault fault) {
        // Every fault is tied to a kind of call, and any other call would leave it waiting. The
        // two faults that strike whichever call comes next use the default branch, where a plain
        // state change is enough.
        switch (fault) {
        case D3D_FAULT_LOST_AT_PRESENT: return m_device->Present(nullptr, nullptr, nullptr, nullptr);
        case D3D_FAULT_OUT_OF_VIDEO_MEMORY: {
            IDirect3DVertexBuffer9* buffer = nullptr;
            // The buffer goes in the default pool, which is where video memory is asked for.
            HRESULT result = m_device->CreateVertexBuffer(64, 0, 0, D3DPOOL_DEFAULT, &buffer,
                                                          nullptr);
            // The pointer must agree with the result: a failed creation may not hand out a buffer,
            // and a successful one must.
            EXPECT_EQ(buffer != nullptr, result == D3D_OK);
            // Released at once, because a default-pool buffer left alive would make the later
            // Reset fail.
            if (buffer)
                buffer->Release();
            return result;
        }
        case D3D_FAULT_RESET: {
            D3DPRESENT_PARAMETERS parameters = RecTestParameters();
            return m_device->Reset(&parameters);
        }
        default: return m_device->SetRenderState(D3DRS_LIGHTING, 0);
        }
    }
};

TEST_P(D3d9RecordFaultTest, HitsOneCallAndLeavesTheDeviceInItsState) {
    const SRecFaultCase& test = GetParam();
    // The fault is armed just before the hit, so no other call can use it up.
    D3dRecordInjectFault(test.fault);
    EXPECT_EQ(Hit(test.fault), test.hit);
    EXPECT_EQ(m_device->TestCooperativeLevel(), test.cooperativeLevel);
    // The fault was used up: the next occasion succeeds once the device is back.
    if (test.cooperativeLevel == D3DERR_DEVICELOST)
        D3dRecordAllowReset();
    // A lost device first needs the permission given above, while one that merely needs a reset
    // does not. The out-of-memory and driver errors leave the device working and skip this step.
    if (test.cooperativeLevel != D3D_OK) {
        D3DPRESENT_PARAMETERS parameters = RecTestParameters();
        EXPECT_EQ(m_device->Reset(&parameters), D3D_OK);
    }
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3D_OK);
    // Repeating the same call shows that the fault fired once only.
    EXPECT_EQ(Hit(test.fault), D3D_OK);
}

// The middle value is what the hit call returns, the last what TestCooperativeLevel says next. The
// two differ for a failed Reset, which returns D3DERR_NOTAVAILABLE but leaves the device waiting
// for another reset.
INSTANTIATE_TEST_SUITE_P(
    Faults, D3d9RecordFaultTest,
    testing::Values(
        SRecFaultCase{D3D_FAULT_LOST_AT_NEXT_CALL, D3DERR_DEVICELOST, D3DERR_DEVICELOST},
        SRecFaultCase{D3D_FAULT_LOST_AT_PRESENT, D3DERR_DEVICELOST, D3DERR_DEVICELOST},
        SRecFaultCase{D3D_FAULT_OUT_OF_VIDEO_MEMORY, D3DERR_OUTOFVIDEOMEMORY, D3D_OK},
        SRecFaultCase{D3D_FAULT_DRIVER_INTERNAL_ERROR, D3DERR_DRIVERINTERNALERROR, D3D_OK},
        SRecFaultCase{D3D_FAULT_RESET, D3DERR_NOTAVAILABLE, D3DERR_DEVICENOTRESET}));

TEST_F(D3d9RecordTest, LostDeviceRefusesPresentReadBackAndResetUntilItCanBeReset) {
    IDirect3DSurface9* backBuffer = nullptr;
    IDirect3DSurface9* copy = nullptr;
    ASSERT_NO_FATAL_FAILURE(BackBufferAndCopy(&backBuffer, &copy));
    D3dRecordInjectFault(D3D_FAULT_LOST_AT_PRESENT);
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    // Needs a matching source and copy, so that the loss is the only reason left for the refusal.
    EXPECT_EQ(m_device->GetRenderTargetData(backBuffer, copy), D3DERR_DEVICELOST);
    EXPECT_EQ(m_device->SetRenderState(D3DRS_ZENABLE, 1), D3D_OK);  // other calls go on
    // Released before Reset, since an outside reference to the back buffer makes Reset fail with
    // D3DERR_INVALIDCALL and would hide the D3DERR_DEVICELOST expected next. The system-memory
    // copy may stay alive through the resets.
    backBuffer->Release();
    D3DPRESENT_PARAMETERS parameters = RecTestParameters();
    EXPECT_EQ(m_device->Reset(&parameters), D3DERR_DEVICELOST);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    // Moves the device from lost to ready for a reset. Present still answers D3DERR_DEVICELOST in
    // that state; only a successful Reset brings it back.
    D3dRecordAllowReset();
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(m_device->Reset(&parameters), D3D_OK);
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    copy->Release();
}

TEST_F(D3d9RecordTest, FailedCallsComeInTheOrderAskedAndThenSucceed) {
    // Arms two failures, so of the three attempts below the first two fail and the software one
    // succeeds.
    D3dRecordFailCall("CreateDevice", E_FAIL, 2);
    D3DPRESENT_PARAMETERS parameters = RecTestParameters();
    const uint32_t attempts[] = {
        D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE,
        D3DCREATE_HARDWARE_VERTEXPROCESSING,
        D3DCREATE_SOFTWARE_VERTEXPROCESSING,
    };
    const HRESULT results[] = {E_FAIL, E_FAIL, D3D_OK};
    for (size_t i = 0; i < std::size(attempts); ++i) {
        IDirect3DDevice9* device = nullptr;
        EXPECT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, attempts[i], &parameters, &device),
                  results[i]);
        // A refused creation must leave the pointer null, because callers use it to decide whether
        // there is something to release.
        EXPECT_EQ(device != nullptr, results[i] == D3D_OK);
        if (device)
            device->Release();
    }
    // A fault injected this way gives D3DERR_NOTAVAILABLE, unlike the result chosen freely through
    // D3dRecordFailCall.
    D3dRecordInjectFault(D3D_FAULT_CREATE_DEVICE);
    IDirect3DDevice9* device = nullptr;
    EXPECT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                  &parameters, &device),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(device, nullptr);
    // This entry returns a pointer and no result code, so the caller can see the failure only as
    // null.
    D3dRecordFailCall("Direct3DCreate9", E_FAIL);
    EXPECT_EQ(Direct3DCreate9(D3D_SDK_VERSION), nullptr);
}

TEST_F(D3d9RecordTest, CreateDeviceRefusesWhatTheRuntimeRefuses) {
    struct SCase {
        const char* what;
        uint32_t flags;
        D3DFORMAT depth;
        D3DDEVTYPE type;
        HRESULT expected;
    };
    // Each row breaks one rule and keeps the other values acceptable, so the result can be traced
    // to that rule. Bad flag combinations give D3DERR_INVALIDCALL; a device type or depth format
    // that is not on offer gives D3DERR_NOTAVAILABLE.
    const SCase cases[] = {
        {"pure device without hardware vertex processing",
         D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE, D3DFMT_D24S8, D3DDEVTYPE_HAL,
         D3DERR_INVALIDCALL},
        {"no vertex processing chosen", D3DCREATE_FPU_PRESERVE, D3DFMT_D24S8, D3DDEVTYPE_HAL,
         D3DERR_INVALIDCALL},
        {"a reference device", D3DCREATE_SOFTWARE_VERTEXPROCESSING, D3DFMT_D24S8, D3DDEVTYPE_REF,
         D3DERR_NOTAVAILABLE},
        {"a colour format as depth", D3DCREATE_SOFTWARE_VERTEXPROCESSING, D3DFMT_A8R8G8B8,
         D3DDEVTYPE_HAL, D3DERR_NOTAVAILABLE},
    };
    for (const SCase& test : cases) {
        D3DPRESENT_PARAMETERS parameters = RecTestParameters(test.depth);
        // Set to null anew for each row, so a pointer from one row cannot pass for the result of
        // another.
        IDirect3DDevice9* device = nullptr;
        EXPECT_EQ(m_d3d->CreateDevice(0, test.type, nullptr, test.flags, &parameters, &device),
                  test.expected)
            << test.what;
        EXPECT_EQ(device, nullptr) << test.what;
    }
    // A format the adapter refuses, as a driver without 24-bit depth would.
    D3dRecordSetFormatUsages(D3DFMT_D24S8, D3D_RECORD_FORMAT_NONE);
    D3DPRESENT_PARAMETERS parameters = RecTestParameters(D3DFMT_D24S8);
    IDirect3DDevice9* device = nullptr;
    EXPECT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                  &parameters, &device),
              D3DERR_NOTAVAILABLE);
    // Only the depth format changes, which shows that the refusal came from D24S8 and not from the
    // flags.
    parameters = RecTestParameters(D3DFMT_D16);
    EXPECT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                  &parameters, &device),
              D3D_OK);
    device->Release();
}

TEST_F(D3d9RecordTest, ResetNeedsDefaultPoolResourcesAndBackBufferReleasedAndRestoresDefaults) {
    IDirect3DTexture9* managed = Texture(D3DPOOL_MANAGED);
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    EXPECT_EQ(m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE), D3D_OK);
    EXPECT_EQ(m_device->SetTexture(0, managed), D3D_OK);
    D3DPRESENT_PARAMETERS parameters = RecTestParameters();
    // Twice the fixture's width of 64, so a viewport or back buffer left over from before the
    // reset would show.
    parameters.BackBufferWidth = 128;

    // The back buffer reference alone blocks this one: the managed texture is alive as well, yet
    // the later successful reset happens with it still there. A refused reset also leaves the
    // device asking for another.
    EXPECT_EQ(m_device->Reset(&parameters), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    backBuffer->Release();
    // Created after the back buffer is let go, so the next refusal can only come from this
    // default-pool texture.
    IDirect3DTexture9* target = Texture(D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET);
    EXPECT_EQ(m_device->Reset(&parameters), D3DERR_INVALIDCALL);
    target->Release();
    EXPECT_EQ(m_device->Reset(&parameters), D3D_OK);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3D_OK);

    uint32_t cull = 0;
    EXPECT_EQ(m_device->GetRenderState(D3DRS_CULLMODE, &cull), D3D_OK);
    // Counter-clockwise culling is the runtime's default, so the D3DCULL_NONE set before is gone.
    EXPECT_EQ(cull, uint32_t(D3DCULL_CCW));
    // Starts non-null, so a null afterwards shows that GetTexture wrote it and that the reset
    // cleared the binding. The texture itself survives and is released below.
    IDirect3DBaseTexture9* bound = managed;
    EXPECT_EQ(m_device->GetTexture(0, &bound), D3D_OK);
    EXPECT_EQ(bound, nullptr);
    D3DVIEWPORT9 viewport = {};
    EXPECT_EQ(m_device->GetViewport(&viewport), D3D_OK);
    // The viewport follows the new back buffer without being set.
    EXPECT_EQ(viewport.Width, 128u);
    ASSERT_EQ(m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    D3DSURFACE_DESC desc = {};
    EXPECT_EQ(backBuffer->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Width, 128u);
    backBuffer->Release();
    managed->Release();
}

TEST_F(D3d9RecordTest, ObjectsCountReferencesAndHoldTheirDevice) {
    IDirect3DTexture9* texture = Texture(D3DPOOL_MANAGED);
    EXPECT_EQ(m_device->AddRef(), 3u);  // this test, the texture, the AddRef
    EXPECT_EQ(m_device->Release(), 2u);

    // Level surfaces share the texture's count.
    IDirect3DSurface9* level = nullptr;
    // Adds one to the texture's count, making two. The AddRef on the texture then gives 3, and the
    // releases through the level and the texture count the same number down to 1.
    ASSERT_EQ(texture->GetSurfaceLevel(1, &level), D3D_OK);
    EXPECT_EQ(texture->AddRef(), 3u);
    EXPECT_EQ(level->Release(), 2u);
    EXPECT_EQ(texture->Release(), 1u);

    // Binding does not count; freeing a bound texture unbinds it.
    EXPECT_EQ(m_device->SetTexture(3, texture), D3D_OK);
    // Reaches zero although the texture is still bound at stage 3, so the device holds no
    // reference for a binding. The destructor has to clear the slot, which the next call confirms.
    EXPECT_EQ(texture->Release(), 0u);
    IDirect3DBaseTexture9* bound = nullptr;
    EXPECT_EQ(m_device->GetTexture(3, &bound), D3D_OK);
    EXPECT_EQ(bound, nullptr);

    // The back buffer lives with the device; each outside reference holds it.
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    uint32_t live = D3dRecordLiveObjects();
    // One reference to the device is left, taken on behalf of the back buffer, so nothing is freed
    // yet.
    EXPECT_EQ(m_device->Release(), 1u);
    EXPECT_EQ(D3dRecordLiveObjects(), live);
    // The surface returns its own count, 0, while the same call drops the last device reference
    // and destroys the device.
    EXPECT_EQ(backBuffer->Release(), 0u);
    EXPECT_EQ(D3dRecordLiveObjects(), live - 1);
    // The test has used up the fixture's reference, so TearDown must not release the device again.
    m_device = nullptr;

    // The Direct3D object outlives its last device.
    EXPECT_EQ(m_d3d->AddRef(), 2u);
    EXPECT_EQ(m_d3d->Release(), 1u);
}

TEST_F(D3d9RecordTest, LockedMemoryKeepsWhatWasWritten) {
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(m_device->CreateVertexBuffer(256, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0,
                                           D3DPOOL_DEFAULT, &buffer, nullptr),
              D3D_OK);
    void* data = nullptr;
    // The pointer returned is already 16 bytes in, so the text lands in bytes 16 to 23. The later
    // lock of the whole buffer starts at zero and has to add 16 itself.
    ASSERT_EQ(buffer->Lock(16, 8, &data, D3DLOCK_DISCARD), D3D_OK);
    memcpy(data, "12345678", 8);
    EXPECT_EQ(buffer->Unlock(), D3D_OK);
    // The single lock has been matched, so the second Unlock has nothing to undo.
    EXPECT_EQ(buffer->Unlock(), D3DERR_INVALIDCALL);
    ASSERT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
    EXPECT_EQ(memcmp(static_cast<char*>(data) + 16, "12345678", 8), 0);
    EXPECT_EQ(buffer->Unlock(), D3D_OK);
    // 250 + 8 is 258, past the end of the 256 bytes, so the lock is refused and needs no Unlock.
    EXPECT_EQ(buffer->Lock(250, 8, &data, 0), D3DERR_INVALIDCALL);
    buffer->Release();

    IDirect3DTexture9* texture = Texture(D3DPOOL_MANAGED, 0, D3DFMT_DXT1);
    D3DLOCKED_RECT locked = {};
    // Lies on block edges: DXT1 stores 4 x 4 blocks, and this is the second block across and down.
    WinRect rect = {4, 4, 8, 8};
    ASSERT_EQ(texture->LockRect(0, &locked, &rect, 0), D3D_OK);
    EXPECT_EQ(locked.Pitch, 32);  // four blocks of 8 bytes
    // The level is still locked by the call above, so even a lock of the whole level is refused.
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
    // 16 x 8, 8 x 4, 4 x 2, 2 x 1 and 1 x 1.
    EXPECT_EQ(texture->GetLevelCount(), 5u);
    texture->Release();

    IDirect3DTexture9* target = Texture(D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET);
    EXPECT_EQ(target->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    target->Release();
}

TEST_F(D3d9RecordTest, ReadBackReturnsTheClearedColour) {
    IDirect3DSurface9* backBuffer = nullptr;
    IDirect3DSurface9* copy = nullptr;
    ASSERT_NO_FATAL_FAILURE(BackBufferAndCopy(&backBuffer, &copy));
    // The bottom right 4 x 2 pixels of the 64 x 32 target; right and bottom are exclusive.
    D3DRECT corner = {60, 30, 64, 32};
    EXPECT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF112233, 1.0f, 0), D3D_OK);
    EXPECT_EQ(m_device->Clear(1, &corner, D3DCLEAR_TARGET, 0xFF445566, 1.0f, 0), D3D_OK);
    // Rectangles without a count clear nothing.
    EXPECT_EQ(m_device->Clear(0, &corner, D3DCLEAR_TARGET, 0xFF778899, 1.0f, 0), D3D_OK);
    // The bits are copied at this moment, so all the clears have to come before it.
    ASSERT_EQ(m_device->GetRenderTargetData(backBuffer, copy), D3D_OK);
    D3DLOCKED_RECT locked = {};
    ASSERT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    const uint8_t* bits = static_cast<const uint8_t*>(locked.pBits);
    uint32_t first = 0;
    uint32_t last = 0;
    memcpy(&first, bits, 4);
    // Row 31, column 63: 31 * 256 + 252 = 8188, the last four of the 8192 bytes. It lies in the
    // corner cleared second, while the first pixel lies outside it, so the two values tell the
    // clears apart.
    memcpy(&last, bits + 31 * locked.Pitch + 63 * 4, 4);
    EXPECT_EQ(locked.Pitch, 256);
    EXPECT_EQ(first, 0xFF112233u);
    EXPECT_EQ(last, 0xFF445566u);
    EXPECT_EQ(copy->UnlockRect(), D3D_OK);
    // Only system-memory copies of the same size take read-backs.
    IDirect3DSurface9* small = nullptr;
    ASSERT_EQ(m_device->CreateOffscreenPlainSurface(32, 32, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM,
                                                    &small, nullptr),
              D3D_OK);
    // The format and pool are right and only the size differs, so the size is what is refused.
    EXPECT_EQ(m_device->GetRenderTargetData(backBuffer, small), D3DERR_INVALIDCALL);
    small->Release();
    copy->Release();
    backBuffer->Release();
}

TEST_F(D3d9RecordTest, SceneAndTargetRulesAreChecked) {
    IDirect3DSurface9* depth16 = nullptr;
    ASSERT_EQ(m_device->CreateDepthStencilSurface(64, 32, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0, false,
                                                  &depth16, nullptr),
              D3D_OK);
    // Nine floats make three positions of 12 bytes, just enough for the one triangle drawn.
    const float vertices[9] = {};
    EXPECT_EQ(m_device->SetFVF(D3DFVF_XYZ), D3D_OK);
    // Refused only because no scene is open; the same call succeeds after BeginScene.
    EXPECT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, vertices, 12), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->EndScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->BeginScene(), D3D_OK);
    EXPECT_EQ(m_device->BeginScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, vertices, 12), D3D_OK);
    // Unlike the call above, this draws from a vertex stream, and no stream has been set.
    EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);
    // Presenting is refused while the scene is open, so EndScene has to come first.
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->EndScene(), D3D_OK);

    // Accepted with the fixture's D24S8 depth buffer. D16 has no stencil bits, so the same clear
    // fails once depth16 is set.
    EXPECT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0), D3D_OK);
    EXPECT_EQ(m_device->SetDepthStencilSurface(depth16), D3D_OK);
    EXPECT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0),
              D3DERR_INVALIDCALL);
    // A depth surface cannot be a colour target, and target 0 may not be empty.
    EXPECT_EQ(m_device->SetRenderTarget(0, depth16), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->SetRenderTarget(0, nullptr), D3DERR_INVALIDCALL);
    // Viewports may reach past the target and have MaxZ below MinZ; depths
    // stay in 0..1.
    D3DVIEWPORT9 tooWide = {0, 0, 65, 32, 0.7f, 0.3f};
    EXPECT_EQ(m_device->SetViewport(&tooWide), D3D_OK);
    D3DVIEWPORT9 tooDeep = {0, 0, 64, 32, 0.0f, 1.5f};
    EXPECT_EQ(m_device->SetViewport(&tooDeep), D3DERR_INVALIDCALL);
    // The last reference goes while the surface is still set, so the device unbinds it and is left
    // with no depth buffer.
    depth16->Release();
    // Starts non-null, so a null afterwards shows that the call cleared it even though it failed.
    IDirect3DSurface9* none = depth16;
    EXPECT_EQ(m_device->GetDepthStencilSurface(&none), D3DERR_NOTFOUND);
    EXPECT_EQ(none, nullptr);
}

TEST_F(D3d9RecordTest, StateSetsAreMirroredAndBadSlotsRefused) {
    const float constants[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Eight floats fill two registers, 254 and 255, the last of 256. Starting at 255 would need
    // register 256.
    EXPECT_EQ(m_device->SetVertexShaderConstantF(254, constants, 2), D3D_OK);
    EXPECT_EQ(m_device->SetVertexShaderConstantF(255, constants, 2), D3DERR_INVALIDCALL);
    // 223 + 2 is 225, one more than the 224 float registers of a pixel shader.
    EXPECT_EQ(m_device->SetPixelShaderConstantF(223, constants, 2), D3DERR_INVALIDCALL);
    float read[8] = {};
    EXPECT_EQ(m_device->GetVertexShaderConstantF(254, read, 2), D3D_OK);
    EXPECT_EQ(memcmp(read, constants, sizeof(read)), 0);

    // The last of the four vertex samplers. Pixel samplers are 0 to 15, so 16 falls in the gap
    // between the two ranges.
    EXPECT_EQ(m_device->SetSamplerState(D3DVERTEXTEXTURESAMPLER0 + 3, D3DSAMP_MINFILTER,
                                        D3DTEXF_LINEAR),
              D3D_OK);
    EXPECT_EQ(m_device->SetSamplerState(16, D3DSAMP_MINFILTER, D3DTEXF_LINEAR), D3DERR_INVALIDCALL);
    uint32_t value = 0;
    EXPECT_EQ(m_device->GetSamplerState(D3DVERTEXTEXTURESAMPLER0 + 3, D3DSAMP_MINFILTER, &value),
              D3D_OK);
    EXPECT_EQ(value, uint32_t(D3DTEXF_LINEAR));
    EXPECT_EQ(m_device->GetTextureStageState(1, D3DTSS_TEXCOORDINDEX, &value), D3D_OK);
    // Not set by the test: by default each stage uses the coordinate set with its own number.
    EXPECT_EQ(value, 1u);
    EXPECT_EQ(m_device->SetClipPlane(6, constants), D3DERR_INVALIDCALL);
    // The first value past the table of render states.
    EXPECT_EQ(m_device->SetRenderState(D3DRENDERSTATETYPE(D3D_RENDER_STATES), 0),
              D3DERR_INVALIDCALL);
}

TEST_F(D3d9RecordTest, ShadersKeepTheirTokensAndWrongKindsAreRefused) {
    // vs_3_0: a comment of two tokens, dcl_position v0, mov r0, v0, end.
    const uint32_t vertexShader[] = {0xFFFE0300, 0x0002FFFE, 0x0000FFFF, 0x1,
                                     0x0200001F, 0x80000000, 0x900F0000,
                                     0x02000001, 0x800F0000, 0x90E40000, 0x0000FFFF};
    const uint32_t pixelShader[] = {0xFFFF0200, 0x0000FFFF};
    const uint32_t vertexShader4[] = {0xFFFE0400, 0x0000FFFF};
    IDirect3DVertexShader9* shader = nullptr;
    ASSERT_EQ(m_device->CreateVertexShader(vertexShader, &shader), D3D_OK);
    uint32_t bytes = 0;
    EXPECT_EQ(shader->GetFunction(nullptr, &bytes), D3D_OK);
    // All eleven tokens, 44 bytes, the comment and the end token included.
    EXPECT_EQ(bytes, sizeof(vertexShader));
    EXPECT_EQ(m_device->SetVertexShader(shader), D3D_OK);
    // Frees the shader while it is set, which prepares the check at the end that the device has
    // dropped it.
    shader->Release();
    IDirect3DVertexShader9* wrong = nullptr;
    // The high word of the first token gives the kind: 0xFFFF for pixel shaders, 0xFFFE for vertex
    // shaders. The next call has the right kind but version 4.0, which is refused too.
    EXPECT_EQ(m_device->CreateVertexShader(pixelShader, &wrong), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->CreateVertexShader(vertexShader4, &wrong), D3DERR_INVALIDCALL);
    EXPECT_EQ(wrong, nullptr);
    IDirect3DPixelShader9* pixel = nullptr;
    ASSERT_EQ(m_device->CreatePixelShader(pixelShader, &pixel), D3D_OK);
    pixel->Release();
    IDirect3DVertexShader9* bound = shader;
    EXPECT_EQ(m_device->GetVertexShader(&bound), D3D_OK);
    EXPECT_EQ(bound, nullptr);
}

TEST_F(D3d9RecordTest, QueriesAnswerAfterTheirEnd) {
    D3dRecordSetOcclusionSamples(42);
    IDirect3DQuery9* query = nullptr;
    ASSERT_EQ(m_device->CreateQuery(D3DQUERYTYPE_OCCLUSION, &query), D3D_OK);
    uint32_t samples = 0;
    // Nothing has been issued, which is not an error: the answer is simply not there yet.
    EXPECT_EQ(query->GetData(&samples, sizeof(samples), D3DGETDATA_FLUSH), S_FALSE);
    // An occlusion query cannot end before it begins.
    EXPECT_EQ(query->Issue(D3DISSUE_END), D3DERR_INVALIDCALL);
    EXPECT_EQ(query->Issue(D3DISSUE_BEGIN), D3D_OK);
    EXPECT_EQ(query->Issue(D3DISSUE_END), D3D_OK);
    EXPECT_EQ(query->GetData(&samples, sizeof(samples), D3DGETDATA_FLUSH), D3D_OK);
    EXPECT_EQ(samples, 42u);
    // The query has its answer already, yet GetData must report the device state first.
    D3dRecordInjectFault(D3D_FAULT_NOT_RESET);
    EXPECT_EQ(query->GetData(&samples, sizeof(samples), 0), D3DERR_DEVICELOST);
    query->Release();
}

TEST_F(D3d9RecordTest, ADelayedQueryAnswersAfterItsPolls) {
    D3dRecordSetOcclusionSamples(7);
    // Set before the query ends, because the number of polls is fixed at that point.
    D3dRecordSetOcclusionDelay(2);
    IDirect3DQuery9* query = nullptr;
    ASSERT_EQ(m_device->CreateQuery(D3DQUERYTYPE_OCCLUSION, &query), D3D_OK);
    uint32_t samples = 0;
    EXPECT_EQ(query->Issue(D3DISSUE_BEGIN), D3D_OK);
    EXPECT_EQ(query->Issue(D3DISSUE_END), D3D_OK);
    // Each poll uses up one of the two steps, so the third gets the answer.
    EXPECT_EQ(query->GetData(&samples, sizeof(samples), D3DGETDATA_FLUSH), S_FALSE);
    EXPECT_EQ(query->GetData(&samples, sizeof(samples), D3DGETDATA_FLUSH), S_FALSE);
    EXPECT_EQ(query->GetData(&samples, sizeof(samples), D3DGETDATA_FLUSH), D3D_OK);
    EXPECT_EQ(samples, 7u);
    // Takes the delay back out of the shared journal.
    D3dRecordSetOcclusionDelay(0);
    query->Release();
}

TEST_F(D3d9RecordTest, StateBlocksGiveStatesBackAndAreLogged) {
    D3dTestStateBlock(m_device, Texture(D3DPOOL_MANAGED));
    // Keeps creation calls and lines from the block itself, whose name starts with "sb". The state
    // calls that the shared helper makes in between are left out.
    EXPECT_EQ(D3dRecordTestCallsIf([](const std::string& line) {
                  return line.find(".CreateStateBlock(") != std::string::npos || line.rfind("sb", 0) == 0;
              }),
              (std::vector<std::string>{"CreateStateBlock(D3DSBT_PIXELSTATE) -> D3DERR_INVALIDCALL",
                                        "CreateStateBlock(D3DSBT_ALL) -> D3DERR_INVALIDCALL",
                                        "CreateStateBlock(D3DSBT_ALL) -> D3D_OK sb4", "Apply() -> D3D_OK",
                                        "Capture() -> D3D_OK", "Apply() -> D3D_OK"}));

    // A live block keeps the device from being reset.
    IDirect3DStateBlock9* block = nullptr;
    ASSERT_EQ(m_device->CreateStateBlock(D3DSBT_ALL, &block), D3D_OK);
    D3DPRESENT_PARAMETERS parameters = RecTestParameters();
    // The block is the only thing in the way, since the same reset succeeds once it is released.
    EXPECT_EQ(m_device->Reset(&parameters), D3DERR_INVALIDCALL);
    block->Release();
    EXPECT_EQ(m_device->Reset(&parameters), D3D_OK);
}

TEST_F(D3d9RecordTest, VertexDeclarationsKeepTheirElements) {
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_UBYTE4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BLENDINDICES, 0},
        D3DDECL_END,
    };
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(m_device->CreateVertexDeclaration(elements, &declaration), D3D_OK);
    D3DVERTEXELEMENT9 read[3] = {};
    uint32_t count = 0;
    EXPECT_EQ(declaration->GetDeclaration(read, &count), D3D_OK);
    // The end marker counts as an element, so two real elements give three.
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(memcmp(read, elements, sizeof(read)), 0);
    // Elements are logged as stream, colon, byte offset, then type and usage, so 0:12 is stream 0
    // at byte 12, right behind the three floats of the position.
    EXPECT_EQ(D3dRecordTestLinesFrom("dev2.CreateVertexDeclaration").front(),
              "dev2.CreateVertexDeclaration({0:0 FLOAT3 POSITION0, 0:12 UBYTE4 BLENDINDICES0, "
              "END}) -> D3D_OK decl3");
    declaration->Release();
}

TEST_F(D3d9RecordTest, AdapterAnswersTheKitsCapabilitiesUnlessTold) {
    D3DCAPS9 caps = {};
    ASSERT_EQ(m_d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_EQ(caps.VertexShaderVersion, D3DVS_VERSION(3, 0));
    EXPECT_EQ(caps.PixelShaderVersion, D3DPS_VERSION(3, 0));
    EXPECT_EQ(caps.MaxVertexShaderConst, 256u);
    EXPECT_TRUE(caps.DevCaps & D3DDEVCAPS_HWRASTERIZATION);
    // There is only adapter 0 until the count is raised below.
    EXPECT_EQ(m_d3d->GetDeviceCaps(1, D3DDEVTYPE_HAL, &caps), D3DERR_INVALIDCALL);

    EXPECT_EQ(m_d3d->GetAdapterModeCount(0, D3DFMT_X8R8G8B8), 6u);
    D3DDISPLAYMODE mode = {};
    // Six modes have the indices 0 to 5, so 6 is one past the end.
    EXPECT_EQ(m_d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, 6, &mode), D3DERR_INVALIDCALL);
    const D3DDISPLAYMODE modes[] = {{800, 600, 75, D3DFMT_X8R8G8B8}};
    // Replaces the whole list, which then answers for adapter 1 as well once there are two.
    D3dRecordSetModes(modes, 1);
    D3dRecordSetAdapterCount(2);
    EXPECT_EQ(m_d3d->GetAdapterCount(), 2u);
    ASSERT_EQ(m_d3d->EnumAdapterModes(1, D3DFMT_X8R8G8B8, 0, &mode), D3D_OK);
    EXPECT_EQ(mode.RefreshRate, 75u);

    D3DADAPTER_IDENTIFIER9 identifier = {};
    identifier.VendorId = 0x10DE;
    D3dRecordSetIdentifier(identifier);
    caps.MaxVertexShaderConst = 96;
    D3dRecordSetCaps(caps);
    D3DADAPTER_IDENTIFIER9 read = {};
    ASSERT_EQ(m_d3d->GetAdapterIdentifier(0, 0, &read), D3D_OK);
    EXPECT_EQ(read.VendorId, 0x10DEu);
    // The device was created before the change and still answers with the new value, so it does
    // not keep capabilities from its creation.
    ASSERT_EQ(m_device->GetDeviceCaps(&caps), D3D_OK);
    EXPECT_EQ(caps.MaxVertexShaderConst, 96u);
}

TEST_F(D3d9RecordTest, VideoMemoryIsWhatTheTestSets) {
    EXPECT_EQ(D3dKitVideoMemory(), 0u);
    // Widened before the shift: 6 GB does not fit in 32 bits.
    D3dRecordSetVideoMemory(uint64_t(6) << 30);
    EXPECT_EQ(D3dKitVideoMemory(), uint64_t(6) << 30);
    // Also puts the setting back to zero, not just the log.
    D3dRecordReset();
    EXPECT_EQ(D3dKitVideoMemory(), 0u);
}

TEST_F(D3d9RecordTest, FormatsServeTheUsagesTheKitReports) {
    struct SCase {
        D3DRESOURCETYPE type;
        uint32_t usage;
        D3DFORMAT format;
        HRESULT expected;
    };
    // Some formats depend on the resource type: D24S8 is refused as a depth texture but accepted
    // as a depth surface, while D24X8 serves as a texture. Compressed formats and volume textures
    // cannot be render targets.
    const SCase cases[] = {
        {D3DRTYPE_TEXTURE, 0, D3DFMT_A8L8, D3D_OK},
        {D3DRTYPE_TEXTURE, 0, D3DFMT_A4L4, D3DERR_NOTAVAILABLE},
        {D3DRTYPE_TEXTURE, 0, D3DFMT_R8G8B8, D3DERR_NOTAVAILABLE},
        {D3DRTYPE_TEXTURE, D3DUSAGE_RENDERTARGET, D3DFMT_A16B16G16R16F, D3D_OK},
        {D3DRTYPE_TEXTURE, D3DUSAGE_RENDERTARGET, D3DFMT_DXT1, D3DERR_NOTAVAILABLE},
        {D3DRTYPE_TEXTURE, D3DUSAGE_RENDERTARGET, D3DFMT_NULL, D3D_OK},
        {D3DRTYPE_TEXTURE, D3DUSAGE_DEPTHSTENCIL, D3DFMT_INTZ, D3D_OK},
        {D3DRTYPE_TEXTURE, D3DUSAGE_DEPTHSTENCIL, D3DFMT_D24X8, D3D_OK},
        {D3DRTYPE_TEXTURE, D3DUSAGE_DEPTHSTENCIL, D3DFMT_D24S8, D3DERR_NOTAVAILABLE},
        {D3DRTYPE_TEXTURE, D3DUSAGE_DEPTHSTENCIL, D3DFMT_RAWZ, D3DERR_NOTAVAILABLE},
        {D3DRTYPE_TEXTURE, D3DUSAGE_QUERY_VERTEXTEXTURE, D3DFMT_G16R16F, D3D_OK},
        {D3DRTYPE_TEXTURE, D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING, D3DFMT_A2B10G10R10, D3D_OK},
        {D3DRTYPE_SURFACE, D3DUSAGE_DEPTHSTENCIL, D3DFMT_D24S8, D3D_OK},
        {D3DRTYPE_SURFACE, 0, D3DFMT_INST, D3DERR_NOTAVAILABLE},
        {D3DRTYPE_VOLUMETEXTURE, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DERR_NOTAVAILABLE},
    };
    for (const SCase& test : cases) {
        // All rows share this one assertion, so the message names the format and usage to show
        // which failed.
        EXPECT_EQ(m_d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, test.usage,
                                           test.type, test.format),
                  test.expected)
            << D3dFormatName(test.format) << " usage " << test.usage;
    }
    // Without any setting, no multisampling is offered.
    EXPECT_EQ(m_d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, false,
                                                D3DMULTISAMPLE_2_SAMPLES, nullptr),
              D3DERR_NOTAVAILABLE);
    D3dRecordSetFormatUsages(D3DFMT_A8L8, D3D_RECORD_FORMAT_NONE);
    // The first value is a mask with one bit for each multisample type, the second the number of
    // quality levels, which comes back below as 3.
    D3dRecordSetMultiSample(1u << D3DMULTISAMPLE_NONMASKABLE, 3);
    EXPECT_EQ(m_d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE,
                                       D3DFMT_A8L8),
              D3DERR_NOTAVAILABLE);
    uint32_t levels = 0;
    EXPECT_EQ(m_d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, false,
                                                D3DMULTISAMPLE_NONMASKABLE, &levels),
              D3D_OK);
    EXPECT_EQ(levels, 3u);
}

TEST(D3d9Kit, OnlyTheKitLoadsByName) {
    // Upper case on purpose: module names match whatever their case.
    HD3DMODULE module = D3dLoadModule("D3D9.DLL");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(D3dGetProcAddress(module, "Direct3DCreate9"), reinterpret_cast<void*>(&Direct3DCreate9));
    // An unknown entry gives null, which callers can take as a sign that the feature is absent.
    EXPECT_EQ(D3dGetProcAddress(module, "Direct3DCreate9Ex"), nullptr);
    D3dFreeModule(module);
    for (const char* absent : {"ddraw.dll", "dxdiagn.dll", "nvapi.dll", "nvapi64.dll"})
        EXPECT_EQ(D3dLoadModule(absent), nullptr) << absent;
}

// Only its address is used; the tests do not call it.
int D3dKitTestEntry() {
    return 7;
}

TEST(D3d9Kit, ARegisteredModuleLoadsByNameUntilRemoved) {
    // The entry table is local to the test, and the registration is dropped again before the test
    // ends.
    const SD3dModuleEntry entries[] = {{"Entry", reinterpret_cast<void*>(&D3dKitTestEntry)}};
    D3dRegisterModule("nvapi64.dll", entries, 1);
    HD3DMODULE module = D3dLoadModule("NVAPI64.DLL");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(D3dGetProcAddress(module, "Entry"), reinterpret_cast<void*>(&D3dKitTestEntry));
    EXPECT_EQ(D3dGetProcAddress(module, "Other"), nullptr);
    // A null name is answered with null like an unknown one.
    EXPECT_EQ(D3dGetProcAddress(module, nullptr), nullptr);
    EXPECT_EQ(D3dLoadModule("nvapi.dll"), nullptr);
    HD3DMODULE kit = D3dLoadModule("d3d9.dll");
    // The built-in module stays separate: it has its own handle and does not see the registered
    // entries.
    EXPECT_NE(kit, module);
    EXPECT_EQ(D3dGetProcAddress(kit, "Entry"), nullptr);
    D3dFreeModule(module);
    // Null arguments remove the registration, so the name is unknown again and later tests find no
    // such module.
    D3dRegisterModule(nullptr, nullptr, 0);
    EXPECT_EQ(D3dLoadModule("nvapi64.dll"), nullptr);
}

TEST(D3d9Kit, LevelSizesFollowTheFormat) {
    struct SCase {
        D3DFORMAT format;
        uint32_t width;
        uint32_t height;
        uint32_t pitch;
        uint32_t bytes;
    };
    // Rows are packed without padding, so three 16-bit pixels take 6 bytes. Block formats round up
    // to whole blocks: DXT1 at 5 x 5 needs 2 x 2 blocks of 8 bytes, a pitch of 16 and 32 bytes in
    // all, and DXT5 at 2 x 2 still takes one full block of 16.
    const SCase cases[] = {
        {D3DFMT_A8R8G8B8, 3, 2, 12, 24},
        {D3DFMT_R5G6B5, 3, 2, 6, 12},
        {D3DFMT_DXT1, 5, 5, 16, 32},
        {D3DFMT_DXT5, 2, 2, 16, 16},
        {D3DFMT_A32B32G32R32F, 1, 1, 16, 16},
    };
    for (const SCase& test : cases) {
        EXPECT_EQ(D3dKitRowPitch(test.format, test.width), test.pitch) << D3dFormatName(test.format);
        EXPECT_EQ(D3dKitLevelBytes(test.format, test.width, test.height), test.bytes)
            << D3dFormatName(test.format);
    }
}

}  // namespace
