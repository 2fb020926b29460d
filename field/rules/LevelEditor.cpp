// The level editor inside the field: the tools that paint squares, debris,
// bonus squares, checkpoints and receivers on the full 200 x 200 field, the
// editor's keys, its test play and the return from it.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "engine/GUIManager.h"
#include "engine/Layer.h"
#include "engine/MessageManager.h"
#include "fairy/Faerie.h"
#include "field/rules/FieldController.h"
#include "field/rules/GameField.h"
#include "field/rules/MiniSlider.h"
#include "field/rules/ViewControllers.h"
#include "foundation/Log.h"
#include "foundation/ResourceManager.h"
#include "foundation/SoundSystem.h"
#include "foundation/Values.h"
#include "foundation/Texture.h"
#include "platform/FileChoice.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "progress/GameInfo.h"

namespace {

// How far a square lies from a checkpoint's centre; a level file may put
// the centre anywhere an int reaches.
double CheckPointDistance(const CheckPoint& p, int column, int row)
{
    // Both numbers become double before the subtraction, because the difference of two extreme
    // ints would overflow.
    return std::hypot(double(column) - double(p.x), double(row) - double(p.y));
}

// Where the receivers' pictures of the levels are.
constexpr const char* kReceiverPictureFolder = "Textures\\Fields";

// Indexed by tool number, the same number EditorPress gets from a slot of the tool strip and
// ApplyTool switches on. Tools 16 and 17 have empty hints, which EditorDrag takes as nothing to
// show.
const char* const kToolHints[kEditorToolCount] = {
    "Set empty block", "Set level 1 wall", "Set level 2 wall", "Set level 3 wall", "Erase block",
    "Select energy source", "Add or edit check point", "Add or edit energy receiver", "Add new ryushka",
    "Edit ryushka", "Switch to save load menu", "Select set of chips for level", "Add Bonus on field",
    "Edit Bonus", "Add Ice", "Add Stone", "", ""};

// The receiver-time bar: x 770, y 60 to 560, 900 s over its 500 pixels.
constexpr int kTimeBarX = 770, kTimeBarBottom = 60, kTimeBarLength = 500;
// One pixel of the bar is 900 / 500 = 1.8 s, so the starting value of 300 s lies about 167 pixels
// above the bottom.
constexpr float kTimeBarSeconds = 900;


// Cells of a receiver not yet given entry sides open to the left, the right
// and the bottom (mask 7).
void OpenReceiverCells(EnergyReceiver& r)
{
    // The map is addressed for at most 5 x 5 cells. A cell with a bit set is left as it is, so a
    // resize keeps the sides already chosen.
    for (int i = 0; i < std::min(r.width, 5); ++i)
        for (int j = 0; j < std::min(r.height, 5); ++j)
            if (r.Map(i, j) == 0)
                r.Map(i, j) = 7;
}

bool InView(const Point& p)
{
    // The left and bottom edges belong to the view, the right and top edges do not.
    return p.x >= kViewLeft && p.x < kViewLeft + kViewWidth && p.y >= kViewBottom && p.y < kViewBottom + kViewHeight;
}

}  // namespace

// Looks through the editor's layers in the order listed and returns the first widget of that name.
// A layer that does not exist is passed over, and the result is null when none has the widget, so
// callers test it before use.
Widget* FindEditorWidget(const std::string& name)
{
    for (const char* layerName : {"EditorFiles", "EditorChips", "EditorReceivers", "EditorRectPicker"})
        if (Layer* layer = GUI.getLayer(layerName))
            if (Widget* w = layer->getWidget(name))
                return w;
    return nullptr;
}

const char* GameField::ToolHint(int tool)
{
    // A number outside the table gives an empty string and not null, so a caller may read the
    // first character without a test.
    return tool >= 0 && tool < kEditorToolCount ? kToolHints[tool] : "";
}

// The grid holds pointers to elements of squares, so it must be linked again after anything that
// adds, erases or replaces squares. Cells without a square are not reset here; whoever removes or
// shifts squares sets those to the sentinel first. When two squares share a cell, the one later in
// the list takes it.
void GameField::RelinkGrid(bool rebuildBorders)
{
    // A square outside the field stays in the list but gets no cell, which keeps the index within
    // the array.
    for (Square& s : squares)
        if (s.column >= 0 && s.row >= 0 && s.column < kMaxFieldSize && s.row < kMaxFieldSize)
            squareGrid[size_t(GridIndex(s.column, s.row))] = &s;
    if (rebuildBorders)
        BuildBorderTiles();
}

