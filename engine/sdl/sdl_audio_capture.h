#pragma once

#include <condition_variable>
#include <mutex>

#include "engine/audio/audio_capture.h"

namespace engine::sdl {

// The microphone through SDL's audio capture: a device opened for each take and closed after it,
// so the system shows the microphone in use only while a grown-up records. Under SDL's disk
// driver (SDL_AUDIODRIVER=disk) the take is read from the file SDL_DISKAUDIOFILEIN, in real time.
class SdlAudioCapture : public AudioCapture {
 public:
  SdlAudioCapture() = default;
  ~SdlAudioCapture() override;
  SdlAudioCapture(const SdlAudioCapture&) = delete;
  SdlAudioCapture& operator=(const SdlAudioCapture&) = delete;

  bool start(int rate, std::size_t maxSamples, std::string& error) override;
  void stop() override;
  bool isCapturing() const override { return device_ != 0; }
  std::string failure() const override;
  std::size_t captured() const override;
  std::vector<std::int16_t> take() const override;
  std::vector<std::int16_t> latest(std::size_t n) const override;
  bool waitFor(std::size_t n, double seconds) override;

 private:
  static void onSamples(void* self, unsigned char* stream, int length);

  unsigned device_ = 0;
  bool subsystem_ = false;
  mutable std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<std::int16_t> samples_;
  std::size_t max_ = 0;
};

}  // namespace engine::sdl
