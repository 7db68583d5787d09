#pragma once
// Inside the movie-player wrapper: the value conversions and the player
// context that the movies draw through.

#include "Game/Launcher/Scaleform.h"
#include "Kits/Movie/MovieKit.h"

// Releases what *out held, then makes the kit value of value on movie
// (objects are made on the movie).
void ScaleformToKitValue(IMovieView* movie, const SfValue& value, MovieValue* out);
// Overwrites *out; kit text is pointed at, not copied.
void ScaleformFromKitValue(const MovieValue& value, SfValue* out);

// Kit values of count SfValues, released together.
class CScaleformKitValues {
public:
    CScaleformKitValues(IMovieView* movie, const SfValue* values, uint32_t count);
    ~CScaleformKitValues();
    CScaleformKitValues(const CScaleformKitValues&) = delete;
    CScaleformKitValues& operator=(const CScaleformKitValues&) = delete;

    const MovieValue* Ptr() const { return m_values.Ptr(); }

private:
    TFArray<MovieValue> m_values;
};

// The context's loader (null without a context) and its drawing of one
// movie; RenderMovie releases the display handle's reference.
IMovieLoader* ScaleformGetLoader();
void ScaleformPointOpener(const void* data, uint32_t bytes);
void ScaleformRenderMovie(IMovieDisplayHandle* displayHandle);