// Runs in a fixed order: stop what still moves, empty the grid and the lists, load, then deal
// chips and build borders for the full field. The editor mode is switched on near the end, when
// the field is complete.
void GameField::LoadLevelForEdit(const std::string& name)
{
    LoadEditorPictures();
    // A level still moving in, blocked for its start or ending would keep
    // the editor from taking presses: its movements and delayed messages end
    // here, and so does the block they would have lifted.
    KillFieldControllers();
    // The energy of the level left behind points into its squares, which
    // the load replaces.
    ResetEnergyPool();
    blockCount = 0;
    startMoveRunning = levelComplete = levelLost = levelOver = false;
    fieldAlpha = 1.0f;
    EndLevelTitle();
    ClearDecorations();
    editorReceiverTime = 300;
    receiverTimeDragging = false;
    width = height = kMaxFieldSize;
    // The cells are pointed at the sentinel before the squares go, so no cell is left pointing to
    // a destroyed square.
    squareGrid.fill(&sentinel);
    arrowGrid.fill(0);
    squares.clear();
    ClearReceivers();
    checkPoints.clear();
    LoadLevel(name);
    // Set once more, so that the editor works on the full field whatever size the load has put
    // here.
    width = height = kMaxFieldSize;
    // A new level shows its receivers in the pictures the writer names.
    if (receiverTextureName.empty()) {
        // The leading # marks a picture taken from the resource manager; ChangeReceiverTexture
        // looks at it before deleting the old texture.
        receiverTextureName = "#Receivers_1";
        receiverTexture = resourceManager.GetTexture(receiverTextureName, true);
    }
    // The bar shows the time of the last receiver in the list; a level without receivers keeps the
    // 300 set above.
    if (!receivers.empty())
        editorReceiverTime = receivers.back().time;
    DealLevelChips();
    BuildBorderTiles();
    selectedCheckPoint = selectedReceiver = -1;
    ResetLevelUi();
    editorMode = true;
    testPlay = false;
    pointerIdleDone = false;
    pointerIdleTime = 0;
    zLevelHintsLeft = 3;
    // This copy is what ReturnToEditor puts back; StartTestPlay replaces it with the squares as
    // they stand when play begins.
    squareCopy = squares;
    gameLog.Write("level " + name + " edit");
}

// Turns the receiver's place in the picture, counted in squares of 44 pixels, into texture
// coordinates. It has to run again whenever u, v, width, height or the texture changes.
void GameField::SetReceiverPicture(EnergyReceiver& r) const
{
    // The divisor is at least 1, and 256 stands in while there is no texture.
    const float W = receiverTexture ? float(std::max(1, receiverTexture->paddedWidth)) : 256.0f;
    const float H = receiverTexture ? float(std::max(1, receiverTexture->paddedHeight)) : 256.0f;
    r.texLeft = float(r.u * 44) / W;
    r.texRight = float((r.u + r.width) * 44) / W;
    // v counts down from the top of the picture while texture coordinates rise, hence the 1 minus.
    // With v 0, height 3 and H 256, the bottom is 1 - 132 / 256, about 0.48, and the top is 1.
    r.texBottom = 1.0f - float((r.v + r.height) * 44) / H;
    r.texTop = 1.0f - float(r.v * 44) / H;
}

// The new picture is loaded and, where needed, copied before anything of the field is touched. A
// cancelled choice, an unreadable picture or a failed copy therefore leaves the receivers with
// their old texture.
void GameField::ChangeReceiverTexture()
{
    if (!editorMode)
        return;
    const std::string folder = platform::NativePath(kReceiverPictureFolder);
    const std::string chosen = platform::ChooseFile("Картинка приёмников", folder, {"bmp", "png", "jpg", "tga"});
    if (chosen.empty())
        return;
    const std::string file = std::filesystem::path(chosen).filename().string();
    auto texture = std::make_unique<Texture>();
    if (!texture->LoadImage(chosen)) {
        gameLog.Write("Редактор: " + chosen + " не картинка, приёмники остаются прежними", "Red");
        return;
    }
    // The picture goes where the level file's name will find it.
    const std::string target = folder + "/" + file;
    // With an error code the comparison does not throw when the target is missing; it gives false
    // and the copy goes ahead. A picture chosen from the folder itself is the same file and is not
    // copied onto itself.
    std::error_code ec;
    if (!std::filesystem::equivalent(chosen, target, ec)) {
        platform::MakeDirectories(folder);
        if (!platform::DuplicateFile(chosen, target)) {
            gameLog.Write("Редактор: " + chosen + " не скопирован в " + folder, "Red");
            return;
        }
    }
    // A texture whose name begins with # came from the resource manager and is not deleted here;
    // one with a file name is. This must come before the pointer is overwritten.
    if (!receiverTextureName.empty() && receiverTextureName[0] != '#')
        delete receiverTexture;
    texture->linearFilter = true;
    texture->Upload(true);
    receiverTexture = texture.release();
    receiverTextureName = ".\\Textures\\Fields\\" + file;
    // The new picture may have another size, so the same squares of it lie at other texture
    // coordinates.
    for (EnergyReceiver& r : receivers)
        SetReceiverPicture(r);
}

// Empties the field but keeps the level's name, its chip kinds and the receivers' texture, so
// painting can go on at once.
void GameField::ClearLevel()
{
    ClearDecorations();
    width = height = kMaxFieldSize;
    squareGrid.fill(&sentinel);
    arrowGrid.fill(0);
    squares.clear();
    std::fill(std::begin(debrisLimit), std::end(debrisLimit), 0);
    std::fill(std::begin(debrisCount), std::end(debrisCount), 0);
    ClearReceivers();
    checkPoints.clear();
    hasEnergySource = false;
    DealLevelChips();
    BuildBorderTiles();
    selectedCheckPoint = selectedReceiver = -1;
    // Tool 13 would otherwise still measure its distance from a square that is gone.
    pickedBonusColumn = pickedBonusRow = -1;
    editorReceiverTime = 300;
}

// Returns the square already on the cell, unchanged, or appends a bare one. Callers check that the
// cell lies on the field. The reference holds only until squares is next added to or erased from.
Square& GameField::NewSquareAt(int column, int row)
{
    Square* s = At(column, row);
    if (IsSquare(s))
        return *s;
    Square made(column, row);
    made.chipKind = 0;
    made.pixelX = float(column * 44);
    made.pixelY = float(row * 44);
    made.UpdateAtlas();
    squares.push_back(made);
    // The list may have moved: every square enters the grid again.
    RelinkGrid(false);
    return squares.back();
}

