#pragma once
// The GL context a host asks SDL for: OpenGL 3.3 core on the desktop, or OpenGL ES 3.0
// as phones have (--gles). The renderer runs unchanged on either.
#include <string>
#include <string_view>

namespace engine {

// Sets SDL's context attributes (version, profile, depth buffer) before the window and
// the GL library are made.
void RequestGlContext(bool gles);

// A name for the context asked for, for error messages: "OpenGL 3.3" or "OpenGL ES 3.0".
const char* GlContextName(bool gles);

// With the new context current: false with the reason when it is not of the API asked
// for (the caller names the context); otherwise logs one line naming the host, its size and the context's version,
// renderer and vendor.
bool CheckGlContext(bool gles, std::string_view host, int width, int height, std::string& error);

}  // namespace engine
