// Arbitrary display text through the markup run: every snippet it hands
// out lies inside the text (or is one of the run's own single characters),
// before the terminating 0, and never longer than offered.
#include "Engine/Controls/CtlMarkup.h"

#include "Core/Platform/Common/Error.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct SCtlMarkupFuzzText {
    const char16_t* begin;
    const char16_t* end;  // the terminating 0
    uint32_t room;        // characters the snippet callback takes at most
};

void CtlMarkupFuzzIgnoreAssert(const char*, const char*, unsigned) {}

void CtlMarkupFuzzSnippet(const CtlTextState&, const FrameRect&, Vec2* pen, FrameRect* rect, uint32_t* count,
                          const char16_t* text, void* user) {
    const auto* fuzz = static_cast<const SCtlMarkupFuzzText*>(user);
    const bool inside = text >= fuzz->begin && text + *count <= fuzz->end;
    if (!*count || (!inside && *count != 1))
        abort();  // an empty snippet, or one reaching past the text
    if (*count > fuzz->room)
        *count = fuzz->room;
    *rect = {pen->x, pen->y - 1, pen->x + float(*count), pen->y};
    pen->x += float(*count);
}

void CtlMarkupFuzzImage(const CtlTextState&, uint32_t, Vec2, Vec2 size, Vec2 artSize, Vec2, Vec2 viewSize, void*) {
    if (!(size.x > 0 && size.y > 0 && artSize.x > 0 && artSize.y > 0 && viewSize.x > 0 && viewSize.y > 0))
        abort();  // every size of a placed image is positive
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ErrorSetAssertRecorder(CtlMarkupFuzzIgnoreAssert);
    return 0;
}

// Input: the first byte's low bit disables markup, its other bits give the
// snippet room (0 for all); the rest are little-endian characters, a 0 among
// them ends the text early.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    std::u16string text((size - 1) / 2, u'\0');
    if (!text.empty())
        memcpy(text.data(), data + 1, text.size() * 2);
    const uint32_t room = data[0] >> 1;
    SCtlMarkupFuzzText fuzz{text.c_str(), text.c_str() + std::char_traits<char16_t>::length(text.c_str()),
                            room ? room : UINT32_MAX};
    CtlTextState start{};
    start.markupDisabled = data[0] & 1;
    FrameRect out;
    CtlTextMarkup(start, 16, {0, 0, 200, 100}, &out, text.c_str(), CtlMarkupFuzzImage, CtlMarkupFuzzSnippet, &fuzz);
    return 0;
}
