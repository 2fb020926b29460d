-- The match-3 field's screen: the shelf's start opens the player's level;
-- the field answers with "Menu" (its button or Escape), "RestartLevel"
-- after a lost level and "CompleteLevelCrossToBooks" after a won one.

function GameField()
    local layer = GUI:getLayer('GameLayer')
    return layer and layer:getWidget('GameField')
end

local function TellField(name)
    local field = GameField()
    if field then
        field:AcceptMessage(Message(name))
    end
end

-- While the screen is black between them, the shelf's and the main menu's
-- pictures go before the field's come: they never lie in memory together.
-- The shelf and the menu upload theirs again when they come back.
function OnLevelCrossed()
    gameInfo:ReleaseBooksAndBonus()
    ReleaseResourceGroup('MainMenu')
    UploadResourceGroup('Field')
    GiveHintWindowTheMenuButton()
end

-- On every way out of a level (to the shelf, to the main menu) the field's
-- pictures go while the screen is black: the field, its styles, the fish
-- and the decorations. The next level uploads them again.
function ReleaseFieldGroups()
    ReleaseResourceGroup('Field')
    ReleaseResourceGroup('FieldStyles')
    ReleaseResourceGroup('Fish')
    ReleaseResourceGroup('Decorations')
end

-- The cross-fade has reset the hint window, and with it the Menu button the
-- field's start gave it: told again, the window passes presses on to the
-- field's Menu button while a tip is open.
function GiveHintWindowTheMenuButton()
    local menu = Message('SetMenuButton')
    menu:getVariables():setString('Layer', 'GameLayer')
    menu:getVariables():setString('Widget', 'Menu')
    HintWindow():AcceptMessage(menu)
end

-- The energy's looping sound, silent until the energy flows, plays in every
-- level from its start.
local function StartFieldLevel(name)
    TellField(name)
    TellField('PlayEnergyTrack')
end

-- The player's level comes up with its start already under way; the music
-- that played (the menus' theme, or the last level's track on the way back
-- through the shelf) gives way to the level's own.
function ShowLevel()
    Sound:FadeOutAllTracks(1.0)
    StartFieldLevel('StartLevel')
    ChangeScreen('GameLayer', nil, nil, 'OnLevelCrossed')
end

-- The player's saved level, restored where it was left.
function ShowSavedLevel()
    Sound:FadeOutAllTracks(1.0)
    TellField('StartSavedGame')
    ChangeScreen('GameLayer', nil, nil, 'OnLevelCrossed')
end

-- Back to the main menu: the field stops where it stands, its sounds fade.
function LeaveLevel()
    TellField('Pause')
    Sound:FadeOutAllTracks(1.0)
    Sound:FadeInTrack('MenuTheme', 1.0, true)
    ShowMainMenu()
end

function OnGameLayer(m)
    if OnEditorMessage(m) then
        return
    end
    if m:is('Menu', 'press') or m:is('ExitGame') then
        LeaveLevel()
    elseif m:is('Map', 'press') then
        TellField('ShowMap')
    elseif m:is('CloseMap', 'press') then
        TellField('HideMap')
    elseif m:is('RestartLevel') then
        StartFieldLevel('RestartLevel')
    elseif m:is('CompleteLevelCrossToBooks') then
        -- The player's Level has already grown by one: the shelf shows what it won.
        CompleteLevelCrossToBooks()
    end
end
