#pragma once
// PNG pictures of the screen.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Writes what the screen shows now (the frame drawn and not yet presented) as a PNG of
// the screen's size. Logs "Screenshot written: FILE (WxH)", or an error naming the file
// and returns false. To capture a frame from game code, use
// Renderer::CaptureNextFrame, which calls this right after drawing.
bool CaptureFramePng(const std::string& path);

// Asks the installed renderer to write the next drawn frame as a PNG: a bare file name
// ("ScreenShot.png") goes into the persistent data folder, a path with a folder as it
// is. The file is there once that frame has been drawn. False, with an error line, when
// no renderer is installed.
bool CaptureScreenshot(const std::string& fileName);

// Writes RGBA rows from the top as a PNG; false when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace engine
