#include "fuzz/ReaderEntries.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>

#include <tinyxml.h>

#include "books/Books.h"
#include "differences/BonusLevel.h"
#include "engine/Controller.h"
#include "engine/EffectObserver.h"
#include "engine/GUIManager.h"
#include "engine/KeyMap.h"
#include "engine/ParticleLibrary.h"
#include "engine/Shell.h"
#include "engine/SpawnPoints.h"
#include "engine/TypeRegistry.h"
#include "foundation/StartupFlags.h"
#include "foundation/XmlFile.h"
#include "fairy/FaerieAnimation.h"
#include "fairy/FaerieSkeleton.h"
#include "field/rules/BonusControllers.h"
#include "field/rules/FieldController.h"
#include "field/rules/GameField.h"
#include "field/rules/RemovalControllers.h"
#include "field/rules/TextControllers.h"
#include "field/rules/ViewControllers.h"
#include "field/view/Ryushka.h"
#include "field/view/RyushkaSelect.h"
#include "foundation/Animation.h"
#include "foundation/AseMesh.h"
#include "foundation/BigTexture.h"
#include "foundation/BinaryFields.h"
#include "foundation/BitmapFont.h"
#include "foundation/Image.h"
#include "foundation/ImageFile.h"
#include "foundation/Log.h"
#include "foundation/Mesh.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "foundation/Texture.h"
#include "hidden/ISpyScene.h"
#include "platform/MessageBox.h"
#include "platform/audio/SoundFile.h"
#include "platform/graphics/recording/RecordingDevice.h"
#include "progress/GameInfo.h"
#include "progress/Hints.h"
#include "progress/PlayerFile.h"
#include "progress/ProgressRules.h"
#include "screens/MenuAnimation.h"
#include "screens/MenuLights.h"
#include "screens/MoreGames.h"

namespace fs = std::filesystem;

