/*
 * Turns tagged paragraph text into words with fonts and colours, arranges them in lines and draws
 * the lines. Load reads the XML into paragraphs, whose constructor runs the tag parser, and then
 * calls Layout. Layout measures a copy of each paragraph against the render device, breaks it at
 * the wrapping width and stores the result in lines, which the drawing and the line queries read.
 * The paragraphs themselves keep their unexpanded "#name#" words, so Layout can run again when a
 * variable has changed. The fonts must be known to the render device before Load, because
 * measuring happens there.
 */
#include "foundation/FormattedText.h"

#include <algorithm>
#include <cstdio>
#include <tinyxml.h>

#include "foundation/BitmapFont.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"

namespace {

bool IsPunctuation(char c) { return c == '.' || c == '?' || c == '!' || c == ','; }

// A word that sticks to the one before it: ".", ",", "!", "?" first, or
// after one blank.
bool StartsWithPunctuation(const std::string& text)
{
    if (text.empty())
        return false;
    if (IsPunctuation(text[0]))
        return true;
    // The blank form comes from ParagraphParser::Emit, which puts one blank before punctuation
    // that stood apart in the source.
    return text[0] == ' ' && text.size() > 1 && IsPunctuation(text[1]);
}

bool StartsWith(const std::string& text, size_t at, const char* prefix)
{
    // A tail shorter than the prefix compares unequal, so no length check is needed, but `at` must
    // not exceed text.size() or compare throws.
    return text.compare(at, std::char_traits<char>::length(prefix), prefix) == 0;
}

// Splits a paragraph into words while the tags are read.
class ParagraphParser {
public:
    // Both arguments are held by reference and must outlive the parser; words are appended to
    // whatever the vector already holds.
    ParagraphParser(const std::string& text, std::vector<FormattedTextWord>& words)
        : text_(text), words_(words) {}

    void Run()
    {
        const size_t n = text_.size();
        size_t p = 0;
        bool skipTags = false;  // the character after "{A}" is not a tag start
        while (p < n) {
            if (!skipTags && StartsWith(text_, p, "{/A}")) {
                inSpan_ = false;
                // Blanks inside a span are kept, so "{A}two words{/A}" comes out as the single
                // word "two words", which wrapping cannot split.
                Emit(word_, spanFont_, spanColour_, hasSpanColour_);
                ResetSpan();
                p += 4;
                continue;
            }
            if (!skipTags && StartsWith(text_, p, "{A}")) {
                // Ends a plain word that runs straight into the tag. Outside a span the span
                // settings are in their reset state, so that word goes out plain.
                Emit(word_, spanFont_, spanColour_, hasSpanColour_);
                inSpan_ = true;
                hasSpanColour_ = true;
                spanColour_ = FormattedTextHighlight;
                word_.clear();
                spanFont_.clear();
                gap_ = false;
                p += 3;
                skipTags = true;
                continue;
            }
            skipTags = false;
            const char c = text_[p];
            if (c == '{') {
                // The returned position is that of the closing brace, and the increment at the end
                // of the loop steps past it.
                p = ReadSpanTag(p);
            } else if (inSpan_) {
                word_ += c;
            } else if (inWord_) {
                // A '#' ends the word it is in, so "#name#," gives the code word and then a
                // separate ",". A name cannot contain a blank, since a blank would end the word
                // first.
                if (c == '#') {
                    word_ += c;
                    inWord_ = false;
                    Emit(word_, "", Color(), false);
                    word_.clear();
                    gap_ = false;
                } else if (c == ' ') {
                    inWord_ = false;
                    Emit(word_, "", Color(), false);
                    word_.clear();
                    // Remembered for the next word only: the blank itself is not stored, and Emit
                    // needs it just when that word begins with punctuation.
                    gap_ = true;
                } else {
                    word_ += c;
                }
            } else if (c == ' ') {
                gap_ = true;
            } else {
                inWord_ = true;
                word_.assign(1, c);
            }
            ++p;
        }
        // A span left open keeps its settings; a plain word is plain.
        if (inSpan_)
            Emit(word_, spanFont_, spanColour_, hasSpanColour_);
        else
            Emit(word_, "", Color(), false);
    }

private:
    void Emit(std::string w, const std::string& font, const Color& colour, bool hasColour)
    {
        // "Wait , go" yields "Wait", " ," and "go". Layout adds no blank before punctuation, so a
        // blank from the source has to travel inside the word.
        if (gap_ && !w.empty() && IsPunctuation(w[0]))
            w.insert(w.begin(), ' ');
        // Callers emit whatever has been gathered without checking it, so an empty word must be
        // dropped here.
        if (w.empty())
            return;
        FormattedTextWord word;
        word.hasFont = !font.empty();
        word.hasColour = hasColour;
        word.fontName = font;
        word.colour = colour;
        // Holds for spans too: "{A}#gold#{/A}" becomes a highlighted code word. Dropping the first
        // and last character leaves "gold"; a lone "#" gives an empty name.
        if (w[0] == '#') {
            word.isCode = true;
            word.text = w.size() >= 2 ? w.substr(1, w.size() - 2) : std::string();
        } else {
            word.text = w;
        }
        words_.push_back(word);
    }

