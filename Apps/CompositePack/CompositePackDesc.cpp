// Reading composite descriptions: one statement a line, words apart, # to
// the end of a line a comment (the statements are listed in CompositePack.h).

#include "Apps/CompositePack/CompositePack.h"
#include "Apps/ToolFiles.h"

#include <cstdlib>
#include <sstream>

namespace {

using CompositePackWords = std::vector<std::string>;

// Tokens hold up to twelve letters and a two-digit number.
bool CompositePackTokenText(const std::string& word) {
    // The test is on length and alphabet only: 1 to 14 characters, lower-case letters and digits
    // in any order. Human_Male fails for its capitals and its underscore.
    if (word.empty() || word.size() > 14)
        return false;
    for (char c : word)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

// Takes exactly eight hex digits and leaves *value alone otherwise. The check comes before strtoul
// because strtoul would also accept a sign, leading blanks or 0x, and would stop quietly at the
// first bad character. FFC08060 gives alpha FF, red C0, green 80, blue 60.
bool CompositePackColor(const std::string& word, uint32_t* value) {
    if (word.size() != 8 || word.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    *value = uint32_t(std::strtoul(word.c_str(), nullptr, 16));
    return true;
}

// May leave *part half filled when it fails, so the caller passes a local and drops it.
bool CompositePackPartWords(const CompositePackWords& words, SCompositePackPart* part, std::string* fault) {
    uint32_t type = 0;
    if (words.size() < 4 || !ToolReadNumber(words[1], 14, &type) || !CompositePackTokenText(words[2]) ||
        !CompositePackColor(words[3], &part->color)) {
        *fault = "part <type 0..14> <token> <colour> [dyes <n>] [hide <flags>] [overlap]";
        return false;
    }
    part->type = type;
    part->token = words[2];
    // Options come in any order, and a repeated one overwrites the earlier. A number that is
    // absent or out of range fails its branch and falls to the last one, so "dyes 5" is reported
    // as an unknown option dyes.
    for (size_t i = 4; i < words.size(); ++i) {
        uint32_t value = 0;
        if (words[i] == "overlap") {
            part->overlap = true;
        } else if (words[i] == "dyes" && i + 1 < words.size() && ToolReadNumber(words[i + 1], 4, &value)) {
            part->dyes = value;
            // Steps over the number just read; otherwise the next turn would refuse it as an
            // option.
            ++i;
        } else if (words[i] == "hide" && i + 1 < words.size() && ToolReadNumber(words[i + 1], 0x3FFFF, &value)) {
            part->hideFlags = value;
            ++i;
        } else {
            *fault = "unknown part option " + words[i];
            return false;
        }
    }
    return true;
}

// Needs at least one word. Sets *fault without a line number, which the caller puts in front.
bool CompositePackStatement(const CompositePackWords& words, SCompositePackDesc* desc, std::string* fault) {
    const std::string& keyword = words[0];
    if (keyword == "ids") {
        // Zero is refused because firstFileId 0 means "no ids yet" to the final check in
        // CompositePackParse.
        if (words.size() != 2 || !ToolReadNumber(words[1], 0x7FFFFFFF, &desc->firstFileId) || !desc->firstFileId) {
            *fault = "ids <first file id>";
            return false;
        }
        return true;
    }
    if (keyword == "palette") {
        if (words.size() < 2) {
            *fault = "palette <content name>";
            return false;
        }
        desc->palette = words[1];
        // The name may hold blanks, so its words are joined again with one space each, however
        // many stood between them.
        for (size_t i = 2; i < words.size(); ++i)
            desc->palette += " " + words[i];
        return true;
    }
    if (keyword == "dyeground") {
        if (words.size() != 2 || !CompositePackColor(words[1], &desc->dyeGround)) {
            *fault = "dyeground <colour>";
            return false;
        }
        return true;
    }
    if (keyword == "race") {
        if (words.size() != 3 || !CompositePackTokenText(words[1])) {
            *fault = "race <token> <name>";
            return false;
        }
        desc->races.push_back({words[1], words[2], {}, {}});
        return true;
    }
    // Everything below belongs to a race. An unknown keyword ahead of the first race therefore
    // gets this message too.
    if (desc->races.empty()) {
        *fault = keyword + " before any race";
        return false;
    }
    SCompositePackRace& race = desc->races.back();
    if (keyword == "part") {
        SCompositePackPart part;
        if (!CompositePackPartWords(words, &part, fault))
            return false;
        // A token is unique within its race whatever the part's type, since variants pick parts by
        // token alone. Another race may use it again.
        for (const SCompositePackPart& other : race.parts)
            if (other.token == part.token) {
                *fault = "part " + part.token + " given twice";
                return false;
            }
        race.parts.push_back(part);
        return true;
    }
    if (keyword == "variant") {
        if (words.size() < 2 || !CompositePackTokenText(words[1])) {
            *fault = "variant <token> <part token>...";
            return false;
        }
        SCompositePackVariant variant{words[1], {}};
        // Only parts already read are known, so a variant must stand below the parts it names. One
        // with no parts is accepted.
        for (size_t i = 2; i < words.size(); ++i) {
            bool known = false;
            for (const SCompositePackPart& part : race.parts)
                known = known || part.token == words[i];
            if (!known) {
                *fault = "variant " + words[1] + " names no part " + words[i] + " of its race";
                return false;
            }
            variant.parts.push_back(words[i]);
        }
        race.variants.push_back(variant);
        return true;
    }
    *fault = "unknown statement " + keyword;
    return false;
}

}  // namespace

// Clears *desc first; after a failure it still holds the statements read before the bad line.
bool CompositePackParse(const std::string& text, SCompositePackDesc* desc, std::string* error) {
    *desc = SCompositePackDesc();
    std::istringstream lines(text);
    std::string line;
    for (unsigned number = 1; std::getline(lines, line); ++number) {
        // Without a # the position is npos and substr keeps the whole line.
        const size_t hash = line.find('#');
        std::istringstream in(line.substr(0, hash));
        CompositePackWords words;
        for (std::string word; in >> word;)
            words.push_back(word);
        // Blank and comment lines still count, so the reported numbers match the text.
        if (words.empty())
            continue;
        std::string fault;
        if (!CompositePackStatement(words, desc, &fault)) {
            *error = "line " + std::to_string(number) + ": " + fault;
            return false;
        }
    }
    // Checked after the last line, so ids may stand anywhere in the text, even below the races.
    if (!desc->firstFileId || desc->races.empty()) {
        *error = "the description needs ids and at least one race";
        return false;
    }
    return true;
}
