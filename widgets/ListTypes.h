#pragma once
// Registers the list widgets (ListBox, Locator, EditorFileList,
// ChipSelecter) under their element names.
void RegisterListTypes();
