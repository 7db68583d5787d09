// The reference interpreter: registers of one vertex or pixel, the
// instructions' arithmetic and the flow of loops, branches and calls.

#include "Tests/TestShaderInterp.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Runs a parsed Direct3D 9 shader one instruction at a time and leaves its results in the caller's
// run structure. The two entry points clear the outputs, bind the run's arrays as register files
// of a machine and start it. The machine first pairs branches and loops and finds labels, then
// steps a program counter: flow instructions move the counter themselves, while the rest are
// computed into a four-component value that is then stored through mask, predicate and saturation.
// Reads and stores share one rule for register indices, and the binding of the files must come
// before the run. Malformed structure, a bad call or too many steps end the run with false.
constexpr uint64_t kTsiMaxSteps = uint64_t(1) << 22;
// Nesting limit of calls: with 16 return addresses held, a further call fails the run, so
// recursion ends here rather than growing the stack.
constexpr size_t kTsiMaxCalls = 16;
// The predicate register has the highest type number, so one more than it sizes a table that is
// indexed directly by register type.
constexpr uint32_t kTsiTypes = D3DSPR_PREDICATE + 1;

struct STsiVec {
    float v[4] = {0, 0, 0, 0};
    float& operator[](uint32_t i) { return v[i]; }
    float operator[](uint32_t i) const { return v[i]; }
};

// A register file of float registers.
struct STsiFile {
    // Borrowed storage of four floats per register; null with a count of 0 while nothing is bound,
    // which makes every index out of range.
    float (*regs)[4] = nullptr;
    uint32_t count = 0;
};

// One running loop or rep. remaining includes the pass being executed, and savedLoop is the loop
// register's value from before this loop, put back when it ends or is broken out of.
struct STsiLoop {
    size_t start;  // the loop or rep instruction
    int32_t remaining;
    int32_t savedLoop;
    int32_t step;
    bool isLoop;
};

// The comparison order also settles NaN: it is not greater than 0 and so becomes 0.
float TsiSaturate(float value) { return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f; }
// Either sign of zero gives positive FLT_MAX, so no infinity arises from a zero divisor.
float TsiRcp(float value) { return value == 0.0f ? FLT_MAX : 1.0f / value; }
float TsiRsq(float value) {
    value = std::fabs(value);
    return value == 0.0f ? FLT_MAX : 1.0f / std::sqrt(value);
}
// The magnitude is taken first, so a negative input gives the logarithm of its absolute value
// instead of NaN: -8 gives 3.
float TsiLog(float value) {
    value = std::fabs(value);
    return value == 0.0f ? -FLT_MAX : std::log2(value);
}
float TsiDot(const STsiVec& a, const STsiVec& b, uint32_t n) {
    float sum = 0.0f;
    for (uint32_t i = 0; i < n; ++i)
        sum += a[i] * b[i];
    return sum;
}
STsiVec TsiSplat(float value) { return {{value, value, value, value}}; }

// With a NaN operand only the not-equal comparison holds; a control value outside the six
// comparisons is false.
bool TsiCompare(uint8_t comparison, float a, float b) {
    switch (comparison) {
    case D3DSPC_GT: return a > b;
    case D3DSPC_EQ: return a == b;
    case D3DSPC_GE: return a >= b;
    case D3DSPC_LT: return a < b;
    case D3DSPC_NE: return a != b;
    case D3DSPC_LE: return a <= b;
    default: return false;
    }
}

// lit: x 1, y the diffuse factor, z the specular power, w 1.
STsiVec TsiLit(const STsiVec& a) {
    // The specular exponent is held within plus or minus 127.99609375.
    const float limit = 128.0f - 1.0f / 256.0f;
    float power = a[3] < -limit ? -limit : (a[3] > limit ? limit : a[3]);
    STsiVec r = {{1.0f, 0.0f, 0.0f, 1.0f}};
    if (a[0] > 0.0f) {
        r[1] = a[0];
        // The specular term needs both x and y above 0. For example (0.5, 0.5, 0, 2) gives (1,
        // 0.5, 0.25, 1), while a negative x leaves y and z at 0 whatever the source's y is.
        if (a[1] > 0.0f)
            r[2] = std::pow(a[1], power);
    }
    return r;
}

