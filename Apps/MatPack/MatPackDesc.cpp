// Reading a pack description: lines of words (includes and variables
// expanded first), then blocks by keyword, each closed by "end".

#include "Apps/MatPack/MatPack.h"

#include "Kits/D3d9/D3d9Names.h"
#include "Kits/D3d9/D3d9ShaderAsm.h"
#include "Kits/D3d9/D3d9ShaderProgram.h"
#include "Services/Compress/CmpApi.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <strings.h>

namespace {

// The description is depth 0, so files at depths 1 to 8 can be read and an include inside the
// eighth fails. This also ends a file that includes itself.
constexpr unsigned MATPACK_INCLUDE_DEPTH = 8;

std::string MatPackWhere(const std::string& file, unsigned number) {
    return (file.empty() ? "" : file + " ") + "line " + std::to_string(number);
}

// One line that survived the lexer. An asm line has raw and no words; any other line has at least
// one word, which is why the parser may read words[0] once isAsm is ruled out.
struct SMatPackLine {
    std::string file;   // empty: the description itself
    unsigned number = 0;
    std::string where;  // "line N" or "<file> line N"
    std::string raw;    // asm lines
    std::vector<std::string> words;
    bool isAsm = false;
};

// --- Lines ------------------------------------------------------------------

class CMatPackLexer {
public:
    // One lexer serves the description and all its includes, so they share m_vars: a variable set
    // in an included file is known to the lines after the include.
    CMatPackLexer(const std::string& folder, FMatPackReadFile readFile)
        : m_folder(folder), m_readFile(readFile) {}

    // Appends the lines of one text to *lines, with included files spliced in at the place of
    // their include line. Blank lines, comments and set lines are dropped but still counted, so
    // the numbers in messages match the file.
    bool Lex(const std::string& text, const std::string& file, unsigned depth,
             std::vector<SMatPackLine>* lines, std::string* error) {
        unsigned number = 0;
        bool inAsm = false;
        // The bound includes text.size(), so a text ending in a newline yields one more empty
        // line, which is dropped outside asm. After a last line without a newline, at becomes size
        // + 1 and the loop ends.
        for (size_t at = 0; at <= text.size();) {
            size_t end = text.find('\n', at);
            if (end == std::string::npos)
                end = text.size();
            SMatPackLine line;
            line.file = file;
            line.number = ++number;
            line.where = MatPackWhere(file, number);
            line.raw = text.substr(at, end - at);
            at = end + 1;
            // Assembly is passed on by line, blank lines included, and "#", quotes, set and
            // include have no meaning in it. AsmFault depends on this: line n of the source is the
            // nth line after "asm".
            if (inAsm) {
                inAsm = !IsEndAsm(line.raw);
                line.isAsm = inAsm;
                if (!inAsm)
                    line.words.push_back("endasm");
                else if (!ExpandAsm(&line, error))
                    return false;
                lines->push_back(line);
                continue;
            }
            if (!Split(line.raw, &line.words))
                return Fail(error, line.where + ": unterminated string");
            // Expansion runs before the keywords are looked at, so "set B $A" stores what A holds
            // now and a later change of A leaves B as it is. A line whose only word is an empty
            // variable vanishes.
            if (!Expand(&line, error))
                return false;
            if (line.words.empty())
                continue;
            if (line.words[0] == "set") {
                if (line.words.size() < 2)
                    return Fail(error, line.where + ": set needs a name");
                // "set X" with no values is allowed and makes $X expand to nothing. A second set
                // of the same name replaces the first.
                m_vars[line.words[1]].assign(line.words.begin() + 2, line.words.end());
                continue;
            }
            if (line.words[0] == "include") {
                if (!Include(line, depth, lines, error))
                    return false;
                continue;
            }
            // The "asm" line itself is kept as an ordinary line; raw lines begin with the next
            // one.
            inAsm = line.words[0] == "asm";
            lines->push_back(line);
        }
        return true;
    }

    // Returns false so that a caller can report and leave in one statement.
    static bool Fail(std::string* error, const std::string& text) {
        *error = text;
        return false;
    }

private:
    // Blanks and a carriage return around the word are ignored, so files with CRLF line ends work.
    // Anything else on the line, even a comment, makes it assembly.
    static bool IsEndAsm(const std::string& raw) {
        const size_t first = raw.find_first_not_of(" \t\r");
        const size_t last = raw.find_last_not_of(" \t\r");
        return first != std::string::npos && raw.compare(first, last + 1 - first, "endasm") == 0;
    }

    // Words split at space; "..." is one word; # starts a comment.
    static bool Split(const std::string& raw, std::vector<std::string>* words) {
        // A quoted word keeps its quotes, which is how Text later tells a quoted text from a bare
        // word. There are no escapes: the next quote closes the word, and "#" inside the quotes is
        // plain text.
        for (size_t i = 0; i < raw.size();) {
            const char c = raw[i];
            if (c == '#')
                break;
            if (c == ' ' || c == '\t' || c == '\r') {
                ++i;
                continue;
            }
            if (c == '"') {
                const size_t close = raw.find('"', i + 1);
                if (close == std::string::npos)
                    return false;
                words->push_back(raw.substr(i, close + 1 - i));
                i = close + 1;
                continue;
            }
            size_t end = i;
            while (end < raw.size() && raw[end] != ' ' && raw[end] != '\t' && raw[end] != '\r' &&
                   raw[end] != '#')
                ++end;
            words->push_back(raw.substr(i, end - i));
            i = end;
        }
        return true;
    }