namespace fuzz {
namespace {

std::string& Scratch()
{
    static std::string folder;
    return folder;
}

platform::RecordingDevice*& Recording()
{
    static platform::RecordingDevice* device = nullptr;
    return device;
}

void RemoveScratch()
{
    std::error_code ec;
    if (!Scratch().empty())
        fs::remove_all(Scratch(), ec);
}

// Puts the bytes into a new file of the scratch folder; answers its path.
std::string Put(const std::string& name, const uint8_t* data, size_t size)
{
    const std::string path = Scratch() + "/" + name;
    std::error_code ec;
    fs::remove(path, ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    return path;
}

// The input as an XML document, the way the resource files reach the
// element readers.
bool ParseXml(const uint8_t* data, size_t size, TiXmlDocument& doc)
{
    return LoadXmlFile(doc, Put("input.xml", data, size));
}

// Some readers change the working directory or the start-up flags; every
// feed starts from the same place.
class Restore {
public:
    Restore() = default;
    ~Restore()
    {
        if (::chdir(Scratch().c_str()) != 0)
            std::abort();
        UsePerUserFolder = false;
        DataFolder.clear();
    }
};

// ---- engine ---------------------------------------------------------------

void FeedSettings(const uint8_t* data, size_t size)
{
    Restore restore;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string name, value;
    ParseIniLine(text, name, value);
    ReadSettings(Put("input_settings.ini", data, size));
}

// Besides the load itself: the nesting the loader counts is never below the
// depth the parser reaches on the same text (where that depth is safe to
// reach), so no file hides its nesting from the check.
void FeedXml(const uint8_t* data, size_t size)
{
    TiXmlDocument doc;
    ParseXml(data, size, doc);
    if (XmlTreeDepth(&doc) > kMaxXmlDepth)
        std::abort();

    std::string text(reinterpret_cast<const char*>(data), size);
    const TiXmlEncoding encoding = PrepareXmlText(text, TIXML_ENCODING_UNKNOWN);
    const int counted = XmlNestingDepth(text, encoding, 2000);
    if (counted > 2000)
        return;
    text.append(16, '\0');
    TiXmlDocument raw;
    raw.Parse(text.c_str(), nullptr, encoding);
    if (XmlTreeDepth(&raw) > counted)
        std::abort();
}

void FeedLayers(const uint8_t* data, size_t size)
{
    GUI.LoadLayers(Put("input_layers.xml", data, size));
    GUI.Update(0.05f);
    GUI.Clear();
}

void FeedTexts(const uint8_t* data, size_t size)
{
    GUI.LoadText(Put("input_texts.xml", data, size));
    for (auto& entry : GUI.formattedTexts)
        (void)getGlobalString(entry.first);
    GUI.setText("name", "value");
    GUI.Clear();
}

// ---- foundation -----------------------------------------------------------

void FeedResources(const uint8_t* data, size_t size)
{
    resourceManager.LoadResourceFile(Put("input_resources.xml", data, size));
    std::set<std::string> groups;
    for (const auto& e : resourceManager.Textures())
        groups.insert(e.second.group);
    for (const auto& e : resourceManager.Textures2D())
        groups.insert(e.second.group);
    for (const auto& e : resourceManager.TextureSequences())
        groups.insert(e.second.group);
    for (const auto& e : resourceManager.BigTextures())
        groups.insert(e.second.group);
    for (const std::string& group : groups) {
        resourceManager.UploadGroup(group);
        resourceManager.ReleaseGroup(group);
    }
    for (const auto& e : resourceManager.Animations())
        if (FrameAnimation* animation = resourceManager.GetAnimation(e.first)) {
            animation->Update(0.1f);
            animation->Update(0.1f);
        }
    resourceManager.ReleaseAll();
    resourceManager.Clear();
    renderDevice.ReleaseFonts();
}

void FeedFont(const uint8_t* data, size_t size)
{
    Put("font/Fuzz.txt", data, size);
    BitmapFont font;
    font.Load("Fuzz", true, 1.0f);
    renderDevice.AddFont(font);
    renderDevice.BindFont("Fuzz");
    const std::string text = "Quarvel \xC0\xE1\xE2 #name# \xFF\x01";
    renderDevice.DrawText(10, 10, text);
    renderDevice.GetTextWidth(text, "Fuzz");
    std::vector<RenderDevice::CharacterSpan> spans;
    renderDevice.GetCharacterSpans(text, "Fuzz", spans);
    renderDevice.ReleaseFonts();
}

void LoadPicture(const std::string& path)
{
    Image image;
    if (Image::Load(image, path))
        Image::PadToPowerOfTwo(image);
    image.FreePixels();
    Image info;
    Image::ReadInfo(info, path);
}

void FeedPng(const uint8_t* data, size_t size) { LoadPicture(Put("picture.png", data, size)); }
void FeedJpeg(const uint8_t* data, size_t size) { LoadPicture(Put("picture.jpg", data, size)); }
void FeedTga(const uint8_t* data, size_t size) { LoadPicture(Put("picture.tga", data, size)); }

// A colour and alpha JPEG pair: the input is split in two halves at the
// first byte's share.
void FeedJpegPair(const uint8_t* data, size_t size)
{
    if (size < 1)
        return;
    const size_t split = 1 + (size - 1) * data[0] / 256;
    Put("pair_pb.jpg", data + 1, split - 1);
    Put("pair_pa.jpg", data + split, size - split);
    Restore restore;
    JpegPairMode = true;
    LoadPicture(Scratch() + "/pair.png");
    JpegPairMode = false;
}

void FeedGfxFileInfo(const uint8_t* data, size_t size)
{
    // The cache answers the sizes of pictures that are then read for real.
    gfxFileInfo.Load(Put("input_GfxFileInfo.xml", data, size));
    for (const char* name : {"pics\\a.png", "pics\\b.tga", "pics\\c.jpg", "pics\\none.png"}) {
        std::unique_ptr<Texture> texture(resourceManager.GetTexture(name));
        Image info;
        Image::ReadInfo(info, name);
    }
    gfxFileInfo.Clear();
}

// Every top-level element of the input (as a resource section holds them)
// goes to the element reader; what it made is used.
template <typename Make, typename Use>
void ForEachElement(const uint8_t* data, size_t size, Make make, Use use)
{
    TiXmlDocument doc;
    if (!ParseXml(data, size, doc))
        return;
    for (const TiXmlElement* e = doc.RootElement(); e; e = e->NextSiblingElement())
        if (auto made = make(e))
            use(*made);
}

void FeedAnimation(const uint8_t* data, size_t size)
{
    ForEachElement(data, size, ReadFrameAnimation, [](FrameAnimation& animation) {
        for (int i = 0; i < 4; ++i)
            animation.Update(0.3f);
        animation.SetFrame(animation.last + 1);
        animation.SetFrame(animation.first - 1);
        animation.Bind();
        animation.Draw(Point(10, 10));
    });
}

void FeedBigTexture(const uint8_t* data, size_t size)
{
    ForEachElement(data, size, ReadBigTexture, [](BigTexture& texture) {
        texture.Load(texture.path);
        texture.Upload();
        texture.Draw(Point(0, 0));
        texture.Release();
    });
}

void DrawAse(AseMesh& mesh)
{
    mesh.Draw(0.0f);
    mesh.Draw(0.5f);
    mesh.Draw(1.0f);
}

void FeedAse(const uint8_t* data, size_t size)
{
    const std::string text = Put("mesh.ase", data, size);
    std::error_code ec;
    fs::remove(AseMesh::CachePath(text), ec);
    AseMesh mesh;
    mesh.Load(text);
    DrawAse(mesh);
    // The cache it wrote must give the same mesh back.
    AseMesh cached;
    cached.Load(text);
    DrawAse(cached);
}

void FeedAseCache(const uint8_t* data, size_t size)
{
    const std::string text = Scratch() + "/cached.ase";
    std::error_code ec;
    fs::remove(text, ec);
    Put("cached.bin", data, size);
    AseMesh mesh;
    mesh.Load(text);
    DrawAse(mesh);
}

void FeedMesh(const uint8_t* data, size_t size)
{
    Mesh mesh;
    if (mesh.LoadBinary(Put("model.bin", data, size))) {
        mesh.SetColor(1, 2, 3, 4);
        mesh.UploadVertices();
    }
}

void FeedKeyMap(const uint8_t* data, size_t size)
{
    std::vector<std::string> keyMap;
    LoadKeyMap(keyMap, Put("input_KeyMap.xml", data, size));
    if (keyMap.size() != size_t(kKeyMapSize))
        std::abort();
}

// ---- platform: sound files ------------------------------------------------

void FeedSound(const uint8_t* data, size_t size)
{
    const std::string path = Put("sound.wav", data, size);
    platform::DecodedSound sound;
    std::string error;
    if (platform::DecodeSoundFile(path, sound, error) && sound.pcm.size() != sound.frames * sound.channels)
        std::abort();
    // A stream reads the same file piece by piece, and again after a rewind.
    platform::SoundFileReader stream;
    if (!stream.Open(path, error))
        return;
    float buffer[2 * 256];
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 64 && stream.Read(buffer, 256) > 0; ++i) {
        }
        stream.Rewind();
    }
}

// ---- engine: particles ----------------------------------------------------

void RunEffect(ParticleEffect& prototype, const SpawnPointSet* points)
{
    ParticleEffect effect(prototype);
    if (points)
        effect.SetSpawnPoints(*points);
    effect.SetPosition(400, 300);
    effect.Start();
    for (int i = 0; i < 5; ++i) {
        effect.Update(0.1f);
        effect.Draw();
    }
    effect.Finish();
    effect.Update(0.1f);
}

void FeedParticles(const uint8_t* data, size_t size)
{
    particleLibrary.LoadParticles(Put("input_particles.xml", data, size));
    for (auto& entry : particleLibrary.systems) {
        ParticleEffect effect;
        effect.emitters.push_back(entry.second);
        RunEffect(effect, nullptr);
    }
    particleLibrary.Clear();
}

void FeedEffects(const uint8_t* data, size_t size)
{
    // References name the systems of the test fixtures.
    particleLibrary.LoadParticles(std::string(QV_SOURCE_DIR) + "/tests/fixtures/particles/particles.xml");
    particleLibrary.LoadEffects(Put("input_effects.xml", data, size));
    for (auto& entry : particleLibrary.effects)
        RunEffect(entry.second, nullptr);
    particleLibrary.Clear();
}

void FeedSpawnPoints(const uint8_t* data, size_t size)
{
    SpawnPointSet points;
    if (!points.Load(Put("points.bin", data, size)))
        return;
    particleLibrary.LoadParticles(std::string(QV_SOURCE_DIR) + "/tests/fixtures/particles/particles.xml");
    for (auto& entry : particleLibrary.systems) {
        ParticleEffect effect;
        effect.emitters.push_back(entry.second);
        RunEffect(effect, &points);
    }
    particleLibrary.Clear();
}

// ---- progress -------------------------------------------------------------

bool HoldsBytes(const fs::path& folder, const std::string& bytes)
{
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (text == bytes)
            return true;
    }
    return false;
}