STsiVec TsiCross(const STsiVec& a, const STsiVec& b) {
    return {{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0], 0.0f}};
}

// Applies op per component and passes the component's index too, so that a lambda can pick the
// matching component of its other operands or ignore the value and use the index alone.
template <class TOp>
STsiVec TsiEach(const STsiVec& a, TOp op) {
    STsiVec r;
    for (uint32_t i = 0; i < 4; ++i)
        r[i] = op(a[i], i);
    return r;
}

// The matrix instructions: columns written, and components per row.
bool TsiMatrix(uint32_t opcode, uint32_t* rows, uint32_t* width) {
    // The first digit of the name is the width of each dot product and the second the number of
    // them: m4x3 does three four-component products, m3x4 four three-component ones.
    switch (opcode) {
    case D3DSIO_M4x4: *rows = 4, *width = 4; return true;
    case D3DSIO_M4x3: *rows = 3, *width = 4; return true;
    case D3DSIO_M3x4: *rows = 4, *width = 3; return true;
    case D3DSIO_M3x3: *rows = 3, *width = 3; return true;
    case D3DSIO_M3x2: *rows = 2, *width = 3; return true;
    default: return false;
    }
}

// Holds all state of one run. Temporaries, constants, address, loop and predicate registers live
// in the machine, while inputs and outputs are the caller's arrays reached through m_files. The
// program and the sampler are kept by reference, so both must outlive the machine, and a new run
// needs a new machine because nothing resets the registers.
class CTsiMachine {
public:
    CTsiMachine(const SD3dShaderProgram& program, const STestShaderConstants& constants,
                const FTestShaderSampler& sampler);

    // Keeps the pointer without copying, so stores by the shader land directly in the caller's
    // array, which must stay alive until the run is over. Binding a type again replaces its file.
    void Bind(uint32_t type, float (*regs)[4], uint32_t count) { m_files[type] = {regs, count}; }
    bool Run();
    bool Killed() const { return m_killed; }

private:
    bool Structure();
    bool Step(size_t* pc);
    bool Flow(const SD3dShaderInstr& instr, size_t* pc, bool* handled);
    bool Loop(const SD3dShaderInstr& instr, size_t* pc);
    bool Call(const SD3dShaderInstr& instr, size_t* pc);
    bool Break(size_t* pc);
    STsiVec Compute(const SD3dShaderInstr& instr);
    STsiVec Texture(const SD3dShaderInstr& instr);
    STsiVec Read(const SD3dShaderSrc& src, uint32_t offset = 0) const;
    STsiVec Fetch(uint32_t type, int32_t index) const;
    int32_t Index(uint32_t number, bool relative, const SD3dShaderRelative& address) const;
    bool Condition(const SD3dShaderSrc& src) const;
    uint32_t Lanes(const SD3dShaderInstr& instr) const;
    void Write(const SD3dShaderInstr& instr, const STsiVec& value);
    void Kill(const SD3dShaderInstr& instr);

    const SD3dShaderProgram& m_program;
    const FTestShaderSampler& m_sampler;
    STsiFile m_files[kTsiTypes];
    float m_temps[32][4] = {};
    float m_floats[256][4] = {};
    int32_t m_ints[16][4] = {};
    bool m_bools[16] = {};
    int32_t m_address[4] = {};
    // Shared by nested loops: entering a loop overwrites it and leaving restores the outer value.
    // A rep leaves it alone, so its body still sees the enclosing loop's value.
    int32_t m_loop = 0;
    bool m_predicate[4] = {};
    bool m_killed = false;
    std::vector<size_t> m_match;  // per instruction: its else, endif, endloop or endrep
    std::vector<size_t> m_labels;  // per label number: its instruction
    std::vector<STsiLoop> m_loops;
    std::vector<size_t> m_calls;
};

