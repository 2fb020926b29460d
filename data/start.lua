-- Builds the first screen once the splash screens are over. The menus come
-- with their layer files; until then the screen stays empty.
FirstScreen = "MainMenu"