// The player file is read as at start-up (migration, then the game's load)
// from a private data folder. Whatever happens, the player's bytes must
// still be somewhere in that folder: in place, as the backup or set aside.
void FeedPlayerFile(const uint8_t* data, size_t size)
{
    Restore restore;
    const fs::path folder = Scratch() + "/player";
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    UsePerUserFolder = true;
    DataFolder = folder.string();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Put("player/GameInfo.xml", data, size);

    MigratePlayerFile();
    {
        GameInfo info;
        info.Load();
    }
    if (size > 0 && !HoldsBytes(folder, bytes)) {
        LogError("The player's file is gone");
        std::abort();
    }
    // A file the game wrote itself must load as a current file.
    TiXmlDocument doc;
    const PlayerFileKind kind = ReadPlayerDocument(GameInfo::PlayerFilePath(), doc);
    if (kind == PlayerFileKind::Current) {
        GameInfo info;
        info.Load();
        if (!info.IsPlayerFileLoaded())
            std::abort();
    }
}

void FeedLevelMap(const uint8_t* data, size_t size)
{
    LevelMap map;
    map.Load(Put("input_LevelMap.xml", data, size));
    for (int n = -1; n <= kMatchLevelCount; ++n) {
        map.Name(n);
        map.HintTime(n);
        for (int b = -1; b <= kBonusCount; ++b)
            map.BonusFactor(n, b);
    }
}

void FeedDifficulty(const uint8_t* data, size_t size)
{
    DifficultySettings settings;
    settings.Load(Put("input_DifficultySettings.xml", data, size));
    for (int book = -1; book <= kBookCount; ++book)
        settings.Adapt(1.5f, 0.7f, book);
    settings.Factor(3.5f);
    settings.Factor(-2.0f);
}

void FeedMusicMap(const uint8_t* data, size_t size)
{
    MusicMap map;
    map.Load(Put("input_MusicMap.xml", data, size));
    for (int g = -1; g <= kLevelGroupCount; ++g)
        map.Track(g);
}

