#include "foundation/ImagePrefetch.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "foundation/Image.h"
#include "foundation/ImageFile.h"

namespace {

// Few: the window and the driver load on the game's own thread meanwhile,
// and a busy machine has no core to spare for more.
constexpr unsigned kMostWorkers = 2;

struct Prefetched {
    std::string path;
    enum State { Waiting, Decoding, Done } state = Waiting;
    bool decoded = false;
    DecodedImage image;
};

std::mutex mutex;
std::condition_variable finished;
std::list<Prefetched> pictures;  // in the order asked for; taken ones leave
bool stopping = false;

// A run that ends early (exit() from a driver, say) must not leave running
// workers behind: destroyed before what they use, the pool ends them first.
struct Workers {
    std::vector<std::thread> threads;
    ~Workers() { StopImagePrefetch(); }
} workers;

void Work()
{
    // One work area for all the pictures this worker decodes.
    const std::unique_ptr<uint8_t[]> work(new uint8_t[ScratchImageBytes]);
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        auto next = std::find_if(pictures.begin(), pictures.end(),
                                 [](const Prefetched& p) { return p.state == Prefetched::Waiting; });
        if (stopping || next == pictures.end())
            return;
        next->state = Prefetched::Decoding;
        const std::string path = next->path;
        lock.unlock();
        DecodedImage image;
        const bool decoded = DecodeImageAhead(path, work.get(), image);
        lock.lock();
        // A list keeps its elements where they are while others come and go.
        next->image = std::move(image);
        next->decoded = decoded;
        next->state = Prefetched::Done;
        finished.notify_all();
    }
}

void JoinWorkers()
{
    for (std::thread& worker : workers.threads)
        worker.join();
    workers.threads.clear();
}

}  // namespace

void PrefetchImages(const std::vector<std::string>& paths)
{
    if (paths.empty())
        return;
    // Earlier workers end once their pictures are decoded.
    JoinWorkers();
    std::lock_guard<std::mutex> lock(mutex);
    stopping = false;
    for (const std::string& path : paths) {
        pictures.emplace_back();
        pictures.back().path = path;
    }
    const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
    const unsigned count = std::min({kMostWorkers, cores - 1, unsigned(paths.size())});
    try {
        for (unsigned i = 0; i < count; ++i)
            workers.threads.emplace_back(Work);
    } catch (const std::system_error&) {
        // Without a thread the game reads its pictures itself.
        if (workers.threads.empty())
            pictures.remove_if([](const Prefetched& p) { return p.state == Prefetched::Waiting; });
    }
}

bool TakePrefetchedImage(const std::string& path, Image& image)
{
    std::unique_lock<std::mutex> lock(mutex);
    auto it = std::find_if(pictures.begin(), pictures.end(), [&](const Prefetched& p) { return p.path == path; });
    if (it == pictures.end())
        return false;
    finished.wait(lock, [&] { return it->state == Prefetched::Done; });
    const bool decoded = it->decoded;
    if (decoded) {
        const DecodedImage& d = it->image;
        image.width = d.width;
        image.height = d.height;
        image.bytesPerPixel = d.bytesPerPixel;
        image.hasAlpha = d.hasAlpha;
        std::memcpy(ScratchImage2, d.pixels.get(), size_t(d.width) * d.height * d.bytesPerPixel);
    }
    pictures.erase(it);
    return decoded;
}

void StopImagePrefetch()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    JoinWorkers();
    std::lock_guard<std::mutex> lock(mutex);
    pictures.clear();
    stopping = false;
}
