#pragma once
// The paged image whose pages are device textures: a page's texture file is
// opened when the page is touched, a solid page shares the colour texture
// of its colour and format. It never holds pixels in memory.

#include "Engine/Services/PagedImage/PagedImageBase.h"

enum : uint32_t {
    PAGED_IMAGE_TEXTURE_FLAGS = 0x20,  // the page files' texture flags (full resolution)
};

class CPagedImageTexture final : public CPagedImageBase {
public:
    using CPagedImageBase::CPagedImageBase;

    void* LockPageBits(unsigned layer, ImgDims coord, uint32_t* pitch, uint32_t flags) override;
    bool ReadPageBits(unsigned layer, ImgDims coord, const ImgRect& rect, void* dest, uint32_t pitch) override;
    void UnlockPageBits(unsigned layer, ImgDims coord, bool changed) override;
    CIGrTexture* GetPageTexture(unsigned layer, ImgDims coord) override;
    bool IsPageLoaded(unsigned layer, ImgDims coord, bool request) override;
    uint8_t** GetPageBits(unsigned layer, ImgDims coord) override;
    bool IsTexture() const override;
    CIGrTexture* AcquirePageTexture(unsigned layer, ImgDims coord) override;
    void TouchPage(CPagedImagePage* page) override;
    void LoadPage(CPagedImagePage* page) override;

    static void* operator new(size_t bytes, unsigned pool);
    static void operator delete(void* object);

private:
    ~CPagedImageTexture() override = default;
};