// Does nothing on an empty cell. If a fixed square lay under a stone on the same cell, erasing the
// stone lets the relinking put the fixed one back into the grid.
void GameField::RemoveSquareAt(int column, int row)
{
    Square* s = At(column, row);
    if (!IsSquare(s))
        return;
    // Must be done by hand, as RelinkGrid writes just the cells that have a square.
    squareGrid[size_t(GridIndex(column, row))] = &sentinel;
    arrowGrid[size_t(GridIndex(column, row))] = 0;
    // s points into the vector, so its distance from the start is its index. The erase moves the
    // later squares down by one, and their grid pointers are wrong until the relinking.
    squares.erase(squares.begin() + (s - squares.data()));
    RelinkGrid(false);
}

// Makes the tool current and opens the window that some tools need. The answers come back later as
// messages to AcceptEditorMessage, such as GetRec for tool 7 and GetColors for tool 11.
void GameField::SelectTool(int tool)
{
    editorTool = tool;
    switch (tool) {
    case 7:
        if (Widget* w = FindEditorWidget("RecSelecter"))
            w->AcceptMessage(Message("Reset"));
        messageManager.putMessage(Message("RecSelecter"));
        break;
    case 8:
        messageManager.putMessage(Message("ShowEditorList"));
        // Once the list is asked for, the tool becomes 9, so the next presses on the field already
        // edit decorations.
        editorTool = 9;
        break;
    case 10:
        FillEditorFileList();
        messageManager.putMessage(Message("ShowEditorFileList"));
        break;
    case 11:
        if (Widget* w = FindEditorWidget("ChipSelecter")) {
            // The chooser is emptied first and then given the level's present kinds; otherwise
            // they would be added to those of an earlier opening.
            w->AcceptMessage(Message("Clear"));
            for (int k = 0; k < chipKindCount; ++k)
                w->AcceptMessage(Message("AddItem", chipKinds[k]));
        }
        messageManager.putMessage(Message("ShowChipSelecter"));
        break;
    case 12:
        // With no kind chosen, the next press of tool 12 picks one from the table instead of
        // placing a bonus.
        chosenBonusKind = -1;
        break;
    default:
        break;
    }
}

bool GameField::PressReceiverTimeSlider(const Point& point)
{
    // The area is a little larger than the bar, so its ends are easy to hit; the surplus is
    // clamped away when the time is worked out.
    if (point.x < 762 || point.x > 777 || point.y < 56 || point.y > 563)
        return false;
    receiverTimeDragging = true;
    SetReceiverTimeFromSlider(point);
    return true;
}

void GameField::SetReceiverTimeFromSlider(const Point& point)
{
    // A press at y 310 gives offset 250 and so 450 s; anything below 60 gives 0 and anything above
    // 560 gives 900.
    const int offset = std::clamp(point.y - kTimeBarBottom, 0, kTimeBarLength);
    editorReceiverTime = float(offset) / float(kTimeBarLength) * kTimeBarSeconds;
    // One time holds for all receivers, also for those placed later, which take
    // editorReceiverTime.
    for (EnergyReceiver& r : receivers)
        r.time = editorReceiverTime;
}

// The press goes to the first taker: the time bar, the sliders of the selected decoration, the
// tool strip below the view, then the field. Only a press on the field starts a drag.
void GameField::EditorPress(const Point& point)
{
    if (PressReceiverTimeSlider(point))
        return;
    if (editorTool == 9 && selectedDecoration) {
        // Both sliders see the press.
        const bool turned = rotationSlider.MouseDown(point);
        const bool scaled = scaleSlider.MouseDown(point);
        if (turned || scaled) {
            ApplyDecorationSliders();
            return;
        }
    }
    if (!InView(point)) {
        // The strip has 792 / 44 = 18 slots, one for each tool; x 100, for example, is tool 2.
        if (point.y < kViewBottom && point.x < 792)
            SelectTool(point.x / 44);
        return;
    }
    int column = 0, row = 0;
    ScreenToSquare(point, column, row);
    editorDragging = true;
    // The drag cell is the reference for moving and resizing; the paint cell keeps EditorDrag from
    // painting the pressed square a second time.
    dragColumn = lastPaintColumn = column;
    dragRow = lastPaintRow = row;
    dragPoint = point;
    ApplyTool(editorTool, column, row, point);
    RelinkGrid(false);
}

