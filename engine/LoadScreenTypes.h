#pragma once
// Registers the load screen, the splash screens and the cut-scene widget
// under their element names.
void RegisterLoadScreenTypes();
