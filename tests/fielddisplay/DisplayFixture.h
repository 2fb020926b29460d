#pragma once
// The field fixture with the display's pictures, named styles (plain, air
// and the four waters) and frames drawn into the recording device.
#include <algorithm>
#include <string>

#include "engine/GUIManager.h"
#include "field/view/FieldCreature.h"
#include "foundation/RenderDevice.h"
#include "tests/field/FieldFixture.h"

namespace display_test {

using namespace field_test;
using platform::RecordingDevice;

inline const char* const kStyleNames[16] = {"Plain0",      "AirDragon",   "WaterTurtle", "WaterDragon",
                                            "WaterKnight", "WaterUndine", "AirPegas",    "AirKnight",
                                            "Plain8",      "Plain9",      "Plain10",     "Plain11",
                                            "Plain12",     "Plain13",     "Plain14",     "Plain15"};

class DisplayFixture : public FieldFixture {
protected:
    void SetUp() override
    {
        FieldFixture::SetUp();
        std::string s = "<Styles>";
        for (const char* name : kStyleNames)
            s += std::string("<Style name=\"") + name + "\"><Textures>"
                 "<Texture id=\"strata\" name=\"Strata\" r=\"1\" g=\"2\" b=\"3\"/>"
                 "<Texture id=\"transh\" name=\"Transh\" r=\"4\" g=\"5\" b=\"6\"/>"
                 "<Texture id=\"bg_top\" name=\"EarthTop\" r=\"70\" g=\"71\" b=\"72\"/>"
                 "<Texture id=\"bg_middle\" name=\"EarthMiddle\" r=\"80\" g=\"81\" b=\"82\"/>"
                 "<Texture id=\"bg_bottom\" name=\"EarthBottom01\" r=\"90\" g=\"91\" b=\"92\"/>"
                 "<Texture id=\"bg_empty\" name=\"Empty\" r=\"100\" g=\"101\" b=\"102\"/>"
                 "</Textures></Style>";
        Write("FieldStyles.xml", s + "</Styles>");
        struct Picture {
            const char* id;
            int w, h;
        };
        for (const Picture& p : {Picture{"PanelDown", 512, 32}, Picture{"PanelUp", 512, 32},
                                 Picture{"PanelLeft", 16, 512}, Picture{"PanelRight", 16, 512},
                                 Picture{"Probirka", 32, 1024}, Picture{"ProbFill", 32, 1024},
                                 Picture{"Bubble", 32, 32}, Picture{"ProbUp", 32, 64},
                                 Picture{"ProbFillBlur", 64, 64}, Picture{"ProbRamka", 32, 1024},
                                 Picture{"FramePiece", 16, 16}, Picture{"Map", 512, 512},
                                 Picture{"MapEarth", 256, 256}, Picture{"MapScope", 256, 256},
                                 Picture{"MapSymbols", 256, 128}, Picture{"MapImages", 256, 256},
                                 Picture{"RecTreeGlow", 256, 256}, Picture{"RecWaterFall", 128, 512},
                                 Picture{"RecArrow", 256, 128}})
            AddTexture(p.id, p.w, p.h);
        for (int i = 1; i <= 5; ++i)
            AddTexture("RecTree" + std::to_string(i), 256, 256);
        for (int n = 1; n <= 4; ++n)
            for (const char* kind : {"Small", "Filled", "Active", "Empty"})
                AddTexture("IBonus" + std::to_string(n) + kind, 64, 64);
        for (const char* fish : {"clown", "lion", "treug"})
            for (int i = 0; i < 16; ++i)
                AddTexture(fish + std::to_string(i), 64, 32);
    }

    void DrawFrame()
    {
        rec->ClearLog();
        renderDevice.Begin2D();
        field->Draw();
        renderDevice.End2D();
    }

    platform::TextureHandle Handle(const std::string& id)
    {
        Texture* t = resourceManager.GetTexture("#" + id);
        return t ? t->deviceTexture : 0;
    }
    std::vector<const RecordingDevice::DrawCall*> DrawsOf(platform::TextureHandle h)
    {
        std::vector<const RecordingDevice::DrawCall*> out;
        for (const RecordingDevice::DrawCall& d : rec->draws)
            if (d.state.texture0 == h)
                out.push_back(&d);
        return out;
    }
    std::vector<const RecordingDevice::DrawCall*> DrawsOf(const std::string& id) { return DrawsOf(Handle(id)); }
    int FirstDraw(const std::string& id)
    {
        const platform::TextureHandle h = Handle(id);
        for (size_t i = 0; i < rec->draws.size(); ++i)
            if (rec->draws[i].state.texture0 == h)
                return int(i);
        return -1;
    }
    static float Height(const RecordingDevice::DrawCall& d)
    {
        float lo = 1e9f, hi = -1e9f;
        for (const RenderVertex& v : d.vertices) {
            lo = std::min(lo, v.y);
            hi = std::max(hi, v.y);
        }
        return hi - lo;
    }
    static int Alpha(const RecordingDevice::DrawCall& d) { return int(d.vertices.at(0).color >> 24); }

    // A 6 x 5 level with its source at the bottom-left and a receiver of
    // the given time at the top-right.
    void StartPlain(int level = 1, const std::string& time = "100")
    {
        LevelSpec plan;
        plan.lines = {"000000", "000000", "000000", "000000", "e00000"};
        plan.receiver = "<Rect x=\"5\" y=\"4\" width=\"1\" height=\"1\"/><UV u=\"0\" v=\"0\"/>"
                        "<Map><Line>F</Line></Map><Timer initTime=\"" + time + "\"/>";
        Start(plan, level);
    }
};

}  // namespace display_test
