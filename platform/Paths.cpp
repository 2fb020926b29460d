#include "platform/Paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace platform {

namespace {

bool Exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// The entry of folder whose name equals name without regard to ASCII case;
// an exact match is preferred, and names are compared as bytes otherwise.
bool FindEntryIgnoringCase(const std::string& folder, const std::string& name, std::string& found)
{
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return false;
    bool ok = false;
    while (dirent* entry = ::readdir(dir)) {
        if (::strcasecmp(entry->d_name, name.c_str()) == 0) {
            found = entry->d_name;
            ok = true;
            if (found == name)
                break;
        }
    }
    ::closedir(dir);
    return ok;
}

std::vector<std::string> SplitComponents(const std::string& path)
{
    std::vector<std::string> parts;
    std::string current;
    for (char c : path) {
        if (c == '/') {
            if (!current.empty())
                parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        parts.push_back(current);
    return parts;
}

// Rebuilds the path component by component, taking the real spelling of
// each name that exists only in another case. Stops at the first component
// that is missing altogether and keeps the rest as written.
std::string ResolveCase(const std::string& path)
{
    const bool absolute = !path.empty() && path[0] == '/';
    const bool trailingSlash = path.size() > 1 && path.back() == '/';
    std::vector<std::string> parts = SplitComponents(path);

    std::string result = absolute ? "/" : "";
    bool resolving = true;
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        std::string name = part;
        if (resolving && part != "." && part != "..") {
            std::string candidate = result + part;
            if (!Exists(candidate)) {
                std::string found;
                if (FindEntryIgnoringCase(result.empty() ? "." : result, part, found))
                    name = found;
                else
                    resolving = false;
            }
        }
        result += name;
        if (i + 1 < parts.size())
            result += '/';
    }
    if (trailingSlash && !result.empty() && result.back() != '/')
        result += '/';
    return result;
}

// The folder itself, never one that a link in its place points to.
int OpenFolderNoFollow(const std::string& path)
{
    return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

}  // namespace

std::string NativePath(const std::string& gamePath)
{
    std::string path = gamePath;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    while (path.size() >= 2 && path[0] == '.' && path[1] == '/')
        path.erase(0, 2);
    if (path.empty() || Exists(path))
        return path;
    return ResolveCase(path);
}

bool FileExists(const std::string& gamePath)
{
    struct stat st;
    return ::stat(NativePath(gamePath).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool NameExists(const std::string& gamePath)
{
    struct stat st;
    return ::lstat(NativePath(gamePath).c_str(), &st) == 0;
}

bool DirectoryExists(const std::string& gamePath)
{
    struct stat st;
    return ::stat(NativePath(gamePath).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeDirectories(const std::string& nativePath, unsigned mode)
{
    // Never hand out write access to group or others, whatever the caller asks.
    mode &= 0755;
    std::string path = nativePath;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    if (path.empty())
        return false;

    for (size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos != path.size() && path[pos] != '/')
            continue;
        std::string prefix = path.substr(0, pos);
        if (prefix.empty() || prefix.back() == '/')
            continue;
        if (::mkdir(prefix.c_str(), mode) == 0) {
            // The umask may have taken bits away or left some on; the folders
            // we make get exactly the mode asked for.
            const int fd = OpenFolderNoFollow(prefix);
            if (fd >= 0) {
                ::fchmod(fd, mode);
                ::close(fd);
            }
        } else if (errno != EEXIST) {
            return false;
        }
    }
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

FolderState MakePrivateFolder(const std::string& nativePath)
{
    FolderState state;
    struct stat st;
    const bool found = ::lstat(nativePath.c_str(), &st) == 0;
    if (!found && !MakeDirectories(nativePath, 0700)) {
        state.error = errno;
        return state;
    }
    const int fd = OpenFolderNoFollow(nativePath);
    if (fd < 0) {
        state.error = errno;
        if (::lstat(nativePath.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return state;
        // A link to a folder: the folder is used, its mode is not the game's.
        struct stat target;
        if (::stat(nativePath.c_str(), &target) != 0) {
            state.error = errno;
            return state;
        }
        if (!S_ISDIR(target.st_mode)) {
            state.error = ENOTDIR;
            return state;
        }
        state = FolderState();
        state.exists = true;
        state.isLink = true;
        state.foundMode = target.st_mode & 07777;
        state.isPrivate = (target.st_mode & 077) == 0;
        state.writable = CanWriteIn(nativePath);
        return state;
    }
    if (::fstat(fd, &st) != 0) {
        state.error = errno;
        ::close(fd);
        return state;
    }
    state.exists = true;
    state.isOwn = st.st_uid == ::geteuid();
    if (found)
        state.foundMode = st.st_mode & 07777;
    if (state.isOwn && (st.st_mode & 077) != 0 && ::fchmod(fd, st.st_mode & 07700) != 0)
        state.error = errno;
    state.isPrivate = ::fstat(fd, &st) == 0 && (st.st_mode & 077) == 0;
    ::close(fd);
    state.writable = CanWriteIn(nativePath);
    return state;
}

bool CanWriteIn(const std::string& nativePath)
{
    return ::access(nativePath.c_str(), W_OK | X_OK) == 0;
}

bool ChangeDirectory(const std::string& gamePath)
{
    std::string path = NativePath(gamePath);
    if (path.empty())
        return false;
    return ::chdir(path.c_str()) == 0;
}

std::string CurrentDirectory()
{
    std::vector<char> buffer(4096);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE || buffer.size() > (1u << 20))
            return std::string();
        buffer.resize(buffer.size() * 2);
    }
    return std::string(buffer.data());
}

std::string UserDataRoot()
{
    // An empty or relative XDG_DATA_HOME is invalid and ignored, as the
    // base-directory rules say.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    std::string base = (home && home[0]) ? home : "";
    if (base.empty()) {
        // No HOME (a service or a stripped environment): the account's own folder.
        std::vector<char> buffer(16384);
        struct passwd entry;
        struct passwd* found = nullptr;
        if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
            found->pw_dir && found->pw_dir[0] == '/')
            base = found->pw_dir;
    }
    if (base.empty())
        base = CurrentDirectory();
    if (!base.empty() && base.back() == '/')
        base.pop_back();
    return base + "/.local/share";
}

}  // namespace platform
