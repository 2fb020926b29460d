#pragma once
// The match-3 field: one widget ("GameField" of the layer "GameLayer") that
// holds a whole level in play. It reads the level from level.xml, takes the
// player's chains, removes them through its timed field controllers, refills
// the columns, lets the energy flow from the source to the receiver, keeps
// the camera on the energy and decides whether the level is won or lost.
// Every grid is sized for the largest field (200 x 200 squares, with a
// margin of one cell) and lives in the object, so a level load allocates
// only its lists.
//
// Field coordinates: square (column, row) covers field pixels
// [44 column, 44 column + 44) x [44 row, 44 row + 44), row 0 at the bottom;
// the field is seen through the screen rectangle (0, 44, 800, 554) with the
// camera at its bottom-left corner.
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "engine/EffectList.h"
#include "engine/ScriptHandles.h"
#include "engine/Widget.h"
#include "field/rules/FieldConfig.h"
#include "field/rules/Square.h"
#include "foundation/SplinePath.h"
#include "widgets/DialogWindow.h"
#include "widgets/PanelButton.h"

class BinaryReader;
class BinaryWriter;
class FaerieJob;
class FieldController;
class FieldCreature;
class ParticleEffect;
struct EndSceneParts;
struct EndScenePartsDeleter {
    void operator()(EndSceneParts* parts) const;
};
class Ryushka;
struct EffectRecord;
class Texture;
class TextureBase;

constexpr int kMaxFieldSize = 200;
constexpr int kGridSize = 202;
constexpr int kSubGridSize = 2002;
constexpr int kEnergyPoolSize = 4000;
constexpr int kViewLeft = 0;
constexpr int kViewBottom = 44;
constexpr int kViewWidth = 800;
constexpr int kViewHeight = 554;
// Chip kinds a level may name (a file's own set, the editor's list).
constexpr int kChipKindLimit = 32;
// The move search's table: the window in view with a border of -1.
constexpr int kSearchTableSize = 50;

// A chain entry, a hinted square, a column and row of the field.
struct FieldCell {
    int32_t column = 0, row = 0;
    FieldCell() = default;
    FieldCell(int c, int r) : column(c), row(r) {}
    bool operator==(const FieldCell& o) const { return column == o.column && row == o.row; }
};
using Chain = std::vector<FieldCell>;

// The chains the move search found. Emptied without giving up the room of
// the chains it held: the search runs again whenever the field settles.
class ChainList {
public:
    using const_iterator = std::vector<Chain>::const_iterator;
    void clear() { count_ = 0; }
    void push_back(const Chain& chain)
    {
        if (count_ < chains_.size())
            chains_[count_] = chain;
        else
            chains_.push_back(chain);
        ++count_;
    }
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const Chain& operator[](size_t i) const { return chains_[i]; }
    const_iterator begin() const { return chains_.begin(); }
    const_iterator end() const { return chains_.begin() + std::ptrdiff_t(count_); }

private:
    std::vector<Chain> chains_;
    size_t count_ = 0;
};

struct PendingEnergy {
    int32_t subX = 0, subY = 0;
    float value = 0;
};

// One piece of the earth-transition table: texture window and rectangle
// relative to the lower-left square of a grid corner.
struct EarthPiece {
    float left, right, v0, v1;
    int x, y, width, height;
};

// One rotated tile of the walls around the field.
struct WallTile {
    float left, right, bottom, top;
    int x, y, width, height;
    int turn;
};

// One tool of the bonus panel.
struct BonusSlot {
    Texture* small = nullptr;
    Texture* filled = nullptr;
    Texture* active = nullptr;
    Texture* empty = nullptr;
    float highlight = 0;
    uint8_t hovered = 0;
    float charge = 0;
    float shownCharge = 0;
    uint8_t full = 0;
    int32_t x = 0, y = 42;
};

// A hand-placed tip of one level that waits for the energy to reach a place.
struct LevelTipRecord {
    int32_t kind = 0;
    bool byDistance = false;
    int32_t level = 0;
    int32_t column = 0, row = 0;
    float minDistance = 0, maxDistance = 0;
    float delay = 0;
    float timer = 0;
    bool pending = true;
};

// One use of a panel tool, played or read from a level log.
struct BonusLogRecord {
    int32_t kind = 0;  // 0 shovel, 1 bomb, 2 swap, 3 reshuffle
    int32_t x = 0, y = 0;
    int32_t x2 = 0, y2 = 0;  // the swap's second square
    bool taken = false;
    bool used = true;
};

// The level editor's widget of that name (file list, chip set, receiver
// pictures, rectangle picker) on one of the editor's layers; null without.
Widget* FindEditorWidget(const std::string& name);
constexpr int kEditorToolCount = 18;

// One step of the end-of-level scene.
struct EndStep {
    int32_t kind = 0;
    float progress = 0;
    float rate = 1.0f;
    Message message;
};

// A bonus square collected by the chip passes, drawn after them.
struct DeferredBonus {
    float x, y, z;
    int kind;
    float charge;
    float rayPhase;
    float raySpeed;
    int alpha;
    bool chip;
    float flashProgress;
};

