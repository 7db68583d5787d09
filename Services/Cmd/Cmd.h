#pragma once
// Parser of option texts in the style of a command line: named options with
// typed values, positional arguments, response files ("@path") and comments
// ("#"). Built over the caller's table of definitions; after a parse it
// answers typed queries by id or by name.
//
// Syntax: tokens are separated by blank, tab, CR, LF and 0x1A; a double
// quote also ends a token, and a token that begins with one runs to the next.
// Options begin with "-" or "/": "-name", "-name value", "-name=value",
// "-name:value", "-namevalue"; flags take "+" or "-" after the name, and
// several flags may follow each other in one token.

#include "Core/Platform/Common/Thread.h"

#include <cstdint>

// Definition flags: bits 0-7 the kind, bits 8-15 the value type.
enum : uint32_t {
    CMD_ARG_MASK = 0xFF,
    CMD_ARG_FLAGGED = 0,   // a named option
    CMD_ARG_OPTIONAL = 1,  // an optional positional argument (any kind but 0 and 2)
    CMD_ARG_REQUIRED = 2,  // a required positional argument

    CMD_TYPE_MASK = 0xFF00,
    CMD_TYPE_FLAG = 0x000,
    CMD_TYPE_FLOAT = 0x100,
    CMD_TYPE_INT = 0x200,
    CMD_TYPE_STRING = 0x300,
    CMD_TYPE_UNSIGNED = 0x400,

    CMD_FLAG_DEFAULT_ON = 0x20000,        // a flag that is on unless given
    CMD_FLAG_CASE_SENSITIVE = 0x1000000,  // the name compares with case
};

// One definition of the caller's table. Named options have a name (borrowed
// for the parser's lifetime); positional arguments have none.
struct CmdDef {
    uint32_t flags;
    const char16_t* name;
    uint32_t id;
};

// Error codes handed to the error procedure.
enum : unsigned {
    CMD_ERROR_INVALID_ARGUMENT = 0,  // "Invalid argument: %s"
    CMD_ERROR_INVALID_FILE = 1,      // "Invalid file: %s"
    CMD_ERROR_INVALID_VALUE = 2,     // "Argument %s invalid value: %s"
    CMD_ERROR_TOO_FEW = 3,           // "Too few arguments"
    CMD_ERROR_TOO_MANY = 4,          // "Too many arguments: %s"
};

// The rest of the text after a "#" token and the blanks after it.
using FCmdCommentProc = void (*)(const char16_t* text, void* param);
// A positional token beyond the positional definitions; true accepts it.
using FCmdExtraArgProc = bool (*)(const char16_t* token, void* param);
// message is the formatted text; text1 and text2 (null when the message has
// none) are the texts it names.
using FCmdErrorProc = void (*)(const char16_t* message, unsigned errorCode, const char16_t* text1,
                               const char16_t* text2, void* param);

class ICmdParser : public IRefCount {
public:
    // Parses text, or the process command line after its program path when
    // text is null. Each procedure may be null. Invalid values are reported
    // and the parse goes on; an unknown option, a response file that cannot
    // be read, too many or too few positional arguments fail it.
    virtual bool Parse(FCmdCommentProc commentProc, FCmdExtraArgProc extraArgProc,
                       FCmdErrorProc errorProc, const char16_t* text, void* param) = 0;
    // Queries by name take the definition whose whole name is the longest
    // start of name; a query must name a defined option.
    virtual bool GetFlag(const char16_t* name) const = 0;
    virtual bool GetFlag(uint32_t id) const = 0;
    virtual float GetFloat(const char16_t* name) const = 0;
    virtual float GetFloat(uint32_t id) const = 0;
    virtual int32_t GetInt(const char16_t* name) const = 0;
    virtual int32_t GetInt(uint32_t id) const = 0;
    // Owned by the parser until the value is replaced or the parser goes;
    // never null.
    virtual const char16_t* GetString(const char16_t* name) const = 0;
    virtual const char16_t* GetString(uint32_t id) const = 0;
    virtual uint32_t GetUnsigned(const char16_t* name) const = 0;
    virtual uint32_t GetUnsigned(uint32_t id) const = 0;
    // Whether the option or argument was seen.
    virtual bool IsGiven(const char16_t* name) const = 0;
    virtual bool IsGiven(uint32_t id) const = 0;
};

// A parser over count definitions with one reference.
void CmdParserCreate(unsigned count, const CmdDef* defs, ICmdParser** parser);

// Token separators of a command line; a double quote also ends a token.
inline constexpr char16_t CMD_TOKEN_SEPARATORS[] = u" \t\r\n\x1A\"";

// The process command line, program path first, as the program entry built
// it from its arguments; the entry keeps the text alive. Empty until set.
void CmdSetProcessCommandLine(const char16_t* commandLine);
const char16_t* CmdGetProcessCommandLine();
// The arguments of a command line: the text after its first token (double
// quotes group; blank, tab, CR, LF and 0x1A separate) and the blanks after it.
const char16_t* CmdSkipProgramPath(const char16_t* commandLine);

// Limits on response files, which come from outside: deeper nesting, a file
// already open in the chain (a file that names itself) or a larger file
// fail as an invalid file.
enum : unsigned {
    CMD_MAX_RESPONSE_DEPTH = 16,
    CMD_MAX_RESPONSE_BYTES = 1 << 20,
};