void FeedHints(const uint8_t* data, size_t size)
{
    HintBook book;
    book.Load(Put("input_Hints.xml", data, size));
}

// ---- fairy ----------------------------------------------------------------

// The fairy's flight, read once: it poses whatever skeleton the input makes.
const FaerieAnimation& FlightAnimation()
{
    static FaerieAnimation animation;
    static bool read = animation.ReadFile(std::string(QV_SOURCE_DIR) + "/data/FreeFlyPose.xml");
    (void)read;
    return animation;
}

void FeedSkeleton(const uint8_t* data, size_t size)
{
    const std::string path = Put("input_Skeleton.xml", data, size);
    FaerieSkeleton skeleton;
    skeleton.LoadFiles(path, path, path);
    skeleton.SetAnimation(FlightAnimation(), true);
    skeleton.SetPhase(0.25f);
    skeleton.SetPhase(0.75f);
    skeleton.DrawBones();
}

// The game's skeleton, read once: the input's animations pose copies of it.
const FaerieSkeleton& GameSkeleton()
{
    static FaerieSkeleton skeleton;
    static bool read = [] {
        const std::string data = std::string(QV_SOURCE_DIR) + "/data/";
        return skeleton.LoadFiles(data + "Skeleton34.xml", data + "Skeleton34.xml", data + "Skeleton34_Wrap.xml");
    }();
    (void)read;
    return skeleton;
}

void DropFieldControllers(GameField& field)
{
    while (!field.controllers.empty()) {
        FieldController* c = field.controllers.back();
        kernel.RemoveController(c);
        delete c;
    }
}

// The next input starts without this one's timers and effects.
void ClearFieldForNextInput(GameField& field)
{
    DropFieldControllers(field);
    field.ClearReceivers();
    for (EffectList* list : {&field.effects1, &field.effects2, &field.effects3, &field.effects4})
        list->DetachAll();
    effectObserver.Update(0);
}

// The field's six files at once: the input is level.xml and each of the
// five configuration files; the first level it names is started, played for
// a few frames and drawn. One field serves every input.
void FeedField(const uint8_t* data, size_t size)
{
    static GameField* field = new GameField("GameField", nullptr);
    TiXmlDocument doc;
    LoadXmlFile(doc, Put("input_field.xml", data, size));
    ReadChipColors(doc, field->chipColors);
    ReadFieldStyles(doc, field->styles);
    ReadFieldSettings(doc, field->energySettings);
    ReadBorderSituations(doc, field->borderSituations);
    ReadPanelPositions(doc, field->panelButtons);
    field->levelDocument = doc;
    std::string name;
    if (const TiXmlElement* root = doc.RootElement())
        if (const TiXmlElement* level = root->FirstChildElement())
            XmlReadString(level, "name", name);
    field->StartNamedLevel(name);
    field->KillFieldControllers();
    field->startMoveRunning = false;
    field->playStarted = true;
    for (int i = 0; i < 3; ++i) {
        kernel.FlushPending();
        kernel.Update(0.05f);
        field->Update(0.05f);
    }
    field->MouseDown(Point(100, 100));
    field->MouseMove(Point(144, 100));
    field->MouseUp(Point(144, 100));
    field->ExplodeAt(field->width - 1, field->height - 1, 3, true, "BombExplode3", "BombBoom3");
    field->Draw();
    ClearFieldForNextInput(*field);
}

// Never destroyed: the fuzz targets print it from an exit handler.
std::map<std::string, uint64_t>& Restored()
{
    static auto* kinds = new std::map<std::string, uint64_t>();
    return *kinds;
}

// The player saved games are restored for, at the level they were saved at:
// a saved game of another level is refused before it is read.
void PlayAtLevel(int level)
{
    if (gameInfo.activePlayerName != "Fuzz" || !gameInfo.ActivePlayer()) {
        gameInfo.AddNewPlayer("Fuzz");
        gameInfo.setActivePlayer("Fuzz");
        gameInfo.setHintsEnabled(false);
    }
    gameInfo.setLevel(level);
}

// The field saved levels are restored into: the sample game's levels, and
// a player of level 20 (four bonus slots) whose saved level it is.
GameField& StateField()
{
    static GameField* field = [] {
        gameInfo.Load();
        GameField* made = new GameField("GameField", nullptr);
        made->levelDocument.LoadFile((std::string(QV_SOURCE_DIR) + "/data/level.xml").c_str());
        return made;
    }();
    PlayAtLevel(20);
    return *field;
}

// A player's saved level: the input is the state file, restored over the
// sample game's levels and, when it is whole, played for twelve seconds,
// long enough for every restored controller to run to its end (the move
// hint lasts 8 s, the start's flight over the field 7 s).
void FeedFieldState(const uint8_t* data, size_t size)
{
    GameField& field = StateField();
    BinaryReader in(data, size);
    if (field.LoadState(in)) {
        for (const FieldController* c : field.controllers)
            ++Restored()[c->name];
        for (int i = 0; i < 48; ++i) {
            kernel.FlushPending();
            kernel.Update(0.25f);
            field.Update(0.25f);
            if (i % 8 == 0)
                field.Draw();
        }
    }
    ClearFieldForNextInput(field);
}

