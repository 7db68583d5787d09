#include "Services/Asset/Asset.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"

namespace {

FAssetGetInfo s_getInfoFunc;
FAssetLoad s_loadFunc;
FAssetWrite s_writeFunc;
FAssetDelete s_deleteFunc;

}  // namespace

void AssetSetBackend(FAssetGetInfo getInfo, FAssetLoad load, FAssetWrite write,
                     FAssetDelete remove) {
    ASSERT(!s_getInfoFunc);
    ASSERT(!s_loadFunc);
    ASSERT(!s_writeFunc);
    ASSERT(!s_deleteFunc);
    s_getInfoFunc = getInfo;
    s_loadFunc = load;
    s_writeFunc = write;
    s_deleteFunc = remove;
    if (!write)
        LogMsg(LOG_SEVERITY_DEBUG, "No write-function provided for Asset backend.");
}

void AssetClearBackend() {
    s_getInfoFunc = nullptr;
    s_loadFunc = nullptr;
    s_writeFunc = nullptr;
    s_deleteFunc = nullptr;
}

bool AssetBackendIs(FAssetLoad load) {
    return s_loadFunc == load;
}

bool AssetGetInfo(const char16_t* path, uint32_t* size) {
    ASSERT(s_getInfoFunc);
    *size = 0;
    return s_getInfoFunc && s_getInfoFunc(path, size);
}

void AssetLoad(const char16_t* path, uint32_t size, void* buffer, ILoadNotify* notify,
               ILoadHandle** handle) {
    ASSERT(s_loadFunc);
    if (handle)
        *handle = nullptr;
    if (s_loadFunc)
        s_loadFunc(path, size, buffer, notify, handle);
}

bool AssetWrite(const char16_t* path, uint32_t size, const void* data) {
    return s_writeFunc && s_writeFunc(path, size, data);
}

bool AssetDelete(const char16_t* path) {
    return s_deleteFunc && s_deleteFunc(path);
}
