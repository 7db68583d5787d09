#pragma once
// The movie player as the launcher uses it: one player context per process
// (the kit's memory, loader, renderer, log and movie sound), movies made
// from bytes in memory, their input, advance and drawing on the graphics
// device, and calls into their scripts with SfValue values.
//
// Everything runs on the thread that owns the graphics device.

#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Thread.h"

#include <cstdint>

enum : uint32_t {
    SFVALUE_TYPE_NONE = 0,
    SFVALUE_TYPE_BOOL = 1,
    SFVALUE_TYPE_NUMBER = 2,
    SFVALUE_TYPE_STRING = 3,
    SFVALUE_TYPE_OBJECT = 4,
};

struct SfMember;

// Text is UTF-8 and not owned: it lives as long as its maker keeps it. An
// object value owns its members; SfValueClear frees them.
struct SfValue {
    uint32_t type;
    union {
        uint32_t boolean;
        double number;
        const char* string;
        TFArray<SfMember>* object;
    };
};

// An object's member; members keep the order in which they were set.
struct SfMember {
    const char* name;
    SfValue value;
};

SfValue SfValueNone();
SfValue SfValueBool(bool value);
SfValue SfValueNumber(double value);
SfValue SfValueString(const char* text);
// A new empty object.
SfValue SfValueObject();
// Sets or replaces a member of an object value; the object takes over a
// member value that is itself an object.
void SfValueSetMember(SfValue* object, const char* name, const SfValue& member);
// Null when the value is no object or has no such member.
const SfValue* SfValueFindMember(const SfValue& object, const char* name);
// Frees an object's members; the value becomes none.
void SfValueClear(SfValue* value);

// Kinds of SetVariable.
enum : uint32_t { SFVARIABLE_NORMAL = 0, SFVARIABLE_STICKY = 1, SFVARIABLE_PERMANENT = 2 };

struct SfPoint {
    int32_t x;
    int32_t y;
};

using FSfCommand = void (*)(const char* command, const char* arguments);
using FSfExternalCall = void (*)(const char* method, const SfValue* args, uint32_t count);

class IScaleformMovie : public IRefCount {
public:
    // One handler of each kind per movie.
    virtual void SetFSCommandHandler(FSfCommand callback) = 0;
    virtual void SetExternalInterfaceHandler(FSfExternalCall callback) = 0;
    // renderTexture: draw into a texture with alpha.
    virtual void SetViewport(SfPoint position, SfPoint size, bool renderTexture) = 0;
    virtual void Advance(float seconds, uint32_t catchUpFrames) = 0;
    virtual void Display() = 0;
    virtual void OnMouseMove(SfPoint position) = 0;
    virtual void OnMouseDown(uint32_t button, SfPoint position) = 0;
    virtual void OnMouseUp(uint32_t button, SfPoint position) = 0;
    // An engine key (Engine/Input), converted to its virtual key for OnKey.
    virtual void OnInputKey(uint32_t key, int64_t keyData, bool down, bool alt, bool ctrl, bool shift) = 0;
    // keyData: the key message's lParam (scan code in bits 16-23).
    virtual void OnKey(uint32_t virtualKey, int64_t keyData, bool down, bool alt, bool ctrl, bool shift) = 0;
    virtual void OnChar(uint32_t code) = 0;
    // result (may be null) receives the answer; its text lives until the
    // next call on the movie.
    virtual bool Invoke(const char* method, SfValue* result, const SfValue* args, uint32_t count) = 0;
    virtual bool SetVariable(const char* path, const SfValue& value, uint32_t kind) = 0;
    virtual bool SetVariableArray(const char* path, uint32_t index, const SfValue* values, uint32_t count,
                                  uint32_t kind) = 0;
};

// Starts the player context on the graphics layer's Direct3D 9 device,
// which must exist (an assertion) and outlive it, and has the device's
// resets tell it. False when no movie player is available (nothing is
// started then).
bool ScaleformInit(bool noSound);
void ScaleformShutdown();
// A movie from bytes that stay valid while it exists; one reference for
// the caller. Null without a context or when the bytes hold no movie.
IScaleformMovie* ScaleformCreateMovie(const void* data, uint32_t bytes);
