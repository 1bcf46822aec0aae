// The floor of the boot: the least a program showing a frame of the game's size can do.
// It opens the host the game would (headless: the offscreen GL context; --window: the
// window and its context), clears the screen once, reads that frame back (and, in a
// window, presents it), writes "Floor frame ready" on its standard output and waits for
// its standard input to close, so that whoever measures it can read its memory first.
// dogjump_boot_compare runs it beside the game.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/HeadlessHost.h"
#include "platform/app/WindowHost.h"
#include "platform/core/Engine.h"
#include "platform/render/GlDevice.h"

int main(int argc, char** argv) {
  const bool window = argc > 1 && std::string(argv[1]) == "--window";
  constexpr int kWidth = 540, kHeight = 960;
  std::unique_ptr<engine::Host> host;
  if (window) {
    host = std::make_unique<engine::WindowHost>(kWidth, kHeight, "Dog Jump");
  } else {
    host = std::make_unique<engine::HeadlessHost>(kWidth, kHeight);
  }
  std::string error;
  engine::GlDevice* device = host->Open(error) ? engine::GlDevice::Current() : nullptr;
  if (!device) {
    std::fprintf(stderr, "dogjump_boot_floor: no GL context (%s)\n", error.empty() ? "none made" : error.c_str());
    return 1;
  }
  device->ClearScreen();
  std::vector<uint8_t> rgba;
  if (!device->ReadScreen(kWidth, kHeight, rgba)) {
    std::fprintf(stderr, "dogjump_boot_floor: the frame could not be read back\n");
    return 1;
  }
  if (window) {
    engine::Engine engine;
    host->Present(engine);
  }
  std::printf("Floor frame ready\n");
  std::fflush(stdout);
  while (std::getchar() != EOF) {
  }
  return 0;
}
