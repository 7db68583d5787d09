#pragma once
// What the start-up asks of the coded-text layer before it exists.

// Whether a text holds no coded-text marks (characters below 10).
bool TextValidateLiteral(const char16_t* text);