    // Replaces whole words only: the name is everything after "$", and one variable may become
    // several words or none. With "set F 1 2", the line "samplers $F" becomes the three words
    // samplers, 1 and 2. A lone "$" stays.
    bool Expand(SMatPackLine* line, std::string* error) const {
        std::vector<std::string> out;
        for (const std::string& word : line->words) {
            if (word.size() < 2 || word[0] != '$') {
                out.push_back(word);
                continue;
            }
            auto found = m_vars.find(word.substr(1));
            if (found == m_vars.end())
                return Fail(error, line->where + ": unknown variable " + word);
            // The stored words were expanded when they were set, so they are not scanned again and
            // no loop of variables can arise.
            out.insert(out.end(), found->second.begin(), found->second.end());
        }
        line->words = out;
        return true;
    }

    // $NAME in assembly: the variable's words joined by spaces.
    bool ExpandAsm(SMatPackLine* line, std::string* error) const {
        // Unlike Expand, this finds names inside a word: letters, digits and underscores after
        // "$". With "set R 3", "mov r$R, c0" becomes "mov r3, c0". A "$" with no name after it is
        // copied as it is.
        std::string out;
        const std::string& raw = line->raw;
        for (size_t i = 0; i < raw.size();) {
            size_t end = i + 1;
            // The uint8_t cast matters, as isalnum is undefined for the negative values a plain
            // char can hold.
            while (raw[i] == '$' && end < raw.size() && (isalnum(uint8_t(raw[end])) || raw[end] == '_'))
                ++end;
            if (raw[i] != '$' || end == i + 1) {
                out += raw[i++];
                continue;
            }
            auto found = m_vars.find(raw.substr(i + 1, end - i - 1));
            if (found == m_vars.end())
                return Fail(error, line->where + ": unknown variable " + raw.substr(i, end - i));
            for (size_t k = 0; k < found->second.size(); ++k)
                out += (k ? " " : "") + found->second[k];
            i = end;
        }
        line->raw = out;
        return true;
    }

    // Paths are taken from the description's folder at every depth, not from the folder of the
    // including file. The reader may be null, which counts as a file that cannot be read.
    bool Include(const SMatPackLine& line, unsigned depth, std::vector<SMatPackLine>* lines,
                 std::string* error) {
        if (line.words.size() != 2)
            return Fail(error, line.where + ": include needs one file");
        if (depth >= MATPACK_INCLUDE_DEPTH)
            return Fail(error, line.where + ": includes nest too deep");
        std::string text;
        const std::string& name = line.words[1];
        if (!m_readFile || !m_readFile(m_folder + name, &text))
            return Fail(error, line.where + ": cannot read " + name);
        return Lex(text, name, depth + 1, lines, error);
    }

    std::string m_folder;
    FMatPackReadFile m_readFile;
    std::map<std::string, std::vector<std::string>> m_vars;
};

// --- Values -----------------------------------------------------------------

bool MatPackNumber(const std::string& word, uint64_t max, uint64_t* value) {
    // Base 0 lets strtoull take decimal, 0x hexadecimal and octal with a leading 0. The minus sign
    // is handled here because strtoull would accept it and wrap at 64 bits. max must be a power of
    // two less one, as it also serves as the field's mask.
    const bool negative = !word.empty() && word[0] == '-';
    const char* text = word.c_str() + (negative ? 1 : 0);
    // Refuses an empty word, a lone "-" and a second sign, which strtoull would otherwise take.
    if (!*text || *text == '-' || *text == '+')
        return false;
    char* end = nullptr;
    errno = 0;
    // errno is cleared first because strtoull sets it only on overflow, and a stale value would
    // fail a good number.
    const unsigned long long parsed = strtoull(text, &end, 0);
    if (*end || errno)
        return false;
    // For max 0xFF, -1 gives 0xFF and -128 gives 0x80, while -129 is refused because 128 exceeds
    // max / 2. "-0" is refused too.
    if (negative) {
        // Two's complement of the field's width: -1 is all ones.
        if (parsed == 0 || parsed - 1 > max / 2)
            return false;
        *value = (max - parsed + 1) & max;
        return true;
    }
    if (parsed > max)
        return false;
    *value = parsed;
    return true;
}

// Accepts what strtof accepts, provided that it uses up the whole word. *value is written even
// when the result is false, so the caller must drop it then.
bool MatPackFloat(const std::string& word, float* value) {
    char* end = nullptr;
    *value = strtof(word.c_str(), &end);
    return !word.empty() && !*end;
}

// A state's number from its name (with or without the prefix), or a number.
bool MatPackStateNumber(const std::string& name, bool render, uint32_t* number) {
    // A number is tried before the names, with a limit of 63 for render states and 31 for sampler
    // states, the range the mask words of a state block can hold.
    uint64_t value = 0;
    const uint32_t count = render ? 64 : 32;
    if (MatPackNumber(name, count - 1, &value)) {
        *number = uint32_t(value);
        return true;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const char* full = render ? D3dNameRenderState(D3DRENDERSTATETYPE(i))
                                  : D3dNameSamplerState(D3DSAMPLERSTATETYPE(i));
        if (!full)
            continue;
        // Skips the prefix up to the first underscore, so D3DRS_FILLMODE, FILLMODE and fillmode
        // all find state 8. This relies on every name in the tables having an underscore.
        const char* bare = strchr(full, '_') + 1;
        if (!strcasecmp(name.c_str(), full) || !strcasecmp(name.c_str(), bare)) {
            *number = i;
            return true;
        }
    }
    return false;
}

// Turns each sequence of one to three bytes into one UTF-16 unit. The lead byte gives the top bits
// and each following byte six more: 0xC3 0xA9 becomes 3 << 6 | 0x29 = 0xE9.
std::u16string MatPackWide(const std::string& utf8) {
    std::u16string out;
    for (size_t i = 0; i < utf8.size();) {
        const uint8_t c = uint8_t(utf8[i]);
        const unsigned extra = c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        uint32_t code = extra == 2 ? c & 0x0F : extra == 1 ? c & 0x1F : c;
        // The bound on i + k keeps a sequence cut off at the end of the text from reading past it.
        for (unsigned k = 1; k <= extra && i + k < utf8.size(); ++k)
            code = code << 6 | (uint8_t(utf8[i + k]) & 0x3F);
        out += char16_t(code);
        i += 1 + extra;
    }
    return out;
}

// --- Blocks -----------------------------------------------------------------

class CMatPackParser {
public:
    CMatPackParser(const std::vector<SMatPackLine>& lines, const std::string& folder,
                   FMatPackReadFile readFile, SMatPack* pack, std::string* error)
        : m_lines(lines), m_folder(folder), m_readFile(readFile), m_pack(pack), m_error(error) {}

