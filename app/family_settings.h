#pragma once

// What a parent or teacher sets behind the parental gate, kept in the persistent store: the
// loudness of the music, the voice and the other effects, kiosk mode and click-to-carry.
// Volumes are levels 0 (silent) to kMaxLevel (full); a fresh install plays everything at full.
namespace FamilySettings {

enum class Channel { Music, Voice, Effects };
constexpr int kMaxLevel = 4;

int volumeLevel(Channel channel);
// Stores the level (clamped to 0..kMaxLevel), flushes, and applies it to the sound at once.
void setVolumeLevel(Channel channel, int level);
float volume(Channel channel);
// The music's volume as the sound manager should have it: 0 while "MusicOff" is set.
float musicVolume();

// On when stored, or when the host switched it on for this run.
bool kiosk();
void setKiosk(bool on);
bool clickToCarry();
void setClickToCarry(bool on);

// Hands every setting to the sound manager and the host, and tells the sound manager which
// files are spoken lines (from the asset folder's manifest). At launch.
void apply();

}  // namespace FamilySettings
