/*
 * Routes asset calls by path: a path that yields an archive file id goes to the multi-archive
 * layer, while writes and deletes on other paths go to plain disk files. A load runs through a
 * reference-counted CAssetPcHandle. If its archive read fails and the file's version is known, the
 * handle resets itself and a CHttpLoader fills the same buffer over HTTP, after which completion
 * writes the bytes back to the archive. AssetPcInitialize has to run first, because it installs
 * the functions and starts the worker on which retries run.
 */
#include "Services/Asset/AssetPc.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Log.h"
#include "Services/Asset/MultiArchive.h"
#include "Services/File3/File.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace Asset {

// --- Handle ---------------------------------------------------------------------

// A file without a known version cannot be fetched.
void CAssetPcHandle::OnLoadFailed(const char16_t* path) {
    // The loader reports its last failure here too; by then the source is HTTP, so the base class
    // ends the load instead of starting another fetch.
    if (m_source != ASSET_PC_SOURCE_ARCHIVE || !m_fileId)
        return CLoadRecord::OnLoadFailed(path);
    LogMsg(LOG_SEVERITY_ERROR, "Failed to load file 0x%08x:0x%08x from archive", m_baseId,
           m_fileId);
    // The handle must be idle and its source changed before Start, since the request may end, and
    // call back into this handle, before Start returns.
    Reset();
    m_source = ASSET_PC_SOURCE_HTTP;
    CHttpLoader::Start(this, m_fileId);
}

void CAssetPcHandle::OnComplete() {
    // Bytes that came from an archive are not written again; a fetched file is stored under both
    // its base id and its file id.
    if (m_source == ASSET_PC_SOURCE_HTTP && !FileWritesDisallowed())
        MultiArchiveWrite(m_baseId, m_fileId, GetSize(), GetBuffer());
}

// --- HTTP loader ------------------------------------------------------------------

CHttpLoader::CHttpLoader(CLoadRecord* handle, uint32_t fileId)
    : m_fileId(fileId), m_handle(handle) {
    // This reference keeps the handle and its record alive across all attempts, even if the caller
    // lets go; the destructor gives it back.
    m_handle->AddRef();
    m_retry.callback = Retry;
    m_retry.data = this;
}

CHttpLoader::~CHttpLoader() {
    if (m_request)
        m_request->Release();
    m_handle->Release();
}

// Nobody keeps the new loader's pointer: it deletes itself on success, on cancellation or after
// the last failure.
void CHttpLoader::Start(CLoadRecord* handle, uint32_t fileId) {
    (new CHttpLoader(handle, fileId))->Attempt();
}

void CHttpLoader::Retry(void* loader) {
    static_cast<CHttpLoader*>(loader)->Attempt();
}

// The request may end (and this loader with it) before the creator returns.
void CHttpLoader::Attempt() {
    if (!LoadRecordBegin(m_handle)) {
        delete this;  // cancelled meanwhile
        return;
    }
    ++m_attempts;
    // The previous attempt's request is released here rather than in Fail, which may run inside a
    // callback of that same request.
    if (m_request)
        m_request->Release();
    m_request = nullptr;
    // Nothing may touch a member after this call, as the loader may be gone. The request pointer
    // has to be stored before completion is reported, because OnRequestComplete reads the
    // checksums through it.
    AssetHttpRequestFile(m_fileId, m_handle->GetBuffer(), m_handle->GetSize(), this, &m_request);
}

void CHttpLoader::OnRequestComplete(void* data, uint32_t size) {
    uint32_t crcRaw = 0;
    uint32_t crcExt = 0;
    // A reply without checksums counts as a failed attempt just like one whose checksums do not
    // match.
    if (!m_request->GetChecksums(&crcRaw, &crcExt) ||
        !AssetChecksumsAccept(data, size, m_fileId, crcRaw, crcExt)) {
        LogMsg(LOG_SEVERITY_ERROR, "Download of 0x%08x failed its checksums", m_fileId);
        StsError error;
        StsErrorInit(&error, ASSET_HTTP_ERROR_UNUSABLE);
        return Fail(error);
    }
    LoadRecordComplete(m_handle);
    delete this;
}

void CHttpLoader::OnRequestFailed(const StsError& error) {
    Fail(error);
}

