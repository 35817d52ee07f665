/*
 * Holds the one process-wide AudioCapture pointer, null until set and not owned here.
 */
#include "engine/audio/audio_capture.h"

namespace engine {
namespace {
AudioCapture* gCapture = nullptr;
}

AudioCapture* AudioCapture::instance() { return gCapture; }
void AudioCapture::setInstance(AudioCapture* capture) { gCapture = capture; }

}  // namespace engine