// Does one step of a tool on one cell. A press runs it once, and for the painting tools EditorDrag
// runs it again on each new cell. Cells off the field are ignored, so callers need not check them.
void GameField::ApplyTool(int tool, int column, int row, const Point& point)
{
    if (column < 0 || row < 0 || column >= kMaxFieldSize || row >= kMaxFieldSize)
        return;
    Square* at = At(column, row);
    const bool exists = IsSquare(at);
    // A square without a bonus. The wall, debris, ice and stone tools use this so as not to paint
    // over a bonus.
    const bool plain = exists && at->bonusKind < 0;
    switch (tool) {
    case 5:
        energySourceColumn = column;
        energySourceRow = row;
        hasEnergySource = true;
        // The source is placed once and the tool falls back to 0, so dragging on paints empty
        // blocks. The parameter is still 5 below, which is why the earth level is chosen by it and
        // comes out as 0.
        editorTool = 0;
        [[fallthrough]];
    case 0:
    case 1:
    case 2:
    case 3:
        if (!exists || plain) {
            Square& s = NewSquareAt(column, row);
            s.earthLevel = tool == 5 ? 0 : tool;
            s.ice = 0;
            s.stone = 0;
            s.startsWithDebris = 0;
        }
        break;
    case 4:
        RemoveSquareAt(column, row);
        break;
    case 17:
        // A cell with a square is left alone; the arrow mark is set by hand just where there is
        // none.
        if (!exists)
            arrowGrid[size_t(GridIndex(column, row))] = 1;
        break;
    case 16:
        // In this low strip a press changes how much debris the column may get instead of
        // painting. The right half of a slot adds one and the left half takes one away, not below
        // 0. With the camera at 0, x 70 is column 1 with remainder 26, so its limit rises.
        if (point.y >= 45 && point.y <= 64) {
            const int c = int((point.x + cameraX) / 44);
            if (c >= 0 && c < kMaxFieldSize) {
                // A level file may hold any limit.
                if (point.x % 44 > 21)
                    debrisLimit[c] = SaturatingAdd(debrisLimit[c], 1);
                else
                    debrisLimit[c] = std::max(0, SaturatingAdd(debrisLimit[c], -1));
            }
        } else if (!exists || plain) {
            Square& s = NewSquareAt(column, row);
            s.earthLevel = 0;
            s.ice = 0;
            s.stone = 0;
            s.startsWithDebris = 1;
        }
        break;
    case 14:
        // Ice and stone exclude each other: each tool clears what the other has set.
        if (plain && !at->fixed) {
            at->ice = 1;
            at->stone = 0;
        }
        break;
    case 15:
        if (!exists || at->fixed) {
            // A fixed square stays in the list; the grid points to the stone.
            Square made(column, row);
            made.chipKind = 0;
            made.pixelX = float(column * 44);
            made.pixelY = float(row * 44);
            made.stone = 1;
            made.fixed = 1;
            made.ice = 0;
            made.UpdateAtlas();
            // This may move the list, after which the pointer taken at the top is no longer valid;
            // nothing below reads it.
            squares.push_back(made);
            RelinkGrid(false);
        } else if (plain) {
            at->stone = 1;
            at->earthLevel = 1;
            at->ice = 0;
        }
        break;
    case 12:
        // The tool takes two presses: the first picks a kind from the table, the second places it
        // and passes on to tool 13. In the table, x 440 and y 270 give row 2 and column 1, so kind
        // 2 + 4 = 6.
        if (chosenBonusKind >= 0) {
            Square& s = NewSquareAt(column, row);
            s.earthLevel = 0;
            s.fixed = 1;
            s.bonusKind = chosenBonusKind;
            s.bonusValue = chosenBonusValue;
            chosenBonusKind = -1;
            editorTool = 13;
        } else if (point.x >= 336 && point.x < 336 + 2 * 96 && point.y >= 64 && point.y <= 427) {
            // Two columns of four kinds are drawn; beside them is no kind.
            chosenBonusKind = (point.y - 64) / 96 + (point.x - 336) / 96 * 4;
            chosenBonusValue = 2;
        }
        break;
    case 13:
        // A press on a bonus lifts it off its square, and EditorRelease sets it down where the
        // button is let go. A press elsewhere sets the range of the bonus at the remembered cell.
        if (exists && at->bonusKind >= 0) {
            chosenBonusKind = at->bonusKind;
            chosenBonusValue = at->bonusValue;
            pickedBonusColumn = column;
            pickedBonusRow = row;
            at->fixed = 0;
            at->bonusKind = -1;
        } else if (pickedBonusColumn >= 0) {
            // The larger of the two distances counts: from (10, 10) to (13, 12) the value is 3. A
            // distance of 0 is ignored, so the value stays at least 1.
            const int reach = std::max(std::abs(column - pickedBonusColumn), std::abs(row - pickedBonusRow));
            Square* picked = At(pickedBonusColumn, pickedBonusRow);
            if (reach > 0 && IsSquare(picked))
                picked->bonusValue = reach;
        }
        break;
    case 6: {
        // There is no break in the search, so among overlapping check points the last in the list
        // is selected.
        selectedCheckPoint = -1;
        for (size_t i = 0; i < checkPoints.size(); ++i) {
            const CheckPoint& p = checkPoints[i];
            if (CheckPointDistance(p, column, row) <= double(p.r))
                selectedCheckPoint = int(i);
        }
        // Decides what the drag does: a check point that was hit is moved, while a new one, made
        // below with radius 3, has its radius drawn out.
        dragInsideCheckPoint = selectedCheckPoint >= 0;
        if (selectedCheckPoint < 0) {
            checkPoints.push_back(CheckPoint{column, row, 3});
            selectedCheckPoint = int(checkPoints.size()) - 1;
        }
        break;
    }
    case 9: {
        const int at = DecorationAt(point);
        if (at >= 0) {
            selectedDecoration = decorations[size_t(at)];
            PlaceDecorationSliders();
        }
        break;
    }
    case 7: {
        selectedReceiver = -1;
        for (size_t i = 0; i < receivers.size(); ++i)
            if (receivers[i].Contains(column, row))
                selectedReceiver = int(i);
        if (selectedReceiver >= 0) {
            EnergyReceiver& r = receivers[size_t(selectedReceiver)];
            // The picker is given the texture, the square size and this field; its answer arrives
            // as RectGetterOk.
            if (Widget* w = FindEditorWidget("TextureRectGetter")) {
                Message texture("SetTexture", receiverTextureName);
                w->AcceptMessage(texture);
                w->AcceptMessage(Message("SetSqSize", 44));
                Message owner("SetGameField", name);
                owner.getVariables().setWidget("field", this);
                w->AcceptMessage(owner);
            }
            messageManager.putMessage(Message("RunTextureRectGetter"));
            // The picker answers after the release has let the selection go.
            pickerReceiver = selectedReceiver;
            // A press within 8 pixels of an outer edge toggles that side's
            // entry bit of the pressed cell's map.
            const float fx = float(point.x) + cameraX, fy = float(point.y - kViewBottom) + cameraY;
            // The left and right sides are tried first, so a press in a corner counts for them.
            // For a receiver at column 10 the left edge is at 440, and a press at 445 toggles bit
            // 1.
            int bit = 0;
            if (column == r.x && fx - float(r.x * 44) < 8)
                bit = 1;
            else if (column == r.x + r.width - 1 && float((r.x + r.width) * 44) - fx < 8)
                bit = 2;
            else if (row == r.y && fy - float(r.y * 44) < 8)
                bit = 4;
            else if (row == r.y + r.height - 1 && float((r.y + r.height) * 44) - fy < 8)
                bit = 8;
            // A cell outside the 5 x 5 map has no entry bits to toggle.
            if (bit && column - r.x < 5 && row - r.y < 5)
                r.Map(column - r.x, row - r.y) ^= uint8_t(bit);
        } else if (chosenReceiverKind >= 0) {
            EnergyReceiver r;
            r.x = column;
            r.y = row;
            r.width = r.height = 3;
            // The kinds lie two to a row in the picture, each 3 x 3 squares: kind 3 starts at u 3,
            // v 3.
            r.u = 3 * (chosenReceiverKind % 2);
            r.v = 3 * (chosenReceiverKind / 2);
            r.time = editorReceiverTime;
            OpenReceiverCells(r);
            SetReceiverPicture(r);
            receivers.push_back(std::move(r));
            // One choice places one receiver; the next needs a new GetRec.
            chosenReceiverKind = -1;
        }
        // The last receiver takes its value from the distance between the pressed cell and the
        // cell one up and right of its corner. A receiver just placed gets the root of 1 + 1 +
        // 0.5, about 1.58, cut to 1.
        if (!receivers.empty()) {
            EnergyReceiver& last = receivers.back();
            const float dr = float(row - last.y - 1), dc = float(column - last.x - 1);
            last.cameraSens = int(std::sqrt(dr * dr + dc * dc + 0.5f));
        }
        break;
    }
    default:
        break;
    }
}

