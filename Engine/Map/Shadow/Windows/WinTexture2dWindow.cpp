/*
 * Keeps a two-dimensional ring of pages in one texture and, on each change of origin, has only
 * those texture pages refilled that now stand for another image page. SetOrigin locks the texture,
 * moves ring and origin together and hands the stale pages to the notify; the lock then stays open
 * so that jobs can go on writing. Unlock closes it: it waits for the jobs, passes on the dirty
 * rectangles and clears them, and it has to run before the next lock.
 */
#include "Engine/Map/Shadow/Windows/WinTexture2dWindow.h"

#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Perf.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/GrTexture.h"
#include "Services/JobManager/JobManager.h"

namespace {

constexpr uint32_t GR_TEX_WINDOW_TEXEL_BYTES = 2 * sizeof(float);
constexpr unsigned GR_TEX_WINDOW_DIRTY_GROWTH = 16;

class CGrTexture2dWindow final : public TRefCounted<IGrTexture2dWindow> {
public:
    CGrTexture2dWindow(ImgDims textureSize, ImgDims pageSize, IGrTexture2dWindowNotify* notify,
                       CIGrTexture* texture)
        : m_notify(notify), m_pages{textureSize.x / pageSize.x, textureSize.y / pageSize.y}, m_pageSize(pageSize),
          m_texture(texture) {
        m_dirtyRects.SetGrowSize(GR_TEX_WINDOW_DIRTY_GROWTH);
    }
    // Unlock waits for jobs that still write into the locked texture, so it comes before the group
    // is destroyed and the texture released.
    ~CGrTexture2dWindow() override {
        if (m_locked)
            Unlock();
        if (m_group)
            JobManagerGroupDestroy(m_group);
        GrTextureRelease(m_texture);
    }

    GrTexWindowShift GetRingOffset() override {
        return {float(m_ringOffset.x) / float(m_pages.x), float(m_ringOffset.y) / float(m_pages.y)};
    }
    GrTexWindowPage GetOrigin() override { return m_origin; }
    CIGrTexture* GetTexture() override { return m_texture; }
    void SetOrigin(int32_t x, int32_t y) override;
    void WaitForPages() override {
        if (m_locked && m_group)
            JobManagerGroupSync(m_group);
    }

private:
    static uint32_t UnlockProc(void* context) {
        static_cast<CGrTexture2dWindow*>(context)->Unlock();
        return 1;
    }
    void Unlock();
    // The image page texture page (column, row) shows with ring offset and
    // origin.
    GrTexWindowPage ImagePage(uint32_t column, uint32_t row, const GrTexWindowPage& ring,
                              const GrTexWindowPage& origin) const {
        // Adding the page count first keeps the left side of % from going negative, since ring
        // stays below that count. With 4 pages, ring 1 and origin 1, column 0 gives (4 + 0 - 1) %
        // 4 + 1 = 4 and column 1 gives 1.
        const int32_t pagesX = int32_t(m_pages.x);
        const int32_t pagesY = int32_t(m_pages.y);
        return {(pagesX + int32_t(column) - ring.x) % pagesX + origin.x,
                (pagesY + int32_t(row) - ring.y) % pagesY + origin.y};
    }
    static int32_t RingStep(int32_t pages, int32_t ring, int32_t to, int32_t from) {
        const int32_t moved = (pages + ring + to - from) % pages;
        // A long jump back leaves a negative remainder: with 4 pages, ring 0 and a move from 7 to
        // 0 it is -3, which becomes 1.
        return moved < 0 ? moved + pages : moved;
    }

