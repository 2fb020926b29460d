-- Helpers shared by every screen's script; run once at start, before the
-- splash screens.

-- Layers faded in or out by the cross-fades; emptied whenever the screen is
-- cleared.
FadeScreens = {}

function ResetFadeScreens()
  FadeScreens = {}
end

-- The fairy: her sounds and effects, her animations and job presets, then
-- her skeleton, wings and per-frame controller ("Idle" must be loaded first).
function InitFaerie()
  StartInitFaerie()
  LoadFaerieAnimations("animations.xml")
  LoadFaerieJobPresets("JobPresets.xml")
  EndInitFaerie()
end

InitFaerie()

-- A level's pause: the game stands still under its layer until Continue or
-- Escape; Leave runs the level's own way out (leave).
function ShowLevelPause(layerName)
  gameInfo:PushMenuInGame()
  Screen:pushLayer(GUI:getLayer(layerName))
end

function OnLevelPause(m, leave)
  if m:is('Continue', 'press') or m:is('Escape') then
    Screen:popLayer()
    gameInfo:PopMenuInGame()
  elseif m:is('Leave', 'press') then
    Screen:popLayer()
    gameInfo:MenuInGameExit()
    leave()
  end
end
