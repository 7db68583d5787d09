// The GL backend's resources offscreen: locks of textures and buffers
// round-tripping bytes, the format answers and the GL forms behind them,
// depth clears, queries, reset and the kept states.

#include "Kits/D3d9/D3d9GlDevice.h"
#include "Kits/D3d9/D3d9GlTestDevice.h"

#include <chrono>

namespace {

using D3d9GlResourcesTest = CD3d9GlTestDevice;

// Bytes that differ from their neighbours and from run to run of seed.
std::vector<uint8_t> GlTestPattern(size_t size, uint32_t seed) {
    // Within a run of 256 the odd factor makes all bytes differ, and i >> 8 shifts each further
    // run so that blocks do not repeat. Seeds 1 and 2 differ by 29 in every byte, so bytes from
    // the wrong level or face cannot match by chance.
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(i * 131 + seed * 29 + (i >> 8));
    return bytes;
}

// Writes rows of bytes through a lock, or reads them, rowBytes each.
void GlTestCopyRows(const D3DLOCKED_RECT& locked, uint32_t rowBytes, uint32_t rows, uint8_t* bytes,
                    bool write) {
    for (uint32_t row = 0; row < rows; ++row) {
        // The lock's pitch can be wider than the packed rows, so each row is placed by its own
        // start.
        uint8_t* at = static_cast<uint8_t*>(locked.pBits) + size_t(row) * locked.Pitch;
        if (write)
            memcpy(at, bytes + size_t(row) * rowBytes, rowBytes);
        else
            memcpy(bytes + size_t(row) * rowBytes, at, rowBytes);
    }
}

uint32_t GlTestRows(D3DFORMAT format, uint32_t height) {
    // Rounds up to whole blocks: heights 1, 2 and 4 are one row of blocks, 8 is two.
    return D3dKitIsBlockFormat(format) ? (height + 3) / 4 : height;
}

// Packed rows into a level of a texture (a rectangle of it, or all) through a
// lock, and the whole level back out.
void GlTestWriteLevel(IDirect3DTexture9* texture, uint32_t level, const WinRect* rect,
                      uint32_t rowBytes, std::vector<uint8_t> bytes) {
    D3DLOCKED_RECT locked;
    // A failed assertion leaves only this helper; the calling test goes on and fails at its
    // comparison.
    ASSERT_EQ(texture->LockRect(level, &locked, rect, 0), D3D_OK);
    // The row count follows from the bytes passed, so for a rectangle they must be packed to its
    // width.
    GlTestCopyRows(locked, rowBytes, uint32_t(bytes.size() / rowBytes), bytes.data(), true);
    ASSERT_EQ(texture->UnlockRect(level), D3D_OK);
}

std::vector<uint8_t> GlTestReadLevel(IDirect3DTexture9* texture, uint32_t level, uint32_t rowBytes,
                                     uint32_t rows) {
    std::vector<uint8_t> bytes(size_t(rowBytes) * rows);
    D3DLOCKED_RECT locked;
    // Assertions that return cannot be used in a function with a result, hence the expectations.
    // The read-only lock makes sure that reading does not write the level back.
    EXPECT_EQ(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    GlTestCopyRows(locked, rowBytes, rows, bytes.data(), false);
    EXPECT_EQ(texture->UnlockRect(level), D3D_OK);
    return bytes;
}

TEST_F(D3d9GlResourcesTest, TextureLevelsRoundTripTheirBytes) {
    // X bits are not kept: they read as ones (the mask ORed into each pixel).
    struct SCase {
        D3DFORMAT format;
        // Repeated over the bytes of the level; empty when every bit is kept.
        std::vector<uint8_t> xBits;
    };
    // The X bit of X1R5G5B5 is bit 15, which is the top bit of the second byte in memory, so its
    // mask is 0x00, 0x80.
    const SCase cases[] = {{D3DFMT_A8R8G8B8, {}}, {D3DFMT_X1R5G5B5, {0x00, 0x80}},
                           {D3DFMT_A2B10G10R10, {}}, {D3DFMT_A8, {}},
                           {D3DFMT_L8, {}},         {D3DFMT_A8L8, {}},
                           {D3DFMT_V8U8, {}},       {D3DFMT_R32F, {}},
                           {D3DFMT_A16B16G16R16F, {}}, {D3DFMT_DXT1, {}},
                           {D3DFMT_DXT3, {}},       {D3DFMT_DXT5, {}},
                           {D3DFMT_ATI2, {}}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(D3dFormatName(c.format));
        // Zero levels asks for the full chain: 16 x 8, 8 x 4, 4 x 2, 2 x 1 and 1 x 1. The last
        // ones are smaller than a block, so block formats are also tested where a whole-level lock
        // does not end on a multiple of 4.
        auto texture = Texture(16, 8, 0, c.format);
        ASSERT_EQ(texture->GetLevelCount(), 5u);
        for (uint32_t level = 0; level < texture->GetLevelCount(); ++level) {
            D3DSURFACE_DESC desc;
            ASSERT_EQ(texture->GetLevelDesc(level, &desc), D3D_OK);
            uint32_t rowBytes = D3dKitRowPitch(c.format, desc.Width);
            uint32_t rows = GlTestRows(c.format, desc.Height);
            // The level is the seed, so a lock that reached another level would read different
            // bytes.
            std::vector<uint8_t> written = GlTestPattern(size_t(rowBytes) * rows, level);
            GlTestWriteLevel(texture.get(), level, nullptr, rowBytes, written);
            std::vector<uint8_t> read = GlTestReadLevel(texture.get(), level, rowBytes, rows);
            // Only the expectation is changed, after the write. Testing for an empty mask in the
            // condition also keeps the modulo from dividing by zero.
            for (size_t i = 0; i < written.size() && !c.xBits.empty(); ++i)
                written[i] |= c.xBits[i % c.xBits.size()];
            EXPECT_EQ(read, written) << "level " << level;
        }
    }
}

// 16 x 8 has a chain of five levels, an 8 edge four, and 8 x 4 x 2 four:
// one level more is refused by the device and by the texture itself.
TEST_F(D3d9GlResourcesTest, TexturesRefuseMoreLevelsThanTheirChain) {
    const D3DFORMAT format = D3DFMT_A8R8G8B8;
    // The texture classes are constructed directly further down, and they take the backend's own
    // device type.
    auto* device = static_cast<CD3d9GlDevice*>(m_device.get());
    const SD3d9GlFormat& glFormat = *D3d9GlFindFormat(format);
    // One pool has GL storage and the other keeps its levels in memory. The level check has to
    // come before that split to refuse both.
    for (const D3DPOOL pool : {D3DPOOL_MANAGED, D3DPOOL_SYSTEMMEM}) {
        SCOPED_TRACE(pool);
        IDirect3DTexture9* flat = nullptr;
        EXPECT_EQ(m_device->CreateTexture(16, 8, 6, 0, format, pool, &flat, nullptr), D3DERR_INVALIDCALL);
        IDirect3DCubeTexture9* cube = nullptr;
        EXPECT_EQ(m_device->CreateCubeTexture(8, 5, 0, format, pool, &cube, nullptr), D3DERR_INVALIDCALL);
        IDirect3DVolumeTexture9* volume = nullptr;
        EXPECT_EQ(m_device->CreateVolumeTexture(8, 4, 2, 5, 0, format, pool, &volume, nullptr),
                  D3DERR_INVALIDCALL);
        // A refused creation must leave the caller's pointers as they were.
        EXPECT_TRUE(!flat && !cube && !volume);
        // The full chain itself is still accepted, so the limit is not one too low.
        EXPECT_EQ(Texture(16, 8, 5, format, 0, pool)->GetLevelCount(), 5u);

        // Going round the device's own check shows that Create refuses by itself. It fails before
        // any surface or storage is made, and the half-made object must still release properly.
        auto* flatMade = new CD3d9GlTexture(device, glFormat, 0, pool);
        EXPECT_FALSE(flatMade->Create(16, 8, 6));
        flatMade->Release();
        auto* cubeMade = new CD3d9GlCubeTexture(device, glFormat, 0, pool);
        EXPECT_FALSE(cubeMade->Create(8, 5));
        cubeMade->Release();
        auto* volumeMade = new CD3d9GlVolumeTexture(device, glFormat, 0, pool);
        EXPECT_FALSE(volumeMade->Create(8, 4, 2, 5));
        volumeMade->Release();
    }
}

TEST_F(D3d9GlResourcesTest, RectangleLockChangesOnlyTheRectangle) {
    struct SCase {
        D3DFORMAT format;
        WinRect rect;
    };
    // The first rectangle is 6 x 5 pixels off any alignment, so 5 rows of 24 bytes. The second
    // covers two blocks in the second block row, one row of 32 bytes.
    const SCase cases[] = {{D3DFMT_A8R8G8B8, {3, 1, 9, 6}}, {D3DFMT_DXT5, {4, 4, 12, 8}}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(D3dFormatName(c.format));
        auto texture = Texture(16, 8, 1, c.format);
        uint32_t rowBytes = D3dKitRowPitch(c.format, 16);
        uint32_t rows = GlTestRows(c.format, 8);
        std::vector<uint8_t> whole = GlTestPattern(size_t(rowBytes) * rows, 1);
        GlTestWriteLevel(texture.get(), 0, nullptr, rowBytes, whole);

        uint32_t partBytes = D3dKitRowPitch(c.format, uint32_t(c.rect.right - c.rect.left));
        uint32_t partRows = GlTestRows(c.format, uint32_t(c.rect.bottom - c.rect.top));
        std::vector<uint8_t> part = GlTestPattern(size_t(partBytes) * partRows, 7);
        // Locking without the discard flag and writing every byte of the box leaves the rest of
        // the level to be checked for damage.
        GlTestWriteLevel(texture.get(), 0, &c.rect, partBytes, part);
        // The expected level: the first pattern with the part laid over it.
        uint32_t firstRow = GlTestRows(c.format, uint32_t(c.rect.top));
        // For the plain case the part starts at row 1, byte 12, so at 1 * 64 + 12 = 76. For the
        // block case it starts at block row 1, byte 16, so at 80.
        uint32_t skip = D3dKitRowPitch(c.format, uint32_t(c.rect.left));
        for (uint32_t row = 0; row < partRows; ++row)
            memcpy(&whole[size_t(firstRow + row) * rowBytes + skip], &part[size_t(row) * partBytes],
                   partBytes);
        EXPECT_EQ(GlTestReadLevel(texture.get(), 0, rowBytes, rows), whole);
    }
}

// Each refusal has a single cause, so a failing line names the rule that broke. The render target
// checks that a valid rectangle does not help a surface that is not lockable.
TEST_F(D3d9GlResourcesTest, LocksFollowTheRules) {
    auto managed = Texture(8, 8, 1, D3DFMT_DXT1);
    auto target = Texture(8, 8, 1, D3DFMT_A8R8G8B8, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT);
    D3DLOCKED_RECT locked;
    // The left edge at 2 is inside a block, while the other edges are valid.
    const WinRect offEdge = {2, 0, 8, 4};
    // The bottom at 12 is on a block edge but past the height of 8.
    const WinRect outside = {0, 0, 8, 12};
    EXPECT_EQ(managed->LockRect(0, &locked, &offEdge, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(managed->LockRect(0, &locked, &outside, 0), D3DERR_INVALIDCALL);
    // The texture has one level, so level 1 does not exist.
    EXPECT_EQ(managed->LockRect(1, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(managed->UnlockRect(0), D3DERR_INVALIDCALL);
    ASSERT_EQ(managed->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // A second lock is refused, and the unlock after it shows that the first one is still open.
    EXPECT_EQ(managed->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(managed->UnlockRect(0), D3D_OK);
    EXPECT_EQ(target->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
}

// Lock bytes are lent for the lock's length: levels locked at once keep
// their own, and a level locked again after another's unlock reads its own
// texels, not the bytes left behind.
TEST_F(D3d9GlResourcesTest, LevelsLockedAtOnceKeepTheirOwnBytes) {
    auto first = Texture(8, 8, 1, D3DFMT_A8R8G8B8);
    auto second = Texture(8, 8, 1, D3DFMT_A8R8G8B8);
    const std::vector<uint8_t> one = GlTestPattern(8 * 8 * 4, 1);
    const std::vector<uint8_t> two = GlTestPattern(8 * 8 * 4, 2);
    D3DLOCKED_RECT lockedFirst;
    D3DLOCKED_RECT lockedSecond;
    // Discarding locks read nothing from GL, so both buffers depend wholly on what is written
    // below.
    ASSERT_EQ(first->LockRect(0, &lockedFirst, nullptr, D3DLOCK_DISCARD), D3D_OK);
    ASSERT_EQ(second->LockRect(0, &lockedSecond, nullptr, D3DLOCK_DISCARD), D3D_OK);
    // The helper takes a writable pointer for both directions but only reads from it when writing
    // to the lock.
    GlTestCopyRows(lockedFirst, 32, 8, const_cast<uint8_t*>(one.data()), true);
    GlTestCopyRows(lockedSecond, 32, 8, const_cast<uint8_t*>(two.data()), true);
    // Buffers are reused last in, first out. After these two unlocks the next lock gets the first
    // texture's buffer, still holding pattern one, yet the second texture must read as pattern
    // two. The read after that starts with pattern two left in the same buffer.
    ASSERT_EQ(second->UnlockRect(0), D3D_OK);
    ASSERT_EQ(first->UnlockRect(0), D3D_OK);
    EXPECT_EQ(GlTestReadLevel(second.get(), 0, 32, 8), two);
    EXPECT_EQ(GlTestReadLevel(first.get(), 0, 32, 8), one);
}

TEST_F(D3d9GlResourcesTest, CubeFacesAndVolumeBoxesRoundTrip) {
    IDirect3DCubeTexture9* cube = nullptr;
    // Level 1 of an 8 edge is 4 x 4, so 4 rows of 16 bytes. Testing a lower level also checks the
    // step from face to face in the list of surfaces.
    ASSERT_EQ(m_device->CreateCubeTexture(8, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube,
                                          nullptr),
              D3D_OK);
    TD3d9GlTestRef<IDirect3DCubeTexture9> cubeHeld(cube);
    for (uint32_t face = 0; face < 6; ++face) {
        std::vector<uint8_t> bytes = GlTestPattern(4 * 4 * 4, face);
        D3DLOCKED_RECT locked;
        ASSERT_EQ(cube->LockRect(D3DCUBEMAP_FACES(face), 1, &locked, nullptr, 0), D3D_OK);
        GlTestCopyRows(locked, 16, 4, bytes.data(), true);
        ASSERT_EQ(cube->UnlockRect(D3DCUBEMAP_FACES(face), 1), D3D_OK);
    }
    // Reading starts only once all faces are written; faces that shared storage would then show
    // the last seed.
    for (uint32_t face = 0; face < 6; ++face) {
        IDirect3DSurface9* surface = nullptr;
        ASSERT_EQ(cube->GetCubeMapSurface(D3DCUBEMAP_FACES(face), 1, &surface), D3D_OK);
        TD3d9GlTestRef<IDirect3DSurface9> held(surface);
        EXPECT_EQ(Bytes(surface, 16, 4), GlTestPattern(4 * 4 * 4, face)) << face;
    }

    IDirect3DVolumeTexture9* volume = nullptr;
    ASSERT_EQ(m_device->CreateVolumeTexture(8, 4, 4, 1, 0, D3DFMT_A8L8, D3DPOOL_MANAGED, &volume,
                                            nullptr),
              D3D_OK);
    TD3d9GlTestRef<IDirect3DVolumeTexture9> volumeHeld(volume);
    std::vector<uint8_t> whole = GlTestPattern(8 * 4 * 4 * 2, 3);
    D3DLOCKED_BOX locked;
    ASSERT_EQ(volume->LockBox(0, &locked, nullptr, D3DLOCK_DISCARD), D3D_OK);
    // 8 pixels of 2 bytes make a row of 16, and 4 rows make a slice of 64.
    ASSERT_EQ(locked.RowPitch, 16);
    ASSERT_EQ(locked.SlicePitch, 64);
    memcpy(locked.pBits, whole.data(), whole.size());
    ASSERT_EQ(volume->UnlockBox(0), D3D_OK);
    // The order is left, top, right, bottom, front, back: 4 x 2 pixels in slices 1 and 2. The
    // pitches of this lock are the box's, not the level's, which is why the loop goes by the
    // values returned.
    const D3DBOX box = {2, 1, 6, 3, 1, 3};
    ASSERT_EQ(volume->LockBox(0, &locked, &box, 0), D3D_OK);
    for (uint32_t z = 0; z < 2; ++z) {
        for (uint32_t y = 0; y < 2; ++y) {
            uint8_t* row = static_cast<uint8_t*>(locked.pBits) + z * locked.SlicePitch +
                           y * locked.RowPitch;
            memset(row, 0xA5, 8);
            // The same pixels in the packed level: slices of 4 rows, rows of 16 bytes, and 4 bytes
            // for the two pixels left of the box. The first row is at (1 * 4 + 1) * 16 + 4 = 84.
            memset(&whole[((z + 1) * 4 + y + 1) * 16 + 4], 0xA5, 8);
        }
    }
    ASSERT_EQ(volume->UnlockBox(0), D3D_OK);
    // Comparing the whole volume shows both that the box was written and that nothing around it
    // moved.
    ASSERT_EQ(volume->LockBox(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t*>(locked.pBits),
                                   static_cast<uint8_t*>(locked.pBits) + whole.size()),
              whole);
    ASSERT_EQ(volume->UnlockBox(0), D3D_OK);
}

// Vertex and index buffers lock the same way.
struct SGlTestBuffer {
    const char* name;
    bool index;
};

TEST_F(D3d9GlResourcesTest, BufferLocksRoundTripBytes) {
    for (const SGlTestBuffer& kind : {SGlTestBuffer{"vertex", false}, SGlTestBuffer{"index", true}}) {
        SCOPED_TRACE(kind.name);
        IDirect3DVertexBuffer9* vertices = nullptr;
        IDirect3DIndexBuffer9* indices = nullptr;
        // Reading back works here although the buffers are created write-only.
        const uint32_t usage = D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY;
        if (kind.index)
            ASSERT_EQ(m_device->CreateIndexBuffer(256, usage, D3DFMT_INDEX16, D3DPOOL_DEFAULT,
                                                  &indices, nullptr),
                      D3D_OK);
        else
            ASSERT_EQ(m_device->CreateVertexBuffer(256, usage, 0, D3DPOOL_DEFAULT, &vertices,
                                                   nullptr),
                      D3D_OK);
        TD3d9GlTestRef<IDirect3DVertexBuffer9> vertexHeld(vertices);
        TD3d9GlTestRef<IDirect3DIndexBuffer9> indexHeld(indices);
        // Just one of the two pointers is set in each pass, and these helpers pick it, so the
        // steps below are written once for both kinds.
        auto lock = [&](uint32_t offset, uint32_t size, void** data, uint32_t flags) {
            return kind.index ? indices->Lock(offset, size, data, flags)
                              : vertices->Lock(offset, size, data, flags);
        };
        auto unlock = [&] { return kind.index ? indices->Unlock() : vertices->Unlock(); };
        auto readAll = [&] {
            void* data = nullptr;
            // Offset 0 with size 0 locks the whole buffer, here 256 bytes.
            EXPECT_EQ(lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
            std::vector<uint8_t> bytes(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + 256);
            EXPECT_EQ(unlock(), D3D_OK);
            return bytes;
        };

        std::vector<uint8_t> expected = GlTestPattern(256, 1);
        void* data = nullptr;
        ASSERT_EQ(lock(0, 0, &data, D3DLOCK_DISCARD), D3D_OK);
        memcpy(data, expected.data(), 256);
        ASSERT_EQ(unlock(), D3D_OK);
        EXPECT_EQ(readAll(), expected);

        // No-overwrite and plain locks of a range change only the range.
        std::vector<uint8_t> part = GlTestPattern(32, 2);
        ASSERT_EQ(lock(64, 32, &data, D3DLOCK_NOOVERWRITE), D3D_OK);
        memcpy(data, part.data(), 32);
        ASSERT_EQ(unlock(), D3D_OK);
        std::copy(part.begin(), part.end(), expected.begin() + 64);
        // Size 0 at an offset means up to the end, so 256 - 200 = 56 bytes. A plain lock must show
        // the current bytes, which is compared before they are overwritten.
        ASSERT_EQ(lock(200, 0, &data, 0), D3D_OK);
        EXPECT_EQ(memcmp(data, &expected[200], 56), 0);
        memset(data, 0x5A, 56);
        ASSERT_EQ(unlock(), D3D_OK);
        std::fill(expected.begin() + 200, expected.end(), 0x5A);
        EXPECT_EQ(readAll(), expected);

        // 250 + 8 is 258, past the end. The next line starts right at the end, where size 0 leaves
        // nothing to lock.
        EXPECT_EQ(lock(250, 8, &data, 0), D3DERR_INVALIDCALL);
        EXPECT_EQ(lock(256, 0, &data, 0), D3DERR_INVALIDCALL);
        // The refused locks must not have left the buffer locked.
        EXPECT_EQ(unlock(), D3DERR_INVALIDCALL);
        ASSERT_EQ(lock(0, 16, &data, 0), D3D_OK);
        // A nested lock is refused without ending the first, which the following unlock then
        // closes.
        EXPECT_EQ(lock(0, 16, &data, 0), D3DERR_INVALIDCALL);
        EXPECT_EQ(unlock(), D3D_OK);
    }
}

TEST_F(D3d9GlResourcesTest, FormatsWithoutGlFormAreUnavailable) {
    struct SCase {
        D3DFORMAT format;
        D3DRESOURCETYPE type;
        uint32_t usage;
        HRESULT expected;
    };
    // The answer depends on format, type and usage together: DXT5 works as a flat texture but not
    // as a volume, and L8 is refused as a render target although it can be a texture.
    const SCase cases[] = {
        {D3DFMT_A8R8G8B8, D3DRTYPE_TEXTURE, D3DUSAGE_RENDERTARGET, D3D_OK},
        {D3DFMT_DXT5, D3DRTYPE_TEXTURE, 0, D3D_OK},
        {D3DFMT_DXT5, D3DRTYPE_VOLUMETEXTURE, 0, D3DERR_NOTAVAILABLE},  // no 3D block forms
        {D3DFMT_A8R8G8B8, D3DRTYPE_VOLUMETEXTURE, 0, D3D_OK},
        {D3DFMT_D24S8, D3DRTYPE_SURFACE, D3DUSAGE_DEPTHSTENCIL, D3D_OK},
        {D3DFMT_INTZ, D3DRTYPE_TEXTURE, D3DUSAGE_DEPTHSTENCIL, D3D_OK},
        {D3DFMT_NULL, D3DRTYPE_SURFACE, D3DUSAGE_RENDERTARGET, D3D_OK},
        {D3DFMT_L8, D3DRTYPE_SURFACE, D3DUSAGE_RENDERTARGET, D3DERR_NOTAVAILABLE},
        {D3DFMT_A4L4, D3DRTYPE_TEXTURE, 0, D3DERR_NOTAVAILABLE},
        {D3DFMT_P8, D3DRTYPE_TEXTURE, 0, D3DERR_NOTAVAILABLE},
        {D3DFMT_RAWZ, D3DRTYPE_TEXTURE, D3DUSAGE_DEPTHSTENCIL, D3DERR_NOTAVAILABLE},
        {D3DFMT_DF24, D3DRTYPE_TEXTURE, D3DUSAGE_DEPTHSTENCIL, D3DERR_NOTAVAILABLE},
        {D3DFMT_INST, D3DRTYPE_SURFACE, 0, D3DERR_NOTAVAILABLE},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(m_d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, c.usage, c.type,
                                           c.format),
                  c.expected)
            << D3dFormatName(c.format) << " " << c.type << " " << c.usage;
    IDirect3DTexture9* texture = nullptr;
    // Creation refuses the same formats with another code: the query says not available, the
    // device says invalid call.
    EXPECT_EQ(m_device->CreateTexture(8, 8, 1, 0, D3DFMT_A4L4, D3DPOOL_MANAGED, &texture, nullptr),
              D3DERR_INVALIDCALL);
    IDirect3DVolumeTexture9* volume = nullptr;
    EXPECT_EQ(m_device->CreateVolumeTexture(8, 8, 8, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &volume,
                                            nullptr),
              D3DERR_INVALIDCALL);
    // No multisampling, as the kit reports.
    uint32_t levels = 0;
    EXPECT_EQ(m_d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, true,
                                                D3DMULTISAMPLE_NONE, &levels),
              D3D_OK);
    // Without multisampling there is one quality level.
    EXPECT_EQ(levels, 1u);
    EXPECT_EQ(m_d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, true,
                                                D3DMULTISAMPLE_4_SAMPLES, &levels),
              D3DERR_NOTAVAILABLE);
    IDirect3DSurface9* target = nullptr;
    // The count that the query refuses must also be refused when a target is made with it.
    EXPECT_EQ(m_device->CreateRenderTarget(8, 8, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_4_SAMPLES, 0,
                                           false, &target, nullptr),
              D3DERR_INVALIDCALL);
}

// Every GL form in the table is one GL makes, and the kit's colour targets
// are ones GL renders to.
TEST(D3d9GlFormatTest, TableFormsAreWhatGlGives) {
    TEST_REQUIRE(D3d9GlTestEglAvailable(),
                 "EGL gives no OpenGL 4.5 core context on Mesa's surfaceless platform");
    // The test needs GL but no device, so it makes a context of its own.
    std::unique_ptr<ID3d9GlContext> context = D3d9GlCreateEglContext();
    ASSERT_TRUE(context);
    const SD3d9GlApi& gl = context->Gl();
    uint32_t count = 0;
    const SD3d9GlFormat* formats = D3d9GlFormats(&count);
    for (uint32_t i = 0; i < count; ++i) {
        const SD3d9GlFormat& entry = formats[i];
        SCOPED_TRACE(D3dFormatName(entry.format));
        bool target = D3dKitCheckFormat(D3DRTYPE_SURFACE, D3DUSAGE_RENDERTARGET, entry.format);
        // Compared in both directions: a kit target without the flag fails, and so does a flag on
        // a format that the kit does not render to.
        EXPECT_EQ(target, (entry.flags & D3D9GL_FORMAT_COLOUR_TARGET) != 0);
        // These entries have no GL texture to try.
        if (entry.flags & D3D9GL_FORMAT_NO_STORAGE)
            continue;
        // One level of 8 x 8 suits block formats too. The helper returns 0 on a GL error, and
        // deleting 0 is harmless in GL.
        GLuint texture = D3d9GlCreateStorage(gl, GL_TEXTURE_2D, entry, 8, 8, 1, 1);
        EXPECT_NE(texture, 0u);
        gl.DeleteTextures(1, &texture);
        if (target) {
            GLint renderable = GL_NONE;
            gl.GetInternalformativ(GL_TEXTURE_2D, entry.internalFormat, GL_FRAMEBUFFER_RENDERABLE,
                                   1, &renderable);
            // Full support is required; GL's answer for rendering with caveats would fail.
            EXPECT_EQ(renderable, GL_FULL_SUPPORT);
        }
    }
}

TEST_F(D3d9GlResourcesTest, DepthClearsAndCopiesReachTheDepthBuffer) {
    IDirect3DSurface9* depth = nullptr;
    ASSERT_EQ(m_device->GetDepthStencilSurface(&depth), D3D_OK);
    TD3d9GlTestRef<IDirect3DSurface9> held(depth);
    // Depth is not lockable: read the GL texture behind it.
    auto readDepth = [&](IDirect3DSurface9* surface) {
        auto* gl = static_cast<CD3d9GlSurface*>(surface);
        std::vector<uint32_t> values(kWidth * kHeight);
        // The raw read goes round the lock rules. Each pixel comes back as one 32-bit word with
        // depth and stencil packed together.
        D3d9GlReadImage(static_cast<CD3d9GlDevice*>(m_device.get())->Gl(), gl->Image(),
                        gl->Format(), {0, 0, 0, kWidth, kHeight, 1}, values.data(),
                        uint32_t(values.size() * 4));
        return values;
    };
    // The stencil value has a ninth bit set; only the low 8 bits, 0xFF, may arrive.
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0x1FF),
              D3D_OK);
    const D3DRECT rect = {4, 2, 8, 6};
    // Clears 4 x 4 pixels of depth alone, so their stencil must stay at 0xFF.
    ASSERT_EQ(m_device->Clear(1, &rect, D3DCLEAR_ZBUFFER, 0, 0.25f, 0), D3D_OK);
    // D24S8: depth in the top 24 bits, stencil (masked to 8 bits) below.
    std::vector<uint32_t> expected(kWidth * kHeight, 0xFFFFFF00u | 0xFF);
    for (uint32_t y = 2; y < 6; ++y) {
        // 0.25 of the largest 24-bit value, 16777215, is 4194303.75, which rounds to 0x400000. The
        // shift binds before the or, so the word is 0x400000FF. Rows are counted from the top, so
        // a flipped clear would show.
        for (uint32_t x = 4; x < 8; ++x)
            expected[y * kWidth + x] = 0x400000u << 8 | 0xFF;
    }
    EXPECT_EQ(readDepth(depth), expected);

    IDirect3DSurface9* copy = nullptr;
    ASSERT_EQ(m_device->CreateDepthStencilSurface(kWidth, kHeight, D3DFMT_D24S8,
                                                  D3DMULTISAMPLE_NONE, 0, false, &copy, nullptr),
              D3D_OK);
    TD3d9GlTestRef<IDirect3DSurface9> copyHeld(copy);
    // The copy must carry stencil as well as depth, as whole words are compared.
    ASSERT_EQ(m_device->StretchRect(depth, nullptr, copy, nullptr, D3DTEXF_NONE), D3D_OK);
    EXPECT_EQ(readDepth(copy), expected);
}

// Waits for a query's answer, with a deadline that only a hung query meets.
HRESULT GlTestQueryAnswer(IDirect3DQuery9* query, uint32_t* value) {
    // The steady clock is not moved by changes to the system time. On timeout the result is still
    // S_FALSE, which fails the caller's check. The flush flag pushes pending commands to GL,
    // without which the answer might not arrive.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    HRESULT result = S_FALSE;
    while (result == S_FALSE && std::chrono::steady_clock::now() < deadline)
        result = query->GetData(value, sizeof(*value), D3DGETDATA_FLUSH);
    return result;
}

TEST_F(D3d9GlResourcesTest, QueriesAnswer) {
    IDirect3DQuery9* event = nullptr;
    ASSERT_EQ(m_device->CreateQuery(D3DQUERYTYPE_EVENT, &event), D3D_OK);
    TD3d9GlTestRef<IDirect3DQuery9> eventHeld(event);
    uint32_t value = 0;
    // A query that was not issued yet has no answer.
    EXPECT_EQ(event->GetData(&value, sizeof(value), 0), S_FALSE);
    // An event marks a point in the command stream, so it has an end and no beginning.
    EXPECT_EQ(event->Issue(D3DISSUE_BEGIN), D3DERR_INVALIDCALL);
    ClearAll(0xFF000000);
    ASSERT_EQ(event->Issue(D3DISSUE_END), D3D_OK);
    EXPECT_EQ(GlTestQueryAnswer(event, &value), S_OK);
    EXPECT_EQ(value, 1u);
    // Two bytes cannot hold the 4-byte answer.
    EXPECT_EQ(event->GetData(&value, 2, 0), D3DERR_INVALIDCALL);

    IDirect3DQuery9* occlusion = nullptr;
    ASSERT_EQ(m_device->CreateQuery(D3DQUERYTYPE_OCCLUSION, &occlusion), D3D_OK);
    TD3d9GlTestRef<IDirect3DQuery9> occlusionHeld(occlusion);
    // Occlusion counts between a beginning and an end, so an end alone is refused.
    EXPECT_EQ(occlusion->Issue(D3DISSUE_END), D3DERR_INVALIDCALL);
    ASSERT_EQ(occlusion->Issue(D3DISSUE_BEGIN), D3D_OK);
    ASSERT_EQ(occlusion->Issue(D3DISSUE_END), D3D_OK);
    // A value other than the expected 0 shows that the answer was really written. Nothing is drawn
    // between the two issues, so no samples pass.
    value = 7;
    EXPECT_EQ(GlTestQueryAnswer(occlusion, &value), S_OK);
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(m_device->CreateQuery(D3DQUERYTYPE(3), nullptr), D3DERR_NOTAVAILABLE);
    // A null pointer only asks whether the type is supported and creates nothing.
    EXPECT_EQ(m_device->CreateQuery(D3DQUERYTYPE_EVENT, nullptr), D3D_OK);
}

TEST_F(D3d9GlResourcesTest, ResetWaitsForDefaultPoolAndMakesNewBuffers) {
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3D_OK);
    D3DPRESENT_PARAMETERS parameters = Parameters(40, 20);
    parameters.AutoDepthStencilFormat = D3DFMT_D16;
    {
        auto target = Target(8, 8);
        // A render target that is still held blocks the reset.
        EXPECT_EQ(m_device->Reset(&parameters), D3DERR_INVALIDCALL);
        auto back = BackBuffer();
        target.reset();
        // The back buffer alone blocks it as well. Both are gone once this scope ends.
        EXPECT_EQ(m_device->Reset(&parameters), D3DERR_INVALIDCALL);
    }
    // A managed texture stays alive across the reset and must not block it.
    auto managed = Texture(4, 4, 1, D3DFMT_A8R8G8B8);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE), D3D_OK);
    ASSERT_EQ(m_device->Reset(&parameters), D3D_OK);
    uint32_t cull = 0;
    ASSERT_EQ(m_device->GetRenderState(D3DRS_CULLMODE, &cull), D3D_OK);
    // The reset brings render states back to their defaults, so the earlier setting is lost.
    EXPECT_EQ(cull, uint32_t(D3DCULL_CCW));
    auto back = BackBuffer();
    D3DSURFACE_DESC desc;
    ASSERT_EQ(back->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Width, 40u);
    EXPECT_EQ(desc.Height, 20u);
    IDirect3DSurface9* depth = nullptr;
    ASSERT_EQ(m_device->GetDepthStencilSurface(&depth), D3D_OK);
    TD3d9GlTestRef<IDirect3DSurface9> depthHeld(depth);
    ASSERT_EQ(depth->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Format, D3DFMT_D16);
    ClearAll(0xFF123456);
    // Clearing and reading at 40 x 20 shows that the new buffers are bound and usable, not just
    // described.
    EXPECT_EQ(ReadBack(back.get()), SD3d9GlTestImage(40, 20, Argb(0xFF123456)).bytes);
    parameters.BackBufferFormat = D3DFMT_L8;
    // The held surfaces go first, so that the format is the only reason left for the refusal.
    back.reset();
    depthHeld.reset();
    EXPECT_EQ(m_device->Reset(&parameters), D3DERR_INVALIDCALL);
    // A reset refused for its parameters must leave the device working.
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3D_OK);
}

TEST_F(D3d9GlResourcesTest, PresentAndScenes) {
    EXPECT_EQ(m_device->EndScene(), D3DERR_INVALIDCALL);
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    EXPECT_EQ(m_device->BeginScene(), D3DERR_INVALIDCALL);
    // Presenting inside a scene is refused; it works once the scene has ended.
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
    // A draw without vertex input is refused.
    EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);
    ASSERT_EQ(m_device->EndScene(), D3D_OK);
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

TEST_F(D3d9GlResourcesTest, StatesAreKeptAndBindingsDropWithTheirObjects) {
    const float plane[4] = {1.0f, -2.0f, 0.5f, 4.0f};
    ASSERT_EQ(m_device->SetClipPlane(5, plane), D3D_OK);
    float kept[4] = {};
    ASSERT_EQ(m_device->GetClipPlane(5, kept), D3D_OK);
    EXPECT_EQ(memcmp(kept, plane, sizeof(plane)), 0);
    // Planes 0 to 5 exist, so 6 is the first one refused.
    EXPECT_EQ(m_device->SetClipPlane(6, plane), D3DERR_INVALIDCALL);

    const float constants[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Two registers from 254 fill the last of 256; from 255 they would overrun by one. The pixel
    // shader has 224, so two from 223 overrun as well.
    ASSERT_EQ(m_device->SetVertexShaderConstantF(254, constants, 2), D3D_OK);
    EXPECT_EQ(m_device->SetVertexShaderConstantF(255, constants, 2), D3DERR_INVALIDCALL);
    float back[8] = {};
    ASSERT_EQ(m_device->GetVertexShaderConstantF(254, back, 2), D3D_OK);
    EXPECT_EQ(memcmp(back, constants, sizeof(back)), 0);
    EXPECT_EQ(m_device->SetPixelShaderConstantF(223, constants, 2), D3DERR_INVALIDCALL);

    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(m_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture,
                                      nullptr),
              D3D_OK);
    // This is the last of the four vertex samplers, and the next number is refused at the end of
    // the test.
    ASSERT_EQ(m_device->SetTexture(D3DVERTEXTEXTURESAMPLER0 + 3, texture), D3D_OK);
    IDirect3DBaseTexture9* bound = nullptr;
    ASSERT_EQ(m_device->GetTexture(D3DVERTEXTEXTURESAMPLER0 + 3, &bound), D3D_OK);
    EXPECT_EQ(bound, texture);
    // GetTexture added a reference, and both must be dropped to destroy the texture. The device
    // holds none for the binding, so the texture goes while it is still set and its destructor
    // clears the slot.
    bound->Release();
    texture->Release();
    ASSERT_EQ(m_device->GetTexture(D3DVERTEXTEXTURESAMPLER0 + 3, &bound), D3D_OK);
    // The pointer still held the old address before the call, so null must have come from the
    // device.
    EXPECT_EQ(bound, nullptr);
    EXPECT_EQ(m_device->SetTexture(D3DVERTEXTEXTURESAMPLER0 + 4, nullptr), D3DERR_INVALIDCALL);
}

TEST_F(D3d9GlResourcesTest, VertexInputDescribesItself) {
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
        {1, 0, D3DDECLTYPE_FLOAT16_2, 0, D3DDECLUSAGE_TEXCOORD, 0},
        D3DDECL_END,
    };
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(m_device->CreateVertexDeclaration(elements, &declaration), D3D_OK);
    TD3d9GlTestRef<IDirect3DVertexDeclaration9> held(declaration);
    uint32_t count = 0;
    ASSERT_EQ(declaration->GetDeclaration(nullptr, &count), D3D_OK);
    // Three elements and the end marker, which is counted too.
    EXPECT_EQ(count, 4u);
    // Only the type is out of range here; position and end marker are valid.
    const D3DVERTEXELEMENT9 unknownType[] = {
        {0, 0, 13, 0, D3DDECLUSAGE_POSITION, 0},
        D3DDECL_END,
    };
    IDirect3DVertexDeclaration9* refused = nullptr;
    EXPECT_EQ(m_device->CreateVertexDeclaration(unknownType, &refused), D3DERR_INVALIDCALL);

    // A fixed-function format reads as its declaration.
    ASSERT_EQ(m_device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | 2 << D3DFVF_TEXCOUNT_SHIFT), D3D_OK);
    IDirect3DVertexDeclaration9* fromFvf = nullptr;
    ASSERT_EQ(m_device->GetVertexDeclaration(&fromFvf), D3D_OK);
    TD3d9GlTestRef<IDirect3DVertexDeclaration9> fromFvfHeld(fromFvf);
    D3DVERTEXELEMENT9 described[5];
    ASSERT_EQ(fromFvf->GetDeclaration(nullptr, &count), D3D_OK);
    ASSERT_EQ(count, 5u);
    ASSERT_EQ(fromFvf->GetDeclaration(described, &count), D3D_OK);
    // Each offset is the sum of the sizes before it: 12 bytes of position, 4 of colour, then 8 for
    // each pair of coordinates. The fifth element is the end marker.
    const uint16_t offsets[] = {0, 12, 16, 24};
    const uint8_t usages[] = {D3DDECLUSAGE_POSITION, D3DDECLUSAGE_COLOR, D3DDECLUSAGE_TEXCOORD,
                              D3DDECLUSAGE_TEXCOORD};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(described[i].Offset, offsets[i]) << i;
        EXPECT_EQ(described[i].Usage, usages[i]) << i;
    }
    // The second set has the same usage as the first and is told apart by its index.
    EXPECT_EQ(described[3].UsageIndex, 1);
    // A format with a normal but no position describes no vertex.
    EXPECT_EQ(m_device->SetFVF(D3DFVF_NORMAL), D3DERR_INVALIDCALL);
    ASSERT_EQ(m_device->SetVertexDeclaration(declaration), D3D_OK);
    // Starting from 1 shows that 0 is really written: a declaration set directly has no
    // fixed-function format.
    uint32_t fvf = 1;
    ASSERT_EQ(m_device->GetFVF(&fvf), D3D_OK);
    EXPECT_EQ(fvf, 0u);
}

}  // namespace

