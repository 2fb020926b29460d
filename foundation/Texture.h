#pragma once
// Textures: a picture on the graphics device with what drawing and hit
// testing need. TextureBase is uploaded exactly as its image comes from the
// file; Texture is the 2D texture of widgets and screens, whose coordinates
// address the picture padded to power-of-two sides (the padding is
// transparent and is not stored: the device scales the coordinates to the
// picture), which remembers the size of its picture and can keep a bit mask
// of its opaque pixels so that clicks on transparent areas pass through.
//
// Pixels pass through the scratch images (foundation/Image.h): a load
// leaves the picture in the second one, where the hit mask and the
// opaque-pixel list are built and from where the upload copies it.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/Image.h"
#include "foundation/Values.h"
#include "platform/graphics/GraphicsDevice.h"

class TiXmlElement;

class TextureBase {
public:
    TextureBase() = default;
    // Releases the device texture while the render device still exists.
    virtual ~TextureBase();
    // A device texture has one owner.
    TextureBase(const TextureBase&) = delete;
    TextureBase& operator=(const TextureBase&) = delete;

    // Binds to stage 0 through the render device, which uploads on demand.
    void Bind();
    // Colour from the vertices, only the alpha from the texture.
    void BindAlpha();
    // Creates the device texture from the image (its own buffer, else the
    // second scratch image); a device texture it had is released first.
    // With freePixels an owned pixel buffer is freed afterwards.
    void Upload(bool freePixels);
    // Releases the device texture; it can be uploaded again.
    void Release();
    bool IsUploaded() const { return deviceTexture != 0; }
    // The size of the picture that texture coordinates address: the image's.
    virtual void CoordinateSize(int32_t& width, int32_t& height) const;

    // A `texture` element of a resource file's Textures section: null
    // without `path`; linear filtering unless `filter` is exactly "NEAREST"
    // (which is also the default). The path stays with the resource entry.
    static TextureBase* ReadTexture(const TiXmlElement* element);

    std::string name;   // used in error texts
    std::string group;  // resource group whose upload brings it in; may be empty
    bool bound = false;
    platform::TextureHandle deviceTexture = 0;
    // What the device texture takes of the pictures' account (0 for none or
    // for the placeholder of a picture left out).
    uint64_t deviceBytes = 0;
    bool linearFilter = false;  // false: point filtering
    int32_t clamp = 0;          // 1: clamp texture coordinates, else wrap
    bool modulate = true;       // texture x vertex colour; false: texture + vertex colour
    // Uploaded as its alpha alone: for a white picture drawn only modulated
    // by the vertex colour or through its alpha, a quarter of the memory.
    bool alphaOnly = false;
    Image image;
};

struct OpaquePixel {
    uint16_t x = 0;
    uint16_t y = 0;
};

class Texture : public TextureBase {
public:
    Texture() = default;
    // Reads the picture (not uploaded yet); builds the hit mask when asked.
    Texture(const std::string& path, bool biteMask, int alphaLimit);
    ~Texture() override;

    // Reads the picture into the second scratch image and builds the hit
    // mask when biteMask is set; the padded sizes are the powers of two
    // around it. False when the picture could not be read: it is then
    // transparent.
    bool LoadImage(const std::string& path);
    // Only the picture's size (cache or header); no pixels are read.
    bool ReadImageInfo(const std::string& path);
    // (0, 0, picture width, picture height).
    Rect GetRect() const;
    // The padded sizes.
    void CoordinateSize(int32_t& width, int32_t& height) const override;

    // The hit mask: one bit per picture pixel, set where alpha >= alphaLimit.
    // Built from the padded picture in the scratch image right after a load.
    void BuildHitMask();
    void FreeHitMask();
    bool HasHitMask() const { return maskBuilt_; }
    // x, y in picture pixels from the bottom-left corner. Without biteMask
    // or a mask nothing is transparent; outside the picture everything is.
    bool IsTransparentAt(int x, int y) const;
    // False outside the picture and without a mask.
    bool IsOpaqueAt(int x, int y) const;
    // The list of pixels with alpha >= alphaLimit, column by column: from
    // the hit mask when one was built, else from the padded picture in the
    // scratch image right after a load.
    void BuildOpaquePixelList();

    // Draws the padded texture with its lower-left corner at the point; the
    // texture must be bound.
    void Draw(const Point& point);

    // A `texture2D` element of a resource file's Textures2D section: null
    // without `path`; otherwise only the size is read now. biteMask is
    // "true" exactly; alphaLimit is read only when biteMask is present.
    static Texture* ReadTexture2D(const TiXmlElement* element);

    int32_t paddedWidth = 0;
    int32_t paddedHeight = 0;
    int32_t pictureWidth = 0;
    int32_t pictureHeight = 0;
    int32_t alphaLimit = 1;
    bool biteMask = false;
    std::vector<uint8_t> hitMask;  // rows bottom-up, least significant bit first
    int32_t hitMaskRowBytes = 0;   // (picture width + 7) / 8
    int32_t hitMaskRows = 0;       // picture height
    std::vector<OpaquePixel> opaquePixels;

private:
    bool maskBuilt_ = false;  // an empty picture has a mask of no bytes
};
