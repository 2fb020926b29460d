#pragma once
// Pictures decoded ahead on worker threads, while the window and the
// graphics driver load: start-up's own pictures are known before the game
// asks for them. The workers only decode files into memory; the game takes
// each picture when it loads it (Image::Load), on its own thread and in its
// own order, and everything else (uploads, logging) stays there.
#include <string>
#include <vector>

struct Image;

// Starts decoding the pictures, in this order, on a few worker threads.
void PrefetchImages(const std::vector<std::string>& paths);
// The picture of exactly this path, if it was prefetched and decoded:
// waits for it while it is still being decoded, puts its pixels in the
// second scratch image and its sizes in `image`. False otherwise (not
// prefetched, already taken, or unreadable: the caller reads it itself).
bool TakePrefetchedImage(const std::string& path, Image& image);
// Stops the workers and drops what was not taken (start-up is over).
void StopImagePrefetch();
