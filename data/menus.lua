-- The first screens: who plays (create a player by typing a name, choose
-- one, delete one) and the options (volumes, screen mode, cursor).

-- Screens -------------------------------------------------------------------

-- Changes the whole screen to a layer (and one over it) behind a
-- cross-fade; onShown (the name of a global function) runs once the picture
-- is clear again.
function ChangeScreen(layerName, onShown, overLayerName, onCrossed)
    local parameters = VariableSet()
    parameters:setString('Layer1', layerName)
    if overLayerName then
        parameters:setString('Layer2', overLayerName)
    end
    if onShown then
        parameters:setString('EndHandler', onShown)
    end
    if onCrossed then
        parameters:setString('CrossHandler', onCrossed)
    end
    kernel:addController(controlFactory:Create('CrossFade', parameters))
end

-- A widget of the profiles screen.
function ProfilesWidget(name)
    return GUI:getLayer('Profiles'):getWidget(name)
end

-- A widget of the options screen.
function OptionsWidget(name)
    return GUI:getLayer('Options'):getWidget(name)
end

-- The player file is written after every change made here, so that a
-- crash loses none of them.
function SavePlayers()
    gameInfo:Save()
end

-- Profiles ------------------------------------------------------------------

function ShowProfiles()
    FillPlayerList()
    ChangeScreen('Profiles', 'OnProfilesShown')
end

-- The fairy says her welcome the first time the players' screen comes up.
local welcomeSaid = false

function OnProfilesShown()
    GreetPlayer()
    if not welcomeSaid then
        welcomeSaid = true
        -- The active player here was read from the player file: she is
        -- welcomed back.
        SayWelcome('WelcomeBack')
    end
end

-- The players' names, the active one selected.
function FillPlayerList()
    local list = ProfilesWidget('Players')
    list:AcceptMessage(Message('Clear'))
    for i = 0, gameInfo:getNumberOfPlayers() - 1 do
        list:AcceptMessage(Message('Add', gameInfo:getPlayerName(i)))
    end
    if gameInfo:isPlayerExist(gameInfo:getName()) then
        list:AcceptMessage(Message('Set', gameInfo:getName()))
    else
        list:AcceptMessage(Message('Set', gameInfo:getPlayerName(0)))
    end
end

function SelectedPlayer()
    return ProfilesWidget('Players'):QueryState(Message('CurrentItem')):getData()
end

function EnteredName()
    return ProfilesWidget('NewName'):QueryState(Message('Text')):getData()
end

-- A new player of the typed name becomes the active one.
function CreatePlayer()
    local name = EnteredName()
    if name == '' then
        Sound:PlaySample('DialogWindow')
        return
    end
    -- Emptied whatever comes: a refused name left in the box would take the
    -- next letters typed.
    ProfilesWidget('NewName'):AcceptMessage(Message('Clear'))
    if not gameInfo:AddNewPlayer(name) then
        -- The box takes only what a name may hold: a name refused is one
        -- that a player has already, in these letters or in others.
        Sound:PlaySample('DialogWindow')
        SayOnProfiles('NameTaken')
        return
    end
    Sound:PlaySample('PlayerCreated')
    SavePlayers()
    FillPlayerList()
    GreetPlayer()
    welcomeSaid = true
    SayWelcome('Welcome')
end

function DeleteSelectedPlayer()
    local name = SelectedPlayer()
    if name == '' then
        return
    end
    gameInfo:DeletePlayer(name)
    Sound:PlaySample('PlayerDeleted')
    if name == gameInfo:getName() and not gameInfo:NoPlayers() then
        gameInfo:setActivePlayer(gameInfo:getPlayerName(0))
    end
    SavePlayers()
    FillPlayerList()
end

-- The selected player plays from now on, from the main menu or the level
-- left in the middle.
function ChooseSelectedPlayer()
    local name = SelectedPlayer()
    if name == '' then
        return
    end
    gameInfo:setActivePlayer(name)
    GreetPlayer()
    -- A level left in the middle is offered first (savedgame.lua); the
    -- question comes over the fairy's bubble, which goes.
    if AskContinueSavedGame() then
        CloseHintWindow()
        return
    end
    ShowMainMenu()
end

-- The greeting above the list names the active player.
function GreetPlayer()
    local welcome = ProfilesWidget('Welcome')
    if gameInfo:isPlayerExist(gameInfo:getName()) then
        welcome:setColor(Color(255, 255, 255, 255))
    else
        welcome:setColor(Color(255, 255, 255, 0))
    end
end

