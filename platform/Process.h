#pragma once
// Starting other programs. Nothing runs through a shell: the program gets
// exactly the arguments given, spaces and quotes included.
#include <functional>
#include <string>
#include <vector>

namespace platform {

// Starts argv[0] (looked up on PATH when it has no slash) with argv as its
// arguments. When outputPath is not empty the program's standard output goes
// to that file (created or truncated, mode 0600). Answers the process id, or
// -1 when the program could not be started.
int SpawnProcess(const std::vector<std::string>& argv, const std::string& outputPath = std::string());

// Waits for a started program; answers its exit code, or -1 when it was
// killed by a signal or cannot be waited for.
int WaitProcess(int pid);

// SpawnProcess and WaitProcess in one: answers whether it started, and its
// exit code in exitCode (-1 when killed).
bool RunProcess(const std::vector<std::string>& argv, int& exitCode,
                const std::string& outputPath = std::string());

// An absolute http or https address with a host and no control characters or blanks.
bool IsWebAddress(const std::string& address);

// Opens a web address in the player's browser (xdg-open, the address as its
// one argument) without waiting for it. Anything but a web address is
// refused with false. Headless runs open nothing.
bool OpenUrl(const std::string& address);

// Tests see the addresses that would be opened; an empty hook restores the browser.
using OpenUrlHook = std::function<void(const std::string& address)>;
void SetOpenUrlHook(OpenUrlHook hook);

}  // namespace platform
