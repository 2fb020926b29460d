/*
 * Starts the game as a child process and watches it from outside through waitpid and /proc.
 * StartGame forks and sets up the child's environment; the waiting functions then poll until the
 * game is ready, has ended or has used up its GamePatience. That patience weighs processor time as
 * well as the clock, so a slow machine is not mistaken for a stuck game. A child's exit status can
 * be collected once only, so the order of calls matters: after a function has reaped the game,
 * later ones can no longer learn its code. The rest prepares player files and gathers thread
 * stacks for failure messages.
 */
#include "GameProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

namespace test_support {

namespace {

using Clock = std::chrono::steady_clock;

void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

// A process ended by a signal has no exit code; -1 cannot be mistaken for a real one, which lies
// between 0 and 255.
int CodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// SigCgt is a hexadecimal mask in which signal n is bit n - 1: SIGTERM is 15, so its bit is
// 0x4000. A process that is gone gives an empty text and so false.
bool CatchesSigterm(pid_t pid)
{
    std::istringstream lines(ReadAll("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("SigCgt:", 0) == 0 &&
            (std::stoull(line.substr(7), nullptr, 16) & (1ull << (SIGTERM - 1))))
            return true;
    }
    return false;
}

// A process's parent and the processor time it and its reaped children
// have spent, in clock ticks, from /proc/<pid>/stat.
bool ReadWork(pid_t pid, pid_t* parent, long long* ticks)
{
    const std::string stat = ReadAll("/proc/" + std::to_string(pid) + "/stat");
    // The command name, in parentheses, may hold spaces: count fields after it.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return false;
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    long long sum = 0;
    // The first field after the name is number 3, the state, so counting starts there; 4 is the
    // parent and 14 to 17 are the times. A line that ends early leaves the stream failed, and the
    // result is refused below.
    for (int n = 3; n <= 17 && fields >> field; ++n) {
        if (n == 4)
            *parent = pid_t(std::stoll(field));
        else if (n >= 14)  // utime, stime, cutime, cstime
            sum += std::stoll(field);
    }
    if (!fields)
        return false;
    *ticks = sum;
    return true;
}

}  // namespace

// Returns -1 when the process itself cannot be read, which GamePatience takes as a sign that it is
// gone.
double GameWorkSeconds(pid_t pid)
{
    pid_t parent = 0;
    long long total = 0;
    if (!ReadWork(pid, &parent, &total))
        return -1;
    // A game may run under a wrapper (xvfb-run) that only waits: the work of
    // every process below it counts.
    std::map<pid_t, std::vector<std::pair<pid_t, long long>>> children;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const pid_t other = pid_t(std::stol(name));
        long long ticks = 0;
        // A process may end between the listing and this read; it is then left out. ReadWork
        // overwrites parent for each entry, so the value used below is always that of the entry
        // just read.
        if (other != pid && ReadWork(other, &parent, &ticks))
            children[parent].emplace_back(other, ticks);
    }
    // Walks down from pid with a list of processes still to visit. Each process was filed under
    // one parent, so its ticks are added once.
    std::vector<pid_t> below = {pid};
    while (!below.empty()) {
        const pid_t next = below.back();
        below.pop_back();
        for (const auto& [child, ticks] : children[next]) {
            total += ticks;
            below.push_back(child);
        }
    }
    // Ticks become seconds: at 100 ticks a second, 250 ticks are 2.5 s.
    return double(total) / double(::sysconf(_SC_CLK_TCK));
}

GamePatience::GamePatience(pid_t pid, std::chrono::seconds patience, std::chrono::seconds ceiling)
    : pid_(pid), patience_(patience), ceiling_(ceiling), start_(Clock::now()), lastProgress_(start_), lastSample_(start_)
{
    startWork_ = lastWork_ = work_ = GameWorkSeconds(pid);
}

// Until patience_ has passed on the clock the answer is always true. After that it stays true only
// below the ceiling, while the game can be read, has used less than patience_ of processor time
// and has made progress within the last patience_. With a patience of 60 s, a game that got 20 s
// of work done in 90 s and is still advancing may go on; one that has worked for 60 s or stood
// still for 60 s may not.
bool GamePatience::Lasts()
{
    const auto now = Clock::now();
    // Reading every process's times is not free: a few times a second will do.
    if (now - lastSample_ >= std::chrono::milliseconds(250)) {
        lastSample_ = now;
        work_ = GameWorkSeconds(pid_);
        if (work_ > lastWork_) {
            lastWork_ = work_;
            lastProgress_ = now;
        }
    }
    if (now - start_ < patience_)
        return true;
    if (now - start_ >= ceiling_ || work_ < 0)
        return false;
    return work_ - startWork_ < double(patience_.count()) && now - lastProgress_ < patience_;
}

