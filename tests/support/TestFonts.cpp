/*
 * Builds a font in memory, with no font file, and registers it with the render device. Only
 * capitals, and on request digits and the colon, get glyphs: 26, or 37 with them.
 */
#include "TestFonts.h"

#include <memory>
#include <vector>

#include "GlTestWindow.h"
#include "foundation/BitmapFont.h"
#include "foundation/RenderDevice.h"
#include "foundation/Texture.h"

namespace test_support {

void AddCapitalsFont(const std::string& name, const CapitalsFont& look)
{
    if (renderDevice.GetFont(name).loaded)
        return;
    BitmapFont font;
    font.name = name;
    font.height = look.height;
    font.atlasWidth = 16;
    font.atlasHeight = 8;
    font.spaceSize = 10;
    font.track = look.track;
    auto add = [&](int code) {
        FontGlyph g;
        g.charCode = code;
        // The bearing goes on both sides: with 3, a and c are 3 around a b of 8, 14 in all.
        g.a = g.c = look.bearing;
        g.b = g.cellWidth = 8;
        font.glyphs.push_back(g);
    };
    for (int c = 'A'; c <= 'Z'; ++c)
        add(c);
    if (look.digits) {
        for (int c = '0'; c <= '9'; ++c)
            add(c);
        add(':');
    }
    font.texture = std::make_shared<TextureBase>();
    // 16 x 8 x 4 gives 512 bytes, all zero.
    SetTestImage(*font.texture, 16, 8, 4, std::vector<uint8_t>(16 * 8 * 4));
    if (look.upload)
        font.texture->Upload(false);
    renderDevice.AddFont(font);
}

}  // namespace test_support
