/*
 * Pins down how VariableSet stores typed values by name and how Message carries one beside its
 * name, data string and integer. The set tests write through typed setters and read through
 * matching getters, where a read of the wrong kind throws boost::bad_get. Reading can also change
 * the set, because an unknown name is added on the way, so the order of reads and size checks
 * matters. The Message tests then cover construction, matching by name and data, and copies that
 * share no variables with their source.
 */
#include <gtest/gtest.h>

#include <boost/variant.hpp>

#include "foundation/Message.h"

namespace {

// Turns the address of an int into a widget pointer for identity checks. No Widget lives there, so
// the pointer may be stored and compared but must not be dereferenced.
Widget* FakeWidget(int& storage) { return reinterpret_cast<Widget*>(&storage); }

TEST(VariableSetTest, EveryKindReadsBackWhatWasWritten)
{
    int widgetStorage = 0;
    VariableSet set;
    set.setBool("b", true);
    set.setInt("i", -7);
    set.setFloat("f", 2.5f);
    // The byte 0xC0 cannot stand alone in valid UTF-8, so getting it back shows that text is kept
    // as raw bytes.
    set.setString("s", "text \xC0");
    set.setColor("c", Color(1, 2, 3, 4));
    set.setPoint("p", Point(-5, 6));
    set.setWidget("w", FakeWidget(widgetStorage));

    EXPECT_TRUE(set.getBool("b"));
    EXPECT_EQ(set.getInt("i"), -7);
    EXPECT_FLOAT_EQ(set.getFloat("f"), 2.5f);
    EXPECT_EQ(set.getString("s"), "text \xC0");
    EXPECT_EQ(set.getColor("c"), Color(1, 2, 3, 4));
    EXPECT_EQ(set.getPoint("p"), Point(-5, 6));
    EXPECT_EQ(set.getWidget("w"), FakeWidget(widgetStorage));
    EXPECT_EQ(set.GetEntries().size(), 7u);
}

TEST(VariableSetTest, ReadsOfAnotherKindFailWithoutConversion)
{
    VariableSet set;
    // The literal 2 is converted to float at the call, so the stored kind is float and getInt("t")
    // has to fail.
    set.setFloat("t", 2);
    set.setInt("n", 1);
    set.setBool("flag", true);
    set.setString("a", "x");

    using Read = void (*)(VariableSet&, const std::string&);
    // Lambdas without captures convert to this plain function pointer, which lets one table hold
    // reads with different return types. The set is passed as non-const because a read may add a
    // name.
    const struct {
        const char* name;
        Read read;
    } wrongReads[] = {
        {"t", [](VariableSet& s, const std::string& n) { s.getInt(n); }},
        {"n", [](VariableSet& s, const std::string& n) { s.getFloat(n); }},
        {"n", [](VariableSet& s, const std::string& n) { s.getBool(n); }},
        {"flag", [](VariableSet& s, const std::string& n) { s.getInt(n); }},
        {"a", [](VariableSet& s, const std::string& n) { s.getInt(n); }},
        {"a", [](VariableSet& s, const std::string& n) { s.getWidget(n); }},
        {"n", [](VariableSet& s, const std::string& n) { s.getColor(n); }},
        {"n", [](VariableSet& s, const std::string& n) { s.getPoint(n); }},
        {"t", [](VariableSet& s, const std::string& n) { s.getString(n); }},
    };
    for (const auto& r : wrongReads)
        EXPECT_THROW(r.read(set, r.name), boost::bad_get) << r.name;
    // The failed reads changed nothing.
    EXPECT_FLOAT_EQ(set.getFloat("t"), 2);
    EXPECT_EQ(set.getString("a"), "x");
}

TEST(VariableSetTest, MissingNamesAreAddedAsFalse)
{
    VariableSet set;
    // The name goes in as a bool false before the kind is checked. The int read therefore throws,
    // yet "speed" exists afterwards and reads as false.
    EXPECT_THROW(set.getInt("speed"), boost::bad_get);
    ASSERT_TRUE(set.Contains("speed"));
    EXPECT_FALSE(set.getBool("speed"));
    set.setInt("speed", 3);
    EXPECT_EQ(set.getInt("speed"), 3);

    EXPECT_FALSE(set.getBool("other"));
    EXPECT_TRUE(set.Contains("other"));
    EXPECT_THROW(set.getString("third"), boost::bad_get);
    // The entries are "speed", "other" and "third"; the last one counts although its only read
    // threw.
    EXPECT_EQ(set.GetEntries().size(), 3u);
}

TEST(VariableSetTest, WritingAnotherKindReplacesTheOld)
{
    VariableSet set;
    set.setString("a", "x");
    EXPECT_THROW(set.getInt("a"), boost::bad_get);
    set.setInt("a", 1);
    EXPECT_EQ(set.getInt("a"), 1);
    EXPECT_THROW(set.getString("a"), boost::bad_get);
    // A hundred characters exceed the usual small-string buffer, so this also replaces an int with
    // a string that owns heap memory.
    set.setString("a", std::string(100, 'y'));
    EXPECT_EQ(set.getString("a"), std::string(100, 'y'));
    EXPECT_EQ(set.GetEntries().size(), 1u);
}

TEST(VariableSetTest, NamesAreOrderedAsBytes)
{
    VariableSet set;
    // Bytes compare as unsigned: "A" is 0x41, "a" is 0x61 and 0xC0 comes last. A signed comparison
    // would put 0xC0 first, and one that ignored case would mix the capitals with the small
    // letters.
    for (const char* name : {"a", "\xC0", "B", "ab", "A", "b"})
        set.setInt(name, 0);
    std::vector<std::string> order;
    for (const auto& entry : set.GetEntries())
        order.push_back(entry.first);
    EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "a", "ab", "b", "\xC0"}));
}

