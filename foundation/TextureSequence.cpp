/*
 * Turns an XML element into a list of textures and fills that list from numbered image files.
 * ReadTextureSequence validates the attributes and constructs the sequence, the constructor
 * creates the empty frames, and Load later reads and uploads them. The list keeps its size after
 * construction, so a pointer from GetFrame stays valid across Load and Release until the sequence
 * is destroyed.
 */
#include "foundation/TextureSequence.h"

#include <algorithm>

#include <tinyxml.h>

#include "foundation/LoadObserver.h"
#include "foundation/Log.h"
#include "foundation/Texture.h"
#include "foundation/Values.h"

TextureSequence::TextureSequence(const std::string& path, const std::string& prefix, const std::string& format,
                                 int count, int start, int step)
    : path_(path), prefix_(prefix), format_(format), start_(start), step_(step), count_(std::max(count, 0))
{
    // A negative count was held at 0 above; converted to size_t as it stood, it would ask for an
    // enormous reservation.
    frames_.reserve(size_t(count_));
    for (int i = 0; i < count_; ++i) {
        auto frame = std::make_unique<Texture>();
        frame->linearFilter = true;
        frames_.push_back(std::move(frame));
    }
}

// Defined here because unique_ptr needs the complete Texture type to delete it, and the header
// only declares the name.
TextureSequence::~TextureSequence() = default;

std::string TextureSequence::FrameFileName(int i) const
{
    // Widened before multiplying, so a large step cannot overflow int. With start 8 and step 2,
    // keys 0 and 1 give 08 and 10.
    const long long number = (long long)start_ + (long long)i * step_;
    return path_ + prefix_ + (number < 10 ? "0" : "") + std::to_string(number) + "." + format_;
}

void TextureSequence::Load()
{
    for (int i = 0; i < count_; ++i) {
        Texture& frame = *frames_[size_t(i)];
        const std::string file = FrameFileName(i);
        // A failed frame is logged but keeps its place; it still goes through Upload and reports
        // its load step, so the steps add up to Count().
        if (!frame.LoadImage(file))
            LogError("Кадр " + file + " не загружен");
        frame.linearFilter = true;
        frame.Upload(true);
        ReportLoadStep();
    }
}

void TextureSequence::Release()
{
    for (auto& frame : frames_)
        frame->Release();
}

void TextureSequence::SetGroup(const std::string& name, const std::string& group)
{
    for (auto& frame : frames_) {
        frame->name = name;
        frame->group = group;
    }
}

Texture* TextureSequence::GetFrame(int i) const
{
    return i >= 0 && i < count_ ? frames_[size_t(i)].get() : nullptr;
}

namespace {
// More keys than any sequence has: a bad number, not a sequence to allocate.
constexpr int kMaxKeys = 10000;
}  // namespace

std::unique_ptr<TextureSequence> ReadTextureSequence(const TiXmlElement* element)
{
    if (!element)
        return nullptr;
    static const char* const required[] = {"path", "prefix", "format", "keys"};
    for (const char* name : required) {
        if (!element->Attribute(name)) {
            const char* id = element->Attribute("id");
            LogError(std::string("Последовательность ") + (id ? id : "без id") + ": нет атрибута " + name +
                     ", последовательность пропущена");
            return nullptr;
        }
    }
    int keys = 0, start = 0, step = 1;
    XmlReadInt(element, "keys", keys);
    XmlReadInt(element, "start", start);
    XmlReadInt(element, "step", step);
    // Only the upper end is refused: negative keys, or text without a number, make a sequence with
    // no frames.
    if (keys > kMaxKeys) {
        LogError("Последовательность " + std::string(element->Attribute("path")) + ": " + std::to_string(keys) +
                 " кадров - слишком много, последовательность пропущена");
        return nullptr;
    }
    return std::make_unique<TextureSequence>(element->Attribute("path"), element->Attribute("prefix"),
                                             element->Attribute("format"), keys, start, step);
}
