// Checks arbitrary UTF-16 text as a name of every kind and mode, as a chat
// line and as an e-mail address, with a capacity taken from the input:
// nothing may be read or written out of bounds, and each output unit is its
// source unit or '#', followed by a terminator within the capacity.
#include "Services/GameLib/ChatFilter.h"
#include "Services/GameLib/EmailCheck.h"
#include "Services/GameLib/NameRules.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr size_t NAME_FUZZ_MAX_UNITS = 512;

template <typename C>
void NameFuzzExpectCopy(const C* dst, const C* src, unsigned capacity) {
    unsigned i = 0;
    for (; i + 1 < capacity && src[i]; ++i) {
        if (dst[i] != src[i] && dst[i] != C('#'))
            abort();
    }
    if (dst[i] != 0)
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 1 + 2 * NAME_FUZZ_MAX_UNITS)
        return 0;
    const unsigned capacity = 2u + data[0];
    const size_t units = (size - 1) / 2;
    std::vector<char16_t> src(units + 1, 0);
    memcpy(src.data(), data + 1, units * 2);
    // Exactly the capacity, so that the sanitizer sees a write past it.
    std::vector<char16_t> dst(capacity);

    for (unsigned type = 0; type < NAME_CREATOR_TYPES; ++type) {
        for (unsigned mode = 0; mode < NAME_MODES; ++mode) {
            unsigned failed = 0;
            int vacant = 0;
            NameCheck(type, dst.data(), src.data(), capacity, mode, &failed, &vacant);
            NameFuzzExpectCopy(dst.data(), src.data(), capacity);
        }
    }
    unsigned flags = 0;
    ChatTextFilter(dst.data(), src.data(), capacity, &flags);
    NameFuzzExpectCopy(dst.data(), src.data(), capacity);
    EmailCheck(dst.data(), src.data(), capacity, data[0] & EMAIL_CHECK_FLAG_NO_DOMAIN_DOT);
    NameFuzzExpectCopy(dst.data(), src.data(), capacity);

    std::vector<char> narrowSrc(data + 1, data + size);
    narrowSrc.push_back(0);
    std::vector<char> narrowDst(capacity);
    EmailCheck(narrowDst.data(), narrowSrc.data(), capacity, 0);
    NameFuzzExpectCopy(narrowDst.data(), narrowSrc.data(), capacity);
    return 0;
}
