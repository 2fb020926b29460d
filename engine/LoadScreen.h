#pragma once
// The load screen: its pictures and the progress frames drawn while layers
// and resources load.

// Loads the load-screen pictures (once, at start).
void InitLoadScreen();
// One load step; every third one draws a frame of the load screen once the
// application has switched load progress on.
void DrawLoadProgress();
