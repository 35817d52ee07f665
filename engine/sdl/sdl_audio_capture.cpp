/*
 * Records mono 16-bit sound into a buffer in memory. SDL calls onSamples with each block, which is
 * appended under mutex_ and announced through arrived_; captured, take, latest and waitFor read
 * the same buffer under that lock. Stopping closes the device but keeps the samples, so a take can
 * be read afterwards, until the next start clears it.
 */
#include "engine/sdl/sdl_audio_capture.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace engine::sdl {

SdlAudioCapture::~SdlAudioCapture() { stop(); }

void SdlAudioCapture::onSamples(void* self, unsigned char* stream, int length) {
  auto* c = static_cast<SdlAudioCapture*>(self);
  const std::size_t n = static_cast<std::size_t>(length) / sizeof(std::int16_t);
  {
    std::lock_guard<std::mutex> lock(c->mutex_);
    // Samples past max_ are dropped: with 900 held of 1000, a block of 512 adds 100 and later
    // blocks add none.
    const std::size_t room = c->max_ > c->samples_.size() ? c->max_ - c->samples_.size() : 0;
    const std::size_t keep = std::min(n, room);
    const std::size_t at = c->samples_.size();
    c->samples_.resize(at + keep);
    if (keep) std::memcpy(c->samples_.data() + at, stream, keep * sizeof(std::int16_t));
  }
  c->arrived_.notify_all();
}

bool SdlAudioCapture::start(int rate, std::size_t maxSamples, std::string& error) {
  // Closes an earlier device first, so its callback cannot add old samples to the cleared buffer.
  stop();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    samples_.clear();
    // Reserves at most 1048576 samples (2 MiB) up front; a longer take grows the buffer as it
    // records.
    samples_.reserve(std::min<std::size_t>(maxSamples, 1u << 20));
    max_ = maxSamples;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("the sound system could not start: ") + SDL_GetError();
    return false;
  }
  // Set before the checks below, so that stop() on their failure paths balances the
  // SDL_InitSubSystem.
  subsystem_ = true;
  // SDL returns -1 when it cannot list the devices; only a definite 0 gives up here.
  if (SDL_GetNumAudioDevices(1) == 0) {
    error = "no microphone was found: plug one in, or allow the game to use it";
    stop();
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = rate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;
  want.callback = &SdlAudioCapture::onSamples;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts whatever the microphone gives to what was asked.
  device_ = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
  if (device_ == 0) {
    error = std::string("the microphone could not be opened (") + SDL_GetError() + ")";
    stop();
    return false;
  }
  // SDL opens a device paused; no samples arrive before this.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudioCapture::stop() {
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  if (subsystem_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
  }
}

std::string SdlAudioCapture::failure() const {
  if (device_ != 0 && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED)
    return "the microphone stopped (unplugged, or its use was refused)";
  return {};
}

std::size_t SdlAudioCapture::captured() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return samples_.size();
}

std::vector<std::int16_t> SdlAudioCapture::take() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return samples_;
}

std::vector<std::int16_t> SdlAudioCapture::latest(std::size_t n) const {
  std::lock_guard<std::mutex> lock(mutex_);
  // With 1000 held, n = 300 starts at 700; n = 2000 returns everything.
  const std::size_t from = samples_.size() > n ? samples_.size() - n : 0;
  return {samples_.begin() + static_cast<std::ptrdiff_t>(from), samples_.end()};
}

bool SdlAudioCapture::waitFor(std::size_t n, double seconds) {
#ifdef __EMSCRIPTEN__
  // No threads: the samples come from the page's own audio events, between frames. Waiting here
  // would only hold them back; the browser's clock is the wall clock anyway.
  (void)seconds;
  return captured() >= std::min(n, max_);
#else
  std::unique_lock<std::mutex> lock(mutex_);
  // The buffer never exceeds max_, so waiting for more could not succeed.
  const std::size_t wanted = std::min(n, max_);
  return arrived_.wait_for(lock, std::chrono::duration<double>(seconds), [&] {
    return samples_.size() >= wanted || device_ == 0;
  }) && samples_.size() >= wanted;
#endif
}

}  // namespace engine::sdl