    void ResetSpan()
    {
        word_.clear();
        spanFont_.clear();
        spanColour_ = Color(0, 0, 0, 0);
        hasSpanColour_ = false;
        gap_ = false;
    }

    size_t SkipBlanks(size_t q) const
    {
        while (q < text_.size() && text_[q] == ' ')
            ++q;
        return q;
    }

    // Digits, then the one separator after them.
    uint8_t ReadComponent(size_t& q) const
    {
        int value = 0;
        while (q < text_.size() && text_[q] >= '0' && text_[q] <= '9') {
            // Capped after every digit, so a long run of digits cannot overflow: "300" goes 3, 30,
            // 255.
            value = std::min(value * 10 + (text_[q] - '0'), 255);
            ++q;
        }
        // Steps over one character whatever it is: a comma between components, the closing quote
        // after the last. A colour therefore needs all four components, or the last read would
        // swallow the closing brace.
        if (q < text_.size())
            ++q;
        return uint8_t(value);
    }

    // A "{word ...}" tag opening a span, or "{word}" closing it. Answers the
    // position of its closing brace (the loop goes on after it).
    size_t ReadSpanTag(size_t p)
    {
        // A plain word touching the tag ends here. When a blank came before the tag instead, gap_
        // stays set, so a span starting with punctuation still gets its leading blank.
        if (inWord_) {
            inWord_ = false;
            Emit(word_, "", Color(), false);
            word_.clear();
            gap_ = false;
        }
        // Opening and closing tags are told apart only by whether a span is open, not by their
        // content.
        inSpan_ = !inSpan_;
        // Five characters is the length of "{word". For the closing "{word}" this lands on the
        // brace, which is the position to return.
        size_t q = SkipBlanks(std::min(p + 5, text_.size()));
        if (inSpan_) {
            while (q < text_.size() && text_[q] != '}') {
                if (StartsWith(text_, q, "font=")) {
                    // Six characters cover font=" with its quote. Without a closing quote the name
                    // runs to the end of the text; the limits keep substr in range.
                    size_t from = std::min(q + 6, text_.size());
                    size_t quote = text_.find('"', from);
                    if (quote == std::string::npos)
                        quote = text_.size();
                    spanFont_ = text_.substr(from, quote - from);
                    q = std::min(quote + 1, text_.size());
                } else if (StartsWith(text_, q, "color=")) {
                    q = std::min(q + 7, text_.size());
                    spanColour_.r = ReadComponent(q);
                    spanColour_.g = ReadComponent(q);
                    spanColour_.b = ReadComponent(q);
                    spanColour_.a = ReadComponent(q);
                    hasSpanColour_ = true;
                } else {
                    // A setting we do not know: passed over up to the next blank.
                    while (q < text_.size() && text_[q] != ' ' && text_[q] != '}')
                        ++q;
                }
                q = SkipBlanks(q);
            }
        } else {
            Emit(word_, spanFont_, spanColour_, hasSpanColour_);
            ResetSpan();
        }
        return q;
    }

