#pragma once
// The composite data writer: a small text description of the parts of a
// few races (skin patches, faces, hair styles, ears, beards, armour pieces)
// and their ready-made appearances, written as the composite data file
// (archive file 154681, chunk 'comp') with the generated meshes (model
// files of Apps/ModelPack) and the colour, normal and dye-mask textures
// (shapes drawn by Apps/ArtPack) of every part, each at its own archive
// file id (docs/composite-data.md).

#include <cstdint>
#include <string>
#include <vector>

struct SCompositePackPart {
    unsigned type = 0;        // composite type 0..14
    std::string token;        // its name token
    uint32_t color = 0;       // AARRGGBB of the base texture
    unsigned dyes = 0;        // dye masks 0..4 (channel n dyed where mask n covers)
    uint32_t hideFlags = 0;
    bool overlap = false;     // a second (overlap) mesh
};

struct SCompositePackVariant {
    std::string token;
    std::vector<std::string> parts;  // part tokens of the race
};

struct SCompositePackRace {
    std::string token;  // race/sex token
    std::string name;
    std::vector<SCompositePackPart> parts;
    std::vector<SCompositePackVariant> variants;
};

struct SCompositePackDesc {
    uint32_t firstFileId = 0;  // the generated files take ids from here on
    std::vector<SCompositePackRace> races;
    // The content colour palette every race's skin, skin pattern, eye and
    // hair colours are chosen from (none: those colours stay unset).
    std::string palette;
    // AARRGGBB painted where a part's dye masks cover: the ground the
    // content's dye palette colours its swatches from, so a dyed channel
    // shows the dye's swatch colour (0: the part's own colour stays there).
    uint32_t dyeGround = 0;
    // Model description lines appended to the races' skeleton: the clips of
    // its animation bank (the demonstration set's, Apps/AnimPack/Anims).
    std::string skeletonClips;
};

// Lines (# starts a comment):
//   ids <first file id>
//   palette <content name of a colour palette>
//   dyeground <colour>
//   race <token> <name>
//   part <type> <token> <colour> [dyes <n>] [hide <flags>] [overlap]
//   variant <token> <part token>...
// Parts and variants belong to the race above them; a variant names parts
// of its race. False with the line and the fault in *error.
bool CompositePackParse(const std::string& text, SCompositePackDesc* desc, std::string* error);

struct SCompositePackFile {
    uint32_t fileId = 0;
    std::string name;  // a file name that says what it is
    std::vector<uint8_t> bytes;
};

inline constexpr uint32_t COMPOSITE_PACK_DATA_FILE_ID = 154681;
// The material pack the parts' meshes name (the content set adds it): opaque,
// its texture 0 the composite's colour texture.
inline constexpr uint32_t COMPOSITE_PACK_PART_MATERIAL_FILE_ID = 154682;
inline constexpr uint32_t COMPOSITE_PACK_VERSION = 14;
// The region grid of the one blit rectangle set: 4 x 4 cells of 128 pixels
// at the top left of the composite texture.
inline constexpr unsigned COMPOSITE_PACK_CELL = 128;

// The composite data file (chunk 'comp' at version) followed by every
// skeleton, mesh and texture file it names; parts that ask for the same
// mesh or texture share one file.
bool CompositePackBuild(const SCompositePackDesc& desc, uint32_t version, std::vector<SCompositePackFile>* files,
                        std::string* error);

// The texture file of an image of format (DXT5, DXTA or 3DC) with its mip
// chain, from AARRGGBB pixels.
bool CompositePackEncodeTexture(const std::vector<uint32_t>& pixels, uint32_t width, uint32_t height,
                                unsigned format, std::vector<uint8_t>* out, std::string* error);

// CompositePack <description> <archive> [--version <n>]: writes the files
// into the archive (created when missing).
int CompositePackToolRun(int argc, char** argv);
