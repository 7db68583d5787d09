#include "Apps/ModelPack/ModelPack.h"
#include "Apps/ToolFiles.h"

#include <cstdio>
#include <cstring>
#include <fstream>

namespace {

bool ModelPackWriteFile(const char* path, const std::vector<uint8_t>& bytes, std::string* error) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (out.good())
        return true;
    *error = std::string("cannot write ") + path;
    return false;
}

}  // namespace

int ModelPackToolRun(int argc, char** argv) {
    std::string error = "usage: ModelPack <description> <out.modl> [--gltf <out.gltf|out.glb>]";
    const bool withGltf = argc == 5 && std::strcmp(argv[3], "--gltf") == 0;
    std::string text;
    SModelPackDesc desc;
    std::vector<uint8_t> image;
    const bool written = (argc == 3 || withGltf) && ToolReadText(argv[1], &text, &error) &&
                         ModelPackParse(text, &desc, &error) && ModelPackBuild(desc, &image, &error) &&
                         ModelPackWriteFile(argv[2], image, &error) &&
                         (!withGltf || ModelPackWriteGltfFile(desc, argv[4], &error));
    if (!written)
        std::fprintf(stderr, "ModelPack: %s\n", error.c_str());
    return written ? 0 : 1;
}
