#include "engine/XmlFile.h"

#include "foundation/Log.h"
#include "platform/Files.h"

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

    doc.Parse(text.c_str(), nullptr, encoding);
    if (doc.Error()) {
        ShowErrorBox("XML", fileName + ": Ошибка при разборе XML-файла");
        return false;
    }
    return true;
}