// The texture slots of the current style.
struct StyleVisuals {
    Texture* slot[kStyleSlots] = {};
    Texture* background = nullptr;
    Texture* wallTiles = nullptr;
    Texture* earthPieces = nullptr;
    std::array<Color, 256> energyRamp{};
};

class GameField : public Widget {
public:
    GameField(const std::string& name, const TiXmlElement* element);
    ~GameField() override;

    // --- Widget ----------------------------------------------------------
    bool MouseDown(const Point& point) override;
    void MouseDoubleClick(const Point& point) override;
    void MouseUp(const Point& point) override;
    void MouseMove(const Point& point) override;
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;
    // The hit test covers the whole screen: every press is the field's to judge.
    bool HitTest(const Point&) const override { return true; }

    // --- Model accessors --------------------------------------------------
    static int GridIndex(int column, int row) { return (column + 1) * kGridSize + (row + 1); }
    // Within the energy sub-grid of the level in play (margin included).
    int SubIndex(int subX, int subY) const { return (subX + 1) * energyGridRows + (subY + 1); }
    bool InSubGrid(int subX, int subY) const
    {
        return subX >= -1 && subY >= -1 && subX <= energyGridColumns - 2 && subY <= energyGridRows - 2;
    }
    // The square at (column, row), the sentinel outside the grid or where no square is.
    Square* At(int column, int row) const;
    bool IsSquare(const Square* s) const { return s && s != &sentinel; }
    bool HasSquare(int column, int row) const { return IsSquare(At(column, row)); }
    void ScreenToSquare(const Point& point, int& column, int& row) const;
    // Grid indices (margin included) of the squares at least partly in view.
    void GetVisibleSquares(int& firstColumn, int& firstRow, int& columnCount, int& rowCount) const;
    bool IsChoosable(int column, int row, bool allowStone, bool allowDebris) const;
    bool HasSquareAtOffset(int column, int row, int offsetIndex, int rotation) const;
    void ComputeUsedBounds();
    int GetChainTier() const { return GetChainTier(int(chain.size())); }
    int GetChainTier(int length) const;
    bool InChain(int column, int row, int* index = nullptr) const;

    // --- Level file, construction --------------------------------------
    // Builds the named level; false when level.xml holds no level of that name.
    bool LoadLevel(const std::string& levelName);
    void BuildEarthPieces();
    void LoadChipColors();
    void LoadFieldStyles();
    void LoadPanelPositions();

    // --- Saved state (FieldState.cpp) ------------------------------------
    // The level in play in the saved-state layout; false, with nothing
    // written, in the editor.
    bool SaveState(BinaryWriter& out) const;
    // Restores the level the bytes describe; false, with the reason in the
    // log, for bytes that are not a whole state of an existing level, or
    // that were saved at another level than the player's (`otherLevel` is
    // then set). The field is then half restored: the caller starts the
    // level afresh.
    bool LoadState(BinaryReader& in, bool* otherLevel = nullptr);
    // "SaveState", "LoadState" and the cheat key "s" on files.
    void SaveStateToPlayerFile();
    void LoadStateFromPlayerFile();
    // True when written.
    bool SaveStateToFile(const std::string& path);
    // A field controller of one of the 25 kinds built to be restored; null for another name.
    FieldController* MakeRestoredController(const std::string& name);

    // --- Utility routines -------------------------------------------------
    void GetSearchWindow(int& firstColumn, int& firstRow, int& columnCount, int& rowCount) const;
    void CentreCameraX(float x);
    void CentreCameraY(float y);
    void RollScore(float dt);
    void UpdateReceiverActivation(float dt);
    void UpdateFirstLevelHelp(float dt);
    void ResetSquareLogCounters();
    void FillReceiverMap(EnergyReceiver& receiver);
    // The editor's camera moved by whole squares within the editor's field.
    void MoveEditorCamera(int dx, int dy);
    // In the editor, the pointer resting on a screen edge scrolls 20
    // squares a second that way.
    void ScrollAtEdges(float dt);

