#include "engine/audio/sdl_audio_engine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/audio/null_audio_engine.h"
#include "engine/audio/sound_file_length.h"
#include "engine/base/log.h"

namespace engine {
namespace {

constexpr int kFirstChannels = 16;
// The play that streams has no channel of its own: it is the mixer's one music stream.
constexpr int kStreamChannel = -1;

struct LoadJob {
  std::string file;
  std::string path;
  std::uint64_t serial = 0;
};

struct LoadResult {
  std::string file;
  std::uint64_t serial = 0;
  Mix_Chunk* chunk = nullptr;
  Mix_Music* music = nullptr;
  float length = 0;  // from the headers
  std::string error;
};

// SDL_mixer's decoders keep state of their own, so decoding is serialised between the loader
// thread and a main-thread decode for a play that cannot wait.
std::mutex& decodeMutex() {
  static std::mutex mutex;
  return mutex;
}

// What a decode begins with: the file's size checked, its length read from its headers. False
// when that settles it (too large to be a sound of ours).
bool measure(const LoadJob& job, LoadResult& result) {
  result.file = job.file;
  result.serial = job.serial;
  std::error_code ec;
  const std::uintmax_t bytes = std::filesystem::file_size(job.path, ec);
  if (!ec && bytes > kMaxSoundBytes) {
    result.error = "larger than " + std::to_string(kMaxSoundBytes >> 20) + " MB";
    return false;
  }
  result.length = soundFileLength(job.path);
  return true;
}

// Measures the file from its headers, then decodes it whole or opens it as a stream. A preload
// does all of it on the loader thread: reading a long file's headers is itself a stall.
LoadResult decode(const LoadJob& job) {
  std::lock_guard<std::mutex> lock(decodeMutex());
  LoadResult result;
  if (!measure(job, result)) return result;
  // A stream is only opened here (its headers read); it is decoded bit by bit as it plays.
  if (result.length >= SdlAudioEngine::kStreamSeconds) {
    result.music = Mix_LoadMUS(job.path.c_str());
    if (result.music) return result;
    // The stream's readers know fewer formats than the whole-file decoder (a compressed WAV, as
    // a family's recording is, does not stream): such a file is decoded at once instead.
  }
  result.chunk = Mix_LoadWAV(job.path.c_str());
  if (!result.chunk) result.error = Mix_GetError();  // SDL keeps its error per thread
  return result;
}

// Bytes of output the device has mixed since the mixer opened (written on the audio thread).
std::atomic<std::uint64_t> mixedBytes{0};

void countMixed(void* /*udata*/, Uint8* /*stream*/, int len) {
  mixedBytes.fetch_add(static_cast<std::uint64_t>(len), std::memory_order_relaxed);
}

int mixerVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// Decodes preloads, in the order they were asked for, and hands the results back to the main
// thread through drain().
class Loader {
 public:
  virtual ~Loader() = default;
  virtual void enqueue(LoadJob job) = 0;
  // Takes a job back if its decode has not begun, so the caller can decode it itself instead of
  // waiting behind every preload queued before it.
  virtual bool take(std::uint64_t serial, LoadJob& out) = 0;
  // Blocks until the job with `serial`, whose decode has begun, has its result posted.
  virtual void waitFor(std::uint64_t serial) = 0;
  // Blocks until every job asked for so far has its result posted.
  virtual void waitIdle() = 0;
  virtual std::vector<LoadResult> drain() = 0;
};

bool takeJob(std::deque<LoadJob>& jobs, std::uint64_t serial, LoadJob& out) {
  auto it = std::find_if(jobs.begin(), jobs.end(), [serial](const LoadJob& j) { return j.serial == serial; });
  if (it == jobs.end()) return false;
  out = std::move(*it);
  jobs.erase(it);
  return true;
}

void freeChunks(std::vector<LoadResult>& results) {
  for (LoadResult& r : results) {
    if (r.chunk) Mix_FreeChunk(r.chunk);
    if (r.music) Mix_FreeMusic(r.music);
  }
  results.clear();
}

// The one thread that decodes preloads.
class ThreadLoader final : public Loader {
 public:
  ThreadLoader() : thread_([this] { run(); }) {}
  ~ThreadLoader() override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    wake_.notify_one();
    thread_.join();
    freeChunks(results_);
  }
  ThreadLoader(const ThreadLoader&) = delete;
  ThreadLoader& operator=(const ThreadLoader&) = delete;

