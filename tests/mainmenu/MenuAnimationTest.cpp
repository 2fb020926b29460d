// MenuAnimation.xml: how winds, forces, pictures and vertices are read from
// a table of small files, where the wind places a picture's vertices with
// and without bending, how the phase runs, and what is drawn.
#include <fstream>
#include <functional>

#include "screens/MenuAnimation.h"
#include "tests/support/PictureCompare.h"
#include "tests/support/WidgetFixture.h"

namespace {

class MenuAnimationTest : public WidgetFixture {
protected:
    // Reads the text as the file MenuAnimation.xml of a folder of its own.
    bool Load(const std::string& xml, MenuAnimation& animation)
    {
        // One fixed path is used again for each Load within a test, so a later text replaces the
        // earlier one. The file name matters too: the expected log lines contain
        // "MenuAnimation.xml".
        const std::string path = std::string(getenv("XDG_DATA_HOME")) + "/MenuAnimation.xml";
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before Load opens the file. A named stream would still hold it in its buffer.
        std::ofstream(path) << xml;
        return animation.Load(path);
    }
    static std::string Picture(const std::string& attributes, const std::string& vertices)
    {
        // Both arguments go in as raw XML, so the caller writes the quotes itself. Empty
        // `vertices` gives a picture with no vertex at all, which the tests of counts and of
        // decoding rely on.
        return "<Picture " + attributes + ">" + vertices + "</Picture>";
    }
    // Flattens a force curve to its key values for comparison with a plain list. The copy of the
    // first key that closes the loop is included, so n forces give n + 1 values, and a wind
    // without forces gives an empty list.
    static std::vector<float> Keys(const SplinePath<float>& path)
    {
        std::vector<float> values;
        for (const auto& key : path.Keys())
            values.push_back(key.value);
        return values;
    }
};

// Reading goes by position, not by element name, once the first Wind or Force is found: <Gust>
// counts as a wind and <Breath> as a force, while <Junk> before the first Wind is passed over.
TEST_F(MenuAnimationTest, WindsAndForcesAsTheFilesGiveThem)
{
    struct Row {
        const char* what;
        std::string winds;
        std::vector<std::string> names;
        std::vector<float> firstX, firstY;  // with the closing copy of the first key
    };
    // The second row traced: <Force/> gives (0, 0), then (2, 3); x="5" keeps y at 3; y="-1" keeps
    // x at 5; the closing copy repeats (0, 0). So x runs 0, 2, 5, 5, 0 and y runs 0, 3, 3, -1, 0.
    const Row rows[] = {
        {"every sibling after the first Wind is a wind; what lies before is not",
         "<Junk name=\"J\"/><Wind name=\"A\"><Force x=\"1\" y=\"2\"/></Wind><Gust name=\"B\"><Force x=\"3\"/></Gust>",
         {"A", "B"},
         {1, 1},
         {2, 2}},
        {"a force takes the last force's values, 0 for the first",
         "<Wind name=\"A\"><Force/><Force x=\"2\" y=\"3\"/><Force x=\"5\"/><Breath y=\"-1\"/></Wind>",
         {"A"},
         {0, 2, 5, 5, 0},
         {0, 3, 3, -1, 0}},
        {"of two winds of one name the first counts",
         "<Wind name=\"A\"><Force x=\"1\"/></Wind><Wind name=\"A\"><Force x=\"9\"/></Wind>",
         {"A"},
         {1, 1},
         {0, 0}},
        {"a wind without forces has none", "<Wind name=\"A\"/>", {"A"}, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        MenuAnimation animation;
        ASSERT_TRUE(Load("<Root><Winds>" + row.winds + "</Winds></Root>", animation));
        std::vector<std::string> names;
        // Comparing the whole list of names also proves that nothing extra was read: a wind made
        // from <Junk>, or a second entry for a repeated name, would show here.
        for (const auto& entry : animation.winds)
            names.push_back(entry.first);
        EXPECT_EQ(names, row.names);
        // Only the first wind's keys are compared. A row therefore needs at least one wind, or
        // begin() would have nothing to point at.
        const MenuWind& first = animation.winds.begin()->second;
        EXPECT_EQ(Keys(first.forceX), row.firstX);
        EXPECT_EQ(Keys(first.forceY), row.firstY);
    }
}

// Covers defaults, texture coordinates, the look-up of wind and texture, and how many vertices end
// up in triangles, all from one picture per row (index 0).
TEST_F(MenuAnimationTest, PicturesAndVerticesAsTheFilesGiveThem)
{
    // Texture coordinates are divided by the padded size, not the picture's own: x = 100 gives u =
    // 100/128 and y = 256 gives v = 256/512 = 0.5. Dividing by 100 and 300 would give 1 and 0.853.
    AddTexture("Cloth", 100, 300);  // padded to 128 x 512
    const std::string wind = "<Winds><Wind name=\"W\"><Force x=\"1\"/></Wind></Winds>";
    struct Row {
        const char* what;
        std::string pictures;
        size_t count;
        bool texture, hasWind;
        std::vector<float> vertex1;  // x, y, u, v, w of the second vertex
        size_t placed;               // vertices placed for drawing
        bool logged;
    };
    // The vertices come in pairs, and two neighbouring pairs make a quad of two triangles. Six
    // vertices are three pairs, so two quads and 12 placed vertices; five leave one over, so two
    // pairs, one quad and 6; a single pair has no neighbour and places none.
    const Row rows[] = {
        {"a strip of two quads, defaults taken from the vertex before",
         Picture("x=\"5\" y=\"6\" wind=\"W\" texture=\"#Cloth\"",
                 "<Vertex x=\"64\" y=\"256\" w=\"2\"/><Vertex x=\"100\"/><Vertex y=\"0\"/><Vertex x=\"0\"/>"
                 "<Vertex y=\"-10\"/><Vertex x=\"100\"/>"),
         1, true, true, {100, 256, 100 / 128.0f, 0.5f, 2}, 12, false},
        {"an odd vertex is left out",
         Picture("x=\"5\" y=\"6\" wind=\"W\" texture=\"#Cloth\"",
                 "<Vertex x=\"0\" y=\"0\" w=\"0\"/><Vertex x=\"1\"/><Vertex y=\"1\"/><Vertex x=\"0\"/><Vertex x=\"7\"/>"),
         1, true, true, {1, 0, 1 / 128.0f, 0, 0}, 6, false},
        {"one pair draws nothing",
         Picture("x=\"5\" y=\"6\" wind=\"W\" texture=\"#Cloth\"", "<Vertex x=\"0\" y=\"0\" w=\"0\"/><Vertex x=\"1\"/>"),
         1, true, true, {1, 0, 1 / 128.0f, 0, 0}, 0, false},
        {"every sibling after the first Picture is a picture, every one after the first Vertex a vertex",
         Picture("x=\"1\" y=\"1\" wind=\"W\" texture=\"#Cloth\"",
                 "<Vertex x=\"0\" y=\"0\" w=\"0\"/><Point x=\"32\" y=\"128\"/>") +
             "<Frame x=\"1\" y=\"1\" wind=\"W\" texture=\"#Cloth\"/>",
         2, true, true, {32, 128, 0.25f, 0.25f, 0}, 0, false},
        {"a wind of no known name is none; without a texture u and v are 0",
         Picture("x=\"1\" y=\"1\" wind=\"Nobody\" texture=\"#Missing\"",
                 "<Vertex x=\"0\" y=\"0\" w=\"1\"/><Vertex x=\"64\" y=\"64\"/>"),
         1, false, false, {64, 64, 0, 0, 1}, 0, false},
        {"a first vertex without values reads 0, and that is logged",
         Picture("x=\"1\" y=\"1\" wind=\"W\" texture=\"#Cloth\"", "<Vertex/><Vertex x=\"64\"/>"), 1, true, true,
         {64, 0, 0.5f, 0, 0}, 0, true},
        {"a picture without its required attributes is logged and kept",
         Picture("windscale=\"2\"", "<Vertex x=\"0\" y=\"0\" w=\"0\"/><Vertex x=\"8\"/>"), 1, false, false,
         {8, 0, 0, 0, 0}, 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The log grows over the whole test, so its length is noted before Load. Searching from
        // there keeps an earlier row's line from counting for this one.
        const size_t logBefore = ReadLog().size();
        MenuAnimation animation;
        ASSERT_TRUE(Load("<Root>" + wind + "<Pictures>" + row.pictures + "</Pictures></Root>", animation));
        ASSERT_EQ(animation.pictures.size(), row.count);
        const MenuPicture& p = animation.pictures[0];
        EXPECT_EQ(p.texture != nullptr, row.texture);
        EXPECT_EQ(p.wind != nullptr, row.hasWind);
        // Guards the index below: a row must describe at least two vertices. The second is the one
        // compared because it shows what is taken over from the vertex before.
        ASSERT_GE(p.vertices.size(), 2u);
        const MenuVertex& v = p.vertices[1];
        EXPECT_EQ((std::vector<float>{v.x, v.y, v.u, v.v, v.w}), row.vertex1);
        std::vector<RenderVertex> placed;
        // PlaceVertices is called straight after Load, with no Update and no device, so the count
        // depends only on the vertices that were read.
        p.PlaceVertices(placed);
        EXPECT_EQ(placed.size(), row.placed);
        // Only lines that carry the file's name followed by a colon count. The row with an unknown
        // wind and a missing texture expects none of them, while missing required values do bring
        // one.
        EXPECT_EQ(ReadLog().find("MenuAnimation.xml:", logBefore) != std::string::npos, row.logged);
    }
}

// The row's line is in what was logged; a row with none logs no line that
// contains `quiet`.
void ExpectLogged(const std::string& logged, const char* line, const char* quiet)
{
    if (*line == 0)
        EXPECT_EQ(logged.find(quiet), std::string::npos) << logged;
    else
        EXPECT_NE(logged.find(line), std::string::npos) << logged;
}

// Any finite number is taken, past ±100000 with a line naming the file, the
// picture or wind and the attribute; a picture's place past the int range
// is held at its end. One that is not finite (or past the float range) is
// not taken: the value stays as if the attribute were absent, with a line.
TEST_F(MenuAnimationTest, FiniteNumbersAreTakenAndOthersLeftOutWithALineNamingTheFile)
{
    AddTexture("Cloth", 100, 300);
    struct Row {
        const char* what;
        std::string file;
        std::vector<float> picture;  // x, y, windScale of picture 0
        std::vector<float> vertex1;  // x, y, w of its second vertex
        std::vector<float> forceX;   // keys of wind W, with the closing copy
        const char* logged;          // "" when nothing is
    };
    // Rows that are not about forces share this wind. Its keys come out as 1, 2 and the closing 1,
    // which is the {1, 2, 1} they expect.
    const std::string wind = "<Winds><Wind name=\"W\"><Force x=\"1\"/><Force x=\"2\"/></Wind></Winds>";
    // The first vertex sets 3, 4, 5, so whatever the second one leaves out, or has refused, shows
    // up as one of these numbers. For w="nan" the result is {3, 4, 5}, and the log line names the
    // 5 that was kept.
    const std::string vertices = "<Vertex x=\"3\" y=\"4\" w=\"5\"/>";
    // Three outcomes are told apart. Up to ±100000 a number is taken silently; beyond that it is
    // taken with a line; outside the float range, or not finite, it is dropped with a line. A
    // force of -3e38 still fits a float and is kept, -1e39 does not, so that key repeats the 1
    // before it. The expected texts contain &quot; because the log holds its quotes in that form.
    const Row rows[] = {
        {"at the usual bound",
         "<Winds><Wind name=\"W\"><Force x=\"-100000\"/><Force x=\"100000\"/></Wind></Winds><Pictures>" +
             Picture("x=\"100000\" y=\"-100000\" windscale=\"100000\" wind=\"W\" texture=\"#Cloth\"",
                     vertices + "<Vertex x=\"-100000\" y=\"100000\" w=\"100000\"/>") + "</Pictures>",
         {100000, -100000, 100000}, {-100000, 100000, 100000}, {-100000, 100000, -100000}, ""},
        {"a vertex beyond it is taken",
         wind + "<Pictures>" +
             Picture("x=\"1\" y=\"2\" wind=\"W\" texture=\"#Cloth\"", vertices + "<Vertex x=\"100001\" y=\"7\"/>") +
             "</Pictures>",
         {1, 2, 1}, {100001, 7, 5}, {1, 2, 1},
         "MenuAnimation.xml, у картинки 0: Vertex x=&quot;100001&quot; вне обычных -100000..100000, взято как есть"},
        {"far places and a fast wind are taken",
         wind + "<Pictures>" +
             Picture("x=\"-250000\" y=\"99999999999\" windscale=\"1e30\" wind=\"W\" texture=\"#Cloth\"",
                     vertices + "<Vertex w=\"-1e20\"/>") +
             "</Pictures>",
         {-250000, 2147483647.0f, 1e30f}, {3, 4, -1e20f}, {1, 2, 1},
         "MenuAnimation.xml, у картинки 0: Picture y=&quot;99999999999&quot; вне -2147483648..2147483647, взято "
         "2147483647"},
        {"a strong force is taken",
         "<Winds><Wind name=\"W\"><Force x=\"1\"/><Force x=\"-3e38\"/></Wind></Winds><Pictures>" +
             Picture("x=\"1\" y=\"2\" wind=\"W\" texture=\"#Cloth\"", vertices + vertices) + "</Pictures>",
         {1, 2, 1}, {3, 4, 5}, {1, -3e38f, 1},
         "MenuAnimation.xml, у ветра W: Force x=&quot;-3e38&quot; вне обычных -100000..100000, взято как есть"},
        {"not finite",
         wind + "<Pictures>" +
             Picture("x=\"1\" y=\"2\" wind=\"W\" texture=\"#Cloth\"", vertices + "<Vertex w=\"nan\"/>") +
             "</Pictures>",
         {1, 2, 1}, {3, 4, 5}, {1, 2, 1},
         "MenuAnimation.xml, у картинки 0: Vertex w=&quot;nan&quot; вне -3.40282e+38..3.40282e+38, оставлено 5"},
        {"an infinite wind scale keeps its default",
         wind + "<Pictures>" +
             Picture("x=\"1\" y=\"2\" windscale=\"inf\" wind=\"W\" texture=\"#Cloth\"", vertices + vertices) +
             "</Pictures>",
         {1, 2, 1}, {3, 4, 5}, {1, 2, 1},
         "MenuAnimation.xml, у картинки 0: Picture windscale=&quot;inf&quot; вне -3.40282e+38..3.40282e+38, "
         "оставлено 1"},
        {"a force past the float range keeps the force before's value",
         "<Winds><Wind name=\"W\"><Force x=\"1\"/><Force x=\"-1e39\"/></Wind></Winds><Pictures>" +
             Picture("x=\"1\" y=\"2\" wind=\"W\" texture=\"#Cloth\"", vertices + vertices) + "</Pictures>",
         {1, 2, 1}, {3, 4, 5}, {1, 1, 1},
         "MenuAnimation.xml, у ветра W: Force x=&quot;-1e39&quot; вне -3.40282e+38..3.40282e+38, оставлено 1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const size_t logBefore = ReadLog().size();
        MenuAnimation animation;
        ASSERT_TRUE(Load("<Root>" + row.file + "</Root>", animation));
        // Even a picture with refused numbers must stay in the list; only the single value falls
        // back.
        ASSERT_EQ(animation.pictures.size(), 1u);
        const MenuPicture& p = animation.pictures[0];
        // The place is compared as float. 2147483647 has no exact float and rounds to 2147483648,
        // on both sides alike, so the held y still compares equal.
        EXPECT_EQ((std::vector<float>{float(p.x), float(p.y), p.windScale}), row.picture);
        ASSERT_EQ(p.vertices.size(), 2u);
        const MenuVertex& v = p.vertices[1];
        EXPECT_EQ((std::vector<float>{v.x, v.y, v.w}), row.vertex1);
        // at() fails the test with an exception if wind W was not read, where operator[] could
        // quietly add an empty one.
        EXPECT_EQ(Keys(animation.winds.at("W").forceX), row.forceX);
        // A row may cause several lines, as the one with far places does; only the one named in
        // the row is looked for. A row that expects silence must have no line with the file's name
        // at all.
        ExpectLogged(ReadLog().substr(logBefore), row.logged, "MenuAnimation.xml");
        // Whatever was taken runs and draws.
        animation.Update(0.5f);
        // Nothing is compared after this; the point is that both calls return. With a wind scale
        // of 1e30 the update above moves the phase by 5e29, a size at which subtracting 1 no
        // longer changes a float, so a wrap made of such steps would never end.
        animation.Draw();
    }
}

// Winds, forces, pictures and vertices are read up to their bounds; past
// one the rest is left out with a line naming the file.
TEST_F(MenuAnimationTest, CountsAreReadUpToTheirBoundsAndTheRestIsLogged)
{
    // Joins n generated elements. The item receives its index so that it can make names that
    // differ.
    const auto repeat = [](int n, const std::function<std::string(int)>& item) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += item(i);
        return s;
    };
    // Numbered names are needed here: of winds with one name only the first counts, so 101 equal
    // names would leave a single wind and never reach the bound.
    const auto winds = [&](int n) {
        return "<Winds>" + repeat(n, [](int i) { return "<Wind name=\"W" + std::to_string(i) + "\"/>"; }) +
               "</Winds>";
    };
    const auto forces = [&](int n) {
        return "<Winds><Wind name=\"W\">" + repeat(n, [](int) { return std::string("<Force x=\"1\"/>"); }) +
               "</Wind></Winds>";
    };
    // These pictures have only a place, no wind or texture. Lines about that do not disturb the
    // test, which looks only for the words that the bound's own lines end with.
    const auto pictures = [&](int n) {
        return "<Pictures>" + repeat(n, [](int) { return Picture("x=\"0\" y=\"0\"", ""); }) + "</Pictures>";
    };
    const auto vertices = [&](int n) {
        return "<Pictures>" +
               Picture("x=\"0\" y=\"0\"", repeat(n, [](int) { return std::string("<Vertex x=\"0\" y=\"0\" w=\"0\"/>"); })) +
               "</Pictures>";
    };
    struct Row {
        const char* what;
        std::string file;
        size_t count;  // winds, keys of the first wind (with the closing copy), pictures or vertices
        const char* logged;
    };
    // Each bound is tried exactly at its value and one past it, so both refusing too early and
    // reading one too many are caught. The two rows of forces both give 101 keys, 100 read plus
    // the closing copy, so there the log line is what tells them apart.
    const Row rows[] = {
        {"100 winds", winds(100), 100, ""},
        {"101 winds", winds(101), 100, "MenuAnimation.xml: ветров больше 100, лишние не читаются"},
        {"100 forces", forces(100), 101, ""},
        {"101 forces", forces(101), 101, "MenuAnimation.xml: у ветра W сил больше 100, лишние не читаются"},
        {"100 pictures", pictures(100), 100, ""},
        {"101 pictures", pictures(101), 100, "MenuAnimation.xml: картинок больше 100, лишние не читаются"},
        {"1000 vertices", vertices(1000), 1000, ""},
        {"1001 vertices", vertices(1001), 1000, "MenuAnimation.xml: у картинки 0 вершин больше 1000, лишние не читаются"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const size_t logBefore = ReadLog().size();
        MenuAnimation animation;
        ASSERT_TRUE(Load("<Root>" + row.file + "</Root>", animation));
        // The word in the row's description chooses what is counted. A new row must contain
        // "winds", "forces" or "pictures"; any other text is taken to mean the vertices of picture
        // 0.
        const std::string kind = row.what;
        size_t count = 0;
        if (kind.find("winds") != std::string::npos)
            count = animation.winds.size();
        else if (kind.find("forces") != std::string::npos)
            count = animation.winds.at("W").forceX.Keys().size();
        else if (kind.find("pictures") != std::string::npos)
            count = animation.pictures.size();
        else
            count = animation.pictures.at(0).vertices.size();
        EXPECT_EQ(count, row.count);
        // The silent rows look for the ending shared by the four bound lines, not for the file's
        // name, so other remarks about these bare elements do not fail them.
        ExpectLogged(ReadLog().substr(logBefore), row.logged, "лишние не читаются");
    }
}

// The file is read up to 1 MB: its tree takes many times the file, and the
// menu's own file is under 3 KB. A byte more and it is refused unparsed.
TEST_F(MenuAnimationTest, TheFileIsReadUpToOneMegabyte)
{
    // The root element is left open here, so that the padding can go inside it before the closing
    // tag.
    const std::string body = "<Root><Pictures><Picture x=\"1\" y=\"2\" wind=\"W\" texture=\"#Cloth\"/></Pictures>";
    // The 7 is the length of "</Root>": body, spaces and closing tag add up to 1048576 bytes.
    // Spaces fill the file without adding elements, so size alone decides.
    const std::string atTheBound = body + std::string(1048576 - body.size() - 7, ' ') + "</Root>";
    ASSERT_EQ(atTheBound.size(), 1048576u);
    // The second text differs by one space after the root, which is still well-formed XML. If it
    // fails to load, the cause is its 1048577 bytes and not its content.
    for (const std::string& file : {atTheBound, atTheBound + " "}) {
        SCOPED_TRACE(file.size());
        const size_t logBefore = ReadLog().size();
        MenuAnimation animation;
        const bool loaded = Load(file, animation);
        EXPECT_EQ(loaded, file.size() == 1048576u);
        // A refused file must leave the animation empty, not half filled; the accepted one yields
        // its picture although no wind or texture of those names exists here.
        EXPECT_EQ(animation.pictures.size(), loaded ? 1u : 0u);
        EXPECT_EQ(ReadLog().find("is not read: 1048577 bytes, larger than 1 MB", logBefore) != std::string::npos,
                  !loaded);
    }
}

// The picture files the animation names are decoded up to 8,388,608 pixels
// in all (eight 1024 x 1024 pictures); one pixel more and the file is named
// in the log, the picture stays without a texture.
TEST_F(MenuAnimationTest, ItsPictureFilesAreDecodedWithinATotal)
{
    const std::string folder = getenv("XDG_DATA_HOME");
    // Checked first, because a picture file that could not be written would leave a null texture
    // and look just like one refused for the total.
    ASSERT_TRUE(test_support::WritePlainPng(folder + "/big.png", 1024, 1024));
    ASSERT_TRUE(test_support::WritePlainPng(folder + "/dot.png", 1, 1));
    // The first pass uses up the total exactly, 8 x 1024 x 1024 = 8388608; the second adds one
    // pixel. That the second pass still gets its eight big pictures shows that the count starts
    // afresh with each Load.
    for (const bool dot : {false, true}) {
        SCOPED_TRACE(dot ? "one pixel past the total" : "at the total");
        std::string pictures;
        // One file is named eight times, so the total goes by the pictures that name a file and
        // not by distinct files. If repeats were free, the one-pixel file would never go past the
        // bound.
        for (int i = 0; i < 8; ++i)
            pictures += Picture("x=\"0\" y=\"0\" wind=\"W\" texture=\"" + folder + "/big.png\"", "");
        if (dot)
            pictures += Picture("x=\"0\" y=\"0\" wind=\"W\" texture=\"" + folder + "/dot.png\"", "");
        const size_t logBefore = ReadLog().size();
        MenuAnimation animation;
        ASSERT_TRUE(Load("<Root><Pictures>" + pictures + "</Pictures></Root>", animation));
        ASSERT_EQ(animation.pictures.size(), dot ? 9u : 8u);
        for (size_t i = 0; i < 8; ++i)
            EXPECT_NE(animation.pictures[i].texture, nullptr) << i;
        const std::string logged = ReadLog().substr(logBefore);
        if (!dot) {
            EXPECT_EQ(logged.find("точек в сумме"), std::string::npos) << logged;
            // The first pass has no ninth picture, so the checks below, which index it, are for
            // the second pass alone.
            continue;
        }
        EXPECT_EQ(animation.pictures[8].texture, nullptr);
        EXPECT_NE(logged.find("MenuAnimation.xml: картинки больше 8388608 точек в сумме; " + folder +
                              "/dot.png и следующие не читаются"),
                  std::string::npos)
            << logged;
    }
}

// Two ways to fail, on one and the same object: a path in a folder that does not exist, then a
// Picture that is never closed. Neither may leave anything behind, even though the second text
// begins with readable elements.
TEST_F(MenuAnimationTest, AMissingOrMalformedFileLeavesNoPictures)
{
    std::vector<std::string> captions;
    // The hook receives the message boxes and keeps their captions, so the test can tell which
    // error was reported and in what order.
    platform::SetMessageBoxHook([&](const std::string& caption, const std::string&) { captions.push_back(caption); });
    MenuAnimation animation;
    EXPECT_FALSE(animation.Load(std::string(getenv("XDG_DATA_HOME")) + "/none/MenuAnimation.xml"));
    EXPECT_FALSE(Load("<Root><Pictures><Picture x=\"1\"></Root>", animation));
    EXPECT_TRUE(animation.pictures.empty());
    EXPECT_TRUE(animation.winds.empty());
    EXPECT_EQ(captions, (std::vector<std::string>{"Файл не найден", "XML"}));
    // An animation whose load failed must still accept the normal calls of a frame; it just draws
    // nothing.
    animation.Update(0.5f);
    animation.Draw();
    EXPECT_TRUE(rec->draws.empty());
}

// Both pictures have the same four vertices and the same wind and differ only in bend="1", so any
// difference between `straight` and `bent` comes from the bending.
TEST_F(MenuAnimationTest, TheWindPlacesTheVerticesWithAndWithoutBending)
{
    // A steady wind: force (2, 1) at every phase.
    const std::string file =
        "<Root><Winds><Wind name=\"S\"><Force x=\"2\" y=\"1\"/><Force/><Force/></Wind></Winds><Pictures>" +
        Picture("x=\"0\" y=\"0\" wind=\"S\" texture=\"#T\"",
                "<Vertex x=\"10\" y=\"20\" w=\"2\"/><Vertex x=\"40\" y=\"0\" w=\"1\"/>"
                "<Vertex x=\"0\" y=\"0\" w=\"0\"/><Vertex x=\"5\" y=\"5\" w=\"0\"/>") +
        Picture("x=\"0\" y=\"0\" wind=\"S\" texture=\"#T\" bend=\"1\"",
                "<Vertex x=\"10\" y=\"20\" w=\"2\"/><Vertex x=\"40\" y=\"0\" w=\"1\"/>"
                "<Vertex x=\"0\" y=\"0\" w=\"0\"/><Vertex x=\"5\" y=\"5\" w=\"0\"/>") +
        "</Pictures></Root>";
    AddTexture("T", 64, 64);
    MenuAnimation animation;
    ASSERT_TRUE(Load(file, animation));
    // With equal keys the force is the same at any phase; a value between the keys makes the
    // curve's interpolation take part as well.
    for (MenuPicture& p : animation.pictures)
        p.windPhase = 0.25f;
    std::vector<RenderVertex> straight, bent;
    animation.pictures[0].PlaceVertices(straight);
    animation.pictures[1].PlaceVertices(bent);
    ASSERT_EQ(straight.size(), 6u);
    ASSERT_EQ(bent.size(), 6u);
    // The quad as two triangles: a b c, c b d.
    EXPECT_NEAR(straight[0].x, 14.0f, 1e-4f);
    // Without bending a vertex moves by its weight times the force: a goes from (10, 20) with
    // weight 2 to (10 + 2 * 2, 20 + 2 * 1) = (14, 22), and b from (40, 0) with weight 1 to (42,
    // 1).
    EXPECT_NEAR(straight[0].y, 22.0f, 1e-4f);
    EXPECT_NEAR(straight[1].x, 42.0f, 1e-4f);
    EXPECT_NEAR(straight[1].y, 1.0f, 1e-4f);
    // The second triangle starts again from c and b, the edge shared with the first, and ends at
    // d. A change in this order would alter the winding or tear the quad.
    EXPECT_EQ(straight[3].x, straight[2].x);
    EXPECT_EQ(straight[4].x, straight[1].x);
    EXPECT_NEAR(straight[5].x, 5.0f, 1e-4f);
    EXPECT_NEAR(bent[0].x, 13.4694f, 1e-3f);
    // Bending gives the same vertex another place, (13.4694, 21.5847) where the straight one has
    // (14, 22). These are stored results, hence the wider tolerance.
    EXPECT_NEAR(bent[0].y, 21.5847f, 1e-3f);
    EXPECT_NEAR(bent[1].x, 42.3778f, 1e-3f);
    EXPECT_NEAR(bent[1].y, 0.5000f, 1e-3f);
    // A weight of 0 keeps the vertex where it is, bent or not.
    EXPECT_NEAR(bent[5].x, 5.0f, 1e-5f);
    EXPECT_NEAR(bent[5].y, 5.0f, 1e-5f);
}

// The first picture has three pairs and a wind scale of 0.5; the second has one pair and a scale
// of 0, so it neither moves in phase nor reaches the device.
TEST_F(MenuAnimationTest, ThePhaseRunsAndWrapsAndTheStripsAreDrawnInWhite)
{
    AddTexture("T", 64, 64);
    MenuAnimation animation;
    ASSERT_TRUE(Load("<Root><Winds><Wind name=\"W\"><Force x=\"0\"/><Force x=\"3\"/></Wind></Winds><Pictures>" +
                         Picture("x=\"100\" y=\"50\" wind=\"W\" texture=\"#T\" windscale=\"0.5\"",
                                 "<Vertex x=\"0\" y=\"0\" w=\"0\"/><Vertex x=\"1\"/><Vertex y=\"1\"/><Vertex x=\"0\"/>"
                                 "<Vertex y=\"2\"/><Vertex x=\"1\"/>") +
                         Picture("x=\"0\" y=\"0\" wind=\"W\" texture=\"#T\" windscale=\"0\"",
                                 "<Vertex x=\"0\" y=\"0\" w=\"1\"/><Vertex x=\"1\"/>") +
                         "</Pictures></Root>",
                     animation));
    animation.Update(1.0f);
    // The phase starts at 0 and grows by the time step times the wind scale: 1.0 * 0.5 = 0.5.
    EXPECT_NEAR(animation.pictures[0].windPhase, 0.5f, 1e-6f);
    animation.Update(1.5f);
    // 0.5 + 1.5 * 0.5 = 1.25 goes past the end of the cycle at 1 and wraps to 0.25. The remainder
    // is kept; a reset to 0 would make the cloth jump.
    EXPECT_NEAR(animation.pictures[0].windPhase, 0.25f, 1e-6f);
    EXPECT_EQ(animation.pictures[1].windPhase, 0.0f);

    // A colour other than white is left on the device on purpose. If Draw took over the current
    // colour, the vertices below would carry this one.
    renderDevice.SetColor(Color(10, 20, 30, 40));
    // Clears what the recorder has gathered so far, so that the counts below belong to this Draw
    // alone.
    rec->ClearLog();
    animation.Draw();
    // Two pictures but one draw call: a picture whose vertices make no triangle is not sent to the
    // device.
    ASSERT_EQ(rec->draws.size(), 1u);
    const auto& draw = rec->draws[0];
    EXPECT_EQ(draw.primitive, platform::Primitive::TriangleList);
    // Three pairs make two quads, and each quad is two triangles.
    EXPECT_EQ(draw.primitiveCount, 4);
    for (const RenderVertex& v : draw.vertices)
        EXPECT_EQ(v.color, 0xFFFFFFFFu);
    // Drawn from the picture's origin.
    EXPECT_EQ(draw.state.world.m[3][0], 100.0f);
    // The origin (100, 50) arrives as the translation row of the world matrix, not added to the
    // vertices, which stay relative to their picture.
    EXPECT_EQ(draw.state.world.m[3][1], 50.0f);
}

}  // namespace
