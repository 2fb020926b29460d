#pragma once
// Every XML file of the game is read through LoadXmlFile: a missing or
// malformed file is reported to the player, an empty one silently fails.
#include <string>
#include <tinyxml.h>

// Loads `fileName` (a game path) into `doc`, replacing its contents.
bool LoadXmlFile(TiXmlDocument& doc, const std::string& fileName,
                 TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING);
