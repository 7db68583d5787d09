// Arbitrary bytes as a paged image's table file, of any version, read
// through the asset service and PagedImagePoll; then every layer, page and
// area query that needs no device. The image must be ready after the poll,
// and every page it lists must be found again.
#include "Engine/Services/PagedImage/PagedImage.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Gr/GrTexture.h"
#include "Services/Asset/Asset.h"
#include "Services/SerialLoader/SerialLoader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char16_t PAGED_IMAGE_FUZZ_PATH[] = u"Maps/Fuzz.pgtb";
constexpr uint32_t PAGED_IMAGE_FUZZ_MAX_PAGES = 4096;  // queried per input

const uint8_t* s_pagedFuzzData = nullptr;
uint32_t s_pagedFuzzSize = 0;

// Corrupt tables are expected to trip the reader's assertions.
void PagedImageFuzzIgnoreAssert(const char*, const char*, unsigned) {}

bool PagedImageFuzzGetInfo(const char16_t*, uint32_t* size) {
    *size = s_pagedFuzzSize;
    return true;
}

class CPagedImageFuzzRecord final : public CLoadRecordFailable {
public:
    using CLoadRecordFailable::CLoadRecordFailable;

private:
    ~CPagedImageFuzzRecord() override = default;
};

// Delivers the input at once.
void PagedImageFuzzLoad(const char16_t*, uint32_t size, void* buffer, ILoadNotify* notify, ILoadHandle** handle) {
    auto* record = new CPagedImageFuzzRecord(buffer, size, notify);
    record->AddRef();
    *handle = record;
    LoadRecordBegin(record);
    std::memcpy(buffer, s_pagedFuzzData, std::min(size, s_pagedFuzzSize));
    LoadRecordComplete(record);
}

void PagedImageFuzzQuery(IPagedImage* image) {
    unsigned queried = 0;
    for (unsigned layer = 0; layer < image->GetLayerCount(); ++layer) {
        const ImgDims dims = image->GetLayerPageDims(layer);
        if (!dims.x || !dims.y)
            abort();  // the area walk divides by them
        TFArray<ImgDims> coords;
        image->GetLayerPages(layer, &coords);
        for (const ImgDims& coord : coords) {
            if (++queried > PAGED_IMAGE_FUZZ_MAX_PAGES)
                return;
            if (!image->HasPage(layer, coord))
                abort();
            uint32_t color = 0;
            image->GetPageSolidColor(layer, coord, &color);
            const uint64_t x0 = uint64_t(coord.x) * dims.x, y0 = uint64_t(coord.y) * dims.y;
            if (x0 + 2 * uint64_t(dims.x) > UINT32_MAX || y0 + 2 * uint64_t(dims.y) > UINT32_MAX)
                continue;
            const ImgRect area = {uint32_t(x0), uint32_t(y0), uint32_t(x0 + 2 * dims.x), uint32_t(y0 + dims.y + 1)};
            image->IsAreaSolid(layer, area, &color);
            image->IsAreaLoaded(layer, area, false);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ErrorSetAssertRecorder(PagedImageFuzzIgnoreAssert);
    AssetClearBackend();
    AssetSetBackend(PagedImageFuzzGetInfo, PagedImageFuzzLoad, nullptr, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 24))
        return 0;
    s_pagedFuzzData = data;
    s_pagedFuzzSize = uint32_t(size);
    IPagedImage* image = PagedImageTextureCreate(PAGED_IMAGE_FUZZ_PATH, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    PagedImagePoll();
    if (!image->IsReady())
        abort();
    PagedImageFuzzQuery(image);
    image->Release();
    return 0;
}
