// The level designer's view: front times and bonus uses read back from the
// XML level logs of the Log folder. The working directory is never changed:
// the folder's entries are joined to its path.
#include <algorithm>
#include <filesystem>

#include "field/rules/GameField.h"
#include "foundation/Log.h"
#include "foundation/XmlFile.h"
#include "platform/Files.h"
#include "platform/Paths.h"

namespace {

const char* const kLogFolder = "Log";
const char* const kDefaultLog = "Log\\log.xml";

// Why a log that did not read is skipped: "" when there is no such file (or
// the reader has already said why it refused it), else what stands there.
std::string UnreadableReason(const std::string& gamePath)
{
    namespace fs = std::filesystem;
    const fs::path native = platform::NativePath(gamePath);
    std::error_code ec;
    const fs::file_status link = fs::symlink_status(native, ec);
    if (ec || link.type() == fs::file_type::not_found)
        return std::string();
    const fs::file_status target = fs::status(native, ec);
    if (ec)
        return ec.message();  // a link to nowhere, or a loop of links
    if (target.type() == fs::file_type::directory)
        return "это папка";
    return std::string();
}

// A log read without a box: a missing, unreadable or malformed log is only
// skipped, with a line when something stands in its place.
bool ReadLogDocument(const std::string& gamePath, TiXmlDocument& doc)
{
    std::string text;
    if (!platform::ReadTextFile(gamePath, text)) {
        const std::string reason = UnreadableReason(gamePath);
        if (!reason.empty())
            gameLog.Write("Журнал уровня " + gamePath + " пропущен: " + reason, "Red");
        return false;
    }
    const TiXmlEncoding encoding = PrepareXmlText(text, TIXML_DEFAULT_ENCODING);
    const std::string refusal = XmlTextRefusal(text, encoding);
    if (!refusal.empty()) {
        gameLog.Write("Журнал уровня " + gamePath + " пропущен: " + refusal, "Red");
        return false;
    }
    doc.Parse(text.c_str(), nullptr, encoding);
    if (doc.Error() || !doc.RootElement()) {
        gameLog.Write("Журнал уровня " + gamePath + " пропущен: " + doc.ErrorDesc(), "Red");
        return false;
    }
    return true;
}

const TiXmlElement* FindLogLevel(const TiXmlDocument& doc, const std::string& levelName)
{
    for (const TiXmlElement* e = doc.RootElement()->FirstChildElement("Level"); e; e = e->NextSiblingElement("Level")) {
        const char* n = e->Attribute("name");
        if (n && levelName == n)
            return e;
    }
    return nullptr;
}

int IntAttribute(const TiXmlElement* e, const char* name, int fallback)
{
    int v = fallback;
    return e->QueryIntAttribute(name, &v) == TIXML_SUCCESS ? v : fallback;
}

}  // namespace

int HexToInt(const std::string& text)
{
    int value = 0, place = 1;
    // The groups are four digits; of a longer text the low seven count.
    for (auto it = text.rbegin(); it != text.rend() && place <= (1 << 24); ++it, place *= 16) {
        const char ch = *it;
        if (ch >= '0' && ch <= '9')
            value += (ch - '0') * place;
        else if (ch >= 'A' && ch <= 'F')
            value += (ch - 'A' + 10) * place;
    }
    return value;
}

int GameField::ReadLevelLogs(const std::string& name)
{
    ResetSquareLogCounters();
    std::vector<std::string> files;
    std::error_code ec;
    std::filesystem::directory_iterator it(platform::NativePath(kLogFolder), ec), end;
    // No folder at all is the usual case; anything else in its place is said.
    const bool opened = !ec;
    if (ec && ec != std::errc::no_such_file_or_directory)
        gameLog.Write(std::string("Папка журналов ") + kLogFolder + " не читается: " + ec.message(), "Red");
    for (; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (entry.size() < 5)
            continue;
        const std::string tail = entry.substr(entry.size() - 3);
        if (tail != "xml" && tail != "XML")
            continue;
        // The entry's own error: a loop of links must not end the listing.
        std::error_code entryError;
        if (it->is_directory(entryError)) {
            gameLog.Write("Журнал уровня " + std::string(kLogFolder) + "\\" + entry + " пропущен: это папка", "Red");
            continue;
        }
        files.push_back(entry);
    }
    if (opened && ec)
        gameLog.Write(std::string("Папка журналов ") + kLogFolder + " прочитана не вся: " + ec.message(), "Red");
    std::sort(files.begin(), files.end());
    int found = 0;
    for (const std::string& f : files)
        if (ReadLevelLog(name, std::string(kLogFolder) + "\\" + f))
            ++found;
    if (found > 0)
        for (Square& s : squares)
            s.logCounter /= float(found);
    return found;
}

bool GameField::ReadLevelLog(const std::string& name, const std::string& file)
{
    const std::string path = file.empty() ? kDefaultLog : file;
    TiXmlDocument doc;
    if (!ReadLogDocument(path, doc))
        return false;
    const TiXmlElement* level = FindLogLevel(doc, name);
    if (!level)
        return false;
    int row = 0;
    for (const TiXmlElement* line = level->FirstChildElement("Line"); line;
         line = line->NextSiblingElement("Line"), ++row) {
        const char* t = line->GetText();
        const std::string text = t ? t : "";
        for (size_t j = 0; j < text.size() / 4; ++j) {
            const int v = HexToInt(text.substr(j * 4, 4));
            // Outside the field there is no square either.
            Square* s = row < kMaxFieldSize && j < size_t(kMaxFieldSize) ? At(int(j), row) : nullptr;
            if (IsSquare(s)) {
                s->logCounter += float(v);
            } else if (v > 0) {
                gameLog.Write("Журнал уровня " + path + " пропущен: другая раскладка уровня " + name, "Red");
                return false;
            }
        }
    }
    return true;
}

void GameField::LogBonus(int kind, int x, int y, int x2, int y2, bool taken)
{
    BonusLogRecord r;
    r.kind = kind;
    r.x = x;
    r.y = y;
    r.x2 = x2;
    r.y2 = y2;
    r.taken = taken;
    r.used = !taken;
    bonusLog.push_back(r);
}

void GameField::ReadBonusLog(const std::string& name, const std::string& file)
{
    const std::string path = file.empty() ? kDefaultLog : file;
    TiXmlDocument doc;
    // Anything by that name is read, so that what stands in a file's place is said.
    if (!platform::NameExists(path) || !ReadLogDocument(path, doc))
        return;
    const TiXmlElement* level = FindLogLevel(doc, name);
    const TiXmlElement* log = level ? level->FirstChildElement("BonusLog") : nullptr;
    for (const TiXmlElement* e = log ? log->FirstChildElement("OneBonus") : nullptr; e;
         e = e->NextSiblingElement("OneBonus")) {
        BonusLogRecord r;
        r.kind = IntAttribute(e, "bonus", 0);
        r.x = IntAttribute(e, "x", 0);
        r.y = IntAttribute(e, "y", 0);
        r.used = IntAttribute(e, "used", 1) != 0;
        r.taken = !r.used;
        if (r.kind == 2) {
            r.x2 = IntAttribute(e, "x2", 0);
            r.y2 = IntAttribute(e, "y2", 0);
        }
        bonusLog.push_back(r);
    }
}
