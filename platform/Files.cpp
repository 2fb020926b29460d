#include "platform/Files.h"

#include "platform/Paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

namespace platform {

namespace {

// Files are read on worker threads too.
std::atomic<RefusalReporter> refusalReporter{nullptr};
thread_local bool quietRefusals = false;

void Refuse(const std::string& nativePath, const std::string& why)
{
    const RefusalReporter reporter = refusalReporter.load();
    if (reporter && !quietRefusals)
        reporter("File " + nativePath + " is not read: " + why);
}

std::string Megabytes(uint64_t bytes)
{
    return std::to_string(bytes >> 20) + " MB";
}

// Reads the whole file into a string or a byte vector.
template <typename Bytes>
bool ReadAll(const std::string& nativePath, Bytes& out, uint64_t maxBytes = kMaxReadBytes)
{
    const int fd = OpenRegularFile(nativePath, maxBytes);
    if (fd < 0)
        return false;
    struct stat st;
    Bytes data;
    if (::fstat(fd, &st) == 0 && st.st_size > 0)
        data.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        data.insert(data.end(), buffer, buffer + n);
        // A file that grows while it is read is held to the same limit.
        if (data.size() > maxBytes) {
            ::close(fd);
            Refuse(nativePath, "larger than " + Megabytes(maxBytes));
            return false;
        }
    }
    ::close(fd);
    out.swap(data);
    return true;
}

// Opens a file for writing without following a link and without blocking
// (a FIFO in its place would wait for a reader for ever); only a regular
// file is kept, and it is made the player's own when it is not.
int OpenForWriting(const std::string& nativePath, int flags)
{
    const int fd = ::open(nativePath.c_str(),
                          O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | flags, 0600);
    if (fd < 0)
        return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    if ((st.st_mode & 077) != 0)
        ::fchmod(fd, 0600);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

WriteFault writeFault = nullptr;

// Whether a test's fault fails this step; errno then holds its error.
bool Faulted(WriteStep step, const std::string& nativePath)
{
    const int error = writeFault ? writeFault(step, nativePath) : 0;
    if (error != 0)
        errno = error;
    return error != 0;
}

std::string ErrorText(int error)
{
    char buffer[256];
    return ::strerror_r(error, buffer, sizeof buffer);
}

bool WriteAllFd(int fd, const char* data, size_t size)
{
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

int OpenRegularFile(const std::string& nativePath, uint64_t maxBytes)
{
    const int fd = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        // A folder is only a wrong name, not something put in a file's place.
        if (!S_ISDIR(st.st_mode))
            Refuse(nativePath, "not a regular file");
        return -1;
    }
    if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        Refuse(nativePath, std::to_string(static_cast<uint64_t>(st.st_size)) + " bytes, larger than " +
                               Megabytes(maxBytes));
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

RefusalReporter SetRefusalReporter(RefusalReporter reporter)
{
    return refusalReporter.exchange(reporter);
}

QuietRefusals::QuietRefusals() : wasQuiet_(quietRefusals)
{
    quietRefusals = true;
}

QuietRefusals::~QuietRefusals()
{
    quietRefusals = wasQuiet_;
}

bool ReadTextFile(const std::string& gamePath, std::string& out, uint64_t maxBytes)
{
    std::string text;
    if (!ReadAll(NativePath(gamePath), text, maxBytes))
        return false;
    // A carriage return that ends a line (or the file) goes; done in place.
    size_t kept = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] == '\n'))
            continue;
        text[kept++] = text[i];
    }
    text.resize(kept);
    out.swap(text);
    return true;
}

bool ReadLines(const std::string& gamePath, std::vector<std::string>& lines, size_t maxLines, uint64_t maxBytes)
{
    std::string data;
    if (!ReadAll(NativePath(gamePath), data, maxBytes))
        return false;
    lines.clear();
    size_t start = 0;
    while (start < data.size() && lines.size() < maxLines) {
        size_t end = data.find('\n', start);
        size_t next = end == std::string::npos ? data.size() : end + 1;
        if (end == std::string::npos)
            end = data.size();
        std::string line = data.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = next;
    }
    return true;
}

bool ReadBinaryFile(const std::string& gamePath, std::vector<uint8_t>& out, uint64_t maxBytes)
{
    return ReadAll(NativePath(gamePath), out, maxBytes);
}

bool ReadBinaryFileAsNamed(const std::string& nativePath, std::vector<uint8_t>& out)
{
    return ReadAll(nativePath, out);
}

