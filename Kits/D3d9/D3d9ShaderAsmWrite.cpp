// The shader assembler: text to tokens, line by line. The first fault ends
// the run with "line N: what".

#include "Kits/D3d9/D3d9ShaderAsm.h"
#include "Kits/D3d9/D3d9ShaderAsmInt.h"

#include <cstring>

namespace {

// Bounds both the digits written after a register name and the sum of base and offset in a
// relative address. The messages in Register and AddressTerm spell the value out as 2047, so they
// have to change with it.
constexpr uint32_t ASM_MAX_REGISTER = D3DSP_REGNUM_MASK;
constexpr uint32_t ASM_MAX_USAGE_INDEX = 15;
// Goes into the error message only. Which versions are accepted is decided by D3dAsmProfileFind,
// so a change there needs one here.
constexpr char ASM_VERSIONS[] = "vs_2_0, vs_2_x, vs_3_0, ps_2_0, ps_2_x, ps_3_0";

// A mnemonic with its suffixes.
struct SAsmMnemonic {
    // Null until Mnemonic has matched the word. The operand methods dereference it without a
    // check, so they run only after Mnemonic returned true.
    const SD3dAsmOp* op = nullptr;
    uint32_t control = 0;
    uint32_t modifiers = 0;  // D3DSPDM_* >> D3DSP_DSTMOD_SHIFT
    // Zero means no shift has been written yet; MnemonicSuffix relies on that to refuse a second
    // one.
    uint32_t shift = 0;
    // Tells a missing usage from a usage whose number is 0. Dcl decides by this flag, not by the
    // usage value.
    bool hasUsage = false;
    uint32_t usage = 0;
    uint32_t usageIndex = 0;
    bool hasTextureType = false;
    uint32_t textureType = 0;
};

// A register as written, before its token is made.
struct SAsmRegister {
    const SD3dAsmReg* reg = nullptr;
    uint32_t number = 0;
    bool relative = false;
    // The extra token for the address register, meaningful only while relative is true. It follows
    // the register's own token in the stream.
    uint32_t relToken = 0;
    // A view into the source line, kept for error messages; it owns nothing and must not outlive
    // the text being assembled.
    std::string_view text;
};

// The component letter of a swizzle or mask: 0..3, or 4 for none.
uint32_t AsmComponent(char c) {
    switch (c) {
    case 'x':
    case 'r': return 0;
    case 'y':
    case 'g': return 1;
    case 'z':
    case 'b': return 2;
    case 'w':
    case 'a': return 3;
    default: return 4;
    }
}

// The operand at the cursor, to the next comma or space, quoted.
std::string AsmItem(SD3dAsmCursor* line) {
    // Skips leading blanks, then only looks: the operand itself stays on the cursor. Without a
    // comma or blank, find_first_of gives npos and substr takes the whole rest.
    line->SkipSpace();
    return D3dAsmQuote(line->rest.substr(0, line->rest.find_first_of(", \t")));
}

// Turns one shader text into tokens; an object serves a single run. Run feeds the lines to Version
// until a profile is set, then to Line. Line parses the mnemonic, lets Plain, Dcl or Def collect
// the parameter tokens, and appends the instruction only once End has accepted the whole line. A
// parse method that returns false after a fault has already set the message through Fail, except
// that DclUsage also returns false for a piece it does not recognise.
class CD3dAsmWriter {
public:
    CD3dAsmWriter(std::vector<uint32_t>* tokens, std::string* error)
        : m_tokens(tokens), m_error(error) {}