CTsiMachine::CTsiMachine(const SD3dShaderProgram& program, const STestShaderConstants& constants,
                         const FTestShaderSampler& sampler)
    : m_program(program), m_sampler(sampler) {
    memcpy(m_floats, constants.f, sizeof(m_floats));
    memcpy(m_ints, constants.i, sizeof(m_ints));
    memcpy(m_bools, constants.b, sizeof(m_bools));
    // Must follow the copies above, since the program's own definitions replace the caller's
    // constants. Numbers beyond the register files are ignored.
    for (const SD3dShaderDef& def : program.defs) {
        if (def.type == D3DSPR_CONST && def.number < 256)
            memcpy(m_floats[def.number], def.value, sizeof(m_floats[0]));
        else if (def.type == D3DSPR_CONSTINT && def.number < 16)
            memcpy(m_ints[def.number], def.value, sizeof(m_ints[0]));
        else if (def.type == D3DSPR_CONSTBOOL && def.number < 16)
            m_bools[def.number] = def.value[0] != 0;
    }
    // Integer and boolean constants are not bound: Fetch reads them from their own arrays, and a
    // store to them finds a file of count 0 and is dropped.
    Bind(D3DSPR_TEMP, m_temps, 32);
    Bind(D3DSPR_CONST, m_floats, 256);
}

// Pairs each opener with its else or end and finds the labels.
bool CTsiMachine::Structure() {
    const std::vector<SD3dShaderInstr>& instrs = m_program.instrs;
    // The instruction count marks an entry without a partner; as an index it is one past the end.
    m_match.assign(instrs.size(), instrs.size());
    std::vector<size_t> open;
    for (size_t i = 0; i < instrs.size(); ++i) {
        switch (instrs[i].opcode) {
        case D3DSIO_LOOP:
        case D3DSIO_REP:
        case D3DSIO_IF:
        case D3DSIO_IFC: open.push_back(i); break;
        case D3DSIO_ELSE:
            if (open.empty())
                return false;
            // The else closes the if and takes its place as the open entry. With if at 2, else at
            // 5 and endif at 8, entry 2 becomes 5 and entry 5 becomes 8.
            m_match[open.back()] = i;
            open.back() = i;
            break;
        case D3DSIO_ENDLOOP:
        case D3DSIO_ENDREP:
        case D3DSIO_ENDIF:
            if (open.empty())
                return false;
            m_match[open.back()] = i;
            open.pop_back();
            break;
        case D3DSIO_LABEL: {
            uint32_t label = instrs[i].src[0].number;
            // Gaps are filled with the instruction count, which Call recognises as a label that
            // was never defined.
            if (m_labels.size() <= label)
                m_labels.resize(label + 1, instrs.size());
            m_labels[label] = i;
            break;
        }
        default: break;
        }
    }
    // An opener left without its end fails the run before any instruction executes, so the jumps
    // through m_match can rely on a partner.
    return open.empty();
}

bool CTsiMachine::Run() {
    if (!Structure())
        return false;
    size_t pc = 0;
    for (uint64_t steps = 0; pc < m_program.instrs.size(); ++steps) {
        // The limit counts executed instructions, not program length: at most 4194304 of them run,
        // and the next one needed fails the run.
        if (steps >= kTsiMaxSteps || !Step(&pc))
            return false;
    }
    return true;
}

bool CTsiMachine::Step(size_t* pc) {
    const SD3dShaderInstr& instr = m_program.instrs[*pc];
    bool handled = false;
    // A false return means the run failed; whether the instruction was a flow instruction comes
    // back separately in handled. In that case the counter is already set and must not be advanced
    // again below.
    if (!Flow(instr, pc, &handled))
        return false;
    if (handled)
        return true;
    // texkill names its register in the destination slot but only tests it, so it must be caught
    // before the general store. The value of other instructions is complete before Write starts,
    // so a destination may also be a source.
    if (instr.opcode == D3DSIO_TEXKILL)
        Kill(instr);
    else if (instr.hasDst)
        Write(instr, Compute(instr));
    ++*pc;
    return true;
}

