#pragma once
// Starting other programs, and the signature check that guards it. An
// executable carries a detached Ed25519 signature of its bytes (64 bytes)
// in "<path>.sig"; the public key is the setting KX_PATCH_PUBLIC_KEY (64
// hexadecimal digits). The check fails closed: no key, a malformed key, a
// missing or short signature or one that does not verify all refuse, with
// one log line for each refusal.

#include <cstddef>
#include <cstdint>

enum : unsigned {
    LAUNCH_SIGNATURE_BYTES = 64,
    LAUNCH_PUBLIC_KEY_BYTES = 32,
};

// Whether signature (LAUNCH_SIGNATURE_BYTES) signs the bytes under the
// configured key.
bool LaunchVerifySignature(const void* data, size_t size, const uint8_t* signature);
// The same for the file at path and its signature file.
bool LaunchVerifyExecutable(const char16_t* path);

// Starts the executable with the arguments (a vector ended by null; null for
// none) as its own process: no shell, no descriptor of this process but the
// standard three, this process's environment, not waited for. With
// verifySignature the executable must pass LaunchVerifyExecutable first.
// A failed start logs "LaunchApplication failed for %s with error %u (%s)".
bool LaunchApplication(const char16_t* executable, const char16_t* const* args,
                       bool verifySignature);
