/*
 * Turns the line-based text description of a content set into a ContentDesc, and prints a
 * demonstration description in the same syntax. ContentDescParse feeds numbered lines to a
 * CDescParser, whose Line picks a handler by the first word; the handlers read their arguments
 * from the shared stream m_words and append to the last build, or to that build's last manifest.
 * The order of lines thus carries the nesting. A build is checked as a whole only when the next
 * one starts or the text ends, so Finish has to follow the last Line. The first failure ends the
 * parse.
 */
#include "Apps/AssetContent/ContentDesc.h"

#include "Apps/AssetContent/ContentDemo.h"

#include "Services/Asset/AssetManifest.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

namespace {

// Holds the state of one parse. There is no separate "current build" or "current manifest": both
// are the back() of their vectors in m_desc, so a handler has to test for an empty vector before
// it appends.
class CDescParser {
public:
    CDescParser(const std::string& baseDir, ContentDesc* desc) : m_baseDir(baseDir), m_desc(desc) {}

    bool Line(unsigned number, const std::string& line);
    bool Finish();

private:
    bool Fail(const char* message);
    bool Number(uint32_t* value);
    bool FileId(uint32_t* value);
    bool BaseId(uint32_t* value);
    std::string Rest();
    std::string Path(const std::string& path) const;
    bool Content(ContentFile* file);
    bool CheckBuild(const ContentBuild& build);

    bool Program();
    bool Build();
    bool Exe();
    bool Manifest();
    bool File();
    bool Stream();

