#pragma once
// Assertions report the failed expression, as written, to the error reporter.
// Whether the program then goes on depends on the reporter's configured
// behaviour; code after an assertion must stay safe when it does.

// Reports a failed assertion (kind "Assertion"). A null file stands for the
// reporter's own source file.
void ErrorAssert(const char* expression, const char* file, unsigned line);

#define ASSERT(expr) \
    ((expr) ? (void)0 : ErrorAssert(#expr, __FILE__, __LINE__))

// Reports a fixed text instead of the expression.
#define ASSERTMSG(expr, text) \
    ((expr) ? (void)0 : ErrorAssert(text, __FILE__, __LINE__))

// Unconditional assertion with a fixed text.
#define ASSERT_ALWAYS(text) ErrorAssert(text, __FILE__, __LINE__)

// Default branch of a switch over an enumeration.
#define ASSERT_SWITCH_DEFAULT(var) \
    ErrorAssert("No valid case for switch variable '" #var "'", __FILE__, __LINE__)
