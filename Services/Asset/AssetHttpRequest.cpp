#include "Services/Asset/AssetHttpRequest.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"

#include <algorithm>

namespace Asset::Http {

namespace {

StsError AssetHttpUnusable() {
    StsError error;
    StsErrorInit(&error, ASSET_HTTP_ERROR_UNUSABLE);
    return error;
}

const char* AssetHttpHeaderText(CInetMsg* response, const char* name) {
    const CInetMsg::HeaderValue* value = response->FindValue(name);
    return value ? value->GetText() : nullptr;
}

}  // namespace

// --- Common part ---------------------------------------------------------------

CRequestBase::CRequestBase(IAssetHttpNotify* loader) : m_loader(loader) {}

void CRequestBase::Release() {
    if (m_refCount.fetch_sub(1) == 1)
        delete this;
}

void CRequestBase::AddRef() {
    m_refCount.fetch_add(1);
}

uint32_t CRequestBase::GetRefCount() const {
    return m_refCount;
}

void CRequestBase::OnHttpDone() {
    CEvent* wake = m_wake;
    Release();
    if (wake)
        wake->Signal();
}

bool CRequestBase::IsComplete() {
    return m_state == REQUEST_STATE_COMPLETE;
}

bool CRequestBase::IsFailed() {
    return m_state == REQUEST_STATE_FAILED;
}

uint32_t CRequestBase::GetBytesReceived() {
    return uint32_t(std::min<uint64_t>(m_received, UINT32_MAX));
}

bool CRequestBase::GetChecksums(uint32_t* crcRaw, uint32_t* crcExt) {
    ASSERT(m_state == REQUEST_STATE_COMPLETE);
    *crcRaw = m_crcRaw;
    *crcExt = m_crcExt;
    return m_state == REQUEST_STATE_COMPLETE && m_hasCrc;
}

void CRequestBase::GetError(StsError* error) {
    *error = m_error;
}

void CRequestBase::ReadChecksums(CInetMsg* response) {
    m_hasCrc = AssetParseChecksums(AssetHttpHeaderText(response, "X-Velta-Checksum-Raw"),
                                   AssetHttpHeaderText(response, "X-Velta-Checksum-Ext"),
                                   &m_crcRaw, &m_crcExt);
}

// --- Generic request -------------------------------------------------------------

CAssetHttpRequest::~CAssetHttpRequest() {
    MemFree(m_body);
}

bool CAssetHttpRequest::Cancel() {
    uint32_t expected = REQUEST_STATE_PENDING;
    return m_state.compare_exchange_strong(expected, REQUEST_STATE_CANCELLED);
}

void* CAssetHttpRequest::TakeData(uint32_t* size) {
    ASSERT(m_state == REQUEST_STATE_COMPLETE);
    *size = 0;
    if (m_state != REQUEST_STATE_COMPLETE)
        return nullptr;
    void* body = m_body;
    *size = m_bodyBytes;
    m_body = nullptr;
    m_bodyBytes = 0;
    return body;
}

bool CAssetHttpRequest::Claim() {
    uint32_t expected = REQUEST_STATE_PENDING;
    return m_state.compare_exchange_strong(expected, REQUEST_STATE_READING);
}

void CAssetHttpRequest::FailClaimed(const StsError& error) {
    m_error = error;
    m_state = REQUEST_STATE_FAILED;
    if (m_loader)
        m_loader->OnRequestFailed(m_error);
}

void CAssetHttpRequest::OnHttpData(CChunkedBuffer* buffer, CInetMsg* response,
                                   const uint8_t* data, unsigned bytes, unsigned flags) {
    CountReceived(bytes);
    NoteStatus(response);
    HttpResponseBufferedData(this, buffer, response, data, bytes, flags);
}

void CAssetHttpRequest::OnHttpResponse(CInetMsg* response, CChunkedBuffer* buffer) {
    if (!Claim())
        return;
    const uint32_t bytes = buffer->Bytes();
    if (!AcceptsBody(bytes))
        return FailClaimed(AssetHttpUnusable());
    void* body = nullptr;
    if (bytes) {
        body = MemAlloc(MEM_ARENA_DEFAULT, bytes, 0, false, __FILE__, __LINE__,
                        MEM_CATEGORY_ASSET_SERVICE, MEM_FLAG_MAY_FAIL);
        if (!body)
            return FailClaimed(AssetHttpUnusable());
        buffer->CopyOut(body, 0, bytes);
    }
    ReadChecksums(response);
    if (!m_loader) {
        m_body = body;
        m_bodyBytes = bytes;
    }
    uint32_t expected = REQUEST_STATE_READING;
    if (!m_state.compare_exchange_strong(expected, REQUEST_STATE_COMPLETE))
        ASSERT_ALWAYS("Invalid state for OnHttpResponse.");
    if (m_loader)
        m_loader->OnRequestComplete(body, bytes);
}

void CAssetHttpRequest::OnHttpError(const StsError& error) {
    if (Claim())
        FailClaimed(error);
}

// --- Single-file request ------------------------------------------------------------

CFileRequest::CFileRequest(uint32_t fileId, void* buffer, uint32_t size, IAssetHttpNotify* loader)
    : CRequestBase(loader), m_fileId(fileId), m_dest(static_cast<uint8_t*>(buffer)),
      m_expected(size) {}

bool CFileRequest::Cancel() {
    CCritSectScope hold(m_lock);
    if (m_state != REQUEST_STATE_PENDING)
        return false;
    m_dest = nullptr;
    m_state = REQUEST_STATE_CANCELLED;
    return true;
}

void* CFileRequest::TakeData(uint32_t* size) {
    ASSERT(m_state == REQUEST_STATE_COMPLETE);
    *size = 0;
    return nullptr;
}

void CFileRequest::TakePiece(const uint8_t* data, unsigned bytes) {
    const uint64_t offset = Received();
    if (m_dest && bytes && offset + bytes <= m_expected)
        MemCopy(m_dest + offset, data, bytes);
    CountReceived(bytes);
}

void CFileRequest::LogRefused(bool goodStatus, const uint8_t* data, unsigned bytes) const {
    if (goodStatus) {
        LogMsg(LOG_SEVERITY_ERROR, "HTTP request for 0x%08x served %u bytes but expected %u bytes",
               m_fileId, unsigned(std::min<uint64_t>(Received(), UINT32_MAX)), m_expected);
    } else if (bytes) {
        LogMsg(LOG_SEVERITY_ERROR, "CFileRequest::OnHttpData failed for 0x%08x: %.*s", m_fileId,
               int(bytes), reinterpret_cast<const char*>(data));
    } else {
        LogMsg(LOG_SEVERITY_ERROR, "CFileRequest::OnHttpData failed for 0x%08x", m_fileId);
    }
}

void CFileRequest::OnHttpData(CChunkedBuffer*, CInetMsg* response, const uint8_t* data,
                              unsigned bytes, unsigned flags) {
    {
        CCritSectScope hold(m_lock);
        if (m_state != REQUEST_STATE_PENDING)
            return;
        NoteStatus(response);
        const bool goodStatus = response->GetStatusCode() == 200;
        if (goodStatus)
            TakePiece(data, bytes);
        if (!(flags & HTTP_DATA_LAST))
            return;
        if (goodStatus && Received() == m_expected) {
            ReadChecksums(response);
            m_state = REQUEST_STATE_COMPLETE;
        } else {
            LogRefused(goodStatus, data, bytes);
            m_error = AssetHttpUnusable();
            m_state = REQUEST_STATE_FAILED;
        }
    }
    NotifyLoader();
}

void CFileRequest::OnHttpError(const StsError& error) {
    {
        CCritSectScope hold(m_lock);
        if (m_state != REQUEST_STATE_PENDING)
            return;
        m_error = error;
        m_state = REQUEST_STATE_FAILED;
    }
    NotifyLoader();
}

void CFileRequest::NotifyLoader() {
    if (!m_loader)
        return;
    if (m_state == REQUEST_STATE_COMPLETE)
        m_loader->OnRequestComplete(m_dest, m_expected);
    else
        m_loader->OnRequestFailed(m_error);
}

}  // namespace Asset::Http
