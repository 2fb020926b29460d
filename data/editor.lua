-- The level editor's pickers (EditorLayers.xml, made by tools/fieldmaker).
-- The field asks for them with its messages; each picker answers the field
-- and goes. With CheatMode on, the key E opens the editor on the player's
-- level (KeyMap.xml).

local function Field()
  local layer = GUI:getLayer('GameLayer')
  return layer and layer:getWidget('GameField')
end

local function TellField(name, data)
  local field = Field()
  if field then
    field:AcceptMessage(Message(name, data or ''))
  end
end

function OpenLevelEditor()
  local level = gameInfo:getLevel()
  UploadResourceGroup('Field')
  ChangeScreen('GameLayer')
  TellField('LoadLevelForEdit', gameInfo:GetLevelName(level - math.floor(level / 5)))
end

-- The field's requests, as the game layer's script receives them; true
-- when the message was one of them.
function OnEditorMessage(m)
  local shown = {ShowEditorFileList = 'EditorFiles', ShowChipSelecter = 'EditorChips',
                 RecSelecter = 'EditorReceivers', RunTextureRectGetter = 'EditorRectPicker'}
  for name, layer in pairs(shown) do
    if m:is(name) then
      Screen:pushLayer(GUI:getLayer(layer))
      return true
    end
  end
  if m:is('ShowEditorList') then
    ShowDecorationList()
    return true
  end
  return false
end

local function TellFiles(name)
  GUI:getLayer('EditorFiles'):getWidget('EditorFileList'):AcceptMessage(Message(name))
end

function OnEditorFiles(m)
  if m:is('Load', 'press') then
    TellFiles('Load')
  elseif m:is('Save', 'press') then
    TellFiles('Save')
  elseif m:is('Delete', 'press') then
    TellFiles('Delete')
  elseif m:is('ShowConfirmRewrite') then
    Screen:pushLayer(GUI:getLayer('ConfirmRewriteLevel'))
  elseif m:is('Return', 'press') then
    Screen:popLayer()
  end
end

function OnConfirmRewriteLevel(m)
  if m:is('Yes', 'press') then
    Screen:popLayer()
    TellFiles('SaveAlways')
  elseif m:is('No', 'press') then
    Screen:popLayer()
  end
end

function OnEditorChips(m)
  if m:is('Ok', 'press') then
    Screen:popLayer()
    TellField('GetColors')
  end
end

function OnEditorReceivers(m)
  if m:is('Ok') then
    Screen:popLayer()
    TellField('GetRec')
  end
end

function OnEditorRectPicker(m)
  if m:is('Ok', 'press') then
    Screen:popLayer()
    GUI:getLayer('EditorRectPicker'):getWidget('TextureRectGetter'):AcceptMessage(Message('RectGetterEnd'))
  elseif m:is('File', 'press') then
    TellField('ChangeReceiverTextureFile')
  end
end
