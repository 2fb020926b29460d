-- The hidden-object levels: starting and continuing one, its buttons and
-- keys, the pause, and the key sequence at its end. The shelf starts a
-- level with StartISpyLevel(n) (0 earth, 1 fire, 2 air, 3 water); a saved
-- one goes on with ContinueISpyLevel(). When the key has been taken,
-- ISpyLevelCompleted() runs, which the shelf may replace.

function ISpyLevelWidget()
  return GUI:getLayer('ISpyLevel'):getWidget('ISpyLevel')
end

local function ShowISpyLevel(message)
  UploadResourceGroup('ISpy')
  local level = ISpyLevelWidget()
  level:AcceptMessage(Message('Init'))
  level:AcceptMessage(message)
  ChangeScreen('ISpyLevel')
end

function StartISpyLevel(n)
  ShowISpyLevel(Message('StartLevel', n))
end

function ContinueISpyLevel()
  ShowISpyLevel(Message('LoadState'))
end

-- Back to the shelf.
function LeaveISpyLevel()
  ISpyLevelWidget():AcceptMessage(Message('Clear'))
  ReleaseResourceGroup('ISpy')
  ShowBooks()
end

-- The level is done and its key taken: on the shelf the fairy carries the
-- key to its book's lock.
ISpyLevelCompleted = ISpyLevelCompleted or function()
  LeaveISpyLevel()
  TellBooks('DestroyLockAfterISpy')
end

-- The pause: the level and the fairy stand still under it.
function ShowISpyPause()
  ShowLevelPause('ISpyPause')
end

function OnISpyPause(m)
  OnLevelPause(m, LeaveISpyLevel)
end

function OnISpyLevel(m)
  if m:is('1_ISpyHint', 'press') then
    ISpyLevelWidget():AcceptMessage(Message('FaerieISpyHint'))
  elseif m:is('1_ISpyMenu', 'press') then
    ShowISpyPause()
  elseif m:is('StartISpyLevelComplete') then
    local complete = GUI:getLayer('ISpyLevelComplete')
    Screen:pushLayer(complete)
    complete:getWidget('ISpyLevelComplete'):AcceptMessage(Message('StartISpyLevelComplete', m:getIntegerParam()))
  elseif m:is('CompleteISpyLevel') then
    ISpyLevelCompleted()
  end
end

function OnISpyLevelComplete(m)
  if m:is('FinishISpyLevelComplete') then
    Screen:popLayer()
    ISpyLevelWidget():AcceptMessage(Message('ISpyLevelKeyFound'))
  elseif m:is('CompleteISpyLevel') then
    ISpyLevelCompleted()
  end
end
