#pragma once

// The browser's own decoders for what the game loads ahead, so that a game's burst of sounds and
// pictures is decoded off the page's only thread instead of in its frames. Whatever they cannot
// take (a browser without the API, a format it refuses) the engine decodes itself, as before.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/sdl_audio_engine.h"
#include "engine/sdl/sdl_textures.h"

namespace web {

// Sounds through Web Audio's decodeAudioData (decoded on the browser's own threads), on an
// offline context at the mixer's rate, so that they come back resampled to it; interleaved into
// the mixer's samples when taken.
class BrowserSoundDecoder final : public engine::SoundDecoder {
 public:
  bool begin(std::uint64_t ticket, const std::string& path, const Layout& layout) override;
  bool takeFinished(std::uint64_t& ticket, std::uint32_t& bytes, const Room& room) override;
  void cancel(std::uint64_t ticket) override;
  // Sounds taken from the browser so far.
  int count() const { return count_; }

 private:
  std::unordered_map<std::uint64_t, Layout> layouts_;  // by ticket, while decoding
  int count_ = 0;
};

// Pictures through createImageBitmap on the file's bytes (decoded off the page's thread in bands
// of rows, alpha left unpremultiplied and colours unconverted, as SDL_image leaves them),
// written straight into the texture by WebGL: no copy of the pixels passes through the program.
// A worker reads the alpha of those that have it (where a finger finds them, which squares
// cover), as the program does for a picture it decodes itself.
class BrowserPictureDecoder final : public engine::sdl::PictureDecoder {
 public:
  void prepare(const std::string& resolvedPath) override;
  bool isDecoding(const std::string& resolvedPath) override;
  bool decoded(const std::string& resolvedPath, int& width, int& height, bool& opaque) override;
  int uploadPart(const std::string& resolvedPath) override;
  bool alphaMaps(const std::string& resolvedPath, std::vector<std::uint8_t>& solid,
                 std::vector<std::uint8_t>& cover) override;
  void forget(const std::string& resolvedPath) override;
  // Pictures written into textures from the browser's decoder so far.
  int count() const { return count_; }

 private:
  int count_ = 0;
};

}  // namespace web