// Called for pointer moves with or without a drag. The time bar and the sliders come first and
// keep the move to themselves; then come the hints, and after them the work of a running drag.
void GameField::EditorDrag(const Point& point)
{
    if (receiverTimeDragging) {
        SetReceiverTimeFromSlider(point);
        return;
    }
    if (rotationSlider.dragging || scaleSlider.dragging) {
        rotationSlider.MouseMove(point);
        scaleSlider.MouseMove(point);
        ApplyDecorationSliders();
        return;
    }
    if (!editorDragging && editorTool == 9) {
        const int under = DecorationAt(point);
        // The hint appears on entering another decoration, and at most three times after a level
        // is loaded for editing.
        if (under != hoveredDecoration && under >= 0 && zLevelHintsLeft > 0) {
            --zLevelHintsLeft;
            toolHint = "Press keys 1..8 to select zLevel for ryushka";
            toolHintTime = 2.0f;
        }
        hoveredDecoration = under;
    }
    if (!InView(point)) {
        hoveredTool = point.y < kViewBottom && point.x < 792 ? point.x / 44 : -1;
        if (hoveredTool >= 0 && ToolHint(hoveredTool)[0]) {
            toolHint = ToolHint(hoveredTool);
            toolHintTime = 2.0f;
        }
    }
    if (!editorDragging)
        return;
    int column = 0, row = 0;
    ScreenToSquare(point, column, row);
    // Painting acts when the pointer enters a new cell, so small moves within one cell cost
    // nothing.
    if ((editorTool <= 4 || editorTool == 17) && (column != lastPaintColumn || row != lastPaintRow)) {
        lastPaintColumn = column;
        lastPaintRow = row;
        ApplyTool(editorTool, column, row, point);
        RelinkGrid(false);
    } else if (editorTool == 6 && selectedCheckPoint >= 0) {
        CheckPoint& p = checkPoints[size_t(selectedCheckPoint)];
        if (dragInsideCheckPoint) {
            // The shift is taken from the last cell and not from the first press, so each step is
            // added once. The sum is held within int, as a level file may give extreme positions.
            p.x = SaturatingAdd(p.x, column - dragColumn);
            p.y = SaturatingAdd(p.y, row - dragRow);
            dragColumn = column;
            dragRow = row;
        } else {
            // The radius reaches to the pointer's cell, cut to whole squares: from (10, 10) to
            // (13, 14) it is 5.
            p.r = int(CheckPointDistance(p, column, row));
        }
    } else if (editorTool == 13 && chosenBonusKind < 0 && pickedBonusColumn >= 0) {
        const int reach = std::max(std::abs(column - pickedBonusColumn), std::abs(row - pickedBonusRow));
        Square* picked = At(pickedBonusColumn, pickedBonusRow);
        if (reach > 0 && IsSquare(picked)) {
            picked->bonusValue = reach;
            chosenBonusValue = reach;
        }
    } else if (editorTool == 7 && selectedReceiver >= 0) {
        EnergyReceiver& r = receivers[size_t(selectedReceiver)];
        const int dc = column - dragColumn, dr = row - dragRow;
        // The cell held decides the action: the right column changes the width, the top row the
        // height, any other cell moves the receiver. Sizes stay within 1 to 5, the reach of the
        // entry map.
        if (dragColumn == r.x + r.width - 1 && dc != 0) {
            r.width = std::clamp(r.width + dc, 1, 5);
            OpenReceiverCells(r);
            SetReceiverPicture(r);
        } else if (dragRow == r.y + r.height - 1 && dr != 0) {
            r.height = std::clamp(r.height + dr, 1, 5);
            OpenReceiverCells(r);
            SetReceiverPicture(r);
        } else {
            // The upper bound subtracts the size, so a moved receiver stays on the field with all
            // its cells.
            r.x = std::clamp(r.x + dc, 0, kMaxFieldSize - r.width);
            r.y = std::clamp(r.y + dr, 0, kMaxFieldSize - r.height);
        }
        // Moving the reference cell along keeps a held edge under the pointer for the next step.
        dragColumn = column;
        dragRow = row;
    } else if (editorTool == 9 && selectedDecoration) {
        MoveSelectedDecoration(point.x - dragPoint.x, point.y - dragPoint.y);
        // The next move is measured from here; without this the whole way would be added again
        // each time.
        dragPoint = point;
    }
}

