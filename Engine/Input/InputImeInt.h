#pragma once
// The input-method layer's own state, shared by its files.

#include "Engine/Input/InputIme.h"

// The composition state, as the layer's messages change it.
InputImeCompositionState& InputImeState();
