// Shader byte code to GLSL: loops, rep, if and break with their conditions,
// and subroutines (label, call, callnz, ret) as GLSL functions.

#include "Kits/D3d9/D3d9GlslInt.h"

namespace {

// Turns structured flow instructions into GLSL blocks and subroutines into GLSL functions,
// refusing nesting that does not match. Flow is the entry for one instruction: it opens and closes
// blocks on the m_open stack, or starts and ends functions, and reports instructions that are not
// flow as unhandled. Lines gather in m_body until EndFunction wraps them into m_functions. Labels
// and calls are recorded on the way, so CheckCalls gives its answer once the whole program has
// passed through.
const char* D3dGlslScalarCompare(uint8_t control) {
    switch (control) {
    case D3DSPC_GT: return " > ";
    case D3DSPC_EQ: return " == ";
    case D3DSPC_GE: return " >= ";
    case D3DSPC_LT: return " < ";
    case D3DSPC_NE: return " != ";
    case D3DSPC_LE: return " <= ";
    default: return nullptr;
    }
}

// Label and ret are not listed because Flow deals with them before it asks.
bool D3dGlslIsFlow(uint16_t opcode) {
    switch (opcode) {
    case D3DSIO_LOOP:
    case D3DSIO_ENDLOOP:
    case D3DSIO_REP:
    case D3DSIO_ENDREP:
    case D3DSIO_IF:
    case D3DSIO_IFC:
    case D3DSIO_ELSE:
    case D3DSIO_ENDIF:
    case D3DSIO_BREAK:
    case D3DSIO_BREAKC:
    case D3DSIO_BREAKP:
    case D3DSIO_CALL:
    case D3DSIO_CALLNZ: return true;
    default: return false;
    }
}

}  // namespace

// The block's number is the value of m_blocks before the increment. Loop reads the same value
// beforehand to name its variables, so nothing may open a block in between.
void CD3dGlslWriter::Open(uint16_t opcode, const std::string& head) {
    Line(head);
    m_open.push_back({opcode, m_blocks++});
    ++m_depth;
}

// Matches the innermost block alone, so crossed blocks are refused. An alternative of 0 means
// there is none. The depth drops before the brace is written, which puts the brace at the depth of
// its head.
bool CD3dGlslWriter::Close(uint16_t opcode, uint16_t alternative) {
    if (m_open.empty())
        return false;
    uint16_t open = m_open.back().first;
    if (open != opcode && (alternative == 0 || open != alternative))
        return false;
    m_open.pop_back();
    --m_depth;
    Line("}");
    return true;
}

// Searches the whole stack, since a break may stand in an if inside the loop. Functions start and
// end at depth 0, so a loop around a call does not count for the called label.
bool CD3dGlslWriter::InLoop() const {
    for (const auto& block : m_open) {
        if (block.first == D3DSIO_LOOP || block.first == D3DSIO_REP)
            return true;
    }
    return false;
}

// An unknown comparison control, fewer than two sources or an untranslatable source gives false.
// The parentheses make .x apply to the whole source expression, modifiers included.
bool CD3dGlslWriter::Compare(const SD3dShaderInstr& instr, std::string* condition) const {
    const char* compare = D3dGlslScalarCompare(instr.control);
    std::string a, b;
    if (!compare || instr.srcCount < 2 || !Source(instr.src[0], &a) || !Source(instr.src[1], &b))
        return false;
    // The comparisons read x of their swizzled sources.
    *condition = "(" + a + ").x" + compare + "(" + b + ").x";
    return true;
}

bool CD3dGlslWriter::Loop(const SD3dShaderInstr& instr) {
    std::string counts;
    // The counts are in the last source: loop names aL before its constant, while rep has the
    // constant alone.
    if (instr.srcCount < 1 || !IntConstant(instr.src[instr.srcCount - 1], &counts))
        return false;
    const uint32_t n = m_blocks;
    std::string head;
    if (instr.opcode == D3DSIO_REP) {
        // Counts above 255 run 255 times, as the format's range allows.
        D3dGlslAppend(&head, "for (int d3d_n%u = 0; d3d_n%u < min((%s).x, 255); ++d3d_n%u) {", n, n,
                      counts.c_str(), n);
        Open(D3DSIO_REP, head);
        return true;
    }
    // aL runs from the constant's y by its z; the enclosing loop's comes back after.
    Line("int d3d_aL" + std::to_string(n) + " = aL;");
    // The block number keeps the names of nested loops apart. The saved aL is declared outside the
    // for, so it is still in scope after the closing brace, where Flow restores it.
    Line("ivec4 d3d_li" + std::to_string(n) + " = " + counts + ";");
    // For the constant (3, 2, 2, 0) the body runs with aL = 2, 4 and 6.
    Line("aL = d3d_li" + std::to_string(n) + ".y;");
    D3dGlslAppend(&head, "for (int d3d_n%u = 0; d3d_n%u < min(d3d_li%u.x, 255); ++d3d_n%u, aL += d3d_li%u.z) {",
                  n, n, n, n, n);
    Open(D3DSIO_LOOP, head);
    return true;
}

// A label must stand outside blocks and be defined once. It also ends a function that is still
// open.
bool CD3dGlslWriter::StartFunction(const SD3dShaderInstr& instr) {
    if (m_depth != 0 || instr.srcCount < 1 || instr.src[0].type != D3DSPR_LABEL)
        return false;
    if (m_inFunction && !EndFunction())
        return false;
    const uint16_t label = instr.src[0].number;
    for (uint16_t defined : m_labels) {
        if (defined == label)
            return false;
    }
    m_labels.push_back(label);
    m_function = label;
    m_inFunction = true;
    return true;
}

