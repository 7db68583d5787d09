/*
 * Turns a description file into a scene file and its pictures in a given folder. Everything is
 * parsed and encoded in memory before the first file is written, so a bad description leaves no
 * output files. The steps share one error text and stop at the first failure; the result is 0, 1
 * for a failure or 2 for wrong arguments.
 */
#include "Apps/CinemaPack/CinemaPack.h"
#include "Apps/ToolFiles.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// A file of the description: a plain name inside the output folder.
bool CinemaPackWriteFile(const std::string& folder, const SCinemaPackFile& file, std::string* error) {
    const std::filesystem::path name(file.name);
    // Both "../A.cinp" and "sub/A.cinp" have a parent path; "." and ".." have none and need their
    // own tests.
    if (name.empty() || name.has_parent_path() || name == "." || name == "..") {
        *error = "\"" + file.name + "\" is not a file name inside the output folder";
        return false;
    }
    std::ofstream out(std::filesystem::path(folder) / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.bytes.data()), std::streamsize(file.bytes.size()));
    if (!out)
        *error = "cannot write " + file.name;
    return bool(out);
}

}  // namespace

int CinemaPackToolRun(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: CinemaPack <description> <output folder>\n");
        return 2;
    }
    std::string text, error;
    SCinemaPackScene scene;
    std::vector<SCinemaPackFile> files;
    bool written = ToolReadText(argv[1], &text, &error) && CinemaPackParse(text, &scene, &error) &&
                   CinemaPackBuild(scene, &files, &error);
    std::error_code ignored;
    // A failure here is not reported at once: without the folder, opening the first file fails and
    // gives the message.
    std::filesystem::create_directories(argv[2], ignored);
    for (size_t i = 0; written && i < files.size(); ++i)
        written = CinemaPackWriteFile(argv[2], files[i], &error);
    if (!written) {
        std::fprintf(stderr, "CinemaPack: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    return 0;
}