// Loops, branches and calls; `handled` when the instruction was one.
bool CTsiMachine::Flow(const SD3dShaderInstr& instr, size_t* pc, bool* handled) {
    *handled = true;
    switch (instr.opcode) {
    case D3DSIO_LOOP:
    case D3DSIO_REP:
    case D3DSIO_ENDLOOP:
    case D3DSIO_ENDREP:
    case D3DSIO_BREAK:
    case D3DSIO_BREAKC:
    case D3DSIO_BREAKP: return Loop(instr, pc);
    case D3DSIO_IF:
    case D3DSIO_IFC: {
        // A false condition jumps just past the matching else or endif. In the example of if 2,
        // else 5, endif 8 it continues at 6, and without an else it continues after the endif.
        bool taken = instr.opcode == D3DSIO_IF
                         ? Condition(instr.src[0])
                         : TsiCompare(instr.control, Read(instr.src[0])[0], Read(instr.src[1])[0]);
        *pc = taken ? *pc + 1 : m_match[*pc] + 1;
        return true;
    }
    // Reached only at the end of the taken branch, because a false condition lands behind the
    // else; the other branch is therefore skipped.
    case D3DSIO_ELSE: *pc = m_match[*pc] + 1; return true;
    case D3DSIO_CALL:
    case D3DSIO_CALLNZ:
    case D3DSIO_RET:
    case D3DSIO_LABEL: return Call(instr, pc);
    case D3DSIO_ENDIF:
    case D3DSIO_NOP: ++*pc; return true;
    default: *handled = false; return true;
    }
}

bool CTsiMachine::Loop(const SD3dShaderInstr& instr, size_t* pc) {
    switch (instr.opcode) {
    case D3DSIO_LOOP:
    case D3DSIO_REP: {
        // loop names the loop register first and its integer constant second, while rep has the
        // constant as its only source; the comparison yields index 1 or 0 accordingly.
        const int32_t* counter = m_ints[instr.src[instr.opcode == D3DSIO_LOOP].number];
        int32_t count = counter[0] < 0 ? 0 : (counter[0] > 255 ? 255 : counter[0]);
        // No entry has been pushed yet, so the jump must go past the end instruction, which would
        // otherwise count down an enclosing loop.
        if (!count) {
            *pc = m_match[*pc] + 1;
            return true;
        }
        bool isLoop = instr.opcode == D3DSIO_LOOP;
        // The old loop register is saved here, before the initial value from the constant's y
        // replaces it. The constant's x is the count and its z the step.
        m_loops.push_back({*pc, count, m_loop, counter[2], isLoop});
        if (isLoop)
            m_loop = counter[1];
        ++*pc;
        return true;
    }
    case D3DSIO_ENDLOOP:
    case D3DSIO_ENDREP: {
        if (m_loops.empty())
            return false;
        STsiLoop& loop = m_loops.back();
        // With the constant (3, 10, 2) the body sees 10, 12 and 14. The third end brings remaining
        // to 0, and the register gets back its value from before the loop.
        if (--loop.remaining > 0) {
            m_loop += loop.isLoop ? loop.step : 0;
            *pc = loop.start + 1;
            return true;
        }
        // Read before the pop, since loop refers to the entry that the pop removes.
        m_loop = loop.savedLoop;
        m_loops.pop_back();
        ++*pc;
        return true;
    }
    case D3DSIO_BREAK: return Break(pc);
    default: {
        bool taken = instr.opcode == D3DSIO_BREAKP
                         ? Condition(instr.src[0])
                         : TsiCompare(instr.control, Read(instr.src[0])[0], Read(instr.src[1])[0]);
        if (taken)
            return Break(pc);
        ++*pc;
        return true;
    }
    }
}

// call, callnz and ret; main ends at its ret or at the first label.
bool CTsiMachine::Call(const SD3dShaderInstr& instr, size_t* pc) {
    const size_t end = m_program.instrs.size();
    // Subroutine bodies follow the main code, so running into a label ends the program. This is
    // also why a call continues behind its label and not on it.
    if (instr.opcode == D3DSIO_LABEL) {
        *pc = end;
        return true;
    }
    // Returns to the innermost caller; without one the ret belongs to the main code and moves the
    // counter to the end, which stops Run normally.
    if (instr.opcode == D3DSIO_RET) {
        *pc = m_calls.empty() ? end : m_calls.back();
        if (!m_calls.empty())
            m_calls.pop_back();
        return true;
    }
    // callnz carries the label in its first source and the condition in its second; a zero
    // condition simply goes on to the next instruction.
    if (instr.opcode == D3DSIO_CALLNZ && !Condition(instr.src[1])) {
        ++*pc;
        return true;
    }
    uint32_t label = instr.src[0].number;
    // Covers a number above every label, a number in a gap between labels, and nesting that is too
    // deep.
    if (label >= m_labels.size() || m_labels[label] >= end || m_calls.size() >= kTsiMaxCalls)
        return false;
    m_calls.push_back(*pc + 1);
    *pc = m_labels[label] + 1;
    return true;
}

