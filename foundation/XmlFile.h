#pragma once
// Every XML file of the game is read through LoadXmlFile: a missing or
// malformed file is reported to the player, an empty one silently fails.
#include <string>
#include <tinyxml.h>

// The deepest nesting of elements a file may have: the parser recurses once
// per level, and no file of the game comes near this.
constexpr int kMaxXmlDepth = 256;

// Loads `fileName` (a game path) into `doc`, replacing its contents. A file
// nested deeper than kMaxXmlDepth is refused before it is parsed.
bool LoadXmlFile(TiXmlDocument& doc, const std::string& fileName,
                 TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING);

// The encoding the text is parsed with, decided before the parse as the
// parser would decide it (a byte-order mark, which goes, or the declaration;
// single bytes otherwise). Text that is not UTF-8 where it matters (a
// sequence that would swallow markup) is read as single bytes.
TiXmlEncoding PrepareXmlText(std::string& text, TiXmlEncoding requested);

// How deeply the elements of the text nest when it is parsed with that
// encoding; the count stops once `limit` is passed.
int XmlNestingDepth(const std::string& text, TiXmlEncoding encoding, int limit);

// How deeply the elements of a parsed tree nest, counted without recursion.
int XmlTreeDepth(const TiXmlNode* node);
