/*
 * Reads a whole spawn-point file into memory, checks its size and count, and only then fills the
 * set, so a refused file leaves the old radius and points.
 */
#include "engine/SpawnPoints.h"

#include "foundation/Log.h"
#include "platform/Files.h"

namespace {

uint32_t ReadU32(const uint8_t* p)
{
    // Shifts give the same value whatever the host's byte order.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

}  // namespace

bool SpawnPointSet::Load(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (!platform::ReadBinaryFile(path, bytes))
        return false;
    if (bytes.size() < 8) {
        LogError("Файл точек рождения " + path + " повреждён: нет заголовка");
        return false;
    }
    // A 24-byte file has room for (24 - 8) / 8 = 2 points, so a count of 3 is refused; surplus
    // bytes are ignored.
    const uint32_t count = ReadU32(bytes.data() + 4);
    // The count is checked against what the file holds before any room is made.
    if (uint64_t(count) > (bytes.size() - 8) / 8) {
        LogError("Файл точек рождения " + path + " повреждён: в нём нет " + std::to_string(count) + " точек");
        return false;
    }
    radius = ReadU32(bytes.data());
    points.resize(count);
    const uint8_t* p = bytes.data() + 8;
    for (uint32_t i = 0; i < count; ++i, p += 8) {
        points[i].x = int32_t(ReadU32(p));
        points[i].y = int32_t(ReadU32(p + 4));
    }
    return true;
}