    const std::string& text_;
    std::vector<FormattedTextWord>& words_;
    std::string word_;
    std::string spanFont_;
    Color spanColour_ = Color(0, 0, 0, 0);
    bool hasSpanColour_ = false;
    bool inWord_ = false;
    bool inSpan_ = false;
    bool gap_ = false;
};

// "r g b" as three decimal integers; missing numbers keep white's.
Color ParseColour(const char* text)
{
    Color colour(255, 255, 255, 255);
    if (!text)
        return colour;
    int rgb[3] = {255, 255, 255};
    // Reading stops at the first thing that is not a number: "10 20" gives 10, 20, 255. Alpha
    // stays 255.
    std::sscanf(text, "%d %d %d", &rgb[0], &rgb[1], &rgb[2]);
    // Clamped before narrowing, since 300 cast to a byte would wrap to 44.
    colour.r = uint8_t(std::clamp(rgb[0], 0, 255));
    colour.g = uint8_t(std::clamp(rgb[1], 0, 255));
    colour.b = uint8_t(std::clamp(rgb[2], 0, 255));
    return colour;
}

float ParseFloat(const char* text, float fallback)
{
    // A failed conversion leaves the fallback in place, so unreadable text acts like a missing
    // attribute.
    float value = fallback;
    if (text)
        std::sscanf(text, "%f", &value);
    return value;
}

}  // namespace

FormattedTextLine::FormattedTextLine(const std::string& text_, const std::string& fontName_,
                                     float heightFactor_, float scale_, const Color& colour_, bool wrap_)
    : text(text_), fontName(fontName_), heightFactor(heightFactor_), scale(scale_), colour(colour_),
      wrap(wrap_)
{
    // `text` and `words` are the members here, already constructed; the parser refers to them only
    // during this call.
    ParagraphParser(text, words).Run();
}

bool FormattedTextLine::HasCode() const
{
    // Meaningful for paragraphs only: Measure replaces code words, so laid-out lines never report
    // one.
    return std::any_of(words.begin(), words.end(), [](const FormattedTextWord& w) { return w.isCode; });
}

void FormattedTextLine::Measure()
{
    std::vector<FormattedTextWord> measured;
    measured.reserve(words.size());
    for (FormattedTextWord word : words) {
        // The flags stay false when the line's values are filled in. Measuring again is therefore
        // harmless, and drawing can still tell a word's own colour from an inherited one.
        if (!word.hasColour)
            word.colour = colour;
        if (!word.hasFont)
            word.fontName = fontName;
        if (!word.isCode) {
            measured.push_back(word);
            continue;
        }
        const std::string* value = FindTextVariable(word.text);
        // A code without a variable disappears from the line.
        if (!value)
            continue;
        size_t at = 0;
        while (at < value->size()) {
            size_t start = value->find_first_not_of(' ', at);
            if (start == std::string::npos)
                break;
            size_t end = value->find(' ', start);
            if (end == std::string::npos)
                end = value->size();
            // Every part inherits the code word's font and colour. Clearing isCode means that a
            // "#...#" inside the value is not expanded in turn.
            FormattedTextWord part = word;
            part.isCode = false;
            part.text = value->substr(start, end - start);
            measured.push_back(part);
            at = end;
        }
    }
    words.swap(measured);

    width = 0;
    int tallest = 0;
    for (size_t i = 0; i < words.size(); ++i) {
        width += renderDevice.GetTextWidth(words[i].text, words[i].fontName);
        if (i + 1 < words.size())
            width += int(renderDevice.GetSpaceWidth(words[i].fontName));
        tallest = std::max(tallest, renderDevice.GetFontLineHeight(words[i].fontName));
    }
    height = int(float(tallest) * heightFactor);
    // A line without words still takes up the height of its own font, so an empty paragraph leaves
    // a vertical gap.
    if (height == 0)
        height = int(float(renderDevice.GetFontLineHeight(fontName)) * heightFactor);
}

