#include "Services/Script/ScriptContext.h"

#include "Core/Platform/Common/Mem.h"
#include "Services/Token/Token.h"

#include <cmath>
#include <cstring>

namespace Script {

namespace {

const char16_t* const s_errorTexts[ERROR_COUNT] = {
    u"No script error",
    u"Invalid instruction",
    u"Invalid arguments",
    u"Stack overflow",
    u"Stack underflow",
    u"Heap memory access violation",
    u"Inifinite loop",
    u"Unknown function",
    u"Recursion error",
};

// Bytes of each opcode's instruction, the opcode included.
const uint8_t s_instructionBytes[OP_COUNT] = {1, 2, 2, 6, 10, 1, 1, 1, 1, 1,
                                              1, 1, 1, 1, 1, 3, 3, 3, 3};

// Payload bytes by type code; every value on the stack or in a variable has
// a type below VALUE_TYPE_COUNT.
const uint8_t s_payloadBytes[VALUE_TYPE_COUNT] = {0, 4, 8, 4};

uint32_t ScriptPayloadBytes(uint32_t type) {
    return s_payloadBytes[type & (VALUE_TYPE_COUNT - 1)];
}

// The stack bytes a value takes: its payload and its type byte; a none
// value takes none.
uint32_t ScriptStackBytes(uint32_t type) {
    const uint32_t payloadBytes = ScriptPayloadBytes(type);
    return payloadBytes ? payloadBytes + 1 : 0;
}

float ScriptPayloadFloat(uint64_t payload) {
    const uint32_t bits = uint32_t(payload);
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

uint64_t ScriptFloatPayload(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Little-endian operands, written so that the compiler reads each with one
// load.
uint32_t ScriptRead16(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8;
}

uint32_t ScriptRead32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

uint64_t ScriptRead64(const uint8_t* bytes) {
    return uint64_t(ScriptRead32(bytes)) | uint64_t(ScriptRead32(bytes + 4)) << 32;
}

// Values move field by field: a copy as one wide move would read what two
// narrower stores just wrote, which the processor cannot forward.
void ScriptCopyValue(SValue* dest, const SValue& source) {
    dest->type = source.type;
    dest->payload = source.payload;
}

SValue ScriptNumber(float value) {
    return {VALUE_TYPE_NUMBER, ScriptFloatPayload(value)};
}

// The number part of a token moved by a number, truncated and kept in
// 0..15 (the float is clamped before it becomes an integer).
SValue ScriptTokenShift(uint64_t token, float amount) {
    float shifted = std::trunc(amount) + float(token >> 60);
    if (!(shifted >= 0.0f))
        shifted = 0.0f;
    if (shifted > 15.0f)
        shifted = 15.0f;
    return {VALUE_TYPE_TOKEN, (token & ~(uint64_t(0xF) << 60)) | uint64_t(shifted) << 60};
}

bool ScriptIsZero(const SValue& value) {
    switch (value.type) {
        case VALUE_TYPE_NUMBER: return ScriptPayloadFloat(value.payload) == 0.0f;
        case VALUE_TYPE_TOKEN: return value.payload == 0;
        case VALUE_TYPE_OBJECT: return uint32_t(value.payload) == 0;
        default: return false;
    }
}

// The value an arithmetic instruction leaves for its operands a and b (b
// the top): numbers compute, token + token concatenates, a token's number
// part moves by a number, and every other pair leaves a.
[[gnu::always_inline]] inline SValue ScriptArithmetic(uint8_t opcode, const SValue& a, const SValue& b) {
    if (a.type == VALUE_TYPE_NUMBER) {
        const float aNumber = ScriptPayloadFloat(a.payload);
        const float bNumber = ScriptPayloadFloat(b.payload);
        switch (opcode) {
            case OP_ADD: return ScriptNumber(aNumber + bNumber);
            case OP_SUB: return ScriptNumber(aNumber - bNumber);
            case OP_MUL: return ScriptNumber(aNumber * bNumber);
            default: return ScriptNumber(aNumber / bNumber);
        }
    }
    if (a.type == VALUE_TYPE_TOKEN && opcode == OP_ADD && b.type == VALUE_TYPE_TOKEN)
        return {VALUE_TYPE_TOKEN, Token64Concat(a.payload, b.payload)};
    if (a.type == VALUE_TYPE_TOKEN && b.type == VALUE_TYPE_NUMBER && (opcode == OP_ADD || opcode == OP_SUB)) {
        const float bNumber = ScriptPayloadFloat(b.payload);
        return ScriptTokenShift(a.payload, opcode == OP_ADD ? bNumber : -bNumber);
    }
    return a;
}

// 1 when a is a number below b's payload read as a float, else 0.
[[gnu::always_inline]] inline SValue ScriptLess(uint8_t, const SValue& a, const SValue& b) {
    const bool less = a.type == VALUE_TYPE_NUMBER && ScriptPayloadFloat(a.payload) < ScriptPayloadFloat(b.payload);
    return ScriptNumber(less ? 1.0f : 0.0f);
}

// Equality by b's type (a's payload read the same way); a none b gives 0.
[[gnu::always_inline]] inline SValue ScriptCompare(uint8_t opcode, const SValue& a, const SValue& b) {
    bool equal;
    switch (b.type) {
        case VALUE_TYPE_NUMBER:
            equal = ScriptPayloadFloat(a.payload) == ScriptPayloadFloat(b.payload);
            break;
        case VALUE_TYPE_TOKEN: equal = a.payload == b.payload; break;
        case VALUE_TYPE_OBJECT: equal = uint32_t(a.payload) == uint32_t(b.payload); break;
        default: return ScriptNumber(0.0f);
    }
    return ScriptNumber((opcode == OP_EQUAL) == equal ? 1.0f : 0.0f);
}

// And and or by the wider of the two types; two nones give a none value,
// which takes no room.
[[gnu::always_inline]] inline SValue ScriptLogic(uint8_t opcode, const SValue& a, const SValue& b) {
    bool aSet;
    bool bSet;
    switch (a.type > b.type ? a.type : b.type) {
        case VALUE_TYPE_NUMBER:
            aSet = ScriptPayloadFloat(a.payload) != 0.0f;
            bSet = ScriptPayloadFloat(b.payload) != 0.0f;
            break;
        case VALUE_TYPE_TOKEN:
            aSet = a.payload != 0;
            bSet = b.payload != 0;
            break;
        case VALUE_TYPE_OBJECT:
            aSet = uint32_t(a.payload) != 0;
            bSet = uint32_t(b.payload) != 0;
            break;
        default: return {};
    }
    return ScriptNumber((opcode == OP_AND ? aSet && bSet : aSet || bSet) ? 1.0f : 0.0f);
}

// The value a two-operand instruction leaves.
[[gnu::always_inline]] inline SValue ScriptBinary(uint8_t opcode, const SValue& a, const SValue& b) {
    switch (opcode) {
        case OP_LESS: return ScriptLess(opcode, a, b);
        case OP_EQUAL:
        case OP_NOT_EQUAL: return ScriptCompare(opcode, a, b);
        case OP_AND:
        case OP_OR: return ScriptLogic(opcode, a, b);
        default: return ScriptArithmetic(opcode, a, b);
    }
}

}  // namespace

const char16_t* ScriptErrorText(uint32_t error) {
    return s_errorTexts[error < ERROR_COUNT ? error : ERROR_INVALID_INSTRUCTION];
}

CContext::CContext() : m_objects(MEM_ARENA_DEFAULT), m_functions(MEM_ARENA_DEFAULT) {}

CContext::~CContext() {
    for (IRefCount* object : m_objects)
        object->Release();
}

const char16_t* CContext::GetErrorText() {
    return ScriptErrorText(m_error);
}

uint32_t CContext::GetStackSize() {
    return m_stackBytes;
}

uint32_t CContext::PeekType() {
    return Peek().type;
}

// A value keeps the payload bytes its type has: a wide constant's number
// drops its upper half.
inline void CContext::Push(const SValue& value) {
    const uint32_t bytes = ScriptPayloadBytes(value.type);
    if (!bytes)
        return;
    if (m_stackBytes + bytes >= SCRIPT_STACK_BYTES) {
        m_error = ERROR_STACK_OVERFLOW;
        return;
    }
    ScriptCopyValue(&m_stack[m_stackCount++], {value.type, bytes == 8 ? value.payload : uint32_t(value.payload)});
    m_stackBytes += bytes + 1;
}

inline SValue CContext::Peek() {
    if (!m_stackCount) {
        m_error = ERROR_STACK_UNDERFLOW;
        return {};
    }
    return m_stack[m_stackCount - 1];
}

inline SValue CContext::Pop() {
    const SValue value = Peek();
    if (value.type != VALUE_TYPE_NONE) {
        --m_stackCount;
        m_stackBytes -= ScriptStackBytes(value.type);
    }
    return value;
}

inline SValue& CContext::Variable(uint32_t index) {
    if (m_base + index >= SCRIPT_VARIABLES) {
        m_error = ERROR_HEAP_ACCESS;
        m_dummy = {};
        return m_dummy;
    }
    if (m_highWater < index + 1)
        m_highWater = index + 1;
    return m_variables[m_base + index];
}

IRefCount* CContext::PopObject() {
    const uint32_t handle = uint32_t(Pop().payload);
    return handle && handle <= m_objects.Count() ? m_objects[handle - 1] : nullptr;
}

float CContext::PopNumber() {
    return ScriptPayloadFloat(Pop().payload);
}

uint64_t CContext::PopToken() {
    return Pop().payload;
}

void CContext::PushToken(uint64_t token) {
    Push({VALUE_TYPE_TOKEN, token});
}

void CContext::PushNumber(float number) {
    Push(ScriptNumber(number));
}

void CContext::PushObject(IRefCount* object) {
    uint32_t handle = 0;
    if (object) {
        object->AddRef();
        m_objects.Push(object);
        handle = m_objects.Count();
    }
    Push({VALUE_TYPE_OBJECT, handle});
}

void CContext::AddFunction(FFunction function) {
    m_functions.Push(function);
}

// Byte code names no objects: a handle from data would designate whatever
// the host pushed at that place, so object constants are refused, as are
// type codes the stack cannot hold.
void CContext::PushConstant(uint8_t type, uint64_t payload) {
    if (type >= VALUE_TYPE_OBJECT) {
        m_error = ERROR_INVALID_ARGUMENTS;
        return;
    }
    Push({type, payload});
}

// A missing operand is a none value (with the underflow error).
void CContext::Binary(uint8_t opcode) {
    const SValue b = Pop();
    const SValue a = Pop();
    Push(ScriptBinary(opcode, a, b));
}

// Kept out of Run, whose handlers stay small.
[[gnu::noinline]] uint32_t CContext::Step(const uint8_t* code, uint32_t offset, void* user) {
    const uint8_t opcode = code[offset];
    const uint8_t* operand = code + offset + 1;
    const uint32_t next = offset + s_instructionBytes[opcode];
    switch (opcode) {
        case OP_LOAD: Push(Variable(operand[0])); break;
        case OP_STORE: {
            const SValue top = Peek();
            if (m_error == ERROR_NONE)
                Variable(operand[0]) = top;
            break;
        }
        case OP_PUSH: PushConstant(operand[0], ScriptRead32(operand + 1)); break;
        case OP_PUSH_WIDE: PushConstant(operand[0], ScriptRead64(operand + 1)); break;
        case OP_POP: Pop(); break;
        case OP_ADD:
        case OP_SUB:
        case OP_MUL:
        case OP_DIV:
        case OP_LESS:
        case OP_EQUAL:
        case OP_NOT_EQUAL:
        case OP_AND:
        case OP_OR: Binary(opcode); break;
        case OP_JUMP_ZERO:
        case OP_JUMP_SET: {
            const bool zero = ScriptIsZero(Pop());
            if (zero == (opcode == OP_JUMP_ZERO))
                return ScriptRead16(operand);
            break;
        }
        case OP_JUMP: return ScriptRead16(operand);
        case OP_CALL: {
            const uint32_t index = ScriptRead16(operand);
            if (index >= m_functions.Count())
                m_error = ERROR_UNKNOWN_FUNCTION;
            else
                m_functions[index](this, user);
            break;
        }
        default: break;
    }
    return next;
}

uint32_t CContext::SumStackBytes() const {
    uint32_t bytes = 0;
    for (uint32_t i = 0; i < m_stackCount; ++i)
        bytes += ScriptStackBytes(m_stack[i].type);
    return bytes;
}

// Each instruction's handler first takes the case it can finish on the
// registers' copies of the state (the stack's top, the variables' high
// water, the instruction pointer); any other case, with every error an instruction can meet once its
// bytes are there, goes to Step with that state written back. The checks
// before a handler (step limit, end of the code, opcode) and each handler's
// check that its operand bytes lie within the code are those of every
// instruction. The handlers push only while the stack holds fewer values
// than any push could overflow, and leave the stack's bytes to be counted
// when the state is written back.
void CContext::Run(const uint8_t* code, uint32_t length, void* user) {
#define KX_SCRIPT_BAD4 &&invalidInstruction, &&invalidInstruction, &&invalidInstruction, &&invalidInstruction
#define KX_SCRIPT_BAD16 KX_SCRIPT_BAD4, KX_SCRIPT_BAD4, KX_SCRIPT_BAD4, KX_SCRIPT_BAD4
    static void* const s_handlers[256] = {
        &&end, &&load, &&store, &&push, &&pushWide, &&pop, &&add, &&sub, &&mul, &&div, &&less, &&equal,
        &&notEqual, &&logicAnd, &&logicOr, &&jumpZero, &&jumpSet, &&jump, &&call,
        // 19 .. 31, then 32 .. 255
        &&invalidInstruction, KX_SCRIPT_BAD4, KX_SCRIPT_BAD4, KX_SCRIPT_BAD4, KX_SCRIPT_BAD16,
        KX_SCRIPT_BAD16, KX_SCRIPT_BAD16, KX_SCRIPT_BAD16, KX_SCRIPT_BAD16, KX_SCRIPT_BAD16, KX_SCRIPT_BAD16,
        KX_SCRIPT_BAD16, KX_SCRIPT_BAD16, KX_SCRIPT_BAD16, KX_SCRIPT_BAD16, KX_SCRIPT_BAD16, KX_SCRIPT_BAD16,
        KX_SCRIPT_BAD16};
#undef KX_SCRIPT_BAD16
#undef KX_SCRIPT_BAD4
    static_assert(OP_COUNT == 19, "the handler table lists every opcode");
    // With fewer values than this, the largest value still fits.
    constexpr uint32_t ROOMY_COUNT = SCRIPT_STACK_BYTES / 9;
    SValue* const stack = m_stack;
    SValue* const roomy = stack + ROOMY_COUNT;
    SValue* const variables = m_variables + m_base;
    const uint32_t variableCount = m_base < SCRIPT_VARIABLES ? SCRIPT_VARIABLES - m_base : 0;
    SValue* top = stack + m_stackCount;  // the first free slot
    uint32_t highWater = m_highWater;
    // The instruction's bytes; jumps beyond the code land on its end.
    const uint8_t* pc = code;
    const uint8_t* const codeEnd = code + length;
    uint32_t stepsLeft = SCRIPT_MAX_STEPS;

#define KX_SCRIPT_WRITE_BACK()                      \
    do {                                            \
        m_stackCount = uint32_t(top - stack);       \
        m_stackBytes = SumStackBytes();             \
        m_highWater = highWater;                    \
    } while (0)
#define KX_SCRIPT_DISPATCH()                \
    do {                                    \
        if (!--stepsLeft)                   \
            goto tooManySteps;              \
        if (pc >= codeEnd)                  \
            goto end;                       \
        goto* s_handlers[*pc];              \
    } while (0)
#define KX_SCRIPT_NEXT(instructionBytes) \
    do {                                 \
        pc += instructionBytes;          \
        KX_SCRIPT_DISPATCH();            \
    } while (0)
#define KX_SCRIPT_OPERANDS(instructionBytes)    \
    do {                                        \
        if (codeEnd - pc < instructionBytes)    \
            goto invalidArguments;              \
    } while (0)
#define KX_SCRIPT_JUMP()                                   \
    do {                                                   \
        const uint32_t target = ScriptRead16(pc + 1);      \
        pc = target < length ? code + target : codeEnd;    \
        KX_SCRIPT_DISPATCH();                              \
    } while (0)
// Two operands on the stack: the result takes a's place.
#define KX_SCRIPT_BINARY(label, opcode)                     \
    label : {                                              \
        if (top < stack + 2)                               \
            goto general;                                  \
        --top;                                             \
        ScriptCopyValue(&top[-1], ScriptBinary(opcode, top[-1], top[0]));\
        KX_SCRIPT_NEXT(1);                                 \
    }

// Pops the top and jumps when its zero test gives jumpWhenZero.
#define KX_SCRIPT_CONDITIONAL_JUMP(label, jumpWhenZero) \
    label : {                                          \
        KX_SCRIPT_OPERANDS(3);                         \
        if (top == stack)                              \
            goto general;                              \
        --top;                                         \
        if (ScriptIsZero(*top) != jumpWhenZero)        \
            KX_SCRIPT_NEXT(3);                         \
        KX_SCRIPT_JUMP();                              \
    }

    KX_SCRIPT_DISPATCH();
load: {
    KX_SCRIPT_OPERANDS(2);
    const uint32_t index = pc[1];
    if (index >= variableCount || top >= roomy || variables[index].type == VALUE_TYPE_NONE)
        goto general;
    if (highWater <= index)
        highWater = index + 1;
    ScriptCopyValue(top++, variables[index]);
    KX_SCRIPT_NEXT(2);
}
store: {
    KX_SCRIPT_OPERANDS(2);
    const uint32_t index = pc[1];
    if (top == stack || index >= variableCount)
        goto general;
    ScriptCopyValue(&variables[index], top[-1]);
    if (highWater <= index)
        highWater = index + 1;
    KX_SCRIPT_NEXT(2);
}
push: {
    KX_SCRIPT_OPERANDS(6);
    const uint32_t type = pc[1];
    if ((type != VALUE_TYPE_NUMBER && type != VALUE_TYPE_TOKEN) || top >= roomy)
        goto general;
    ScriptCopyValue(top++, {type, ScriptRead32(pc + 2)});
    KX_SCRIPT_NEXT(6);
}
pushWide: {
    KX_SCRIPT_OPERANDS(10);
    if (pc[1] != VALUE_TYPE_TOKEN || top >= roomy)
        goto general;
    ScriptCopyValue(top++, {VALUE_TYPE_TOKEN, ScriptRead64(pc + 2)});
    KX_SCRIPT_NEXT(10);
}
pop: {
    if (top == stack)
        goto general;
    --top;
    KX_SCRIPT_NEXT(1);
}
    KX_SCRIPT_BINARY(add, OP_ADD)
    KX_SCRIPT_BINARY(sub, OP_SUB)
    KX_SCRIPT_BINARY(mul, OP_MUL)
    KX_SCRIPT_BINARY(div, OP_DIV)
    KX_SCRIPT_BINARY(less, OP_LESS)
    KX_SCRIPT_BINARY(equal, OP_EQUAL)
    KX_SCRIPT_BINARY(notEqual, OP_NOT_EQUAL)
    KX_SCRIPT_BINARY(logicAnd, OP_AND)
    KX_SCRIPT_BINARY(logicOr, OP_OR)
    KX_SCRIPT_CONDITIONAL_JUMP(jumpZero, true)
    KX_SCRIPT_CONDITIONAL_JUMP(jumpSet, false)
jump:
    KX_SCRIPT_OPERANDS(3);
    KX_SCRIPT_JUMP();
call:
    KX_SCRIPT_OPERANDS(3);
general:
    KX_SCRIPT_WRITE_BACK();
    {
        const uint32_t next = Step(code, uint32_t(pc - code), user);
        if (m_error)
            return;
        pc = next < length ? code + next : codeEnd;
    }
    top = stack + m_stackCount;
    highWater = m_highWater;
    KX_SCRIPT_DISPATCH();
tooManySteps:
    m_error = ERROR_INFINITE_LOOP;
    goto end;
invalidInstruction:
    m_error = ERROR_INVALID_INSTRUCTION;
    goto end;
invalidArguments:
    m_error = ERROR_INVALID_ARGUMENTS;
end:
    KX_SCRIPT_WRITE_BACK();
#undef KX_SCRIPT_CONDITIONAL_JUMP
#undef KX_SCRIPT_BINARY
#undef KX_SCRIPT_JUMP
#undef KX_SCRIPT_OPERANDS
#undef KX_SCRIPT_NEXT
#undef KX_SCRIPT_DISPATCH
#undef KX_SCRIPT_WRITE_BACK
}

uint32_t CContext::Execute(const uint8_t* code, uint32_t length, void* user) {
    m_error = ERROR_NONE;
    if (++m_depth > SCRIPT_MAX_DEPTH)
        m_error = ERROR_RECURSION;
    const uint32_t callerHighWater = m_highWater;
    m_base += callerHighWater;
    m_highWater = 0;
    if (!code)
        length = 0;  // no code: nothing to run
    if (!m_error)
        Run(code, length, user);
    m_base -= callerHighWater;
    m_highWater = callerHighWater;
    --m_depth;
    return m_error == ERROR_NONE;
}

}  // namespace Script

Script::IContext* ScriptContextCreate() {
    Script::IContext* context = new Script::CContext;
    context->AddRef();
    return context;
}
