/*
 * Writes a content set into one folder per program: build lines, build manifests, file versions,
 * signatures and deltas. ContentWrite passes the builds in order to a CContentWriter, whose
 * AddBuild collects versions in memory and writes the build's own two files; WriteVersions then
 * writes each version once, with deltas between versions of one base id. Versions are keyed by
 * file id, so builds listing the same id share one. The latest line is written after everything
 * else. ContentSelect later changes that line from the files alone.
 */
#include "Apps/AssetContent/ContentWrite.h"

#include "Apps/AssetContent/ContentCodec.h"
#include "Services/Asset/AssetManifest.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>

namespace {

// Takes over the caller's reference: the pack file is released here and must not be used
// afterwards.
ContentBytes WriteSaved(IPackFile* packFile) {
    TFArray<uint8_t> saved;
    packFile->Save(&saved);
    packFile->Release();
    return ContentBytes(saved.begin(), saved.end());
}

// The five numbers of the latest-build line.
struct WriteLine {
    uint32_t buildId = 0, exeFileId = 0, exeSize = 0, rootFileId = 0, rootSize = 0;
};

// The order of the fields has to match WriteLineRead, which reads them back for ContentSelect.
std::string WriteLineText(const WriteLine& line) {
    std::ostringstream text;
    text << line.buildId << " " << line.exeFileId << " " << line.exeSize << " " << line.rootFileId
         << " " << line.rootSize << "\n";
    return text.str();
}

bool WriteLineRead(const std::string& path, WriteLine* line) {
    ContentBytes bytes;
    if (!ContentReadFile(path, &bytes))
        return false;
    std::istringstream text(std::string(bytes.begin(), bytes.end()));
    if (text >> line->buildId >> line->exeFileId >> line->exeSize >> line->rootFileId >>
        line->rootSize)
        return true;
    std::fprintf(stderr, "%s does not hold five numbers\n", path.c_str());
    return false;
}

// The raw build manifest: a record count, then the records.
bool WriteBuildManifest(const std::string& path, const std::vector<PackAssetManifestRecordV0>& records) {
    ContentBytes raw(4);
    NPackFile::PackWriteU32(raw.data(), uint32_t(records.size()));
    // The records go out exactly as they lie in memory, so the layout of the struct is the file
    // format. The file takes 4 bytes plus the record size times the count.
    const auto* bytes = reinterpret_cast<const uint8_t*>(records.data());
    raw.insert(raw.end(), bytes, bytes + records.size() * sizeof(PackAssetManifestRecordV0));
    return ContentWriteFile(path, raw.data(), raw.size());
}

// Collects the versions of all builds. AddBuild has to run for the builds from oldest to newest,
// then WriteVersions and WriteLatest.
class CContentWriter {
public:
    CContentWriter(const CContentSigner& signer, const std::string& folder)
        : m_signer(signer), m_folder(folder) {}

    bool AddBuild(const ContentBuild& build);
    bool WriteVersions() const;
    bool WriteLatest() const { return ContentWriteText(m_folder + "/latest", m_lastLine); }

private:
    struct Version {
        uint32_t baseId;
        uint32_t buildId;  // the build that introduced it
        ContentBytes bytes;
    };

    uint32_t VersionBuild(uint32_t fileId, uint32_t buildId) const;
    bool Add(uint32_t baseId, uint32_t fileId, uint32_t buildId, ContentBytes bytes);
    bool AddPack(uint32_t baseId, uint32_t fileId, uint32_t buildId, IPackFile* packFile);
    bool AddFile(const ContentFile& file, uint32_t buildId);
    bool AddManifest(const ContentSubManifest& manifest, uint32_t buildId,
                     std::vector<PackAssetManifestRecordV0>* buildRecords);
    bool WriteVersion(uint32_t fileId, const Version& version) const;
    bool WriteDeltas(const std::vector<uint32_t>& fileIds) const;