    bool Run(std::string_view text);

private:
    // Returns false in all cases, so a caller can report and leave with a single return statement.
    bool Fail(const std::string& what);
    bool Version(SD3dAsmCursor line);
    bool Line(SD3dAsmCursor line);
    bool Mnemonic(std::string_view word, SAsmMnemonic* out);
    bool MnemonicSuffix(std::string_view piece, SAsmMnemonic* out);
    bool DclUsage(std::string_view piece, SAsmMnemonic* out);
    bool Register(SD3dAsmCursor* line, SAsmRegister* out);
    bool Relative(SD3dAsmCursor* line, SAsmRegister* out);
    bool AddressTerm(SD3dAsmCursor* line, SAsmRegister* out, bool* seen);
    bool Dst(SD3dAsmCursor* line, const SAsmMnemonic& mnemonic, std::vector<uint32_t>* params,
             SAsmRegister* out);
    bool Src(SD3dAsmCursor* line, std::vector<uint32_t>* params, SAsmRegister* out);
    bool SrcModifier(SD3dAsmCursor* line, std::string_view* suffix);
    bool Swizzle(SD3dAsmCursor* line, uint32_t* swizzle);
    bool Predicate(SD3dAsmCursor* line, uint32_t* token);
    bool Plain(SD3dAsmCursor* line, const SAsmMnemonic& mnemonic, bool predicated,
               uint32_t predicate, std::vector<uint32_t>* params);
    bool Dcl(SD3dAsmCursor* line, const SAsmMnemonic& mnemonic, std::vector<uint32_t>* params);
    bool Def(SD3dAsmCursor* line, const SAsmMnemonic& mnemonic, std::vector<uint32_t>* params);
    bool DefValue(SD3dAsmCursor* line, uint8_t shape, uint32_t* value);
    bool Comma(SD3dAsmCursor* line, const SAsmMnemonic& mnemonic);
    bool End(SD3dAsmCursor* line, const SAsmMnemonic& mnemonic);
    std::string OperandCount(const SAsmMnemonic& mnemonic) const;

