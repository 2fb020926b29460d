// The books screen on the sample data, drawn on the recording device (whose
// log is emptied outside the timed part). Prints two lines:
//   books-frame: <ms> ms/frame  Update and Draw with the open book's text
//                               revealing and a lock bursting
//   books-page: <ms> ms         one right page composed (picture, title, text)
#include <chrono>
#include <cstdio>
#include <memory>

#include "bench/RecordingBench.h"
#include "books/Books.h"
#include "engine/Controller.h"
#include "engine/GUIManager.h"
#include "engine/Layer.h"
#include "engine/ParticleLibrary.h"
#include "engine/Screen.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "foundation/Texture.h"
#include "platform/graphics/recording/RecordingDevice.h"
#include "progress/GameInfo.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kFrames = 240;
constexpr int kPages = 30;

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main()
{
    platform::RecordingDevice* recorder = bench::StartOnSampleData("books");
    if (!recorder)
        return 1;
    resourceManager.LoadResourceFile("Resources.xml");
    resourceManager.LoadResourceFile("BooksResources.xml");
    GUI.LoadText("BooksTexts.xml");
    particleLibrary.LoadParticles("Particles.xml");
    particleLibrary.LoadParticles("BooksParticles.xml");
    particleLibrary.LoadEffects("BooksEffects.xml");
    gameInfo.AddNewPlayer("Bench");
    for (int n = 0; n <= 14; ++n)
        gameInfo.MarkHintShown("BooksFaerieSit" + std::to_string(n));
    gameInfo.ActivePlayer()->variables.setInt("Level", 7);
    gameInfo.ActivePlayer()->variables.setInt("CompleteISpyLevels", 1);

    auto layer = std::make_unique<Layer>("BooksLayer");
    Layer* books = layer.get();
    GUI.layers["BooksLayer"] = std::move(layer);
    screen.setMainLayer(books);
    auto* b = new Books("Books");
    books->AddWidget(b);
    b->AcceptMessage(Message("Init"));
    b->AcceptMessage(Message("UpdateView"));
    b->progressLevel = 6;
    b->RunCompleteLevelProcess(false, false);
    // On to the text reveal: the layer appears after 1.5 s.
    for (int i = 0; i < 100 && !b->textRevealRunning; ++i) {
        kernel.FlushPending();
        kernel.Update(kStep);
        b->Update(kStep);
    }

    Clock::duration frames{};
    for (int i = 0; i < kFrames; ++i) {
        if (i % 60 == 0)
            b->DestroyLock(1 + i / 60 % 3, true);
        recorder->ClearLog();
        const Clock::time_point start = Clock::now();
        kernel.FlushPending();
        kernel.Update(kStep);
        b->Update(kStep);
        b->Draw();
        frames += Clock::now() - start;
    }

    Clock::duration pages{};
    for (int i = 0; i < kPages; ++i) {
        const Clock::time_point start = Clock::now();
        b->ReplaceRightPage(i % Books::kCardCount, 1 + i % 4, true, false);
        pages += Clock::now() - start;
    }

    std::printf("books-frame: %.3f ms/frame\n", Ms(frames) / kFrames);
    std::printf("books-page: %.3f ms\n", Ms(pages) / kPages);
    GUI.Clear();
    resourceManager.Clear();
    renderDevice.ReleaseFonts();
    renderDevice.Release();
    return 0;
}
