#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/audio_engine.h"

namespace engine {

// Where preloads are decoded: on a loader thread, or, where there are no threads (a browser),
// on the main thread a few a frame.
enum class AudioLoading { Background, OnMainThread };
#ifdef __EMSCRIPTEN__
inline constexpr AudioLoading kDefaultAudioLoading = AudioLoading::OnMainThread;
#else
inline constexpr AudioLoading kDefaultAudioLoading = AudioLoading::Background;
#endif

// Decodes sound files elsewhere than on the main thread (a browser's own decoder, off its page's
// thread) into the mixer's own sample layout, for preloads decoded without a loader thread. A
// file it does not take, or fails on, is decoded by the engine itself as before.
class SoundDecoder {
 public:
  // The mixer's samples: interleaved, `format` an SDL audio format.
  struct Layout {
    int frequency = 0;
    int channels = 0;
    std::uint16_t format = 0;
  };
  // Where a finished decode's samples go: memory for `bytes` of them, or null to drop them.
  using Room = std::function<void*(std::uint64_t ticket, std::uint32_t bytes)>;
  virtual ~SoundDecoder() = default;
  // Starts decoding the file; false when this decoder cannot take it.
  virtual bool begin(std::uint64_t ticket, const std::string& path, const Layout& layout) = 0;
  // Hands over the next finished decode, if there is one: its samples are written into what
  // `room` gives, and `bytes` says how many (0: it could not be decoded, or was dropped).
  virtual bool takeFinished(std::uint64_t& ticket, std::uint32_t& bytes, const Room& room) = 0;
  // The decode of `ticket` is no longer wanted (its result is never handed out).
  virtual void cancel(std::uint64_t ticket) = 0;
};

// The audio engine on SDL_mixer. Decoded files are cached; each play gets a mixer channel of its
// own (more are allocated when all are busy). Preloads are decoded on a loader thread, so a
// frame never waits for one; their notices come back on the main thread in update(). A play of
// a file that is not cached yet decodes it at once, or waits for its load already under way.
// A file of kStreamSeconds or longer (the background tune) is not decoded whole: it is opened
// and streams through the mixer's one music stream as it plays; should a second play of such a
// file start while the stream is busy, that one is decoded whole after all.
// Only one instance may exist at a time: the mixer device is global.
class SdlAudioEngine : public AudioEngine {
 public:
  // Opens the audio device. When none can be opened (no sound card, a bad SDL_AUDIODRIVER),
  // warns once and returns a silent engine instead, so the game runs on without sound.
  // Preloads decoded on the main thread go to `decoder` where it takes them (kept by the caller,
  // outliving the engine; unused with a loader thread).
  static std::unique_ptr<AudioEngine> create(SoundPathResolver resolver, AudioLoading loading = kDefaultAudioLoading,
                                             SoundDecoder* decoder = nullptr);

  static constexpr float kStreamSeconds = 15.0f;

  ~SdlAudioEngine() override;
  SdlAudioEngine(const SdlAudioEngine&) = delete;
  SdlAudioEngine& operator=(const SdlAudioEngine&) = delete;

  int play(const std::string& file, bool loop, float volume) override;
  void pause(int id) override;
  void resume(int id) override;
  void stop(int id) override;
  void setVolume(int id, float volume) override;
  void preload(const std::string& file, std::function<void(bool ok)> done) override;
  void uncache(const std::string& file) override;
  float duration(int id) override;
  bool isPlaying(int id) override;
  void pauseAll() override;
  void resumeAll() override;
  void update(double now) override;
  void settleLoads() override;

  // Seconds of sound the device has mixed since it opened: how far the mixer's own clock has
  // gone, whatever the wall clock did (tests wait on it instead of sleeping).
  double mixedSeconds() const;

  // True while the play of `id` runs (or is paused) on the stream.
  bool isStreaming(int id);

  // Mixer channels allocated so far (grows with the most plays heard at once).
  int channelCount() const;

 private:
  struct Impl;
  explicit SdlAudioEngine(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
