#include "platform/web/decode.h"

#include <SDL_audio.h>
#include <emscripten.h>

#include <cstddef>
#include <memory>

#include "engine/core/texture.h"

// clang-format off
// The page's side. Module.jtSounds: the offline contexts by rate, the finished decodes in order,
// the tickets called off while decoding. Module.jtPictures: path -> { state, bitmap, opaque },
// oldest first.

EM_JS(int, soundBegin, (double ticket, const char* file, int frequency, int channels, int format), {
  // The layouts the mixer opens with here: 16-bit or float samples (little-endian), one or two
  // channels.
  if (typeof OfflineAudioContext === "undefined" || (format !== 0x8010 && format !== 0x8120)) return 0;
  if (channels < 1 || channels > 2) return 0;
  const d = Module.jtSounds || (Module.jtSounds = { contexts: {}, ready: [], cancelled: new Set() });
  let bytes;
  try {
    bytes = FS.readFile(UTF8ToString(file));
  } catch (e) {
    return 0;
  }
  let ctx = d.contexts[frequency];
  try {
    if (!ctx) ctx = d.contexts[frequency] = new OfflineAudioContext(channels, 1, frequency);
  } catch (e) {
    return 0;
  }
  const done = (buffer) => {
    if (d.cancelled.delete(ticket)) return;
    d.ready.push({ ticket: ticket, buffer: buffer, channels: channels, format: format });
  };
  try {
    // The callbacks where a browser gives only those; the promise's rejection is the same news.
    const p = ctx.decodeAudioData(bytes.buffer, done, () => done(null));
    if (p && p.catch) p.catch(() => {});
  } catch (e) {
    return 0;
  }
  return 1;
});

// The next finished decode: its ticket into *ticket, and its length in sample frames (0: not
// decoded); -1 when none has finished.
EM_JS(int, soundNext, (double* ticket), {
  const d = Module.jtSounds;
  const r = d && d.ready[0];
  if (!r) return -1;
  HEAPF64[ticket >> 3] = r.ticket;
  return r.buffer ? r.buffer.length : 0;
});

// Copies the channels of the next finished decode into `planes` (one after the other, each
// `frames` floats; null: drops it), then lets it go. A mono file plays on both channels, as
// SDL's own conversion does; past the mixer's channels the rest are left out. The copies are
// the browser's own (typed-array sets); the program interleaves them.
EM_JS(void, soundTake, (float* planes), {
  const r = Module.jtSounds.ready.shift();
  if (!r || !planes || !r.buffer) return;
  const b = r.buffer;
  for (let c = 0; c < r.channels; c++) {
    HEAPF32.set(b.getChannelData(Math.min(c, b.numberOfChannels - 1)), (planes >> 2) + c * b.length);
  }
});

EM_JS(void, soundCancel, (double ticket), {
  const d = Module.jtSounds;
  if (!d) return;
  const i = d.ready.findIndex((r) => r.ticket === ticket);
  if (i >= 0) d.ready.splice(i, 1);
  else d.cancelled.add(ticket);
});