    // --- Level writer and level editor ----------------------------------------
    static const TiXmlElement* FindLevelElement(const TiXmlDocument& doc, const std::string& name);
    // The field's level as its Level element, trimmed to its squares.
    TiXmlElement BuildLevelElement(const std::string& name);
    // Writes the level into level.xml (replaced atomically); false, with the
    // file kept, when the file cannot be read whole or written.
    bool SaveLevel(const std::string& name);
    bool DeleteLevel(const std::string& name);
    std::vector<std::string> LevelNames() const;
    void FillEditorFileList();
    void LoadLevelForEdit(const std::string& name);
    void ClearLevel();
    void RelinkGrid(bool rebuildBorders);
    // Editor presses; false when the press is not the editor's.
    void EditorPress(const Point& point);
    void EditorRightPress(const Point& point);
    void EditorDrag(const Point& point);
    void EditorRelease(const Point& point);
    void SelectTool(int tool);
    static const char* ToolHint(int tool);
    void ApplyTool(int tool, int column, int row, const Point& point);
    Square& NewSquareAt(int column, int row);
    void RemoveSquareAt(int column, int row);
    void TrimLowMargins();
    bool StartTestPlay();
    void ReturnToEditor();
    // The next level of level.xml, in file order and round again, dealt and
    // running without its title, start flight or delayed messages.
    void StartDemoLevel();
    // What the test play and a demonstration level do once their level is
    // dealt: debris counts, colours, the one extra deal, distance maps and,
    // on the first level, its demonstration chain.
    void PrepareTrialPlay();
    // Editor keys after the cheat keys; true when the key was the editor's.
    bool HandleEditorKey(int key);
    bool PressReceiverTimeSlider(const Point& point);
    void SetReceiverTimeFromSlider(const Point& point);
    void UpdateEditorIdle(float dt);
    // The editor's messages; true when the message ends there.
    bool AcceptEditorMessage(const Message& message);
    // Enter, "r", "l" and "c" among the cheat keys; true when the key ends there.
    bool HandleEditorCheatKey(int key);
    // Digits and "m" with the decoration tool; true when the key was taken.
    bool HandleDecorationKey(int key);
    // Picks a picture for the receivers from the game's receiver pictures;
    // a cancelled choice or a file that is no picture changes nothing.
    void ChangeReceiverTexture();
    // The receiver's picture coordinates from its atlas cell and size.
    void SetReceiverPicture(EnergyReceiver& receiver) const;
    void AddDecoration(Ryushka* decoration);
    void RemoveDecoration(Ryushka* decoration);
    // The last decoration whose rectangle holds the screen point, -1 none.
    int DecorationAt(const Point& point) const;
    // The two sliders beside the selected decoration's rectangle.
    void PlaceDecorationSliders();
    void PlaceDecorationFromList();
    // The editor's pictures: the toolbar and the debris ruler, looked up
    // when the editor opens.
    void LoadEditorPictures();
    void DrawEditorArrowCells(int fc, int fr);
    void DrawEditorFieldOverlays(int fc, int fr);
    void DrawEditorScreenOverlays();
    void DrawEditorSliders();
    // The selected decoration's angle and scale from the two sliders.
    void ApplyDecorationSliders();
    void MoveSelectedDecoration(int dx, int dy);

    // --- Level logs ------------------------------------------------------------
    // Averages the front times of every log of the Log folder; answers how
    // many logs held the level.
    int ReadLevelLogs(const std::string& name);
    bool ReadLevelLog(const std::string& name, const std::string& file);
    void ReadBonusLog(const std::string& name, const std::string& file);
    // One use of a panel tool (used) or a slot filled (taken) in this play.
    void LogBonus(int kind, int x, int y, int x2, int y2, bool taken);

    // --- Chain input ----------------------------------------------------------
    void UpdateChain(float dt);
    void ResetChainWobble();

    // --- Frame update -------------------------------------------------------
    void HitTestBonusPanel(const Point& point);
    void UpdateBonusPanelHighlight(float dt);
    void UpdateBonusTooltip(float dt);
    // A chosen tool not used goes back: its slot is full again.
    void RestoreBonusSlot(int slot);

    // --- Messages -------------------------------------------------------------
    void OpenPauseMap();
    void ClosePauseMap();
    // Undoes "Pause" and closes the map at once: every start and restore of
    // a level runs.
    void RunFromPause();
    void EndMapGlow();
    void BlockField();
    void KillController(const std::string& name);
    void KillFieldControllers();
    // The level start of "StartLevel".
    void StartLevel();
    void StartNamedLevel(const std::string& name);
    // The fairy's tour from the energy to the receiver after the first chain.
    void ShowFirstLevelEnergyTour();
    // The fairy's pointing animation for a screen point: "HintLeft" or
    // "HintRight", "Down" or "Up" near the edges, then "_js".
    static std::string ChooseHintSide(int x, int y);

    // --- Removal, score -------------------------------------------------------
    void ApplyChain(const Chain& chain);
    void BreakSquare(int column, int row, float startValue, bool playSound);
    void AddScore(int points);
    void ExplodeAt(int column, int row, int radius, bool breakSquares, const std::string& sound,
                   const std::string& effect);

    // --- Outcome ----------------------------------------------------------------
    void OnLevelLost();
    void OnLevelComplete();
    void UpdateTimeBonus(float dt);
    void StartTimeBonus();
    void CancelBonus(int slot);
    void ResetLevelStatistics();
    void BuildEndOfLevelLines();
    void AccumulateFrontTime(float dt);

    // --- Refill and fall ------------------------------------------------------
    int RefillColumn(int column, bool useDelay, float startDelay);
    void DealLevelChips();

    // --- Energy -------------------------------------------------------------------
    void ResetEnergyPool();
    EnergyCell* AddEnergyCell(int subX, int subY);
    void SpawnEnergyCell(int subX, int subY, float value);
    void ReleaseEnergyCell(EnergyCell& cell);
    void UpdateEnergy(float dt);
    void ResetEnergy(bool keepEmpty);
    void ClearReceivers();
    void ClearEarthLevel(int column, int row);
    void EnergyBegin();
    // The cell on sub-cell (subX, subY): null for an open sub-cell, the
    // blocked cell where energy may not enter.
    EnergyCell* EnergyAt(int subX, int subY) const;
    void SetEnergyAt(int subX, int subY, EnergyCell* cell);

