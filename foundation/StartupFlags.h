#pragma once
// Process-wide values set from settings.ini and the data-folder set-up.
// The more-games flags live in GameInfo, the JPEG pair mode (settings line 4)
// beside the picture reader that obeys it.
#include <string>

extern int SplashCount;          // settings line 3
extern bool UsePerUserFolder;    // settings line 5
extern std::string DataFolder;   // the per-user data folder, "" when not in use