// The worker that reads a picture's alpha off the page's thread (as the program keeps it for a
// picture it decodes itself: a bit a texel above `solidAlpha`, a cover a square of `tile`), or
// null where a worker cannot draw. Its script is made here, so that no file of its own needs
// serving or keeping offline.
EM_JS(void, pictureWorkerStart, (int solidAlpha, int tile), {
  if (Module.jtAlpha !== undefined) return;
  Module.jtAlpha = null;
  if (typeof Worker === "undefined" || typeof OffscreenCanvas === "undefined") return;
  const source = "const SOLID = " + solidAlpha + ", T = " + tile + ";\n" + `
onmessage = async (e) => {
  const { id, bytes, type, width, height } = e.data;
  try {
    const bitmap = await createImageBitmap(new Blob([bytes], { type }), { premultiplyAlpha: "none", colorSpaceConversion: "none" });
    const g = new OffscreenCanvas(width, height).getContext("2d");
    g.drawImage(bitmap, 0, 0);
    bitmap.close();
    const px = g.getImageData(0, 0, width, height).data;
    const row = (width + 7) >> 3, cols = Math.ceil(width / T), rows = Math.ceil(height / T);
    const solid = new Uint8Array(row * height), seen = new Uint8Array(cols * rows);
    for (let y = 0; y < height; y++) {
      const o = y * width * 4, s = y * row, q = Math.floor(y / T) * cols;
      for (let x = 0; x < width; x++) {
        const a = px[o + x * 4 + 3];
        if (a > SOLID) solid[s + (x >> 3)] |= 1 << (x & 7);
        seen[q + Math.floor(x / T)] |= (a !== 0 ? 1 : 0) | (a !== 255 ? 2 : 0);
      }
    }
    // Nothing (0) where all is clear, all (1) where all is opaque, some (2) between.
    const cover = seen.map((v) => (v === 1 ? 1 : v === 2 ? 0 : 2));
    postMessage({ id, solid, cover }, [solid.buffer, cover.buffer]);
  } catch (err) {
    postMessage({ id });
  }
};`;
  try {
    const w = new Worker(URL.createObjectURL(new Blob([source], { type: "text/javascript" })));
    const waiting = new Map();
    let next = 1;
    w.onmessage = (e) => {
      const done = waiting.get(e.data.id);
      waiting.delete(e.data.id);
      if (done) done(e.data.solid ? e.data : null);
    };
    Module.jtAlpha = (bytes, type, width, height) => new Promise((resolve) => {
      const id = next++;
      waiting.set(id, resolve);
      // The file's bytes are the worker's from now on (the bands' blob holds its own copy).
      w.postMessage({ id: id, bytes: bytes, type: type, width: width, height: height }, [bytes.buffer]);
    });
  } catch (e) {
    Module.jtAlpha = null;
  }
});

EM_JS(void, picturePrepare, (const char* file), {
  if (typeof createImageBitmap === "undefined" || typeof GLctx === "undefined" || !GLctx) return;
  const d = Module.jtPictures || (Module.jtPictures = new Map());
  const path = UTF8ToString(file);
  if (d.has(path)) return;
  let bytes;
  try {
    bytes = FS.readFile(path);
  } catch (e) {
    return;
  }
  // The size from the header, and what SDL_image would say of its alpha: a JPEG has none, nor
  // has a true-colour PNG without an alpha channel (colour type 2); a palette, grey or alpha PNG
  // is not marked opaque.
  const n = bytes.length;
  let type, opaque, width = 0, height = 0;
  if (n > 25 && bytes[0] === 0x89 && bytes[1] === 0x50 && bytes[2] === 0x4e && bytes[3] === 0x47) {
    type = "image/png";
    opaque = bytes[25] === 2;
    width = ((bytes[16] << 24) | (bytes[17] << 16) | (bytes[18] << 8) | bytes[19]) >>> 0;
    height = ((bytes[20] << 24) | (bytes[21] << 16) | (bytes[22] << 8) | bytes[23]) >>> 0;
  } else if (n > 3 && bytes[0] === 0xff && bytes[1] === 0xd8) {
    type = "image/jpeg";
    opaque = true;
    for (let i = 2; i + 9 < n && bytes[i] === 0xff;) {
      const m = bytes[i + 1];
      if (m === 0xff) { i++; continue; }
      if (m === 0x01 || (m >= 0xd0 && m <= 0xd8)) { i += 2; continue; }
      if (m >= 0xc0 && m <= 0xcf && m !== 0xc4 && m !== 0xc8 && m !== 0xcc) {
        height = (bytes[i + 5] << 8) | bytes[i + 6];
        width = (bytes[i + 7] << 8) | bytes[i + 8];
        break;
      }
      i += 2 + ((bytes[i + 2] << 8) | bytes[i + 3]);
    }
  }
  if (!type || width <= 0 || height <= 0 || width > 16384 || height > 16384) return;
  // Bands of about half a megabyte each, written into the texture a frame apart (WebGL copies
  // each on the page's thread); each band is cut out by the browser's decoder, off that thread
  // (a band cut from a decoded picture would be copied on it).
  const rows = Math.max(1, Math.floor((1 << 19) / (4 * width)));
  const entry = { state: "decoding", parts: [], opaque: opaque, width: width, height: height, maps: null };
  d.set(path, entry);
  const blob = new Blob([bytes], { type: type });
  // A picture with an alpha channel (colour types 6 and 4; a palette's is not read) has its
  // alpha read by the worker, beside the bands.
  const alpha = type === "image/png" && (bytes[25] === 6 || bytes[25] === 4) && Module.jtAlpha
      ? Module.jtAlpha(bytes, type, width, height) : Promise.resolve(null);
  const options = { premultiplyAlpha: "none", colorSpaceConversion: "none" };
  const bands = [];
  for (let y = 0; y < height; y += rows) {
    const h = Math.min(rows, height - y);
    const made = height <= rows ? createImageBitmap(blob, options) : createImageBitmap(blob, 0, y, width, h, options);
    bands.push(made.then((bitmap) => ({ y: y, bitmap: bitmap })));
  }
  Promise.all([Promise.allSettled(bands), alpha]).then(([results, maps]) => {
    entry.maps = maps;
    const parts = results.filter((r) => r.status === "fulfilled").map((r) => r.value);
    const whole = parts.length === results.length &&
        parts.every((p) => p.bitmap.width === width && p.y + p.bitmap.height <= height);
    if (d.get(path) !== entry || !whole) {
      for (const p of parts) p.bitmap.close();
      if (d.get(path) === entry) entry.state = "failed";
      return;
    }
    entry.parts = parts;
    entry.state = "ready";
  });
});

