#pragma once
// Whether a voice-chat program runs beside the client, so the engine can
// lower its volume to the voice-chat volume meanwhile.

// Looks through the processes under procRoot ("/proc", or a test's stand-in)
// for one named "Ventrilo", "Teamspeak" or "Mumble", ".exe" optional, in any
// case: its command name, the program of its command line (a Windows path
// under an emulator counts by its last part) or its executable.
bool AudioVoiceChatRunning(const char* procRoot);
