/*
 * Keeps recorded voice lines in packs on disk and tells the game which recording replaces which
 * built line. Catalogue turns a tab-separated report into the ordered list of lines; every pack is
 * a folder under "packs" with a pack.txt and one .wav per recorded line, and the file "current"
 * names the pack in use. open comes first: it clears leftovers and has loadCurrent decode the pack
 * in use into recorded_, from which recordedPath answers. Files are replaced by write, sync and
 * rename, and new packs are built in a hidden folder and renamed into place. Packs travel as ustar
 * archives, which are checked in full before an import writes anything.
 */
#include "app/voices/voice_pack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>

#include "app/voices/voice_sound.h"
#include "engine/base/log.h"
#include "engine/core/file_utils.h"

namespace voices {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxPackText = 4096;
const char* const kPackText = "pack.txt";
// Prefix of a folder still being built. Its leading dot makes validId refuse it, so packs() does
// not list it, and open() deletes any that remain.
const char* const kIncoming = ".incoming-";
// Countdown to a made-up full disk: set to 3, two calls of writeFileAtomic go through, the third
// fails with ENOSPC, and later ones work again because the count has reached 0. At 0 it is off.
int gFailWriteAfter = 0;

// Empty fields are kept, so "a", two tabs and "b" give three fields and the column numbers used by
// fromReport hold.
std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return out;
    start = tab + 1;
  }
}