void GameField::EditorRelease(const Point& point)
{
    rotationSlider.MouseUp();
    scaleSlider.MouseUp();
    receiverTimeDragging = false;
    editorDragging = false;
    // The selections end with the press, but pickerReceiver stays for the picker's later answer.
    selectedCheckPoint = selectedReceiver = -1;
    // Sets down the bonus that a press of tool 13 has lifted. A release outside the view leaves it
    // in hand until a release inside; one in the view but off the field drops it.
    if (editorTool == 13 && chosenBonusKind >= 0 && InView(point)) {
        int column = 0, row = 0;
        ScreenToSquare(point, column, row);
        if (column >= 0 && row >= 0 && column < kMaxFieldSize && row < kMaxFieldSize) {
            Square& s = NewSquareAt(column, row);
            s.fixed = 1;
            s.bonusKind = chosenBonusKind;
            s.bonusValue = chosenBonusValue;
            RelinkGrid(false);
        }
        chosenBonusKind = -1;
    }
}

// Undoes one thing per press. On a square that is not fixed, debris, stone or ice goes first
// whatever the tool; then the current tool removes its own object, and otherwise the square itself
// is taken down.
void GameField::EditorRightPress(const Point& point)
{
    if (!InView(point))
        return;
    int column = 0, row = 0;
    ScreenToSquare(point, column, row);
    if (column < 0 || row < 0 || column >= kMaxFieldSize || row >= kMaxFieldSize)
        return;
    Square* s = At(column, row);
    const bool exists = IsSquare(s);
    if (editorTool == 17 && !exists)
        arrowGrid[size_t(GridIndex(column, row))] = 0;
    if (exists && !s->fixed) {
        if (s->startsWithDebris) {
            s->startsWithDebris = 0;
            return;
        }
        if (s->stone) {
            s->stone = 0;
            return;
        }
        if (s->ice > 0) {
            s->ice = 0;
            return;
        }
    }
    const auto holds = [&](const CheckPoint& p) {
        return CheckPointDistance(p, column, row) <= double(p.r);
    };
    if (editorTool == 6) {
        // Searches from the end, so of overlapping check points the one that a left press would
        // select is removed.
        const auto it = std::find_if(checkPoints.rbegin(), checkPoints.rend(), holds);
        // base() points one past the element of a reverse iterator, hence the step on before it is
        // converted for erase.
        if (it != checkPoints.rend())
            checkPoints.erase(std::next(it).base());
        return;
    }
    if (editorTool == 16 && exists && s->startsWithDebris) {
        s->startsWithDebris = 0;
        return;
    }
    if (editorTool == 7) {
        // Counts down to 0 without letting the unsigned index pass below it, and removes the last
        // matching receiver alone.
        for (size_t i = receivers.size(); i-- > 0;)
            if (receivers[i].Contains(column, row)) {
                receivers.erase(receivers.begin() + long(i));
                break;
            }
        return;
    }
    if (editorTool == 9) {
        const int at = DecorationAt(point);
        if (at >= 0)
            RemoveDecoration(decorations[size_t(at)]);
        return;
    }
    if (!exists)
        return;
    // The bonus goes first and its square stays. After that each press lowers the wall by one, and
    // at level 0 the square goes: a level 2 wall is gone with the third press.
    if (s->bonusKind >= 0) {
        s->bonusKind = -1;
        s->fixed = 0;
        pickedBonusColumn = pickedBonusRow = -1;
        RelinkGrid(false);
    } else if (s->earthLevel > 0) {
        --s->earthLevel;
    } else {
        RemoveSquareAt(column, row);
    }
}

