/*
 * Turns byte code text into bytes in one pass over the lines, then patches the jump targets.
 * SoundPackAssemble gives each line in order to one CSoundPackAssembler, which appends opcodes and
 * operands to a growing buffer and notes where labels stand and where they are used. Finish has to
 * come after the last line, since a jump may name a label that is defined further down. The first
 * bad line stops the work, and the caller's code is assigned only once every label is found.
 */
#include "Apps/SoundPack/SoundPack.h"

#include "Services/Script/Script.h"
#include "Services/Token/Token.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

namespace {

struct SoundPackOp {
    const char* name;
    uint8_t opcode;
};

// Instructions without an operand.
const SoundPackOp s_plainOps[] = {
    {"end", Script::OP_END},       {"pop", Script::OP_POP},          {"add", Script::OP_ADD},
    {"sub", Script::OP_SUB},       {"mul", Script::OP_MUL},          {"div", Script::OP_DIV},
    {"less", Script::OP_LESS},     {"equal", Script::OP_EQUAL},      {"notequal", Script::OP_NOT_EQUAL},
    {"and", Script::OP_AND},       {"or", Script::OP_OR},
};

// Instructions with a 16-bit operand (a label or a number).
const SoundPackOp s_wideOps[] = {
    {"jumpzero", Script::OP_JUMP_ZERO}, {"jumpset", Script::OP_JUMP_SET},
    {"jump", Script::OP_JUMP},          {"call", Script::OP_CALL},
};

void SoundPackPutLe(std::vector<uint8_t>* code, uint64_t value, unsigned bytes) {
    for (unsigned i = 0; i < bytes; ++i)
        code->push_back(uint8_t(value >> (8 * i)));
}

// Base 0 lets the text choose the number form: "16", "0x10" and "020" all give 16. Anything left
// after the digits fails the parse, and value is written only on success.
bool SoundPackParseUnsigned(const std::string& text, uint32_t limit, uint32_t* value) {
    char* end = nullptr;
    const unsigned long parsed = std::strtoul(text.c_str(), &end, 0);
    if (text.empty() || *end || parsed > limit)
        return false;
    *value = uint32_t(parsed);
    return true;
}

// A two-byte operand at byte offset "at" that waits for its label; the line is kept because a
// missing label is noticed only after all lines are read.
struct SoundPackFixup {
    size_t at;
    std::string label;
    unsigned line;
};

class CSoundPackAssembler {
public:
    bool Line(const std::string& text, unsigned number, std::string* error);
    bool Finish(std::vector<uint8_t>* code, std::string* error);

private:
    bool Push(std::istringstream& in);

    std::vector<uint8_t> m_code;
    // Byte offsets from the start of the code, so the patched operands are absolute positions and
    // not distances from the jump.
    std::map<std::string, size_t> m_labels;
    std::vector<SoundPackFixup> m_fixups;
};

bool CSoundPackAssembler::Push(std::istringstream& in) {
    std::string type;
    std::string value;
    in >> type >> value;
    if (type == "number") {
        char* end = nullptr;
        const float number = std::strtof(value.c_str(), &end);
        if (value.empty() || *end)
            return false;
        // The float is stored as its bit pattern, low byte first: 1.0 is 0x3F800000 and becomes 00
        // 00 80 3F.
        uint32_t bits;
        std::memcpy(&bits, &number, sizeof(bits));
        m_code.push_back(Script::OP_PUSH);
        m_code.push_back(Script::VALUE_TYPE_NUMBER);
        SoundPackPutLe(&m_code, bits, 4);
        return true;
    }
    if (type == "token") {
        if (value.empty())
            return false;
        m_code.push_back(Script::OP_PUSH_WIDE);
        m_code.push_back(Script::VALUE_TYPE_TOKEN);
        // The 64-bit token made from the word goes into the code, eight bytes after the opcode and
        // type; the word itself is not stored.
        SoundPackPutLe(&m_code, Token64FromStr(value.c_str()), 8);
        return true;
    }
    return false;
}

bool CSoundPackAssembler::Line(const std::string& raw, unsigned number, std::string* error) {
    // Without a "#", find gives npos and substr keeps the whole line.
    const std::string text = raw.substr(0, raw.find('#'));
    std::istringstream in(text);
    std::string word;
    if (!(in >> word))
        return true;
    const auto fail = [&]() {
        *error = "byte code line " + std::to_string(number) + ": cannot read \"" + text + "\"";
        return false;
    };
    if (word.back() == ':') {
        word.pop_back();
        // A label may be defined once only; a second definition would leave earlier and later
        // jumps in doubt about their target.
        if (word.empty() || m_labels.count(word))
            return fail();
        // The offset of whatever instruction comes next; a label after the last instruction gets
        // the size of the code.
        m_labels[word] = m_code.size();
        return true;
    }
    std::string operand;
    for (const SoundPackOp& op : s_plainOps) {
        if (word == op.name) {
            m_code.push_back(op.opcode);
            return in >> operand ? fail() : true;
        }
    }
    if (word == "load" || word == "store") {
        uint32_t index = 0;
        if (!(in >> operand) || !SoundPackParseUnsigned(operand, 0xFF, &index))
            return fail();
        m_code.push_back(word == "load" ? Script::OP_LOAD : Script::OP_STORE);
        m_code.push_back(uint8_t(index));
        return true;
    }
    if (word == "push")
        return Push(in) ? true : fail();
    for (const SoundPackOp& op : s_wideOps) {
        if (word != op.name)
            continue;
        if (!(in >> operand))
            return fail();
        m_code.push_back(op.opcode);
        uint32_t value = 0;
        // Text that is no number up to 0xFFFF is taken as a label, so a number wins over a label
        // spelled the same way. The fixup must be noted before the operand is appended, while the
        // size still is the operand's offset; value is still 0 then and only holds the two bytes
        // open.
        if (!SoundPackParseUnsigned(operand, 0xFFFF, &value))
            m_fixups.push_back({m_code.size(), operand, number});
        SoundPackPutLe(&m_code, value, 2);
        return true;
    }
    return fail();
}

bool CSoundPackAssembler::Finish(std::vector<uint8_t>* code, std::string* error) {
    for (const SoundPackFixup& fixup : m_fixups) {
        const auto found = m_labels.find(fixup.label);
        // The operand has 16 bits, so a label beyond offset 0xFFFF cannot be reached and is
        // reported like a missing one.
        if (found == m_labels.end() || found->second > 0xFFFF) {
            *error = "byte code line " + std::to_string(fixup.line) + ": no label \"" + fixup.label + "\"";
            return false;
        }
        // Low byte first, as SoundPackPutLe writes numbers: a label at 0x0123 is stored as 23 01.
        m_code[fixup.at] = uint8_t(found->second);
        m_code[fixup.at + 1] = uint8_t(found->second >> 8);
    }
    *code = m_code;
    return true;
}

}  // namespace

bool SoundPackAssemble(const std::vector<std::string>& lines, std::vector<uint8_t>* code, std::string* error) {
    CSoundPackAssembler assembler;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!assembler.Line(lines[i], unsigned(i + 1), error))
            return false;
    }
    return assembler.Finish(code, error);
}