std::string trim(const std::string& s) {
  const std::size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  const std::size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

bool fsyncPath(const std::string& path, bool dir) {
  const int fd = ::open(path.c_str(), (dir ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0 || errno == EINVAL;  // some file systems cannot sync a folder
  ::close(fd);
  return ok;
}

// Writes beside the place, syncs, and renames into it: the file is either the old one or the
// whole new one, whenever the write is cut short.
bool writeFileAtomic(const fs::path& path, const void* data, std::size_t size, std::string& error) {
  const std::string part = path.string() + ".part";
  auto failed = [&](const char* what, int err) {
    error = std::string("cannot ") + what + " " + path.string() + ": " + std::strerror(err);
    ::unlink(part.c_str());
    return false;
  };
  if (gFailWriteAfter > 0 && --gFailWriteAfter == 0) return failed("write", ENOSPC);
  const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return failed("write", errno);
  const char* p = static_cast<const char*>(data);
  std::size_t left = size;
  // write may take only part of the data, so the loop moves on by what was taken; a call broken
  // off by a signal is simply tried again.
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of 0 bytes sets no errno, so it is reported as a full disk.
      const int err = n < 0 ? errno : ENOSPC;
      ::close(fd);
      return failed("write", err);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  // The data must be on disk before the rename, or a power cut could leave the new name on an
  // incomplete file. EINVAL means the file system has no sync for this file.
  if (::fsync(fd) != 0 && errno != EINVAL) {
    const int err = errno;
    ::close(fd);
    return failed("write", err);
  }
  ::close(fd);
  if (std::rename(part.c_str(), path.c_str()) != 0) return failed("replace", errno);
  // The rename lives in the folder, so the folder is synced too. The result is ignored: the new
  // file is already in place.
  fsyncPath(path.parent_path().string(), true);
  return true;
}

bool writeText(const fs::path& path, const std::string& text, std::string& error) {
  return writeFileAtomic(path, text.data(), text.size(), error);
}

// A file that is missing, too long or unreadable gives the same empty string as an empty one; the
// callers here treat them all as absent.
std::string readSmall(const fs::path& path, std::size_t max) {
  engine::FileRead r = engine::readFileBounded(path.string(), max);
  return r.ok() ? r.text : std::string();
}

// The length is counted in bytes. Control characters are refused because the name is written on a
// line of pack.txt, where a line break would start another entry.
bool validName(const std::string& name) {
  if (name.empty() || name.size() > 60) return false;
  return std::none_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// A language tag as BCP 47 writes them: "fr", "pt-BR", "zh-Hant".
bool validLanguage(const std::string& tag) {
  if (tag.empty() || tag.size() > 35) return false;
  std::size_t part = 0;
  // Runs one step past the end so that the last part is checked by the same branch as the others:
  // "pt-BR" closes parts of 2 and 2, while "fr-" ends on a part of 0 and is refused.
  for (std::size_t i = 0; i <= tag.size(); ++i) {
    if (i == tag.size() || tag[i] == '-') {
      if (part == 0 || part > 8) return false;
      part = 0;
    } else if (std::isalnum(static_cast<unsigned char>(tag[i]))) {
      ++part;
    } else {
      return false;
    }
  }
  return std::isalpha(static_cast<unsigned char>(tag[0]));
}

struct PackText {
  std::string name, language;
};

std::string packText(const std::string& name, const std::string& language) {
  return "name = " + name + "\nlanguage = " + language + "\n";
}

// Splits at the first "=", so "name = A=B" gives the name "A=B". Blank lines, "#" lines and
// unknown keys are passed over, and a key given twice keeps its last value. On failure out may be
// partly filled.
bool parsePackText(const std::string& text, PackText& out, std::string& error) {
  for (const std::string& line : engine::textLines(text)) {
    const std::size_t eq = line.find('=');
    if (trim(line).empty() || trim(line)[0] == '#') continue;
    if (eq == std::string::npos) {
      error = "pack.txt has a line that is not \"key = value\"";
      return false;
    }
    const std::string key = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
    if (key == "name") out.name = value;
    if (key == "language") out.language = value;
  }
  if (!validName(out.name)) {
    error = "pack.txt gives no name for the pack (1 to 60 characters)";
    return false;
  }
  if (!validLanguage(out.language)) {
    error = "pack.txt gives no language tag such as \"fr\" or \"pt-BR\"";
    return false;
  }
  return true;
}

// Takes 48 random bits as 12 hex digits, so an id is "pack-" and 12 digits, 17 characters, within
// what validId accepts.
std::string newId() {
  static std::mt19937_64 random(
      std::random_device{}() ^ static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  char buf[32];
  std::snprintf(buf, sizeof buf, "pack-%012llx", static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
  return buf;
}

// An id becomes a folder name under "packs". Without a slash or a leading dot it can name only a
// direct child there, and not one still being built.
bool validId(const std::string& id) {
  return !id.empty() && id.size() < 64 && id[0] != '.' && id.find('/') == std::string::npos && id != "..";
}

// --- tar (ustar), the pack file --------------------------------------------------------------

constexpr std::size_t kBlock = 512;

// Fills the field with leading zeros and keeps the last byte for the closing NUL: 0644 in a field
// of 8 becomes "0000644".
void octal(char* field, std::size_t width, std::uintmax_t value) {
  std::snprintf(field, width, "%0*jo", static_cast<int>(width - 1), value);
}

void tarEntry(std::string& out, const std::string& name, const std::string& data) {
  char h[kBlock] = {};
  std::memcpy(h, name.data(), std::min<std::size_t>(name.size(), 100));
  octal(h + 100, 8, 0644);
  octal(h + 108, 8, 0);
  octal(h + 116, 8, 0);
  octal(h + 124, 12, data.size());
  octal(h + 136, 12, 0);
  h[156] = '0';
  std::memcpy(h + 257, "ustar", 6);
  std::memcpy(h + 263, "00", 2);
  // The checksum is defined with its own eight bytes read as spaces, so they are filled before
  // summing. Six digits and a NUL then overwrite seven of them, and the eighth stays a space.
  std::memset(h + 148, ' ', 8);
  unsigned sum = 0;
  for (unsigned char c : h) sum += c;
  std::snprintf(h + 148, 8, "%06o", sum);
  out.append(h, kBlock);
  out += data;
  // Pads the data to a whole block: 700 bytes get 324 zeros. The outer remainder keeps 1024 bytes
  // from getting a needless block of 512.
  out.append((kBlock - data.size() % kBlock) % kBlock, '\0');
}

// A tar field that is full has no closing NUL, so the width bounds the search for one.
std::string field(const char* p, std::size_t width) { return std::string(p, strnlen(p, width)); }

// Parses an octal number field; false when it is not one (or is a base-256 number, which only
// sizes far above anything a pack holds need).
bool parseOctal(const char* p, std::size_t width, std::uintmax_t& value) {
  value = 0;
  std::size_t i = 0;
  while (i < width && p[i] == ' ') ++i;
  bool any = false;
  for (; i < width && p[i] >= '0' && p[i] <= '7'; ++i) {
    // Checked before multiplying: above this value, times 8 would wrap round to a small number
    // that looks like a valid size.
    if (value > (UINTMAX_MAX >> 3)) return false;
    value = value * 8 + static_cast<std::uintmax_t>(p[i] - '0');
    any = true;
  }
  for (; i < width; ++i)
    if (p[i] != ' ' && p[i] != '\0') return false;
  return any;
}

// Names come from the file being read, so control characters are shown as "?" and the text stops
// after 120 bytes before it goes into a message.
std::string inQuotes(const std::string& name) {
  std::string q;
  for (char c : name.substr(0, 120)) q += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
  return "\"" + q + (name.size() > 120 ? "...\"" : "\"");
}

struct Entry {
  std::string name;
  std::string data;
};

// Reads every entry, refusing what a pack never holds. Only plain files with safe names come
// out; the end-of-archive block must be there (a cut file is refused, not half-read).
bool readTar(const std::string& file, const Catalogue& catalogue, std::vector<Entry>& entries, std::string& error) {
  if (file.empty()) {
    error = "the file is empty";
    return false;
  }
  std::set<std::string> seen;
  std::size_t pos = 0;
  for (;;) {
    // Also reached when all entries were whole but the closing zero block is missing, since the
    // loop can end well only at that block.
    if (pos + kBlock > file.size()) {
      error = pos == 0 ? "not a voice pack (too short to be one)"
                       : "the file is cut short (truncated): it ends before the end of the pack";
      return false;
    }
    const char* h = file.data() + pos;
    // The first all-zero block ends the archive; whatever follows it is not read.
    if (std::all_of(h, h + kBlock, [](char c) { return c == 0; })) break;
    unsigned sum = 0;
    // Sums the header as the writer did, counting bytes 148 to 155 as spaces whatever they hold.
    // At the first header a mismatch means another kind of file, later on a damaged one.
    for (std::size_t i = 0; i < kBlock; ++i) sum += (i >= 148 && i < 156) ? ' ' : static_cast<unsigned char>(h[i]);
    std::uintmax_t stored = 0;
    if (!parseOctal(h + 148, 8, stored) || stored != sum) {
      error = pos == 0 ? "not a voice pack (not a pack file this game wrote)"
                       : "the file is damaged: an entry's header does not add up";
      return false;
    }
    std::string name = field(h, 100);
    // ustar splits a long path: the front part sits in the field at 345 and is joined to the name
    // with a slash. The checks below must see the joined path.
    if (std::memcmp(h + 257, "ustar", 5) == 0 && h[345] != '\0') name = field(h + 345, 155) + "/" + name;
    const char type = h[156];
    std::uintmax_t size = 0;
    // A size that cannot be read becomes the largest number, so the limit check below refuses it
    // and the message calls it "huge".
    if (!parseOctal(h + 124, 12, size)) size = UINTMAX_MAX;
    pos += kBlock;
    if (type == '1' || type == '2') {
      error = "entry " + inQuotes(name) + " is a link (a pack holds plain files only)";
      return false;
    }
    if (name.empty() || name[0] == '/') {
      error = "entry " + inQuotes(name) + " is an absolute path";
      return false;
    }
    // Goes through the path part by part, so "a/../b" is refused but a part such as "..b", which
    // only begins with two dots, is not. The loop also tests the part after the last slash.
    for (std::size_t a = 0; a <= name.size();) {
      std::size_t b = name.find('/', a);
      if (b == std::string::npos) b = name.size();
      if (name.compare(a, b - a, "..") == 0 && b - a == 2) {
        error = "entry " + inQuotes(name) + " has \"..\" in its path";
        return false;
      }
      a = b + 1;
    }
    if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) {
      error = "entry " + inQuotes(name) + " has a name no pack uses";
      return false;
    }
    if (type == '5') continue;  // a folder, as other archivers add: nothing to take from it
    if (type != '0' && type != '\0') {
      error = "entry " + inQuotes(name) + " is not a plain file";
      return false;
    }
    const bool text = name == kPackText;
    // Apart from pack.txt, only the .wav name of a catalogue line gets through. importBytes relies
    // on this when it joins entry names to its folder.
    if (!text && catalogue.lineForEntry(name).empty()) {
      error = "entry " + inQuotes(name) + " is no line of this game";
      return false;
    }
    const std::uintmax_t limit = text ? kMaxPackText : kMaxLineBytes;
    if (size > limit) {
      error = "entry " + inQuotes(name) + " says it is " + (size == UINTMAX_MAX ? "huge" : std::to_string(size)) +
              " bytes, more than " + (text ? "pack.txt" : "a line") + " may be (" + std::to_string(limit) + ")";
      return false;
    }
    // pos is at most the file's size here, as a whole header was just read, so the subtraction
    // cannot wrap. Adding size to pos is left until the size has passed both checks.
    if (size > file.size() - pos) {
      error = "the file is cut short (truncated) inside entry " + inQuotes(name);
      return false;
    }
    if (!seen.insert(name).second) {
      error = "entry " + inQuotes(name) + " is in the pack twice";
      return false;
    }
    entries.push_back({name, file.substr(pos, static_cast<std::size_t>(size))});
    // Skips the data and its padding: 700 bytes move pos on by 1024. If the padding is cut off,
    // pos lands past the end and the test at the top of the loop reports it.
    pos += static_cast<std::size_t>((size + kBlock - 1) / kBlock * kBlock);
  }
  return true;
}

// Where a line comes in a game, so a grown-up records them in the order the child hears them.
int sayingRank(const Line& l) {
  const std::string name = l.file.substr(l.file.rfind('/') + 1);
  // Must come before the info test: fromReport marks these lines as info too, and they would
  // otherwise get 9 instead of 8.
  if (name.rfind("intro_with_hint", 0) == 0) return 8;
  if (l.info) return 9;
  static const std::pair<const char*, int> kRanks[] = {{"game_intro", 0}, {"game_hint", 1},      {"encouragement", 4},
                                                       {"error", 5},      {"game_completed", 6}, {"end_", 6}};
  for (const auto& [prefix, rank] : kRanks)
    if (name.rfind(prefix, 0) == 0) return rank;
  // Other lines with "hint" in the name come just before the rest; "game_hint" lines have already
  // left with 1.
  return name.find("hint") != std::string::npos ? 2 : 3;
}

}  // namespace

// --- Catalogue -------------------------------------------------------------------------------

Catalogue Catalogue::fromReport(const std::string& report) {
  Catalogue c;
  for (const std::string& row : engine::textLines(report)) {
    if (row.empty() || row[0] == '#') continue;
    std::vector<std::string> f = splitTabs(row);
    // Columns used: 0 the file, 1 the kind, 2 the seconds, 5 the words. Rows with fewer than six
    // fields are skipped.
    if (f.size() < 6 || f[1] != "voice") continue;
    const std::string& file = f[0];
    // Parts of mixed sounds are not said alone; only lines the game plays under their own name.
    const std::size_t slash = file.find('/'), second = file.find('/', slash + 1);
    // Takes only names of the form "sfx/group/name.mp3", with no folder or file name after a slash
    // starting with an underscore. The checked ending is what lets entryFor cut off four
    // characters.
    if (file.rfind("sfx/", 0) != 0 || second == std::string::npos || file.find("/_") != std::string::npos ||
        file.size() < 5 || file.compare(file.size() - 4, 4, ".mp3") != 0)
      continue;
    Line line;
    line.file = file;
    const std::string name = file.substr(second + 1);
    line.info = name.rfind("info_", 0) == 0 || name.rfind("intro_with_hint", 0) == 0;
    // For "sfx/farm/info_cow.mp3" the slashes are at 3 and 8, so the group is "farm" and the name
    // "info_cow.mp3", which makes it an info line.
    line.group = file.substr(slash + 1, second - slash - 1);
    line.words = f[5];
    line.builtSeconds = std::atof(f[2].c_str());
    c.lines_.push_back(std::move(line));
  }
  // Groups keep the order in which the report first names them, and it is noted before sorting
  // because the sort moves the lines it is read from. The stable sort leaves lines of equal rank
  // in report order.
  std::vector<std::string> order;
  for (const Line& l : c.lines_)
    if (std::find(order.begin(), order.end(), l.group) == order.end()) order.push_back(l.group);
  auto groupRank = [&order](const Line& l) { return std::find(order.begin(), order.end(), l.group) - order.begin(); };
  std::stable_sort(c.lines_.begin(), c.lines_.end(), [&](const Line& a, const Line& b) {
    if (a.group != b.group) return groupRank(a) < groupRank(b);
    return sayingRank(a) < sayingRank(b);
  });
  // Built after the sort, since it holds positions in lines_. Any later change of order would have
  // to rebuild it.
  for (std::size_t i = 0; i < c.lines_.size(); ++i) c.byFile_[c.lines_[i].file] = i;
  return c;
}

// The pointer leads into this catalogue's own lines, so one taken from VoicePacks must not be kept
// across open() or close(), which replace the catalogue.
const Line* Catalogue::find(const std::string& file) const {
  auto it = byFile_.find(file);
  return it == byFile_.end() ? nullptr : &lines_[it->second];
}

std::vector<std::string> Catalogue::groups() const {
  std::vector<std::string> out;
  for (const Line& l : lines_)
    if (std::find(out.begin(), out.end(), l.group) == out.end()) out.push_back(l.group);
  return out;
}

// These point into lines_ as well and last no longer than the catalogue's contents.
std::vector<const Line*> Catalogue::linesOf(const std::string& group) const {
  std::vector<const Line*> out;
  for (const Line& l : lines_)
    if (l.group == group) out.push_back(&l);
  return out;
}

// Swaps the ending: "sfx/farm/error.mp3" is stored as "sfx/farm/error.wav". The old ending is not
// checked, so pass names from the catalogue.
std::string Catalogue::entryFor(const std::string& file) {
  if (file.size() < 4) return {};
  return file.substr(0, file.size() - 4) + ".wav";
}

// The way back from entryFor, but it answers only for lines the catalogue has; an empty result
// means the entry belongs to no line.
std::string Catalogue::lineForEntry(const std::string& entry) const {
  if (entry.size() < 4 || entry.compare(entry.size() - 4, 4, ".wav") != 0) return {};
  const std::string file = entry.substr(0, entry.size() - 4) + ".mp3";
  return find(file) ? file : std::string();
}

// --- VoicePacks ------------------------------------------------------------------------------

VoicePacks& VoicePacks::instance() {
  // Made on first use and never deleted, so code that runs while the program exits can still call
  // it.
  static VoicePacks* packs = new VoicePacks();
  return *packs;
}

void VoicePacks::failWriteAfter(int n) { gFailWriteAfter = n; }

// Starts afresh each time, so it can be called again for another folder. With an empty folder name
// the catalogue is set but nothing is read or made.
void VoicePacks::open(const std::string& folder, Catalogue catalogue) {
  close();
  folder_ = folder;
  catalogue_ = std::move(catalogue);
  if (folder_.empty()) return;
  // A read-only copy makes and deletes nothing: what looks like a leftover may be a write that
  // another copy of the game has under way.
  if (readOnly_) {
    loadCurrent();
    return;
  }
  std::error_code ec;
  fs::create_directories(fs::path(folder_) / "packs", ec);
  // What a write cut short left behind: a half-built import, a file never renamed into place;
  // and a take the page had not kept or dropped, an export not yet handed over. Gathered first,
  // removed after, so no listing walks a folder that changes under it.
  std::vector<fs::path> leftovers;
  for (const auto& e : fs::directory_iterator(fs::path(folder_) / "packs", ec)) {
    if (e.path().filename().string().rfind(kIncoming, 0) == 0) {
      leftovers.push_back(e.path());
      continue;
    }
    for (const auto& f : fs::recursive_directory_iterator(e.path(), ec))
      if (f.path().extension() == ".part") leftovers.push_back(f.path());
  }
  for (const auto& e : fs::directory_iterator(folder_, ec)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(".take-", 0) == 0 || name == ".export.jobtown-voices" || name == "current.part")
      leftovers.push_back(e.path());
  }
  for (const fs::path& p : leftovers) fs::remove_all(p, ec);
  loadCurrent();
}

// Forgets what was loaded and leaves the disk alone. The callbacks stay set and are not called.
void VoicePacks::close() {
  folder_.clear();
  current_.clear();
  recorded_.clear();
  catalogue_ = Catalogue();
}

std::string VoicePacks::packDir(const std::string& id) const { return (fs::path(folder_) / "packs" / id).string(); }

// Doubles as the test that a pack exists: it needs an acceptable id and a pack.txt that parses.
// info is left untouched on failure. Lines are counted by file size without decoding, so a file
// that loadCurrent would leave out still counts here.
bool VoicePacks::readPackInfo(const std::string& id, PackInfo& info) const {
  if (!validId(id)) return false;
  PackText t;
  std::string error;
  const std::string text = readSmall(fs::path(packDir(id)) / kPackText, kMaxPackText);
  if (text.empty() || !parsePackText(text, t, error)) return false;
  info = PackInfo{id, t.name, t.language, 0, 0};
  std::error_code ec;
  // Goes by the catalogue, not the folder, so stray files are not counted. A line without a file
  // just sets ec and is passed over.
  for (const Line& l : catalogue_.lines()) {
    const fs::path p = fs::path(packDir(id)) / Catalogue::entryFor(l.file);
    const std::uintmax_t size = fs::file_size(p, ec);
    if (!ec) {
      ++info.lines;
      info.bytes += size;
    }
  }
  return true;
}

std::vector<PackInfo> VoicePacks::packs() const {
  std::vector<PackInfo> out;
  if (!isOpen()) return out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(fs::path(folder_) / "packs", ec)) {
    PackInfo info;
    // Folders without a readable pack.txt are left out of the list, and so are half-built ones,
    // because readPackInfo refuses their ids.
    if (e.is_directory(ec) && readPackInfo(e.path().filename().string(), info)) out.push_back(info);
  }
  std::sort(out.begin(), out.end(), [](const PackInfo& a, const PackInfo& b) { return a.name < b.name; });
  return out;
}

// Gives an empty PackInfo when no pack is in use or its pack.txt can no longer be read.
PackInfo VoicePacks::current() const {
  PackInfo info;
  if (!current_.empty()) readPackInfo(current_, info);
  return info;
}

// Rebuilds current_ and recorded_ from the disk. Both are cleared first, so a missing "current"
// file, or one naming a pack that is gone, leaves the built lines speaking. Every recorded line is
// decoded here, which makes this costly for a full pack.
void VoicePacks::loadCurrent() {
  current_.clear();
  recorded_.clear();
  const std::string id = trim(readSmall(fs::path(folder_) / "current", 256));
  PackInfo info;
  if (id.empty() || !readPackInfo(id, info)) return;
  current_ = id;
  for (const Line& l : catalogue_.lines()) {
    const fs::path p = fs::path(packDir(id)) / Catalogue::entryFor(l.file);
    engine::FileRead r = engine::readFileBounded(p.string(), kMaxLineBytes);
    // A line nobody recorded is normal and passes silently; one that is there but cannot be read
    // or decoded is logged below.
    if (r.status == engine::FileRead::Status::Missing) continue;
    const Decoded d = r.ok() ? decodeLine(reinterpret_cast<const std::uint8_t*>(r.text.data()), r.text.size())
                             : Decoded{{}, 0, r.reason()};
    if (!d.problem.empty()) {
      // The built line speaks instead; the grown-up sees the line as not recorded.
      engine::logInfo("voice pack: " + p.string() + " is left out: " + d.problem);
      continue;
    }
    recorded_[l.file] = p.string();
  }
}

// An empty id writes just a line break, which loadCurrent trims to nothing and takes as no pack in
// use.
bool VoicePacks::writeCurrent(const std::string& id, std::string& error) {
  return writeText(fs::path(folder_) / "current", id + "\n", error);
}

std::vector<std::string> VoicePacks::allLines() const {
  std::vector<std::string> out;
  for (const Line& l : catalogue_.lines()) out.push_back(l.file);
  return out;
}

// files are the lines whose sound may now differ. Update recorded_ before calling, so that a
// listener asking for a path gets the new answer.
void VoicePacks::changed(const std::vector<std::string>& files) {
  if (onChange_) onChange_(files);
  if (onWritten_) onWritten_();
}

bool VoicePacks::writable(std::string& error) const {
  if (!isOpen()) {
    error = "no voices folder";
    return false;
  }
  if (readOnly_) {
    error = "another copy of the game is open on these settings: record and change packs there";
    return false;
  }
  return true;
}

// The gate for changes to an existing pack: the store must be writable and the pack readable, and
// error says which of the two failed.
bool VoicePacks::changeablePack(const std::string& id, std::string& error) const {
  if (!writable(error)) return false;
  PackInfo info;
  if (readPackInfo(id, info)) return true;
  error = "no such voice pack";
  return false;
}

// An empty id goes back to the built voices. The choice is written first and then loaded from
// disk, so a failed write leaves the old pack speaking. All lines are reported, as the old pack
// and the new may have recorded different ones.
bool VoicePacks::use(const std::string& id, std::string& error) {
  if (!writable(error)) return false;
  PackInfo info;
  if (!id.empty() && !readPackInfo(id, info)) {
    error = "no such voice pack";
    return false;
  }
  if (!writeCurrent(id, error)) return false;
  loadCurrent();
  changed(allLines());
  return true;
}

std::string VoicePacks::create(const std::string& name, const std::string& language, std::string& error) {
  if (!writable(error)) return {};
  if (!validName(name) || !validLanguage(language)) {
    error = "a pack needs a name and a language tag such as \"fr\"";
    return {};
  }
  const std::string id = newId();
  std::error_code ec;
  const fs::path tmp = fs::path(folder_) / "packs" / (kIncoming + id);
  fs::create_directories(tmp, ec);
  // pack.txt goes in before the rename, so a folder never appears under its final id without its
  // name and language.
  if (ec || !writeText(tmp / kPackText, packText(name, language), error)) {
    if (error.empty()) error = "cannot make " + tmp.string() + ": " + ec.message();
    fs::remove_all(tmp, ec);
    return {};
  }
  fs::rename(tmp, packDir(id), ec);
  if (ec) {
    error = "cannot make the pack: " + ec.message();
    fs::remove_all(tmp, ec);
    return {};
  }
  if (!use(id, error)) return {};
  return id;
}

// Changes only pack.txt. The id and folder stay as they are, and onChange_ is not called because
// no line sounds different.
bool VoicePacks::rename(const std::string& id, const std::string& name, const std::string& language,
                        std::string& error) {
  if (!changeablePack(id, error)) return false;
  if (!validName(name) || !validLanguage(language)) {
    error = "a pack needs a name and a language tag such as \"fr\"";
    return false;
  }
  if (!writeText(fs::path(packDir(id)) / kPackText, packText(name, language), error)) return false;
  if (onWritten_) onWritten_();
  return true;
}

bool VoicePacks::remove(const std::string& id, std::string& error) {
  if (!changeablePack(id, error)) return false;
  // The pack in use is put aside before its files go, so "current" does not name a deleted folder.
  // If that fails, nothing has been removed.
  if (id == current_ && !use("", error)) return false;
  std::error_code ec;
  fs::remove_all(packDir(id), ec);
  if (ec) error = "cannot remove the pack: " + ec.message();
  if (onWritten_) onWritten_();
  return !ec;
}

bool VoicePacks::keepLine(const std::string& id, const std::string& file, const std::vector<std::uint8_t>& wav,
                          std::string& error) {
  if (!changeablePack(id, error)) return false;
  if (!catalogue_.find(file)) {
    error = file + " is no line of this game";
    return false;
  }
  // Decoded before anything is written, so a take that cannot be played does not replace one that
  // can.
  const Decoded d = decodeLine(wav);
  if (!d.problem.empty()) {
    error = "the recording is not a line: " + d.problem;
    return false;
  }
  const fs::path p = fs::path(packDir(id)) / Catalogue::entryFor(file);
  std::error_code ec;
  // A failure here is not tested, because the write below then fails and reports it.
  fs::create_directories(p.parent_path(), ec);
  if (!writeFileAtomic(p, wav.data(), wav.size(), error)) return false;
  // Only the pack in use is heard, so only then is recorded_ updated and the line reported as
  // changed. For another pack just onWritten_ is called.
  if (id == current_) {
    recorded_[file] = p.string();
    changed({file});
  } else if (onWritten_) {
    onWritten_();
  }
  return true;
}

// The result says whether a file was deleted, so it is false for a line that was not recorded.
// Erasing from recorded_ first lets listeners find the built line again.
bool VoicePacks::deleteLine(const std::string& id, const std::string& file) {
  std::string error;
  if (!writable(error) || !validId(id) || !catalogue_.find(file)) return false;
  std::error_code ec;
  const bool removed = fs::remove(fs::path(packDir(id)) / Catalogue::entryFor(file), ec);
  if (id == current_ && recorded_.erase(file)) changed({file});
  if (onWritten_) onWritten_();
  return removed;
}

bool VoicePacks::hasLine(const std::string& id, const std::string& file) const { return !linePath(id, file).empty(); }

// For the pack in use this answers from recorded_, so a file that did not decode counts as not
// recorded. For other packs it is enough that the file exists.
std::string VoicePacks::linePath(const std::string& id, const std::string& file) const {
  if (id == current_) return recordedPath(file);
  if (!validId(id) || !catalogue_.find(file)) return {};
  std::error_code ec;
  const fs::path p = fs::path(packDir(id)) / Catalogue::entryFor(file);
  return fs::is_regular_file(p, ec) ? p.string() : std::string();
}

std::string VoicePacks::recordedPath(const std::string& file) const {
  auto it = recorded_.find(file);
  return it == recorded_.end() ? std::string() : it->second;
}

// Writes nothing into the voices folder itself, so it does not ask for writable and works in a
// read-only copy too. pack.txt is written anew from the parsed name and language; comments and
// other keys in it do not travel.
bool VoicePacks::exportPack(const std::string& id, const std::string& path, std::string& error) const {
  PackInfo info;
  if (!readPackInfo(id, info)) {
    error = "no such voice pack";
    return false;
  }
  std::string out;
  tarEntry(out, kPackText, packText(info.name, info.language));
  for (const Line& l : catalogue_.lines()) {
    const std::string entry = Catalogue::entryFor(l.file);
    engine::FileRead r = engine::readFileBounded((fs::path(packDir(id)) / entry).string(), kMaxLineBytes);
    // Lines that do not decode are left out, because readPackFile refuses a whole pack for a
    // single bad one.
    if (r.ok() && decodeLine(reinterpret_cast<const std::uint8_t*>(r.text.data()), r.text.size()).problem.empty())
      tarEntry(out, entry, r.text);
  }
  // A tar archive closes with two zero blocks; readTar needs at least the first.
  out.append(2 * kBlock, '\0');
  return writeFileAtomic(path, out.data(), out.size(), error);
}

// Checks the whole file in memory and fills pack only once everything has passed, so a refused
// file leaves it as it was. One bad recording refuses the pack, and so does a pack with no lines.
bool readPackFile(const std::string& bytes, const Catalogue& catalogue, PackFile& pack, std::string& error) {
  // importBytes takes bytes that have not been through importPack's bounded read, so the limit is
  // tested here as well.
  if (bytes.size() > kMaxPackFileBytes) {
    error = "the file is more than a voice pack may be";
    return false;
  }
  std::vector<Entry> entries;
  if (!readTar(bytes, catalogue, entries, error)) return false;
  PackText t;
  auto text = std::find_if(entries.begin(), entries.end(), [](const Entry& e) { return e.name == kPackText; });
  if (text == entries.end()) {
    error = "the pack has no pack.txt (its name and language)";
    return false;
  }
  if (!parsePackText(text->data, t, error)) return false;
  std::size_t lines = 0;
  for (const Entry& e : entries) {
    if (e.name == kPackText) continue;
    const Decoded d = decodeLine(reinterpret_cast<const std::uint8_t*>(e.data.data()), e.data.size());
    if (!d.problem.empty()) {
      error = "entry " + inQuotes(e.name) + " is not a recording of a line: " + d.problem;
      return false;
    }
    ++lines;
  }
  if (lines == 0) {
    error = "the pack holds no recorded lines";
    return false;
  }
  pack = PackFile{t.name, t.language, {}};
  for (Entry& e : entries)
    if (e.name != kPackText) pack.lines.emplace_back(std::move(e.name), std::move(e.data));
  return true;
}

std::string VoicePacks::importPack(const std::string& path, std::string& error) {
  engine::FileRead r = engine::readFileBounded(path, kMaxPackFileBytes);
  // Told apart from other read failures so the message can give both sizes. Shifting by 20 gives
  // whole megabytes, rounded down: 70,000,000 bytes show as 66.
  if (r.status == engine::FileRead::Status::TooBig) {
    std::error_code ec;
    error = "the file is " + std::to_string(fs::file_size(path, ec) >> 20) + " MB, more than a voice pack may be (" +
            std::to_string(kMaxPackFileBytes >> 20) + " MB)";
    return {};
  }
  if (!r.ok()) {
    error = "cannot read " + path + ": " + r.reason();
    return {};
  }
  return importBytes(r.text, error);
}

std::string VoicePacks::importBytes(const std::string& bytes, std::string& error) {
  if (!writable(error)) return {};
  PackFile pack;
  if (!readPackFile(bytes, catalogue_, pack, error)) return {};
  // Built whole in a folder of its own, then renamed into place and only then named in use.
  const std::string id = newId();
  const fs::path tmp = fs::path(folder_) / "packs" / (kIncoming + id);
  std::error_code ec;
  // Clears the half-built folder and gives the empty id that means failure. Set error before
  // calling it, since it reuses ec.
  auto undo = [&]() {
    fs::remove_all(tmp, ec);
    return std::string();
  };
  fs::create_directories(tmp, ec);
  if (ec) {
    error = "cannot make " + tmp.string() + ": " + ec.message();
    return undo();
  }
  const std::string text = packText(pack.name, pack.language);
  if (!writeText(tmp / kPackText, text, error)) return undo();
  for (const auto& [name, data] : pack.lines) {
    // The names have passed readTar, so each is a catalogue line's .wav and the joined path stays
    // under tmp.
    const fs::path p = tmp / name;
    fs::create_directories(p.parent_path(), ec);
    if (!writeFileAtomic(p, data.data(), data.size(), error)) return undo();
  }
  fs::rename(tmp, packDir(id), ec);
  if (ec) {
    error = "cannot install the pack: " + ec.message();
    return undo();
  }
  // Brings the rename to disk before "current" names the new pack, so that a power cut does not
  // leave it naming a folder that is not there.
  fsyncPath((fs::path(folder_) / "packs").string(), true);
  // Taken after the rename, so the new pack is in the list too; the id test below keeps it from
  // being deleted as its own older copy.
  const std::vector<PackInfo> before = packs();
  // If the choice cannot be written, the new pack is taken away again and the one in use before
  // stays.
  if (!writeCurrent(id, error)) {
    fs::remove_all(packDir(id), ec);
    return {};
  }
  loadCurrent();
  // An import replaces packs of the same name and language. They go only now, with the new one in
  // use, so a failure earlier on costs the family no recordings.
  for (const PackInfo& p : before)
    if (p.id != id && p.name == pack.name && p.language == pack.language) fs::remove_all(packDir(p.id), ec);
  changed(allLines());
  return id;
}

}  // namespace voices
