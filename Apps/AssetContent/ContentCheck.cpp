/*
 * Walks the folders of one program's content and compares each entry with what the other entries
 * say about it. File versions are the base: compressed files, deltas, signatures, build lines and
 * manifests are all held against the .raw data. A mismatch is printed and counted and the walk
 * goes on, so one run shows as many faults as it can reach. The counters in the checker are the
 * only state its methods share, and Summary turns them into the result at the end. The root
 * manifest is the exception, as it is set and released through global functions.
 */
#include "Apps/AssetContent/ContentCheck.h"

#include "Apps/AssetContent/ContentCodec.h"
#include "Apps/AssetContent/ContentWrite.h"
#include "Services/Asset/AssetManifest.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <vector>

namespace {

// Only plain decimal digits pass. strtoul by itself would skip leading blanks and accept a sign,
// so " 7" and "-1" are turned away by the test of the first character. The value is written even
// when the result is false, so callers must not use it then.
bool CheckNumber(const std::string& text, uint32_t* value) {
    if (text.empty() || text[0] < '0' || text[0] > '9')
        return false;
    char* end = nullptr;
    // strtoul sets errno on overflow but does not clear it on success. The comparison with
    // UINT32_MAX catches numbers such as 4294967296 where unsigned long has 64 bits.
    errno = 0;
    const unsigned long parsed = std::strtoul(text.c_str(), &end, 10);
    *value = uint32_t(parsed);
    return !*end && !errno && parsed <= UINT32_MAX;
}

// The names in a folder, sorted; none when it is missing.
std::vector<std::string> CheckNames(const std::string& folder) {
    std::vector<std::string> names;
    // With an error code the iterator does not throw for a folder that cannot be opened; it starts
    // at its end and the loop does not run.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    // A directory is read in no particular order. Sorting makes two runs over the same folder
    // print their faults in the same order.
    std::sort(names.begin(), names.end());
    return names;
}

// Lets unique_ptr give a pack file back through Release instead of delete. unique_ptr does not
// call this for a null pointer.
struct CheckPackRelease {
    void operator()(IPackFile* packFile) const { packFile->Release(); }
};
using CheckPackPtr = std::unique_ptr<IPackFile, CheckPackRelease>;

// m_folder is the folder of a single program, not the content root. The signer is borrowed and
// must outlive the checker; it may be null.
class CContentChecker {
public:
    CContentChecker(const std::string& folder, const CContentSigner* signer)
        : m_folder(folder), m_signer(signer) {}

    void CheckFiles();
    void CheckDeltas();
    void CheckSignatures();
    void CheckLines();
    void CheckBuildManifests();
    bool Summary() const;

private:
    void Fault(const std::string& text);
    bool Version(uint32_t fileId, ContentBytes* bytes);
    bool Sized(uint32_t fileId, uint32_t size, ContentBytes* bytes);
    CheckPackPtr Pack(uint32_t fileId, uint32_t size, uint32_t fileType);
    void CheckFile(uint32_t fileId);
    void CheckLine(const std::string& name);
    void CheckRoot(uint32_t fileId, uint32_t size);
    void CheckManifest(const RootManifestEntry& entry);
    void CheckRecord(const PackAssetManifestRecordV0& record);

