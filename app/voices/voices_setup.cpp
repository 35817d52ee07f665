#include "app/voices/voices_setup.h"

#include <filesystem>

#include "app/voices/voice_pack.h"
#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/core/file_utils.h"
#include "sound/sound_manager.h"

namespace voices {

std::string folderBesideStore(const std::string& storePath) {
  // No store (no home folder): nothing is kept, recordings neither, and nothing is written where
  // the program was started.
  if (storePath.empty()) return {};
  const std::filesystem::path dir = std::filesystem::path(storePath).parent_path();
  return ((dir.empty() ? std::filesystem::path(".") : dir) / "voices").string();
}

void openPacks(const std::string& folder) {
  engine::Engine* e = engine::Engine::instance();
  std::string report;
  if (e) {
    engine::FileRead r = e->getFileUtils().readTextFile("voice_report.tsv");
    if (r.ok()) report = r.text;
  }
  Catalogue catalogue = Catalogue::fromReport(report);
  if (catalogue.empty()) engine::logInfo("voices: the asset folder lists no voice lines; recordings are off");
  VoicePacks& packs = VoicePacks::instance();
  packs.open(folder, std::move(catalogue));
  packs.setChangeHandler([](const std::vector<std::string>& files) {
    for (const std::string& f : files) SoundManager::getInstance()->unloadEffect(f);
  });
}

}  // namespace voices