namespace {

// Rectangles marked dirty during a lock of the top level are all the
// unlock writes back; without any (or with a null one) the whole box goes.
TEST_F(D3d9GlResourcesTest, DirtyRectanglesOfALockNarrowItsWriteBack) {
    struct SCase {
        const char* name;
        std::vector<WinRect> rects;  // {-1, ...}: a null rectangle
        bool whole;
    };
    const SCase cases[] = {
        {"none", {}, true},
        {"one", {{2, 1, 6, 4}}, false},
        {"two", {{0, 0, 2, 2}, {6, 6, 8, 8}}, false},
        {"null", {{-1, -1, -1, -1}}, true},
    };
    // Eight pixels of 4 bytes.
    constexpr uint32_t kRowBytes = 8 * 4;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto texture = Texture(8, 8, 1, D3DFMT_A8R8G8B8);
        ASSERT_TRUE(texture);
        const std::vector<uint8_t> first = GlTestPattern(kRowBytes * 8, 1);
        std::vector<uint8_t> second = GlTestPattern(kRowBytes * 8, 2);
        GlTestWriteLevel(texture.get(), 0, nullptr, kRowBytes, first);
        D3DLOCKED_RECT locked;
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        // The whole level is overwritten in the lock for every case, so the bytes in the texture
        // afterwards show which parts the unlock sent.
        GlTestCopyRows(locked, kRowBytes, 8, second.data(), true);
        for (const WinRect& rect : c.rects)
            EXPECT_EQ(texture->AddDirtyRect(rect.left < 0 ? nullptr : &rect), D3D_OK);
        ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
        const std::vector<uint8_t> read = GlTestReadLevel(texture.get(), 0, kRowBytes, 8);
        for (int32_t y = 0; y < 8; ++y) {
            for (int32_t x = 0; x < 8; ++x) {
                bool dirty = c.whole;
                for (const WinRect& rect : c.rects)
                    dirty |= x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
                const size_t at = size_t(y) * kRowBytes + size_t(x) * 4;
                // A pixel outside the marked parts must still have the first pattern, which
                // catches a write back that is too wide as well as one that is too narrow.
                ASSERT_EQ(std::memcmp(&read[at], &(dirty ? second : first)[at], 4), 0) << x << ", " << y;
            }
        }
    }
}

}  // namespace