    // Held by reference, so the signer has to outlive the writer.
    const CContentSigner& m_signer;
    std::string m_folder;
    // By file id. Entries are only added, never changed or removed.
    std::map<uint32_t, Version> m_versions;
    std::map<uint32_t, std::vector<uint32_t>> m_history;  // base id -> file ids, oldest first
    // The line of the build added last, which becomes the latest one.
    std::string m_lastLine;
};

// A manifest stores the build it was made for. When a later build lists the same manifest file id,
// making it with the first build's number gives the same bytes again, where the later number could
// make Add refuse it. The demonstration set's shared manifest is made for 14057 in both builds.
uint32_t CContentWriter::VersionBuild(uint32_t fileId, uint32_t buildId) const {
    const auto found = m_versions.find(fileId);
    return found == m_versions.end() ? buildId : found->second.buildId;
}

// A file id names one content: a later build may list it again unchanged.
bool CContentWriter::Add(uint32_t baseId, uint32_t fileId, uint32_t buildId, ContentBytes bytes) {
    const auto found = m_versions.find(fileId);
    if (found == m_versions.end()) {
        // Only a new file id enters the history, so each list is free of duplicates and follows
        // the order of the builds.
        m_history[baseId].push_back(fileId);
        m_versions.emplace(fileId, Version{baseId, buildId, std::move(bytes)});
        return true;
    }
    // The base id has to match as well: one file id cannot serve two base ids even with equal
    // bytes.
    if (found->second.baseId == baseId && found->second.bytes == bytes)
        return true;
    std::fprintf(stderr, "file id %u is listed with two different contents\n", fileId);
    return false;
}

// A manifest saved as a file; null when its records do not fit a pack file.
bool CContentWriter::AddPack(uint32_t baseId, uint32_t fileId, uint32_t buildId, IPackFile* packFile) {
    if (packFile)
        return Add(baseId, fileId, buildId, WriteSaved(packFile));
    std::fprintf(stderr, "manifest file %u does not fit a pack file\n", fileId);
    return false;
}

bool CContentWriter::AddFile(const ContentFile& file, uint32_t buildId) {
    ContentBytes bytes;
    // The content is read or generated anew for each build that lists it, which lets Add compare
    // it with the stored version.
    return ContentFileBytes(file, &bytes) && Add(file.baseId, file.fileId, buildId, std::move(bytes));
}

bool CContentWriter::AddManifest(const ContentSubManifest& manifest, uint32_t buildId,
                                 std::vector<PackAssetManifestRecordV0>* buildRecords) {
    std::vector<PackAssetManifestRecordV0> records;
    for (const ContentFile& file : manifest.files) {
        if (!AddFile(file, buildId))
            return false;
        // The bytes were moved into m_versions, so the size is taken from there. The entry exists
        // because AddFile succeeded.
        records.push_back({file.baseId, file.fileId, uint32_t(m_versions.at(file.fileId).bytes.size())});
    }
    // The build's list covers the files of its manifests, but neither the manifests themselves nor
    // the executable.
    buildRecords->insert(buildRecords->end(), records.begin(), records.end());
    std::vector<PackAssetManifestStreamV0> streams;
    for (const auto& [parent, stream] : manifest.streams)
        streams.push_back({parent, stream});
    // The manifest comes after its files because its records hold their sizes.
    return AddPack(manifest.baseId, manifest.fileId, buildId,
                   AssetManifestCreate(VersionBuild(manifest.fileId, buildId), records.data(),
                                       uint32_t(records.size()), streams.data(),
                                       uint32_t(streams.size())));
}

bool CContentWriter::AddBuild(const ContentBuild& build) {
    if (!AddFile(build.exe, build.buildId))
        return false;
    std::vector<PackAssetManifestRecordV0> buildRecords;
    std::vector<RootManifestEntry> entries;
    for (const ContentSubManifest& manifest : build.manifests) {
        if (!AddManifest(manifest, build.buildId, &buildRecords))
            return false;
        const uint32_t size = uint32_t(m_versions.at(manifest.fileId).bytes.size());
        // The entry borrows the name's characters from the build. The loop variable has to remain
        // a reference: with a copy, the pointer would dangle before RootManifestCreate reads it.
        entries.push_back({manifest.baseId, manifest.fileId, size, 0, manifest.name.c_str()});
    }
    // The root manifest comes last because its entries need the sizes of the saved sub-manifests.
    if (!AddPack(ASSET_BASE_ID_ROOT_MANIFEST, build.rootFileId, build.buildId,
                 RootManifestCreate(VersionBuild(build.rootFileId, build.buildId), entries.data(),
                                    uint32_t(entries.size()))))
        return false;

    const std::string id = std::to_string(build.buildId);
    if (!WriteBuildManifest(m_folder + "/manifest/" + id, buildRecords))
        return false;
    const WriteLine line{build.buildId, build.exe.fileId,
                         uint32_t(m_versions.at(build.exe.fileId).bytes.size()), build.rootFileId,
                         uint32_t(m_versions.at(build.rootFileId).bytes.size())};
    // Each build replaces the line of the one before.
    m_lastLine = WriteLineText(line);
    return ContentWriteText(m_folder + "/build/" + id, m_lastLine);
}

bool CContentWriter::WriteVersion(uint32_t fileId, const Version& version) const {
    const std::string name = m_folder + "/files/" + std::to_string(fileId);
    // A null second argument compresses the content on its own, without an older version.
    const ContentBytes compressed = ContentCompress(version.bytes, nullptr);
    const ContentChecksums checksums = ContentChecksumsOf(version.bytes, fileId);
    if (!ContentWriteFile(name + ".raw", version.bytes.data(), version.bytes.size()) ||
        !ContentWriteFile(name + ".cmp", compressed.data(), compressed.size()) ||
        !ContentWriteText(name + ".crc", std::to_string(checksums.raw) + " " +
                                             std::to_string(checksums.ext) + "\n"))
        return false;
    // Only executables are signed, and the signature covers the raw bytes, not the compressed
    // ones.
    if (version.baseId != ASSET_BASE_ID_EXE)
        return true;
    ContentBytes signature;
    return m_signer.Sign(version.bytes, &signature) &&
           ContentWriteFile(m_folder + "/signature/" + std::to_string(fileId), signature.data(),
                            signature.size());
}

// A delta from every older version to every newer one.
bool CContentWriter::WriteDeltas(const std::vector<uint32_t>& fileIds) const {
    // File ids 10, 11 and 12 give "10-11", "10-12" and "11-12"; n versions make n * (n - 1) / 2
    // deltas. A base id with a single version gets none.
    for (size_t newer = 1; newer < fileIds.size(); ++newer) {
        const ContentBytes& target = m_versions.at(fileIds[newer]).bytes;
        for (size_t older = 0; older < newer; ++older) {
            const ContentBytes delta = ContentCompress(target, &m_versions.at(fileIds[older]).bytes);
            const std::string name = m_folder + "/delta/" + std::to_string(fileIds[older]) + "-" +
                                     std::to_string(fileIds[newer]);
            if (!ContentWriteFile(name, delta.data(), delta.size()))
                return false;
        }
    }
    return true;
}

bool CContentWriter::WriteVersions() const {
    for (const auto& [fileId, version] : m_versions) {
        if (!WriteVersion(fileId, version))
            return false;
    }
    for (const auto& [baseId, fileIds] : m_history) {
        if (!WriteDeltas(fileIds))
            return false;
    }
    return true;
}

}  // namespace