  void enqueue(LoadJob job) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
  }

  bool take(std::uint64_t serial, LoadJob& out) override {
    std::lock_guard<std::mutex> lock(mutex_);
    return takeJob(jobs_, serial, out);
  }

  void waitFor(std::uint64_t serial) override {
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [&] { return busy_ != serial; });
  }

  void waitIdle() override {
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [&] { return jobs_.empty() && busy_ == 0; });
  }

  std::vector<LoadResult> drain() override {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<LoadResult> out;
    out.swap(results_);
    return out;
  }

 private:
  void run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return quit_ || !jobs_.empty(); });
      if (quit_) {
        // A failed decode leaves SDL's error message in storage of this thread, which SDL
        // frees only for threads it made itself.
        SDL_TLSCleanup();
        return;
      }
      LoadJob job = std::move(jobs_.front());
      jobs_.pop_front();
      busy_ = job.serial;
      lock.unlock();
      LoadResult result = decode(job);
      lock.lock();
      results_.push_back(std::move(result));
      busy_ = 0;
      finished_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable finished_;
  std::deque<LoadJob> jobs_;
  std::vector<LoadResult> results_;
  std::uint64_t busy_ = 0;  // serial being decoded; 0: none
  bool quit_ = false;
  std::thread thread_;  // last: starts once everything above is ready
};

// A chunk that owns samples already in the mixer's layout (SDL_malloc'd), as Mix_LoadWAV's own.
Mix_Chunk* chunkOf(void* samples, std::uint32_t bytes) {
  if (!samples || bytes == 0) {
    SDL_free(samples);
    return nullptr;
  }
  auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
  if (!chunk) {
    SDL_free(samples);
    return nullptr;
  }
  chunk->allocated = 1;
  chunk->abuf = static_cast<Uint8*>(samples);
  chunk->alen = bytes;
  chunk->volume = MIX_MAX_VOLUME;
  return chunk;
}

// Preloads without a thread (a browser build has none): they wait in a queue and are decoded on
// the main thread from update(), a few a frame, so that a game's burst of preloads is spread
// over frames instead of stalling one. With a SoundDecoder, a file that will not stream is
// handed to it instead and its samples taken in when they are ready. A play of a queued file
// (or of one decoding elsewhere) still takes it back and decodes it at once.
class MainThreadLoader final : public Loader {
 public:
  static constexpr std::size_t kPerFrame = 2;

  MainThreadLoader(SoundDecoder* decoder, SoundDecoder::Layout layout) : decoder_(decoder), layout_(layout) {}
  ~MainThreadLoader() override {
    for (auto& away : away_) decoder_->cancel(away.first);
    freeChunks(results_);
  }
  MainThreadLoader(const MainThreadLoader&) = delete;
  MainThreadLoader& operator=(const MainThreadLoader&) = delete;

  void enqueue(LoadJob job) override { jobs_.push_back(std::move(job)); }
  bool take(std::uint64_t serial, LoadJob& out) override {
    if (takeJob(jobs_, serial, out)) return true;
    auto it = away_.find(serial);
    if (it == away_.end()) return false;
    decoder_->cancel(serial);
    out = std::move(it->second.job);
    away_.erase(it);
    return true;
  }
  void waitFor(std::uint64_t) override {}  // no decode ever runs out of the caller's sight
  void waitIdle() override {
    // What is decoding elsewhere is decoded here instead: nothing is left to wait for.
    for (auto& away : away_) {
      decoder_->cancel(away.first);
      jobs_.push_back(std::move(away.second.job));
    }
    away_.clear();
    decodeFront(jobs_.size(), false);
  }
  std::vector<LoadResult> drain() override {
    takeFinished();
    decodeFront(kPerFrame, true);
    std::vector<LoadResult> out;
    out.swap(results_);
    return out;
  }

 private:
  struct Away {
    LoadJob job;
    LoadResult measured;
  };