    // Takes the opening line of each block; the block's own function then reads up to and
    // including its "end". Chunk runs before the body because it stores the version that
    // PassCapacity, Effect and Tool look at.
    bool Run() {
        while (m_at < m_lines.size()) {
            const SMatPackLine& line = m_lines[m_at++];
            const std::string& key = line.words[0];
            bool ok;
            if (key == "grmt")
                ok = Chunk(line, 'G', 4, &m_pack->hasGr, &m_pack->gr.version) && Gr();
            else if (key == "dx9s")
                ok = Chunk(line, 'D', 10, &m_pack->hasDx9, &m_pack->dx9.version) && Dx9();
            else if (key == "tool")
                ok = Chunk(line, 'T', 3, &m_pack->hasTool, &m_pack->tool.version) && Tool();
            else if (key == "chunk")
                ok = Raw(line);
            else
                ok = Fail(line, "unknown block " + key);
            if (!ok)
                return false;
        }
        return true;
    }

private:
    bool Fail(const SMatPackLine& line, const std::string& what) {
        *m_error = line.where + ": " + what;
        return false;
    }

    // The next line of the block, or false at "end" (or at the end of the
    // text: an error).
    bool Next(const SMatPackLine** line, bool* failed) {
        // back() is valid because a block function runs only after its opening line was taken, so
        // there is at least one line. The message names the last line of the text.
        if (m_at >= m_lines.size()) {
            *failed = true;
            *m_error = m_lines.back().where + ": missing end";
            return false;
        }
        *line = &m_lines[m_at++];
        // isAsm is tested first since raw assembly lines have no words. In a shader block such
        // lines are used up by Asm and do not get here.
        if ((*line)->isAsm || (*line)->words[0] == "endasm") {
            *failed = true;
            *m_error = (*line)->where + ": asm outside a shader";
            return false;
        }
        // False with *failed still unset is the normal end of a block. Callers therefore test
        // failed after their loop to tell "end" from an error.
        return (*line)->words[0] != "end";
    }

    // Counts the values after the keyword, so the keyword itself makes up the + 1.
    bool Count(const SMatPackLine& line, size_t count) {
        return line.words.size() == count + 1 ||
               Fail(line, line.words[0] + " needs " + std::to_string(count) + " value" +
                              (count == 1 ? "" : "s"));
    }

    // Tests the index itself, so it can be called without Count for fields of varying length.
    bool Value(const SMatPackLine& line, size_t index, uint64_t max, uint64_t* value) {
        if (index >= line.words.size())
            return Fail(line, line.words[0] + " needs a value");
        return MatPackNumber(line.words[index], max, value) ||
               Fail(line, "bad number " + line.words[index]);
    }

    template <typename T>
    bool One(const SMatPackLine& line, T* field) {
        uint64_t value = 0;
        // ~T(0) is an int for the narrow types, and the outer cast brings it back to the field's
        // maximum: 255 for uint8_t, so 256 is refused and -1 is stored as 255.
        if (!Count(line, 1) || !Value(line, 1, T(~T(0)), &value))
            return false;
        *field = T(value);
        return true;
    }

