#pragma once
// Reading, checking, setting aside and writing the player file
// "GameInfo.xml". The player's data is never lost: every write is atomic and
// keeps the previous file as "GameInfo.xml.bak", and a file that cannot be
// used is renamed (with the time in its name), never overwritten.
#include <string>
#include <vector>

#include "platform/Files.h"

class TiXmlDocument;

extern const char* const kPlayerFileVersion;     // written by this version
extern const char* const kOldPlayerFileVersion;  // the one older version that converts

enum class PlayerFileKind {
    Missing,  // no such file
    Damaged,  // empty, truncated or not XML
    Current,
    Old,
    Foreign,  // another (unknown or newer) version label
};

// Loads the file and tells what it is; `doc` holds it unless it is Missing or Damaged.
PlayerFileKind ReadPlayerDocument(const std::string& nativePath, TiXmlDocument& doc);

// Brings a document of the older version to the current one.
void ConvertOldPlayerDocument(TiXmlDocument& doc);

// The document as the game writes it: no declaration.
std::string PlayerDocumentText(const TiXmlDocument& doc);

// Writes the player file atomically; when the file in place is a good
// player file, it becomes the backup first. `known` is the stamp of the file
// the game last read or wrote: a file that still has it is known to be good
// without reading it again. On success it becomes the written file's stamp.
// When the file itself cannot be written (a full disk), the previous one
// stays whole, false is answered and `failure` says why; the caller reports
// it.
bool WritePlayerDocument(const std::string& nativePath, const std::string& backupPath,
                         const std::string& text, platform::FileStamp& known, std::string& failure);

// Renames the file to "<name>.<why>-<date>-<time>" beside it; answers the new
// path, or "" when it could not be moved.
std::string SetPlayerFileAside(const std::string& nativePath, const std::string& why);

// Removes temporary files that an interrupted write left beside the file.
void RemoveStaleTemporaries(const std::string& nativePath);
// Removes the temporaries of interrupted saves of levels in progress
// ("<player>_state.bin.tmp-XXXXXX") from the data folder.
void RemoveStaleStateTemporaries(const std::string& folder);

// What start-up found before the log was open; Load writes it to the log.
std::vector<std::string>& PendingPlayerFileNotes();

// The line of a save that failed: the file, the cause (as WriteFileAtomic
// gives it) and that the player's progress is not kept.
std::string SaveFailureText(const std::string& nativePath, const std::string& failure);