  void decodeFront(std::size_t count, bool sendAway) {
    bool handed = false;
    for (; count > 0 && !jobs_.empty(); --count) {
      LoadResult measured;
      if (sendAway && decoder_ && measure(jobs_.front(), measured) &&
          measured.length < SdlAudioEngine::kStreamSeconds) {
        // One a frame: handing a file over costs this thread a few milliseconds of its own.
        if (handed) break;
        handed = true;
        if (decoder_->begin(jobs_.front().serial, jobs_.front().path, layout_)) {
          const std::uint64_t serial = jobs_.front().serial;
          away_.emplace(serial, Away{std::move(jobs_.front()), std::move(measured)});
          jobs_.pop_front();
          continue;
        }
      }
      LoadJob job = std::move(jobs_.front());
      jobs_.pop_front();
      results_.push_back(decode(job));
    }
  }

  // One a frame: its samples are copied in on this thread.
  void takeFinished() {
    if (!decoder_) return;
    void* samples = nullptr;
    const SoundDecoder::Room room = [&](std::uint64_t ticket, std::uint32_t bytes) -> void* {
      samples = away_.count(ticket) && bytes > 0 ? SDL_malloc(bytes) : nullptr;
      return samples;
    };
    std::uint64_t ticket = 0;
    std::uint32_t bytes = 0;
    for (;;) {
      samples = nullptr;
      if (!decoder_->takeFinished(ticket, bytes, room)) return;
      auto it = away_.find(ticket);
      if (it == away_.end()) {
        SDL_free(samples);  // called off meanwhile: its samples were not even copied
        continue;
      }
      Away away = std::move(it->second);
      away_.erase(it);
      if (Mix_Chunk* chunk = chunkOf(samples, bytes)) {
        away.measured.chunk = chunk;
        results_.push_back(std::move(away.measured));
      } else {
        // Not decoded there: the mixer's own decoder tries, and says why if it fails too.
        results_.push_back(decode(away.job));
      }
      return;
    }
  }

  SoundDecoder* decoder_;
  SoundDecoder::Layout layout_;
  std::deque<LoadJob> jobs_;
  std::unordered_map<std::uint64_t, Away> away_;  // by serial: decoding in the SoundDecoder
  std::vector<LoadResult> results_;
};

}  // namespace

struct SdlAudioEngine::Impl {
  struct Entry {
    enum class State { kLoading, kReady, kFailed };
    State state = State::kLoading;
    Mix_Chunk* chunk = nullptr;
    // Long files stream: the mixer decodes them as they play instead of holding them whole.
    Mix_Music* music = nullptr;
    std::string path;
    float length = 0;
    std::uint64_t serial = 0;
    std::vector<std::function<void(bool)>> waiting;
  };
  struct Play {
    std::string file;
    int channel = 0;
  };
  struct Notice {
    std::function<void(bool)> done;
    bool ok = false;
  };

  SoundPathResolver resolver;
  bool ownsAudioSubsystem = false;
  double bytesPerSecond = 1;
  std::unordered_map<std::string, Entry> cache;
  std::unordered_map<int, Play> plays;
  std::vector<int> channelOwner;  // channel -> id of its play, or kInvalidId
  int streamOwner = kInvalidId;   // id of the play on the music stream
  std::vector<Notice> notices;
  std::vector<int> pausedByPauseAll;
  int nextId = 1;
  std::uint64_t nextSerial = 1;
  std::unique_ptr<Loader> loader;