void CHttpLoader::Fail(const StsError& error) {
    LogMsg(LOG_SEVERITY_ERROR, "Download failed for 0x%08x with error %u:%u:%u:%u", m_fileId,
           unsigned(error.code), error.server, error.module, unsigned(error.line));
    // Attempt has already counted the current try, so with a limit of 5 the failures of tries 1 to
    // 4 queue another and the fifth falls through.
    if (m_attempts < ASSET_PC_DOWNLOAD_ATTEMPTS) {
        LogMsg(LOG_SEVERITY_ERROR, "Retrying download of 0x%08x (%u / %u)", m_fileId, m_attempts,
               unsigned(ASSET_PC_DOWNLOAD_ATTEMPTS));
        // Reset must precede queueing: the worker may run Attempt at once, and that begins the
        // record anew. After queueing, the loader may already be deleted.
        m_handle->Reset();
        AssetWorkQueue(&m_retry);
        return;
    }
    char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
    MakeArchiveFileIdPath(m_fileId, path);
    m_handle->OnLoadFailed(path);
    delete this;
}

}  // namespace Asset

// --- Back-end functions -------------------------------------------------------------

namespace {

bool AssetPcGetInfo(const char16_t* path, uint32_t* size) {
    *size = 0;
    const uint32_t baseId = ExtractArchiveFileId(path, nullptr);
    bool current = false;
    return baseId && MultiArchiveFileExists(baseId, size, &current);
}

void AssetPcLoad(const char16_t* path, uint32_t size, void* buffer, ILoadNotify* notify,
                 ILoadHandle** handleOut) {
    auto* handle = new Asset::CAssetPcHandle(buffer, size, notify);
    // A new handle starts with no references. With handleOut set and no id in the path, the count
    // goes 1, 2 and back to 1, which is the caller's.
    handle->AddRef();  // held until the load has started
    if (handleOut) {
        handle->AddRef();
        *handleOut = handle;
    }
    // Only stream 0 is stored.
    const uint32_t baseId = ExtractArchiveFileId(path, &handle->m_stream);
    handle->m_baseId = baseId;
    if (!baseId) {
        ASSERT_ALWAYS("File-load issue failed.");
        return handle->Release();
    }
    uint32_t fileSize = 0;
    bool current = false;
    const bool exists = MultiArchiveFileExists(baseId, &fileSize, &current);
    // The id stays 0 when no version is known, which later stops OnLoadFailed from fetching. It is
    // set before the read starts because a failure needs it.
    MultiArchiveGetFileId(baseId, &handle->m_fileId);
    if (exists) {
        handle->m_source = Asset::ASSET_PC_SOURCE_ARCHIVE;
        MultiArchiveLoad(baseId, 0, handle);
    } else {
        LogMsg(LOG_SEVERITY_ERROR, "File 0x%08x:0x%08x wasn't cached.", baseId, handle->m_fileId);
        ASSERT_ALWAYS("Missing file.");
    }
    handle->Release();
}

// A new file is the user's alone.
FILE* AssetPcCreateDisk(const char16_t* path) {
    char systemPath[ENV_SYSTEM_PATH_BYTES];
    if (!EnvGetSystemPath(path, systemPath, sizeof(systemPath)))
        return nullptr;
    // The mode applies when the file is created; an existing file is emptied but keeps its
    // permissions.
    const int descriptor = open(systemPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return nullptr;
    FILE* file = fdopen(descriptor, "wb");
    // Once fdopen succeeds the stream owns the descriptor; until then it must be closed by hand.
    if (!file)
        close(descriptor);
    return file;
}

bool AssetPcWriteDisk(const char16_t* path, uint32_t size, const void* data) {
    FILE* file = AssetPcCreateDisk(path);
    if (!file) {
        LogMsg(LOG_SEVERITY_ERROR, u"Failed to open '%s' for write.", path);
        return false;
    }
    const bool written = fwrite(data, 1, size, file) == size;
    // Buffered bytes may reach the disk only at fclose, so its result counts as well. It runs even
    // after a short write, so the stream is not leaked.
    const bool closed = fclose(file) == 0;
    if (written && closed)
        return true;
    LogMsg(LOG_SEVERITY_ERROR, u"Failed to write '%s'.", path);
    return false;
}

bool AssetPcWrite(const char16_t* path, uint32_t size, const void* data) {
    if (FileWritesDisallowed())
        return false;
    // The path gives a single id, so it serves as both base id and file id.
    if (const uint32_t baseId = ExtractArchiveFileId(path, nullptr))
        return MultiArchiveWrite(baseId, baseId, size, data);
    return AssetPcWriteDisk(path, size, data);
}

bool AssetPcDelete(const char16_t* path) {
    if (FileWritesDisallowed())
        return false;
    if (const uint32_t baseId = ExtractArchiveFileId(path, nullptr))
        return MultiArchiveDelete(baseId);
    return DiskFileDelete(path);
}

}  // namespace

void AssetPcInitialize() {
    AssetWorkInitialize();
    // AssetSetBackend asserts on slots that are already filled, so a repeated call must skip it.
    if (!AssetBackendIs(AssetPcLoad))
        AssetSetBackend(AssetPcGetInfo, AssetPcLoad, AssetPcWrite, AssetPcDelete);
}