// A level log read into a 3 x 3 field: the front times and the bonus log
// of its level "1".
void FeedLevelLog(const uint8_t* data, size_t size)
{
    static GameField* field = [] {
        GameField* f = new GameField("GameField", nullptr);
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                f->squares.emplace_back(c, r);
        f->RelinkGrid(false);
        return f;
    }();
    const std::string path = Put("input_level_log.xml", data, size);
    field->ResetSquareLogCounters();
    field->ReadLevelLog("1", path);
    field->ReadBonusLog("1", path);
}

// Decorations: the input is a decoration template list (SpisokRyushek.xml);
// the palette reads its tabs, and every child made into a decoration (over
// pictures of odd sizes) moves, draws and is written again.
void FeedDecorations(const uint8_t* data, size_t size)
{
    static bool pictures = [] {
        const int sizes[3][2] = {{100, 51}, {1, 1}, {256, 3}};
        const char* const names[3] = {"Stone", "Dot", "Strip"};
        for (int i = 0; i < 3; ++i) {
            auto t = std::make_unique<Texture>();
            t->pictureWidth = sizes[i][0];
            t->pictureHeight = sizes[i][1];
            t->paddedWidth = t->paddedHeight = 256;
            resourceManager.AddEntry(names[i], std::move(t), "none.png", "Fuzz");
        }
        return true;
    }();
    (void)pictures;
    Put("SpisokRyushek.xml", data, size);
    RyushkaSelect palette("Ryushki");
    palette.Update(0.05f);
    palette.Draw();
    TiXmlDocument doc;
    if (!LoadXmlFile(doc, "SpisokRyushek.xml") || !doc.RootElement())
        return;
    TiXmlElement written("Ryushki");
    for (const TiXmlElement* e = doc.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement()) {
        std::unique_ptr<Ryushka> r(CreateRyushka(*e));
        if (!r)
            continue;
        for (int i = 0; i < 3; ++i) {
            r->Update(0.4f);
            r->DrawTransformed();
        }
        r->SetPosition(Point(-3, 7));
        r->Save(written);
    }
    effectObserver.Update(0);
}