bool CTsiMachine::Break(size_t* pc) {
    // Leaves the innermost loop, whether loop or rep. Branches need no unwinding on the way out,
    // because an if keeps no state while it runs.
    if (m_loops.empty())
        return false;
    *pc = m_match[m_loops.back().start] + 1;
    m_loop = m_loops.back().savedLoop;
    m_loops.pop_back();
    return true;
}

STsiVec CTsiMachine::Compute(const SD3dShaderInstr& instr) {
    uint32_t rows = 0;
    uint32_t width = 0;
    // Row n is read from the register n after the named one: m4x3 with c4 uses c4, c5 and c6.
    // Components beyond the row count stay 0 and are normally outside the write mask.
    if (TsiMatrix(instr.opcode, &rows, &width)) {
        STsiVec r;
        STsiVec a = Read(instr.src[0]);
        for (uint32_t row = 0; row < rows; ++row)
            r[row] = TsiDot(a, Read(instr.src[1], row), width);
        return r;
    }
    // Handled before the general reads because the second source names a sampler and not a
    // register with a value.
    if (instr.opcode == D3DSIO_TEXLD || instr.opcode == D3DSIO_TEXLDL ||
        instr.opcode == D3DSIO_TEXLDD)
        return Texture(instr);
    STsiVec a = instr.srcCount > 0 ? Read(instr.src[0]) : STsiVec();
    STsiVec b = instr.srcCount > 1 ? Read(instr.src[1]) : STsiVec();
    STsiVec c = instr.srcCount > 2 ? Read(instr.src[2]) : STsiVec();
    switch (instr.opcode) {
    case D3DSIO_MOV:
    case D3DSIO_MOVA: return a;
    case D3DSIO_ADD: return TsiEach(a, [&](float x, uint32_t i) { return x + b[i]; });
    case D3DSIO_SUB: return TsiEach(a, [&](float x, uint32_t i) { return x - b[i]; });
    case D3DSIO_MUL: return TsiEach(a, [&](float x, uint32_t i) { return x * b[i]; });
    case D3DSIO_MAD: return TsiEach(a, [&](float x, uint32_t i) { return x * b[i] + c[i]; });
    // Blends from c towards b: with x 0.25, b 8 and c 4 the result is 5.
    case D3DSIO_LRP: return TsiEach(a, [&](float x, uint32_t i) { return x * (b[i] - c[i]) + c[i]; });
    case D3DSIO_MIN: return TsiEach(a, [&](float x, uint32_t i) { return b[i] < x ? b[i] : x; });
    case D3DSIO_MAX: return TsiEach(a, [&](float x, uint32_t i) { return b[i] > x ? b[i] : x; });
    case D3DSIO_SLT: return TsiEach(a, [&](float x, uint32_t i) { return x < b[i] ? 1.0f : 0.0f; });
    case D3DSIO_SGE: return TsiEach(a, [&](float x, uint32_t i) { return x >= b[i] ? 1.0f : 0.0f; });
    // Zero selects b here, whereas cnd below needs a value strictly above 0.5.
    case D3DSIO_CMP: return TsiEach(a, [&](float x, uint32_t i) { return x >= 0.0f ? b[i] : c[i]; });
    case D3DSIO_CND: return TsiEach(a, [&](float x, uint32_t i) { return x > 0.5f ? b[i] : c[i]; });
    case D3DSIO_FRC: return TsiEach(a, [](float x, uint32_t) { return x - std::floor(x); });
    case D3DSIO_ABS: return TsiEach(a, [](float x, uint32_t) { return std::fabs(x); });
    case D3DSIO_SGN:
        return TsiEach(a, [](float x, uint32_t) { return float((x > 0.0f) - (x < 0.0f)); });
    case D3DSIO_RCP: return TsiSplat(TsiRcp(a[3]));
    case D3DSIO_RSQ: return TsiSplat(TsiRsq(a[3]));
    case D3DSIO_EXP:
    case D3DSIO_EXPP: return TsiSplat(std::exp2(a[3]));
    case D3DSIO_LOG:
    case D3DSIO_LOGP: return TsiSplat(TsiLog(a[3]));
    // The base loses its sign, so a negative base with a fractional exponent does not give NaN.
    case D3DSIO_POW: return TsiSplat(std::pow(std::fabs(a[3]), b[3]));
    case D3DSIO_DP3: return TsiSplat(TsiDot(a, b, 3));
    case D3DSIO_DP4: return TsiSplat(TsiDot(a, b, 4));
    case D3DSIO_DP2ADD: return TsiSplat(a[0] * b[0] + a[1] * b[1] + c[3]);
    case D3DSIO_LIT: return TsiLit(a);
    case D3DSIO_DST: return {{1.0f, a[1] * b[1], a[2], b[3]}};
    case D3DSIO_CRS: return TsiCross(a, b);
    // The length comes from x, y and z, but w is scaled as well. A zero vector stays zero, as 0
    // times FLT_MAX is 0.
    case D3DSIO_NRM: {
        float scale = TsiRsq(TsiDot(a, a, 3));
        return TsiEach(a, [scale](float x, uint32_t) { return x * scale; });
    }
    case D3DSIO_SINCOS: return {{std::cos(a[3]), std::sin(a[3]), 0.0f, 0.0f}};
    case D3DSIO_SETP:
        // Gives 1 or 0 per component, which Write turns into the predicate's booleans under the
        // same write mask as other results.
        return TsiEach(a, [&](float x, uint32_t i) {
            return TsiCompare(instr.control, x, b[i]) ? 1.0f : 0.0f;
        });
    default: return STsiVec();  // dsx, dsy
    }
}