void FormattedText::Load(const TiXmlElement* element, const std::string& widthAttribute,
                         const std::string& fontAttribute)
{
    lines.clear();
    paragraphs.clear();
    width = height = 0;
    if (!element)
        return;

    const float heightScale = ParseFloat(element->Attribute("height"), 1.0f);
    auto callerFont = [&](const TiXmlElement* e, const std::string& fallback) {
        const char* font = fontAttribute.empty() ? nullptr : e->Attribute(fontAttribute.c_str());
        return std::string(font ? font : fallback);
    };

    // A "text" child takes precedence, and its siblings are then ignored. Its text becomes one
    // unwrapped paragraph per non-empty line: "ab\n\ncd" gives "ab" and "cd".
    if (const TiXmlElement* single = element->FirstChildElement("text")) {
        const char* textAttr = single->Attribute("text");
        const char* fontAttr = single->Attribute("font");
        const std::string font = callerFont(single, fontAttr ? fontAttr : "");
        const Color colour = ParseColour(single->Attribute("color"));
        const float scale = ParseFloat(single->Attribute("scale"), 1.0f);
        const float factor = ParseFloat(single->Attribute("height"), 1.0f) * heightScale;
        const std::string text = textAttr ? textAttr : "";
        size_t at = 0;
        while (at <= text.size()) {
            size_t end = text.find('\n', at);
            if (end == std::string::npos)
                end = text.size();
            if (end > at)
                paragraphs.emplace_back(text.substr(at, end - at), font, factor, scale, colour, false);
            at = end + 1;
        }
    } else {
        for (const TiXmlElement* child = element->FirstChildElement(); child;
             child = child->NextSiblingElement()) {
            const std::string kind = child->Value();
            const Color colour = ParseColour(child->Attribute("color"));
            const float scale = ParseFloat(child->Attribute("scale"), 1.0f);
            const float factor = ParseFloat(child->Attribute("height"), 1.0f) * heightScale;
            if (kind == "formatedText") {
                const char* textAttr = child->Attribute("text");
                if (!textAttr) {
                    LogError("formatedText без атрибута text");
                    continue;
                }
                const char* fontAttr = child->Attribute("font");
                const std::string font = callerFont(child, fontAttr ? fontAttr : "Interface18");
                const char* widthText = widthAttribute.empty() ? nullptr : child->Attribute(widthAttribute.c_str());
                // The caller's attribute wins over "formateWidth". With neither, the paragraph is
                // kept but stays on one line.
                if (!widthText)
                    widthText = child->Attribute("formateWidth");
                FormattedTextLine line(textAttr, font, factor, scale, colour, widthText != nullptr);
                if (widthText)
                    line.maxWidth = StringToInt(widthText);
                else
                    LogError(std::string("formatedText без ширины: ") + textAttr);
                paragraphs.push_back(line);
            } else if (kind == "string") {
                const char* content = child->GetText();
                const char* fontAttr = child->Attribute("font");
                paragraphs.emplace_back(content ? content : "", fontAttr ? fontAttr : "text", factor, scale,
                                        colour, false);
            }
        }
    }
    // Forced, because new paragraphs need lines even when they hold no code.
    Layout(true);
}

