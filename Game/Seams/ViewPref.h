#pragma once
// The view's say over saving the preferences, until the view context
// exists: saving is never held back.

// True while the preferences must not be saved.
bool ViewPrefSavingIsDisabled();
