#pragma once
// Registers the button widgets (Button, OldButton, CheckBox, RoundButton)
// under their element names.
void RegisterButtonTypes();
