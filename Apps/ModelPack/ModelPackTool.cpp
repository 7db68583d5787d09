/*
 * Turns a text description into a model file, optionally with a glTF beside it, or into a folder
 * of files that hold the same description at older chunk versions. The argument count and the word
 * in third place select the mode. Reading and parsing come first in each mode, and the first step
 * that fails skips the rest. All steps share one error string, which is printed to stderr when the
 * exit code is 1.
 */
#include "Apps/ModelPack/ModelPack.h"
#include "Apps/ToolFiles.h"

#include <cstdio>
#include <cstring>
#include <fstream>

namespace {

bool ModelPackWriteFile(const char* path, const std::vector<uint8_t>& bytes, std::string* error) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A stream that failed to open fails this test too, so the open needs no check of its own.
    if (out.good())
        return true;
    *error = std::string("cannot write ") + path;
    return false;
}

// The description's file at older chunk versions, one file a variant in
// the folder (the old-version fuzz seeds).
bool ModelPackWriteOldVersions(const SModelPackDesc& desc, const std::string& folder, std::string* error) {
    std::vector<SModelPackVariant> variants;
    if (!ModelPackBuildOldVersions(desc, &variants, error))
        return false;
    // Stops at the first file that fails; those written before it stay in the folder.
    for (const SModelPackVariant& variant : variants) {
        if (!ModelPackWriteFile((folder + "/" + variant.name).c_str(), variant.image, error))
            return false;
    }
    return true;
}

}  // namespace

int ModelPackToolRun(int argc, char** argv) {
    // The usage text is the starting error, so arguments that fit no mode print it without a
    // branch of their own.
    std::string error = "usage: ModelPack <description> <out.modl> [--gltf <out.gltf|out.glb>]\n"
                        "       ModelPack <description> <folder> --old-versions";
    const bool withGltf = argc == 5 && std::strcmp(argv[3], "--gltf") == 0;
    const bool oldVersions = argc == 4 && std::strcmp(argv[3], "--old-versions") == 0;
    std::string text;
    SModelPackDesc desc;
    std::vector<uint8_t> image;
    bool written = (argc == 3 || withGltf || oldVersions) && ToolReadText(argv[1], &text, &error) &&
                   ModelPackParse(text, &desc, &error);
    if (written && oldVersions)
        written = ModelPackWriteOldVersions(desc, argv[2], &error);
    else if (written)
        written = ModelPackBuild(desc, &image, &error) && ModelPackWriteFile(argv[2], image, &error) &&
                  (!withGltf || ModelPackWriteGltfFile(desc, argv[4], &error));
    if (!written)
        std::fprintf(stderr, "ModelPack: %s\n", error.c_str());
    return written ? 0 : 1;
}
