#pragma once
// Placement of the account panels' children: the login panel's form
// column with the log-in button beside it, and the change-password panel's
// title, rows and button. Client context thread only.

#include "Core/Basics/Math.h"

#include <cstdint>

// The login panel of that size.
void ActLoginLayOut(uint32_t panelId, float width, float height);
Vec2 ActLoginMeasure(uint32_t panelId);

void ActPasswordLayOut(uint32_t panelId, float width, float height);
Vec2 ActPasswordMeasure(uint32_t panelId);