    // --- Camera -------------------------------------------------------------------
    void BuildReceiverDistanceMaps();
    void BuildPathDistanceMap();
    float ReceiverDistance(int column, int row) const;
    float PathDistance(int column, int row) const;
    void FollowCamera();
    bool AdjustCameraTarget(float& x, float& y) const;
    bool IsEmptyStrip(int column, int row, int stepColumn, int stepRow, int count) const;
    void SmoothCameraTarget(float dt);

    // --- Drawing (field/view) -------------------------------------------------
    void LoadStyleVisuals(int style);
    void LoadChipTextures();
    void ReleaseStyleTextures();
    void ChooseEnergyColors();
    void BuildBorderTiles();
    void DrawStyleBackground(float parallax);
    void DrawEnergy(float alphaScale, bool drawCells);
    void DrawEnergyGlow(float alpha);
    void DrawChips(int pass);
    // The ice over the chip whose square's corner is at (x, y): the cover
    // cell of "#Ice", 4 px wider on every side. Binds "#Ice".
    void DrawIceCover(float x, float y);
    void DrawChainHighlight(const Chain& chain);
    void DrawChainArrows(float alpha, float speed, const Chain& chain);
    void DrawStartPointer();
    void DrawFirstLevelHelp();
    void DrawDialogFrame(int x, int y, int width, int height);
    void DrawReceiver(const EnergyReceiver& receiver);
    void DrawBonusSquare(const DeferredBonus& entry);
    // Alpha a scaled by the field alpha.
    int FieldAlpha(int a) const;

    // --- Places that other parts of the game fill in ---------------------------
    // Bonuses, the move search and their controllers.
    void BuildBonusPanel();
    void ChargeBonus(int chipKind, int length);
    bool ClickBonus();
    void UseBonus1(int column, int row);
    void UseBonus2(int column, int row);
    void UseBonus3(int column1, int row1, int column2, int row2);
    // A press on a square while a panel tool is selected.
    void PressWithPanelTool(int column, int row, Square& square);
    void TriggerBonus(int column, int row, int kind);
    void FireStarBonus(int column, int row, int value);
    void FireHorizontalBonus(int column, int row, int value);
    void FireCrossBonus(int column, int row, int value);
    void FireVerticalBonus(int column, int row, int value);
    void FireRayBonus(int column, int row, int value, int direction);
    // The swap's press on a square (null: beyond the level's squares);
    // true when it was a valid pick that ends the press.
    bool PressWithSwap(int column, int row, Square* square);
    void UpdateBonusAccent(Square& square, float dt);
    void FindPossibleChains();
    void SearchChainsFrom(int i, int j, int firstColumn, int firstRow);
    void ExtendChain(int i, int j, int firstColumn, int firstRow, Chain& path);
    // Deals new kinds to the movable chips in view; false when no deal in
    // 21 gave a chain (nothing changes then).
    bool ReshuffleChips(float delay);
    // A kind of the level's chip set, drawn as a refill draws it (no debris).
    int NewChipKind();
    // The move search found no chain in view.
    bool NoPossibleChains() const;
    void UpdateMoveHint(float dt);
    void StartBonusChipLighter(int slot);
    void StartTimeUpText();
    void StartLongChainText(float x, float y, int variant);
    void StartToolInfoText(const std::string& textId);
    void DrawBonusIcon(int kind, float charge);
    // Tips and tutorials, the demonstration, the end scene and the displays.
    bool ShowFirstTimeTip(int kind, int column, int row, bool interruptChain, bool evenIfFairyShown);
    bool ShowNextTip();
    void UpdateLevelTip(float dt);
    bool ShowLevelTip(LevelTipRecord& record);
    static std::vector<LevelTipRecord> LevelTipTable();
    static std::string ChooseHintSideAt(float x, float y);
    // The visible square that best shows a feature (test 1 ice, 3 debris,
    // 4 stone, 6 bonus kind `key`, 7 a raised-earth corner), in grid indices.
    bool FindTipSquare(int test, int key, int& gridColumn, int& gridRow) const;
    bool FindTipSquareInset(int test, int key, int& gridColumn, int& gridRow) const;
    bool TipSquareSearch(int test, int key, int c0, int c1, int r0, int r1, int& gridColumn, int& gridRow) const;
    bool TipSquarePasses(int test, int key, int column, int row) const;
    // Places the fairy's pointing for screen point (px, py): her side preset
    // and the position that puts her wand on the point.
    std::string AimFaerie(float px, float py, float& targetX, float& targetY);
    bool ShowFirstLevelTip();
    // Queues the fairy's preset for a tip and answers its last job; without
    // one (a missing preset) the tip ends here and the field is freed.
    FaerieJob* QueueTipJobs(const std::string& preset);
    void ShowBonusTip(int slot);
    bool ShowDontShowHintConfirm();
    void DoReshuffleBonus();
    void NoMovesReshuffle();
    void AnimateFaerieHead(float dt);
    void ResetLevelUi();
    // The fairy's place at a level start (the first-time tips due then).
    void ShowLevelStartFairy();
    // A first-time tip is due at the start of the player's level.
    static bool StartTipDue();
    // The hint window's menu button and the display's level texts.
    void PrepareLevelStartDisplay();
    void ResetLevelTips();
    void SetupFirstLevelDemo();
    void UpdateFirstLevelDemo(float dt);
    void DrawFirstLevelOverlay();
    void CheckLevelEnd();
    void UpdateEndSequence(float dt);
    void ShowWiseTip();
    void UpdateSourceAccent(float dt);
    void UpdateReceiverArrow(float dt);
    void ResetReceiverArrow();
    template <class T>
    static float FindSplineParameter(const SplinePath<T>& spline, float value);
    // The field's own arrow, while it is shown; the first-level help box
    // shows one of its own with the At form.
    void DrawReceiverArrow();
    void DrawReceiverArrowAt(float x, float y, float angle, float alpha);
    void DrawReceiverActivation();
    void BuildPauseMap();
    void BuildMap();
    void DrawMapScreen();
    void DrawDisplay();
    void DrawEditorStatistics();
    void DrawEditorTimeBar();
    // The time bar's "mm:ss" of a receiver's time, whole minutes however many.
    static std::string EditorTimeText(float seconds);
    void UpdateBubbles(float dt);
    void ClearDecorations();
    // The decorations of a level's `Ryushki` element (none without one).
    void ReadDecorations(const TiXmlElement* ryushki);
    // Every decoration in list order, then the elements that made none.
    void WriteDecorations(TiXmlElement& ryushki) const;
    void UpdateDecorations(float dt);
    void DrawDecorations(int zFrom, int zTo);
    void StartLevelTitle();
    // A title still showing ends and is forgotten.
    void EndLevelTitle();
    void UpdateLevelTexts(float dt);
    void DrawLevelTexts();
    // The end scene's own steps (field/view/EndScene.cpp).
    void CreateEndScene();
    void ResetEndScene();
    void WakeReceiver();
    void BringStatistics();
    void OfferWiseTip();
    void AnnounceLostLife();
    // The tally shown with the end-of-level lines, its letters born around a shifted point.
    void LayOutStatistics(const Point& shift);
    void DrawStatistics();
    // A message for the game screen's script: it waits while the hint
    // window's layer still stands on top (fading out), which would get it.
    void PutScriptMessage(const Message& message);
    void FlushScriptMessages();
    void UpdateStyleAmbience(float dt);

