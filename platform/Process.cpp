/*
 * Starts other programs, collects their exit codes and hands checked web addresses to a browser. A
 * process id from SpawnProcess has to reach WaitProcess once, or the ended child stays a zombie;
 * RunProcess does both in turn and blocks meanwhile. OpenUrl checks the address, then prefers the
 * hook, then stops quietly in headless mode, and only then spawns, leaving the wait to a detached
 * thread.
 */
#include "platform/Process.h"

#include "platform/MessageBox.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <utility>

extern char** environ;

namespace platform {

namespace {

OpenUrlHook& UrlHook()
{
    static OpenUrlHook hook;
    return hook;
}

}  // namespace

int SpawnProcess(const std::vector<std::string>& argv, const std::string& outputPath)
{
    if (argv.empty() || argv[0].empty())
        return -1;
    // The pointers borrow argv's strings, which outlive the spawn call; the array must end with a
    // null.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return -1;
    // The child opens the file as its own standard output; the game's stays untouched.
    if (!outputPath.empty() &&
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return -1;
    }
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    return static_cast<int>(pid);
}

int WaitProcess(int pid)
{
    if (pid <= 0)
        return -1;
    int status = 0;
    pid_t rc;
    // A signal can interrupt the wait before the child has ended, so EINTR just waits again.
    do
        rc = ::waitpid(static_cast<pid_t>(pid), &status, 0);
    while (rc < 0 && errno == EINTR);
    if (rc < 0 || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

bool RunProcess(const std::vector<std::string>& argv, int& exitCode, const std::string& outputPath)
{
    exitCode = -1;
    int pid = SpawnProcess(argv, outputPath);
    if (pid < 0)
        return false;
    exitCode = WaitProcess(pid);
    // posix_spawnp reports a missing program only through the child on some
    // systems: the child then ends with 127.
    return true;
}

bool IsWebAddress(const std::string& address)
{
    std::string lower;
    for (char c : address) {
        // Without the unsigned cast, UTF-8 bytes could be negative and be refused as control
        // characters.
        unsigned char u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F)
            return false;
        lower += static_cast<char>(u >= 'A' && u <= 'Z' ? u - 'A' + 'a' : u);
    }
    size_t hostStart;
    if (lower.compare(0, 7, "http://") == 0)
        hostStart = 7;
    else if (lower.compare(0, 8, "https://") == 0)
        hostStart = 8;
    else
        return false;
    // A host must follow the scheme.
    return hostStart < lower.size() && lower[hostStart] != '/' && lower[hostStart] != '?' &&
           lower[hostStart] != '#';
}

bool OpenUrl(const std::string& address)
{
    if (!IsWebAddress(address))
        return false;
    if (UrlHook()) {
        UrlHook()(address);
        return true;
    }
    if (IsHeadless())
        return true;
    int pid = SpawnProcess({"xdg-open", address});
    if (pid < 0)
        return false;
    // xdg-open may live as long as the browser it starts; reap it aside so
    // the game never waits and leaves no zombie.
    std::thread([pid] { WaitProcess(pid); }).detach();
    return true;
}

void SetOpenUrlHook(OpenUrlHook hook)
{
    UrlHook() = std::move(hook);
}

}  // namespace platform
