#pragma once

#include <string>

namespace engine {

// Length in seconds of a WAV or MP3 file, read from its headers without decoding any audio
// (an MP3's frames are counted, so variable bit rates come out right). Returns 0 when the file
// is missing, unreadable or of another format. Thread-safe; callers cache the result.
float soundFileLength(const std::string& path);

}  // namespace engine