    TFArray<ImgRect> m_dirtyRects;
    JmGroup* m_group = nullptr;
    bool m_locked = false;
    IGrTexture2dWindowNotify* m_notify;
    GrTexWindowPage m_ringOffset = {0, 0};
    // Whole pages only: a texture 300 texels wide with pages of 64 has 4, and its last 44 texels
    // belong to no page.
    ImgDims m_pages;
    ImgDims m_pageSize;
    GrTexWindowPage m_origin = {-1, -1};
    CIGrTexture* m_texture;
};

void CGrTexture2dWindow::SetOrigin(int32_t x, int32_t y) {
    const GrTexWindowPage origin = {x, y};
    if (origin == m_origin)
        return;
    GrDevFlush();
    if (m_locked)
        Unlock();
    ASSERTMSG(!m_dirtyRects.Count(), "!m_dirtyRects.Count()");
    m_dirtyRects.SetCount(0);
    uint32_t pitch = 0;
    auto* base = static_cast<uint8_t*>(GrTextureLock(m_texture, &pitch, UnlockProc, this));
    // Ring and origin have not changed yet, so after a failed lock the same SetOrigin can be tried
    // again.
    if (!base)
        return;
    const bool wide = pitch >= m_pages.x * m_pageSize.x * GR_TEX_WINDOW_TEXEL_BYTES;
    ASSERTMSG(wide, "pitch >= m_pages.x*m_pageSize.x*sizeof(float)*2");
    if (!wide) {
        GrTextureUnlockRects(m_texture, 0, nullptr);
        return;
    }
    m_locked = true;
    if (!m_group && JmGetWorkerCount())
        m_group = JobManagerGroupCreate();
    const bool first = m_origin == GrTexWindowPage{-1, -1};
    // The loop compares the mapping before and after the move, so the old pair is kept while the
    // members change.
    const GrTexWindowPage oldRing = m_ringOffset;
    const GrTexWindowPage oldOrigin = m_origin;
    if (first)
        m_ringOffset = {0, 0};
    else
        m_ringOffset = {RingStep(int32_t(m_pages.x), m_ringOffset.x, x, m_origin.x),
                        RingStep(int32_t(m_pages.y), m_ringOffset.y, y, m_origin.y)};
    m_origin = origin;
    for (uint32_t i = 0; i < m_pages.y; ++i) {
        for (uint32_t j = 0; j < m_pages.x; ++j) {
            const GrTexWindowPage page = ImagePage(j, i, m_ringOffset, m_origin);
            // With 4 pages and a move from origin 0 to 1, column 0 changes from image column 0 to
            // 4 and is refilled; column 1 showed image column 1 and still does.
            if (!first && page == ImagePage(j, i, oldRing, oldOrigin))
                continue;
            m_dirtyRects.Add({m_pageSize.x * j, m_pageSize.y * i, m_pageSize.x * (j + 1), m_pageSize.y * (i + 1)});
            // Rows advance by pitch, columns by texel size: with 64 x 64 pages and a pitch of
            // 2048, page (1, 1) starts at 64 * 2048 + 64 * 8 = 131584.
            uint8_t* dest = base + size_t(i) * m_pageSize.y * pitch + size_t(j) * m_pageSize.x * GR_TEX_WINDOW_TEXEL_BYTES;
            m_notify->FillPage(m_group, page.x, page.y, dest, pitch);
        }
    }
}

void CGrTexture2dWindow::Unlock() {
    TelemetryZoneEnter(0, "ShadowUnlock");
    if (m_group) {
        TelemetryZoneEnter(0, "ShadowSync");
        JobManagerGroupSync(m_group);
        TelemetryZoneLeave();
    }
    GrTextureUnlockRects(m_texture, m_dirtyRects.Count(), m_dirtyRects.Ptr());
    m_locked = false;
    m_dirtyRects.SetCount(0);
    TelemetryZoneLeave();
}

}  // namespace

IGrTexture2dWindow* GrTexture2dWindowCreate(unsigned format, ImgDims textureSize, ImgDims pageSize,
                                            IGrTexture2dWindowNotify* notify) {
    // At least one page must fit on each axis, because the ring arithmetic takes remainders by the
    // page count.
    if (!pageSize.x || !pageSize.y || textureSize.x < pageSize.x || textureSize.y < pageSize.y)
        return nullptr;
    CIGrTexture* texture = GrTextureCreateEmpty(format, textureSize, 1, GR_TEXTURE_DISABLE_MIP_MAPPING,
                                                GR_TEXTURE_WINDOW_MEM_CATEGORY, MEM_ARENA_ENVIRONMENT);
    if (!texture)
        return nullptr;
    auto* window = new CGrTexture2dWindow(textureSize, pageSize, notify, texture);
    window->AddRef();
    return window;
}