void FormattedText::Layout(bool force)
{
    // Returning early also keeps colours given through SetColor; a rebuild starts from the
    // paragraphs and takes their colours again.
    if (!force && std::none_of(paragraphs.begin(), paragraphs.end(),
                               [](const FormattedTextLine& p) { return p.HasCode(); }))
        return;

    lines.clear();
    for (const FormattedTextLine& paragraph : paragraphs) {
        // Measured on a copy, because Measure would replace the paragraph's code words for good.
        FormattedTextLine copy = paragraph;
        copy.Measure();
        if (!copy.wrap) {
            lines.push_back(copy);
            continue;
        }
        FormattedTextLine out = copy;
        out.words.clear();
        int w = 0;
        const std::vector<FormattedTextWord>& words = copy.words;
        size_t k = 0;
        while (k < words.size()) {
            const FormattedTextWord& word = words[k];
            // A word and the punctuation after it are placed as a pair, so a line does not start
            // with that punctuation. Both are measured in the first word's font.
            if (k + 1 < words.size() && StartsWithPunctuation(words[k + 1].text)) {
                const int u = renderDevice.GetTextWidth(word.text, word.fontName) +
                              renderDevice.GetTextWidth(words[k + 1].text, word.fontName);
                if (u + w >= copy.maxWidth && !out.words.empty()) {
                    lines.push_back(out);
                    out.words.assign(words.begin() + long(k), words.begin() + long(k) + 2);
                    w = u;
                } else {
                    out.words.push_back(word);
                    out.words.push_back(words[k + 1]);
                    if (w > 0)
                        w += int(renderDevice.GetSpaceWidth(word.fontName));
                    w += u;
                }
                k += 2;
                continue;
            }
            const int g = renderDevice.GetTextWidth(word.text, word.fontName);
            // The blank before the word is left out of the test and added to w afterwards. With
            // maxWidth 100 and w 60, a word of 39 stays and one of 40 starts a new line. A word
            // wider than the limit is accepted on an empty line, so no empty line is pushed ahead
            // of it.
            if (g + w < copy.maxWidth || out.words.empty()) {
                out.words.push_back(word);
                if (w > 0)
                    w += int(renderDevice.GetSpaceWidth(word.fontName));
                w += g;
            } else {
                lines.push_back(out);
                out.words.assign(1, word);
                w = g;
            }
            ++k;
        }
        lines.push_back(out);
    }

    float totalHeight = 0.0f;
    width = 0;
    for (FormattedTextLine& line : lines) {
        // Broken lines still carry the whole paragraph's width, so they are measured again. This
        // must precede adding the blanks below, as Measure already counts the spaces between
        // words.
        line.Measure();
        std::vector<FormattedTextWord>& words = line.words;
        for (size_t i = 0; words.size() >= 2 && i + 1 < words.size(); ++i) {
            const std::string& here = words[i].text;
            const std::string& next = words[i + 1].text;
            // "Hello", ",", "you" becomes "Hello", ", ", "you". A word ending in an apostrophe is
            // joined directly to the next.
            if (here.empty() || next.empty() || here.back() == '\'' || StartsWithPunctuation(next))
                continue;
            words[i].text += ' ';
        }
        width = std::max(width, int(float(line.width) * line.scale));
        totalHeight += float(line.height) * line.scale;
    }
    height = int(totalHeight);
}

void FormattedText::SetColor(const Color& colour)
{
    // Only the lines change, not the paragraphs, so the colour lasts until the next rebuild in
    // Layout.
    for (FormattedTextLine& line : lines)
        line.colour = colour;
}

std::string FormattedText::BuildLineText(int line) const
{
    std::string text;
    if (line < 0 || size_t(line) >= lines.size())
        return text;
    for (const FormattedTextWord& word : lines[size_t(line)].words)
        text += word.text;
    return text;
}

std::string FormattedText::GetLineFont(int line) const
{
    if (line < 0 || size_t(line) >= lines.size())
        return std::string();
    return lines[size_t(line)].fontName;
}

void RenderDevice::DrawFormattedText(const Point& point, const FormattedText& text)
{
    if (text.lines.empty())
        return;
    // y grows upwards and point.y is the top of the text: with scaled heights 20 and 30 and
    // point.y 300, the lines are drawn at 280 and 250.
    int y = point.y - int(float(text.lines[0].height) * text.lines[0].scale);
    for (size_t i = 0; i < text.lines.size(); ++i) {
        const FormattedTextLine& line = text.lines[i];
        int x = point.x - line.width / 2;
        for (const FormattedTextWord& word : line.words) {
            SetColor(word.hasColour ? word.colour : line.colour);
            // The font must be bound before the buffer is filled and before the advance is
            // computed, which uses the current font.
            BindFont(word.hasFont ? word.fontName : line.fontName);
            // Saved and restored for each word, so that its translation and scale do not add to
            // the next word's.
            PushMatrix();
            Translate(Vec3(float(x), float(y), 0.0f));
            FillStringBuffer(word.text);
            ScaleXYZ(line.scale, line.scale, 1.0f);
            DrawTextBuffer();
            PopMatrix();
            // The word's text includes the blank Layout appended, so no separate space is added.
            x += int(float(GetCurrentFontTextWidth(word.text)) * line.scale);
        }
        ResetColor();
        if (i + 1 < text.lines.size())
            y -= int(float(text.lines[i + 1].height) * text.lines[i + 1].scale);
    }
}
