#pragma once
// Registers the screen transitions with the controller factory under the
// names scripts create them by.
void RegisterTransitionTypes();