    std::string m_baseDir;
    ContentDesc* m_desc;
    // The words of the current line that no handler has read yet.
    std::istringstream m_words;
    unsigned m_line = 0;
};

bool CDescParser::Fail(const char* message) {
    // The result is always false, so callers can report and leave in one return statement.
    std::fprintf(stderr, "description line %u: %s\n", m_line, message);
    return false;
}

bool CDescParser::Number(uint32_t* value) {
    std::string word;
    if (!(m_words >> word))
        return Fail("a number is missing");
    char* end = nullptr;
    errno = 0;
    const unsigned long parsed = std::strtoul(word.c_str(), &end, 10);
    // strtoul takes "-1" and wraps it round, so the sign is tested on the word itself. *end
    // catches a tail as in "12x", errno a value too large for unsigned long, and the comparison
    // one that fits a 64-bit long only: 4294967295 passes, 4294967296 does not.
    if (word[0] == '-' || *end || errno || parsed > UINT32_MAX)
        return Fail("not a 32-bit number");
    *value = uint32_t(parsed);
    return true;
}

// File ids name versions in paths, where 0 is "no source version".
bool CDescParser::FileId(uint32_t* value) {
    if (!Number(value))
        return false;
    return *value ? true : Fail("file ids start at 1");
}

// The client keeps the reserved base ids in Local.dat alone and refuses
// manifests that name them.
bool CDescParser::BaseId(uint32_t* value) {
    if (!Number(value))
        return false;
    if (AssetManifestAcceptsBaseId(*value))
        return true;
    // The message lists the reserved ranges from the table that defines them; a range of a single
    // id prints as one number.
    std::string reserved;
    for (const AssetBaseIdRange& range : ASSET_RESERVED_BASE_IDS) {
        reserved += (reserved.empty() ? "" : ", ") + std::to_string(range.first);
        if (range.last != range.first)
            reserved += " to " + std::to_string(range.last);
    }
    // The joined string lives until the end of this statement and Fail prints it before returning,
    // so the pointer stays valid for long enough.
    return Fail(("base id " + std::to_string(*value) + " is reserved (" + reserved + ")").c_str());
}

// The rest of the line without the blanks around it.
std::string CDescParser::Rest() {
    std::string rest;
    std::getline(m_words >> std::ws, rest);
    // With nothing left to read, rest is empty, find_last_not_of gives npos, and npos + 1 is 0:
    // the erase then leaves an empty string, which callers report as missing.
    rest.erase(rest.find_last_not_of(" \t\r") + 1);
    return rest;
}

std::string CDescParser::Path(const std::string& path) const {
    // Only a leading slash makes a path absolute: with the base "/srv", "a/b" becomes "/srv/a/b".
    return path[0] == '/' ? path : m_baseDir + "/" + path;
}

// "path <path>" or "seed <seed> <size>".
bool CDescParser::Content(ContentFile* file) {
    std::string kind;
    m_words >> kind;
    // The path stays empty here, which is how ContentFileBytes later knows that the content is
    // generated.
    if (kind == "seed")
        return Number(&file->seed) && Number(&file->size);
    if (kind != "path")
        return Fail("expected \"path <path>\" or \"seed <seed> <size>\"");
    const std::string path = Rest();
    // An empty path must not get through, since it would mean generated content of size 0.
    if (path.empty())
        return Fail("the path is missing");
    file->path = Path(path);
    return true;
}

bool CDescParser::Program() {
    // Without a "program" line the default id of ContentDesc stays in force.
    if (!m_desc->builds.empty())
        return Fail("the program comes before the builds");
    return Number(&m_desc->programId);
}

bool CDescParser::Build() {
    // The earlier build is complete once a new one begins. It is checked before the push, while
    // back() still names it; m_line is already the new line, hence "before this line" in the
    // messages.
    if (!m_desc->builds.empty() && !CheckBuild(m_desc->builds.back()))
        return false;
    ContentBuild build;
    if (!Number(&build.buildId) || !FileId(&build.rootFileId))
        return false;
    for (const ContentBuild& earlier : m_desc->builds) {
        // An equal id is refused too, so build ids are unique. The writer relies on this order to
        // tell older versions from newer ones.
        if (earlier.buildId >= build.buildId)
            return Fail("builds are listed in ascending order");
    }
    m_desc->builds.push_back(build);
    return true;
}

bool CDescParser::Exe() {
    if (m_desc->builds.empty())
        return Fail("\"exe\" belongs to a build");
    ContentFile& exe = m_desc->builds.back().exe;
    // The text gives no base id for an executable. The writer recognizes the files to sign by this
    // one.
    exe.baseId = ASSET_BASE_ID_EXE;
    return FileId(&exe.fileId) && Content(&exe);
}

bool CDescParser::Manifest() {
    if (m_desc->builds.empty())
        return Fail("\"manifest\" belongs to a build");
    ContentSubManifest manifest;
    if (!BaseId(&manifest.baseId) || !FileId(&manifest.fileId))
        return false;
    // The name takes the rest of the line, so it may contain blanks and has to come after the
    // numbers.
    manifest.name = Rest();
    if (manifest.name.empty())
        return Fail("the manifest's name is missing");
    m_desc->builds.back().manifests.push_back(manifest);
    return true;
}

bool CDescParser::File() {
    if (m_desc->builds.empty() || m_desc->builds.back().manifests.empty())
        return Fail("\"file\" belongs to a manifest");
    ContentFile file;
    if (!BaseId(&file.baseId) || !FileId(&file.fileId) || !Content(&file))
        return false;
    m_desc->builds.back().manifests.back().files.push_back(file);
    return true;
}

bool CDescParser::Stream() {
    if (m_desc->builds.empty() || m_desc->builds.back().manifests.empty())
        return Fail("\"stream\" belongs to a manifest");
    uint32_t parent = 0, stream = 0;
    if (!BaseId(&parent) || !BaseId(&stream))
        return false;
    m_desc->builds.back().manifests.back().streams.emplace_back(parent, stream);
    return true;
}

bool CDescParser::Line(unsigned number, const std::string& line) {
    m_line = number;
    // The previous line normally leaves the stream at its end with the state bits set, and str()
    // does not reset them. Without clear() each later read would fail.
    m_words.clear();
    // Without a '#', find gives npos and substr keeps the whole line. A '#' inside a name or path
    // starts a comment as well.
    m_words.str(line.substr(0, line.find('#')));
    std::string keyword;
    // Blank lines and lines with only a comment are accepted.
    if (!(m_words >> keyword))
        return true;
    bool parsed = false;
    if (keyword == "program")
        parsed = Program();
    else if (keyword == "build")
        parsed = Build();
    else if (keyword == "exe")
        parsed = Exe();
    else if (keyword == "manifest")
        parsed = Manifest();
    else if (keyword == "file")
        parsed = File();
    else if (keyword == "stream")
        parsed = Stream();
    else
        return Fail("unknown keyword");
    std::string extra;
    // Names and paths have already used up the line, so this catches surplus words after numbers,
    // as in "build 14057 21057 x".
    if (parsed && m_words >> extra)
        return Fail("unexpected text at the end");
    return parsed;
}

// A build has an executable, and each base id names one file in it.
bool CDescParser::CheckBuild(const ContentBuild& build) {
    // FileId refuses 0, so 0 can only mean that no "exe" line set it.
    if (!build.exe.fileId)
        return Fail("the build before this line has no \"exe\"");
    // Manifests and files share one set: a file may not reuse a manifest's base id either.
    std::set<uint32_t> baseIds;
    for (const ContentSubManifest& manifest : build.manifests) {
        if (!baseIds.insert(manifest.baseId).second)
            return Fail("a base id occurs twice in the build before this line");
        for (const ContentFile& file : manifest.files) {
            if (!baseIds.insert(file.baseId).second)
                return Fail("a base id occurs twice in the build before this line");
        }
    }
    return true;
}

bool CDescParser::Finish() {
    ++m_line;
    if (m_desc->builds.empty())
        return Fail("the description lists no build");
    return CheckBuild(m_desc->builds.back());
}

}  // namespace

