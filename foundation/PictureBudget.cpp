#include "foundation/PictureBudget.h"

#include <utility>

#include "foundation/Log.h"
#include "foundation/ResourceBudget.h"
#include "foundation/Texture.h"

PictureBudget::PictureBudget(std::string file, uint64_t maxPixels) : file_(std::move(file)), max_(maxPixels) {}

bool PictureBudget::Admits(const std::string& path)
{
    if (!spent_) {
        Texture probe;
        const bool known = probe.ReadImageInfo(path);
        const uint64_t pixels = known ? uint64_t(probe.paddedWidth) * uint64_t(probe.paddedHeight) : 0;
        if (used_ + pixels <= max_) {
            // The game's account of all pictures holds, too; when it is spent
            // only this picture is left out, and a later one may fit again.
            return !known || PictureFits(path, probe.pictureWidth, probe.pictureHeight,
                                         PictureBytes(probe.pictureWidth, probe.pictureHeight, false));
        }
        spent_ = true;
        // The file is taken as damaged from here: nothing more of it is
        // decoded, smaller pictures included.
        LogError(file_ + ": картинки больше " + std::to_string(max_) + " точек в сумме; " + path +
                 " и следующие не читаются");
    }
    return false;
}

void PictureBudget::Charge(const Texture& texture)
{
    used_ += uint64_t(texture.paddedWidth > 0 ? texture.paddedWidth : 0) *
             uint64_t(texture.paddedHeight > 0 ? texture.paddedHeight : 0);
}
