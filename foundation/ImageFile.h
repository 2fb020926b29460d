#pragma once
// Image decoding into the two scratch images and the image-information cache.
// This first cut holds only what start-up calls; it grows here.

// Allocates the two 8 MB scratch images the decoders use.
void AllocateScratchImages();
// Reads "GfxFileInfo.xml", the cache of image sizes and channels.
void LoadGfxFileInfo();