    bool Words(const SMatPackLine& line, size_t from, std::vector<uint32_t>* words) {
        // A repeated field replaces the earlier list instead of adding to it, and a field with no
        // values leaves it empty.
        words->clear();
        for (size_t i = from; i < line.words.size(); ++i) {
            uint64_t value = 0;
            if (!Value(line, i, 0xFFFFFFFF, &value))
                return false;
            words->push_back(uint32_t(value));
        }
        return true;
    }

    bool Text(const SMatPackLine& line, std::string* text) {
        if (!Count(line, 1))
            return false;
        const std::string& word = line.words[1];
        // Split hands out a word that starts with a quote only together with its closing quote, so
        // cutting one character at each end is enough. An empty text "" passes.
        if (word.size() < 2 || word.front() != '"')
            return Fail(line, line.words[0] + " needs a quoted text");
        *text = word.substr(1, word.size() - 2);
        return true;
    }

    bool Wide(const SMatPackLine& line, std::u16string* text) {
        std::string utf8;
        if (!Text(line, &utf8))
            return false;
        *text = MatPackWide(utf8);
        return true;
    }

    bool Floats(const SMatPackLine& line, float (&value)[4]) {
        if (!Count(line, 4))
            return false;
        // Values are stored as they are read, so a bad third number leaves the first two changed;
        // the whole parse fails then.
        for (size_t i = 0; i < 4; ++i) {
            if (!MatPackFloat(line.words[i + 1], &value[i]))
                return Fail(line, "bad number " + line.words[i + 1]);
        }
        return true;
    }

    bool Unknown(const SMatPackLine& line) { return Fail(line, "unknown field " + line.words[0]); }

    bool Chunk(const SMatPackLine& line, char kind, uint64_t latest, bool* seen,
               uint32_t* version) {
        uint64_t value = 0;
        // There is one GRMT, DX9S and TOOL record in SMatPack, so a second block of the kind is an
        // error rather than an overwrite.
        if (*seen)
            return Fail(line, "second " + line.words[0] + " chunk");
        if (!Count(line, 1) || !Value(line, 1, 0xFFFF, &value))
            return false;
        // Every version from 0 to the latest is taken; for dx9s that is 0 to 10.
        if (value > latest)
            return Fail(line, line.words[0] + " has no version " + line.words[1]);
        *seen = true;
        *version = uint32_t(value);
        // Records the place of the chunk in the file, as the records themselves do not keep the
        // order between kinds.
        m_pack->order += kind;
        return true;
    }

    // A state block from name=value words: one mask word per 32 states,
    // then the values of the set bits in ascending order.
    bool States(const SMatPackLine& line, bool render, std::vector<uint32_t>* block) {
        // Sorts the states and lets the last value win when a line names one twice. The words may
        // thus come in any order: "FILLMODE=2 7=1" stores state 7 first, giving 0x180, 0, 1, 2.
        std::map<uint32_t, uint32_t> values;
        for (size_t i = 1; i < line.words.size(); ++i) {
            const std::string& word = line.words[i];
            const size_t equals = word.find('=');
            uint32_t number = 0;
            uint64_t value = 0;
            if (equals == std::string::npos)
                return Fail(line, "state " + word + " needs =value");
            if (!MatPackStateNumber(word.substr(0, equals), render, &number))
                return Fail(line, "unknown state " + word.substr(0, equals));
            if (!MatPackNumber(word.substr(equals + 1), 0xFFFFFFFF, &value))
                return Fail(line, "bad number " + word.substr(equals + 1));
            values[number] = uint32_t(value);
        }
        // Replaces the block, so a second line of states drops those of the first. Render states
        // need two mask words for 64 numbers, sampler states one for 32.
        block->assign(render ? 2 : 1, 0);
        for (const auto& [number, value] : values) {
            (*block)[number / 32] |= 1u << (number % 32);
            block->push_back(value);
        }
        return true;
    }

    // --- GRMT

    bool Gr() {
        // Fields that are not named keep the defaults of SMatPackGr, and the last of a repeated
        // field wins. The fields are not checked against the chunk's version here.
        SMatPackGr& gr = m_pack->gr;
        const SMatPackLine* line;
        bool failed = false;
        while (Next(&line, &failed)) {
            const std::string& key = line->words[0];
            bool ok;
            if (key == "texArrayRange")
                ok = One(*line, &gr.texArrayRange);
            else if (key == "texCount")
                ok = One(*line, &gr.texCount);
            else if (key == "texTransformRange")
                ok = One(*line, &gr.texTransformRange);
            else if (key == "sortOrder")
                ok = One(*line, &gr.sortOrder);
            else if (key == "sortTri")
                ok = One(*line, &gr.sortTri);
            else if (key == "procAnim")
                ok = One(*line, &gr.procAnim);
            else if (key == "debugFlags")
                ok = One(*line, &gr.debugFlags);
            else if (key == "flags")
                ok = One(*line, &gr.flags);
            else if (key == "texType")
                ok = One(*line, &gr.texType);
            else if (key == "textureMasks")
                ok = Masks(*line, gr.textureMasks);
            else
                ok = Unknown(*line);
            if (!ok)
                return false;
        }
        return !failed;
    }

