-- The fairy's animation editor. Scripts open it with
--   GUI:LoadLayers('FaerieEditor.xml') (once) and
--   Screen:pushLayer(GUI:getLayer('FaerieEditor')).
-- Its buttons reach the editor widget under their own names.

local editorCommands = {
  'Add', 'Set', 'SetFrame', 'Delete', 'Copy', 'Paste', 'Play', 'Stop',
  'HeadRight', 'HeadCenter', 'HeadLeft', 'BodyRight', 'BodyCenter', 'BodyLeft',
  'Wing', 'Wand', 'Arm1', 'Arm2', 'RightArm1', 'RightArm2', 'RightArm3',
  'LoadAnimations', 'LoadAnimation', 'SaveAnimation', 'DeleteAnim', 'SaveAll'
}

local function TellEditor(command)
  GUI:getLayer('FaerieEditor'):getWidget('Editor'):AcceptMessage(Message(command))
end

local function TellList(list, command)
  GUI:getLayer('FaerieEditor'):getWidget(list):AcceptMessage(Message(command))
end

function OnFaerieEditor(m)
  for _, command in ipairs(editorCommands) do
    if m:is(command, 'press') then
      TellEditor(command)
      return
    end
  end
  if m:is('Frames', 'DoubleClick') then
    TellEditor('SetFrame')
  elseif m:is('Animations', 'DoubleClick') then
    TellEditor('LoadAnimation')
  elseif m:is('FramesUp', 'press') then
    TellList('Frames', 'ScrollUp')
  elseif m:is('FramesDown', 'press') then
    TellList('Frames', 'ScrollDown')
  elseif m:is('AnimationsUp', 'press') then
    TellList('Animations', 'ScrollUp')
  elseif m:is('AnimationsDown', 'press') then
    TellList('Animations', 'ScrollDown')
  elseif m:is('NewAnimation', 'press') then
    GUI:getLayer('AnimName'):getWidget('Name'):AcceptMessage(Message('Clear'))
    Screen:pushLayer(GUI:getLayer('AnimName'))
  elseif m:is('Close', 'press') then
    Screen:popLayer()
  end
end

-- OK (or Enter in the name box) adds the typed name to the animation list.
function OnAnimName(m)
  if m:is('Ok', 'press') then
    Screen:popLayer()
    TellEditor('AddAnimation')
  elseif m:is('Cancel', 'press') then
    Screen:popLayer()
  end
end
