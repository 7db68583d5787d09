// Reading art descriptions: one statement a line, words apart, # to the end
// of a line a comment (the statements are listed in ArtPack.h).

#include "Apps/ArtPack/ArtPack.h"
#include "Apps/ToolFiles.h"

#include "Services/File3/File.h"

#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>

namespace {

// The largest side of an image: art for the interface, not for the world.
constexpr uint32_t ARTPACK_MAX_SIDE = 4096;
// Coordinates stay well inside what a float holds exactly in whole pixels.
constexpr float ARTPACK_MAX_COORD = 65536.0f;

using ArtPackWords = std::vector<std::string>;

// Reads a whole word as a finite number of at most ARTPACK_MAX_COORD either way. The empty word
// needs its own test, because strtof would stop at its terminator and yield 0. The test of *end
// refuses trailing text, as in "12px".
bool ArtPackCoord(const std::string& word, float* value) {
    if (word.empty())
        return false;
    char* end = nullptr;
    const float number = std::strtof(word.c_str(), &end);
    if (*end || !std::isfinite(number) || std::fabs(number) > ARTPACK_MAX_COORD)
        return false;
    *value = number;
    return true;
}

// A coordinate that isn't negative; zero is allowed. A negative number has already been stored in
// *value when this returns false.
bool ArtPackLength(const std::string& word, float* value) {
    return ArtPackCoord(word, value) && *value >= 0;
}

// Exactly eight hex digits. The digits are checked first because strtoul alone would also take a
// sign, leading spaces or a 0x prefix; eight digits always fit 32 bits.
bool ArtPackColor(const std::string& word, uint32_t* value) {
    if (word.size() != 8 || word.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    *value = uint32_t(std::strtoul(word.c_str(), nullptr, 16));
    return true;
}

// Splits at the first x, so 256x128 gives width 256 and height 128. Zero sides are refused here.
bool ArtPackSize(const std::string& word, SArtPackImage* image) {
    const size_t x = word.find('x');
    return x != std::string::npos && ToolReadNumber(word.substr(0, x), ARTPACK_MAX_SIDE, &image->width) &&
           ToolReadNumber(word.substr(x + 1), ARTPACK_MAX_SIDE, &image->height) && image->width && image->height;
}

// The comma must be inside a single word: "3,4.5" is a point, while "3, 4.5" arrives as two words
// and fails.
bool ArtPackPoint(const std::string& word, SArtPackPoint* point) {
    const size_t comma = word.find(',');
    return comma != std::string::npos && ArtPackCoord(word.substr(0, comma), &point->x) &&
           ArtPackCoord(word.substr(comma + 1), &point->y);
}

// x y width height: the rectangle of the first four words after the keyword.
bool ArtPackRect(const ArtPackWords& words, SArtPackShape* shape) {
    // Reads words[1] to words[4] without a size check, so callers must test the word count first.
    return ArtPackCoord(words[1], &shape->x) && ArtPackCoord(words[2], &shape->y) &&
           ArtPackLength(words[3], &shape->width) && ArtPackLength(words[4], &shape->height);
}

// Five words are the least: the keyword, the colour and three points. Points start at words[2],
// hence the offset of 2 below.
bool ArtPackPolygon(const ArtPackWords& words, SArtPackShape* shape) {
    if (words.size() < 5 || !ArtPackColor(words[1], &shape->colors[0]))
        return false;
    shape->points.resize(words.size() - 2);
    for (size_t i = 2; i < words.size(); ++i) {
        if (!ArtPackPoint(words[i], &shape->points[i - 2]))
            return false;
    }
    return true;
}

// Fills the shape from its statement. In each branch the word count is tested first, and && then
// keeps the later indexes within the list. On failure the shape may be half filled, and
// ArtPackLine drops it.
bool ArtPackShape(const ArtPackWords& words, SArtPackShape* shape) {
    const std::string& keyword = words[0];
    const size_t count = words.size();
    if (keyword == "rect") {
        shape->kind = ARTPACK_SHAPE_RECT;
        return count == 6 && ArtPackRect(words, shape) && ArtPackColor(words[5], &shape->colors[0]);
    }
    if (keyword == "border") {
        shape->kind = ARTPACK_SHAPE_BORDER;
        return count == 7 && ArtPackRect(words, shape) && ArtPackLength(words[5], &shape->thickness) &&
               ArtPackColor(words[6], &shape->colors[0]);
    }
    if (keyword == "gradient") {
        shape->kind = ARTPACK_SHAPE_GRADIENT;
        return count == 7 && ArtPackRect(words, shape) && ArtPackColor(words[5], &shape->colors[0]) &&
               ArtPackColor(words[6], &shape->colors[1]);
    }
    if (keyword == "disc") {
        shape->kind = ARTPACK_SHAPE_DISC;
        return count == 5 && ArtPackCoord(words[1], &shape->x) && ArtPackCoord(words[2], &shape->y) &&
               ArtPackLength(words[3], &shape->radius) && ArtPackColor(words[4], &shape->colors[0]);
    }
    if (keyword == "ring") {
        shape->kind = ARTPACK_SHAPE_RING;
        return count == 6 && ArtPackCoord(words[1], &shape->x) && ArtPackCoord(words[2], &shape->y) &&
               ArtPackLength(words[3], &shape->radius) && ArtPackLength(words[4], &shape->thickness) &&
               ArtPackColor(words[5], &shape->colors[0]);
    }
    if (keyword == "polygon") {
        shape->kind = ARTPACK_SHAPE_POLYGON;
        // The number of points is open, so ArtPackPolygon checks the count itself.
        return ArtPackPolygon(words, shape);
    }
    return false;
}

constexpr const char ARTPACK_NOT_A_STATEMENT[] = "not a statement";

// An image statement; its file id must be new.
const char* ArtPackImageLine(const ArtPackWords& words, std::set<uint32_t>* fileIds, SArtPackDesc* desc) {
    SArtPackImage image;
    if (words.size() != 4 || !ToolReadNumber(words[1], ARCHIVE_FILE_ID_MAX, &image.fileId) || !image.fileId ||
        !ArtPackSize(words[2], &image))
        return ARTPACK_NOT_A_STATEMENT;
    // Done only after the whole statement has passed. insert reports false in second when the id
    // is already in the set.
    if (!fileIds->insert(image.fileId).second)
        return "a second image of that file id";
    image.name = words[3];
    desc->images.push_back(std::move(image));
    return nullptr;
}

// Null when the line is taken, else its fault.
const char* ArtPackLine(const ArtPackWords& words, std::set<uint32_t>* fileIds, SArtPackDesc* desc) {
    if (words[0] == "image")
        return ArtPackImageLine(words, fileIds, desc);
    SArtPackShape shape;
    // The statement is judged before its place: a misspelt keyword ahead of the first image is
    // reported as not a statement.
    if (!ArtPackShape(words, &shape))
        return ARTPACK_NOT_A_STATEMENT;
    if (desc->images.empty())
        return "a shape before the first image";
    desc->images.back().shapes.push_back(std::move(shape));
    return nullptr;
}

}  // namespace

bool ArtPackParse(const std::string& text, SArtPackDesc* desc, std::string* error) {
    *desc = SArtPackDesc();
    // Kept for the whole parse, so a repeated id is found however far apart the two images are.
    std::set<uint32_t> fileIds;
    std::stringstream lines(text);
    std::string line;
    for (uint32_t number = 1; std::getline(lines, line); ++number) {
        // Without a # find returns npos and substr keeps the whole line. The cut is made anywhere,
        // even inside a word.
        std::stringstream stream(line.substr(0, line.find('#')));
        ArtPackWords words;
        for (std::string word; stream >> word;)
            words.push_back(word);
        // Blank and comment lines are skipped but still counted, so the reported number matches
        // the text.
        const char* fault = words.empty() ? nullptr : ArtPackLine(words, &fileIds, desc);
        if (fault) {
            *error = "line " + std::to_string(number) + ": " + fault + ": " + line;
            // Parsing stops at the first fault, and *desc keeps the images read so far.
            return false;
        }
    }
    return true;
}
