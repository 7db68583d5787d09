// Reading font descriptions: one statement a line, words apart, # to the end
// of a line a comment.
//   file <font file name>
//   fallback <ranges> <face>
//   font <set> <step> <key> <key> <value> <width>x<height> <face> <ranges>
//   font <set> <step> <font name> <value> <width>x<height> <face> <ranges>
// Ranges are standard range indices: "all", or a list like 0-4,9. Keys and
// values are numbers (decimal or 0x hex) or words of up to four characters,
// taken as their character codes, first in the low byte.

#include "Apps/FontCompiler/FontCompiler.h"
#include "Apps/ToolFiles.h"

#include "Engine/Font/FontFile.h"
#include "Services/Token/Token.h"

#include <cstdlib>
#include <sstream>

namespace {

bool FontDescWord(const std::string& word, uint32_t* value) {
    if (!word.empty() && word[0] >= '0' && word[0] <= '9')
        return ToolReadNumber(word, UINT32_MAX, value);
    if (word.empty() || word.size() > 4)
        return false;
    *value = 0;
    for (size_t i = 0; i < word.size(); ++i)
        *value |= uint32_t(uint8_t(word[i])) << (8 * i);
    return true;
}

bool FontDescRanges(const std::string& word, std::vector<uint32_t>* ranges) {
    ranges->clear();
    if (word == "all") {
        for (uint32_t r = 0; r < FONT_RANGE_COUNT; ++r)
            ranges->push_back(r);
        return true;
    }
    std::stringstream items(word);
    std::string item;
    while (std::getline(items, item, ',')) {
        const size_t dash = item.find('-');
        uint32_t first = 0;
        uint32_t last = 0;
        if (!ToolReadNumber(item.substr(0, dash), FONT_RANGE_COUNT - 1, &first) ||
            !ToolReadNumber(dash == std::string::npos ? item : item.substr(dash + 1), FONT_RANGE_COUNT - 1, &last) ||
            last < first)
            return false;
        for (uint32_t r = first; r <= last; ++r)
            ranges->push_back(r);
    }
    return !ranges->empty();
}

bool FontDescCellSize(const std::string& word, SFontCompilerFont* font) {
    const size_t x = word.find('x');
    return x != std::string::npos && ToolReadNumber(word.substr(0, x), 255, &font->cellWidth) &&
           ToolReadNumber(word.substr(x + 1), 255, &font->cellHeight) && font->cellWidth && font->cellHeight;
}

// A font name: letters and underscores; its token keeps the first 12.
bool FontDescName(const std::string& word, uint32_t key[2]) {
    if (word.empty() ||
        word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_") != std::string::npos)
        return false;
    const Token64 token = Token64FromStr(word.c_str());
    key[0] = uint32_t(token);
    key[1] = uint32_t(token >> 32);
    return true;
}

// The key words, one font name or two words, and where the value follows.
bool FontDescKey(const std::vector<std::string>& words, SFontCompilerFont* font, size_t* next) {
    if (words.size() == 8) {
        *next = 4;
        return FontDescName(words[3], font->key);
    }
    *next = 5;
    return words.size() == 9 && FontDescWord(words[3], &font->key[0]) && FontDescWord(words[4], &font->key[1]);
}

bool FontDescFont(const std::vector<std::string>& words, SFontCompilerFont* font) {
    size_t at = 0;
    if (!FontDescKey(words, font, &at))
        return false;
    font->face = words[at + 2];
    return ToolReadNumber(words[1], 255, &font->languageSet) && ToolReadNumber(words[2], 255, &font->sizeStep) &&
           FontDescWord(words[at], &font->value) && FontDescCellSize(words[at + 1], font) &&
           FontDescRanges(words[at + 3], &font->ranges);
}

bool FontDescLine(const std::vector<std::string>& words, SFontCompilerDesc* desc) {
    if (words[0] == "file" && words.size() == 2) {
        desc->fileName = words[1];
        return true;
    }
    if (words[0] == "fallback" && words.size() == 3) {
        SFontCompilerFallback fallback;
        fallback.face = words[2];
        desc->fallbacks.push_back(fallback);
        return FontDescRanges(words[1], &desc->fallbacks.back().ranges);
    }
    SFontCompilerFont font;
    if (words[0] != "font" || !FontDescFont(words, &font))
        return false;
    desc->fonts.push_back(font);
    return true;
}

}  // namespace

bool FontCompilerParse(const std::string& text, SFontCompilerDesc* desc, std::string* error) {
    *desc = SFontCompilerDesc();
    std::stringstream lines(text);
    std::string line;
    for (uint32_t number = 1; std::getline(lines, line); ++number) {
        std::stringstream stream(line.substr(0, line.find('#')));
        std::vector<std::string> words;
        for (std::string word; stream >> word;)
            words.push_back(word);
        if (!words.empty() && !FontDescLine(words, desc)) {
            *error = "line " + std::to_string(number) + ": not a statement: " + line;
            return false;
        }
    }
    return true;
}
