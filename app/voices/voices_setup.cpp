#include "app/voices/voices_setup.h"

#include <filesystem>

#include "app/voices/voice_pack.h"
#include "engine/core/engine.h"
#include "engine/core/file_utils.h"
#include "sound/sound_manager.h"

namespace voices {
namespace {
std::string gFolder;
bool gWaitingForLines = false;  // opened before the asset folder's line list was there
}  // namespace

std::string folderBesideStore(const std::string& storePath) {
  // No store (no home folder): nothing is kept, recordings neither, and nothing is written where
  // the program was started.
  if (storePath.empty()) return {};
  const std::filesystem::path dir = std::filesystem::path(storePath).parent_path();
  return ((dir.empty() ? std::filesystem::path(".") : dir) / "voices").string();
}

void openPacks(const std::string& folder) {
  gFolder = folder;
  engine::Engine* e = engine::Engine::instance();
  std::string report;
  if (e) {
    engine::FileRead r = e->getFileUtils().readTextFile("voice_report.tsv");
    if (r.ok()) report = r.text;
  }
  Catalogue catalogue = Catalogue::fromReport(report);
  gWaitingForLines = catalogue.empty();
  VoicePacks& packs = VoicePacks::instance();
  packs.open(folder, std::move(catalogue));
  packs.setChangeHandler([](const std::vector<std::string>& files) {
    for (const std::string& f : files) SoundManager::getInstance()->unloadEffect(f);
  });
}

void refreshPacks() {
  if (!gWaitingForLines || gFolder.empty()) return;
  engine::Engine* e = engine::Engine::instance();
  if (e && e->getFileUtils().isFileExist("voice_report.tsv")) openPacks(gFolder);
}

std::string recordedLine(const std::string& file) {
  refreshPacks();
  return VoicePacks::instance().recordedPath(file);
}

}  // namespace voices
