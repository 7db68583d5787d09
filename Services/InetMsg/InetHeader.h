#pragma once
// The vocabulary of the text protocol: the known headers with their compact
// letters and value types, and the byte classes of header text.

#include <cstdint>

// Value types of a header.
enum : uint8_t {
    TYP_LENGTH = 0,  // the content length
    TYP_TXN    = 1,  // the transaction header
    TYP_SINGLE = 2,  // one value; a repeated header is a duplicate
    TYP_MULTI  = 3,  // a comma-separated list; repeated headers add values
};

// Header ids: the compact letters.
enum : char {
    INET_ACCEPT            = 'a',
    INET_CONTENT_ENCODING  = 'e',
    INET_CONTENT_LENGTH    = 'l',
    INET_CONTENT_RANGE     = 'n',
    INET_CONTENT_TYPE      = 'c',
    INET_FROM              = 'f',
    INET_FROM_GAME         = 'g',
    INET_REFER_TO          = 'r',
    INET_REPLY_TO          = 'p',
    INET_SEQUENCE          = 'q',
    INET_STREAM            = 'm',
    INET_SUBJECT           = 's',
    INET_TIMESTAMP         = 'z',
    INET_TO                = 't',
    INET_TRACE_ID          = 'i',
    INET_TRANSFER_ENCODING = 'x',
    INET_VIA               = 'v',
};

struct InetHeaderDef {
    const char* name;  // full name, null for the default definition
    char letter;       // compact letter, 0 when none
    uint8_t type;
};

// Header byte classes.
enum : uint8_t {
    INET_CLASS_NAME       = 0x01,
    INET_CLASS_VALUE      = 0x02,
    INET_CLASS_PARAM_NAME = 0x04,
};

// One letter is a compact letter (A-Z folded to lower case); a longer name is
// looked up without regard to case. Unknown names get the default definition.
const InetHeaderDef* InetHeaderDefFind(const char* name, unsigned bytes);
const InetHeaderDef* InetHeaderDefDefault();
// The definition of a compact letter, or the default one.
const InetHeaderDef* InetHeaderDefFromId(char id);

uint8_t InetHeaderClass(uint8_t byte);
// True when every byte has a bit of classMask.
bool InetHeaderTextIs(const char* text, unsigned bytes, uint8_t classMask);

// Value quoting: how a value must be written so that none of `specials`
// splits it.
enum EInetQuoting {
    INET_QUOTE_NONE,         // written unchanged
    INET_QUOTE_NEEDED,       // written between double quotes, '"' and '\' escaped
    INET_QUOTE_UNQUOTABLE,   // a byte outside the value class: written as ""
};
EInetQuoting InetValueQuoting(const char* specials, const char* text, unsigned bytes);
// Writes the value as `quoting` says into out (null to measure); answers the
// bytes. An empty text writes nothing.
unsigned InetQuoteValue(char* out, EInetQuoting quoting, const char* text, unsigned bytes);
