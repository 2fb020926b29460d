-- The book shelf: the level map and the story between the levels. Runs
-- when BooksLayer.xml is loaded, before the layer's widgets are made, so
-- the shelf's resources, texts, hints, effects and the fairy's animations
-- for it are loaded first.

LoadResource('BooksResources.xml')
GUI:LoadText('BooksTexts.xml')
gameInfo:LoadHintMessages('BooksHints.xml')
LoadParticles('BooksParticles.xml')
LoadEffects('BooksEffects.xml')
LoadFaerieAnimations('BooksAnimations.xml')

function BooksWidget()
    return GUI:getLayer('BooksLayer'):getWidget('Books')
end

function TellBooks(name)
    BooksWidget():AcceptMessage(Message(name))
end

-- The shelf as the player left it (or the open book of a card whose bonus
-- level comes next).
function ShowBooks()
    TellBooks('Init')
    TellBooks('InitViewFromMainMenu')
    ChangeScreen('BooksLayer')
end

-- Back from a won match-3 level: the book of its card opens on what it won.
function CompleteLevelCrossToBooks()
    TellBooks('Init')
    TellBooks('RunCompleteLevelProcess')
    ChangeScreen('BooksLayer', nil, nil, 'OnShelfCrossed')
end

-- The level's pictures go while the screen is black.
function OnShelfCrossed()
    ReleaseFieldGroups()
end

-- The level the start button leads to: the hidden-object level of a book
-- that is still locked, else the next match-3 level. In a finished game
-- (every level done) it leads to the final screen again.
function StartBooksLevel()
    if gameInfo:getLevel() >= 80 then
        ShowFinalScreenFromBooks()
        return
    end
    if gameInfo:NeedStartISpyLevel() then
        StartISpyLevel(gameInfo:getCompletedISpyLevels())
        return
    end
    ShowLevel()
end

function LeaveBooks()
    ShowMainMenu()
end

function ShowFinalScreenFromBooks()
    ShowFinalScreen()
end

function OnBooksLayer(m)
    if m:is('z_Continue', 'press') then
        TellBooks('CloseBook')
    elseif m:is('IconPress') then
        BooksWidget():AcceptMessage(m)
    elseif m:is('PushFaerieBlockFade') then
        Screen:pushLayer(GUI:getLayer('FaerieBlockFade'))
    elseif m:is('1_LevelStart', 'press') then
        StartBooksLevel()
    elseif m:is('StartBonusLevel') then
        -- A card's four match-3 levels are won: its bonus level comes.
        StartBonusLevel(m:getIntegerParam())
    elseif m:is('CompleteLevelCrossToBooks') then
        CompleteLevelCrossToBooks()
    elseif m:is('1_BackToMenu', 'press') then
        LeaveBooks()
    elseif m:is('CrossToFinalScreen') then
        ShowFinalScreenFromBooks()
    end
end

-- The fade goes once the fairy has finished speaking.
function OnFaerieBlockFade(m)
    if m:is('PopLayer') then
        Screen:popLayer()
    end
end
