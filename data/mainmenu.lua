-- The main menu: the hub between the players' screen and the book shelf.
-- Runs when MainMenu.xml is loaded, before the layer's widgets are made, so
-- the menu's resources, texts and effects are loaded first.

LoadResource('MenuResources.xml')
GUI:LoadText('MenuTexts.xml')
LoadParticles('MenuParticles.xml')
LoadEffects('MenuEffects.xml')

function MainMenuWidget()
    return GUI:getLayer('MainMenu'):getWidget('MainMenu')
end

function TellMainMenu(name)
    MainMenuWidget():AcceptMessage(Message(name))
end

-- The menu finds the shelf and its buttons once, when it first shows (by
-- then every layer is loaded); afterwards the fairy only takes her seat.
local menuInitialised = false

-- While the screen is black the pictures of the screens the menu may come
-- from go: a level's, the shelf's (the start uploads them again before the
-- zoom) and the information screens'.
function OnMainMenuCrossed()
    ReleaseFieldGroups()
    gameInfo:ReleaseBooksAndBonus()
    ReleaseInformationGroups()
    if not menuInitialised then
        menuInitialised = true
        if not gameInfo:PartnerLogoExist() then
            -- Not drawn without the partner's logos, so it takes no clicks either.
            GUI:getLayer('MainMenu'):getWidget('PartnerButton'):AcceptMessage(Message('Active', 0))
        end
        TellMainMenu('Init')
    else
        TellMainMenu('ShowingFaerie')
    end
end

-- The menu comes in through a cross-fade (from the players, the cut-scene
-- or the shelf).
function ShowMainMenu()
    local parameters = VariableSet()
    parameters:setString('Layer1', 'MainMenu')
    parameters:setString('CrossHandler', 'OnMainMenuCrossed')
    kernel:addController(controlFactory:Create('CrossFade', parameters))
end

-- The shelf, when it is there.
function ShelfWidget()
    local shelf = GUI:getLayer('BooksLayer')
    return shelf and shelf:getWidget('Books')
end

-- Whether the zoom under way leads back into a card left in the middle
-- (the card stays the saved game while the menu zooms).
local cardUnderWay = false

-- The shelf made ready for the player's progress: its book open on the
-- card when the player stands at a card's differences level.
function PrepareShelf()
    local books = ShelfWidget()
    if not books then
        print('Main menu: no book shelf (layer BooksLayer, widget Books); the zoom ends on the menu')
        return false
    end
    gameInfo:UploadBooksAndBonus()
    books:AcceptMessage(Message('Init'))
    books:AcceptMessage(Message('InitViewFromMainMenu'))
    return true
end

-- "StartGame": the shelf is made ready behind the menu, which zooms into it.
function StartGameFromMenu()
    cardUnderWay = gameInfo:PlayerInBonusLevel()
    PrepareShelf()
    TellMainMenu('Start')
end

-- The zoom has ended: the shelf is on screen as the zoom left it, no fade.
-- A card left in the middle of its differences level goes on at once with
-- its finds: the shelf waits for it with the card's book open.
function EnterShelf()
    TellMainMenu('StopStarting')
    Screen:popLayer()
    local shelf = GUI:getLayer('BooksLayer')
    if shelf and ShelfWidget() then
        Screen:setMainLayer(shelf)
        -- The menu is gone without a cross-fade: its pictures go here.
        ReleaseResourceGroup('MainMenu')
        ReleaseResourceGroup('MoreGames')
        if cardUnderWay then
            ContinueBonusLevel()
        end
    end
    cardUnderWay = false
end

-- The information screens (high scores, help, the presentation) open over
-- the menu while its front flies out; each calls ShowMainMenuInterface when
-- it closes.
function OpenInformationScreen(functionName)
    TellMainMenu('HideInterface')
    _G[functionName]()
end

function ShowMainMenuInterface()
    TellMainMenu('ShowInterface')
end

-- The options slide in over the menu; the fairy takes her seat again when
-- they have gone.
function OnOptionsClosedOverMenu()
    TellMainMenu('ShowingFaerie')
end

function OnMainMenu(m)
    if m:is('StartGame', 'press') then
        StartGameFromMenu()
    elseif m:is('PushBlockLayer') then
        Screen:pushLayer(GUI:getLayer('MenuBlock'))
    elseif m:is('Options', 'press') then
        ShowOptions(MainMenuWidget(), 'OnOptionsClosedOverMenu')
    elseif m:is('ProfileButton', 'press') then
        ShowProfiles()
    elseif m:is('Intro', 'press') then
        ShowCutScene()
    elseif m:is('Hiscores', 'press') then
        OpenInformationScreen('ShowHighscores')
    elseif m:is('Help', 'press') then
        OpenInformationScreen('ShowHelp')
    elseif m:is('FaerieTalk', 'press') then
        OpenInformationScreen('ShowPresentation')
    elseif m:is('zMoreGamesButton', 'press') then
        -- The panel's pictures come with it and go with it.
        UploadResourceGroup('MoreGames')
        Screen:pushLayer(GUI:getLayer('MoreGames'))
    elseif m:is('PartnerButton', 'press') then
        gameInfo:PartnerButtonClick()
    elseif m:is('Exit', 'press') then
        CloseApplication()
    end
end

-- While the menu zooms, its posts come here.
function OnMenuBlock(m)
    if m:is('Start') then
        EnterShelf()
    elseif m:is('PopBlockLayer') then
        Screen:popLayer()
    end
end

function OnMoreGames(m)
    if m:is('TryMoreButton', 'press') then
        GUI:getLayer('MoreGames'):getWidget('MoreGames'):AcceptMessage(Message('PresMoreGames'))
    elseif m:is('zBack', 'press') or m:is('Escape') then
        Screen:popLayer()
        ReleaseResourceGroup('MoreGames')
    end
end
