#pragma once
// The PC back end of the asset service: numbered files come from the
// multi-archive layer; a file that an archive fails to read is fetched from
// the content delivery service and written back.

#include "Services/Asset/Asset.h"
#include "Services/Asset/AssetHttp.h"
#include "Services/Asset/AssetWork.h"

#include <cstdint>

namespace Asset {

enum : uint32_t {
    ASSET_PC_SOURCE_ARCHIVE     = 1,
    ASSET_PC_SOURCE_HTTP        = 2,
    ASSET_PC_SOURCE_NOT_STARTED = 3,

    ASSET_PC_DOWNLOAD_ATTEMPTS = 5,
};

// The load handle of the PC back end.
class CAssetPcHandle final : public CLoadRecord {
public:
    CAssetPcHandle(void* buffer, uint32_t size, ILoadNotify* notify)
        : CLoadRecord(buffer, size, notify) {}

    // From an archive read: fetch the file instead; otherwise fatal.
    void OnLoadFailed(const char16_t* path) override;
    // A fetched file is written back.
    void OnComplete() override;

    uint32_t m_source = ASSET_PC_SOURCE_NOT_STARTED;
    uint32_t m_baseId = 0;
    uint32_t m_fileId = 0;
    uint8_t m_stream = 0;

private:
    ~CAssetPcHandle() override = default;
};

// Fetches one file into a handle's buffer, trying up to
// ASSET_PC_DOWNLOAD_ATTEMPTS times; it frees itself when done. Attempts
// after the first start on the asset CPU worker, outside the HTTP client's
// callbacks.
class CHttpLoader final : public IAssetHttpNotify {
public:
    // The handle, idle, receives the file; its OnLoadFailed is called after
    // the last failed attempt.
    static void Start(CLoadRecord* handle, uint32_t fileId);

    void OnRequestComplete(void* data, uint32_t size) override;
    void OnRequestFailed(const StsError& error) override;

private:
    CHttpLoader(CLoadRecord* handle, uint32_t fileId);
    ~CHttpLoader() override;
    static void Retry(void* loader);
    void Attempt();
    void Fail(const StsError& error);

    const uint32_t m_fileId;
    uint32_t m_attempts = 0;
    CLoadRecord* m_handle;
    IAssetHttpRequest* m_request = nullptr;
    AssetWorkNode m_retry;
};

}  // namespace Asset
