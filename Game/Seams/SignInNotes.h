#pragma once
// What a sign-in tells the installer and the error reporter, until they
// take it: nothing is kept.

// The installer is told once per successful sign-in.
void InstallNotifyLogin();
// The signed-in account name for later crash reports.
void ErrorSetUserName(const char16_t* name);
