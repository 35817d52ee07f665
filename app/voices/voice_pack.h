#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Voice packs: a family's own recordings of the game's lines, in their own language, played by
// the narrator in place of the built voice wherever a line has one.
//
// On disk, in the player's data folder:
//   voices/current                    the id of the pack in use (absent or empty: none)
//   voices/packs/<id>/pack.txt        "name = ...", "language = ..." lines
//   voices/packs/<id>/sfx/baker/game_intro.wav   one file a recorded line, named as the line
// Every file is written beside its place and renamed into it, and an import is built in a
// folder of its own that is renamed into place whole before `current` names it, so a write cut
// short (power loss, a full disk) leaves the pack in use as it was. What such a cut leaves
// behind is swept away the next time the folder is opened.
namespace voices {

// One line of the game as the built voice says it.
struct Line {
  std::string file;   // as the game plays it: "sfx/baker/game_intro.mp3"
  std::string group;  // the helper's key
  std::string words;  // the English words, to read out or translate
  double builtSeconds = 0;
  bool info = false;  // said on the helper's info page, not in the game
};

// Every line that may be recorded, read from the asset build's voice report.
class Catalogue {
 public:
  // `report` is the text of voice_report.tsv (path, kind, duration, ..., words).
  static Catalogue fromReport(const std::string& report);
  const std::vector<Line>& lines() const { return lines_; }
  const Line* find(const std::string& file) const;
  // Helper keys in the order of their first line; a helper's lines in the order a game says
  // them (invitation, hints, the tasks, praise, corrections, the end), then its info page.
  std::vector<std::string> groups() const;
  std::vector<const Line*> linesOf(const std::string& group) const;
  // The name of a line's file inside a pack, and back ("" for no line of the game).
  static std::string entryFor(const std::string& file);
  std::string lineForEntry(const std::string& entry) const;
  bool empty() const { return lines_.empty(); }

 private:
  std::vector<Line> lines_;
  std::map<std::string, std::size_t> byFile_;
};

struct PackInfo {
  std::string id, name, language;
  std::size_t lines = 0;
  std::uintmax_t bytes = 0;
};

// A pack file as exported: a tar archive of pack.txt and the line files.
constexpr std::uintmax_t kMaxPackFileBytes = 64u << 20;

// A pack file's contents once checked in full: what its pack.txt says, and each recorded line's
// entry ("sfx/baker/game_intro.wav") with its bytes, in the archive's order.
struct PackFile {
  std::string name, language;
  std::vector<std::pair<std::string, std::string>> lines;
};
// Reads a pack file from its bytes, touching no disk. False with the reason when it is not a pack
// this game takes in (not an archive we write, cut short, an unsafe or unknown entry, a file that
// is not a recording of a line, no lines).
bool readPackFile(const std::string& bytes, const Catalogue& catalogue, PackFile& pack, std::string& error);

class VoicePacks {
 public:
  static VoicePacks& instance();

  // Opens (making it if needed) the voices folder and reads the pack in use. Clears what was open.
  void open(const std::string& folder, Catalogue catalogue);
  void close();
  bool isOpen() const { return !folder_.empty(); }
  // A second copy of the game on the same settings reads the packs and speaks with them but
  // changes nothing: every change is refused with a reason, and opening leaves what a write of
  // the first copy has in hand alone. Set before open().
  void setReadOnly(bool on) { readOnly_ = on; }
  bool readOnly() const { return readOnly_; }
  const Catalogue& catalogue() const { return catalogue_; }
  const std::string& folder() const { return folder_; }

  std::vector<PackInfo> packs() const;
  const std::string& currentId() const { return current_; }
  PackInfo current() const;
  // Chooses the pack in use ("" none). False with a reason when no such pack.
  bool use(const std::string& id, std::string& error);
  // A new empty pack, made the one in use. Returns its id, "" with a reason.
  std::string create(const std::string& name, const std::string& language, std::string& error);
  bool rename(const std::string& id, const std::string& name, const std::string& language, std::string& error);
  bool remove(const std::string& id, std::string& error);

  // Keeps a line's recording (a file encodeLine wrote) in a pack.
  bool keepLine(const std::string& id, const std::string& file, const std::vector<std::uint8_t>& wav,
                std::string& error);
  bool deleteLine(const std::string& id, const std::string& file);
  bool hasLine(const std::string& id, const std::string& file) const;
  // Path of the recording of `file` in a pack, "" when it has none.
  std::string linePath(const std::string& id, const std::string& file) const;
  // The recording the narrator plays for `file`: in the pack in use, "" when there is none.
  // Cheap: looked up in memory on every sound the game loads.
  std::string recordedPath(const std::string& file) const;

  // Writes the pack to one file (replacing it whole). False with a reason.
  bool exportPack(const std::string& id, const std::string& path, std::string& error) const;
  // Checks the file in full, then installs it as a pack (a pack of the same name and language
  // is replaced) and makes it the one in use. On any problem nothing changes and the reason
  // names it. Returns the new pack's id, or "".
  std::string importPack(const std::string& path, std::string& error);
  std::string importBytes(const std::string& bytes, std::string& error);

  // Told of every line whose sound may have changed (the audio cache must let it go).
  void setChangeHandler(std::function<void(const std::vector<std::string>& files)> fn) { onChange_ = std::move(fn); }

  // Told after every change written to the folder (a browser copies it to lasting storage).
  void setWrittenHandler(std::function<void()> fn) { onWritten_ = std::move(fn); }

  // For tests: the n-th file write from now fails as on a full disk (0: never).
  static void failWriteAfter(int n);

 private:
  std::string packDir(const std::string& id) const;
  bool readPackInfo(const std::string& id, PackInfo& info) const;
  void loadCurrent();
  bool writeCurrent(const std::string& id, std::string& error);
  void changed(const std::vector<std::string>& files);
  std::vector<std::string> allLines() const;
  // False, with the reason, when nothing may be written.
  bool writable(std::string& error) const;
  // False, with the reason, unless pack `id` exists and may be changed.
  bool changeablePack(const std::string& id, std::string& error) const;

  std::string folder_;
  bool readOnly_ = false;
  Catalogue catalogue_;
  std::string current_;
  std::map<std::string, std::string> recorded_;  // line file -> path, of the pack in use
  std::function<void(const std::vector<std::string>&)> onChange_;
  std::function<void()> onWritten_;
};

}  // namespace voices