STsiVec CTsiMachine::Texture(const SD3dShaderInstr& instr) {
    STestShaderSample sample;
    const SD3dShaderSrc& sampler = instr.src[1];
    sample.sampler = sampler.number;
    // The texture type is known only from the sampler's declaration; without one the sample keeps
    // its default of 0.
    for (const SD3dShaderDecl& decl : m_program.decls) {
        if (decl.reg.type == D3DSPR_SAMPLER && decl.reg.number == sampler.number)
            sample.textureType = decl.textureType;
    }
    sample.opcode = instr.opcode;
    sample.control = instr.control;
    STsiVec coord = Read(instr.src[0]);
    memcpy(sample.coord, coord.v, sizeof(sample.coord));
    if (instr.opcode == D3DSIO_TEXLDD) {
        memcpy(sample.ddx, Read(instr.src[2]).v, sizeof(sample.ddx));
        memcpy(sample.ddy, Read(instr.src[3]).v, sizeof(sample.ddy));
    }
    STsiVec value;
    // An empty sampler function leaves the value at 0, so shaders can run without any textures.
    if (m_sampler)
        m_sampler(sample, value.v);
    // The swizzle on the sampler source rearranges the sampled result, not the coordinates, whose
    // own swizzle Read has already applied.
    return TsiEach(value, [&](float, uint32_t i) { return value[sampler.swizzle[i]]; });
}

int32_t CTsiMachine::Index(uint32_t number, bool relative, const SD3dShaderRelative& address) const {
    if (!relative)
        return int32_t(number);
    // The sum may be negative, for example 10 with an address of -12 gives -2, so the result stays
    // signed and the callers check it before use.
    int32_t offset = address.type == D3DSPR_LOOP ? m_loop : m_address[address.component & 3];
    return int32_t(number) + offset;
}

STsiVec CTsiMachine::Fetch(uint32_t type, int32_t index) const {
    STsiVec r;
    // Negative indices are rejected before the conversion to unsigned below, where they would turn
    // into large numbers.
    if (index < 0 || type >= kTsiTypes)
        return r;
    uint32_t at = uint32_t(index);
    switch (type) {
    case D3DSPR_CONSTINT:
        if (at < 16)
            r = TsiEach(r, [&](float, uint32_t i) { return float(m_ints[at][i]); });
        return r;
    // Spread over all components, so Condition finds the value in x whatever the swizzle.
    case D3DSPR_CONSTBOOL: return TsiSplat(at < 16 && m_bools[at] ? 1.0f : 0.0f);
    case D3DSPR_PREDICATE:
        return TsiEach(r, [&](float, uint32_t i) { return m_predicate[i] ? 1.0f : 0.0f; });
    case D3DSPR_LOOP: return TsiSplat(float(m_loop));
    default: break;
    }
    // The address register and the pixel shader's texture coordinate register share one type
    // number. A pixel run binds a file there, a vertex run does not, so an unbound file means the
    // address register.
    if (type == D3DSPR_ADDR && !m_files[type].regs)
        return TsiEach(r, [&](float, uint32_t i) { return float(m_address[i]); });
    const STsiFile& file = m_files[type];
    if (at < file.count)
        memcpy(r.v, file.regs[at], sizeof(r.v));
    return r;
}

