#pragma once
// Registers the widget types of the dialog group by element name. Panel
// buttons, dialog windows, framed text boxes and the level-complete text
// are built and driven by their owners in code, so none of them is made
// from a layer file.
void RegisterDialogTypes();