std::string ContentProgramFolder(const std::string& folder, uint32_t programId) {
    return folder + "/" + std::to_string(programId);
}

bool ContentWrite(const ContentDesc& desc, const CContentSigner& signer, const std::string& folder) {
    const std::string programFolder = ContentProgramFolder(folder, desc.programId);
    std::error_code error;
    // Refusing an existing folder keeps files of an earlier set from mixing with the new ones.
    // With the error argument exists does not throw; it returns false when the check fails, and a
    // later write then reports the trouble.
    if (std::filesystem::exists(programFolder, error)) {
        std::fprintf(stderr, "%s exists already; remove it first\n", programFolder.c_str());
        return false;
    }
    CContentWriter writer(signer, programFolder);
    for (const ContentBuild& build : desc.builds) {
        if (!writer.AddBuild(build))
            return false;
    }
    // The deltas need all versions, so this waits until the last build is added.
    return writer.WriteVersions() && writer.WriteLatest();
}

bool ContentSelect(const std::string& folder, uint32_t programId, uint32_t buildId) {
    const std::string programFolder = ContentProgramFolder(folder, programId);
    WriteLine latest, selected;
    if (!WriteLineRead(programFolder + "/latest", &latest) ||
        !WriteLineRead(programFolder + "/build/" + std::to_string(buildId), &selected))
        return false;
    // Only the root manifest changes; build id and executable stay those of the latest line. With
    // the demonstration set, selecting 14057 leaves 14058 and executable 20001 in place and turns
    // root file 21058 into 21057. Selecting 14058 again restores the line.
    latest.rootFileId = selected.rootFileId;
    latest.rootSize = selected.rootSize;
    return ContentWriteText(programFolder + "/latest", WriteLineText(latest));
}