  ~Impl() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [file, entry] : cache) {
      if (entry.chunk) Mix_FreeChunk(entry.chunk);
      if (entry.music) Mix_FreeMusic(entry.music);
    }
  }

  void apply(LoadResult& r) {
    auto it = cache.find(r.file);
    if (it == cache.end() || it->second.serial != r.serial || it->second.state != Entry::State::kLoading) {
      if (r.chunk) Mix_FreeChunk(r.chunk);  // dropped by uncache() while it was decoding
      if (r.music) Mix_FreeMusic(r.music);
      return;
    }
    Entry& e = it->second;
    e.length = r.length;
    if (r.chunk) {
      e.state = Entry::State::kReady;
      e.chunk = r.chunk;
      e.length = static_cast<float>(r.chunk->alen / bytesPerSecond);
    } else if (r.music) {
      e.state = Entry::State::kReady;
      e.music = r.music;
    } else {
      e.state = Entry::State::kFailed;
      logWarningOnce("sound-undecodable:" + r.file, "cannot decode sound file " + r.file + ": " + r.error);
    }
    for (auto& done : e.waiting) notices.push_back({std::move(done), e.state == Entry::State::kReady});
    e.waiting.clear();
  }

  void drainLoader() {
    for (LoadResult& r : loader->drain()) apply(r);
  }

  // Starts a load of a file not in the cache. A missing file settles at once as failed.
  Entry& startLoad(const std::string& file, bool onLoaderThread, std::string& pathOut) {
    Entry& e = cache[file];
    e.serial = nextSerial++;
    pathOut = resolver ? resolver(file) : file;
    e.path = pathOut;
    if (pathOut.empty()) {
      e.state = Entry::State::kFailed;
      logWarningOnce("sound-missing:" + file, "sound file not found: " + file);
      return e;
    }
    // The length, which decides whether the file streams, is read with the decode: for a
    // preload on the loader thread.
    if (onLoaderThread) loader->enqueue(job(file, e));
    return e;
  }

  LoadJob job(const std::string& file, const Entry& e) const { return {file, e.path, e.serial}; }

  // The entry of `file`, decoded now if it must be; never left loading.
  Entry& loaded(const std::string& file) {
    auto it = cache.find(file);
    if (it == cache.end()) {
      std::string path;
      Entry& e = startLoad(file, false, path);
      if (e.state == Entry::State::kLoading) {
        LoadResult r = decode(job(file, e));
        apply(r);
      }
      return cache.at(file);
    }
    if (it->second.state == Entry::State::kLoading) {
      LoadJob job;
      if (loader->take(it->second.serial, job)) {
        LoadResult r = decode(job);
        apply(r);
      } else {
        loader->waitFor(it->second.serial);
        drainLoader();
      }
    }
    return cache.at(file);
  }

  void retire(int id) {
    auto it = plays.find(id);
    if (it == plays.end()) return;
    if (it->second.channel == kStreamChannel)
      streamOwner = kInvalidId;
    else
      channelOwner[static_cast<std::size_t>(it->second.channel)] = kInvalidId;
    plays.erase(it);
  }

  static bool running(int channel) {
    // Paused counts as running, for the stream as for a channel.
    return channel == kStreamChannel ? Mix_PlayingMusic() != 0 : Mix_Playing(channel) != 0;
  }

  void halt(const Play& p) {
    if (p.channel == kStreamChannel)
      Mix_HaltMusic();
    else
      Mix_HaltChannel(p.channel);
  }

  // A second play of a streamed file while the stream is busy: the file is decoded whole after
  // all, for this play and the ones after it.
  Mix_Chunk* wholeChunk(const std::string& file, Entry& e) {
    if (!e.chunk) {
      std::lock_guard<std::mutex> lock(decodeMutex());
      e.chunk = Mix_LoadWAV(e.path.c_str());
      if (!e.chunk) {
        logWarningOnce("sound-unplayable:" + file, "cannot play sound file " + file + ": " + Mix_GetError());
      }
    }
    return e.chunk;
  }

  // The play of `id` while it runs or is paused; a play whose sound has ended is retired here.
  Play* live(int id) {
    auto it = plays.find(id);
    if (it == plays.end()) return nullptr;
    if (!running(it->second.channel)) {
      retire(id);
      return nullptr;
    }
    return &it->second;
  }

  int freeChannel() {
    for (std::size_t ch = 0; ch < channelOwner.size(); ++ch) {
      const int owner = channelOwner[ch];
      if (owner == kInvalidId) return static_cast<int>(ch);
      if (!Mix_Playing(static_cast<int>(ch))) {
        retire(owner);
        return static_cast<int>(ch);
      }
    }
    const int first = static_cast<int>(channelOwner.size());
    const int count = Mix_AllocateChannels(first * 2);
    channelOwner.resize(static_cast<std::size_t>(count), kInvalidId);
    return count > first ? first : -1;
  }
};