STsiVec CTsiMachine::Read(const SD3dShaderSrc& src, uint32_t offset) const {
    // The row offset of a matrix instruction is added to the number before relative addressing, so
    // both can apply together.
    STsiVec raw = Fetch(src.type, Index(src.number + offset, src.relative, src.address));
    STsiVec r = TsiEach(raw, [&](float, uint32_t i) { return raw[src.swizzle[i] & 3]; });
    // The modifier is stored shifted down, so it is moved back to its token position to match the
    // constants. It acts after the swizzle.
    switch (uint32_t(src.modifier) << D3DSP_SRCMOD_SHIFT) {
    case D3DSPSM_NEG: return TsiEach(r, [](float x, uint32_t) { return -x; });
    case D3DSPSM_ABS: return TsiEach(r, [](float x, uint32_t) { return std::fabs(x); });
    case D3DSPSM_ABSNEG: return TsiEach(r, [](float x, uint32_t) { return -std::fabs(x); });
    case D3DSPSM_NOT: return TsiEach(r, [](float x, uint32_t) { return x == 0.0f ? 1.0f : 0.0f; });
    default: return r;
    }
}

// A boolean constant, or p0's component (negated by not).
bool CTsiMachine::Condition(const SD3dShaderSrc& src) const { return Read(src)[0] != 0.0f; }

// The components written: the write mask, and the predicate's per lane.
uint32_t CTsiMachine::Lanes(const SD3dShaderInstr& instr) const {
    uint32_t lanes = instr.dst.writeMask;
    if (instr.predicated) {
        // Read applies the predicate's own swizzle and negation. With mask 0111 in binary and
        // predicate (1, 0, 1, 1), the lanes left are 0101.
        STsiVec predicate = Read(instr.predicate);
        for (uint32_t i = 0; i < 4; ++i) {
            if (predicate[i] == 0.0f)
                lanes &= ~(1u << i);
        }
    }
    return lanes;
}

void CTsiMachine::Write(const SD3dShaderInstr& instr, const STsiVec& value) {
    const SD3dShaderDst& dst = instr.dst;
    // Determined once before the first store, so a setp that is itself predicated does not change
    // its own lanes halfway through.
    uint32_t lanes = Lanes(instr);
    for (uint32_t i = 0; i < 4; ++i) {
        if (!(lanes & (1u << i)))
            continue;
        float x = dst.saturate ? TsiSaturate(value[i]) : value[i];
        if (dst.type == D3DSPR_PREDICATE) {
            m_predicate[i] = x != 0.0f;
        } else if (dst.type == D3DSPR_ADDR && m_program.kind == D3D_SHADER_VERTEX) {
            // 1.5 becomes 2 and -1.5 becomes -1. The shader kind is tested because the same type
            // number means texture coordinates in a pixel shader.
            m_address[i] = int32_t(std::floor(x + 0.5f));
        } else if (dst.type < kTsiTypes) {
            int32_t index = Index(dst.number, dst.relative, dst.address);
            const STsiFile& file = m_files[dst.type];
            // Also drops stores to types with no file bound, as their count is 0 and the null
            // pointer is never followed.
            if (index >= 0 && uint32_t(index) < file.count)
                file.regs[index][i] = x;
        }
    }
}

// texkill: the pixel goes when a written component of the register is
// below 0.
void CTsiMachine::Kill(const SD3dShaderInstr& instr) {
    // Rebuilds the destination as a plain source so that Read can fetch it; the mask then comes
    // from Lanes.
    SD3dShaderSrc src;
    src.type = instr.dst.type;
    src.number = instr.dst.number;
    STsiVec value = Read(src);
    for (uint32_t i = 0; i < 4; ++i) {
        // Only sets the flag: the program runs on and its colours and depth are still produced.
        // Zero and NaN do not discard.
        if ((Lanes(instr) & (1u << i)) && value[i] < 0.0f)
            m_killed = true;
    }
}

}  // namespace

