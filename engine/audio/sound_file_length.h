#pragma once

#include <cstddef>
#include <string>

namespace engine {

// The largest sound file read: the game's longest tune is well under a megabyte. Past this a
// file is not a sound of ours, and reading it would stall whoever reads it.
constexpr std::size_t kMaxSoundBytes = 32u << 20;

// Length in seconds of a WAV or MP3 file, read from its headers without decoding any audio
// (an MP3's frames are counted, so variable bit rates come out right). Returns 0 when the file
// is missing, unreadable, not a regular file, larger than kMaxSoundBytes or of another format.
// Thread-safe; callers cache the result.
float soundFileLength(const std::string& path);
// The same from the file's bytes.
float soundLengthFromBytes(const unsigned char* data, std::size_t size);

}  // namespace engine
