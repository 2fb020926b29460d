/*
 * Keeps byte counts for decoded data and refuses what would pass a limit. A loader asks with Fits
 * or books with Take, and a release returns the same number through Give. PictureFits only asks
 * and logs a refusal: it books nothing, so the bytes have to be taken elsewhere.
 */
#include "foundation/ResourceBudget.h"

#include <cstdio>
#include <utility>

#include "foundation/Log.h"

// Never destroyed: textures and samples held by other global objects give
// their bytes back while the program exits, in whatever order they go.
ResourceBudget& resourceBudget = *new ResourceBudget;

MemoryAccount::MemoryAccount(std::string what, uint64_t limit) : what_(std::move(what)), limit_(limit) {}

bool MemoryAccount::Fits(uint64_t bytes) const
{
    // Compared with what is left, not as used_ + bytes, which could wrap round for a huge request
    // and seem to fit.
    return bytes <= Left();
}

bool MemoryAccount::Take(uint64_t bytes)
{
    if (!Fits(bytes))
        return false;
    used_ += bytes;
    return true;
}

void MemoryAccount::Give(uint64_t bytes)
{
    if (bytes <= used_) {
        used_ -= bytes;
        return;
    }
    ++mismatches_;
    LogError("Учёт памяти " + what_ + ": возвращено " + std::to_string(bytes) + " байт, а занято было " +
             std::to_string(used_) + " байт");
    used_ = 0;
}

void MemoryAccount::LogRefusal(const std::string& name, const std::string& line)
{
    // insert answers true only for a name not yet in the set, so the second refusal of a name
    // stays silent until SetLimit or Reset.
    if (refused_.insert(name).second)
        LogError(line);
}

void MemoryAccount::SetLimit(uint64_t limit)
{
    limit_ = limit;
    refused_.clear();
}

void MemoryAccount::Reset()
{
    used_ = 0;
    mismatches_ = 0;
    refused_.clear();
}

std::string Megabytes(uint64_t bytes)
{
    const double mb = double(bytes) / double(uint64_t(1) << 20);
    char text[32];
    std::snprintf(text, sizeof text, mb >= 10.0 ? "%.0f" : "%.1f", mb);
    return text;
}

uint64_t PictureBytes(int width, int height, bool alphaOnly)
{
    // Negative sides count as 0, since a cast would make them huge. The product is taken in 64
    // bits, where even two INT_MAX sides times 4 do not overflow.
    return uint64_t(width > 0 ? width : 0) * uint64_t(height > 0 ? height : 0) * (alphaOnly ? 1u : 4u);
}

bool PictureFits(const std::string& name, int width, int height, uint64_t bytes)
{
    MemoryAccount& account = resourceBudget.pictures;
    if (account.Fits(bytes))
        return true;
    account.LogRefusal(name, "Картинки: на все картинки игры отведено " + Megabytes(account.Limit()) +
                                 " МБ, занято " + Megabytes(account.Used()) + " МБ; " + name + " (" +
                                 std::to_string(width) + "x" + std::to_string(height) + ", " + Megabytes(bytes) +
                                 " МБ) не загружена");
    return false;
}
