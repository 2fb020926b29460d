#pragma once
// The fields of the game's binary files (meshes, the mesh cache, the saved
// state): fixed-width little-endian numbers and counted strings, read with
// every length checked against the bytes that are left.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reads fields in order; a read past the end fails and leaves the value
// untouched (the position stays where it was).
class BinaryReader {
public:
    BinaryReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    explicit BinaryReader(const std::vector<uint8_t>& bytes) : BinaryReader(bytes.data(), bytes.size()) {}

    bool U8(uint8_t& value);
    bool U32(uint32_t& value);
    bool I32(int32_t& value);
    bool F32(float& value);
    // `count` raw bytes into `out`.
    bool Bytes(void* out, size_t count);
    bool Skip(size_t bytes);
    size_t Left() const { return size_ - pos_; }
    // Whether `count` records of `recordBytes` bytes each are still in the file.
    bool Holds(uint64_t count, size_t recordBytes) const
    {
        return recordBytes == 0 || count <= Left() / recordBytes;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

class BinaryWriter {
public:
    void U8(uint8_t value) { bytes_.push_back(value); }
    void U32(uint32_t value);
    void I32(int32_t value) { U32(uint32_t(value)); }
    void F32(float value);
    void Append(const void* data, size_t size);
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

// A uint32 holding the length in bytes, then exactly those bytes, without a
// terminator: "abc" is 03 00 00 00 61 62 63, "" the four bytes of 0.
void WriteString(BinaryWriter& out, const std::string& text);
// The counterpart of WriteString. False, with the text and the position
// untouched, when the length is above maxLength or runs past the end.
bool ReadCountedString(BinaryReader& in, std::string& text, size_t maxLength);