function OnProfiles(m)
    if m:is('Create', 'press') or m:is('Ok', 'press') then
        CreatePlayer()
    elseif m:is('Delete', 'press') then
        DeleteSelectedPlayer()
    elseif m:is('Play', 'press') or m:is('Players', 'DoubleClick') then
        ChooseSelectedPlayer()
    elseif m:is('ScrollUp', 'press') then
        ProfilesWidget('Players'):AcceptMessage(Message('ScrollUp'))
    elseif m:is('ScrollDown', 'press') then
        ProfilesWidget('Players'):AcceptMessage(Message('ScrollDown'))
    elseif m:is('Options', 'press') then
        ShowOptions()
    elseif m:is('Quit', 'press') then
        -- Only the button ends the game: Escape may be meant for the name
        -- being typed.
        CloseApplication()
    end
end

-- The cut-scene -------------------------------------------------------------

function CutScene()
    return GUI:getLayer('Mult'):getWidget('Mult')
end

-- The scene plays under a button that leads back to the players.
function ShowCutScene()
    CutScene():AcceptMessage(Message('Upload'))
    CutScene():AcceptMessage(Message('Reset'))
    gameInfo:DoCommand('SetMultSound')
    ChangeScreen('Mult', 'OnCutSceneShown', 'CutSceneControls')
end

function OnCutSceneShown()
    CutScene():AcceptMessage(Message('Play'))
end

function LeaveCutScene()
    CutScene():AcceptMessage(Message('Stop'))
    gameInfo:DoCommand('ResetMultSound')
    ShowMainMenu()
end

function OnCutSceneControls(m)
    if m:is('Continue', 'press') or m:is('Escape') then
        LeaveCutScene()
    end
end

-- Options -------------------------------------------------------------------

-- A slider speaks on every move of a drag: its value is written once the
-- knob has rested for a frame (a click on the track, a pause) and when the
-- drag ends, not on every move. A message posted with "post:" comes back in
-- the next frame.
local volumeMoved = false
local volumeCheckPosted = false

function VolumeChanged(m)
    if m:getData() == 'up' then
        SavePlayers()
        return
    end
    volumeMoved = true
    if not volumeCheckPosted then
        volumeCheckPosted = true
        messageManager:putMessage(Message('post:VolumeRested'))
    end
end

function VolumeRested()
    if volumeMoved then
        volumeMoved = false
        messageManager:putMessage(Message('post:VolumeRested'))
    else
        volumeCheckPosted = false
        SavePlayers()
    end
end

-- The options slide in over the profiles (or the widget `under` of another
-- screen, which hears of the fairy; `onClosed` names a function to run once
-- they are gone), the fairy pulling them up.
local optionsUnder, optionsClosed

function ShowOptions(under, onClosed)
    -- They come over the fairy's bubble, which goes.
    CloseHintWindow()
    optionsUnder = under or ProfilesWidget('Caption')
    optionsClosed = onClosed
    ShowCurrentOptions()
    -- Their pictures come in now rather than in the slide's first frame,
    -- and go once the slide out has ended (OnOptionsGone).
    UploadResourceGroup('Options')
    local parameters = VariableSet()
    parameters:setString('Layer', 'Options')
    parameters:setPoint('FaerieHandPoint', Point(400, 560))
    parameters:setWidget('HideFaerie', optionsUnder)
    parameters:setWidget('ShowFaerie', OptionsWidget('Caption'))
    kernel:addController(controlFactory:Create('FadePushSlider', parameters))
end

function CloseOptions()
    -- A volume still waiting to be written is written now: the check
    -- would reach the screen underneath.
    if volumeCheckPosted then
        volumeCheckPosted = false
        volumeMoved = false
        SavePlayers()
    end
    local parameters = VariableSet()
    parameters:setPoint('FaerieHandPoint', Point(400, 560))
    parameters:setPoint('SourceHandPoint', Point(690, 140))
    parameters:setWidget('HideFaerie', OptionsWidget('Caption'))
    parameters:setWidget('ShowFaerie', optionsUnder)
    parameters:setString('EndHandler', 'OnOptionsGone')
    kernel:addController(controlFactory:Create('FadePopSlider', parameters))
end

function OnOptionsGone()
    ReleaseResourceGroup('Options')
    if optionsClosed then
        _G[optionsClosed]()
    end
end

-- The controls show the options as they are stored.
function ShowCurrentOptions()
    OptionsWidget('MusicVolume'):AcceptMessage(Message('SetPos', tostring(gameInfo:getMusicVolume())))
    OptionsWidget('SoundVolume'):AcceptMessage(Message('SetPos', tostring(gameInfo:getSoundVolume())))
    ShowScreenMode()
    OptionsWidget('CustomCursor'):AcceptMessage(Message('SetState', gameInfo:isCustomCursor() and '1' or '0'))