void GameField::TrimLowMargins()
{
    // Looks for the lowest used column and row among the first ten; where none is found the start
    // value 10 stands.
    int c0 = 10, r0 = 10;
    for (const Square& s : squares) {
        if (s.column >= 0 && s.column < 10)
            c0 = std::min(c0, s.column);
        if (s.row >= 0 && s.row < 10)
            r0 = std::min(r0, s.row);
    }
    if (c0 < 2 && r0 < 2)
        return;
    // The lowest column and row are to land on 1, leaving a margin of one cell. With the lowest
    // column 4 the shift is 3; with 0 it is -1 and the squares move up by one.
    const int dc = c0 - 1, dr = r0 - 1;
    // The old cells are cleared before the relinking, or those left by the shifted squares would
    // still point to them.
    for (int c = 0; c < std::min(width + 3, kGridSize); ++c)
        for (int r = 0; r < std::min(height + 3, kGridSize); ++r)
            squareGrid[size_t(c * kGridSize + r)] = &sentinel;
    for (Square& s : squares) {
        s.column -= dc;
        s.row -= dr;
        s.pixelX -= float(dc * 44);
        s.pixelY -= float(dr * 44);
    }
    if (hasEnergySource) {
        energySourceColumn -= dc;
        energySourceRow -= dr;
    }
    RelinkGrid(false);
    BuildBorderTiles();
}

// Plays the level as it stands in the editor. It refuses, with a message, unless there is exactly
// one receiver, and returns false before anything has been changed.
bool GameField::StartTestPlay()
{
    if (receivers.size() != 1) {
        platform::ShowErrorMessageBox("Внимание!", receivers.empty() ? "На поле нет ни одного приёмника энергии!"
                                                                     : "На поле больше, чем один приёмник энергии!");
        gameLog.Write(receivers.empty() ? "Пробная игра: нет приёмника энергии"
                                        : "Пробная игра: больше одного приёмника энергии",
                      "Red");
        return false;
    }
    for (PanelButtonRecord& b : panelButtons)
        b.state = 256;
    // The squares as edited, before the deal gives them chips of play.
    squareCopy = squares;
    ResetEnergy(false);
    DealLevelChips();
    ResetSquareLogCounters();
    ResetLevelStatistics();
    int maxColumn = 0, maxRow = 0;
    for (const Square& s : squares) {
        // Every cell with a square is marked, besides those marked by hand with tool 17.
        arrowGrid[size_t(GridIndex(s.column, s.row))] = 1;
        maxColumn = std::max(maxColumn, s.column);
        maxRow = std::max(maxRow, s.row);
    }
    // Counts from 0 and leaves one free column beyond the last: with the last square in column 11
    // the width is 13.
    width = maxColumn + 2;
    height = maxRow + 2;
    ComputeUsedBounds();
    BuildBorderTiles();
    ResetLevelUi();
    editorMode = false;
    PrepareTrialPlay();
    levelComplete = levelLost = levelOver = false;
    playStarted = false;
    KillController("FieldMover");
    StartController<MoveFieldOnStart>(this);
    gameLog.Write("level " + levelName + " test play");
    return true;
}

// Shared by test play and the demonstration: counts the debris, chooses the energy colours and
// builds the receivers' distance maps on squares that are already in place.
void GameField::PrepareTrialPlay()
{
    std::fill(std::begin(debrisCount), std::end(debrisCount), 0);
    // The counts are made anew from the squares, so those of an earlier play do not add up. The
    // column is checked because it serves as an index.
    for (const Square& s : squares)
        if (s.startsWithDebris && s.column >= 0 && s.column < kMaxFieldSize)
            ++debrisCount[s.column];
    ChooseEnergyColors();
    if (!testPlay) {
        DealLevelChips();
        ResetEnergy(false);
        // Marks the play as a trial, which the c key and ReturnToEditor check for.
        testPlay = true;
    }
    BuildReceiverDistanceMaps();
    if (gameInfo.getLevel() == 0) {
        firstLevelDemo = true;
        SetupFirstLevelDemo();
    }
}

void GameField::StartDemoLevel()
{
    const std::vector<std::string> names = LevelNames();
    if (names.empty()) {
        gameLog.Write("Демонстрация: в level.xml нет ни одного уровня", "Red");
        return;
    }
    // The remainder is taken here too, as the list is read anew and may be shorter than at the
    // last call. With three levels the order is 0, 1, 2 and 0 again.
    const std::string name = names[demoLevelIndex % names.size()];
    demoLevelIndex = (demoLevelIndex + 1) % names.size();
    // Whatever still runs on the squares being replaced goes first, and the
    // energy that points into them.
    KillFieldControllers();
    ResetEnergyPool();
    squareGrid.fill(&sentinel);
    LoadLevel(name);
    for (PanelButtonRecord& b : panelButtons)
        b.state = 256;
    ResetEnergy(false);
    DealLevelChips();
    BuildBorderTiles();
    ResetLevelUi();
    editorMode = false;
    // Lets ReturnToEditor bring back the squares of this level after the demonstration.
    squareCopy = squares;
    PrepareTrialPlay();
    gameLog.Write("level " + name + " demo");
}