    std::string m_folder;
    const CContentSigner* m_signer;
    // This alone decides the result; the counters below it are just printed.
    unsigned m_faults = 0;
    unsigned m_files = 0, m_deltas = 0, m_signatures = 0, m_lines = 0, m_records = 0;
};

// Returns nothing, so that other void methods can report and leave in one statement with "return
// Fault(...)".
void CContentChecker::Fault(const std::string& text) {
    std::fprintf(stderr, "fault: %s\n", text.c_str());
    ++m_faults;
}

// Reports the missing version itself, so a caller may simply return or go on when this is false.
bool CContentChecker::Version(uint32_t fileId, ContentBytes* bytes) {
    if (ContentReadFile(m_folder + "/files/" + std::to_string(fileId) + ".raw", bytes))
        return true;
    Fault("file " + std::to_string(fileId) + " is missing");
    return false;
}

// bytes is filled even when the size is wrong and the result is false.
bool CContentChecker::Sized(uint32_t fileId, uint32_t size, ContentBytes* bytes) {
    if (!Version(fileId, bytes))
        return false;
    if (bytes->size() == size)
        return true;
    Fault("file " + std::to_string(fileId) + " has " + std::to_string(bytes->size()) +
          " bytes, listed with " + std::to_string(size));
    return false;
}

// A version read as a pack file of the given type.
CheckPackPtr CContentChecker::Pack(uint32_t fileId, uint32_t size, uint32_t fileType) {
    ContentBytes bytes;
    if (!Sized(fileId, size, &bytes))
        return nullptr;
    // The empty case is tested first, so the type is read only from data that exists.
    if (bytes.empty() || PackFileGetType(uint32_t(bytes.size()), bytes.data()) != fileType) {
        Fault("file " + std::to_string(fileId) + " is not a manifest pack file");
        return nullptr;
    }
    return CheckPackPtr(PackFileCreateDefault(0, uint32_t(bytes.size()), bytes.data()));
}

// A version consists of three files: <id>.raw with the data, <id>.cmp with the compressed data and
// <id>.crc with two checksums as decimal text. Without all of them there is nothing to compare, so
// the check ends early.
void CContentChecker::CheckFile(uint32_t fileId) {
    ++m_files;
    const std::string name = m_folder + "/files/" + std::to_string(fileId);
    ContentBytes data, compressed, decoded, crcText;
    if (!Version(fileId, &data) || !ContentReadFile(name + ".cmp", &compressed) ||
        !ContentReadFile(name + ".crc", &crcText))
        return Fault("file " + std::to_string(fileId) + " is incomplete");
    const ContentChecksums checksums = ContentChecksumsOf(data, fileId);
    std::istringstream text(std::string(crcText.begin(), crcText.end()));
    uint32_t raw = 0, ext = 0;
    if (!(text >> raw >> ext) || raw != checksums.raw || ext != checksums.ext)
        Fault("the checksums of file " + std::to_string(fileId) + " do not match");
    // The expected size comes from the .raw file and no old version is given, as this is the data
    // compressed whole.
    if (!ContentDecompress(compressed, uint32_t(data.size()), nullptr, &decoded) || decoded != data)
        Fault("the compressed file " + std::to_string(fileId) + " does not decode to its data");
}

void CContentChecker::CheckFiles() {
    for (const std::string& name : CheckNames(m_folder + "/files")) {
        uint32_t fileId = 0;
        // For "12.raw" the number is "12" and the rest ".raw". Names with a number and another
        // suffix are passed over here, since CheckFile opens the .cmp and .crc files itself.
        const size_t dot = name.find('.');
        if (dot == std::string::npos || !CheckNumber(name.substr(0, dot), &fileId))
            Fault("unexpected file files/" + name);
        else if (name.substr(dot) == ".raw")
            CheckFile(fileId);
    }
}

void CContentChecker::CheckDeltas() {
    for (const std::string& name : CheckNames(m_folder + "/delta")) {
        ++m_deltas;
        // A delta is named <source>-<target>: "10-12" turns version 10 into version 12. A second
        // dash ends up in the target's text, where CheckNumber refuses it.
        const size_t dash = name.find('-');
        uint32_t source = 0, fileId = 0;
        ContentBytes old, data, delta, decoded;
        if (dash == std::string::npos || !CheckNumber(name.substr(0, dash), &source) ||
            !CheckNumber(name.substr(dash + 1), &fileId)) {
            Fault("unexpected file delta/" + name);
            continue;
        }
        if (!Version(source, &old) || !Version(fileId, &data) ||
            !ContentReadFile(m_folder + "/delta/" + name, &delta))
            continue;
        // The size is that of the new version, and the old version must be the same data the delta
        // was made against, or the decoded bytes differ.
        if (!ContentDecompress(delta, uint32_t(data.size()), &old, &decoded) || decoded != data)
            Fault("delta " + name + " does not decode to file " + std::to_string(fileId));
    }
}

void CContentChecker::CheckSignatures() {
    for (const std::string& name : CheckNames(m_folder + "/signature")) {
        ++m_signatures;
        uint32_t fileId = 0;
        ContentBytes data, signature;
        // The else chain gives at most one of these three faults for a signature, and Verify is
        // reached only with a signature of the right length.
        if (!CheckNumber(name, &fileId) || !Version(fileId, &data) ||
            !ContentReadFile(m_folder + "/signature/" + name, &signature))
            Fault("signature " + name + " names no file");
        else if (signature.size() != CONTENT_SIGNATURE_BYTES)
            Fault("signature " + name + " is not " + std::to_string(CONTENT_SIGNATURE_BYTES) + " bytes");
        else if (m_signer && !m_signer->Verify(data, signature))
            Fault("signature " + name + " does not verify with the key");
    }
}

// Counts listings, not distinct files: a file named by three manifests is counted and read three
// times. Only the size is compared here, and the data is dropped.
void CContentChecker::CheckRecord(const PackAssetManifestRecordV0& record) {
    ++m_records;
    ContentBytes data;
    Sized(record.fileId, record.size, &data);
}

void CContentChecker::CheckManifest(const RootManifestEntry& entry) {
    CheckPackPtr packFile = Pack(entry.fileId, entry.size, ASSET_MANIFEST_FOURCC);
    if (!packFile)
        return;
    AssetManifestFilter(packFile.get());
    // Declared after packFile, so it is destroyed first and the pack file is still there while the
    // manifest goes away.
    std::unique_ptr<Asset::MultiArchive::IManifest> manifest(ManifestCreate(packFile.get()));
    if (!manifest)
        return Fault("manifest " + std::to_string(entry.fileId) + " does not read back");
    for (uint32_t index = 0; index < manifest->GetRecordCount(); ++index)
        CheckRecord(manifest->GetRecords()[index]);
}

void CContentChecker::CheckRoot(uint32_t fileId, uint32_t size) {
    CheckPackPtr packFile = Pack(fileId, size, ASSET_ROOT_MANIFEST_FOURCC);
    if (!packFile)
        return;
    // The lookups below take no pack file; they work on the root manifest set here. It has to stay
    // set until the last CheckManifest is done, and is released before the next build line sets
    // its own.
    if (!RootManifestSet(packFile.get()))
        return Fault("root manifest " + std::to_string(fileId) + " does not read back");
    TFArray<uint32_t> baseIds;
    RootManifestGetIds(&baseIds);
    for (uint32_t baseId : baseIds) {
        RootManifestEntry entry;
        if (RootManifestFind(baseId, &entry))
            CheckManifest(entry);
    }
    RootManifestRelease();
}

// A latest-build line: the executable with its signature and the root
// manifest with everything it lists.
void CContentChecker::CheckLine(const std::string& name) {
    ++m_lines;
    ContentBytes bytes, exe, signature;
    if (!ContentReadFile(m_folder + "/" + name, &bytes))
        return Fault(name + " cannot be read");
    // Five decimal numbers separated by blanks; the build id is read only to get to the ones
    // behind it.
    std::istringstream text(std::string(bytes.begin(), bytes.end()));
    uint32_t buildId = 0, exeFileId = 0, exeSize = 0, rootFileId = 0, rootSize = 0;
    if (!(text >> buildId >> exeFileId >> exeSize >> rootFileId >> rootSize))
        return Fault(name + " does not hold five numbers");
    // Only the presence of the signature is checked here, as CheckSignatures looks at its length
    // and key. When the executable itself is missing or has the wrong size, the signature is not
    // looked for.
    if (Sized(exeFileId, exeSize, &exe) &&
        !ContentReadFile(m_folder + "/signature/" + std::to_string(exeFileId), &signature))
        Fault("the executable " + std::to_string(exeFileId) + " has no signature");
    CheckRoot(rootFileId, rootSize);
}

void CContentChecker::CheckLines() {
    // This line has to exist, while a missing build folder gives no names and so no fault.
    CheckLine("latest");
    for (const std::string& name : CheckNames(m_folder + "/build"))
        CheckLine("build/" + name);
}

void CContentChecker::CheckBuildManifests() {
    for (const std::string& name : CheckNames(m_folder + "/manifest")) {
        ContentBytes raw;
        if (!ContentReadFile(m_folder + "/manifest/" + name, &raw))
            continue;
        // The layout is a 4-byte count followed by that many records without a gap. The count is
        // read only when its four bytes are there, and the 64-bit product keeps a large count from
        // wrapping to a small size that happens to match. Past this test the loop below cannot run
        // over the end.
        const uint32_t count = raw.size() >= 4 ? NPackFile::PackReadU32(raw.data()) : 0;
        if (raw.size() < 4 || raw.size() != 4 + uint64_t(count) * sizeof(PackAssetManifestRecordV0)) {
            Fault("build manifest " + name + " does not hold its record count");
            continue;
        }
        for (uint32_t index = 0; index < count; ++index) {
            PackAssetManifestRecordV0 record;
            // The records begin at offset 4 and may not be aligned for their type, so each is
            // copied out instead of being read through a cast pointer.
            std::memcpy(&record, raw.data() + 4 + index * sizeof(record), sizeof(record));
            CheckRecord(record);
        }
    }
}

bool CContentChecker::Summary() const {
    std::printf("%u files, %u deltas, %u signatures, %u build lines, %u manifest records: %u faults\n",
                m_files, m_deltas, m_signatures, m_lines, m_records, m_faults);
    return !m_faults;
}

}  // namespace

// The checks can run in any order, but Summary must come last because it reads the counters they
// fill.
bool ContentCheck(const std::string& folder, uint32_t programId, const CContentSigner* signer) {
    CContentChecker checker(ContentProgramFolder(folder, programId), signer);
    checker.CheckFiles();
    checker.CheckDeltas();
    checker.CheckSignatures();
    checker.CheckLines();
    checker.CheckBuildManifests();
    return checker.Summary();
}
