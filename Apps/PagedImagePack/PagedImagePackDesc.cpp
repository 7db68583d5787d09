// The description: one record a line, fields separated by spaces; empty
// lines and text after '#' are skipped (PagedImagePack.h lists the records).

#include "Apps/PagedImagePack/PagedImagePack.h"

#include "Engine/Services/PagedImage/PagedImageData.h"

#include <cstdlib>
#include <sstream>

namespace {

// The minus sign is refused by hand because strtoull accepts it and wraps the value round. Base 0
// lets the prefix decide: 0x10 is 16 and 010 is 8. *value is left alone on failure.
bool PagedImagePackNumber(const std::string& text, int base, uint32_t* value) {
    if (text.empty() || text[0] == '-')
        return false;
    char* end = nullptr;
    const unsigned long long parsed = strtoull(text.c_str(), &end, base);
    // *end is not zero when text is left over, as in "12x". A number too big for strtoull comes
    // back as its largest value, so the range test catches that too.
    if (*end || parsed > UINT32_MAX)
        return false;
    *value = uint32_t(parsed);
    return true;
}

bool PagedImagePackFourcc(const std::string& text, uint32_t* fourcc) {
    static const std::pair<const char*, uint32_t> kFormats[] = {
        {"RGBA", PAGED_IMAGE_FOURCC_RGBA},
        {"DXT1", PAGED_IMAGE_FOURCC_DXT1},
        {"DXT5", PAGED_IMAGE_FOURCC_DXT5},
        {"DDS", PAGED_IMAGE_FOURCC_R32F},
    };
    for (const auto& [name, value] : kFormats) {
        if (text == name) {
            *fourcc = value;
            return true;
        }
    }
    return PagedImagePackNumber(text, 0, fourcc);  // any other fourcc as a number
}

bool PagedImagePackPageLine(const std::vector<std::string>& fields, SPagedImagePackPage* page) {
    // The count of six includes the word "page" itself, so a name with a space in it makes a
    // seventh field and is refused.
    if (fields.size() != 6 || !PagedImagePackNumber(fields[1], 10, &page->layer) ||
        !PagedImagePackNumber(fields[2], 10, &page->x) || !PagedImagePackNumber(fields[3], 10, &page->y))
        return false;
    const std::string& kind = fields[4];
    if (kind == "name") {
        // Each byte becomes one UTF-16 unit, which keeps ASCII names as they are.
        page->filename.assign(fields[5].begin(), fields[5].end());
        return true;
    }
    page->solid = kind == "solid";
    page->writeFile = kind == "file";
    // All eight digits are required, so FF00FF is refused and not read as a colour with alpha 0.
    return (page->solid || page->writeFile) && fields[5].size() == 8 && PagedImagePackNumber(fields[5], 16, &page->color);
}

// Needs at least one field; PagedImagePackParse skips empty lines before calling.
bool PagedImagePackLine(const std::vector<std::string>& fields, SPagedImagePackTable* table) {
    const std::string& record = fields[0];
    if (record == "version")
        return fields.size() == 2 && PagedImagePackNumber(fields[1], 10, &table->version) &&
               table->version < PAGED_IMAGE_VERSIONS;
    if (record == "flags")
        return fields.size() == 2 && PagedImagePackNumber(fields[1], 0, &table->flags);
    if (record == "layer") {
        SPagedImagePackLayer layer;
        if (fields.size() != 4 || !PagedImagePackNumber(fields[1], 10, &layer.width) ||
            !PagedImagePackNumber(fields[2], 10, &layer.height) || !PagedImagePackFourcc(fields[3], &layer.fourcc))
            return false;
        table->layers.push_back(layer);
        return true;
    }
    if (record == "page") {
        SPagedImagePackPage page;
        if (!PagedImagePackPageLine(fields, &page))
            return false;
        // The layer number is not compared with the layers here, so a page line may come before
        // its layer line.
        table->pages.push_back(page);
        return true;
    }
    return false;
}

}  // namespace

bool PagedImagePackParse(const std::string& text, SPagedImagePackTable* table, std::string* error) {
    *table = {};
    std::istringstream lines(text);
    std::string line;
    for (unsigned number = 1; std::getline(lines, line); ++number) {
        // Without a '#', find returns npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::vector<std::string> fields;
        for (std::string word; words >> word;)
            fields.push_back(word);
        if (fields.empty())
            continue;
        if (!PagedImagePackLine(fields, table)) {
            *error = "line " + std::to_string(number) + ": cannot read \"" + line + "\"";
            // The table keeps the records read before the bad line.
            return false;
        }
    }
    return true;
}
