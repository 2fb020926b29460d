/*
 * Gives each test a books screen in a temporary game folder of links to the sample data, and
 * clears the process-wide managers before and after it. SetUp loads the resources and builds the
 * layers with their recording widgets; a test then writes any data files of its own, calls
 * MakeBooks and steps time with Frame or Run. The order matters, because Init reads the data files
 * and MakeBooks needs "BooksLayer" to exist. The widget pointers kept by the fixture belong to the
 * layers and end with GUI.Clear.
 */
#include "tests/books/BooksFixture.h"

#include <unistd.h>

#include <fstream>

#include "engine/Controller.h"
#include "engine/EffectObserver.h"
#include "engine/GUIManager.h"
#include "engine/Input.h"
#include "engine/Layer.h"
#include "engine/MessageManager.h"
#include "engine/ParticleLibrary.h"
#include "engine/Screen.h"
#include "fairy/Faerie.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "progress/GameInfo.h"

namespace fs = std::filesystem;

std::vector<std::string> RecordingWidget::Names() const
{
    std::vector<std::string> names;
    for (const Message& m : received)
        names.push_back(m.name);
    return names;
}

const Message* RecordingWidget::Last(const std::string& wanted) const
{
    // Searches from the newest back. The pointer leads into the received list, so it is good only
    // until the next message arrives or Forget is called.
    for (auto it = received.rbegin(); it != received.rend(); ++it)
        if (it->name == wanted)
            return &*it;
    return nullptr;
}

namespace {

Layer* AddLayer(const std::string& name)
{
    auto layer = std::make_unique<Layer>(name);
    Layer* raw = layer.get();
    GUI.layers[name] = std::move(layer);
    return raw;
}

RecordingWidget* AddRecording(Layer* layer, const std::string& name)
{
    auto* widget = new RecordingWidget(name);
    layer->AddWidget(widget);
    return widget;
}

}  // namespace

void BooksFixture::SetUp()
{
    // A writable array, because mkdtemp puts the unique name in place of the X's.
    char tmpl[] = "/tmp/quarvel-books-game-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    game = tmpl;
    // Only top-level entries are linked, so a subfolder such as "meshes" is the source tree's own
    // folder seen through a link.
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(QV_SOURCE_DIR) / "data"))
        fs::create_symlink(entry.path(), game / entry.path().filename());
    StartRecordingIn(game, "books");

    resourceManager.Clear();
    GUI.Clear();
    messageManager.ClearAll();
    input = Input();
    // The menus' resources hold the tip box's frame.
    resourceManager.LoadResourceFile("Resources.xml");
    resourceManager.LoadResourceFile("BooksResources.xml");
    GUI.LoadText("BooksTexts.xml");
    // The effect library is the process's: loaded once.
    static bool effectsLoaded = false;
    if (!effectsLoaded) {
        particleLibrary.LoadParticles("BooksParticles.xml");
        particleLibrary.LoadEffects("BooksEffects.xml");
        effectsLoaded = true;
    }

    bonusLevel = AddRecording(AddLayer("BonusLevel"), "BonusLevel");
    hint = AddRecording(AddLayer("Hint"), "Hint");
    Layer* layer = AddLayer("BooksLayer");
    levelStart = AddRecording(layer, "1_LevelStart");
    backButton = AddRecording(layer, "1_BackToMenu");
    continueButton = AddRecording(layer, "z_Continue");
    // Hidden from the start, so a true in their draw lists means that the screen made them visible
    // for that draw.
    backButton->visible = false;
    continueButton->visible = false;
    AddLayer("FaerieBlockFade");
    screen.setMainLayer(layer);

    // The player can outlive a test within one process, so it is added only once, and its hints
    // and progress are reset below.
    if (!gameInfo.isPlayerExist("Tester")) {
        ASSERT_TRUE(gameInfo.AddNewPlayer("Tester"));
    }
    gameInfo.setActivePlayer("Tester");
    gameInfo.ActivePlayer()->ShowedHints.clear();
    SetLevel(0, 0);
    SetVariable("SavedInfo", 2);
    gameInfo.setHintsEnabled(true);

    faerie.Reset();
    faerie.jobs.clear();
    faerie.mode = Faerie::kHover;
    faerie.animationName.clear();
}

void BooksFixture::TearDown()
{
    // The screen lets go of its main layer before GUI.Clear destroys the layers, and the
    // controllers are ended while the widgets still exist.
    screen.Clear();
    kernel.KillController("noname");
    kernel.Update(0);
    GUI.Clear();
    books = nullptr;
    effectObserver.Update(0);
    faerie.Reset();
    faerie.jobs.clear();
    messageManager.ClearAll();
    // Textures and fonts are released before StopRecording, while the device they were made on is
    // still there.
    resourceManager.Clear();
    renderDevice.ReleaseFonts();
    StopRecording();
    std::error_code ec;
    // Does not follow links, so the sample data survives. The error code keeps a failed clean-up
    // from throwing.
    fs::remove_all(game, ec);
}

void BooksFixture::WriteGameFile(const std::string& name, const std::string& text)
{
    std::error_code ec;
    // The name is usually a link to the sample file, and opening it for writing would overwrite
    // the sample itself; removing the link first makes a new file.
    fs::remove(game / name, ec);
    std::ofstream(game / name, std::ios::binary) << text;
}

Books& BooksFixture::MakeBooks()
{
    books = new Books("Books");
    GUI.getLayer("BooksLayer")->AddWidget(books);
    books->AcceptMessage(Message("Init"));
    return *books;
}

void BooksFixture::DropBooks()
{
    GUI.getLayer("BooksLayer")->RemoveWidget("Books");
    books = nullptr;
}

void BooksFixture::Frame(float dt)
{
    // Controllers started since the last frame join before the kernel advances, so they get this
    // dt too, and the screen then updates from their new values.
    kernel.FlushPending();
    kernel.Update(dt);
    if (books)
        books->Update(dt);
}

void BooksFixture::Run(float seconds, float dt)
{
    // The small margin absorbs rounding in the sum: 0.5 s at 0.1 is five frames, never a sixth. A
    // remainder costs a whole frame, so 0.25 s at 0.1 runs three.
    for (float t = 0; t < seconds - 1e-6f; t += dt)
        Frame(dt);
}

void BooksFixture::SetLevel(int level, int completedISpyLevels)
{
    // Changes the stored progress only; a screen already made is sent no message about it.
    SetVariable("Level", level);
    SetVariable("CompleteISpyLevels", completedISpyLevels);
}

void BooksFixture::SetVariable(const std::string& name, int value)
{
    gameInfo.ActivePlayer()->variables.setInt(name, value);
}

int BooksFixture::Variable(const std::string& name)
{
    return gameInfo.ActivePlayer()->variables.getInt(name);
}

void BooksFixture::MarkAllBookHintsShown()
{
    for (int n = 0; n <= 14; ++n)
        gameInfo.MarkHintShown("BooksFaerieSit" + std::to_string(n));
}

std::vector<std::string> BooksFixture::TakePosted()
{
    std::vector<std::string> out;
    for (const Message& m : messageManager.PostQueue())
        out.push_back(m.name + ":" + std::to_string(m.intParam));
    for (const Message& m : messageManager.MainQueue())
        out.push_back(m.name + ":" + std::to_string(m.intParam));
    // Both queues are emptied, so a second call returns only what was posted in between.
    messageManager.ClearAll();
    return out;
}