end

-- Volumes, cursor and screen mode as the options say (at start and after
-- every change).
function ApplyOptions()
    Sound:SetMusicVolume(gameInfo:getMusicVolume())
    Sound:SetSoundVolume(gameInfo:getSoundVolume())
    SetCustomCursor(gameInfo:isCustomCursor())
end

function IsChecked(name)
    return OptionsWidget(name):QueryState(Message('GetState')):getData() == '1'
end

-- The box shows the mode the window has, whatever the stored option says
-- (a start in full screen that the display refused is windowed).
function ShowScreenMode()
    OptionsWidget('FullScreen'):AcceptMessage(Message('SetState', IsFullscreenMode() and '1' or '0'))
end

-- A switch that the display refuses leaves the window as it was: the
-- option and the box keep to the mode the window has, so that the next
-- start does not try the refused mode again.
function SetFullScreen(on)
    if on then
        SetFullscreenMode()
    else
        SetWindowedMode()
    end
    gameInfo:setFullScreen(IsFullscreenMode())
    ShowScreenMode()
end

function OnOptions(m)
    if m:is('MusicVolume') then
        gameInfo:setMusicVolume(m:getIntegerParam())
        ApplyOptions()
        VolumeChanged(m)
    elseif m:is('SoundVolume') then
        gameInfo:setSoundVolume(m:getIntegerParam())
        ApplyOptions()
        if m:getData() == 'up' then
            Sound:PlaySample('ButtonClick')
        end
        VolumeChanged(m)
    elseif m:is('VolumeRested') then
        VolumeRested()
    elseif m:is('FullScreen', 'Change') then
        SetFullScreen(IsChecked('FullScreen'))
        SavePlayers()
    elseif m:is('CustomCursor', 'Change') then
        gameInfo:setCustomCursor(IsChecked('CustomCursor'))
        ApplyOptions()
        SavePlayers()
    elseif m:is('Back', 'press') or m:is('Escape') then
        CloseOptions()
    end
end

-- Hints -----------------------------------------------------------------------

function HintWindow()
    return GUI:getLayer('Hint'):getWidget('Hint')
end

-- The hint window opens beside the fairy's head; here it stands over the
-- caption, its tail towards the lower left.
local WelcomeShift = Point(-262, 105)

-- The fairy's welcome to the active player ("#PlayerName#" in its text) in
-- the hint window, which stays over the screen until its OK: the hint
-- 'Welcome' for a new player, 'WelcomeBack' for one who comes back.
function SayWelcome(hint)
    if not gameInfo:isPlayerExist(gameInfo:getName()) then
        return
    end
    SayOnProfiles(hint)
end

-- The fairy's words on the players' screen, in the welcome's place. A
-- bubble still there (the welcome on its way out) gives way to them at
-- once, its layer with it.
function SayOnProfiles(hint)
    CloseHintWindow()
    Screen:pushLayer(GUI:getLayer('Hint'))
    local show = Message('Show', hint)
    show:getVariables():setBool('LeftToRightOrient', true)
    show:getVariables():setPoint('Shift', WelcomeShift)
    HintWindow():AcceptMessage(show)
end

-- A window that comes over the fairy's bubble closes it at once: under
-- another layer the bubble would stand still where it is, half faded.
function CloseHintWindow()
    if not Screen:isLayerOnScreen('Hint') then
        return
    end
    HintWindow():AcceptMessage(Message('Hide'))
    HintWindow():AcceptMessage(Message('Reset'))
    Screen:RemoveLayer('Hint')
end

-- The hint window closes by its OK, a click beside it or Escape, and asks
-- for its layer to go once it has faded.
function OnHint(m)
    if m:is('PopLayer') then
        Screen:popLayer()
    elseif m:is('Ok', 'press') or m:is('Escape') then
        HintWindow():AcceptMessage(Message('Hide'))
    elseif m:is('Yes1', 'press') or m:is('No1', 'press') then
        -- The presentation's question (info.lua).
        HintWindow():AcceptMessage(Message('Hide'))
        AnswerPresentation(m:is('Yes1', 'press'))
    elseif m:is('Menu', 'press') and Screen:isLayerOnScreen('GameLayer') then
        -- The field's Menu button, which the hint window passes presses on
        -- to while a tip is open: the field's screen answers it.
        OnGameLayer(m)
    elseif Screen:isLayerOnScreen('Profiles') then
        -- A press beside the welcome closes it and goes on to the players'
        -- screen below: its buttons' messages come here while the bubble
        -- is still on top, and the screen answers them.
        OnProfiles(m)
    end
end
