#pragma once
// Reading and writing whole files. Readers take game paths (see Paths.h);
// writers of the player's files always write atomically.
//
// Every reader opens its file through OpenRegularFile: without blocking (a
// FIFO or a device in place of a file never stalls the game), then only a
// regular file of a sane size is read. Every file the game writes is the
// player's alone (0600) and is never written through a symbolic link.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Far beyond anything the game ships (a player file of 100,000 players is
// about 110 MB); a larger file is refused.
constexpr uint64_t kMaxReadBytes = uint64_t(256) << 20;

// The XML and text files of the game's own (levels, texts, lists, fonts,
// scripts, settings; meshes have a cap of their own): the largest the game
// ships is a few hundred kilobytes, and a parsed file takes many times its
// size in memory.
constexpr uint64_t kMaxTextFileBytes = uint64_t(8) << 20;

// Opens a native path for reading: answers a close-on-exec descriptor of a
// regular file of at most maxBytes, or -1. A file that exists but is refused
// (not a regular file, or too large) is reported through the refusal reporter.
int OpenRegularFile(const std::string& nativePath, uint64_t maxBytes = kMaxReadBytes);

// Where refusals go; the text names the file and the reason. The log installs
// itself here; without a reporter refusals are only answered. Answers the
// reporter it replaces.
using RefusalReporter = void (*)(const std::string& text);
RefusalReporter SetRefusalReporter(RefusalReporter reporter);

// While one lives, refusals met on its thread are not reported: a worker
// that reads ahead leaves the report to the game's own read of the file.
class QuietRefusals {
public:
    QuietRefusals();
    ~QuietRefusals();
    QuietRefusals(const QuietRefusals&) = delete;
    QuietRefusals& operator=(const QuietRefusals&) = delete;

private:
    bool wasQuiet_;
};

// Reads the whole file as text; every "\r" that ends a line is removed.
bool ReadTextFile(const std::string& gamePath, std::string& out, uint64_t maxBytes = kMaxTextFileBytes);

// Reads the file line by line (line feeds removed, a trailing "\r" removed);
// a reader that uses only the first lines keeps no more than maxLines.
bool ReadLines(const std::string& gamePath, std::vector<std::string>& lines, size_t maxLines = SIZE_MAX,
               uint64_t maxBytes = kMaxTextFileBytes);

bool ReadBinaryFile(const std::string& gamePath, std::vector<uint8_t>& out, uint64_t maxBytes = kMaxReadBytes);
// The native path exactly as named, never another file whose name differs in
// case: for the files the game writes for a player.
bool ReadBinaryFileAsNamed(const std::string& nativePath, std::vector<uint8_t>& out);

// Writes a temporary file (0600) in the same folder, checks every write,
// fsyncs it and renames it over the target (a link in its place is replaced,
// never followed). On any failure the old file is untouched, the temporary
// is removed and false is answered; `failure`, when given, then says which
// step failed and why ("write: No space left on device").
bool WriteFileAtomic(const std::string& nativePath, const void* data, size_t size, std::string* failure = nullptr);
bool WriteFileAtomic(const std::string& nativePath, const std::string& text, std::string* failure = nullptr);

// The steps of an atomic write that can fail on a full or broken disk.
enum class WriteStep { Create, Write, Sync, Close, Rename };
// Tests make a step fail as the system would: the fault answers the error
// number a step of the write to nativePath fails with, or 0 to let it run.
// Answers the fault it replaces; nullptr removes it.
using WriteFault = int (*)(WriteStep step, const std::string& nativePath);
WriteFault SetWriteFault(WriteFault fault);

// Makes `to` hold what the regular file `from` holds, replacing `to`
// atomically: a second name of the same file where the file system allows it
// (nothing is copied), a copy otherwise. For files that are only ever
// replaced whole (WriteFileAtomic), never written in place.
bool DuplicateFile(const std::string& from, const std::string& to);

// What tells one version of a file from another without reading it.
struct FileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = -1;  // -1: no regular file
    int64_t modifiedNanoseconds = 0;
    bool operator==(const FileStamp& other) const
    {
        return device == other.device && inode == other.inode && size == other.size &&
               modifiedNanoseconds == other.modifiedNanoseconds;
    }
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};
// The stamp of the regular file at the native path (a link is not followed).
FileStamp StampOf(const std::string& nativePath);

// Creates the file (private to this user) or renews its modification time.
bool TouchFile(const std::string& nativePath);

// Appends to a file, creating it when missing; EmptyFile truncates it. Both
// refuse a symbolic link and anything but a regular file, and leave the file
// private to this user.
bool AppendToFile(const std::string& nativePath, const std::string& bytes);
bool EmptyFile(const std::string& nativePath);

// The same for a file kept open: a descriptor that appends (the file emptied
// first when asked), or -1; WriteToFile writes all bytes or answers false.
int OpenForAppending(const std::string& nativePath, bool truncate);
bool WriteToFile(int fd, const std::string& bytes);
void CloseFile(int fd);

}  // namespace platform