TEST(MessageTest, ConstructorsAndIs)
{
    const Message full("x", "down", 4);
    EXPECT_EQ(full.name, "x");
    EXPECT_EQ(full.getData(), "down");
    EXPECT_EQ(full.getIntegerParam(), 4);
    // A number as second argument fills the integer parameter and leaves the data empty.
    EXPECT_EQ(Message("x", 9).getData(), "");
    EXPECT_EQ(Message("x", 9).getIntegerParam(), 9);
    EXPECT_EQ(Message(7).name, "");
    EXPECT_EQ(Message(7).getIntegerParam(), 7);
    EXPECT_EQ(Message().getIntegerParam(), 0);
    EXPECT_TRUE(Message().getVariables().Empty());

    const Message plain("x");
    EXPECT_TRUE(plain.is("x"));
    // A message built without data matches an explicitly empty data string.
    EXPECT_TRUE(plain.is("x", ""));
    EXPECT_FALSE(plain.is("X"));
    // With two arguments both parts must match: here the name fits but "down" is not "press".
    EXPECT_FALSE(full.is("x", "press"));
    EXPECT_TRUE(full.is("x", "down"));
    EXPECT_FALSE(full.is("y", "down"));
    EXPECT_FALSE(full.is("y"));
}

TEST(MessageTest, CopiesAreDeep)
{
    Message source("x", "d", 1);
    source.getVariables().setInt("n", 1);

    Message copy(source);
    copy.getVariables().setInt("n", 2);
    copy.getVariables().setString("extra", "e");
    EXPECT_EQ(source.getVariables().getInt("n"), 1);
    EXPECT_FALSE(source.getVariables().Contains("extra"));

    // Writing to the source after it was copied must work too, not just writing to the copy.
    source.getVariables().setInt("n", 5);
    EXPECT_EQ(source.getVariables().getInt("n"), 5);

    // Starts with different contents in every part, so anything that survives the assignment shows
    // up. The variables are replaced, not merged, which is why "stale" has to be gone.
    Message assigned("old", "old", 9);
    assigned.getVariables().setBool("stale", true);
    assigned = source;
    EXPECT_TRUE(assigned.is("x", "d"));
    EXPECT_EQ(assigned.getIntegerParam(), 1);
    EXPECT_FALSE(assigned.getVariables().Contains("stale"));
    assigned.getVariables().setInt("n", 6);
    EXPECT_EQ(source.getVariables().getInt("n"), 5);

    Message& self = source;
    // An assignment that cleared its target before copying would lose the name, the data and "n"
    // here.
    source = self;
    EXPECT_TRUE(source.is("x", "d"));
    EXPECT_EQ(source.getIntegerParam(), 1);
    EXPECT_EQ(source.getVariables().getInt("n"), 5);
    EXPECT_EQ(source.getVariables().GetEntries().size(), 1u);
}

TEST(MessageTest, EmptyMessageIsBlank)
{
    // Reads the fields directly instead of going through the getters used above.
    EXPECT_EQ(EmptyMessage.name, "");
    EXPECT_EQ(EmptyMessage.data, "");
    EXPECT_EQ(EmptyMessage.intParam, 0);
    EXPECT_TRUE(EmptyMessage.variables.Empty());
}

}  // namespace
