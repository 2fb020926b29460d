#include "foundation/XmlFile.h"

#include <algorithm>
#include <climits>
#include <cctype>
#include <cstring>
#include <utility>
#include <vector>

#include "foundation/Log.h"
#include "platform/Files.h"
#include "platform/Paths.h"

namespace {

// More than the longest UTF-8 sequence, and than the look-ahead of the parser.
constexpr size_t kParsePadding = 16;

const char kByteOrderMark[] = "\xEF\xBB\xBF";

// The number of bytes the parser takes as one character in UTF-8 mode.
int SequenceLength(unsigned char lead)
{
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 1;
}

// Whether some lead byte's sequence takes in an ASCII byte (or runs past the
// end): the parser would step over markup that hides behind it.
bool SequencesSwallowMarkup(const std::string& text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const int length = SequenceLength(static_cast<unsigned char>(text[i]));
        for (int k = 1; k < length; ++k)
            if (i + k >= text.size() || static_cast<unsigned char>(text[i + k]) < 0x80)
                return true;
    }
    return false;
}

bool StartsWithNoCase(const std::string& text, size_t pos, const char* tag)
{
    for (size_t k = 0; tag[k]; ++k) {
        if (pos + k >= text.size() ||
            std::tolower(static_cast<unsigned char>(text[pos + k])) != std::tolower(static_cast<unsigned char>(tag[k])))
            return false;
    }
    return true;
}

// The encoding the declaration at the start names, as the parser reads it:
// none or UTF-8 means UTF-8; no declaration, or any other name, single bytes.
TiXmlEncoding DeclaredEncoding(const std::string& text)
{
    size_t pos = 0;
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
        ++pos;
    if (!StartsWithNoCase(text, pos, "<?xml"))
        return TIXML_ENCODING_LEGACY;
    const size_t end = text.find('>', pos);
    const std::string declaration = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    const size_t at = declaration.find("encoding");
    if (at == std::string::npos)
        return TIXML_ENCODING_UTF8;
    const size_t quote = declaration.find_first_of("\"'", at);
    if (quote == std::string::npos)
        return TIXML_ENCODING_UTF8;
    const size_t close = declaration.find(declaration[quote], quote + 1);
    const std::string name = declaration.substr(quote + 1, close == std::string::npos ? std::string::npos : close - quote - 1);
    if (name.empty() || StartsWithNoCase(name, 0, "UTF-8") || StartsWithNoCase(name, 0, "UTF8"))
        return TIXML_ENCODING_UTF8;
    return TIXML_ENCODING_LEGACY;
}

// Walks the text the way TinyXML's parser does and tracks how deeply its
// elements nest. Wherever the parser would stop with an error the walk may
// stop too (nothing after that point is parsed); everywhere else it must
// land where the parser lands, or a file could hide its nesting from it.
class NestingWalk {
public:
    NestingWalk(const std::string& text, bool utf8, int limit, int attributeLimit)
        : text_(text), utf8_(utf8), limit_(limit), attributeLimit_(attributeLimit)
    {
    }

    // Walks until the end, or until either limit is passed.
    void Run()
    {
        size_t p = 0;
        while (p != kStop && At(p)) {
            if (At(p) != '<')
                p = StepChar(p);
            else
                p = Markup(p);
            if (deepest_ > limit_ || mostAttributes_ > attributeLimit_)
                break;
        }
    }

    int Deepest() const { return deepest_; }
    int MostAttributes() const { return mostAttributes_; }

private:
    static constexpr size_t kStop = std::string::npos;

    // The text as the parser sees it: a C string followed by zeros.
    char At(size_t p) const { return p < text_.size() ? text_[p] : '\0'; }
    unsigned char Byte(size_t p) const { return static_cast<unsigned char>(At(p)); }
    static bool IsSpace(unsigned char c) { return std::isspace(c) != 0; }
    static bool IsNameStart(unsigned char c) { return c > 126 || std::isalpha(c) || c == '_'; }
    static bool IsNameByte(unsigned char c)
    {
        return c > 126 || std::isalnum(c) || c == '_' || c == '-' || c == '.' || c == ':';
    }

    size_t SkipSpace(size_t p) const
    {
        for (;;) {
            // In UTF-8 mode three byte-order-mark-like sequences count as blanks.
            if (utf8_ && Byte(p) == 0xEF &&
                ((Byte(p + 1) == 0xBB && Byte(p + 2) == 0xBF) || (Byte(p + 1) == 0xBF && Byte(p + 2) == 0xBE) ||
                 (Byte(p + 1) == 0xBF && Byte(p + 2) == 0xBF))) {
                p += 3;
            } else if (At(p) && IsSpace(Byte(p))) {
                ++p;
            } else {
                return p;
            }
        }
    }

