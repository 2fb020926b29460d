#pragma once
// Widgets and controllers are created by type name: layer files name widget
// types, scripts name controller types.

// Registers every controller type, then every widget type (once, at start).
void RegisterGameTypes();