bool TestShaderRunVertex(const SD3dShaderProgram& program, STestVertexRun* run) {
    if (program.kind != D3D_SHADER_VERTEX)
        return false;
    // Clears what an earlier run may have left, as the same structure can be used again. A program
    // of the wrong kind returns before this and leaves the run untouched.
    memset(run->rastOut, 0, sizeof(run->rastOut));
    memset(run->colorOut, 0, sizeof(run->colorOut));
    memset(run->texOut, 0, sizeof(run->texOut));
    memset(run->out, 0, sizeof(run->out));
    CTsiMachine machine(program, run->constants, run->sampler);
    machine.Bind(D3DSPR_INPUT, run->inputs, 16);
    machine.Bind(D3DSPR_RASTOUT, run->rastOut, 3);
    machine.Bind(D3DSPR_ATTROUT, run->colorOut, 2);
    // The two output types share one number, so only the one that fits the shader version may be
    // bound.
    if (program.major >= 3)
        machine.Bind(D3DSPR_OUTPUT, run->out, 12);
    else
        machine.Bind(D3DSPR_TEXCRDOUT, run->texOut, 8);
    return machine.Run();
}

bool TestShaderRunPixel(const SD3dShaderProgram& program, STestPixelRun* run) {
    if (program.kind != D3D_SHADER_PIXEL)
        return false;
    memset(run->colorOut, 0, sizeof(run->colorOut));
    // Starts as the position's z, so a shader that never writes depth reports the interpolated
    // depth unchanged.
    float depth[1][4] = {{run->position[2], 0, 0, 0}};
    // Register 0 is the position and register 1 the face, repeated in all components so that any
    // swizzle reads it.
    float misc[2][4] = {{run->position[0], run->position[1], run->position[2], run->position[3]},
                        {run->face, run->face, run->face, run->face}};
    CTsiMachine machine(program, run->constants, run->sampler);
    machine.Bind(D3DSPR_INPUT, run->inputs, program.major >= 3 ? 10 : 2);
    // For 3.0 the count is 0 but the pointer is still set, so reads give 0 instead of falling back
    // to the address register.
    machine.Bind(D3DSPR_TEXTURE, run->texcoords, program.major >= 3 ? 0 : 8);
    machine.Bind(D3DSPR_MISCTYPE, misc, 2);
    machine.Bind(D3DSPR_COLOROUT, run->colorOut, 4);
    machine.Bind(D3DSPR_DEPTHOUT, depth, 1);
    bool ran = machine.Run();
    // Copied out even when the run failed, so these results are meaningful only when true is
    // returned.
    run->depthOut = depth[0][0];
    run->killed = machine.Killed();
    return ran;
}

const float* TestShaderVertexOutput(const SD3dShaderProgram& program, const STestVertexRun& run,
                                    uint8_t usage, uint8_t usageIndex) {
    if (program.major >= 3) {
        // The first matching declaration wins. The pointer returned leads into run itself and is
        // valid only as long as run is.
        for (const SD3dShaderDecl& decl : program.decls) {
            if (decl.reg.type == D3DSPR_OUTPUT && decl.usage == usage &&
                decl.usageIndex == usageIndex && decl.reg.number < 12)
                return run.out[decl.reg.number];
        }
        return nullptr;
    }
    switch (usage) {
    // Before 3.0 the registers have fixed meanings, so no declaration is consulted; an index
    // beyond the registers of a usage gives null.
    case D3DDECLUSAGE_POSITION: return usageIndex ? nullptr : run.rastOut[D3DSRO_POSITION];
    case D3DDECLUSAGE_FOG: return usageIndex ? nullptr : run.rastOut[D3DSRO_FOG];
    case D3DDECLUSAGE_PSIZE: return usageIndex ? nullptr : run.rastOut[D3DSRO_POINT_SIZE];
    case D3DDECLUSAGE_COLOR: return usageIndex < 2 ? run.colorOut[usageIndex] : nullptr;
    case D3DDECLUSAGE_TEXCOORD: return usageIndex < 8 ? run.texOut[usageIndex] : nullptr;
    default: return nullptr;
    }
}