std::unique_ptr<AudioEngine> SdlAudioEngine::create(SoundPathResolver resolver, AudioLoading loading,
                                                    SoundDecoder* decoder) {
  auto silent = [&resolver](const std::string& why) -> std::unique_ptr<AudioEngine> {
    logWarning("no audio device could be opened (" + why + "); the game runs without sound");
    return std::make_unique<NullAudioEngine>(std::move(resolver));
  };
  bool ownsSubsystem = false;
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return silent(SDL_GetError());
    ownsSubsystem = true;
  }
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);  // WAV needs nothing; a missing codec shows per file
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    const std::string why = Mix_GetError();
    Mix_Quit();
    if (ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return silent(why);
  }
  int frequency = 0;
  int channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&frequency, &format, &channels);
  auto impl = std::make_unique<Impl>();
  if (loading == AudioLoading::OnMainThread) {
    impl->loader = std::make_unique<MainThreadLoader>(decoder, SoundDecoder::Layout{frequency, channels, format});
  } else {
    impl->loader = std::make_unique<ThreadLoader>();
  }
  impl->resolver = std::move(resolver);
  impl->ownsAudioSubsystem = ownsSubsystem;
  impl->bytesPerSecond = std::max(1.0, static_cast<double>(frequency) * channels * (SDL_AUDIO_BITSIZE(format) / 8));
  impl->channelOwner.assign(static_cast<std::size_t>(Mix_AllocateChannels(kFirstChannels)), kInvalidId);
  mixedBytes.store(0);
  Mix_SetPostMix(countMixed, nullptr);
  return std::unique_ptr<AudioEngine>(new SdlAudioEngine(std::move(impl)));
}

