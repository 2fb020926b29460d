#pragma once
// Registers the menus' and information screens' widgets under their element
// names.
void RegisterScreensTypes();
