#pragma once
// Shared inside the parameter module: the process command line it built,
// and the protection of the password.

// The process command line when it is the one ParamSetProcessArgs built
// (and so may be written), else null; the arguments it was built from.
char16_t* ParamCommandLineBuffer();
int ParamArgCount();
char** ParamArgs();
// Wipes and frees the built command line and forgets the arguments.
void ParamCommandLineFree();

// Keeps the pages of [address, address + bytes) out of core dumps.
void ParamSecretExcludeFromDumps(void* address, unsigned bytes);

// Wipes the protection state (the key, the remembered mask) and the
// command line.
void ParamSecretReset();
