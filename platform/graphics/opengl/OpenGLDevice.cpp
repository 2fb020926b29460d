#include "platform/graphics/GraphicsDevice.h"

namespace platform {

std::unique_ptr<GraphicsDevice> CreateOpenGLDevice() { return nullptr; }

}  // namespace platform
