-- The level editor's decoration palette (layer 'List' of
-- DecorationEditor.xml). ShowDecorationList() opens it over the field; a
-- tab button fills the list with that tab's templates, and "Place" hands
-- the chosen name to the field, which adds the decoration.

function ShowDecorationList()
  Screen:pushLayer(GUI:getLayer('List'))
end

function OnDecorationList(m)
  for n = 1, 16 do
    if m:is('Tab' .. n, 'press') then
      GUI:getLayer('List'):getWidget('Ryushki'):AcceptMessage(Message('SelectTab', n))
      return
    end
  end
  if m:is('RyushkaSelected', 'press') then
    Screen:popLayer()
    local game = GUI:getLayer('GameLayer')
    if game then
      game:getWidget('GameField'):AcceptMessage(Message('RyushkaSelected'))
    end
  elseif m:is('Close', 'press') then
    Screen:popLayer()
  end
end