    bool Masks(const SMatPackLine& line, uint32_t (&masks)[4]) {
        // Reads into a temporary first, so the masks change only when all four numbers are good.
        // Count makes sure that the copy fills the array exactly.
        std::vector<uint32_t> words;
        if (!Count(line, 4) || !Words(line, 1, &words))
            return false;
        std::copy(words.begin(), words.end(), masks);
        return true;
    }

    // --- DX9S

    bool Dx9() {
        // Order matters within the block: an effect finds a shader by name only if the shader was
        // declared above the technique.
        const SMatPackLine* line;
        bool failed = false;
        while (Next(&line, &failed)) {
            const std::string& key = line->words[0];
            bool ok;
            if (key == "sampler")
                ok = Sampler(*line);
            else if (key == "shader")
                ok = Shader(*line);
            else if (key == "technique")
                ok = Technique(*line);
            else
                ok = Unknown(*line);
            if (!ok)
                return false;
        }
        return !failed;
    }

    bool Sampler(const SMatPackLine& open) {
        if (!Count(open, 0))
            return false;
        SMatPackSampler sampler;
        // One zero mask word is a complete block with no states, so a sampler without a state line
        // still gets a valid one.
        sampler.state.assign(1, 0);
        const SMatPackLine* line;
        bool failed = false;
        while (Next(&line, &failed)) {
            const std::string& key = line->words[0];
            bool ok;
            if (key == "texture")
                ok = One(*line, &sampler.textureIndex);
            else if (key == "state")
                ok = States(*line, false, &sampler.state);
            else
                ok = Unknown(*line);
            if (!ok)
                return false;
        }
        m_pack->dx9.samplers.push_back(sampler);
        return !failed;
    }

    bool Shader(const SMatPackLine& open) {
        SMatPackShader shader;
        std::string source;
        // Either "shader NAME" with inline asm, or "shader NAME file PATH", where the path is
        // relative to the description's folder. The file's text goes to the assembler as read,
        // without variable expansion.
        if (open.words.size() == 4 && open.words[2] == "file") {
            if (!m_readFile || !m_readFile(m_folder + open.words[3], &source))
                return Fail(open, "cannot read " + open.words[3]);
        } else if (open.words.size() != 2) {
            return Fail(open, "shader needs a name, and file <path> when not inline");
        }
        shader.name = open.words[1];
        // Names must be unique, because ShaderIndex takes the first match and a second shader of
        // the same name could not be reached.
        for (const SMatPackShader& other : m_pack->dx9.shaders) {
            if (other.name == shader.name)
                return Fail(open, "second shader " + shader.name);
        }
        bool countGiven = false;
        const SMatPackLine* asmLine = nullptr;
        const SMatPackLine* line;
        bool failed = false;
        while (Next(&line, &failed)) {
            const std::string& key = line->words[0];
            bool ok = true;
            if (key == "asm") {
                // The pointer stays valid while the block is read, as the list of lines no longer
                // changes. AsmFault uses it to count from the "asm" line.
                asmLine = line;
                ok = Count(*line, 0) && Asm(&source);
            } else if (key == "const") {
                ok = Constant(*line, &shader);
            } else if (key == "instructions") {
                // A given count is kept even if it differs from what the parsed program has;
                // countGiven tells Assemble not to fill it in.
                ok = countGiven = One(*line, &shader.instructionCount);
            } else {
                ok = Unknown(*line);
            }
            if (!ok)
                return false;
        }
        // Leaves before assembling, otherwise "missing end" would be overwritten by a complaint
        // about the code.
        if (failed)
            return false;
        const std::string file = open.words.size() == 4 ? open.words[3] : "";
        if (!Assemble(open, asmLine, file, source, &shader, countGiven))
            return false;
        m_pack->dx9.shaders.push_back(shader);
        return true;
    }

    bool Asm(std::string* source) {
        // Puts back the newline that the lexer removed, so the assembler sees the same lines and
        // its numbers can be mapped back.
        while (m_at < m_lines.size() && m_lines[m_at].isAsm)
            *source += m_lines[m_at++].raw + "\n";
        ++m_at;  // endasm
        return true;
    }

    // const <token> <register> [count]: register c# or a number.
    bool Constant(const SMatPackLine& line, SMatPackShader* shader) {
        uint64_t token = 0, reg = 0, count = 1;
        if (line.words.size() != 3 && line.words.size() != 4)
            return Fail(line, "const needs a token, a register and maybe a count");
        if (!Value(line, 1, 0xFFFFFFFF, &token))
            return false;
        const std::string& r = line.words[2];
        // "c5" and "5" both mean register 5, and other register letters fail as bad numbers.
        if (!MatPackNumber(r[0] == 'c' ? r.substr(1) : r, 0xFFFF, &reg))
            return Fail(line, "bad register " + r);
        if (line.words.size() == 4 && !Value(line, 3, 0xFFFF, &count))
            return false;
        shader->constTokens.push_back(uint32_t(token));
        // The register is in the low 16 bits and the count in the high ones: c5 with count 2 is
        // 0x00020005, and without a count 0x00010005. The limit of 0xFFFF on both keeps them
        // apart.
        shader->constRegisters.push_back(uint32_t(reg | count << 16));
        return true;
    }

