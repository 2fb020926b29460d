#pragma once
// Binary mesh files (the books' models) and the little-endian field readers
// and writers shared with the ASE mesh cache. Every count read from a file is
// checked against the bytes that are left before anything is allocated.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Mesh;

namespace meshfile {

// Reads fixed-width little-endian fields; a read past the end fails and
// leaves the value untouched.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    explicit Reader(const std::vector<uint8_t>& bytes) : Reader(bytes.data(), bytes.size()) {}

    bool U32(uint32_t& value);
    bool F32(float& value);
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

class Writer {
public:
    void U32(uint32_t value);
    void F32(float value);
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

// Reads a whole binary mesh file into the mesh's geometry lists (positions,
// faces, texture vertices and faces, face normals and the two flags); the
// render vertices are not made here. False, with the reason in `error`, for
// a file that is cut short, whose counts exceed it or whose indices point
// outside their lists; the mesh is then left as it was.
bool ParseBinaryMesh(const uint8_t* data, size_t size, Mesh& mesh, std::string& error);

}  // namespace meshfile
