/*
 * Finds the size a picture declares in its header and words a refusal when it is over the limit.
 * readPictureSize looks at no more than the first 24 bytes: a JPEG start leads to the segment walk
 * in jpegSize, anything else to pictureSizeFromBytes. pictureRefusal lets through whatever has no
 * known size.
 */
#include "engine/core/picture_size.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace engine {
namespace {

// Each byte is widened before its shift: as a plain int, a first byte of 0x80 or more would
// overflow the sign bit.
std::uint32_t be32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
unsigned be16(const unsigned char* p) { return (unsigned{p[0]} << 8) | p[1]; }

// All `n` bytes or failure: a short pread resumes where it stopped, and end of file counts as
// failure.
bool readAt(int fd, off_t at, unsigned char* out, std::size_t n) {
  std::size_t done = 0;
  while (done < n) {
    const ssize_t got = ::pread(fd, out + done, n - done, at + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

bool isStartOfFrame(unsigned marker) {
  // SOF0..SOF15 but for DHT (C4), JPG (C8) and DAC (CC).
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Walks a JPEG's segments, reading each one's header only, to its frame header. The walk is
// bounded by the segment count, so a crafted file cannot make it loop.
PictureSize jpegSize(int fd, off_t fileSize) {
  PictureSize r;
  r.status = PictureSize::Status::Unreadable;
  off_t at = 2;
  for (int segments = 0; segments < 4096 && at + 4 <= fileSize; ++segments) {
    unsigned char h[9];
    if (!readAt(fd, at, h, 4)) return r;
    if (h[0] != 0xFF) return r;
    const unsigned marker = h[1];
    if (marker == 0xFF) {  // fill byte
      // One byte only, since in FF FF C0 the second FF is the one that introduces the marker.
      ++at;
      continue;
    }
    if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {  // no length
      at += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return r;  // image data before any frame header
    const unsigned length = be16(h + 2);
    if (length < 2) return r;
    if (isStartOfFrame(marker)) {
      // The length counts its own two bytes, hence at least 7. The five read here are the sample
      // precision, then height before width: 01 E0 02 80 gives height 480, width 640.
      if (length < 7 || !readAt(fd, at + 4, h + 4, 5)) return r;
      r.status = PictureSize::Status::Known;
      r.height = static_cast<int>(be16(h + 5));
      r.width = static_cast<int>(be16(h + 7));
      return r;
    }
    // The marker's two bytes are not in the length: a length of 16 moves on by 18.
    at += 2 + static_cast<off_t>(length);
  }
  return r;
}

}  // namespace

PictureSize pictureSizeFromBytes(const unsigned char* data, std::size_t size) {
  PictureSize r;
  static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size >= 8 && std::memcmp(data, kPng, 8) == 0) {
    r.status = PictureSize::Status::Unreadable;
    // The signature takes 8 bytes and the chunk length 4, so the type sits at 12, width at 16 and
    // height at 20, ending at 24.
    if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) return r;
    const std::uint32_t w = be32(data + 16), h = be32(data + 20);
    r.status = PictureSize::Status::Known;
    // Past INT_MAX is as refused as anything past the limit.
    r.width = w > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(w);
    r.height = h > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(h);
  }
  return r;
}

PictureSize readPictureSize(const std::string& path) {
  PictureSize r;
  int fd;
  do {
    // Without O_NONBLOCK, opening a FIFO would wait for a writer before fstat could turn it down.
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    r.status = PictureSize::Status::Unreadable;
    return r;
  }
  struct stat st {};
  unsigned char head[24] = {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    r.status = PictureSize::Status::Unreadable;
  } else {
    // Asking for no more than the file holds keeps a tiny file of another kind from failing in
    // readAt.
    const std::size_t n = st.st_size < 24 ? static_cast<std::size_t>(st.st_size) : 24;
    if (!readAt(fd, 0, head, n)) {
      r.status = n == 0 ? PictureSize::Status::Unknown : PictureSize::Status::Unreadable;
    } else if (n >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) {
      r = jpegSize(fd, st.st_size);
    } else {
      r = pictureSizeFromBytes(head, n);
    }
  }
  ::close(fd);
  return r;
}

std::string pictureRefusal(const std::string& path) {
  const PictureSize s = readPictureSize(path);
  if (s.status != PictureSize::Status::Known) return {};  // the decoder says what is wrong with it
  // The limit itself passes: 4096 x 4096 is accepted, 4097 x 10 is not.
  if (s.width <= kMaxPictureSide && s.height <= kMaxPictureSide) return {};
  const std::string most = std::to_string(kMaxPictureSide);
  return std::to_string(s.width) + " x " + std::to_string(s.height) + " pixels, more than " + most + " x " + most;
}

}  // namespace engine
