// Makes the voice pack target's seeds with the game's own code: a take of a made-up voice kept as
// two lines of a new pack, exported as a family would; the pack file and one line file alone.
//
//     voice_pack_seed OUT_FOLDER
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/voices/voice_pack.h"
#include "app/voices/voice_sound.h"
#include "tests/fuzz/voice_pack_lines.h"

namespace {

// 0.3 s of room noise, 0.6 s of a voiced sound, 0.3 s of room noise.
std::vector<std::int16_t> take() {
  std::vector<std::int16_t> s;
  std::uint32_t noise = 12345;
  for (int i = 0; i < static_cast<int>(1.2 * voices::kRate); ++i) {
    const double t = static_cast<double>(i) / voices::kRate;
    noise = noise * 1664525u + 1013904223u;
    double v = (static_cast<double>(noise >> 16) / 65536.0 - 0.5) * 0.002;
    if (t >= 0.3 && t < 0.9) v += 0.2 * std::sin(2 * M_PI * 180 * t) + 0.05 * std::sin(2 * M_PI * 540 * t);
    s.push_back(static_cast<std::int16_t>(std::lround(v * 32767)));
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: voice_pack_seed OUT_FOLDER\n");
    return 2;
  }
  namespace fs = std::filesystem;
  char folder[] = "/tmp/voice-pack-seed-XXXXXX";
  if (!mkdtemp(folder)) return 1;
  voices::VoicePacks& packs = voices::VoicePacks::instance();
  packs.open(folder, voices::Catalogue::fromReport(kVoicePackLines));
  std::string error;
  const std::vector<std::uint8_t> line = voices::encodeLine(voices::prepareTake(take()).samples);
  const std::string id = packs.create("Grandma", "fr", error);
  const bool ok = !id.empty() && packs.keepLine(id, "sfx/baker/game_intro.mp3", line, error) &&
                  packs.keepLine(id, "sfx/doctor/game_intro.mp3", line, error) &&
                  packs.exportPack(id, (fs::path(argv[1]) / "seed-pack.jobtown-voices").string(), error);
  packs.close();
  std::error_code ec;
  fs::remove_all(folder, ec);
  if (!ok) {
    std::fprintf(stderr, "voice_pack_seed: %s\n", error.c_str());
    return 1;
  }
  std::ofstream(fs::path(argv[1]) / "seed-line.wav", std::ios::binary)
      .write(reinterpret_cast<const char*>(line.data()), static_cast<std::streamsize>(line.size()));
  return 0;
}
