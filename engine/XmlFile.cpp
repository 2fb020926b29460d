#include "engine/XmlFile.h"

#include "foundation/Log.h"
#include "platform/Files.h"

namespace {

// More than the longest UTF-8 sequence, and than the look-ahead of the parser.
constexpr size_t kParsePadding = 16;

}  // namespace

bool LoadXmlFile(TiXmlDocument& doc, const std::string& fileName, TiXmlEncoding encoding)
{
    doc.Clear();
    doc.ClearError();
    doc.SetValue(fileName);

    // The whole file at once, line ends already turned into line feeds.
    std::string text;
    if (!platform::ReadTextFile(fileName, text)) {
        ShowErrorBox("Файл не найден", "Файл " + fileName + " не найден!");
        return false;
    }
    if (text.empty())
        return false;

    // TinyXML steps over a whole UTF-8 sequence at once, so a file that
    // ends inside one makes it read past the last byte; the parse stops at
    // the first of these zeros instead.
    text.append(kParsePadding, '\0');
    doc.Parse(text.c_str(), nullptr, encoding);
    if (doc.Error()) {
        ShowErrorBox("XML", fileName + ": Ошибка при разборе XML-файла");
        return false;
    }
    return true;
}