    // Past the first `end` at or after p, reading byte by byte up to the first zero.
    size_t After(size_t p, const char* end) const
    {
        const size_t length = std::strlen(end);
        while (At(p) && text_.compare(p, length, end) != 0)
            ++p;
        return At(p) ? p + length : kStop;
    }

    // One character of text or of a quoted value. "&#...;" may reach far:
    // the parser checks only the digits next to the ";".
    size_t StepChar(size_t p) const
    {
        if (At(p) == '&' && At(p + 1) == '#' && At(p + 2)) {
            const bool hex = At(p + 2) == 'x';
            if (hex && !At(p + 3))
                return kStop;
            size_t q = p + (hex ? 3 : 2);
            while (At(q) && At(q) != ';')
                ++q;
            if (!At(q))
                return kStop;
            for (size_t d = q - 1; At(d) != (hex ? 'x' : '#'); --d)
                if (!(hex ? std::isxdigit(Byte(d)) : std::isdigit(Byte(d))))
                    return kStop;
            return q + 1;
        }
        // Other entities hold no markup: stepping over them byte by byte lands alike.
        return p + 1;
    }

    // Past the closing quote of a value whose opening quote is at p.
    size_t QuotedValue(size_t p) const
    {
        const char quote = At(p);
        ++p;
        while (p != kStop && At(p) && At(p) != quote)
            p = StepChar(p);
        return p == kStop || !At(p) ? kStop : p + 1;
    }

    // name [blanks] = [blanks] value, as an attribute of a declaration.
    size_t Attribute(size_t p) const
    {
        p = SkipSpace(p);
        if (!IsNameStart(Byte(p)))
            return kStop;
        while (At(p) && IsNameByte(Byte(p)))
            ++p;
        p = SkipSpace(p);
        if (At(p) != '=')
            return kStop;
        p = SkipSpace(p + 1);
        if (At(p) == '"' || At(p) == '\'')
            return QuotedValue(p);
        while (At(p) && !IsSpace(Byte(p)) && At(p) != '/' && At(p) != '>') {
            if (At(p) == '"' || At(p) == '\'')
                return kStop;
            ++p;
        }
        return p;
    }

    // "<?xml": only version, encoding and standalone are read as attributes;
    // anything else is skipped to a blank or ">" with no regard to quotes.
    size_t Declaration(size_t p) const
    {
        p += 5;
        while (p != kStop && At(p)) {
            if (At(p) == '>')
                return p + 1;
            p = SkipSpace(p);
            if (!At(p))
                return kStop;
            if (StartsWithNoCase(text_, p, "version") || StartsWithNoCase(text_, p, "encoding") ||
                StartsWithNoCase(text_, p, "standalone")) {
                p = Attribute(p);
            } else {
                while (At(p) && At(p) != '>' && !IsSpace(Byte(p)))
                    ++p;
            }
        }
        return kStop;
    }

    // A start tag: the first ">" outside a quoted value ends it; a value is
    // quoted only right after "=" and blanks.
    size_t StartTag(size_t p)
    {
        // The parser is one level deeper as soon as it reads the tag.
        deepest_ = std::max(deepest_, depth_ + 1);
        ++p;
        bool empty = false;
        int attributes = 0;
        while (At(p) && At(p) != '>') {
            if (At(p) == '=') {
                // Every attribute has one; one more (inside a value without
                // quotes) only counts the element as larger than it is.
                mostAttributes_ = std::max(mostAttributes_, ++attributes);
                if (mostAttributes_ > attributeLimit_)
                    return kStop;
                const size_t value = SkipSpace(p + 1);
                if (At(value) == '"' || At(value) == '\'') {
                    p = QuotedValue(value);
                    if (p == kStop)
                        return kStop;
                    empty = false;
                    continue;
                }
            }
            empty = At(p) == '/';
            ++p;
        }
        if (!At(p))
            return kStop;
        if (!empty)
            ++depth_;
        return p + 1;
    }

    // Whatever starts with "<" at p, in the order the parser tells them apart.
    size_t Markup(size_t p)
    {
        if (depth_ > 0 && At(p + 1) == '/') {
            --depth_;
            return After(p + 2, ">");
        }
        if (StartsWithNoCase(text_, p, "<?xml"))
            return Declaration(p);
        if (text_.compare(p, 4, "<!--") == 0)
            return After(p + 4, "-->");
        if (text_.compare(p, 9, "<![CDATA[") == 0)
            return After(p + 9, "]]>");
        if (IsNameStart(Byte(p + 1)))
            return StartTag(p);
        return After(p + 1, ">");  // "<!" and anything else: an unknown tag
    }

