-- Builds the first screen once the splash screens are over. The menus come
-- with their layer files; until then the screen stays empty.
FirstScreen = "MainMenu"

-- The load screen stays up while the game's layers and resources load (each
-- load step draws it); then it fills its bar, turns into the title picture
-- and waits for a click, which posts "Start".
GUI:LoadLayers("LoadScreen.xml")
local loadScreen = GUI:getLayer("LoadScreen")
if loadScreen then
  Screen:pushLayer(loadScreen)
  loadScreen:getWidget("LoadScreen"):AcceptMessage(Message("SetMode", "0"))
end

function LoadScreenMessage(message)
  if message:is("Start") then
    local first = GUI:getLayer(FirstScreen)
    if first then
      Screen:setMainLayer(first)
    else
      Screen:Clear()
    end
  end
end
