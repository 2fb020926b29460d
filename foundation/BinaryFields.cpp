/*
 * Reads and writes numbers byte by byte, so the integers come out the same on any host byte order.
 * Each read compares its size with Left() first and moves the position only on success; signed and
 * float fields go through U32.
 */
#include "foundation/BinaryFields.h"

#include <cstring>

bool BinaryReader::U8(uint8_t& value)
{
    if (Left() < 1)
        return false;
    value = data_[pos_++];
    return true;
}

bool BinaryReader::U32(uint32_t& value)
{
    if (Left() < 4)
        return false;
    const uint8_t* p = data_ + pos_;
    // 2C 01 00 00 reads as 44 + 256 = 300. Widening before the shift keeps the top byte out of an
    // int's sign bit.
    value = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    pos_ += 4;
    return true;
}

bool BinaryReader::I32(int32_t& value)
{
    uint32_t bits = 0;
    if (!U32(bits))
        return false;
    value = int32_t(bits);
    return true;
}

bool BinaryReader::F32(float& value)
{
    uint32_t bits = 0;
    if (!U32(bits))
        return false;
    std::memcpy(&value, &bits, 4);
    return true;
}

bool BinaryReader::Bytes(void* out, size_t count)
{
    if (Left() < count)
        return false;
    // An empty buffer may have a null pointer, which memcpy must not be given even for zero bytes.
    if (count)
        std::memcpy(out, data_ + pos_, count);
    pos_ += count;
    return true;
}

bool BinaryReader::Skip(size_t bytes)
{
    if (Left() < bytes)
        return false;
    pos_ += bytes;
    return true;
}

void BinaryWriter::U32(uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes_.push_back(uint8_t(value >> (8 * i)));
}

void BinaryWriter::F32(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    U32(bits);
}

void BinaryWriter::Append(const void* data, size_t size)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + size);
}

void WriteString(BinaryWriter& out, const std::string& text)
{
    out.U32(uint32_t(text.size()));
    out.Append(text.data(), text.size());
}

bool ReadCountedString(BinaryReader& in, std::string& text, size_t maxLength)
{
    // Works on a copy of the reader, assigned back only on success. The length is checked before
    // the string is allocated, so a damaged one cannot demand huge memory.
    BinaryReader probe = in;
    uint32_t length = 0;
    if (!probe.U32(length) || length > maxLength || !probe.Holds(length, 1))
        return false;
    std::string read(length, '\0');
    probe.Bytes(&read[0], length);
    in = probe;
    text.swap(read);
    return true;
}
