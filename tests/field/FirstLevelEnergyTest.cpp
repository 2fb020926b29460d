// The sample game's first level as its demonstration needs it: the energy
// that leaves the source waits beside the demonstration chain (two to four
// squares right of the source), and once the chain's earth is broken it
// fills the chain's squares, where the fairy's tour then shows it.
#include <tinyxml.h>

#include <filesystem>

#include "FieldFixture.h"

namespace {

using namespace field_test;

class FirstLevelEnergy : public FieldFixture {};

// The first Level of the sample data's level file, as a test level.
LevelSpec FirstSampleLevel()
{
    LevelSpec plan;
    plan.name = "First";
    TiXmlDocument levels;
    if (!levels.LoadFile((std::filesystem::path(QV_SOURCE_DIR) / "data" / "level.xml").string()) ||
        !levels.RootElement())
        return plan;
    const TiXmlElement* level = levels.RootElement()->FirstChildElement("Level");
    if (!level)
        return plan;
    for (const TiXmlElement* line = level->FirstChildElement("Line"); line; line = line->NextSiblingElement("Line"))
        plan.lines.push_back(line->GetText() ? line->GetText() : "");
    const TiXmlElement* receivers = level->FirstChildElement("EnergyReceivers");
    const TiXmlElement* receiver = receivers ? receivers->FirstChildElement("EnergyReceiver") : nullptr;
    if (receiver) {
        plan.receiver.clear();
        for (const TiXmlElement* e = receiver->FirstChildElement(); e; e = e->NextSiblingElement()) {
            TiXmlPrinter printer;
            printer.SetStreamPrinting();
            e->Accept(&printer);
            plan.receiver += printer.CStr();
        }
    }
    return plan;
}

TEST_F(FirstLevelEnergy, TheEnergyFillsTheDemonstrationChainOnceItIsGone)
{
    const LevelSpec plan = FirstSampleLevel();
    ASSERT_FALSE(plan.lines.empty());
    Start(plan);
    const int h = int(plan.lines.size());
    int sourceColumn = -1, sourceRow = -1;
    for (int i = 0; i < h; ++i) {
        const size_t c = plan.lines[size_t(i)].find('e');
        if (c != std::string::npos)
            sourceColumn = int(c), sourceRow = h - 1 - i;
    }
    ASSERT_GE(sourceColumn, 0);
    ASSERT_EQ(field->energySourceColumn, sourceColumn);

    field->playStarted = true;
    field->EnergyBegin();
    Run(8.0f);
    // The chain's earth broken, as its removal breaks it.
    for (int k = 2; k <= 4; ++k)
        field->ClearEarthLevel(sourceColumn + k, sourceRow);
    Run(6.0f);
    for (int k = 2; k <= 4; ++k)
        EXPECT_GT(At(sourceColumn + k, sourceRow).energyCount, 0) << "chain square " << k - 1;
}

}  // namespace
