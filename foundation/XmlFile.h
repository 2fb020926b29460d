#pragma once
// Every XML file of the game is read through LoadXmlFile: a missing or
// malformed file is reported to the player, an empty one in the log.
#include <cstdint>
#include <string>
#include <tinyxml.h>

#include "platform/Files.h"

// The deepest nesting of elements a file may have: the parser recurses once
// per level, and no file of the game comes near this.
constexpr int kMaxXmlDepth = 256;

// The most attributes one element may have: the parser looks every new
// attribute up among the ones before it (time grows with the square of the
// count), and no element of the game has more than a few tens.
constexpr int kMaxXmlAttributes = 256;

// Loads `fileName` (a game path) into `doc`, replacing its contents. A file
// larger than maxBytes, an empty one, one nested deeper than kMaxXmlDepth or
// with an element of more than kMaxXmlAttributes attributes is refused with a
// log line naming it (the last two before they are parsed). One that parses
// to no element at all loads, with a log line naming it.
bool LoadXmlFile(TiXmlDocument& doc, const std::string& fileName,
                 TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING,
                 uint64_t maxBytes = platform::kMaxTextFileBytes);

// Why the text must not go to the parser (too deep, too many attributes on
// one element), or "" when it may.
std::string XmlTextRefusal(const std::string& text, TiXmlEncoding encoding);

// The encoding the text is parsed with, decided before the parse as the
// parser would decide it (a byte-order mark, which goes, or the declaration;
// single bytes otherwise). Text that is not UTF-8 where it matters (a
// sequence that would swallow markup) is read as single bytes.
TiXmlEncoding PrepareXmlText(std::string& text, TiXmlEncoding requested);

// How deeply the elements of the text nest when it is parsed with that
// encoding; the count stops once `limit` is passed.
int XmlNestingDepth(const std::string& text, TiXmlEncoding encoding, int limit);

// The most attributes one element of the text has as the parser reads it
// (quoted or not); the count stops once `limit` is passed.
int XmlMostAttributes(const std::string& text, TiXmlEncoding encoding, int limit);

// How deeply the elements of a parsed tree nest, counted without recursion.
int XmlTreeDepth(const TiXmlNode* node);
