/*
 * Both entry points have empty bodies, so calling them changes nothing.
 */
#include "Game/Seams/SignInNotes.h"

void InstallNotifyLogin() {}

void ErrorSetUserName(const char16_t*) {}
