#pragma once
// Registers the hint window and the continue-saved-game panel under their
// element names.
void RegisterHintTypes();
