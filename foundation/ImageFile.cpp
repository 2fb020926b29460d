#include "foundation/ImageFile.h"

void AllocateScratchImages() {}
void LoadGfxFileInfo() {}
