#pragma once
// Requests to the content delivery service: the latest build, build
// manifests, whole files (compressed or raw), deltas and executable
// signatures. The transport is the HTTP client; this module builds paths
// and headers and turns replies into request objects that their owners
// poll, or into calls of a loader.

#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Thread.h"
#include "Services/StsLib/StsError.h"

#include <cstdint>

// Request states; a request leaves REQUEST_STATE_PENDING only once.
enum : uint32_t {
    REQUEST_STATE_PENDING   = 0,
    REQUEST_STATE_READING   = 1,
    REQUEST_STATE_COMPLETE  = 2,
    REQUEST_STATE_CANCELLED = 3,
    REQUEST_STATE_FAILED    = 4,
};

// Error codes of the records this module makes.
enum : int32_t {
    ASSET_HTTP_ERROR_UNUSABLE = 4,  // the reply cannot be used
    ASSET_HTTP_ERROR_SHUTDOWN = 7,  // the HTTP client was shut down
};

enum : unsigned {
    ASSET_HTTP_HOST_BYTES    = 256,
    ASSET_HTTP_SIGNATURE_BYTES = 64,  // a detached Ed25519 signature
    // The largest bodies of the replies whose size no manifest gives; a
    // longer reply fails with HTTP_ERROR_TOO_LARGE.
    ASSET_HTTP_LATEST_MAX_BYTES   = 4096,
    ASSET_HTTP_MANIFEST_MAX_BYTES = 64 * 1024 * 1024,
};

// Receives the outcome of a request that was given a loader; called on the
// HTTP client's completion thread (or, after AssetHttpShutdown, on the
// creator's thread), with the client's lock held: a loader must not create
// requests from these calls. OnRequestComplete of the latest-build request
// hands over the body, which the loader then owns (MemFree; null for an
// empty body); that of the single-file request names the caller's buffer.
class IAssetHttpNotify {
public:
    virtual void OnRequestComplete(void* data, uint32_t size) = 0;
    virtual void OnRequestFailed(const StsError& error) = 0;

protected:
    virtual ~IAssetHttpNotify() = default;
};

// The waiting side of a request.
class IAssetHttpRequest : public IRefCount {
public:
    virtual bool IsComplete() = 0;
    virtual bool IsFailed() = 0;
    // Pending -> cancelled; false when the request had left pending.
    virtual bool Cancel() = 0;
    // The body, which the caller then owns (MemFree); only when complete.
    // Null for an empty body, and for the single-file request, whose bytes
    // are in the caller's buffer.
    virtual void* TakeData(uint32_t* size) = 0;
    virtual uint32_t GetBytesReceived() = 0;
    // Whether the reply carried both checksum headers; only when complete.
    virtual bool GetChecksums(uint32_t* crcRaw, uint32_t* crcExt) = 0;
    virtual void GetError(StsError* error) = 0;
    // The status of the reply's head; 0 before one was read.
    virtual uint32_t GetStatusCode() = 0;
};

// The five numbers of the latest-build line; 0 for any that is missing.
struct AssetLatestBuild {
    uint32_t buildId;
    uint32_t exeFileId;
    uint32_t exeSize;
    uint32_t manifestFileId;
    uint32_t manifestSize;
};

// Sets the server ("name" or "name:port"; one trailing dot is dropped from
// the Host header) and the program id, reads the access token setting
// KX_ASSET_ACCESS_TOKEN and starts the HTTP client. Also starts it again
// after AssetHttpShutdown.
void AssetHttpSetServer(const char16_t* host, uint32_t programId);
// Fails every queued request with ASSET_HTTP_ERROR_SHUTDOWN; until the next
// AssetHttpSetServer, requests are never sent and fail at once with it.
void AssetHttpShutdown();
// The server as set ("name" or "name:port"), for log lines.
const char* AssetHttpGetServer();
// Writes why a failed request failed into text: "name not resolved",
// "connection refused", "timed out", "HTTP status 503", "response too
// large", "connection failed" or "reply unusable".
void AssetHttpDescribeFailure(IAssetHttpRequest* request, char* text, unsigned chars);

// Each creator sends its request; the HTTP client holds one reference and,
// when request is not null, the caller receives another. A compressed file
// or a delta is never larger than the file (size, from its manifest): the
// compressed form stores a file that does not shrink as it is. wake (it
// must outlive the request) is signalled once the request has ended, for a
// waiter that polls it.
void AssetHttpRequestLatest(IAssetHttpNotify* loader, IAssetHttpRequest** request);
void AssetHttpRequestManifest(uint32_t buildId, IAssetHttpRequest** request);
void AssetHttpRequestCompressedFile(uint32_t fileId, uint32_t size, IAssetHttpRequest** request,
                                    CEvent* wake = nullptr);
void AssetHttpRequestDeltaPatch(uint32_t srcFileId, uint32_t fileId, uint32_t size,
                                IAssetHttpRequest** request, CEvent* wake = nullptr);
// The whole file, raw, exactly size bytes into buffer.
void AssetHttpRequestFile(uint32_t fileId, void* buffer, uint32_t size, IAssetHttpNotify* loader,
                          IAssetHttpRequest** request);
// The detached signature of an executable file id; a body of any other size
// than ASSET_HTTP_SIGNATURE_BYTES fails with ASSET_HTTP_ERROR_UNUSABLE.
void AssetHttpRequestSignature(uint32_t fileId, IAssetHttpRequest** request);

// Parses the body of the latest-build request; false (logged) without a body.
bool AssetParseLatest(const void* body, uint32_t bytes, AssetLatestBuild* latest);

// The checksum header values (null when absent): both present and non-empty
// give true and their values, read as signed numbers of automatic base
// (decimal, 0x hexadecimal, leading-0 octal) saturated to 32 bits; anything
// else gives false and zeros.
bool AssetParseChecksums(const char* rawText, const char* extText, uint32_t* crcRaw,
                         uint32_t* crcExt);

// Whether crcRaw/crcExt accept the data of fileId: crcRaw is the CRC-32C of
// the data (or else its CRC-32), and crcExt the same variant continued over
// the file id's four little-endian bytes.
bool AssetChecksumsAccept(const void* data, uint32_t bytes, uint32_t fileId, uint32_t crcRaw,
                          uint32_t crcExt);