    // --- Style ambience, display, map, tool targeting (field/view) --------------
    enum class StyleKind { Plain, Air, Water, DeepWater };
    StyleKind CurrentStyleKind() const;
    void MakeCreatures();
    void LoadStyleAmbience(const std::string& styleName);
    void LoadCausticFrames(const std::string& path);
    // A press on the field (screen point) speeds up the creatures near it.
    void PokeCreatures(const Point& point);
    struct GaugeBubble {
        float x = 0, y = 0, z = 0;
        int32_t size = 2;
        float wobble = 0, wobbleSpeed = 0;
        float angle = 0, angleSpeed = 0;
        float riseSpeed = 0;
        float alpha = 1;
    };
    void InitBubbles();
    void ResetBubble(GaugeBubble& bubble);
    // The share of the level's time left below which the gauge glows red.
    float GaugeWarningThreshold() const;
    float GaugeShare() const;
    void DrawTimeGauge(float share);
    void DrawBonusPanel();
    void DrawSwapFrames();
    void DrawTextureWipe(Texture* texture, float reveal, int alpha, int x, int y);
    // The book the display shows: the level's own, within the four books.
    int DisplayBook() const;
    struct MapQuad {
        int32_t left = 0, right = 0, bottom = 0, top = 0;
        float uL = 0, uR = 0, vB = 0, vT = 0;
    };
    struct MapGeometry {
        int columns = 0, rows = 0;
        float scale = 0, cell = 0, x0 = 0, y0 = 0;
    };
    MapGeometry ComputeMapGeometry() const;
    MapGeometry ComputeMapGeometry(int panelX, int panelY) const;
    void CoverMap(const MapGeometry& geometry, std::vector<uint8_t>& occupied, std::vector<MapQuad>& out,
                  bool screenUV);
    void DrawMapContents(int panelX, int panelY);
    void DrawMapQuads(const std::vector<MapQuad>& quads);
    // 0 up, 1 right, 2 down, 3 left: the source's neighbour nearest the receiver.
    int MapSourceDirection() const;
    void UpdateBonusTargeting();
    void UpdateBonusTargeting(const Point& pointer);
    // The square under a screen point (y up), past the field's edges included.
    void PointerSquare(const Point& pointer, int& column, int& row) const;

    // =========================================================================
    // State
    // =========================================================================
    // Mode
    bool editorMode = false;