// Ends the play and restores the squares from squareCopy, so chips and damage of the play do not
// reach the edited level.
void GameField::ReturnToEditor()
{
    soundSystem.StopTrack("TimeOut");
    KillFieldControllers();
    ResetLevelUi();
    KillController("ShowMaybeMove");
    fieldAlpha = 1.0f;
    levelLost = levelComplete = startMoveRunning = false;
    levelOver = false;
    selectedCheckPoint = -1;
    selectedDecoration = nullptr;
    faerie.Hide(true, false);
    editorReceiverTime = receivers.empty() ? 300.0f : receivers.back().time;
    width = height = kMaxFieldSize;
    editorMode = true;
    if (testPlay) {
        ResetEnergy(true);
        testPlay = false;
    }
    // The assignment replaces the squares the grid points to, so the cells go to the sentinel
    // first and are linked again after it. The chips and borders need the finished grid.
    squareGrid.fill(&sentinel);
    squares = squareCopy;
    // The energy of the test play pointed into the squares just replaced.
    ResetEnergyPool();
    RelinkGrid(false);
    DealLevelChips();
    BuildBorderTiles();
    for (EnergyReceiver& r : receivers)
        if (r.effects)
            r.effects->DetachAll();
    receiverActivating = false;
    gameLog.Write("level " + levelName + " back in the editor");
}

// Returns whether the key was used. The arrow keys come as negative numbers, -37 to -40, and so do
// not clash with characters.
bool GameField::HandleEditorKey(int key)
{
    if (key == 's') {
        // Writes under this fixed name, whatever level is open.
        SaveLevel("level_11");
    } else if (key == 'l') {
        BuildBorderTiles();
    } else if (key == 'b') {
        editorGrid = !editorGrid;
    } else if (key == -39 || key == -37) {
        MoveEditorCamera(key == -39 ? 1 : -1, 0);
    } else if (key == -38 || key == -40) {
        MoveEditorCamera(0, key == -38 ? 1 : -1);
    } else {
        return false;
    }
    return true;
}

// Painting relinks the grid without the borders; they are built once here, after the pointer has
// rested for half a second.
void GameField::UpdateEditorIdle(float dt)
{
    if (toolHintTime > 0)
        toolHintTime = std::max(0.0f, toolHintTime - dt);
    if (!editorMode || pointerIdleDone)
        return;
    pointerIdleTime += dt;
    if (pointerIdleTime > 0.5f) {
        RelinkGrid(true);
        pointerIdleDone = true;
        pointerIdleTime = 0;
    }
}

// Returns true when the message was dealt with. Some messages count just in editor mode, while
// LoadLevelForEdit must work outside it, since it is the way in.
bool GameField::AcceptEditorMessage(const Message& m)
{
    if (editorMode && m.is("KeyPress")) {
        const int key = StringToInt(m.data);
        // The decorations see every key of the editor, but just a used m ends the handling here;
        // other keys go on to the caller even if a decoration took them.
        if (HandleDecorationKey(key) && (key == 'm' || key == 'M'))
            return true;
    }
    if (m.is("RyushkaSelected")) {
        PlaceDecorationFromList();
        return true;
    }
    if (m.is("ChangeReceiverTextureFile")) {
        ChangeReceiverTexture();
        return true;
    }
    if (editorMode && m.is("ClearLevel")) {
        ClearLevel();
        return true;
    }
    if (editorMode && m.is("GetRec")) {
        if (Widget* w = FindEditorWidget("RecSelecter"))
            chosenReceiverKind = w->QueryState(Message("GetRec")).intParam;
        return true;
    }
    if (editorMode && m.is("RectGetterOk")) {
        // The receiver may have been removed while the picker was open, so its index is checked
        // against the list again.
        if (pickerReceiver >= 0 && pickerReceiver < int(receivers.size())) {
            VariableSet& v = const_cast<Message&>(m).getVariables();
            EnergyReceiver& r = receivers[size_t(pickerReceiver)];
            r.u = v.getInt("x");
            r.v = v.getInt("y");
            SetReceiverPicture(r);
        }
        pickerReceiver = -1;
        return true;
    }
    if (m.is("LoadLevelForEdit")) {
        LoadLevelForEdit(m.data);
        return true;
    }
    if (m.is("SaveLevel")) {
        SaveLevel(m.data);
        return true;
    }
    if (m.is("DeleteLevel")) {
        DeleteLevel(m.data);
        return true;
    }
    if (m.is("GetColors")) {
        if (Widget* w = FindEditorWidget("ChipSelecter")) {
            // Held between 0 and kChipKindLimit, so the loop cannot write past the array however
            // many items the chooser reports.
            const int count = std::min(w->QueryState(Message("GetNumItems")).intParam, kChipKindLimit);
            chipKindCount = std::max(0, count);
            for (int i = 0; i < chipKindCount; ++i)
                chipKinds[i] = w->QueryState(Message("GetItem", i)).intParam;
        }
        return true;
    }
    return false;
}

bool GameField::HandleEditorCheatKey(int key)
{
    if (key == 13 && editorMode) {
        TrimLowMargins();
        return true;
    }
    // The key counts as used even when StartTestPlay refuses to start.
    if (key == 'r' && !testPlay && editorMode) {
        StartTestPlay();
        return true;
    }
    // Switches the log view and reads the logs when it opens. It does not return, so the key is
    // reported as unused and can serve the caller as well.
    if (key == 'l') {
        logView = !logView;
        if (logView) {
            ReadLevelLogs(levelName);
            ReadBonusLog(levelName, "");
            // The tool uses are shown with the panel's small pictures of the
            // tools, whether or not this level's panel has them.
            for (size_t kind = 0; kind < editorToolIcons.size(); ++kind)
                if (!editorToolIcons[kind])
                    editorToolIcons[kind] =
                        resourceManager.GetTexture("#IBonus" + IntToString(int(kind) + 1) + "Small");
        }
    }
    // The demonstration sets testPlay too, so this key also leads from there to the editor.
    if (key == 'c' && testPlay && !editorMode) {
        ReturnToEditor();
        return true;
    }
    return false;
}
