#pragma once
// Reading and writing whole files. Readers take game paths (see Paths.h);
// writers of the player's files always write atomically.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Reads the whole file as text; every "\r" that ends a line is removed.
bool ReadTextFile(const std::string& gamePath, std::string& out);

// Reads the file line by line (line feeds removed, a trailing "\r" removed).
bool ReadLines(const std::string& gamePath, std::vector<std::string>& lines);

bool ReadBinaryFile(const std::string& gamePath, std::vector<uint8_t>& out);

// Writes a temporary file in the same folder, checks every write, fsyncs it
// and renames it over the target. On any failure the old file is untouched
// and false is answered.
bool WriteFileAtomic(const std::string& nativePath, const void* data, size_t size);
bool WriteFileAtomic(const std::string& nativePath, const std::string& text);

// Creates the file (private to this user) or renews its modification time.
bool TouchFile(const std::string& nativePath);

}  // namespace platform
