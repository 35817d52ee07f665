#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The microphone: one take at a time, mono 16-bit samples at the rate asked for (the device's
// own format is converted). Samples arrive on the device's thread; every call is made from the
// main thread. The platform makes the one the game uses and sets it with setInstance; without
// one there is no microphone.
class AudioCapture {
 public:
  virtual ~AudioCapture() = default;

  // Opens the default microphone and starts a new take (the last one is dropped). At most
  // `maxSamples` are kept. False with a reason a grown-up can act on ("no microphone was found").
  virtual bool start(int rate, std::size_t maxSamples, std::string& error) = 0;
  // Closes the microphone; the take stays until the next start.
  virtual void stop() = 0;
  virtual bool isCapturing() const = 0;
  // Why the microphone stopped giving sound on its own (unplugged, permission taken back), or "".
  virtual std::string failure() const = 0;
  virtual std::size_t captured() const = 0;
  // The take so far, and its last `n` samples (for a level meter).
  virtual std::vector<std::int16_t> take() const = 0;
  virtual std::vector<std::int16_t> latest(std::size_t n) const = 0;
  // Waits until the take holds `n` samples, at most `seconds` of real time. A run on a
  // hand-stepped clock calls it when a take ends, as its game time runs ahead of the device.
  virtual bool waitFor(std::size_t n, double seconds) = 0;

  static AudioCapture* instance();
  static void setInstance(AudioCapture* capture);
};

}  // namespace engine
