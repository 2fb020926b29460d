// The books' data files: what each element and attribute becomes, and
// files that are missing, malformed or hold other than four books, after
// which the screen still draws and takes every message.
#include "foundation/AseMesh.h"
#include "foundation/ResourceManager.h"
#include "foundation/Texture.h"
#include "platform/Files.h"
#include "progress/GameInfo.h"
#include "tests/books/BooksFixture.h"

namespace {

// Builds book data as text, so that a test can vary one element and keep the rest valid. Book
// makes one element, Data wraps any number of them in the root, and the result has to be written
// before MakeBooks, whose Init message loads it.
class BooksData : public BooksFixture {
protected:
    // A book element; `extra` goes into its opening tag.
    static std::string Book(int x, int y, const std::string& name = "BookElement", const std::string& extra = "")
    {
        // The name is used in both the opening and the closing tag, so an odd name still gives
        // well-formed XML. Books made here share their pictures and mesh and differ only by the
        // arguments.
        return "<" + name + " lockShift=\"7\" texture2D=\"#BookFire\" texture3D=\"#BookCoverFire\" "
               "ornamentLeft=\"#OrnamentLeftFire\" ornamentRight=\"#OrnamentRightFire\" "
               "frontMesh=\"meshes\\BookFrontFire.bin\" " + extra + "><position x=\"" + std::to_string(x) +
               "\" y=\"" + std::to_string(y) + "\"/><border texture2D=\"#BorderFire\"><offset x=\"3\" y=\"-2\"/>"
               "</border></" + name + ">";
    }
    static std::string Data(const std::string& books)
    {
        return "<BooksData texturePages=\"#BooksPages\" backMesh=\"meshes\\BookBack.bin\" "
               "frontMesh=\"meshes\\BookFrontEarth.bin\" backPagesMesh=\"meshes\\BookPages.bin\" "
               "backPaperMesh=\"meshes\\BookPaper.bin\"><BookElements shadow=\"#BookShadow\">" + books +
               "</BookElements></BooksData>";
    }
    // Draws a frame and sends every message that names a book or a card.
    void Exercise(Books& b)
    {
        // Drawn once before any further message, to cover the state that Init alone leaves.
        b.Draw();
        // Runs to four however many books were loaded, so with short data some messages name a
        // book that is not there.
        for (int book = 0; book < 4; ++book) {
            SetLevel(20 * book, book + 1);
            b.AcceptMessage(Message("PresentationUpdate", book));
            b.AcceptMessage(Message("DestroyLockAfterISpy"));
            // Four cards to a book, so this presses the second of each: 1, 5, 9 and 13.
            b.AcceptMessage(Message("IconPress", 4 * book + 1));
            // Five frames, so that the draw after them finds the screen part of the way through
            // whatever the messages started.
            Run(0.5f, 0.1f);
            b.Draw();
        }
        b.AcceptMessage(Message("StartCardsPresentation"));
        b.Draw();
        SetLevel(19, 1);
        b.AcceptMessage(Message("InitViewFromMainMenu"));
        Run(0.5f, 0.1f);
        b.Draw();
    }
};

TEST_F(BooksData, IconButtonsTakeTheirPlacesAtlasCellsAndRingPlaces)
{
    WriteGameFile("BooksIcons.xml",
                  "<BooksIcons>"
                  "<IconButton buttonId=\"3\" texId=\"5\" angle=\"12.5\"><Position x=\"100\" y=\"200\"/>"
                  "<ProgressPos x=\"20\" y=\"-10\"/></IconButton>"
                  "<Other buttonId=\"4\" texId=\"0\" angle=\"0\"><Position/><ProgressPos/></Other>"
                  "</BooksIcons>");
    Books& b = MakeBooks();
    // Fatal on a mismatch, because the lines below index both icons.
    ASSERT_EQ(b.iconButtons.size(), 2u) << "a sibling of another name is an icon too";
    const BookIconButton& i = b.iconButtons[0];
    EXPECT_EQ(i.buttonId, 3);
    EXPECT_EQ(i.x, 100);
    EXPECT_EQ(i.y, 200);
    EXPECT_EQ(i.width, 64);
    // ProgressPos is an offset from the icon's own position, not a place on the screen: 100 + 20 =
    // 120, and 200 - 10 = 190.
    EXPECT_EQ(i.progressX, 120);
    EXPECT_EQ(i.progressY, 190);
    EXPECT_FLOAT_EQ(i.angle, 12.5f);
    // Cell 5: column 1, row 1 from the top.
    EXPECT_FLOAT_EQ(i.uLeft, 0.25f);
    EXPECT_FLOAT_EQ(i.uRight, 0.5f);
    // The atlas has four rows and v runs upward, so row 1 from the top spans 1 - 2/4 = 0.5 to 1 -
    // 1/4 = 0.75.
    EXPECT_FLOAT_EQ(i.vBottom, 0.5f);
    EXPECT_FLOAT_EQ(i.vTop, 0.75f);
    EXPECT_EQ(i.icons, resourceManager.GetTexture("#IconButtonIcons"));
    const BookIconButton& other = b.iconButtons[1];
    // An empty Position element gives zeros and, as the last check shows, raises no message box.
    EXPECT_EQ(other.x, 0);
    EXPECT_EQ(other.y, 0);
    EXPECT_FALSE(other.enabled) << "the view enables icons, not the file";
    EXPECT_TRUE(boxes.empty());
}

TEST_F(BooksData, BooksTakeTheirSpritesGlowsMeshesAndShiftTheirLocks)
{
    // Exactly four books, since any other count raises a box and the test ends by expecting none.
    // The second one's name shows that elements are taken by place, not by name.
    WriteGameFile("BooksData.xml", Data(Book(10, 20) + Book(30, 40, "Whatever") + Book(50, 60) + Book(70, 80)));
    Books& b = MakeBooks();
    ASSERT_EQ(b.books.size(), 4u);
    const BookRecord& second = *b.books[1];
    EXPECT_EQ(second.x, 30);
    EXPECT_EQ(second.y, 40);
    EXPECT_EQ(second.lockShift, 7);
    EXPECT_EQ(second.texture, resourceManager.GetTexture("#BookFire"));
    // No attribute names this texture: its id is the texture2D id with "Light" added.
    EXPECT_EQ(second.lightTexture, resourceManager.GetTexture("#BookFireLight"));
    EXPECT_EQ(second.borderOffsetX, 3);
    EXPECT_EQ(second.borderOffsetY, -2);
    EXPECT_GT(second.frontMesh.vertexCount, 0);
    EXPECT_GT(b.backMesh.vertexCount, 0);
    EXPECT_EQ(b.shadow, resourceManager.GetTexture("#BookShadow"));
    EXPECT_TRUE(second.texture->linearFilter);
    // (252, 397), (652, 395), (653, 106), (251, 105), each moved by the shift.
    EXPECT_EQ(b.lockAnchors[0], Point(259, 397));
    // The shift moves x only: 251 + 7 = 258, while y stays 105.
    EXPECT_EQ(b.lockAnchors[3], Point(258, 105));
    // This and the glow timer are starting values; nothing in the file sets them.
    EXPECT_FLOAT_EQ(second.visibility, 1.0f);
    EXPECT_FLOAT_EQ(second.glowTimer, 10.0f);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(BooksData, AMissingAttributeReadsZeroAndIsNamed)
{
    // Only the first book is incomplete. The other three keep the count at four, so no complaint
    // about the count mixes with the ones looked for here.
    WriteGameFile("BooksData.xml",
                  Data("<BookElement texture2D=\"#BookEarth\"><position x=\"5\"/></BookElement>" + Book(1, 2) +
                       Book(3, 4) + Book(5, 6)));
    Books& b = MakeBooks();
    ASSERT_EQ(b.books.size(), 4u);
    EXPECT_EQ(b.books[0]->x, 5);
    EXPECT_EQ(b.books[0]->y, 0);
    EXPECT_EQ(b.books[0]->lockShift, 0);
    EXPECT_EQ(b.books[0]->coverTexture, nullptr);
    // Taken before Exercise, so that nothing logged while drawing can satisfy the search.
    const std::string log = LogText();
    // The spaces around y matter: a bare letter would be found inside other words.
    for (const char* name : {"lockShift", "texture3D", "frontMesh", " y "})
        EXPECT_NE(log.find(name), std::string::npos) << name;
    // The first book now has no cover texture and no front mesh, and the screen has to draw and
    // open it all the same.
    Exercise(b);
}

TEST_F(BooksData, OtherThanFourBooksTheFirstFourCountAndTheRestStayLocked)
{
    struct Case {
        int count;
        size_t kept;
    };
    // Too many, too few and none: six are cut to four, while two and zero are kept as they are,
    // without filling up. Each case is reported.
    for (const Case& c : {Case{6, 4}, Case{2, 2}, Case{0, 0}}) {
        SCOPED_TRACE(c.count);
        std::string list;
        for (int i = 0; i < c.count; ++i)
            list += Book(100 * i, 100);
        WriteGameFile("BooksData.xml", Data(list));
        // Emptied for each case, so the box found below comes from this load and not from the one
        // before.
        boxes.clear();
        Books& b = MakeBooks();
        EXPECT_EQ(b.books.size(), c.kept);
        ASSERT_FALSE(boxes.empty());
        EXPECT_NE(boxes.back().find("BooksData.xml"), std::string::npos);
        Exercise(b);
        // MakeBooks overwrites the pointer, so the old screen has to leave the layer before the
        // next case adds another under the same name.
        DropBooks();
    }
}

TEST_F(BooksData, MissingOrMalformedFilesAreReportedAndTheScreenStillWorks)
{
    struct Case {
        const char* file;
        const char* text;  // null: the file is missing
    };
    const Case cases[] = {
        {"BooksData.xml", nullptr}, {"BooksData.xml", "<BooksData><BookElements>"},
        {"BooksIcons.xml", nullptr}, {"BooksIcons.xml", "<BooksIcons><IconButton"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.text ? " malformed" : " missing"));
        std::error_code ec;
        // Removes only the link in the test's folder; the sample file it points to stays.
        std::filesystem::remove(game / c.file, ec);
        if (c.text)
            WriteGameFile(c.file, c.text);
        boxes.clear();
        Books& b = MakeBooks();
        ASSERT_FALSE(boxes.empty());
        Exercise(b);
        DropBooks();
        // Puts the sample's link back so that the next case has just one bad file. The name must
        // be free first, since create_symlink throws if it exists.
        std::filesystem::remove(game / c.file, ec);
        std::filesystem::create_symlink(std::filesystem::path(QV_SOURCE_DIR) / "data" / c.file, game / c.file);
    }
}

}  // namespace

namespace {

// The page's cache beside its text is what the game would write from the
// text itself, so the game never has to write it.
TEST_F(BooksData, ThePagesCacheHoldsWhatItsTextGives)
{
    // A folder holding a real copy of the text and no cache, which makes Load parse the text and
    // write page.bin here. The game folder's "meshes" is a link into the source tree, where the
    // shipped cache already lies.
    const std::filesystem::path folder = game / "fresh";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(std::filesystem::path(QV_SOURCE_DIR) / "data" / "meshes" / "page.ase",
                               folder / "page.ase");
    AseMesh mesh;
    ASSERT_TRUE(mesh.Load("fresh\\page.ase"));
    EXPECT_EQ(mesh.frames.size(), 9u);
    std::vector<uint8_t> written, shipped;
    ASSERT_TRUE(platform::ReadBinaryFile((folder / "page.bin").string(), written));
    ASSERT_TRUE(platform::ReadBinaryFile(
        (std::filesystem::path(QV_SOURCE_DIR) / "data" / "meshes" / "page.bin").string(), shipped));
    // Compared as one boolean, so a failure does not print the bytes of both files.
    EXPECT_TRUE(written == shipped);
}

}  // namespace
