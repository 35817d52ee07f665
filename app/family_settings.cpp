/*
 * Turns stored family choices into sound volumes and host switches. No setting is cached here:
 * readers go to the store each time, and setters write, flush, then read back through the same
 * readers to push the effective value. The launch call pushes everything in one pass and also
 * hands over the list of spoken files.
 */
#include "app/family_settings.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/file_utils.h"
#include "engine/core/host.h"
#include "engine/core/manifest.h"
#include "engine/core/store.h"
#include "sound/sound_manager.h"

using namespace engine;

namespace {

// Percent, so that a finer scale later reads the stored values unchanged.
const char* volumeKey(FamilySettings::Channel c) {
  switch (c) {
    case FamilySettings::Channel::Music: return "MusicVolume";
    case FamilySettings::Channel::Voice: return "VoiceVolume";
    case FamilySettings::Channel::Effects: return "EffectsVolume";
  }
  return "";
}
const char* kKioskKey = "KioskMode";
const char* kClickToCarryKey = "ClickToCarry";

Store* store() {
  Engine* e = Engine::instance();
  // Null without an engine: readers then fall back to their defaults and writers store nothing.
  return e ? &e->getStore() : nullptr;
}

bool storedBool(const char* key) {
  Store* s = store();
  return s && s->getBool(key, false);
}

void storeBool(const char* key, bool value) {
  if (Store* s = store()) {
    s->setBool(key, value);
    s->flush();
  }
}

// The manifest of the asset folder names the kind of every file; "voice" are the spoken lines.
std::shared_ptr<std::set<std::string>> readVoiceFiles() {
  auto files = std::make_shared<std::set<std::string>>();
  Engine* e = Engine::instance();
  // Failures return an empty set, not null, because the lookup in apply() dereferences it
  // unchecked; no file then counts as voice.
  if (!e) return files;
  FileRead read = e->getFileUtils().readTextFile("manifest.json", kMaxManifestBytes);
  if (!read.ok()) return files;
  std::vector<ManifestEntry> entries;
  std::string error;
  if (!readManifest(read.text, entries, error)) return files;
  for (const ManifestEntry& f : entries)
    if (f.kind == "voice") files->insert(f.path);
  return files;
}

void applySound() {
  SoundManager* sound = SoundManager::getInstance();
  sound->setListenerVolumes(FamilySettings::volume(FamilySettings::Channel::Voice),
                            FamilySettings::volume(FamilySettings::Channel::Effects));
  sound->setBackgroundVolume(FamilySettings::musicVolume());
}

}  // namespace

namespace FamilySettings {

int volumeLevel(Channel channel) {
  Store* s = store();
  // Clamped first: the store is a file anyone can edit, and 600000000 * 4 overflows.
  const int percent = std::clamp(s ? s->getInt(volumeKey(channel), 100) : 100, 0, 100);
  // Adding 50 rounds to the nearest level: 37 gives 198 / 100 = 1, 38 gives 202 / 100 = 2.
  return (percent * kMaxLevel + 50) / 100;
}

void setVolumeLevel(Channel channel, int level) {
  level = std::clamp(level, 0, kMaxLevel);
  if (Store* s = store()) {
    // Steps of 25, so level 3 is stored as 75 and reads back as (300 + 50) / 100 = 3.
    s->setInt(volumeKey(channel), level * 100 / kMaxLevel);
    s->flush();
  }
  applySound();
}

float volume(Channel channel) { return static_cast<float>(volumeLevel(channel)) / kMaxLevel; }

float musicVolume() {
  Store* s = store();
  // Leaves the stored music level untouched, so clearing the flag brings the old loudness back.
  if (s && s->getBool("MusicOff", false)) return 0.0f;
  return volume(Channel::Music);
}

bool kiosk() { return Host::instance().kioskForced() || storedBool(kKioskKey); }

void setKiosk(bool on) {
  storeBool(kKioskKey, on);
  // Passes kiosk(), not `on`: with the host forcing kiosk mode, setKiosk(false) still sends true.
  Host::instance().setKiosk(kiosk());
}

bool clickToCarry() { return Host::instance().clickToCarryForced() || storedBool(kClickToCarryKey); }

void setClickToCarry(bool on) {
  storeBool(kClickToCarryKey, on);
  Host::instance().setClickToCarry(clickToCarry());
}

void apply() {
  std::shared_ptr<std::set<std::string>> voice = readVoiceFiles();
  // The lambda's shared pointer keeps the set alive after this function returns.
  SoundManager::getInstance()->setVoiceFiles([voice](const std::string& file) { return voice->count(file) > 0; });
  applySound();
  Host::instance().setKiosk(kiosk());
  Host::instance().setClickToCarry(clickToCarry());
}

}  // namespace FamilySettings
