#pragma once
// A fixed-size texture that shows a moving window of a larger image, page
// by page: the texture is addressed as a ring, so moving the window's
// origin by a page refills one row or column of pages and leaves the others
// where they are. The pages are filled by a notify, now or through jobs of
// the window's job group; the texture stays locked while they run and is
// unlocked (uploading only the refilled pages) when the device needs it or
// the window moves again. Map thread only.

#include "Core/Platform/Common/Thread.h"
#include "Engine/Gr/Img/ImgFmt.h"

#include <cstdint>

class CIGrTexture;
struct JmGroup;

// A position in whole pages.
struct GrTexWindowPage {
    int32_t x;
    int32_t y;
    bool operator==(const GrTexWindowPage&) const = default;
};

// The texture-space shift of the window's first page (0 to 1 per axis).
struct GrTexWindowShift {
    float u;
    float v;
};

class IGrTexture2dWindowNotify {
public:
    // Fills one page: image page (x, y) into dest, rows pitch bytes apart;
    // jobs that write it are added to group (null: fill at once).
    virtual void FillPage(JmGroup* group, int32_t x, int32_t y, uint8_t* dest, uint32_t pitch) = 0;

protected:
    ~IGrTexture2dWindowNotify() = default;
};

class IGrTexture2dWindow : public IRefCount {
public:
    virtual GrTexWindowShift GetRingOffset() = 0;
    // (-1, -1) until the first SetOrigin.
    virtual GrTexWindowPage GetOrigin() = 0;
    virtual CIGrTexture* GetTexture() = 0;
    // Shows image page (x, y) at the window's first page.
    virtual void SetOrigin(int32_t x, int32_t y) = 0;
    // Waits until the pages of the last SetOrigin are written; the texture
    // stays locked.
    virtual void WaitForPages() = 0;
};

// Memory category of the window and its texture.
inline constexpr unsigned GR_TEXTURE_WINDOW_MEM_CATEGORY = 45;

// A window with one reference over an empty one-level texture of format and
// textureSize (pages = textureSize / pageSize per axis); null when the
// texture cannot be made or a size is 0. The pages of format must be 8
// bytes a texel (the shadow format "RG 3232F").
IGrTexture2dWindow* GrTexture2dWindowCreate(unsigned format, ImgDims textureSize, ImgDims pageSize,
                                            IGrTexture2dWindowNotify* notify);
