#pragma once
// Binary mesh files (the books' models). Every count read from a file is
// checked against the bytes that are left before anything is allocated.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Mesh;

namespace meshfile {

// Reads a whole binary mesh file into the mesh's geometry lists (positions,
// faces, texture vertices and faces, face normals and the two flags); the
// render vertices are not made here. False, with the reason in `error`, for
// a file that is cut short, whose counts exceed it or whose indices point
// outside their lists; the mesh is then left as it was.
bool ParseBinaryMesh(const uint8_t* data, size_t size, Mesh& mesh, std::string& error);

// What a binary mesh file's lists, render vertices and vertex buffer take,
// from the counts of its header alone; false when the header is cut short.
bool BinaryMeshBytes(const uint8_t* data, size_t size, uint64_t& bytes);

}  // namespace meshfile
