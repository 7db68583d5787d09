/*
 * Holds the configuration data in one static array; a set replaces it whole and a get copies it
 * out.
 */
#include "Game/Seams/GcConfig.h"

#include "Core/Common/Assert.h"

namespace {

TFArray<uint8_t> s_gcConfigData;

}  // namespace

void GcGetConfigData(TFArray<uint8_t>* data) {
    ASSERT(data);
    if (data)
        *data = s_gcConfigData;
}

uint32_t GcSetConfigData(uint32_t bytes, const void* data) {
    ASSERTMSG(bytes <= GC_CONFIG_DATA_MAX_BYTES, "bytes <= sizeof(trans->m_configData)");
    // 1024 bytes still fit; 1025 answer 0 and leave the earlier data in place.
    if (bytes > GC_CONFIG_DATA_MAX_BYTES)
        return 0;
    s_gcConfigData.Set(static_cast<const uint8_t*>(data), bytes);
    return 1;
}
