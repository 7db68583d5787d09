#include "Services/Asset/AssetHttp.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Log.h"
#include "Services/Asset/AssetHttpRequest.h"
#include "Services/Crc/Crc.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

enum : unsigned {
    ASSET_HTTP_PATH_CHARS   = 512,
    ASSET_HTTP_TOKEN_CHARS  = 256,
    ASSET_HTTP_COOKIE_BYTES = 1024,
    ASSET_HTTP_LATEST_CHARS = 127,
};

constexpr char ASSET_HTTP_COOKIE_PREFIX[] =
    "dpayHiwxnk=fypsiw=/cuvljl/*!/bwgrputj/eeixzly/*!/program/*~md5=";

// Written by AssetHttpSetServer before any request.
struct AssetHttpSettings {
    char host[ASSET_HTTP_HOST_BYTES] = {};
    char cookie[ASSET_HTTP_COOKIE_BYTES] = {};
    uint32_t programId = 0;
};
AssetHttpSettings s_assetHttpSettings;

// Creators count themselves while they send, so that the shut-down can
// wait for them: a request is either sent before the client stops or never.
std::atomic<bool> s_assetHttpShutdown{false};
std::atomic<unsigned> s_assetHttpSending{0};

// Without a token (normal for a local content service) one debug line says
// so.
void AssetHttpReadCookie() {
    char16_t token[ASSET_HTTP_TOKEN_CHARS];
    EnvGetVariable(u"KX_ASSET_ACCESS_TOKEN", ASSET_HTTP_TOKEN_CHARS, token);
    if (!token[0])
        LogMsg(LOG_SEVERITY_DEBUG,
               "KX_ASSET_ACCESS_TOKEN is not set; asset requests carry no access token.");
    char* cookie = s_assetHttpSettings.cookie;
    const unsigned prefix = StrCopy(cookie, ASSET_HTTP_COOKIE_PREFIX, ASSET_HTTP_COOKIE_BYTES);
    StrUnicodeToUtf8(cookie + prefix, token, ASSET_HTTP_COOKIE_BYTES - prefix);
}

struct AssetHttpPath {
    char text[ASSET_HTTP_PATH_CHARS];
};

// The format takes the program id, then first and second.
AssetHttpPath AssetHttpFormatPath(const char* format, uint32_t first, uint32_t second = 0) {
    AssetHttpPath path;
    StrPrintf(path.text, ASSET_HTTP_PATH_CHARS, format, s_assetHttpSettings.programId, first,
              second);
    return path;
}

// The client's reference is the one the request was made with; the caller
// gets another. After the shut-down the request fails at once instead.
void AssetHttpSend(Asset::Http::CRequestBase* request, const char* path, uint64_t maxBodyBytes,
                   IAssetHttpRequest** out, CEvent* wake = nullptr) {
    request->SetWake(wake);
    if (out) {
        request->AddRef();
        *out = request;
    }
    ++s_assetHttpSending;
    if (!s_assetHttpShutdown) {
        HttpRequestGet(s_assetHttpSettings.host, path, s_assetHttpSettings.cookie, request,
                       maxBodyBytes);
        --s_assetHttpSending;
        return;
    }
    --s_assetHttpSending;
    StsError error;
    StsErrorInit(&error, ASSET_HTTP_ERROR_SHUTDOWN);
    request->OnHttpError(error);
    request->OnHttpDone();
}

// A signed long of automatic base, saturated to 32 bits.
uint32_t AssetHttpParseChecksum(const char* text) {
    const long value = strtol(text, nullptr, 0);
    return uint32_t(int32_t(value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : value));
}

// The next unsigned number of automatic base; 0 when it is 0 or does not
// fit in 32 bits.
uint32_t AssetHttpParseLatestNumber(const char** text) {
    char* end = nullptr;
    errno = 0;
    const unsigned long value = strtoul(*text, &end, 0);
    *text = end;
    return errno == ERANGE || value > UINT32_MAX ? 0 : uint32_t(value);
}

bool AssetHttpChecksumsMatch(uint32_t (*crc)(uint32_t, const void*, size_t), const void* data,
                             uint32_t bytes, uint32_t fileId, uint32_t crcRaw, uint32_t crcExt) {
    const uint8_t id[4] = {uint8_t(fileId), uint8_t(fileId >> 8), uint8_t(fileId >> 16),
                           uint8_t(fileId >> 24)};
    const uint32_t raw = crc(0, data, bytes);
    return raw == crcRaw && crc(raw, id, sizeof(id)) == crcExt;
}

}  // namespace

void AssetHttpSetServer(const char16_t* host, uint32_t programId) {
    StrUnicodeToUtf8(s_assetHttpSettings.host, host, ASSET_HTTP_HOST_BYTES);
    const unsigned bytes = StrLen(s_assetHttpSettings.host);
    if (bytes && s_assetHttpSettings.host[bytes - 1] == '.')
        s_assetHttpSettings.host[bytes - 1] = 0;
    s_assetHttpSettings.programId = programId;
    AssetHttpReadCookie();
    s_assetHttpShutdown = false;
    HttpRequestStart(host, nullptr);
}