    // Level editor
    int32_t editorTool = 0;
    int32_t hoveredTool = -1;
    std::string toolHint;
    float toolHintTime = 0;
    bool editorDragging = false;
    int32_t dragColumn = 0, dragRow = 0;
    Point dragPoint;
    int32_t lastPaintColumn = -1, lastPaintRow = -1;
    int32_t selectedCheckPoint = -1, selectedReceiver = -1;
    int32_t pickerReceiver = -1;  // the receiver whose picture the rectangle picker chooses
    bool dragInsideCheckPoint = false;
    int32_t chosenBonusKind = -1, chosenBonusValue = 2;
    int32_t pickedBonusColumn = -1, pickedBonusRow = -1;
    int32_t chosenReceiverKind = -1;
    Ryushka* selectedDecoration = nullptr;
    Texture* editPanelTexture = nullptr;  // owned: a picture file
    Texture* editLeftRightTexture = nullptr;
    std::array<Texture*, 4> editorToolIcons{};  // the tools' small pictures, by tool kind
    int32_t hoveredDecoration = -1;
    int32_t zLevelHintsLeft = 3;
    float editorReceiverTime = 300;
    bool receiverTimeDragging = false;
    bool testPlay = false;
    bool editorGrid = true;
    bool logView = false;
    std::vector<BonusLogRecord> bonusLog;
    size_t demoLevelIndex = 0;  // the next demonstration level
    float edgeScrollTime = 0;
    bool firstLevelDemo = false;

    // Level
    int32_t levelNumber = 0;
    std::string levelName;
    int32_t styleIndex = -1;
    // The level in play as level.xml held it: the file's root with that
    // level's element only (the whole file is read again for another
    // level). Empty until a level is loaded, and after the editor has
    // written the file.
    TiXmlDocument levelDocument;
    int32_t width = 0, height = 0;
    int32_t usedColumnFirst = 0, usedColumnEnd = 0, usedRowEnd = 0, usedRowFirst = 0;

    // Squares
    std::vector<Square> squares;
    std::vector<Square> squareCopy;
    Square sentinel;
    std::array<Square*, kGridSize * kGridSize> squareGrid{};
    std::array<uint8_t, kGridSize * kGridSize> arrowGrid{};

    // Chips
    int32_t chipKinds[32] = {};
    int32_t chipKindCount = 0;
    int32_t bonusOfChipKind[kChipKindLimit] = {};
    ChipColorTable chipColors;

    // Energy. The sub-grid holds a pool index + 1 where a cell lives (16
    // bits are enough for 4000 cells), kOpenSubCell where energy may enter
    // and kBlockedSubCell where it may not. Blocked is 0, so that the grid
    // starts blocked in pages the system has not yet handed out: only the
    // part a level touches becomes resident.
    static constexpr int16_t kOpenSubCell = -1;
    static constexpr int16_t kBlockedSubCell = 0;
    struct FreeDeleter {
        void operator()(void* p) const { std::free(p); }
    };
    std::array<EnergyCell, kEnergyPoolSize> energyCells{};
    std::array<int32_t, kEnergyPoolSize> energyFreeRing{};
    int32_t energyTakeHead = 0, energyReturnHead = 0, energyLiveCount = 0;
    // The level's sub-cells and a margin of one around them, made for the
    // level's own size when its energy is reset; null before.
    std::unique_ptr<int16_t[], FreeDeleter> energyGrid;
    int32_t energyGridColumns = 0, energyGridRows = 0;
    std::vector<PendingEnergy> pendingEnergy;
    int32_t energySourceColumn = 0, energySourceRow = 0;
    bool hasEnergySource = false;
    float energyFront = 0;
    EnergySettings energySettings;
    EnergyCell blockedCell;
    Square blockedCellSquare;
    int32_t energyLevel = 0;

    // Receivers, checkpoints, debris
    std::vector<EnergyReceiver> receivers;
    Texture* receiverTexture = nullptr;
    std::string receiverTextureName;
    std::vector<CheckPoint> checkPoints;
    int32_t debrisLimit[kMaxFieldSize] = {};
    int32_t debrisInLayout[kMaxFieldSize] = {};
    int32_t debrisCount[kMaxFieldSize] = {};

    // Decorations in level order (owned), and the decoration elements of
    // the level that made none, kept to be written back as they were.
    std::vector<Ryushka*> decorations;
    TiXmlElement unreadDecorations{"Ryushki"};

    // Controllers of this field, in the order of their construction.
    std::vector<FieldController*> controllers;

    // Chain input
    Chain chain;
    bool chainDragging = false;
    bool applyOnRelease = false;
    int32_t pressedColumn = -1, pressedRow = -1;
    int32_t blockCount = 0;
    int32_t selectedBonus = -1;
    int32_t lastSelectedBonus = -1;
    int32_t swapFirstColumn = -1, swapFirstRow = -1;
    std::string currentTip;
    Chain demoChain;
    float chainGlow = 0, chainGlowAlpha = 0;
    float clock = 0;
    float clock2 = 0;
    bool infoTextShowing = false;
    int32_t wrongTargetCount = 0;
    float maybeMoveIdleTime = 0;
    float pointerIdleTime = 0;
    bool pointerIdleDone = false;
    int32_t longChain1 = 0, longChain2 = 0, longChain3 = 0;

    // Counters
    int32_t levelScore = 0, totalScore = 0, shownScore = 0;
    int32_t longestChain = 0;
    float timeSinceChain = 0;
    bool noChainYet = true;
    float clearEarthSoundTime = 0;
    std::map<std::string, std::string> statistics;
    std::vector<std::string> endOfLevelLines;
    int32_t lastChargedSlot = 0;