// Clears *desc first; after a failure it holds whatever was parsed up to that point.
bool ContentDescParse(const std::string& text, const std::string& baseDir, ContentDesc* desc) {
    *desc = ContentDesc();
    CDescParser parser(baseDir, desc);
    std::istringstream lines(text);
    std::string line;
    unsigned number = 0;
    while (std::getline(lines, line)) {
        if (!parser.Line(++number, line))
            return false;
    }
    return parser.Finish();
}

namespace {

constexpr unsigned s_demoFilesPerManifest = 150;

// Sizes from 200 bytes to a little over 4 KiB, spread by the file's index.
uint32_t DemoSize(unsigned index) {
    // The product wraps at 32 bits, which is well defined for unsigned. Index 0 gives 200, index 1
    // gives 200 + 3761 = 3961, index 2 gives 200 + 226 = 426; the largest possible size is 4199.
    return 200 + (index * 2654435761u) % 4000;
}

// One build: every third file of the newer build is a new version, with a
// new seed and a slightly different size.
void DemoBuild(std::ostringstream& out, uint32_t buildId, bool newer, const std::string& exe,
               const std::vector<ContentFile>& sharedFiles) {
    out << "build " << buildId << " " << (newer ? 21058 : 21057) << "\n";
    out << "exe 20001 " << exe << "\n";
    for (unsigned manifest = 0; manifest < 2; ++manifest) {
        // The manifests' file ids are 22001 and 22002 in the older build, 22003 and 22004 in the
        // newer: their records change, so their contents need new ids.
        out << "manifest " << 5001 + manifest << " " << 22001 + 2 * newer + manifest
            << " Demo data " << char('A' + manifest) << "\n";
        for (unsigned index = 0; index < s_demoFilesPerManifest; ++index) {
            const unsigned file = manifest * s_demoFilesPerManifest + index;
            // File 3 of the newer build gets file id 200003, seed 2 and 64 more bytes, while file
            // 4 keeps 100004, seed 1 and its size. Id, seed and size must change together, since
            // the writer refuses one file id with two contents.
            const bool changed = newer && file % 3 == 0;
            out << "file " << 10000 + file << " " << (changed ? 200000 : 100000) + file
                << " seed " << (changed ? 2 : 1) << " " << DemoSize(file) + (changed ? 64 : 0)
                << "\n";
        }
    }
    if (sharedFiles.empty())
        return;
    // Both builds list this manifest and its files under the same file ids, so the writer stores
    // them once.
    out << "manifest " << CONTENT_DEMO_INTERFACE_MANIFEST_ID << " " << CONTENT_DEMO_INTERFACE_MANIFEST_FILE_ID
        << " Interface\n";
    for (const ContentFile& file : sharedFiles)
        out << "file " << file.baseId << " " << file.fileId << " path " << file.path << "\n";
}

}  // namespace

std::string ContentDescDemoText(const std::string& exePath, const std::vector<ContentFile>& sharedFiles) {
    std::ostringstream out;
    out << "# Demonstration content: two builds; a third of the files change.\n";
    out << "program 101\n";
    const std::string exe = exePath.empty() ? std::string("seed 1 4096") : "path " + exePath;
    // The older build comes first, as the parser demands ascending ids.
    DemoBuild(out, 14057, false, exe, sharedFiles);
    DemoBuild(out, 14058, true, exe, sharedFiles);
    return out.str();
}