// An unclosed block refuses the end. A negative m_function stands for the main program; other
// values are label numbers. The body is cleared for the next function.
bool CD3dGlslWriter::EndFunction() {
    if (m_depth != 0)
        return false;
    if (m_function < 0)
        m_functions += "void d3d_main() {\n";
    else
        D3dGlslAppend(&m_functions, "void d3d_l%d() {\n", m_function);
    m_functions += m_body;
    m_functions += "}\n";
    m_body.clear();
    m_inFunction = false;
    return true;
}

// Every called label defined, and no cycle among the labels' calls (GLSL
// has no recursion): labels that no remaining label calls are taken away
// until none is left.
bool CD3dGlslWriter::CheckCalls() const {
    // Maps a label number to its index in m_labels; -1 marks a label that is called but not
    // defined.
    std::vector<int32_t> position(D3DSP_REGNUM_MASK + 1, -1);
    for (size_t i = 0; i < m_labels.size(); ++i)
        position[m_labels[i] & D3DSP_REGNUM_MASK] = int32_t(i);
    std::vector<uint32_t> callers(m_labels.size(), 0);
    std::vector<std::vector<int32_t>> callees(m_labels.size());
    for (const auto& call : m_calls) {
        const int32_t callee = position[call.second & D3DSP_REGNUM_MASK];
        if (callee < 0)
            return false;
        // Calls from the main program have a negative caller and add no count, so a label called
        // just from there starts out free. A label called twice by another is listed and counted
        // twice, which keeps the count exact.
        if (call.first >= 0) {
            callees[size_t(position[call.first & D3DSP_REGNUM_MASK])].push_back(callee);
            ++callers[size_t(callee)];
        }
    }
    std::vector<int32_t> free;
    for (size_t i = 0; i < callers.size(); ++i) {
        if (callers[i] == 0)
            free.push_back(int32_t(i));
    }
    // If l0 calls l1, l0 is free at once, taking it frees l1, and 2 of 2 are taken. If they call
    // each other, neither becomes free and 0 of 2 gives false.
    size_t taken = 0;
    while (!free.empty()) {
        const int32_t label = free.back();
        free.pop_back();
        ++taken;
        for (int32_t callee : callees[size_t(label)]) {
            if (--callers[size_t(callee)] == 0)
                free.push_back(callee);
        }
    }
    return taken == m_labels.size();
}

// False refuses the program. True with handled unset leaves the instruction to the caller.
bool CD3dGlslWriter::Flow(const SD3dShaderInstr& instr, bool* handled) {
    *handled = true;
    if (instr.opcode == D3DSIO_LABEL)
        return StartFunction(instr);
    if (instr.opcode == D3DSIO_RET) {
        if (!m_inFunction)
            return true;
        // At depth 0 ret closes the function; inside a block it is an early return and the
        // function goes on.
        if (m_depth == 0)
            return EndFunction();
        Line("return;");
        return true;
    }
    if (!D3dGlslIsFlow(instr.opcode)) {
        *handled = false;
        return true;
    }
    // After the closing ret no function is open until the next label, so flow instructions there
    // cannot run and are dropped.
    if (!m_inFunction)
        return true;
    if (instr.predicated)
        return false;
    std::string condition;
    switch (instr.opcode) {
    case D3DSIO_LOOP:
    case D3DSIO_REP: return Loop(instr);
    case D3DSIO_ENDREP: return Close(D3DSIO_REP);
    case D3DSIO_ENDLOOP: {
        if (m_open.empty() || m_open.back().first != D3DSIO_LOOP)
            return false;
        // Close removes the entry, so the number of the saved aL has to be read first.
        const uint32_t n = m_open.back().second;
        Close(D3DSIO_LOOP);
        Line("aL = d3d_aL" + std::to_string(n) + ";");
        return true;
    }
    case D3DSIO_IF:
        if (instr.srcCount < 1 || !Condition(instr.src[0], &condition))
            return false;
        Open(D3DSIO_IF, "if (" + condition + ") {");
        return true;
    case D3DSIO_IFC:
        if (!Compare(instr, &condition))
            return false;
        Open(D3DSIO_IF, "if (" + condition + ") {");
        return true;
    case D3DSIO_ELSE:
        if (m_open.empty() || m_open.back().first != D3DSIO_IF)
            return false;
        // The if entry is replaced without a brace of its own, since the new head carries it. A
        // second else finds D3DSIO_ELSE on top and is refused.
        m_open.pop_back();
        --m_depth;
        Open(D3DSIO_ELSE, "} else {");
        return true;
    case D3DSIO_ENDIF: return Close(D3DSIO_IF, D3DSIO_ELSE);
    case D3DSIO_BREAK:
        if (!InLoop())
            return false;
        Line("break;");
        return true;
    case D3DSIO_BREAKC:
    case D3DSIO_BREAKP:
        if (!InLoop() || !(instr.opcode == D3DSIO_BREAKC ? Compare(instr, &condition)
                                                         : instr.srcCount >= 1 && Condition(instr.src[0], &condition)))
            return false;
        Line("if (" + condition + ")");
        Line("    break;");
        return true;
    case D3DSIO_CALL:
    case D3DSIO_CALLNZ: {
        if (instr.srcCount < 1 || instr.src[0].type != D3DSPR_LABEL)
            return false;
        const std::string call = "d3d_l" + std::to_string(instr.src[0].number) + "();";
        // A conditional call is recorded like a plain one, so it counts fully in the search for
        // cycles.
        m_calls.push_back({m_function, instr.src[0].number});
        if (instr.opcode == D3DSIO_CALL) {
            Line(call);
            return true;
        }
        if (instr.srcCount < 2 || !Condition(instr.src[1], &condition))
            return false;
        Line("if (" + condition + ")");
        Line("    " + call);
        return true;
    }
    default: return false;
    }
}
