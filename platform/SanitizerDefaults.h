#pragma once
// The sanitized build's own settings for the address and leak checkers:
// included once, by the file holding an executable's main, since the
// checkers read them from the executable only.
//
// The leak checker's record of a thread's dynamically loaded TLS blocks
// guesses a block's bounds from a header that old C libraries put before
// it; a block of this C library that happens to start 16 bytes into a page
// is taken for such a header, and the check at exit then reads from
// address 0x1138 on and crashes instead of reporting (seen in the game's
// main thread at exit, in one run of three). Without the record those
// blocks are heap blocks like any other, reached from the thread's own TLS.
#if defined(__SANITIZE_ADDRESS__)
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
#endif
