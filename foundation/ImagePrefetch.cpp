#include "foundation/ImagePrefetch.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <list>
#include <mutex>
#include <thread>

#include "foundation/Image.h"
#include "foundation/ImageFile.h"

namespace {

constexpr unsigned kMostWorkers = 3;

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
std::vector<std::thread> workers;

void Work()
{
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
        const bool decoded = DecodeImageAhead(path, image);
        lock.lock();
        // A list keeps its elements where they are while others come and go.
        next->image = std::move(image);
        next->decoded = decoded;
        next->state = Prefetched::Done;
        finished.notify_all();
    }
}

}  // namespace

void PrefetchImages(const std::vector<std::string>& paths)
{
    StopImagePrefetch();
    if (paths.empty())
        return;
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = false;
        for (const std::string& path : paths) {
            pictures.emplace_back();
            pictures.back().path = path;
        }
    }
    // The game's own thread keeps a core for the window and the driver.
    const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
    const unsigned count = std::min({kMostWorkers, cores - 1, unsigned(paths.size())});
    for (unsigned i = 0; i < count; ++i)
        workers.emplace_back(Work);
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
        std::memcpy(ScratchImage2, d.pixels.data(), d.pixels.size());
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
    for (std::thread& worker : workers)
        worker.join();
    workers.clear();
    std::lock_guard<std::mutex> lock(mutex);
    pictures.clear();
    stopping = false;
}
