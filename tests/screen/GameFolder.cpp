/*
 * Makes a temporary directory, moves the process into it for the object's lifetime and hands out
 * PNG pictures there on request. The constructor sets path_ before it writes the cursor pictures,
 * because WritePng builds file names from it. The destructor goes back to the earlier directory
 * first and then deletes the whole tree.
 */
#include "GameFolder.h"

#include <png.h>

#include <cstdlib>
#include <filesystem>

#include "platform/Paths.h"

namespace screen_test {

namespace {

std::vector<uint32_t> CursorPicture(uint32_t colour)
{
    std::vector<uint32_t> p(32 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            p[size_t(y) * 32 + size_t(x)] = x < 16 ? colour : 0x00000000u;
    return p;
}

}  // namespace

GameFolder::GameFolder(bool withCursors)
{
    // mkdtemp overwrites the X's in place, so the template has to be a writable array.
    char tmpl[] = "/tmp/quarvel-screen-XXXXXX";
    const char* made = mkdtemp(tmpl);
    path_ = made ? made : "";
    previous_ = platform::CurrentDirectory();
    std::filesystem::create_directories(path_ + "/textures");
    platform::ChangeDirectory(path_);
    if (withCursors) {
        WritePng("textures/cur_normal.png", 32, 32, CursorPicture(kNormalColor));
        WritePng("textures/cur_active.png", 32, 32, CursorPicture(kActiveColor));
        WritePng("textures/cur_press.png", 32, 32, CursorPicture(kPressedColor));
    }
}

GameFolder::~GameFolder()
{
    platform::ChangeDirectory(previous_);
    std::error_code ec;
    if (!path_.empty())
        std::filesystem::remove_all(path_, ec);
}

bool GameFolder::WritePng(const std::string& relative, int w, int h, const std::vector<uint32_t>& argb)
{
    // PNG rows run from the top; ARGB words are B, G, R, A bytes.
    std::vector<uint32_t> rows(argb.size());
    // Turns the rows over: with h = 32, row 0 lands in row 31. argb must hold at least w * h
    // words.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            rows[size_t(h - 1 - y) * size_t(w) + size_t(x)] = argb[size_t(y) * size_t(w) + size_t(x)];
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(w);
    image.height = png_uint_32(h);
    image.format = PNG_FORMAT_BGRA;
    return png_image_write_to_file(&image, (path_ + "/" + relative).c_str(), 0, rows.data(), 0, nullptr) != 0;
}

}  // namespace screen_test