    // Play flow
    bool playStarted = false;
    bool levelComplete = false, levelLost = false, levelOver = false;
    bool wiseTipPending = false;
    int32_t wiseTipIndex = 0;
    bool paused = false;
    bool searchPending = false;
    bool startMoveRunning = false;
    bool mapShown = false;
    float mapProgress = 0, mapDirection = 0;
    ScriptRef<EffectRecord> mapGlow;  // the map's book glow, held by mapEffects
    bool moverRunning = false;
    bool moveHintShowing = false;
    bool lineBonusRunning = false;
    bool timeWarningShown = false, timeOutPlaying = false;
    float timeOutPhase = 0;
    float energyVolume = 0, energyVolumeTarget = 0;
    int energyTrackVolume = -1;  // the volume last given to the energy track
    float confirmIdleTime = 0;
    bool dontShowConfirmAsked = false;
    float noMovesTime = 0;
    bool debrisTipWaiting = false;
    bool tipShownThisRound = false;
    float knockTimer = 1.0f;
    float slowPhase = 0;
    float fieldAlpha = 1.0f;
    float levelClock = 0;
    int32_t cachedLevel = 0;
    bool receiverActivating = false;
    float receiverActivation = -0.5f;
    int32_t helpState = 0;
    float helpProgress = 0, helpClock = 0;
    int32_t helpPulse = 0;
    float startCameraX = 0, startCameraY = 0;
    float demoClock = 0;  // the first-level demonstration's clock, advanced by the demonstration
    std::vector<LevelTipRecord> levelTips;
    int32_t faerieHeadState = 0;
    float faerieHeadTimer = 0;

    // Outcome and end scene
    std::vector<EndStep> endSteps;
    int32_t endStepIndex = -1;
    Point completeTextOffset;
    bool timeBonusRunning = false;
    float timeBonusTick = 0;
    bool statisticsShown = false;
    bool shrinkChips = false;
    bool screenDim = false;
    float screenDimAlpha = 0;
    bool cameraToReceiver = false;
    std::string endLoopTrack;  // the receiver's looping track of a won level
    bool levelCompleteShown = false, loseLifeShown = false;
    // The title, the tally, the lose-life words and the level-complete letters.
    std::unique_ptr<EndSceneParts, EndScenePartsDeleter> endScene;
    std::vector<Message> scriptMessages;  // waiting for the hint window's layer to go

    // Camera
    float cameraX = 0, cameraY = 0;
    std::vector<float> receiverDistance;  // kGridSize x kGridSize, -1 where not reached
    std::vector<float> pathDistance;
    FieldCell frontSquare, followedSquare;
    float frontDistance = -1;
    bool receiverNear = false;
    float cameraTargetX = 0, cameraTargetY = 0;
    float smoothedX = 0, smoothedY = 0;
    std::vector<Point> targetHistory;
    float targetSampleTimer = 0;

    // Tables loaded at construction
    FieldStyle styles[kStyleCount];
    PanelButtonRecord panelButtons[4];
    BorderSituations borderSituations;
    std::vector<EarthPiece> earthPieces[256];
    std::array<Texture*, 32> energyFrames{};  // of one group at a time
    int energyFramesGroup = -1;               // the group whose frames those are

    // Bonus panel
    std::vector<BonusSlot> bonusSlots;
    float bonusLight[4] = {};        // a slot's light while a chain of its colour is dragged
    bool bonusLighterOn[4] = {};     // a BonusChipLighter runs for the slot

    // Move search
    ChainList possibleChains;
    Chain searchPath;  // the walk of the search, its room kept
    std::array<std::array<int32_t, kSearchTableSize>, kSearchTableSize> searchTable{};
    std::array<std::array<int32_t, kSearchTableSize>, kSearchTableSize> reshuffleKinds{};
    std::vector<FieldCell> reshuffleMovable;
    int32_t searchWindowPixels[4] = {};  // left, bottom, width, height
    static constexpr int kMaxPathsPerStart = 64;
    static constexpr int kMaxStepsPerStart = 4096;
    int32_t searchPathsLeft = 0, searchStepsLeft = 0;
    bool searchTruncated = false;

    // Receiver arrow
    float arrowAlpha = 0, arrowDirection = -1;
    float arrowX = -1000, arrowY = -1000, arrowAngle = 0;
    bool arrowMoving = false;
    bool arrowShown = false;
    bool arrowTipPointing = false;  // the last first-time tip was not the arrow's own
    std::vector<Vec3> arrowHistory;
    float arrowSampleTimer = 0;
    SplinePath<float> arrowPathX, arrowPathY;
    SplinePath<float> arrowWalkX, arrowWalkY, arrowResampled;  // rebuilt each frame, their room kept
    float panelSelectHighlight = 0;
    FramedTextBox tooltip;
    float tooltipHoverTime = 0;

    // The field's own buttons and those of the map overlay.
    ButtonSet fieldButtons, mapButtons;