bool WriteFileAtomic(const std::string& nativePath, const void* data, size_t size, std::string* failure)
{
    const auto fail = [&](const char* step, int error) {
        if (failure)
            *failure = std::string(step) + ": " + ErrorText(error);
        return false;
    };
    if (nativePath.empty() || nativePath.back() == '/')
        return fail("name", EISDIR);
    std::string folder = ".";
    std::string::size_type slash = nativePath.rfind('/');
    if (slash != std::string::npos)
        folder = slash == 0 ? "/" : nativePath.substr(0, slash);

    std::string tempName = nativePath + ".tmp-XXXXXX";
    std::vector<char> tmpl(tempName.begin(), tempName.end());
    tmpl.push_back('\0');
    int fd = Faulted(WriteStep::Create, nativePath) ? -1 : ::mkstemp(tmpl.data());
    if (fd < 0)
        return fail("create", errno);
    tempName = tmpl.data();

    // The player's own, whatever the file it replaces (or a link in its
    // place) allowed and whatever the umask.
    ::fchmod(fd, 0600);

    // Each step runs only after the ones before it held; the first that
    // fails is the one named.
    const char* failedStep = nullptr;
    int error = 0;
    const auto step = [&](WriteStep which, const char* name, const std::function<bool()>& run) {
        if (failedStep)
            return;
        if (Faulted(which, nativePath) || !run()) {
            failedStep = name;
            error = errno;
        }
    };
    step(WriteStep::Write, "write", [&] { return WriteAllFd(fd, static_cast<const char*>(data), size); });
    step(WriteStep::Sync, "fsync", [&] { return ::fsync(fd) == 0; });
    // Closed whatever came before: a descriptor is never left open.
    const bool closed = ::close(fd) == 0;
    step(WriteStep::Close, "close", [&] { return closed; });
    step(WriteStep::Rename, "rename", [&] { return ::rename(tempName.c_str(), nativePath.c_str()) == 0; });
    if (failedStep) {
        ::unlink(tempName.c_str());
        return fail(failedStep, error);
    }
    // The rename itself must reach the disk too.
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

bool WriteFileAtomic(const std::string& nativePath, const std::string& text, std::string* failure)
{
    return WriteFileAtomic(nativePath, text.data(), text.size(), failure);
}

WriteFault SetWriteFault(WriteFault fault)
{
    const WriteFault previous = writeFault;
    writeFault = fault;
    return previous;
}

bool DuplicateFile(const std::string& from, const std::string& to)
{
    // Already a second name of the same file (a save that failed after the
    // last copy): rename between two names of one file does nothing and
    // would leave the fresh name behind.
    struct stat source, target;
    if (::lstat(from.c_str(), &source) == 0 && ::lstat(to.c_str(), &target) == 0 && S_ISREG(source.st_mode) &&
        source.st_dev == target.st_dev && source.st_ino == target.st_ino)
        return true;
    // A fresh unique name beside the target, taken by the link itself.
    std::string name = to + ".tmp-XXXXXX";
    const int reserved = ::mkstemp(name.data());
    if (reserved < 0)
        return false;
    ::close(reserved);
    ::unlink(name.c_str());
    if (::link(from.c_str(), name.c_str()) == 0) {
        if (::rename(name.c_str(), to.c_str()) == 0)
            return true;
        ::unlink(name.c_str());
        return false;
    }
    std::vector<uint8_t> bytes;
    return ReadAll(from, bytes) && WriteFileAtomic(to, bytes.data(), bytes.size());
}

FileStamp StampOf(const std::string& nativePath)
{
    FileStamp stamp;
    struct stat st;
    if (::lstat(nativePath.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return stamp;
    stamp.device = static_cast<uint64_t>(st.st_dev);
    stamp.inode = static_cast<uint64_t>(st.st_ino);
    stamp.size = static_cast<int64_t>(st.st_size);
    stamp.modifiedNanoseconds = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return stamp;
}

bool TouchFile(const std::string& nativePath)
{
    const int fd = OpenForWriting(nativePath, 0);
    if (fd < 0)
        return false;
    const bool renewed = ::futimens(fd, nullptr) == 0;
    return ::close(fd) == 0 && renewed;
}

bool AppendToFile(const std::string& nativePath, const std::string& bytes)
{
    const int fd = OpenForWriting(nativePath, O_APPEND);
    if (fd < 0)
        return false;
    const bool written = WriteAllFd(fd, bytes.data(), bytes.size());
    return ::close(fd) == 0 && written;
}

int OpenForAppending(const std::string& nativePath, bool truncate)
{
    return OpenForWriting(nativePath, O_APPEND | (truncate ? O_TRUNC : 0));
}

bool WriteToFile(int fd, const std::string& bytes)
{
    return fd >= 0 && WriteAllFd(fd, bytes.data(), bytes.size());
}

void CloseFile(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

bool EmptyFile(const std::string& nativePath)
{
    const int fd = OpenForWriting(nativePath, O_TRUNC);
    return fd >= 0 && ::close(fd) == 0;
}

}  // namespace platform