SdlAudioEngine::SdlAudioEngine(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SdlAudioEngine::~SdlAudioEngine() {
  const bool ownsSubsystem = impl_->ownsAudioSubsystem;
  impl_.reset();  // joins the loader and frees every chunk while the mixer is still open
  Mix_CloseAudio();
  Mix_Quit();
  if (ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudioEngine::play(const std::string& file, bool loop, float volume) {
  Impl::Entry& e = impl_->loaded(file);
  if (e.state != Impl::Entry::State::kReady) return kInvalidId;
  if (e.music && (impl_->streamOwner == kInvalidId || !impl_->live(impl_->streamOwner))) {
    Mix_VolumeMusic(mixerVolume(volume));
    if (Mix_PlayMusic(e.music, loop ? -1 : 1) < 0) {
      logWarningOnce("sound-unplayable:" + file, "cannot play sound file " + file + ": " + Mix_GetError());
      return kInvalidId;
    }
    const int id = impl_->nextId++;
    impl_->plays[id] = {file, kStreamChannel};
    impl_->streamOwner = id;
    return id;
  }
  Mix_Chunk* chunk = e.music ? impl_->wholeChunk(file, e) : e.chunk;
  if (!chunk) return kInvalidId;
  const int channel = impl_->freeChannel();
  if (channel < 0) {
    logWarningOnce("sound-no-channel", "no free mixer channel: " + std::string(Mix_GetError()));
    return kInvalidId;
  }
  Mix_Volume(channel, mixerVolume(volume));
  if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
    logWarningOnce("sound-unplayable:" + file, "cannot play sound file " + file + ": " + Mix_GetError());
    return kInvalidId;
  }
  const int id = impl_->nextId++;
  impl_->plays[id] = {file, channel};
  impl_->channelOwner[static_cast<std::size_t>(channel)] = id;
  return id;
}

void SdlAudioEngine::pause(int id) {
  Impl::Play* p = impl_->live(id);
  if (!p) return;
  if (p->channel == kStreamChannel) {
    Mix_PauseMusic();
    return;
  }
  Mix_Pause(p->channel);
  // SDL_mixer marks a channel paused with the tick count of the moment, and a count of 0 reads
  // as "not paused". The count is 0 for the first millisecond after SDL starts (and again when
  // it wraps after 49 days), so a pause asked for then would be lost and the sound would play
  // on: wait for the tick and pause again.
  if (!Mix_Paused(p->channel)) {
    while (SDL_GetTicks() == 0) SDL_Delay(1);
    Mix_Pause(p->channel);
  }
}

void SdlAudioEngine::resume(int id) {
  Impl::Play* p = impl_->live(id);
  if (!p) return;
  if (p->channel == kStreamChannel)
    Mix_ResumeMusic();
  else
    Mix_Resume(p->channel);
}

void SdlAudioEngine::stop(int id) {
  if (Impl::Play* p = impl_->live(id)) {
    impl_->halt(*p);
    impl_->retire(id);
  }
}

void SdlAudioEngine::setVolume(int id, float volume) {
  Impl::Play* p = impl_->live(id);
  if (!p) return;
  if (p->channel == kStreamChannel)
    Mix_VolumeMusic(mixerVolume(volume));
  else
    Mix_Volume(p->channel, mixerVolume(volume));
}

void SdlAudioEngine::preload(const std::string& file, std::function<void(bool ok)> done) {
  auto it = impl_->cache.find(file);
  if (it == impl_->cache.end()) {
    std::string path;
    Impl::Entry& e = impl_->startLoad(file, true, path);
    if (e.state == Impl::Entry::State::kLoading) {
      if (done) e.waiting.push_back(std::move(done));
    } else if (done) {
      impl_->notices.push_back({std::move(done), false});
    }
    return;
  }
  Impl::Entry& e = it->second;
  if (e.state == Impl::Entry::State::kLoading) {
    if (done) e.waiting.push_back(std::move(done));
  } else if (done) {
    done(e.state == Impl::Entry::State::kReady);
  }
}

void SdlAudioEngine::uncache(const std::string& file) {
  auto it = impl_->cache.find(file);
  if (it == impl_->cache.end()) return;
  for (auto p = impl_->plays.begin(); p != impl_->plays.end();) {
    if (p->second.file == file) {
      impl_->halt(p->second);
      if (p->second.channel == kStreamChannel)
        impl_->streamOwner = kInvalidId;
      else
        impl_->channelOwner[static_cast<std::size_t>(p->second.channel)] = kInvalidId;
      p = impl_->plays.erase(p);
    } else {
      ++p;
    }
  }
  Impl::Entry& e = it->second;
  if (e.chunk) Mix_FreeChunk(e.chunk);
  if (e.music) Mix_FreeMusic(e.music);
  for (auto& done : e.waiting) impl_->notices.push_back({std::move(done), false});
  impl_->cache.erase(it);
}

float SdlAudioEngine::duration(int id) {
  Impl::Play* p = impl_->live(id);
  if (!p) return 0.0f;
  auto it = impl_->cache.find(p->file);
  return it == impl_->cache.end() ? 0.0f : it->second.length;
}

bool SdlAudioEngine::isPlaying(int id) { return impl_->live(id) != nullptr; }

void SdlAudioEngine::update(double /*now*/) {
  impl_->drainLoader();
  // A notice may preload or play again; notices it causes wait for the next frame.
  std::vector<Impl::Notice> due;
  due.swap(impl_->notices);
  for (Impl::Notice& n : due) n.done(n.ok);
  for (std::size_t ch = 0; ch < impl_->channelOwner.size(); ++ch) {
    const int owner = impl_->channelOwner[ch];
    if (owner != kInvalidId && !Mix_Playing(static_cast<int>(ch))) impl_->retire(owner);
  }
  if (impl_->streamOwner != kInvalidId) impl_->live(impl_->streamOwner);
}

bool SdlAudioEngine::isStreaming(int id) {
  const Impl::Play* p = impl_->live(id);
  return p && p->channel == kStreamChannel;
}

void SdlAudioEngine::pauseAll() {
  std::vector<int> running;
  for (std::size_t ch = 0; ch < impl_->channelOwner.size(); ++ch) {
    const int owner = impl_->channelOwner[ch];
    const int channel = static_cast<int>(ch);
    if (owner != kInvalidId && Mix_Playing(channel) && !Mix_Paused(channel)) running.push_back(owner);
  }
  for (int id : running) pause(id);
  impl_->pausedByPauseAll.insert(impl_->pausedByPauseAll.end(), running.begin(), running.end());
}

void SdlAudioEngine::resumeAll() {
  std::vector<int> paused;
  paused.swap(impl_->pausedByPauseAll);
  for (int id : paused) resume(id);
}

void SdlAudioEngine::settleLoads() { impl_->loader->waitIdle(); }

double SdlAudioEngine::mixedSeconds() const {
  return static_cast<double>(mixedBytes.load(std::memory_order_relaxed)) / impl_->bytesPerSecond;
}

int SdlAudioEngine::channelCount() const { return static_cast<int>(impl_->channelOwner.size()); }

}  // namespace engine
