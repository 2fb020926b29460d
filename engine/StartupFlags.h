#pragma once
// Process-wide values set from settings.ini and the data-folder set-up.
// The more-games flags live in GameInfo.
#include <string>

extern int SplashCount;          // settings line 3
extern bool JpegPairMode;        // settings line 4
extern bool UsePerUserFolder;    // settings line 5
extern std::string DataFolder;   // the per-user data folder, "" when not in use