    // A fault of the assembler, "line N: what", at the line of the
    // description (or of the shader's file) that it names.
    bool AsmFault(const SMatPackLine& open, const SMatPackLine* asmLine, const std::string& file,
                  const std::string& name, const std::string& error) {
        unsigned number = 0;
        size_t colon = error.find(':');
        // A message without a line number is reported at the line that opens the shader.
        if (sscanf(error.c_str(), "line %u", &number) != 1 || colon == std::string::npos)
            return Fail(open, "shader " + name + ": " + error);
        // Skips the colon and the space after it; the size test covers a message that ends at the
        // colon.
        const std::string what = error.substr(colon + 2 <= error.size() ? colon + 2 : colon);
        const std::string where = asmLine ? MatPackWhere(asmLine->file, asmLine->number + number)
                                          : MatPackWhere(file, number);
        *m_error = where + ": shader " + name + ": " + what;
        return false;
    }

    bool Assemble(const SMatPackLine& open, const SMatPackLine* asmLine, const std::string& file,
                  const std::string& source, SMatPackShader* shader, bool countGiven) {
        std::string error;
        if (source.empty())
            return Fail(open, "shader " + shader->name + " has no code");
        if (!D3dShaderAssemble(source.data(), source.size(), &shader->tokens, &error))
            return AsmFault(open, asmLine, file, shader->name, error);
        // The high half of the version token tells the kind: 0xFFFF0300 is a pixel shader,
        // 0xFFFE0300 a vertex shader. The parser has to be told which one to expect.
        const ED3dShaderKind kind =
            (shader->tokens[0] >> 16) == 0xFFFF ? D3D_SHADER_PIXEL : D3D_SHADER_VERTEX;
        SD3dShaderProgram program;
        if (D3dShaderParse(shader->tokens.data(), kind, &program) != D3D_OK)
            return Fail(open, "shader " + shader->name + " does not validate");
        // instrs is filled by the parse above, so the count can be taken only after it succeeded.
        if (!countGiven)
            shader->instructionCount = uint16_t(program.instrs.size());
        return true;
    }

    // technique "<name>" [ps <version>] [vs <version>] [sortTri <n>]
    bool Technique(const SMatPackLine& open) {
        SMatPackTechnique technique;
        // The keyword and the name make two words and each option adds two, so the total is even.
        if (open.words.size() < 2 || open.words.size() % 2)
            return Fail(open, "technique needs a name and pairs of field and value");
        // Text accepts exactly one value, so it gets a copy of the line cut down to the keyword
        // and the name.
        SMatPackLine name = open;
        name.words.resize(2);
        if (!Text(name, &technique.name))
            return false;
        for (size_t i = 2; i < open.words.size(); i += 2) {
            uint64_t value = 0;
            const std::string& key = open.words[i];
            // sortTri is a 32-bit field, the shader versions are 16-bit ones. Value also runs
            // before the key is known to be valid, so a bad number is reported ahead of an unknown
            // field.
            if (!Value(open, i + 1, key == "sortTri" ? 0xFFFFFFFF : 0xFFFF, &value))
                return false;
            if (key == "ps")
                technique.maxPsVersion = uint16_t(value);
            else if (key == "vs")
                technique.maxVsVersion = uint16_t(value);
            else if (key == "sortTri")
                technique.sortTri = uint32_t(value);
            else
                return Fail(open, "unknown field " + key);
        }
        const SMatPackLine* line;
        bool failed = false;
        while (Next(&line, &failed)) {
            // A technique holds nothing but passes; its own fields all stand on the opening line.
            if (line->words[0] != "pass")
                return Unknown(*line);
            if (!Count(*line, 0) || !Pass(*line, &technique))
                return false;
        }
        m_pack->dx9.techniques.push_back(technique);
        return !failed;
    }

    // Effects a pass of the chunk version holds.
    size_t PassCapacity() const {
        // Version 0 holds 1 effect, version 1 holds 5, versions 2 to 5 hold 7, and versions 6 and
        // 7 hold 8. From version 8 on the limit is the largest 32-bit number, in effect none.
        const uint32_t version = m_pack->dx9.version;
        if (version <= 1)
            return version == 0 ? 1 : 5;
        if (version <= 5)
            return 7;
        return version <= 7 ? 8 : 0xFFFFFFFF;
    }

    bool Pass(const SMatPackLine& open, SMatPackTechnique* technique) {
        SMatPackPass pass;
        const SMatPackLine* line;
        bool failed = false;
        while (Next(&line, &failed)) {
            if (line->words[0] != "effect")
                return Unknown(*line);
            // Checked before the effect is read, so the message points at the first effect that
            // does not fit: the eighth in a version 5 pass.
            if (pass.effects.size() >= PassCapacity())
                return Fail(*line, "a pass of version " + std::to_string(m_pack->dx9.version) +
                                       " holds " + std::to_string(PassCapacity()) + " effects");
            if (!Effect(*line, &pass))
                return false;
        }
        technique->passes.push_back(pass);
        return !failed;
    }

