/*
 * Stands in for a graphics driver by storing what it is told. The setters overwrite fields of one
 * shared `state` and append a line to `calls`; the two draw methods copy that state and the
 * vertices into `draws`, so a recorded draw is unaffected by later changes. Textures and vertex
 * buffers live in maps keyed by handles from a single counter, and a buffer has to be created and
 * filled before a draw from it can pick up its vertices. Calls turned down for bad arguments
 * return before they log anything.
 */
#include "platform/graphics/recording/RecordingDevice.h"

#include <algorithm>
#include <cstring>

namespace platform {

// The three Name overloads give the words that end up in the call lines, so changing a string
// changes what a search through `calls` has to look for. A value that matches no case comes out as
// "?".
const char* Name(BlendFactor f)
{
    switch (f) {
    case BlendFactor::One: return "One";
    case BlendFactor::Zero: return "Zero";
    case BlendFactor::SrcAlpha: return "SrcAlpha";
    case BlendFactor::InvSrcAlpha: return "InvSrcAlpha";
    case BlendFactor::DestColor: return "DestColor";
    }
    return "?";
}

const char* Name(CompareFunc f)
{
    switch (f) {
    case CompareFunc::Never: return "Never";
    case CompareFunc::Less: return "Less";
    case CompareFunc::Equal: return "Equal";
    case CompareFunc::LessEqual: return "LessEqual";
    case CompareFunc::Greater: return "Greater";
    case CompareFunc::NotEqual: return "NotEqual";
    case CompareFunc::GreaterEqual: return "GreaterEqual";
    case CompareFunc::Always: return "Always";
    }
    return "?";
}

const char* Name(TransformKind k)
{
    switch (k) {
    case TransformKind::World: return "World";
    case TransformKind::View: return "View";
    case TransformKind::Projection: return "Projection";
    case TransformKind::Texture0: return "Texture0";
    }
    return "?";
}

namespace {
const char* OnOff(bool on) { return on ? "on" : "off"; }
}  // namespace

// Needs no window, so the argument is ignored and success is reported even for null.
bool RecordingDevice::Init(Window*)
{
    calls.push_back("Init");
    return true;
}

void RecordingDevice::ModeChanged() { calls.push_back("ModeChanged"); }

void RecordingDevice::DriverInfo(std::string& name, std::string& description, std::string& version)
{
    name = "Recording";
    description = "Recording device";
    version = "1.0";
}

// The line holds no arguments; colour and depth are kept only for the latest call, while `clears`
// counts them all.
void RecordingDevice::Clear(uint32_t argb, float depth)
{
    ++clears;
    lastClearColor = argb;
    lastClearDepth = depth;
    calls.push_back("Clear");
}

void RecordingDevice::Present()
{
    ++presents;
    calls.push_back("Present");
}

// The depth range goes into the state only; the line has just the rectangle, such as "Viewport 0 0
// 800 600".
void RecordingDevice::SetViewport(int x, int y, int width, int height, float minZ, float maxZ)
{
    int v[4] = {x, y, width, height};
    std::copy(v, v + 4, state.viewport);
    state.minZ = minZ;
    state.maxZ = maxZ;
    calls.push_back("Viewport " + std::to_string(x) + " " + std::to_string(y) + " " +
                    std::to_string(width) + " " + std::to_string(height));
}

// The line names the kind of matrix but not its values, which have to be read from `state` or from
// a recorded draw.
void RecordingDevice::SetTransform(TransformKind kind, const Matrix& matrix)
{
    switch (kind) {
    case TransformKind::World: state.world = matrix; break;
    case TransformKind::View: state.view = matrix; break;
    case TransformKind::Projection: state.projection = matrix; break;
    case TransformKind::Texture0: state.texture = matrix; break;
    }
    calls.push_back(std::string("Transform ") + Name(kind));
}

void RecordingDevice::SetBlendEnable(bool on)
{
    state.blend = on;
    calls.push_back(std::string("Blend ") + OnOff(on));
}

void RecordingDevice::SetBlendFunc(BlendFactor source, BlendFactor destination)
{
    state.blendSource = source;
    state.blendDestination = destination;
    calls.push_back(std::string("BlendFunc ") + Name(source) + " " + Name(destination));
}

void RecordingDevice::SetDepthTest(bool on)
{
    state.depthTest = on;
    calls.push_back(std::string("DepthTest ") + OnOff(on));
}

void RecordingDevice::SetDepthWrite(bool on)
{
    state.depthWrite = on;
    calls.push_back(std::string("DepthWrite ") + OnOff(on));
}

void RecordingDevice::SetDepthFunc(CompareFunc func)
{
    state.depthFunc = func;
    calls.push_back(std::string("DepthFunc ") + Name(func));
}

void RecordingDevice::SetCullMode(CullMode mode)
{
    state.cull = mode;
    calls.push_back(std::string("Cull ") + (mode == CullMode::Clockwise ? "CW" : "None"));
}

void RecordingDevice::SetAlphaTest(bool on, CompareFunc func, uint8_t reference)
{
    state.alphaTest = on;
    state.alphaFunc = func;
    state.alphaRef = reference;
    calls.push_back(std::string("AlphaTest ") + OnOff(on) + " " + Name(func) + " " +
                    std::to_string(reference));
}

void RecordingDevice::SetLighting(bool on)
{
    state.lighting = on;
    calls.push_back(std::string("Lighting ") + OnOff(on));
}

// Colour and distances are stored even when fog is turned off, and the line tells only on or off.
void RecordingDevice::SetFog(bool on, uint32_t argb, float start, float end)
{
    state.fog = on;
    state.fogColor = argb;
    state.fogStart = start;
    state.fogEnd = end;
    calls.push_back(std::string("Fog ") + OnOff(on));
}

TextureHandle RecordingDevice::CreateTexture(int width, int height, bool hasAlpha, const void* pixels,
                                             int bytesPerPixel, int coordWidth, int coordHeight)
{
    // Checked before a handle is taken, so a refused picture returns 0, uses up no number and
    // leaves no record. Null pixels are not refused: the record then has its sizes but an empty
    // `pixels`.
    if (width <= 0 || height <= 0 || (bytesPerPixel != 1 && bytesPerPixel != 3 && bytesPerPixel != 4))
        return 0;
    // One-byte pixels are pure alpha and so count as having it whatever the caller says;
    // three-byte pixels have no alpha to offer. Only for four bytes does the caller's flag decide.
    hasAlpha = (hasAlpha && bytesPerPixel == 4) || bytesPerPixel == 1;
    // Buffers draw from the same counter, so a texture and a buffer never share a number while it
    // has not wrapped.
    TextureHandle handle = nextHandle_++;
    TextureRecord& t = textures[handle];
    t.storedWidth = width;
    t.storedHeight = height;
    t.bytesPerPixel = bytesPerPixel;
    // The larger size wins, so coordinate sizes of 0 simply mean the picture's own. A 3x2 picture
    // with coordinates for 4x4 is kept as 4x4, which takes 64 bytes.
    t.width = std::max(width, coordWidth);
    t.height = std::max(height, coordHeight);
    t.hasAlpha = hasAlpha;
    // Kept as BGRA whatever came in, at the size the coordinates address,
    // as the tests read them.
    if (pixels) {
        const auto* p = static_cast<const uint8_t*>(pixels);
        t.pixels.assign(size_t(t.width) * size_t(t.height) * 4, 0);
        for (int y = 0; y < t.height; ++y)
            for (int x = 0; x < t.width; ++x) {
                uint8_t* to = &t.pixels[(size_t(y) * size_t(t.width) + size_t(x)) * 4];
                // Must come before the source is read, as the source has no pixels out here. The
                // colour bytes are already zero from the assign, so only alpha is set.
                if (x >= width || y >= height) {
                    // Padding was zero bytes; three-byte rows read opaque.
                    to[3] = bytesPerPixel == 3 ? 255 : 0;
                    continue;
                }
                // Source rows are packed at the picture's width, target rows at the padded width.
                // In the 3x2 to 4x4 case with three-byte pixels, pixel (1,1) is read at byte 12
                // and written at byte 20.
                const uint8_t* from = p + (size_t(y) * size_t(width) + size_t(x)) * size_t(bytesPerPixel);
                if (bytesPerPixel == 1) {
                    to[0] = to[1] = to[2] = 255;
                    to[3] = from[0];
                } else {
                    to[0] = from[0];
                    to[1] = from[1];
                    to[2] = from[2];
                    // Four-byte alpha is copied even when the texture is reported as opaque.
                    to[3] = bytesPerPixel == 4 ? from[3] : 255;
                }
            }
    }
    calls.push_back("CreateTexture " + std::to_string(handle) + " " + std::to_string(t.width) + "x" +
                    std::to_string(t.height) + (hasAlpha ? " alpha" : " opaque"));
    return handle;
}

// Unbinds the texture if it is the current one, so later draws don't record a dead handle. Draws
// already recorded keep the old number, and an unknown handle is still logged.
void RecordingDevice::DestroyTexture(TextureHandle texture)
{
    textures.erase(texture);
    if (state.texture0 == texture)
        state.texture0 = 0;
    calls.push_back("DestroyTexture " + std::to_string(texture));
}

void RecordingDevice::SetTexture(TextureHandle texture)
{
    state.texture0 = texture;
    calls.push_back("Texture " + std::to_string(texture));
}

void RecordingDevice::SetTextureAddress(TextureAddress address)
{
    state.address = address;
    calls.push_back(std::string("Address ") + (address == TextureAddress::Clamp ? "Clamp" : "Wrap"));
}

void RecordingDevice::SetTextureFilter(TextureFilter filter)
{
    state.filter = filter;
    calls.push_back(std::string("Filter ") + (filter == TextureFilter::Linear ? "Linear" : "Point"));
}

void RecordingDevice::SetTextureCombine(TextureCombine combine)
{
    state.combine = combine;
    const char* name = combine == TextureCombine::Modulate ? "Modulate"
                       : combine == TextureCombine::Add    ? "Add"
                                                           : "AlphaOnly";
    calls.push_back(std::string("Combine ") + name);
}

VertexBufferHandle RecordingDevice::CreateVertexBuffer(int vertexCount)
{
    if (vertexCount <= 0)
        return 0;
    VertexBufferHandle handle = nextHandle_++;
    buffers[handle].resize(size_t(vertexCount));
    calls.push_back("CreateVertexBuffer " + std::to_string(handle) + " " + std::to_string(vertexCount));
    return handle;
}

void RecordingDevice::UpdateVertexBuffer(VertexBufferHandle buffer, const RenderVertex* vertices, int count)
{
    auto it = buffers.find(buffer);
    if (it == buffers.end() || !vertices || count <= 0)
        return;
    // Cut to the buffer's size, because the copy itself checks no bounds. Writing starts at the
    // first vertex, and anything past `count` keeps its former contents. The logged number is the
    // one after cutting.
    count = std::min(count, int(it->second.size()));
    std::copy(vertices, vertices + count, it->second.begin());
    calls.push_back("UpdateVertexBuffer " + std::to_string(buffer) + " " + std::to_string(count));
}

void RecordingDevice::DestroyVertexBuffer(VertexBufferHandle buffer)
{
    buffers.erase(buffer);
    calls.push_back("DestroyVertexBuffer " + std::to_string(buffer));
}

void RecordingDevice::Draw(Primitive primitive, const RenderVertex* vertices, int primitiveCount)
{
    if (!vertices || primitiveCount <= 0)
        return;
    DrawCall d;
    d.primitive = primitive;
    d.primitiveCount = primitiveCount;
    // A list takes three vertices per triangle, a strip two more than its triangles: 4 triangles
    // are 12 vertices or 6. The caller's array must hold that many.
    int count = primitive == Primitive::TriangleList ? primitiveCount * 3 : primitiveCount + 2;
    d.vertices.assign(vertices, vertices + count);
    d.state = state;
    draws.push_back(std::move(d));
    calls.push_back(std::string(primitive == Primitive::TriangleList ? "DrawList " : "DrawStrip ") +
                    std::to_string(primitiveCount));
}

void RecordingDevice::DrawBuffer(Primitive primitive, VertexBufferHandle buffer, int firstVertex,
                                 int primitiveCount)
{
    auto it = buffers.find(buffer);
    if (it == buffers.end() || primitiveCount <= 0)
        return;
    DrawCall d;
    d.primitive = primitive;
    d.primitiveCount = primitiveCount;
    d.buffer = buffer;
    d.firstVertex = firstVertex;
    int count = primitive == Primitive::TriangleList ? primitiveCount * 3 : primitiveCount + 2;
    // Cuts the range at the end of the buffer. With 10 vertices, a list of 2 triangles from vertex
    // 6 wants 6 but gets the last 4, while `primitiveCount` still says 2.
    int end = std::min(int(it->second.size()), firstVertex + count);
    // A start outside the buffer leaves `vertices` empty, yet the draw is still recorded and
    // logged.
    if (firstVertex >= 0 && firstVertex < end)
        d.vertices.assign(it->second.begin() + firstVertex, it->second.begin() + end);
    d.state = state;
    draws.push_back(std::move(d));
    calls.push_back("DrawBuffer " + std::to_string(buffer) + " " + std::to_string(primitiveCount));
}

// The clear and present counters and the handle counter also carry on, so compare those against
// their earlier values.
void RecordingDevice::ClearLog()
{
    calls.clear();
    draws.clear();
}

// Returns copies in call order. The match is on plain text: "Blend" also finds the "BlendFunc"
// lines, "Blend " with the space does not. An empty prefix returns every line.
std::vector<std::string> RecordingDevice::CallsStartingWith(const std::string& prefix) const
{
    std::vector<std::string> out;
    for (const std::string& c : calls)
        if (c.compare(0, prefix.size(), prefix) == 0)
            out.push_back(c);
    return out;
}

}  // namespace platform