void AssetHttpShutdown() {
    s_assetHttpShutdown = true;
    while (s_assetHttpSending)
        ThreadSleep(0);
    HttpRequestStop();
}

const char* AssetHttpGetServer() {
    return s_assetHttpSettings.host;
}

void AssetHttpDescribeFailure(IAssetHttpRequest* request, char* text, unsigned chars) {
    StsError error;
    request->GetError(&error);
    const uint32_t status = request->GetStatusCode();
    // HTTP_ERROR_STATUS and ASSET_HTTP_ERROR_UNUSABLE share their code.
    if (error.code != HTTP_ERROR_STATUS)
        StrCopy(text, HttpErrorText(error.code), chars);
    else if (status == 200)
        StrCopy(text, "reply unusable", chars);
    else
        StrPrintf(text, chars, "HTTP status %u", status);
}

void AssetHttpRequestLatest(IAssetHttpNotify* loader, IAssetHttpRequest** request) {
    AssetHttpSend(new Asset::Http::CAssetHttpRequest(loader),
                  AssetHttpFormatPath("/latest/%u", 0).text, ASSET_HTTP_LATEST_MAX_BYTES, request);
}

void AssetHttpRequestManifest(uint32_t buildId, IAssetHttpRequest** request) {
    AssetHttpSend(new Asset::Http::CManifestRequest(nullptr),
                  AssetHttpFormatPath("/manifest/program/%u/%u", buildId).text,
                  ASSET_HTTP_MANIFEST_MAX_BYTES, request);
}

void AssetHttpRequestCompressedFile(uint32_t fileId, uint32_t size, IAssetHttpRequest** request,
                                    CEvent* wake) {
    AssetHttpSend(new Asset::Http::CCompressedFileRequest(fileId),
                  AssetHttpFormatPath("/program/%u/1/%u/%u/compressed", 0, fileId).text, size,
                  request, wake);
}

void AssetHttpRequestDeltaPatch(uint32_t srcFileId, uint32_t fileId, uint32_t size,
                                IAssetHttpRequest** request, CEvent* wake) {
    AssetHttpSend(new Asset::Http::CDeltaPatchRequest(srcFileId, fileId),
                  AssetHttpFormatPath("/program/%u/1/%u/%u", srcFileId, fileId).text, size, request,
                  wake);
}

void AssetHttpRequestFile(uint32_t fileId, void* buffer, uint32_t size, IAssetHttpNotify* loader,
                          IAssetHttpRequest** request) {
    AssetHttpSend(new Asset::Http::CFileRequest(fileId, buffer, size, loader),
                  AssetHttpFormatPath("/program/%u/1/%u/%u", 0, fileId).text, size, request);
}

void AssetHttpRequestSignature(uint32_t fileId, IAssetHttpRequest** request) {
    AssetHttpSend(new Asset::Http::CSignatureRequest(),
                  AssetHttpFormatPath("/program/%u/1/0/%u/signature", fileId).text,
                  ASSET_HTTP_SIGNATURE_BYTES, request);
}

bool AssetParseLatest(const void* body, uint32_t bytes, AssetLatestBuild* latest) {
    *latest = {};
    if (!body || !bytes) {
        LogMsg(LOG_SEVERITY_ERROR, "Exe-request returned no data.");
        return false;
    }
    char text[ASSET_HTTP_LATEST_CHARS + 1];
    StrCopy(text, static_cast<const char*>(body),
            std::min<uint32_t>(bytes, ASSET_HTTP_LATEST_CHARS) + 1);
    const char* at = text;
    uint32_t* numbers[] = {&latest->buildId, &latest->exeFileId, &latest->exeSize,
                           &latest->manifestFileId, &latest->manifestSize};
    for (uint32_t* number : numbers)
        *number = AssetHttpParseLatestNumber(&at);
    return true;
}

bool AssetParseChecksums(const char* rawText, const char* extText, uint32_t* crcRaw,
                         uint32_t* crcExt) {
    *crcRaw = 0;
    *crcExt = 0;
    if (!rawText || !*rawText || !extText || !*extText)
        return false;
    *crcRaw = AssetHttpParseChecksum(rawText);
    *crcExt = AssetHttpParseChecksum(extText);
    return true;
}

bool AssetChecksumsAccept(const void* data, uint32_t bytes, uint32_t fileId, uint32_t crcRaw,
                          uint32_t crcExt) {
    return AssetHttpChecksumsMatch(CrcCompute32C, data, bytes, fileId, crcRaw, crcExt) ||
           AssetHttpChecksumsMatch(CrcCompute, data, bytes, fileId, crcRaw, crcExt);
}