    // effect <token> ... end, effect null, effect same <index>.
    bool Effect(const SMatPackLine& open, SMatPackPass* pass) {
        SMatPackEffect effect;
        uint64_t value = 0;
        // From version 8 on a pass has an array of pointers, so an entry can be null or share a
        // record. Older versions have no way to express either.
        const bool pointers = m_pack->dx9.version >= 8;
        if (open.words.size() >= 2 && (open.words[1] == "null" || open.words[1] == "same")) {
            if (!pointers)
                return Fail(open, "effect " + open.words[1] + " needs version 8 or later");
            effect.kind = open.words[1] == "null" ? MATPACK_EFFECT_NULL : MATPACK_EFFECT_SAME;
            if (effect.kind == MATPACK_EFFECT_SAME) {
                if (open.words.size() != 3 || !Value(open, 2, 0xFFFFFFFF, &value))
                    return false;
                // Only an earlier entry that has its own record may be named, so one step finds
                // the record. If entry 1 is "same 0", a later "same 1" is refused and must be
                // written "same 0".
                if (value >= pass->effects.size() ||
                    pass->effects[value].kind != MATPACK_EFFECT_RECORD)
                    return Fail(open, "effect same names no earlier effect");
                effect.same = uint32_t(value);
            } else if (!Count(open, 1)) {
                return false;
            }
            pass->effects.push_back(effect);
            return true;
        }
        // The token may use all 64 bits. "null" and "same" were dealt with above, so the word here
        // has to be a number.
        if (!Count(open, 1) || !Value(open, 1, ~uint64_t(0), &effect.token))
            return false;
        const SMatPackLine* line;
        bool failed = false;
        while (Next(&line, &failed)) {
            if (!EffectField(*line, &effect))
                return false;
        }
        pass->effects.push_back(effect);
        return !failed;
    }

    bool EffectField(const SMatPackLine& line, SMatPackEffect* e) {
        const std::string& key = line.words[0];
        // Each list field replaces what an earlier line of the same name set. Sampler indices are
        // not compared with the samplers declared so far.
        if (key == "render")
            return States(line, true, &e->renderStates);
        if (key == "samplers")
            return Words(line, 1, &e->samplerIndex);
        if (key == "ps")
            return ShaderIndex(line, false, &e->pixelShader);
        if (key == "vs")
            return ShaderIndex(line, true, &e->vertexShader);
        if (key == "texGen")
            return Words(line, 1, &e->texGen);
        if (key == "texTransform")
            return Words(line, 1, &e->texTransform);
        if (key == "vsGenFlags")
            return One(line, &e->vsGenFlags);
        if (key == "passFlags")
            return One(line, &e->passFlags);
        return Unknown(line);
    }

    // A shader by name (declared above), "generated" or a number as it is.
    bool ShaderIndex(const SMatPackLine& line, bool vertex, uint32_t* index) {
        if (!Count(line, 1))
            return false;
        const std::string& word = line.words[1];
        // Only the vs field knows this word; in a ps field it is looked up as a shader name.
        if (vertex && word == "generated") {
            *index = 0xFFFFFFFF;
            return true;
        }
        const std::vector<SMatPackShader>& shaders = m_pack->dx9.shaders;
        // Names are tried before numbers, so a shader named "2" wins over index 2.
        for (size_t i = 0; i < shaders.size(); ++i) {
            if (shaders[i].name == word) {
                *index = uint32_t(i);
                return true;
            }
        }
        // A plain number is stored without being compared with the shader count, which allows
        // indices beyond the list. For vs, -1 gives the same value as "generated".
        uint64_t value = 0;
        if (!MatPackNumber(word, 0xFFFFFFFF, &value))
            return Fail(line, "unknown shader " + word);
        *index = uint32_t(value);
        return true;
    }

    // --- TOOL

    bool Tool() {
        SMatPackTool& tool = m_pack->tool;
        const SMatPackLine* line;
        bool failed = false;
        while (Next(&line, &failed)) {
            const std::string& key = line->words[0];
            bool ok;
            if (key == "description")
                ok = Wide(*line, &tool.description);
            else if (key == "flags")
                ok = One(*line, &tool.flags);
            else if (key == "text")
                ok = Text(*line, &tool.text);
            else if (key == "texCoordCount")
                ok = One(*line, &tool.texCoordCount);
            else if (key == "texTransformCount")
                ok = One(*line, &tool.texTransformCount);
            else if (key == "decompressedTextCount")
                ok = One(*line, &tool.decompressedTextCount);
            else if (key == "compressedText")
                ok = Bytes(*line, &tool.compressedText);
            else if (key == "constant")
                ok = ToolConstant(*line);
            else if (key == "texture")
                ok = Count(*line, 0) && ToolTexture();
            else
                ok = Unknown(*line);
            if (!ok)
                return false;
        }
        // Done after the loop because text and compressedText may come in either order. Bytes
        // given in the description win, and then decompressedTextCount is taken from the
        // description too.
        if (tool.version >= 3 && !tool.text.empty() && tool.compressedText.empty())
            CompressText(&tool);
        return !failed;
    }

    // Version 3 keeps the text compressed: its length and the compressed
    // bytes (never more than the text), unless the bytes are given.
    static void CompressText(SMatPackTool* tool) {
        // CmpCompress reports the size it used in packed, and the buffer is cut to that. The count
        // is the length of the text before compression and replaces any value that was given.
        const unsigned length = unsigned(tool->text.size());
        unsigned packed = 0;
        tool->compressedText.resize(length);
        CmpCompress(tool->compressedText.data(), &packed, tool->text.data(), length, nullptr, 0,
                    0);
        tool->compressedText.resize(packed);
        tool->decompressedTextCount = length;
    }