    // Both pointers belong to the caller and must outlive the writer. The error string has to be
    // empty at the start, because Mnemonic reads a non-empty one as a fault.
    std::vector<uint32_t>* m_tokens;
    std::string* m_error;
    uint32_t m_line = 0;
    // Zero until the version line is accepted, which is how Run knows which kind of line it
    // expects. Afterwards it is tested as a bit against the profile sets of the instructions.
    uint8_t m_profile = 0;
};

bool CD3dAsmWriter::Fail(const std::string& what) {
    *m_error = "line " + std::to_string(m_line) + ": " + what;
    return false;
}

bool CD3dAsmWriter::Run(std::string_view text) {
    size_t offset = 0;
    std::string_view line;
    while (D3dAsmNextLine(text, &offset, &line)) {
        // Counted before the blank test, so that skipped lines still count and messages match the
        // line numbers of the source text.
        ++m_line;
        SD3dAsmCursor cursor{line};
        if (cursor.AtEnd())
            continue;
        // The cursor is passed by value: what Version or Line consumes does not matter here, since
        // the next turn makes a new one.
        if (!(m_profile ? Line(cursor) : Version(cursor)))
            return false;
    }
    if (!m_profile) {
        m_line = m_line ? m_line : 1;
        return Fail("the text has no shader version (vs_2_0 ... ps_3_0)");
    }
    m_tokens->push_back(D3D_END_TOKEN);
    return true;
}

bool CD3dAsmWriter::Version(SD3dAsmCursor line) {
    std::string_view word;
    line.TakeWord(&word);
    uint8_t profile = D3dAsmProfileFind(word);
    // The version must stand alone on its line, so anything after a valid version word is refused
    // as well.
    if (!profile || !line.AtEnd())
        return Fail(std::string("expected a shader version (") + ASM_VERSIONS + "), found " +
                    D3dAsmQuote(word.empty() ? line.rest : word));
    // From here on Run sends the lines to Line, so a second version line would be read as an
    // instruction.
    m_profile = profile;
    m_tokens->push_back(D3dAsmVersionOfProfile(profile));
    return true;
}

bool CD3dAsmWriter::Line(SD3dAsmCursor line) {
    // A predicate is written before the mnemonic, as in "(p0.x) add r0, r1, r2". Its token is held
    // back, because Plain has to place it after the destination.
    bool predicated = line.Take('(');
    uint32_t predicate = 0;
    if (predicated && !Predicate(&line, &predicate))
        return false;
    std::string_view word;
    if (!line.TakeWord(&word))
        return Fail("expected an instruction, found " + D3dAsmQuote(line.rest));
    SAsmMnemonic mnemonic;
    if (!Mnemonic(word, &mnemonic))
        return false;
    const SD3dAsmOp& op = *mnemonic.op;
    // Plain is the one operand parser that emits the predicate, and its place is right behind a
    // destination token. Without a destination there is no such place.
    if (predicated && (op.shape != D3D_ASM_SHAPE_PLAIN || !op.dst))
        return Fail(D3dAsmQuote(op.name) + " cannot be predicated");
    // Collected apart from the output because the instruction token comes first and carries their
    // count, which is not known until the operands are parsed.
    std::vector<uint32_t> params;
    // The last branch takes the shapes that are left, def, defi and defb, which Def tells apart
    // itself.
    bool done = op.shape == D3D_ASM_SHAPE_DCL ? Dcl(&line, mnemonic, &params)
                : op.shape == D3D_ASM_SHAPE_PLAIN
                    ? Plain(&line, mnemonic, predicated, predicate, &params)
                    : Def(&line, mnemonic, &params);
    if (!done || !End(&line, mnemonic))
        return false;
    // The shift binds tighter than the comparison, so the limit is the largest count the length
    // field can hold, 15. A longer list would spill into neighbouring bits of the instruction
    // token.
    if (params.size() > D3DSI_INSTLENGTH_MASK >> D3DSI_INSTLENGTH_SHIFT)
        return Fail("too many parameter tokens");
    uint32_t token = D3dShaderInstruction(op.opcode, uint32_t(params.size()), mnemonic.control);
    m_tokens->push_back(token | (predicated ? D3DSHADER_INSTRUCTION_PREDICATED : 0));
    m_tokens->insert(m_tokens->end(), params.begin(), params.end());
    return true;
}

// Splits a word such as "add_sat_pp" at its underscores: the base picks the instruction, the other
// pieces are its suffixes. The leading underscore stays on the remainder, so each step removes the
// piece's length plus one.
bool CD3dAsmWriter::Mnemonic(std::string_view word, SAsmMnemonic* out) {
    size_t cut = word.find('_');
    std::string_view base = word.substr(0, cut);
    std::string_view rest = cut == std::string_view::npos ? std::string_view() : word.substr(cut);
    // The comparison, when the mnemonic takes one, is the first suffix.
    const SD3dAsmOp* compared = D3dAsmOpFind(base, true);
    if (compared && !rest.empty()) {
        // For "_gt_sat" the next underscore is at 3, so 2 characters are taken: "gt". With no
        // further underscore, npos - 1 is still huge and substr stops at the end.
        std::string_view first = rest.substr(1, rest.find('_', 1) - 1);
        if (uint32_t compare = D3dAsmCompareFind(first)) {
            out->op = compared;
            out->control = compare;
            rest.remove_prefix(first.size() + 1);
        }
    }
    // Reached when no comparison was recognised. The base is looked up again as an instruction
    // without one, and its control value then comes from the table. Any suffix is still in the
    // remainder for the loop below.
    if (!out->op && (out->op = D3dAsmOpFind(base, false)) != nullptr)
        out->control = out->op->control;
    // If the base is known in its comparing form only, the word lacks a comparison; otherwise the
    // instruction itself is unknown.
    if (!out->op)
        return Fail(compared
                        ? D3dAsmQuote(base) + " needs a comparison (_gt, _eq, _ge, _lt, _ne, _le)"
                        : "unknown instruction " + D3dAsmQuote(word));
    if (!(out->op->profiles & m_profile))
        return Fail(D3dAsmQuote(base) + " is not available in " + D3dAsmProfileName(m_profile));
    bool first = true;
    while (!rest.empty()) {
        size_t next = rest.find('_', 1);
        // For "_sat_pp" the next underscore is at 4, so the piece is 3 characters, "sat", and
        // "_pp" remains. Even an empty piece drops its underscore, so the loop ends.
        std::string_view piece = rest.substr(1, next == std::string_view::npos ? next : next - 1);
        rest.remove_prefix(piece.size() + 1);
        // Only the first piece of a dcl may be a usage or texture type. In "dcl_texcoord1_pp" the
        // second piece goes to MnemonicSuffix.
        bool usage = first && out->op->shape == D3D_ASM_SHAPE_DCL && DclUsage(piece, out);
        // DclUsage returns false both for a piece it does not know and for a real fault. Only the
        // message tells them apart, and without this test a later Fail would overwrite it.
        if (!m_error->empty())
            return false;
        if (!usage && !MnemonicSuffix(piece, out))
            return false;
        first = false;
    }
    return true;
}

bool CD3dAsmWriter::MnemonicSuffix(std::string_view piece, SAsmMnemonic* out) {
    uint32_t value = 0;
    const SD3dAsmOp& op = *out->op;
    // The def shapes are left out, so any suffix on them ends in the error below.
    bool takesResult = op.dst && (op.shape == D3D_ASM_SHAPE_PLAIN || op.shape == D3D_ASM_SHAPE_DCL);
    if (takesResult && D3dAsmResultModifierFind(piece, &value)) {
        // Modifiers are bits and combine, so their order does not matter and repeating one changes
        // nothing. Shifts share one field and cannot combine, hence the check for a second one
        // below.
        out->modifiers |= value;
        return true;
    }
    if (takesResult && op.shape == D3D_ASM_SHAPE_PLAIN && D3dAsmShiftFind(piece, &value)) {
        if (out->shift)
            return Fail("two shifts on " + D3dAsmQuote(op.name));
        out->shift = value;
        return true;
    }
    return Fail("unknown suffix " + D3dAsmQuote(std::string("_") + std::string(piece)) + " of " +
                D3dAsmQuote(op.name));
}

// A usage with its index ("texcoord1") or a texture type ("2d"); false
// without an error when the piece is neither.
bool CD3dAsmWriter::DclUsage(std::string_view piece, SAsmMnemonic* out) {
    if (D3dAsmTextureTypeFind(piece, &out->textureType)) {
        out->hasTextureType = true;
        return true;
    }
    // Separates the trailing digits: "texcoord1" becomes "texcoord" and "1". Digits elsewhere in
    // the piece stay part of the name.
    size_t digits = piece.size();
    while (digits > 0 && piece[digits - 1] >= '0' && piece[digits - 1] <= '9')
        --digits;
    if (!D3dAsmUsageFind(piece.substr(0, digits), &out->usage))
        return false;
    SD3dAsmCursor index{piece.substr(digits)};
    bool tooLarge = false;
    // TakeDigits also fails when there are no digits. That is accepted, since the index is
    // optional, so only a number above the limit is an error.
    if (!index.TakeDigits(ASM_MAX_USAGE_INDEX, &out->usageIndex, &tooLarge) && tooLarge)
        return Fail("usage index of " + D3dAsmQuote(piece) + " is above 15");
    out->hasUsage = true;
    return true;
}

// Reads name, number and an optional bracket, and leaves the cursor right behind them, where Dst
// looks for a mask and Src for a modifier or swizzle.
bool CD3dAsmWriter::Register(SD3dAsmCursor* line, SAsmRegister* out) {
    *out = SAsmRegister();
    line->SkipSpace();
    // Kept so that the consumed text can be cut out by the difference in length, for the messages
    // and for the text field.
    std::string_view start = line->rest;
    std::string_view name;
    if (!line->TakeLetters(&name)) {
        std::string_view found;
        line->TakeWord(&found);
        return Fail("expected a register, found " + D3dAsmQuote(found.empty() ? start : found));
    }
    bool elsewhere = false;
    out->reg = D3dAsmRegFind(name, m_profile, &elsewhere);
    if (!out->reg)
        return Fail(elsewhere ? "register " + D3dAsmQuote(name) + " is not available in " +
                                    D3dAsmProfileName(m_profile)
                              : "unknown register " + D3dAsmQuote(name));
    // A register without digits of its own takes its number from the table. For a numbered one
    // this is the starting value that the digits replace.
    out->number = out->reg->number;
    if (out->reg->numbered) {
        bool tooLarge = false;
        bool digits = line->TakeDigits(ASM_MAX_REGISTER, &out->number, &tooLarge);
        if (tooLarge)
            return Fail("register number of " +
                        D3dAsmQuote(start.substr(0, start.size() - line->rest.size())) +
                        " is above 2047");
        // The digits may be left out when a bracket follows, so "c[a0.x + 4]" is as good as
        // "c4[a0.x]".
        if (!digits && line->Peek() != '[')
            return Fail("register " + D3dAsmQuote(name) + " needs a number");
    }
    if (line->Peek() == '[' && !Relative(line, out))
        return false;
    out->text = start.substr(0, start.size() - line->rest.size());
    return true;
}

// "[a0.x + 4]", "[4 + aL]", "[aL]": the address register and an offset
// added to the register number.
bool CD3dAsmWriter::Relative(SD3dAsmCursor* line, SAsmRegister* out) {
    if (!out->reg->numbered)
        return Fail("register " + D3dAsmQuote(out->reg->name) + " cannot be addressed relatively");
    line->Take('[');
    bool seen = false;
    do {
        if (!AddressTerm(line, out, &seen))
            return false;
    } while (line->Take('+'));
    if (!line->Take(']'))
        return Fail("expected ']' in a relative address, found " + D3dAsmQuote(line->rest));
    // Offsets alone are not enough: "c[4]" is refused here, although its number was parsed.
    if (!seen)
        return Fail("a relative address needs a0 or aL");
    return true;
}

bool CD3dAsmWriter::AddressTerm(SD3dAsmCursor* line, SAsmRegister* out, bool* seen) {
    line->SkipSpace();
    if (line->Peek() >= '0' && line->Peek() <= '9') {
        uint32_t offset = 0;
        bool tooLarge = false;
        // The sum is checked as well as the term, since each may fit alone: 2000 + 48 gives 2048
        // and fails. The sum is only evaluated once TakeDigits has delivered an offset.
        if (!line->TakeDigits(ASM_MAX_REGISTER, &offset, &tooLarge) ||
            out->number + offset > ASM_MAX_REGISTER)
            return Fail("register number of a relative address is above 2047");
        out->number += offset;
        return true;
    }
    std::string_view name;
    line->TakeLetters(&name);
    bool elsewhere = false;
    const SD3dAsmReg* address = D3dAsmRegFind(name, m_profile, &elsewhere);
    if (!address || (address->type != D3DSPR_ADDR && address->type != D3DSPR_LOOP))
        return Fail("a relative address needs a0 or aL, found " +
                    D3dAsmQuote(name.empty() ? line->rest : name));
    if (*seen)
        return Fail("a relative address takes one address register");
    *seen = true;
    uint32_t number = 0;
    bool tooLarge = false;
    // The maximum of 0 lets only a0 pass; a missing number fails in the same way.
    if (address->numbered && (!line->TakeDigits(0, &number, &tooLarge)))
        return Fail("the address register is a0");
    // Without a component the address uses x, so "a0" and "a0.x" give the same token.
    uint32_t component = 0;
    if (line->Peek() == '.') {
        line->rest.remove_prefix(1);
        std::string_view letters;
        line->TakeLetters(&letters);
        // The value 4 stands for a wrong number of letters, so "xy" and an empty component fail
        // the same test as an unknown letter.
        component = letters.size() == 1 ? AsmComponent(letters[0]) : 4;
        if (component > 3)
            return Fail("the address register takes one component, found " + D3dAsmQuote(letters));
    }
    out->relative = true;
    out->relToken = D3dAsmRelToken(address->type, number, component);
    return true;
}

// Appends the register token and, for a relative address, the address token right behind it. The
// suffixes of the mnemonic, such as saturation or a shift, are stored in this token, not in the
// instruction token.
bool CD3dAsmWriter::Dst(SD3dAsmCursor* line, const SAsmMnemonic& mnemonic,
                        std::vector<uint32_t>* params, SAsmRegister* out) {
    if (!Register(line, out))
        return false;
    uint32_t mask = D3DSP_WRITEMASK_ALL >> D3DSP_WRITEMASK_SHIFT;
    if (line->Peek() == '.') {
        line->rest.remove_prefix(1);
        std::string_view letters;
        line->TakeLetters(&letters);
        mask = 0;
        for (char letter : letters) {
            uint32_t component = AsmComponent(letter);
            // Any bit at or above the new component means a repeat or a wrong order. In "xz" the
            // mask is 1, and 1 >> 2 is 0, so z is added. In "zx" the mask is 4, and 4 >> 0 is not
            // 0, so it fails.
            if (component > 3 || (mask >> component) != 0)
                return Fail("bad write mask " + D3dAsmQuote(letters) +
                            " (components in the order x, y, z, w)");
            mask |= 1u << component;
        }
        if (!mask)
            return Fail("empty write mask on " + D3dAsmQuote(out->text));
    }
    params->push_back(D3dAsmDstToken(out->reg->type, out->number, mask, mnemonic.modifiers,
                                     mnemonic.shift, out->relative));
    if (out->relative)
        params->push_back(out->relToken);
    return true;
}

// Takes a prefix ("-", "!" or "1-"), the register, and one named modifier on either side of the
// swizzle. Appends one token, or two when the address is relative.
bool CD3dAsmWriter::Src(SD3dAsmCursor* line, std::vector<uint32_t>* params, SAsmRegister* out) {
    std::string_view prefix;
    line->SkipSpace();
    if (line->Peek() == '-' || line->Peek() == '!') {
        prefix = line->rest.substr(0, 1);
        line->rest.remove_prefix(1);
    } else if (line->Peek() == '1') {
        // A source cannot be a literal number, so a 1 is only valid as the start of "1-".
        line->rest.remove_prefix(1);
        if (!line->Take('-'))
            return Fail("expected a register, found " + D3dAsmQuote(line->rest));
        prefix = "1-";
    }
    if (!Register(line, out))
        return false;
    std::string_view suffix;
    uint32_t swizzle = D3D_ASM_SWIZZLE_IDENTITY;
    if (!SrcModifier(line, &suffix) || !Swizzle(line, &swizzle))
        return false;
    // Tried again after the swizzle only if none came before it. A second modifier therefore stays
    // on the cursor and makes the caller's check for a comma, parenthesis or line end fail.
    if (suffix.empty() && !SrcModifier(line, &suffix))
        return false;
    uint32_t modifier = 0;
    // The token has one modifier field, so prefix and suffix are looked up as a pair, and a pair
    // without an entry is refused.
    if (!D3dAsmSrcModFind(prefix, suffix, &modifier))
        return Fail("source modifiers " +
                    D3dAsmQuote(std::string(prefix) + "_" + std::string(suffix)) +
                    " do not combine");
    params->push_back(
        D3dAsmSrcToken(out->reg->type, out->number, swizzle, modifier, out->relative));
    if (out->relative)
        params->push_back(out->relToken);
    return true;
}

bool CD3dAsmWriter::SrcModifier(SD3dAsmCursor* line, std::string_view* suffix) {
    // No underscore means no modifier, which is a success. The suffix stays empty, and Src reads
    // that as none.
    if (line->Peek() != '_')
        return true;
    line->rest.remove_prefix(1);
    std::string_view word;
    line->TakeWord(&word);
    uint32_t modifier = 0;
    // A lone underscore is refused by the test for an empty word, because Src could not tell it
    // from a missing modifier.
    if (!D3dAsmSrcModFind("", word, &modifier) || word.empty())
        return Fail("unknown source modifier " + D3dAsmQuote(std::string("_") + std::string(word)));
    *suffix = word;
    return true;
}

// One to four components; fewer than four repeat the last.
bool CD3dAsmWriter::Swizzle(SD3dAsmCursor* line, uint32_t* swizzle) {
    // Without a swizzle the caller's value stays, which Src has set to the identity.
    if (line->Peek() != '.')
        return true;
    line->rest.remove_prefix(1);
    std::string_view letters;
    line->TakeLetters(&letters);
    if (letters.empty() || letters.size() > 4)
        return Fail("bad swizzle " + D3dAsmQuote(letters));
    *swizzle = 0;
    for (size_t lane = 0; lane < 4; ++lane) {
        // Two bits per lane, lowest lane first. For ".xy" the lanes read x, y, y, y, which gives 0
        // + 4 + 16 + 64 = 84.
        uint32_t component =
            AsmComponent(letters[lane < letters.size() ? lane : letters.size() - 1]);
        if (component > 3)
            return Fail("bad swizzle " + D3dAsmQuote(letters));
        *swizzle |= component << (2 * lane);
    }
    return true;
}

// "(p0.x)" or "(!p0.y)", the opening parenthesis taken.
bool CD3dAsmWriter::Predicate(SD3dAsmCursor* line, uint32_t* token) {
    std::vector<uint32_t> param;
    SAsmRegister reg;
    if (!Src(line, &param, &reg))
        return false;
    uint32_t modifier = param[0] & D3DSP_SRCMOD_MASK;
    if (reg.reg->type != D3DSPR_PREDICATE || reg.relative ||
        (modifier != D3DSPSM_NONE && modifier != D3DSPSM_NOT))
        return Fail("a predicate is p0 or !p0 with a swizzle, found " + D3dAsmQuote(reg.text));
    if (!line->Take(')'))
        return Fail("expected ')' after the predicate, found " + D3dAsmQuote(line->rest));
    *token = param[0];
    return true;
}

bool CD3dAsmWriter::Plain(SD3dAsmCursor* line, const SAsmMnemonic& mnemonic, bool predicated,
                          uint32_t predicate, std::vector<uint32_t>* params) {
    const SD3dAsmOp& op = *mnemonic.op;
    SAsmRegister reg;
    if (op.dst && !Dst(line, mnemonic, params, &reg))
        return false;
    // The predicate token belongs between destination and sources: "(p0.x) add r0, r1, r2" gives
    // r0, p0.x, r1, r2, four parameters in all.
    if (predicated)
        params->push_back(predicate);
    // The number of sources can depend on the profile, so it is asked for here and again in
    // OperandCount, which keeps the message in step.
    uint8_t sources = D3dAsmOpSources(op, m_profile);
    for (uint8_t i = 0; i < sources; ++i) {
        // The first source needs a comma only when a destination stands before it.
        if ((op.dst || i > 0) && !Comma(line, mnemonic))
            return false;
        if (!Src(line, params, &reg))
            return false;
    }
    return true;
}

bool CD3dAsmWriter::Dcl(SD3dAsmCursor* line, const SAsmMnemonic& mnemonic,
                        std::vector<uint32_t>* params) {
    // The register is written first but its token comes second, behind the usage token, so it is
    // parsed into a list of its own.
    std::vector<uint32_t> dst;
    SAsmRegister reg;
    if (!Dst(line, mnemonic, &dst, &reg))
        return false;
    // With relative addresses refused, the list holds exactly one token, and taking its first
    // element below loses nothing.
    if (reg.relative)
        return Fail("dcl of " + D3dAsmQuote(reg.text) + " cannot be relative");
    uint32_t type = reg.reg->type;
    bool ps2 = (m_profile & (D3D_ASM_PS20 | D3D_ASM_PS2X)) != 0;
    bool sampler = type == D3DSPR_SAMPLER;
    if (!D3dAsmDeclarable(type, m_profile))
        return Fail(D3dAsmQuote(reg.text) + " cannot be declared");
    if (sampler && mnemonic.hasUsage)
        return Fail("a sampler takes a texture type (dcl_2d, dcl_cube, dcl_volume), not a usage");
    if (!sampler && mnemonic.hasTextureType)
        return Fail("a texture type needs a sampler register, found " + D3dAsmQuote(reg.text));
    if (type == D3DSPR_MISCTYPE && mnemonic.hasUsage)
        return Fail(D3dAsmQuote(reg.text) + " takes no usage");
    // The ps_2_0 and ps_2_x profiles may leave the usage out; the token is then built from usage 0
    // and index 0.
    if (!sampler && !mnemonic.hasUsage && !ps2 && type != D3DSPR_MISCTYPE)
        return Fail("dcl of " + D3dAsmQuote(reg.text) +
                    " needs a usage (dcl_position, dcl_texcoord1, ...)");
    params->push_back(sampler ? D3DSP_TOKEN_BIT | (mnemonic.textureType << D3DSP_TEXTURETYPE_SHIFT)
                              : D3dShaderDclUsage(mnemonic.usage, mnemonic.usageIndex));
    params->push_back(dst[0]);
    return true;
}

// Calls Register, not Dst, so a write mask is never read: "def c0.x, ..." fails at the first comma
// check. The token is built with the full mask.
bool CD3dAsmWriter::Def(SD3dAsmCursor* line, const SAsmMnemonic& mnemonic,
                        std::vector<uint32_t>* params) {
    const SD3dAsmOp& op = *mnemonic.op;
    SAsmRegister reg;
    if (!Register(line, &reg))
        return false;
    // The instruction fixes the register kind: def takes float constants, defi integer constants
    // and defb boolean ones.
    uint32_t type = op.shape == D3D_ASM_SHAPE_DEF    ? D3DSPR_CONST
                    : op.shape == D3D_ASM_SHAPE_DEFI ? D3DSPR_CONSTINT
                                                     : D3DSPR_CONSTBOOL;
    if (reg.reg->type != type || reg.relative)
        return Fail(D3dAsmQuote(op.name) + " cannot define " + D3dAsmQuote(reg.text));
    params->push_back(D3dAsmDstToken(type, reg.number, D3DSP_WRITEMASK_ALL >> D3DSP_WRITEMASK_SHIFT,
                                     0, 0, false));
    // defb carries a single value, the others four, so def and defi come to five parameter tokens.
    size_t values = op.shape == D3D_ASM_SHAPE_DEFB ? 1 : 4;
    for (size_t i = 0; i < values; ++i) {
        uint32_t value = 0;
        if (!Comma(line, mnemonic) || !DefValue(line, op.shape, &value))
            return false;
        params->push_back(value);
    }
    return true;
}

bool CD3dAsmWriter::DefValue(SD3dAsmCursor* line, uint8_t shape, uint32_t* value) {
    if (shape == D3D_ASM_SHAPE_DEF) {
        float number = 0;
        if (!line->TakeFloat(&number))
            return Fail("def takes finite numbers in float range, found " + AsmItem(line));
        // Copies the bits of the float and does not convert the number: 1.0 is stored as
        // 0x3F800000.
        memcpy(value, &number, sizeof(*value));
        return true;
    }
    if (shape == D3D_ASM_SHAPE_DEFI) {
        // Negative numbers keep their two's complement bits, so -1 becomes 0xFFFFFFFF.
        int32_t number = 0;
        if (!line->TakeInt(&number))
            return Fail("defi takes 32-bit integers, found " + AsmItem(line));
        *value = uint32_t(number);
        return true;
    }
    std::string_view word;
    line->TakeWord(&word);
    if (word != "true" && word != "false")
        return Fail("defb takes true or false, found " +
                    (word.empty() ? AsmItem(line) : D3dAsmQuote(word)));
    *value = word == "true" ? 1 : 0;
    return true;
}

// At the end of the line the operand list is too short, so the message gives the expected count.
// Anything else in the comma's place is quoted.
bool CD3dAsmWriter::Comma(SD3dAsmCursor* line, const SAsmMnemonic& mnemonic) {
    if (line->Take(','))
        return true;
    if (line->AtEnd())
        return Fail(OperandCount(mnemonic));
    return Fail("expected ',', found " + D3dAsmQuote(line->rest));
}

bool CD3dAsmWriter::End(SD3dAsmCursor* line, const SAsmMnemonic& mnemonic) {
    if (line->AtEnd())
        return true;
    // A comma after the last expected operand means there are too many, so this too is answered
    // with the count.
    if (line->Peek() == ',')
        return Fail(OperandCount(mnemonic));
    return Fail("unexpected " + D3dAsmQuote(line->rest) + " after the operands");
}

std::string CD3dAsmWriter::OperandCount(const SAsmMnemonic& mnemonic) const {
    const SD3dAsmOp& op = *mnemonic.op;
    // Counts operands as written, not tokens: address tokens and a predicate are left out. The 5
    // is the register and four values of def and defi.
    size_t count = op.shape == D3D_ASM_SHAPE_PLAIN  ? op.dst + D3dAsmOpSources(op, m_profile)
                   : op.shape == D3D_ASM_SHAPE_DCL  ? 1
                   : op.shape == D3D_ASM_SHAPE_DEFB ? 2
                                                    : 5;
    return D3dAsmQuote(op.name) + " takes " + std::to_string(count) +
           (count == 1 ? " operand" : " operands");
}

}  // namespace

// On success the tokens are complete and the error is empty. On failure the error holds one
// message and the tokens are empty.
bool D3dShaderAssemble(const char* text, size_t length, std::vector<uint32_t>* tokens,
                       std::string* error) {
    tokens->clear();
    error->clear();
    CD3dAsmWriter writer(tokens, error);
    // With length 0 the text pointer is not used, so it may be null; the run then fails for want
    // of a version.
    if (writer.Run(std::string_view(length ? text : "", length)))
        return true;
    // Drops the tokens of the lines before the fault, so a caller never gets part of a shader.
    tokens->clear();
    return false;
}