// Copies a decoded picture's alpha maps into `solid` and `cover` (sized for it); 0 when there are
// none.
EM_JS(int, pictureAlphaMaps, (const char* file, void* solid, int solidBytes, void* cover, int coverBytes), {
  const e = Module.jtPictures && Module.jtPictures.get(UTF8ToString(file));
  const m = e && e.maps;
  if (!m || m.solid.length !== solidBytes || m.cover.length !== coverBytes) return 0;
  HEAPU8.set(m.solid, solid);
  HEAPU8.set(m.cover, cover);
  return 1;
});

EM_JS(int, pictureDecoding, (const char* file), {
  const e = Module.jtPictures && Module.jtPictures.get(UTF8ToString(file));
  return e && e.state === "decoding" ? 1 : 0;
});

// The size of a decoded picture; 0 while it is decoding, or when it failed or was never
// prepared.
EM_JS(int, pictureDecoded, (const char* file, int* width, int* height, int* opaque), {
  const e = Module.jtPictures && Module.jtPictures.get(UTF8ToString(file));
  if (!e || e.state !== "ready") return 0;
  HEAP32[width >> 2] = e.width;
  HEAP32[height >> 2] = e.height;
  HEAP32[opaque >> 2] = e.opaque ? 1 : 0;
  return 1;
});

EM_JS(void, pictureForget, (const char* file), {
  const d = Module.jtPictures;
  const path = UTF8ToString(file);
  const e = d && d.get(path);
  if (!e) return;
  for (const p of e.parts) p.bitmap.close();
  d.delete(path);
});

// Writes the next band of a decoded picture into the texture bound in the program's WebGL
// context: the bands left, or -1 (and the picture forgotten) when it cannot.
EM_JS(int, pictureUploadPart, (const char* file), {
  const d = Module.jtPictures;
  const path = UTF8ToString(file);
  const e = d && d.get(path);
  if (!e || e.state !== "ready" || !e.parts.length) return -1;
  const p = e.parts.shift();
  let ok = true;
  try {
    GLctx.texSubImage2D(GLctx.TEXTURE_2D, 0, 0, p.y, GLctx.RGBA, GLctx.UNSIGNED_BYTE, p.bitmap);
  } catch (err) {
    ok = false;
  } finally {
    p.bitmap.close();
  }
  if (ok && e.parts.length) return e.parts.length;
  for (const q of e.parts) q.bitmap.close();
  d.delete(path);
  return ok ? 0 : -1;
});
// clang-format on