// Reads to the end without asking for the size, since files in /proc report a size of 0. A file
// that cannot be opened gives an empty string.
std::string ReadAll(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool SeedPlayerFile(const std::filesystem::path& folder, const std::filesystem::path& sample,
                    const std::string& name, const std::vector<PlayerValue>& values,
                    const std::vector<std::string>& shownHints)
{
    std::string file = ReadAll(sample);
    const std::string players = "<Players />", active = "<ActivePlayer name=\"\" />";
    const size_t at = file.find(players);
    const size_t end = file.find(active);
    // The sample must hold both empty elements, the players first; otherwise nothing is written.
    if (at == std::string::npos || end == std::string::npos || end < at)
        return false;
    std::string player = "<Players>\n<Player name=\"" + name + "\" ignoreShowedHints=\"false\" highScoresId=\"10\">\n";
    for (const PlayerValue& v : values)
        player += "<DataElem name=\"" + v.name + "\" type=\"" + v.type + "\" value=\"" + v.value + "\" />\n";
    player += "<ShowedHints>";
    for (const std::string& hint : shownHints)
        player += "<Hint name=\"" + hint + "\" />";
    player += "</ShowedHints>\n</Player>\n</Players>\n<ActivePlayer name=\"" + name + "\" />";
    // Replaces everything from the start of the first element to the end of the second, including
    // what stood between them, so the new player is also the active one.
    file.replace(at, end + active.size() - at, player);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace,
                                 ec);
    std::ofstream out(folder / "GameInfo.xml", std::ios::binary);
    out << file;
    // Flushing first makes a failed write count; a file that never opened also gives false, which
    // covers the folder errors ignored above.
    return bool(out.flush());
}

// The first loop gives 15 names, numbered from 0, and the second numbers from 1: three keys make
// 18 hints, and 0 keys leave just the 15.
std::vector<std::string> ShelfStoriesTold(int keys)
{
    std::vector<std::string> hints;
    for (int n = 0; n <= 14; ++n)
        hints.push_back("BooksFaerieSit" + std::to_string(n));
    for (int n = 1; n <= keys; ++n)
        hints.push_back("BooksISpyHint" + std::to_string(n));
    return hints;
}

pid_t StartGame(const GameLaunch& launch)
{
    // execvp takes pointers to writable text, so the arguments are copied; argv points into args,
    // which must not change from here on.
    std::vector<std::string> args = launch.argv;
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const std::string out = launch.output.string();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // A group of its own lets the caller signal the game together with the processes it
        // starts.
        if (launch.ownProcessGroup)
            ::setpgid(0, 0);
        // 126 tells a missing folder from 127, a program that could not be run. _exit leaves
        // without running the exit handlers and flushing the buffers inherited from the test.
        if (::chdir(launch.folder.c_str()) != 0)
            ::_exit(126);
        ::setenv("XDG_DATA_HOME", launch.home.c_str(), 1);
        if (!launch.withVideo)
            ::setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
        // The game draws on the driver a player's Mesa would pick, several
        // times faster than the test programs' softpipe. Without its
        // rasteriser threads and the shader cache's worker, no thread of the
        // driver's is left for LeakSanitizer's check at exit to trip over.
        ::setenv("GALLIUM_DRIVER", "llvmpipe", 1);
        ::setenv("LP_NUM_THREADS", "0", 1);
        ::setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        if (!launch.heartbeat.empty())
            ::setenv("QUARVEL_HEARTBEAT", launch.heartbeat.c_str(), 1);
        if (launch.boxes)
            ::unsetenv("QUARVEL_HEADLESS");
        else
            ::setenv("QUARVEL_HEADLESS", "1", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!std::getenv("LSAN_OPTIONS"))
            ::setenv("LSAN_OPTIONS", "suppressions=" QV_SOURCE_DIR "/tests/lsan.supp:print_suppressions=0", 1);
        // Opened after the change of folder, so a relative output path is taken from
        // launch.folder.
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            ::dup2(fd, 1);
            ::dup2(fd, 2);
        }
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

// Ready means that the process catches SIGTERM; no window is looked for. On false, *ended tells an
// ended game from patience run out, and *exitCode is written only for an ended one, which has then
// been reaped.
bool WaitForGameWindow(pid_t pid, bool* ended, int* exitCode)
{
    if (ended)
        *ended = false;
    GamePatience patience(pid);
    while (patience.Lasts()) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            if (ended)
                *ended = true;
            if (exitCode)
                *exitCode = CodeOf(status);
            return false;
        }
        if (CatchesSigterm(pid))
            return true;
        Pause();
    }
    return false;
}

int WaitGameExit(pid_t pid)
{
    GamePatience patience(pid);
    while (patience.Lasts()) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return CodeOf(status);
        Pause();
    }
    // Patience ran out and the game has not been reaped. The same -1 comes back for a game ended
    // by a signal.
    return -1;
}

std::string GameStacks(pid_t pid)
{
    if (!GameAlive(pid))
        return "the game has ended; no stacks\n";
    // The time limit keeps a stuck debugger from hanging the test, and the output is cut to 20000
    // bytes.
    const std::string command = "timeout 60 gdb -p " + std::to_string(pid) +
                                " -batch -nx -ex 'thread apply all bt' 2>&1 | grep -E '^(Thread|#)' | head -c 20000";
    std::string text;
    if (FILE* out = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;)
            text.append(buffer, n);
        ::pclose(out);
    }
    return "the game's threads:\n" + (text.empty() ? std::string("(gdb gave nothing)\n") : text);
}

// Reaps a game that has ended, so its exit code is lost to later calls; GameStacks does this too.
// Use GameStillRuns where the code is still wanted.
bool GameAlive(pid_t pid)
{
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) == 0;
}

bool GameStillRuns(pid_t pid)
{
    siginfo_t info = {};
    // WNOWAIT leaves an ended child to be collected later. With WNOHANG, a child that still runs
    // gives success and a si_pid of 0.
    if (::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return false;  // no such child
    return info.si_pid == 0;
}

}  // namespace test_support
