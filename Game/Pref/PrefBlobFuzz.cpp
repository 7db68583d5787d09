// Reads arbitrary bytes as the preference blob of a location; the first
// byte picks the location. Whatever the read left in the store must write
// a blob that reads back without a fault, and the account and character
// blobs (which hold no strings) must then write the same bytes again.
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefBlob.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

bool PrefBlobFuzzSameBytes(const TFArray<uint8_t>& a, const TFArray<uint8_t>& b) {
    return a.Count() == b.Count() && (!a.Count() || !std::memcmp(a.Ptr(), b.Ptr(), a.Count()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!size || size > (1u << 16))
        return 0;
    PrefInit();
    const uint32_t location = data[0] % PREF_LOCATIONS;
    PrefBlobRead(location, data + 1, unsigned(size - 1));
    TFArray<uint8_t> written;
    PrefBlobWrite(location, &written);
    if (!PrefBlobRead(location, written.Ptr(), written.Count()))
        abort();
    TFArray<uint8_t> rewritten;
    PrefBlobWrite(location, &rewritten);
    if (location != PREF_LOCATION_LOCAL && !PrefBlobFuzzSameBytes(written, rewritten))
        abort();
    return 0;
}
