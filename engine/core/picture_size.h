#pragma once

#include <string>

namespace engine {

// The largest picture decoded, per side: a screen's worth at twice the design size and then
// some. A one-colour PNG of a hundred kilobytes can claim 30000 x 30000 pixels, which would take
// gigabytes to decode.
constexpr int kMaxPictureSide = 4096;

struct PictureSize {
  enum class Status { Known, Unknown, Unreadable };
  Status status = Status::Unknown;  // Unknown: neither a PNG nor a JPEG
  int width = 0;
  int height = 0;
};

// The dimensions a PNG or JPEG file declares in its header, read without decoding it (a few
// hundred bytes, however large the file).
PictureSize readPictureSize(const std::string& path);

// From the first bytes of a file: Known for a PNG or JPEG whose size was found in them.
PictureSize pictureSizeFromBytes(const unsigned char* data, std::size_t size);

// Empty when the picture at `path` may be decoded; else why not ("30000 x 30000 pixels, more
// than 4096 x 4096"), for a warning that names the file.
std::string pictureRefusal(const std::string& path);

}  // namespace engine
