#pragma once
// The request objects of the content delivery requests: each is both the
// waiting side's IAssetHttpRequest and the HTTP client's sink. The client
// holds one reference from sending until OnHttpDone.

#include "Core/Platform/Common/Sync.h"
#include "Services/Asset/AssetHttp.h"
#include "Services/HttpRequest/HttpRequest.h"

#include <atomic>
#include <cstdint>

namespace Asset::Http {

// What every request keeps: references, state, error, checksums.
class CRequestBase : public IAssetHttpRequest, public IHttpRequestNotify {
public:
    explicit CRequestBase(IAssetHttpNotify* loader);
    CRequestBase(const CRequestBase&) = delete;
    CRequestBase& operator=(const CRequestBase&) = delete;

    // IRefCount
    void Release() override;
    void AddRef() override;
    uint32_t GetRefCount() const override;
    // IAssetHttpRequest
    bool IsComplete() override;
    bool IsFailed() override;
    uint32_t GetBytesReceived() override;
    bool GetChecksums(uint32_t* crcRaw, uint32_t* crcExt) override;
    void GetError(StsError* error) override;
    uint32_t GetStatusCode() override { return m_status; }
    // IHttpRequestNotify; signals the wake event (when there is one) once the
    // client has let go.
    void OnHttpDone() override;

    uint32_t GetState() const { return m_state; }
    // The event signalled when the request ends; set before it is sent.
    void SetWake(CEvent* wake) { m_wake = wake; }

protected:
    ~CRequestBase() override = default;
    void ReadChecksums(CInetMsg* response);
    void NoteStatus(CInetMsg* response) { m_status = response->GetStatusCode(); }
    void CountReceived(unsigned bytes) { m_received += bytes; }
    uint64_t Received() const { return m_received; }

    IAssetHttpNotify* const m_loader;
    std::atomic<uint32_t> m_state{REQUEST_STATE_PENDING};
    StsError m_error{};

private:
    std::atomic<uint32_t> m_refCount{1};
    std::atomic<uint64_t> m_received{0};
    std::atomic<uint32_t> m_status{0};
    CEvent* m_wake = nullptr;
    uint32_t m_crcRaw = 0;
    uint32_t m_crcExt = 0;
    bool m_hasCrc = false;
};

// The generic request: the body is collected whole and kept (or handed to
// the loader).
class CAssetHttpRequest : public CRequestBase {
public:
    using CRequestBase::CRequestBase;

    bool Cancel() override;
    void* TakeData(uint32_t* size) override;

    void OnHttpResponse(CInetMsg* response, CChunkedBuffer* buffer) override;
    void OnHttpError(const StsError& error) override;
    void OnHttpData(CChunkedBuffer* buffer, CInetMsg* response, const uint8_t* data,
                    unsigned bytes, unsigned flags) override;

protected:
    ~CAssetHttpRequest() override;
    // Whether a good reply's body of this size can be used.
    virtual bool AcceptsBody(uint32_t) const { return true; }

private:
    // Pending -> reading; false when the request had left pending.
    bool Claim();
    // Reading -> failed with code, then the loader hears of it.
    void FailClaimed(const StsError& error);

    void* m_body = nullptr;
    uint32_t m_bodyBytes = 0;
};

class CManifestRequest final : public CAssetHttpRequest {
public:
    using CAssetHttpRequest::CAssetHttpRequest;
};

class CCompressedFileRequest final : public CAssetHttpRequest {
public:
    explicit CCompressedFileRequest(uint32_t fileId)
        : CAssetHttpRequest(nullptr), m_fileId(fileId) {}
    uint32_t GetFileId() const { return m_fileId; }

private:
    const uint32_t m_fileId;
};

class CDeltaPatchRequest final : public CAssetHttpRequest {
public:
    CDeltaPatchRequest(uint32_t srcFileId, uint32_t fileId)
        : CAssetHttpRequest(nullptr), m_srcFileId(srcFileId), m_fileId(fileId) {}
    uint32_t GetSrcFileId() const { return m_srcFileId; }
    uint32_t GetFileId() const { return m_fileId; }

private:
    const uint32_t m_srcFileId;
    const uint32_t m_fileId;
};

// A detached signature: the body must be exactly ASSET_HTTP_SIGNATURE_BYTES.
class CSignatureRequest final : public CAssetHttpRequest {
public:
    CSignatureRequest() : CAssetHttpRequest(nullptr) {}

private:
    bool AcceptsBody(uint32_t bytes) const override {
        return bytes == ASSET_HTTP_SIGNATURE_BYTES;
    }
};

// The single-file request of the on-demand load: the body goes straight
// into the caller's buffer, which must be filled exactly.
class CFileRequest final : public CRequestBase {
public:
    CFileRequest(uint32_t fileId, void* buffer, uint32_t size, IAssetHttpNotify* loader);

    // Also stops every later write into the caller's buffer.
    bool Cancel() override;
    // The bytes are in the caller's buffer: always null.
    void* TakeData(uint32_t* size) override;

    void OnHttpResponse(CInetMsg*, CChunkedBuffer*) override {}
    void OnHttpError(const StsError& error) override;
    void OnHttpData(CChunkedBuffer* buffer, CInetMsg* response, const uint8_t* data,
                    unsigned bytes, unsigned flags) override;

private:
    ~CFileRequest() override = default;
    // Under the lock.
    void TakePiece(const uint8_t* data, unsigned bytes);
    void LogRefused(bool goodStatus, const uint8_t* data, unsigned bytes) const;
    // After the lock, once the state is final.
    void NotifyLoader();

    CCritSect m_lock;
    const uint32_t m_fileId;
    uint8_t* m_dest;
    const uint32_t m_expected;
};

}  // namespace Asset::Http