    // Appends, unlike Words, so a long run of bytes can be spread over several lines.
    bool Bytes(const SMatPackLine& line, std::vector<uint8_t>* bytes) {
        for (size_t i = 1; i < line.words.size(); ++i) {
            uint64_t value = 0;
            if (!Value(line, i, 0xFF, &value))
                return false;
            bytes->push_back(uint8_t(value));
        }
        return true;
    }

    bool ToolConstant(const SMatPackLine& open) {
        SMatPackToolConstant k;
        // The token stands on the opening line, which One reads like any field with a single
        // value.
        if (!One(open, &k.token))
            return false;
        const SMatPackLine* line;
        bool failed = false;
        while (Next(&line, &failed)) {
            const std::string& key = line->words[0];
            bool ok;
            if (key == "displayName")
                ok = Wide(*line, &k.displayName);
            else if (key == "default")
                ok = Floats(*line, k.defaultValue);
            else if (key == "flags")
                ok = One(*line, &k.flags);
            else if (key == "min")
                ok = Floats(*line, k.minValue);
            else if (key == "max")
                ok = Floats(*line, k.maxValue);
            else
                ok = Unknown(*line);
            if (!ok)
                return false;
        }
        // Also reached when "end" is missing. The record is stored then, but the false below makes
        // the whole parse fail.
        m_pack->tool.constants.push_back(k);
        return !failed;
    }

    bool ToolTexture() {
        // Starts from a fresh record for each block, so nothing carries over from the texture
        // before.
        SMatPackToolTexture t;
        const SMatPackLine* line;
        bool failed = false;
        while (Next(&line, &failed)) {
            const std::string& key = line->words[0];
            bool ok;
            if (key == "name")
                ok = Wide(*line, &t.texName);
            else if (key == "defaultFile")
                ok = Wide(*line, &t.texDefaultFile);
            else if (key == "flags")
                ok = One(*line, &t.flags);
            else if (key == "texGen")
                ok = Words(*line, 1, &t.texGen);
            else if (key == "texTransform")
                ok = Words(*line, 1, &t.texTransform);
            else
                ok = Unknown(*line);
            if (!ok)
                return false;
        }
        m_pack->tool.textures.push_back(t);
        return !failed;
    }

    // --- Other chunks

    // chunk <fourcc> <version>, then bytes lines.
    bool Raw(const SMatPackLine& open) {
        SMatPackRawChunk raw;
        uint64_t version = 0;
        if (!Count(open, 2) || !Value(open, 2, 0xFFFF, &version))
            return false;
        // The length is checked because the loop below reads four characters by index.
        if (open.words[1].size() != 4)
            return Fail(open, "a fourcc has four characters");
        // Runs from the last character to the first, so the first ends up in the lowest byte:
        // "GRMT" becomes 0x544D5247, which lies in memory as G, R, M, T on a little-endian
        // machine.
        for (int i = 3; i >= 0; --i)
            raw.fourcc = raw.fourcc << 8 | uint8_t(open.words[1][i]);
        raw.version = uint32_t(version);
        const SMatPackLine* line;
        bool failed = false;
        while (Next(&line, &failed)) {
            if (line->words[0] != "bytes")
                return Unknown(*line);
            if (!Bytes(*line, &raw.bytes))
                return false;
        }
        m_pack->raw.push_back(raw);
        // Each raw chunk adds its own R; the nth R in the order stands for the nth entry of raw.
        m_pack->order += 'R';
        return !failed;
    }

    // A reference, not a copy: the lines must outlive the parser, as they do in MatPackParse.
    const std::vector<SMatPackLine>& m_lines;
    // Index of the next line to read. Run, Next and Asm move it, and it only goes forward.
    size_t m_at = 0;
    std::string m_folder;
    FMatPackReadFile m_readFile;
    SMatPack* m_pack;
    std::string* m_error;
};

}  // namespace

bool MatPackParse(const std::string& text, const std::string& folder, FMatPackReadFile readFile,
                  SMatPack* pack, std::string* error) {
    // The whole text is lexed before any block is read, so an unknown variable near the end is
    // reported ahead of a bad field near the start.
    std::vector<SMatPackLine> lines;
    CMatPackLexer lexer(folder, readFile);
    *pack = SMatPack();
    if (!lexer.Lex(text, "", 0, &lines, error))
        return false;
    // On failure *pack may hold the blocks read so far, so it is of use only when the result is
    // true.
    return CMatPackParser(lines, folder, readFile, pack, error).Run();
}

bool MatPackBuild(const std::string& text, const std::string& folder, FMatPackReadFile readFile,
                  std::vector<uint8_t>* bytes, std::string* error) {
    SMatPack pack;
    // *bytes is assigned only after a good parse and keeps its old content on failure.
    if (!MatPackParse(text, folder, readFile, &pack, error))
        return false;
    *bytes = MatPackWrite(pack);
    return true;
}