namespace web {

bool BrowserSoundDecoder::begin(std::uint64_t ticket, const std::string& path, const Layout& layout) {
  if (layout.format != AUDIO_S16LSB && layout.format != AUDIO_F32LSB) return false;
  if (!soundBegin(static_cast<double>(ticket), path.c_str(), layout.frequency, layout.channels, layout.format)) {
    return false;
  }
  layouts_[ticket] = layout;
  return true;
}

bool BrowserSoundDecoder::takeFinished(std::uint64_t& ticket, std::uint32_t& bytes, const Room& room) {
  double which = 0;
  const int frames = soundNext(&which);
  if (frames < 0) return false;
  ticket = static_cast<std::uint64_t>(which);
  bytes = 0;
  const auto it = layouts_.find(ticket);
  if (it == layouts_.end() || frames == 0) {
    soundTake(nullptr);
    if (it != layouts_.end()) layouts_.erase(it);
    return true;
  }
  const Layout layout = it->second;
  layouts_.erase(it);
  const auto channels = static_cast<std::size_t>(layout.channels);
  const auto count = static_cast<std::size_t>(frames);
  const std::size_t sampleBytes = layout.format == AUDIO_S16LSB ? 2 : 4;
  void* out = room(ticket, static_cast<std::uint32_t>(count * channels * sampleBytes));
  if (!out) {
    soundTake(nullptr);
    return true;
  }
  const std::unique_ptr<float[]> planes(new float[count * channels]);  // written whole below
  soundTake(planes.get());
  // Interleaved, and in 16 bits as SDL's own float conversion rounds them.
  if (layout.format == AUDIO_S16LSB) {
    auto* dst = static_cast<std::int16_t*>(out);
    for (std::size_t i = 0; i < count; ++i) {
      for (std::size_t c = 0; c < channels; ++c) {
        const float v = planes[c * count + i];
        *dst++ = v >= 1.0f ? 32767 : v <= -1.0f ? -32768 : static_cast<std::int16_t>(v * 32767.0f);
      }
    }
  } else {
    auto* dst = static_cast<float*>(out);
    for (std::size_t i = 0; i < count; ++i) {
      for (std::size_t c = 0; c < channels; ++c) *dst++ = planes[c * count + i];
    }
  }
  bytes = static_cast<std::uint32_t>(count * channels * sampleBytes);
  ++count_;
  return true;
}

void BrowserSoundDecoder::cancel(std::uint64_t ticket) {
  soundCancel(static_cast<double>(ticket));
  layouts_.erase(ticket);
}

void BrowserPictureDecoder::prepare(const std::string& resolvedPath) {
  pictureWorkerStart(engine::Texture::kSolidAlpha, engine::Texture::kCoverTile);
  picturePrepare(resolvedPath.c_str());
}

bool BrowserPictureDecoder::alphaMaps(const std::string& resolvedPath, std::vector<std::uint8_t>& solid,
                                      std::vector<std::uint8_t>& cover) {
  return pictureAlphaMaps(resolvedPath.c_str(), solid.data(), static_cast<int>(solid.size()), cover.data(),
                          static_cast<int>(cover.size())) != 0;
}

bool BrowserPictureDecoder::isDecoding(const std::string& resolvedPath) {
  return pictureDecoding(resolvedPath.c_str()) != 0;
}

bool BrowserPictureDecoder::decoded(const std::string& resolvedPath, int& width, int& height, bool& opaque) {
  int w = 0;
  int h = 0;
  int o = 0;
  if (!pictureDecoded(resolvedPath.c_str(), &w, &h, &o)) return false;
  width = w;
  height = h;
  opaque = o != 0;
  return true;
}

int BrowserPictureDecoder::uploadPart(const std::string& resolvedPath) {
  const int left = pictureUploadPart(resolvedPath.c_str());
  if (left == 0) ++count_;
  return left;
}

void BrowserPictureDecoder::forget(const std::string& resolvedPath) { pictureForget(resolvedPath.c_str()); }

}  // namespace web