void FeedFairyAnimations(const uint8_t* data, size_t size)
{
    const std::string path = Put("input_animations.xml", data, size);
    FaerieAnimationMap map;
    map.Load(path);
    FaerieAnimation wheel;
    wheel.ReadFile(path);

    FaerieSkeleton skeleton = GameSkeleton();
    for (const auto& entry : map.Entries()) {
        skeleton.SetAnimation(entry.second, true);
        skeleton.SetPhase(0.5f);
    }
    skeleton.SetAnimation(wheel, false);
    skeleton.SetPhase(1.0f);
    // What the editor would write must read back.
    const std::string text = map.ToXml();
    FaerieAnimationMap again;
    again.Load(Put("input_animations2.xml", reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// ---- differences -----------------------------------------------------------

// The card list names the game's own card files and difference pictures,
// linked into the scratch folder; what was read is hit-tested.
void FeedDifferences(const uint8_t* data, size_t size)
{
    std::vector<DifferenceCard> cards;
    LoadDifferences(Put("input_Differences.xml", data, size), cards, BonusLevel::kCards);
    for (const DifferenceCard& card : cards)
        for (const Difference& d : card.differences)
            for (int x : {-300, 0, 100, 469, 600, 1 << 30})
                HitDifference(d, Point(469, 116), x, 200, 5);
}

void FeedCardPicture(const uint8_t* data, size_t size)
{
    DifferenceCard card;
    LoadCardPicture(Put("input_card.xml", data, size), card);
}

void FeedSplitCards(const uint8_t* data, size_t size)
{
    CardFlight toRight, toLeft;
    const std::string file = Put("input_SplitCards.xml", data, size);
    ReadCardFlight(file, "ToRight", toRight);
    ReadCardFlight(file, "ToLeft", toLeft);
    for (const CardFlight* flight : {&toRight, &toLeft})
        for (float t : {-1.0f, 0.0f, 0.3f, 1.0f, 2.0f})
            for (const SplinePath<float>* path :
                 {&flight->angleX, &flight->angleY, &flight->angleZ, &flight->x, &flight->y, &flight->z})
                path->getGlobalFrame(t);
}

// The saved bonus layout, read into a screen built once on the game's cards,
// played and drawn a little. A layout that loads is written back at its size.
void FeedBonusState(const uint8_t* data, size_t size)
{
    static std::unique_ptr<BonusLevel> level = std::make_unique<BonusLevel>("BonusLevel", nullptr);
    const std::vector<uint8_t> bytes(data, data + size);
    // At the bonus level of the layout's card (card k's is level 5k + 4).
    BinaryReader header(bytes);
    uint32_t word = 0;
    int32_t card = 0;
    PlayAtLevel(header.U32(word) && header.I32(card) && card >= 0 && card < BonusLevel::kCards ? card * 5 + 4 : 4);
    const bool loaded = level->LoadState(bytes);
    if (loaded && level->SaveState().size() != size)
        std::abort();
    if (loaded) {
        Restored()["BonusLevelFlame"] += level->flames.size();
        Restored()["sparkles"] += level->sparkles.size();
        ++Restored()["card " + std::to_string(level->card)];
    }
    for (int i = 0; i < 3; ++i) {
        kernel.FlushPending();
        kernel.Update(0.5f);
        level->Update(0.5f);
        level->Draw();
    }
    kernel.KillController("BonusLevelFlame");
    kernel.Update(0.0f);
    effectObserver.Update(0.0f);
}

// ---- hidden-object levels ---------------------------------------------------

// Each input's partner: a level of a turned piece of an item, a flickering
// object drawn in multiply mode, and a region, and the region's actions of
// every kind, so that an input meets the other file's names.
const char kISpyLevel[] =
    "<ISpyLevel><Resources><texture2D id='a' path='pics\\a.png'/><texture2D id='b' path='pics\\b.tga' alphaLimit='0'/>"
    "</Resources><objects>"
    "<picture objectId='piece' textureId='a' x='100' y='100' angle='30' xZoom='1.5' yZoom='1' alpha='200' enabled='true'"
    " visible='true'><attributes splitItemId='item' offsetx='0' offsety='0'/></picture>"
    "<picture objectId='thing' textureId='b' x='200' y='100' angle='0' xZoom='1' yZoom='1' alpha='255' mode='multiply'"
    " enabled='false' visible='false'><attributes flick='1'/></picture>"
    "<picture objectId='r_mask' textureId='a' x='300' y='300' angle='0' xZoom='1' yZoom='1' alpha='255' enabled='false'"
    " visible='false'><attributes regionId='r' type='mask'/></picture>"
    "<picture objectId='r_outline' textureId='a' x='300' y='300' angle='0' xZoom='1' yZoom='1' alpha='255'"
    " enabled='false' visible='true'><attributes regionId='r' type='outline'/></picture>"
    "</objects><hints><hint splitItemId='item' textId='t'/><hint regionId='r' textId='t' nameId='n' x='300' y='300'/>"
    "</hints></ISpyLevel>";
const char kISpyActions[] =
    "<ISpyActions><defaultAction start='0' duration='0.5'/><region id='r'><actionSplitItem splitItemId='item'/>"
    "<action type='show' objectId='thing'/><action type='hide' objectId='piece' duration='0'/>"
    "<action type='effect' effectId='Fuzz' insertBefore='r_outline'/><action type='enable' regionId='r2'/>"
    "<action type='enableitem' itemId='thing'/><action type='sound' soundId='s'/><action type='track' trackId='t'/>"
    "</region></ISpyActions>";

// The scene as a new player and as one who found all it names, then
// played: pointer moves and clicks, every region found, and three seconds
// of updates and drawing.
void PlayISpyScene(const std::string& level, const std::string& actions)
{
    ISpyScene scene("Fuzz");
    const std::set<std::string> none, all = {"piece", "thing", "r", "r2"};
    for (const std::set<std::string>* found : {&none, &all}) {
        if (!scene.LoadLevelFiles(level, actions, *found, *found))
            continue;
        for (int i = 1; i <= 3; ++i) {
            scene.MouseMove(Point(100 * i, 100 * i));
            scene.MouseDown(Point(100 * i, 100 * i));
        }
        for (const auto& entry : scene.regions->regions)
            entry.second->Found();
        scene.regions->FirstReady();
        for (int frame = 0; frame < 12; ++frame) {
            scene.Update(0.25f);
            scene.Draw();
        }
    }
}

void FeedISpyLevel(const uint8_t* data, size_t size)
{
    PlayISpyScene(Put("input_level.xml", data, size),
                  Put("ispy_actions.xml", reinterpret_cast<const uint8_t*>(kISpyActions), sizeof kISpyActions - 1));
}

void FeedISpyActions(const uint8_t* data, size_t size)
{
    PlayISpyScene(Put("ispy_level.xml", reinterpret_cast<const uint8_t*>(kISpyLevel), sizeof kISpyLevel - 1),
                  Put("input_actions.xml", data, size));
}

// ---- main menu --------------------------------------------------------------

void FeedMenuAnimation(const uint8_t* data, size_t size)
{
    MenuAnimation animation;
    animation.Load(Put("input_MenuAnimation.xml", data, size));
    animation.Update(0.7f);
    animation.Draw();
}

void FeedMenuColourMap(const uint8_t* data, size_t size)
{
    CentreColourMap map;
    map.Load(Put("input_menucentermask.jpg", data, size));
    map.At(128, 128);
}

void FeedMoreGames(const uint8_t* data, size_t size)
{
    MoreGames panel("MoreGames", nullptr);
    panel.LoadSettings(Put("input_MoreGames_Settings.xml", data, size));
    panel.MouseMove(Point(150, 350));
    panel.Update(0.1f);
    panel.Draw();
}

void CopyFixture(const std::string& from, const std::string& to)
{
    std::error_code ec;
    fs::create_directories(fs::path(Scratch() + "/" + to).parent_path(), ec);
    fs::copy_file(std::string(QV_SOURCE_DIR) + "/" + from, Scratch() + "/" + to,
                  fs::copy_options::overwrite_existing, ec);
}

// ---- books ------------------------------------------------------------------

// The books screen reads its two files by name from the working folder when
// it is made; then it is drawn and sent the messages that name books and cards.
void FeedBooks(const char* file, const uint8_t* data, size_t size)
{
    const std::string path = Put(file, data, size);
    {
        Books books("Books");
        books.AcceptMessage(Message("InitViewFromMainMenu"));
        books.AcceptMessage(Message("IconPress", 5));
        books.AcceptMessage(Message("DestroyLockAfterISpy"));
        books.Update(0.05f);
        books.Draw();
    }
    std::error_code ec;
    fs::remove(path, ec);
}

void FeedBooksData(const uint8_t* data, size_t size) { FeedBooks("BooksData.xml", data, size); }
void FeedBooksIcons(const uint8_t* data, size_t size) { FeedBooks("BooksIcons.xml", data, size); }

}  // namespace

const std::vector<Reader>& Readers()
{
    static const std::vector<Reader> readers = {
        {"settings", FeedSettings},
        {"key_map", FeedKeyMap},
        {"xml", FeedXml},
        {"layers", FeedLayers},
        {"texts", FeedTexts},
        {"resources", FeedResources},
        {"font", FeedFont},
        {"png", FeedPng},
        {"jpeg", FeedJpeg},
        {"tga", FeedTga},
        {"jpeg_pair", FeedJpegPair},
        {"gfx_info", FeedGfxFileInfo},
        {"animation", FeedAnimation},
        {"big_texture", FeedBigTexture},
        {"ase", FeedAse},
        {"ase_cache", FeedAseCache},
        {"mesh", FeedMesh},
        {"sound", FeedSound},
        {"particles", FeedParticles},
        {"effects", FeedEffects},
        {"spawn_points", FeedSpawnPoints},
        {"player_file", FeedPlayerFile},
        {"level_map", FeedLevelMap},
        {"difficulty", FeedDifficulty},
        {"music_map", FeedMusicMap},
        {"hints", FeedHints},
        {"skeleton", FeedSkeleton},
        {"fairy_animations", FeedFairyAnimations},
        {"field", FeedField},
        {"field_state", FeedFieldState},
        {"level_log", FeedLevelLog},
        {"books_data", FeedBooksData},
        {"books_icons", FeedBooksIcons},
        {"differences", FeedDifferences},
        {"card_picture", FeedCardPicture},
        {"split_cards", FeedSplitCards},
        {"bonus_state", FeedBonusState},
        {"menu_animation", FeedMenuAnimation},
        {"menu_colour_map", FeedMenuColourMap},
        {"more_games", FeedMoreGames},
        {"ispy_level", FeedISpyLevel},
        {"ispy_actions", FeedISpyActions},
        {"decorations", FeedDecorations},
    };
    return readers;
}

Feed FindReader(const std::string& name)
{
    for (const Reader& reader : Readers())
        if (name == reader.name)
            return reader.feed;
    return nullptr;
}

const std::string& ScratchFolder() { return Scratch(); }

const std::map<std::string, uint64_t>& RestoredKinds() { return Restored(); }

std::vector<uint8_t> MakeFieldStateSeed()
{
    GameField& field = StateField();
    ClearFieldForNextInput(field);
    field.StartNamedLevel(gameInfo.GetLevelName(16));
    DropFieldControllers(field);
    field.playStarted = true;
    for (int i = 0; i < 4; ++i) {
        kernel.FlushPending();
        kernel.Update(0.05f);
        field.Update(0.05f);
    }
    // Squares of the level, three in a row where it has them.
    std::vector<FieldCell> cells;
    for (const Square& s : field.squares)
        if (cells.size() < 3 && !s.fixed && s.chipKind >= 0)
            cells.emplace_back(s.column, s.row);
    if (cells.size() < 3)
        return std::vector<uint8_t>();
    const Chain three(cells.begin(), cells.end());
    const FieldCell& a = cells[0];
    const FieldCell& b = cells[1];
    const Square& sa = *field.At(a.column, a.row);
    GameField* f = &field;
    StartController<SequenceDestroyer>(three, f);
    StartController<FieldMover>(f, 0.6f);
    StartController<ChipRemover>(sa.pixelX, sa.pixelY, 0.0f, 3, f, 0.2f, std::string("ChipRemove"), 0.5f);
    StartController<ChipExplodeRemover>(a.column, a.row, sa.pixelX, sa.pixelY, 0.0f, 2, 3.0f, 4.0f, f);
    StartController<PiecesFly>(sa.pixelX, sa.pixelY, 0.0f, nullptr, Color(10, 20, 30, 255), f);
    StartController<ChipPiecesFly>(sa.pixelX, sa.pixelY, 0.0f, nullptr, Color(10, 20, 30, 255), f, 0.0f, 1.0f);
    LineBonus* rays = StartController<LineBonus>(a.column, a.row, 3, f, 5, 6);
    const int kRays[4][3] = {{-1, 0, 9}, {1, 0, 8}, {0, 1, 7}, {0, -1, 10}};
    for (const auto& ray : kRays)
        rays->AddRay(ray[0], ray[1], ray[2]);
    StartController<MoveFieldOnStart>(f);
    StartController<ReshuffleChipNew>(b.column, b.row, 2, f, 0.1f);
    StartController<IBonusAdding>(0.2f, 0.6f, 1, f);
    StartController<SwapChip>(a.column, a.row, b.column, b.row, 0.5f, 1.5f, f, true, 420, 330);
    StartController<DelaySquareDestroyer>(0.3f, b.column, b.row, f);
    StartController<Iskra>(100, 120, f);
    StartController<StartText>(400, 345, f);
    StartController<DelayDestroySquare>(b.column, b.row, 0.5f, f);
    StartController<DelaySendMessage>(std::string("GameLayer"), std::string("GameField"),
                                      std::string("PlayStartSound"), 4.2f, f);
    StartController<ScoreLevi>(100, 200, f, std::string("+15"), std::string("Windsor14"), 1, 0.0f);
    StartController<BonusChipLighter>(3, f);
    StartController<ShowMaybeMove>(three, f);
    StartController<MusicVolumeController>(std::string("Track"), 2.0f, 0.8f, 0.3f, f);
    StartController<ShowTimeUp>(f);
    StartController<ShowNoMovesReshuffle>(f);
    StartController<ShowLongChainText>(f, 200.0f, 150.0f, 1, 0.0f);
    StartController<ShowToolInfoText>(f, std::string("Bonus3InfoText1"));
    // Started only by a restore: made as a restore makes it.
    ReshuffleChip* shuffle = new ReshuffleChip(f);
    shuffle->column1 = a.column, shuffle->row1 = a.row, shuffle->column2 = b.column, shuffle->row2 = b.row;
    shuffle->end1 = Vec3(44, 0, 0);
    shuffle->end2 = Vec3(-44, 0, 0);
    shuffle->speed = 0.57f;
    shuffle->progress = -0.2f;
    AddController(shuffle);
    // Each is in the field's list from its construction: written before its first update.
    BinaryWriter out;
    field.SaveState(out);
    ClearFieldForNextInput(field);
    return out.Bytes();
}

void Run(Feed feed, const uint8_t* data, size_t size)
{
    feed(data, size);
    // The recording would otherwise grow with every input.
    if (Recording())
        Recording()->ClearLog();
}

void PrepareReaders(const std::string& logPath)
{
    if (!Scratch().empty())
        return;
    // Every input becomes a file: memory is faster than a disk.
    std::error_code ec;
    std::string tmpl = fs::is_directory("/dev/shm", ec) ? "/dev/shm/quarvel-fuzz-XXXXXX" : "/tmp/quarvel-fuzz-XXXXXX";
    const char* made = mkdtemp(tmpl.data());
    if (!made)
        std::abort();
    Scratch() = made;
    std::atexit(RemoveScratch);
    if (::chdir(made) != 0)
        std::abort();
    // Pictures and a font atlas for the files that name them.
    CopyFixture("tests/fixtures/fonts/font/Tiny.png", "font/Fuzz.png");
    CopyFixture("tests/fixtures/fonts/font/Tiny.png", "pics/a.png");
    CopyFixture("tests/fixtures/particles/textures/Particles/spark.tga", "pics/b.tga");
    CopyFixture("tests/fixtures/particles/textures/Particles/spark.tga", "textures/Particles/spark.tga");
    CopyFixture("tests/fixtures/inputs/textures/Map/water.jpg", "pics/c.jpg");
    // The game's level tables, read beside the player file, and the fairy's pictures.
    for (const char* table : {"LevelMap.xml", "DifficultySettings.xml", "MusicMap.xml"})
        CopyFixture(std::string("data/") + table, table);
    fs::create_directories(Scratch() + "/textures", ec);
    fs::create_directory_symlink(std::string(QV_SOURCE_DIR) + "/data/textures/Faerie", Scratch() + "/textures/Faerie", ec);
    // The differences levels' cards, pictures and flights.
    fs::create_directory_symlink(std::string(QV_SOURCE_DIR) + "/data/textures/BonusLevels",
                                 Scratch() + "/textures/BonusLevels", ec);
    fs::create_directory_symlink(std::string(QV_SOURCE_DIR) + "/data/BonusLevels", Scratch() + "/BonusLevels", ec);
    for (const char* file : {"Differences.xml", "SplitCards.xml"})
        CopyFixture(std::string("data/") + file, file);

    gameLog.WriteLogHeader(logPath, !logPath.empty());
    platform::SetMessageBoxHook([](const std::string&, const std::string&) {});
    setenv("QUARVEL_HEADLESS", "1", 1);
    auto device = std::make_unique<platform::RecordingDevice>();
    Recording() = device.get();
    renderDevice.Create(nullptr, std::move(device));
    AllocateScratchImages();
    RegisterGameTypes();
}

}  // namespace fuzz
