#pragma once
// Content for the scripted content server: whole files (compressed with the
// program's codec, or raw) and deltas, each served with the checksums the
// client verifies.

#include "Services/Compress/CmpApi.h"
#include "Services/Crc/Crc.h"
#include "Tests/Peers/AssetTestServer.h"

#include <cstdint>
#include <string>

// The checksums of file as the content service sends them: the CRC-32C of
// the data, and the same continued over the file id's little-endian bytes.
inline void AssetTestChecksums(const std::string& file, uint32_t fileId, uint32_t* raw,
                               uint32_t* ext) {
    const uint8_t id[4] = {uint8_t(fileId), uint8_t(fileId >> 8), uint8_t(fileId >> 16),
                           uint8_t(fileId >> 24)};
    *raw = CrcCompute32C(0, file.data(), file.size());
    *ext = CrcCompute32C(*raw, id, sizeof(id));
}

// A reply of status 200 with body, carrying the checksums of file.
inline AssetTestReply AssetTestFileReply(const std::string& body, uint32_t fileId,
                                         const std::string& file) {
    AssetTestReply reply;
    reply.body = body;
    reply.checksums = true;
    AssetTestChecksums(file, fileId, &reply.crcRaw, &reply.crcExt);
    return reply;
}

// file compressed against old (empty: no old version).
inline std::string AssetTestCompress(const std::string& file, const std::string& old = {}) {
    std::string out(file.size(), '\0');
    unsigned bytes = 0;
    CmpCompress(out.data(), &bytes, file.data(), unsigned(file.size()),
                old.empty() ? nullptr : old.data(), unsigned(old.size()), 0);
    out.resize(bytes);
    return out;
}

inline std::string AssetTestFilePath(uint32_t programId, uint32_t srcFileId, uint32_t fileId) {
    return "/program/" + std::to_string(programId) + "/1/" + std::to_string(srcFileId) + "/" +
           std::to_string(fileId);
}

// Registers "/program/<pid>/1/0/<id>/compressed" (compressed, with checksums)
// and "/program/<pid>/1/0/<id>" (raw, with checksums) for the file.
inline void AssetTestServeFile(CAssetTestServer& s, uint32_t programId, uint32_t fileId,
                               const std::string& file) {
    const std::string path = AssetTestFilePath(programId, 0, fileId);
    s.Set(path + "/compressed", AssetTestFileReply(AssetTestCompress(file), fileId, file));
    s.Set(path, AssetTestFileReply(file, fileId, file));
}

// Registers "/program/<pid>/1/<src>/<id>" with the delta of file against
// srcFile.
inline void AssetTestServeDelta(CAssetTestServer& s, uint32_t programId, uint32_t srcFileId,
                                const std::string& srcFile, uint32_t fileId,
                                const std::string& file) {
    s.Set(AssetTestFilePath(programId, srcFileId, fileId),
          AssetTestFileReply(AssetTestCompress(file, srcFile), fileId, file));
}
