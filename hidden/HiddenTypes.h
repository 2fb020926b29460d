#pragma once
// Registers the hidden-object level screen and its key sequence under their
// element names.
void RegisterHiddenTypes();
