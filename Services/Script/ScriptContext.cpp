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

float ScriptPayloadFloat(uint64_t payload) {
    const uint32_t bits = uint32_t(payload);
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// Payloads move with copies of a fixed size, which the compiler turns into
// single loads and stores.
void ScriptCopyPayload(void* dest, const void* source, uint32_t bytes) {
    if (bytes == 8)
        std::memcpy(dest, source, 8);
    else if (bytes == 4)
        std::memcpy(dest, source, 4);
}

uint64_t ScriptFloatPayload(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

uint64_t ScriptReadLe(const uint8_t* bytes, unsigned count) {
    uint64_t value = 0;
    for (unsigned i = count; i--;)
        value = value << 8 | bytes[i];
    return value;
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

inline void CContext::Push(const SValue& value) {
    const uint32_t bytes = ScriptPayloadBytes(value.type);
    if (!bytes)
        return;
    if (m_stackBytes + bytes >= SCRIPT_STACK_BYTES) {
        m_error = ERROR_STACK_OVERFLOW;
        return;
    }
    ScriptCopyPayload(m_stack + m_stackBytes, &value.payload, bytes);
    m_stack[m_stackBytes + bytes] = uint8_t(value.type);
    m_stackBytes += bytes + 1;
}

inline SValue CContext::Peek() {
    if (!m_stackBytes) {
        m_error = ERROR_STACK_UNDERFLOW;
        return {};
    }
    SValue value;
    value.type = m_stack[m_stackBytes - 1];
    const uint32_t bytes = ScriptPayloadBytes(value.type);
    ScriptCopyPayload(&value.payload, m_stack + m_stackBytes - 1 - bytes, bytes);
    return value;
}

inline SValue CContext::Pop() {
    const SValue value = Peek();
    if (value.type != VALUE_TYPE_NONE)
        m_stackBytes -= ScriptPayloadBytes(value.type) + 1;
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

inline void CContext::Arithmetic(uint8_t opcode) {
    const SValue b = Pop();
    const SValue a = Pop();
    const float bNumber = ScriptPayloadFloat(b.payload);
    if (a.type == VALUE_TYPE_NUMBER) {
        const float aNumber = ScriptPayloadFloat(a.payload);
        switch (opcode) {
            case OP_ADD: Push(ScriptNumber(aNumber + bNumber)); return;
            case OP_SUB: Push(ScriptNumber(aNumber - bNumber)); return;
            case OP_MUL: Push(ScriptNumber(aNumber * bNumber)); return;
            default: Push(ScriptNumber(aNumber / bNumber)); return;
        }
    }
    if (a.type == VALUE_TYPE_TOKEN && opcode == OP_ADD && b.type == VALUE_TYPE_TOKEN) {
        Push({VALUE_TYPE_TOKEN, Token64Concat(a.payload, b.payload)});
        return;
    }
    if (a.type == VALUE_TYPE_TOKEN && b.type == VALUE_TYPE_NUMBER &&
        (opcode == OP_ADD || opcode == OP_SUB)) {
        Push(ScriptTokenShift(a.payload, opcode == OP_ADD ? bNumber : -bNumber));
        return;
    }
    Push(a);
}

void CContext::Compare(uint8_t opcode) {
    const SValue b = Pop();
    const SValue a = Pop();
    bool equal;
    switch (b.type) {
        case VALUE_TYPE_NUMBER:
            equal = ScriptPayloadFloat(a.payload) == ScriptPayloadFloat(b.payload);
            break;
        case VALUE_TYPE_TOKEN: equal = a.payload == b.payload; break;
        case VALUE_TYPE_OBJECT: equal = uint32_t(a.payload) == uint32_t(b.payload); break;
        default: Push(ScriptNumber(0.0f)); return;
    }
    Push(ScriptNumber((opcode == OP_EQUAL) == equal ? 1.0f : 0.0f));
}

void CContext::Logic(uint8_t opcode) {
    const SValue b = Pop();
    const SValue a = Pop();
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
        default: return;  // both none: a none value, which takes no room
    }
    Push(ScriptNumber((opcode == OP_AND ? aSet && bSet : aSet || bSet) ? 1.0f : 0.0f));
}

inline uint32_t CContext::Step(const uint8_t* code, uint32_t offset, void* user) {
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
        case OP_PUSH: PushConstant(operand[0], ScriptReadLe(operand + 1, 4)); break;
        case OP_PUSH_WIDE: PushConstant(operand[0], ScriptReadLe(operand + 1, 8)); break;
        case OP_POP: Pop(); break;
        case OP_ADD:
        case OP_SUB:
        case OP_MUL:
        case OP_DIV: Arithmetic(opcode); break;
        case OP_LESS: {
            const SValue b = Pop();
            const SValue a = Pop();
            const bool less = a.type == VALUE_TYPE_NUMBER &&
                              ScriptPayloadFloat(a.payload) < ScriptPayloadFloat(b.payload);
            Push(ScriptNumber(less ? 1.0f : 0.0f));
            break;
        }
        case OP_EQUAL:
        case OP_NOT_EQUAL: Compare(opcode); break;
        case OP_AND:
        case OP_OR: Logic(opcode); break;
        case OP_JUMP_ZERO:
        case OP_JUMP_SET: {
            const bool zero = ScriptIsZero(Pop());
            if (zero == (opcode == OP_JUMP_ZERO))
                return uint32_t(ScriptReadLe(operand, 2));
            break;
        }
        case OP_JUMP: return uint32_t(ScriptReadLe(operand, 2));
        case OP_CALL: {
            const uint32_t index = uint32_t(ScriptReadLe(operand, 2));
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

uint32_t CContext::Execute(const uint8_t* code, uint32_t length, void* user) {
    m_error = ERROR_NONE;
    if (++m_depth > SCRIPT_MAX_DEPTH)
        m_error = ERROR_RECURSION;
    const uint32_t callerHighWater = m_highWater;
    m_base += callerHighWater;
    m_highWater = 0;
    if (!code)
        length = 0;  // no code: nothing to run
    uint32_t offset = 0;
    for (uint32_t steps = 1; !m_error; ++steps) {
        if (steps >= SCRIPT_MAX_STEPS) {
            m_error = ERROR_INFINITE_LOOP;
            break;
        }
        if (offset >= length || code[offset] == OP_END)
            break;
        if (code[offset] >= OP_COUNT) {
            m_error = ERROR_INVALID_INSTRUCTION;
            break;
        }
        if (s_instructionBytes[code[offset]] > length - offset) {
            m_error = ERROR_INVALID_ARGUMENTS;
            break;
        }
        offset = Step(code, offset, user);
    }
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