    // Views
    StyleVisuals style;
    std::vector<WallTile> wallTiles;
    std::vector<DeferredBonus> deferredBonuses;
    Texture* chipsTexture = nullptr;
    Texture* chipsShineTexture = nullptr;
    Texture* squareExternsTexture = nullptr;
    Texture* iceTexture = nullptr;
    Texture* breakingsTexture = nullptr;
    Texture* icePiecesTexture = nullptr;
    Texture* stonePiecesTexture = nullptr;
    Texture* debrisPiecesTexture = nullptr;
    Texture* energyPartTexture = nullptr;
    Texture* arrowsTexture = nullptr;
    Texture* rayTexture = nullptr;
    Texture* ringTexture = nullptr;
    Texture* receiverSymbols = nullptr;
    Texture* dialogFrameTexture = nullptr;
    Texture* pointerTexture = nullptr;
    Texture* mouseTexture = nullptr;
    std::string levelCompleteFont;
    float levelNameScale = 0;
    bool hasLevelNameScale = false;
    bool faerieUnderDisplay = false;
    SplinePath<float> helpAppearCurve;
    // Effect lists drawn at fixed points of the frame.
    EffectList effects1, effects2, effects3, effects4;
    EffectList fieldEffects;
    EffectList mapEffects;  // drawn on the map panel's book picture

    // Style ambience
    struct CreatureDeleter {
        void operator()(FieldCreature* creature) const;
    };
    std::vector<std::unique_ptr<FieldCreature, CreatureDeleter>> creatures;
    std::vector<FieldCreature*> creatureOrder;  // reused each frame for the depth sort
    std::array<std::unique_ptr<Texture>, 32> causticFrames;
    EffectList backgroundEffects;
    float parallaxX = 0, parallaxY = 0;
    float accentTimer = 0;
    bool accentBlocked = false;
    bool editorBackground = false;
    float bubbleTime = 0;

    // Display, time gauge, map
    std::string levelGroupName, levelNumberText, scoreLabel, scoreText;
    int32_t scoreTextValue = -1;
    std::string mapTitle;  // the map's heading, made with the level texts
    Texture *panelDown = nullptr, *panelUp = nullptr, *panelLeft = nullptr, *panelRight = nullptr;
    Texture *gaugeTube = nullptr, *gaugeFill = nullptr, *gaugeBubble = nullptr, *gaugeSurface = nullptr;
    Texture *gaugeGlow = nullptr, *gaugeFrame = nullptr;
    std::vector<GaugeBubble> gaugeBubbles;
    float displayedShare = 0, warningPhase = 0;
    Texture *receiverTreeGlow = nullptr, *receiverWaterfall = nullptr;
    std::array<Texture*, 5> receiverTree{};
    Texture *mapTexture = nullptr, *mapEarth = nullptr, *mapScope = nullptr, *mapSymbols = nullptr,
            *mapImages = nullptr;
    Texture* receiverArrowTexture = nullptr;
    std::vector<MapQuad> mapGround, mapEnergy, mapBorder;

private:
    void HandleCheatKey(int key);
    void SquarePass(float dt, bool& allStill, std::array<uint8_t, kMaxFieldSize>& refill,
                    std::vector<std::array<int, 3>>& bonusQueue);
    void UpdateSquareEnergy(Square& s, float dt, std::vector<std::array<int, 3>>& bonusQueue);
    void UpdateReceivers(float dt);
    void UpdateTimeWarnings(float dt);
    void PressSquare(int column, int row, Square& f);
    void PressChain(int column, int row, Square& f);
    void ReadLevelLayout(const TiXmlElement* level, int book);
    void ReadReceivers(const TiXmlElement* level, int book);
    void LoadFieldTextures();
    void LoadDisplayTextures();
    // The level group's energy frames, read when the group changes.
    void LoadEnergyFrames();
    Texture* EnergyFrame(int frame);
    void DrawEarthLayers(int fc, int fr, int nc, int nr);
    void DrawEdgeCorners(int fc, int fr);
    void DrawWallTiles();
    void DrawTransitions(int fc, int fr);
    void DrawControllers(int stage);

    std::vector<std::array<int, 3>> bonusQueue_;
    std::array<uint8_t, kMaxFieldSize> refillColumns_{};
};

// The one field once it is built (decorations and drawing reach it here).
extern GameField* gameField;

// Texture coordinates of 44-pixel cell k of an atlas (counted row by row
// from the top-left), inset by `inset` pixels on every side.
void GetCellUV(const Texture& texture, int k, int inset, float& left, float& right, float& bottom, float& top);

// Rings and lines of "#FramePiece" sprites that point out squares.
void DrawDottedFrame(float centreX, float centreY, float radius, float time);
void DrawDottedLine(int x0, int y0, int x1, int y1, float time);
void DrawDottedPolygon(const std::vector<Point>& points, float time);

// Bisection for the parameter t in [0, 1] at which the spline takes the
// value: within 1 of it, or the middle of the bracket after 16 halvings.
template <class T>
float GameField::FindSplineParameter(const SplinePath<T>& spline, float value)
{
    float lo = 0, hi = 1;
    for (int i = 0; i < 16; ++i) {
        const float mid = (lo + hi) / 2;
        const float atMid = spline.getGlobalFrame(mid) - value;
        if (std::fabs(atMid) < 1)
            return mid;
        const float atHi = spline.getGlobalFrame(hi) - value;
        if ((atMid >= 0) == (atHi >= 0))
            hi = mid;
        else
            lo = mid;
    }
    return (lo + hi) / 2;
}

// A group of a level log: hexadecimal digits from the last, upper case only;
// any other character adds nothing.
int HexToInt(const std::string& text);

// Registers the widget type "GameField".
void RegisterFieldTypes();
