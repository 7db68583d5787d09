#pragma once
// The art pack writer: a small text description of images made of filled
// shapes (rectangles, outlines, gradients, discs, rings, polygons) to
// texture files ("ARGB 8888" DDS files with the whole mip chain), each at
// its own archive file id (docs/art-pack.md).

#include <cstdint>
#include <string>
#include <vector>

enum EArtPackShapeKind : uint8_t {
    ARTPACK_SHAPE_RECT,      // x, y, width, height
    ARTPACK_SHAPE_BORDER,    // the rectangle's outline, thickness pixels wide, inside it
    ARTPACK_SHAPE_GRADIENT,  // the rectangle, colours[0] on its top row to colours[1] on its bottom row
    ARTPACK_SHAPE_DISC,      // centre x, y and radius
    ARTPACK_SHAPE_RING,      // the disc's outer thickness pixels
    ARTPACK_SHAPE_POLYGON,   // points, even-odd filled
};

struct SArtPackPoint {
    float x = 0;
    float y = 0;
};

// Coordinates are in pixels from the image's top-left corner; a pixel's
// centre is at +0.5. Colours are AARRGGBB.
struct SArtPackShape {
    EArtPackShapeKind kind = ARTPACK_SHAPE_RECT;
    float x = 0;
    float y = 0;
    float width = 0;   // of a rectangle
    float height = 0;  // of a rectangle
    float radius = 0;  // of a disc or ring
    float thickness = 0;
    uint32_t colors[2] = {0, 0};
    std::vector<SArtPackPoint> points;
};

struct SArtPackImage {
    uint32_t fileId = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    std::string name;  // what the image is, for listings
    std::vector<SArtPackShape> shapes;
};

struct SArtPackDesc {
    std::vector<SArtPackImage> images;
};

// Lines (# starts a comment):
//   image <file id> <width>x<height> <name>   starts an image, transparent
//   rect <x> <y> <width> <height> <colour>
//   border <x> <y> <width> <height> <thickness> <colour>
//   gradient <x> <y> <width> <height> <top colour> <bottom colour>
//   disc <x> <y> <radius> <colour>
//   ring <x> <y> <radius> <thickness> <colour>
//   polygon <colour> <x>,<y> <x>,<y> <x>,<y> ...
// Shapes belong to the image above them and are drawn in their order, each
// over what is there (source over, its edges anti-aliased). False with the
// line and the fault in *error.
bool ArtPackParse(const std::string& text, SArtPackDesc* desc, std::string* error);

// The image's pixels, rows from the top, each pixel AARRGGBB.
void ArtPackDraw(const SArtPackImage& image, std::vector<uint32_t>* pixels);

// The texture file of the image.
bool ArtPackWriteImage(const SArtPackImage& image, std::vector<uint8_t>* out, std::string* error);

struct SArtPackFile {
    uint32_t fileId = 0;
    std::string name;
    std::vector<uint8_t> bytes;
};
// Every image's texture file at its file id.
bool ArtPackBuild(const SArtPackDesc& desc, std::vector<SArtPackFile>* files, std::string* error);

// ArtPack <description> <archive>: writes the files into the archive
// (created when missing).
int ArtPackToolRun(int argc, char** argv);