    const std::string& text_;
    const bool utf8_;
    const int limit_;
    const int attributeLimit_;
    int depth_ = 0;
    int deepest_ = 0;
    int mostAttributes_ = 0;
};

}  // namespace

TiXmlEncoding PrepareXmlText(std::string& text, TiXmlEncoding requested)
{
    const bool marked = text.compare(0, 3, kByteOrderMark) == 0;
    if (marked)
        text.erase(0, 3);
    TiXmlEncoding encoding = requested;
    if (encoding == TIXML_ENCODING_UNKNOWN)
        encoding = marked ? TIXML_ENCODING_UTF8 : DeclaredEncoding(text);
    if (encoding == TIXML_ENCODING_UTF8 && SequencesSwallowMarkup(text))
        encoding = TIXML_ENCODING_LEGACY;
    return encoding;
}

int XmlNestingDepth(const std::string& text, TiXmlEncoding encoding, int limit)
{
    NestingWalk walk(text, encoding == TIXML_ENCODING_UTF8, limit, INT_MAX);
    walk.Run();
    return walk.Deepest();
}

int XmlMostAttributes(const std::string& text, TiXmlEncoding encoding, int limit)
{
    NestingWalk walk(text, encoding == TIXML_ENCODING_UTF8, INT_MAX, limit);
    walk.Run();
    return walk.MostAttributes();
}

std::string XmlTextRefusal(const std::string& text, TiXmlEncoding encoding)
{
    NestingWalk walk(text, encoding == TIXML_ENCODING_UTF8, kMaxXmlDepth, kMaxXmlAttributes);
    walk.Run();
    if (walk.Deepest() > kMaxXmlDepth)
        return "elements nest deeper than " + std::to_string(kMaxXmlDepth) + " levels";
    if (walk.MostAttributes() > kMaxXmlAttributes)
        return "an element has more than " + std::to_string(kMaxXmlAttributes) + " attributes";
    return std::string();
}

int XmlTreeDepth(const TiXmlNode* node)
{
    int deepest = 0;
    std::vector<std::pair<const TiXmlNode*, int>> pending = {{node, 0}};
    while (!pending.empty()) {
        const auto [parent, depth] = pending.back();
        pending.pop_back();
        for (const TiXmlNode* child = parent->FirstChild(); child; child = child->NextSibling()) {
            const int childDepth = depth + (child->ToElement() ? 1 : 0);
            deepest = std::max(deepest, childDepth);
            pending.push_back({child, childDepth});
        }
    }
    return deepest;
}

bool LoadXmlFile(TiXmlDocument& doc, const std::string& fileName, TiXmlEncoding encoding, uint64_t maxBytes)
{
    doc.Clear();
    doc.ClearError();
    doc.SetValue(fileName);

    // The whole file at once, line ends already turned into line feeds.
    std::string text;
    if (!platform::ReadTextFile(fileName, text, maxBytes)) {
        // A file that is there but refused (too large, not a file) has its
        // reason in the log already.
        if (platform::NameExists(fileName))
            LogError(fileName + ": the file cannot be read; nothing is taken from it");
        else
            ShowErrorBox("Файл не найден", "Файл " + fileName + " не найден!");
        return false;
    }
    if (text.empty()) {
        LogError(fileName + ": the file is empty; nothing is taken from it");
        return false;
    }

    const TiXmlEncoding parseEncoding = PrepareXmlText(text, encoding);
    const std::string refusal = XmlTextRefusal(text, parseEncoding);
    if (!refusal.empty()) {
        LogError(fileName + ": " + refusal + "; not parsed");
        ShowErrorBox("XML", fileName + ": Ошибка при разборе XML-файла");
        return false;
    }

    // TinyXML steps over a whole UTF-8 sequence at once, so a file that
    // ends inside one makes it read past the last byte; the parse stops at
    // the first of these zeros instead.
    text.append(kParsePadding, '\0');
    doc.Parse(text.c_str(), nullptr, parseEncoding);
    if (doc.Error()) {
        ShowErrorBox("XML", fileName + ": Ошибка при разборе XML-файла");
        return false;
    }
    // Only a declaration or comments: the readers find nothing to take.
    if (!doc.RootElement())
        LogError(fileName + ": the file holds no element; nothing is taken from it");
    return true;
}
