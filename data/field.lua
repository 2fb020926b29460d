-- The match-3 field's screen: Play on the players' screen opens the
-- player's level; the field answers with "Menu" (its button or Escape),
-- "RestartLevel" after a lost level and "CompleteLevelCrossToBooks" after
-- a won one.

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

-- The player's level comes up behind a cross-fade with its start already
-- under way; the menus' music gives way to the field's own.
function ShowLevel()
    print('Главного меню и книжной полки ещё нет: «Играть» открывает уровень игрока')
    Sound:FadeOutTrack('MenuTheme', 1.0)
    UploadResourceGroup('Field')
    TellField('Continue')
    TellField('StartLevel')
    ChangeScreen('GameLayer')
end

-- Back to the main menu (the players without one): the field stops where
-- it stands, its sounds fade.
function LeaveLevel()
    TellField('Pause')
    Sound:FadeOutAllTracks(1.0)
    Sound:FadeInTrack('MenuTheme', 1.0, true)
    if ShowMainMenu then
        ShowMainMenu()
    else
        ShowProfiles()
    end
end

function OnGameLayer(m)
    if m:is('Menu', 'press') or m:is('ExitGame') then
        LeaveLevel()
    elseif m:is('RestartLevel') then
        TellField('RestartLevel')
    elseif m:is('CompleteLevelCrossToBooks') and CompleteLevelCrossToBooks then
        -- The player's Level has already grown by one: the shelf shows what it won.
        CompleteLevelCrossToBooks()
    elseif m:is('CompleteLevelCrossToBooks') then
        -- The player's Level has already grown by one.
        print('Книжной полки ещё нет: после уровня сразу начинается следующий')
        TellField('StartLevel')
    end
end
