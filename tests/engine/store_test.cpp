#include "engine/core/store.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "engine/base/log.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are for exact comparison. A file that cannot be opened gives
// an empty string, the same as an empty file.
std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The files in `dir`, but for the store's lock, which stays beside it.
std::vector<std::string> namesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.size() < 5 || name.compare(name.size() - 5, 5, ".lock") != 0) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The process id and test name keep folders apart when test processes run side by side. Stores
// local to a test body are destroyed before the fixture removes the folder.
class StoreTest : public ::testing::Test {
 protected:
  StoreTest() {
    dir_ = fs::temp_directory_path() / ("jt_store_test_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run with the same process id may have left.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~StoreTest() override { fs::remove_all(dir_); }
  std::string file() const { return (dir_ / "store.json").string(); }

  fs::path dir_;
};

TEST_F(StoreTest, FreshStoreGivesDefaultsAndWritesNothingUntilSet) {
  const int before = engine::warningCount();
  engine::Store store(file());
  // Asked with both defaults, so a fixed answer could not pass.
  EXPECT_FALSE(store.getBool("MusicOff", false));
  EXPECT_TRUE(store.getBool("MusicOff", true));
  EXPECT_EQ(store.getInt("autoScroll", 7), 7);
  EXPECT_TRUE(store.flush());
  EXPECT_TRUE(namesIn(dir_).empty());
  EXPECT_EQ(engine::warningCount(), before);
}

// Writes past this many bytes fail (EFBIG) while it lives: a full disk, even for root.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit lower = old_;
    lower.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lower);
  }
  ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &old_); }

 private:
  rlimit old_{};
};

TEST_F(StoreTest, RoundTripKeepsTypesAndKeysAsGiven) {
  {
    engine::Store store(file());
    store.setBool("MusicOff", true);
    // Read back below with the default true, so a stored false is told apart from a missing key.
    store.setBool("gardner_HintPlayed", false);
    store.setInt("autoScroll", 100);
    store.setInt("negative", -3);
    store.setBool("sp\u00e9cial \"key\"", true);
    ASSERT_TRUE(store.flush());
  }
  EXPECT_EQ(namesIn(dir_), std::vector<std::string>{"store.json"}) << "no temporary file left";
  engine::Store again(file());
  EXPECT_TRUE(again.getBool("MusicOff", false));
  EXPECT_FALSE(again.getBool("gardner_HintPlayed", true));
  EXPECT_EQ(again.getInt("autoScroll", 0), 100);
  EXPECT_EQ(again.getInt("negative", 0), -3);
  EXPECT_TRUE(again.getBool("sp\u00e9cial \"key\"", false));
  // A key read with the other type than it was stored with gives the default.
  EXPECT_EQ(again.getInt("MusicOff", 5), 5);
  EXPECT_TRUE(again.getBool("autoScroll", true));
  // The reloaded store must serialise to exactly the bytes it was read from.
  EXPECT_EQ(again.toJson(), readText(file()));
  EXPECT_NE(again.toJson().find("\"autoScroll\": 100"), std::string::npos) << again.toJson();
}

TEST_F(StoreTest, ReadsAFileWrittenByHand) {
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // store opens it.
  std::ofstream(file()) << R"({"MusicOff": true, "autoScroll": 2, "odd": "text", "ratio": 0.5})";
  const int before = engine::warningCount();
  engine::Store store(file());
  EXPECT_TRUE(store.getBool("MusicOff", false));
  EXPECT_EQ(store.getInt("autoScroll", 0), 2);
  EXPECT_EQ(store.getInt("ratio", 9), 9);
  // The two are "text" and 0.5; the boolean and the integer beside them still load.
  EXPECT_EQ(engine::warningCount(), before + 2) << "one warning per value of no known type";
}

TEST_F(StoreTest, FailedWriteLeavesTheGoodFile) {
  {
    engine::Store store(file());
    store.setInt("autoScroll", 1);
    ASSERT_TRUE(store.flush());
  }
  const std::string good = readText(file());
  auto readBack = [&] {
    std::map<std::string, std::variant<bool, int>> values;
    std::vector<std::string> dropped;
    std::string error;
    EXPECT_TRUE(engine::readStoreText(readText(file()), values, dropped, error)) << error;
    auto it = values.find("autoScroll");
    return it == values.end() ? 0 : std::get<int>(it->second);
  };
  engine::Store store(file());
  int written = 0;  // what a browser copies to its lasting storage
  store.setWrittenHandler([&] { ++written; });
  store.setInt("autoScroll", 2);
  const int before = engine::warningCount();
  {
    FileSizeLimit full(4);
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(engine::warningCount(), before + 1);
    EXPECT_EQ(readText(file()), good);
    EXPECT_EQ(written, 0) << "no write reached the file";
    store.setInt("autoScroll", 3);
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(engine::warningCount(), before + 1) << "a folder that stays unwritable warns once";
    EXPECT_EQ(namesIn(dir_), std::vector<std::string>{"store.json"}) << "no temporary file left";
  }
  EXPECT_TRUE(store.flush()) << "a failed flush is retried by the next one";
  EXPECT_EQ(readBack(), 3);
  EXPECT_TRUE(store.flush());
  EXPECT_EQ(written, 1) << "told once per write, and a flush with nothing new writes nothing";
  {
    FileSizeLimit full(4);
    store.setInt("autoScroll", 4);
    EXPECT_FALSE(store.flush());
  }
  EXPECT_EQ(engine::warningCount(), before + 2) << "a new failure after a good write warns again";
}

// A second Store on the same file (what a second copy of the program makes) reads it, says so
// once and never writes; the first one goes on writing. The lock goes with its holder.
TEST_F(StoreTest, OneWriterPerStore) {
  auto first = std::make_unique<engine::Store>(file());
  first->setInt("autoScroll", 1);
  ASSERT_TRUE(first->flush());
  const int before = engine::warningCount();
  {
    engine::Store second(file());
    EXPECT_EQ(engine::warningCount(), before + 1);
    EXPECT_TRUE(second.heldElsewhere());
    EXPECT_EQ(second.getInt("autoScroll", 0), 1) << "it still reads the settings";
    second.setInt("autoScroll", 9);
    EXPECT_FALSE(second.flush());
    EXPECT_EQ(engine::warningCount(), before + 1) << "it said so once";
    first->setInt("autoScroll", 2);
    EXPECT_TRUE(first->flush());
  }
  EXPECT_TRUE(engine::Store((dir_ / "." / "store.json").string()).heldElsewhere()) << "another spelling, the same file";
  first.reset();
  engine::Store after(file());
  EXPECT_FALSE(after.heldElsewhere());
  EXPECT_EQ(after.getInt("autoScroll", 0), 2);
}

// Temporary files get fresh names, opened so as to follow no link and to fail on anything
// already there: a link planted where an old version wrote its temporary file, or at any name
// a writer might pick, never leads a write elsewhere.
TEST_F(StoreTest, PlantedLinksAreNeverFollowed) {
  const fs::path victim = dir_ / "victim";
  std::ofstream(victim) << "precious";
  fs::create_symlink(victim, file() + ".tmp");
  for (int n = 1; n <= 64; ++n) {
    fs::create_symlink(victim, file() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(n));
  }
  engine::Store store(file());
  for (int i = 0; i < 8; ++i) {
    store.setInt("autoScroll", i + 1);
    store.flush();
  }
  EXPECT_EQ(readText(victim), "precious");
  EXPECT_EQ(engine::Store(file()).getInt("autoScroll", 0), 8) << "the store was still written";
  EXPECT_TRUE(fs::is_symlink(file() + ".tmp")) << "the planted link is left as it is";
  EXPECT_FALSE(fs::is_symlink(file()));
}

// A store that is a link (a parent keeps it in a synced folder) is written through: the file it
// points to gets the new settings and the link stays a link.
TEST_F(StoreTest, AStoreThatIsALinkIsWrittenThrough) {
  fs::create_directories(dir_ / "synced");
  const fs::path real = dir_ / "synced" / "jobtown.json";
  std::ofstream(real) << R"({"autoScroll": 1})";
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink("synced/jobtown.json", file());
  {
    engine::Store store(file());
    EXPECT_EQ(store.getInt("autoScroll", 0), 1);
    store.setInt("autoScroll", 2);
    ASSERT_TRUE(store.flush());
  }
  EXPECT_TRUE(fs::is_symlink(file()));
  EXPECT_NE(readText(real).find("\"autoScroll\": 2"), std::string::npos) << readText(real);
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  // A link to a file not made yet: the first write makes it.
  fs::remove(file());
  fs::create_symlink("synced/new.json", file());
  {
    engine::Store store(file());
    store.setBool("MusicOff", true);
    ASSERT_TRUE(store.flush());
  }
  EXPECT_TRUE(fs::is_symlink(file()));
  EXPECT_TRUE(engine::Store((dir_ / "synced" / "new.json").string()).getBool("MusicOff", false));
}

// One value out of range or of no known kind is dropped alone, with a warning; the rest stays.
TEST_F(StoreTest, OneBadValueIsDroppedAlone) {
  std::ofstream(file()) << R"({"MusicOff": true, "a": 600000000000, "b": 1e400, "c": -2147483649,)"
                        << R"( "d": 2147483647, "e": -2147483648, "f": [1, {"g": 1}], "h": 1.5, "autoScroll": 3})";
  const int before = engine::warningCount();
  engine::Store store(file());
  EXPECT_EQ(engine::warningCount(), before + 5);
  EXPECT_TRUE(store.getBool("MusicOff", false));
  EXPECT_EQ(store.getInt("autoScroll", 0), 3);
  EXPECT_EQ(store.getInt("d", 0), 2147483647);
  EXPECT_EQ(store.getInt("e", 0), -2147483647 - 1);
  for (const char* key : {"a", "b", "c", "f", "g", "h"}) EXPECT_EQ(store.getInt(key, 7), 7) << key;
  EXPECT_TRUE(namesIn(dir_) == std::vector<std::string>{"store.json"}) << "not set aside";
}

// Something at the store's path that is not a regular file is not the store's to move, read or
// replace: it is left as it is (a folder keeps its contents), start-up neither blocks (a FIFO
// with no writer) nor runs out of memory (a device that never ends), and nothing is written.
TEST_F(StoreTest, WhatIsNotAFileIsLeftAlone) {
  fs::create_directory(dir_ / "folder");
  std::ofstream(dir_ / "folder" / "keep.txt") << "mine";
  // Mode 0600 lets the owner read and write, so it is the kind of file that must turn the store
  // away, not its permissions.
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  for (const std::string& path : {(dir_ / "folder").string(), (dir_ / "fifo").string(), std::string("/dev/zero")}) {
    SCOPED_TRACE(path);
    const int before = engine::warningCount();
    engine::Store store(path);
    EXPECT_EQ(engine::warningCount(), before + 1);
    EXPECT_FALSE(store.getBool("MusicOff", false));
    store.setBool("MusicOff", true);
    EXPECT_FALSE(store.flush());
    EXPECT_TRUE(store.getBool("MusicOff", false)) << "kept for this run";
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    EXPECT_EQ(engine::warningCount(), before + 1);
  }
  EXPECT_EQ(readText(dir_ / "folder" / "keep.txt"), "mine");
  EXPECT_EQ(namesIn(dir_), (std::vector<std::string>{"fifo", "folder"}));
  EXPECT_TRUE(fs::is_fifo(dir_ / "fifo"));
}

TEST_F(StoreTest, CorruptOrUnreadableFileIsSetAsideOnce) {
  // The junk passes its length because its first byte is a NUL, which would end a plain literal.
  // The last case is valid JSON padded with 2 << 20 = 2097152 spaces, so only its size can rule it
  // out.
  const struct {
    const char* what;
    std::string content;  // empty: the store's path is a folder
  } cases[] = {
      {"half-written JSON", "{\"MusicOff\": tr"},
      {"not an object", "[1, 2]"},
      {"empty file", "\n"},
      {"binary junk", std::string("\x00\xff\x13", 3)},
      {"nested 200000 deep", std::string(200000, '[')},
      {"over a megabyte", "{\"autoScroll\": 1" + std::string(2 << 20, ' ') + "}"},
  };
  for (const auto& c : cases) {
    // Starts each case from an empty folder, otherwise the file set aside by the previous case
    // would break the count of one name below.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::ofstream(file(), std::ios::binary) << c.content;
    const int before = engine::warningCount();
    engine::Store store(file());
    EXPECT_EQ(engine::warningCount(), before + 1) << c.what;
    // The oversized file holds 1 under this key, so getting 4 shows that its content was not used.
    EXPECT_EQ(store.getInt("autoScroll", 4), 4) << c.what;
    const std::vector<std::string> names = namesIn(dir_);
    // Must stop here on a mismatch, since the next lines index the first name.
    ASSERT_EQ(names.size(), 1u) << c.what;
    // Finding the prefix at position 0 means the name starts with it; the rest of the name is left
    // open.
    EXPECT_EQ(names[0].rfind("store.json.corrupt-", 0), 0u) << c.what << ": " << names[0];
    EXPECT_EQ(readText(dir_ / names[0]), c.content) << c.what;
    store.setBool("MusicOff", true);
    EXPECT_TRUE(store.flush()) << c.what;
    EXPECT_TRUE(engine::Store(file()).getBool("MusicOff", false)) << c.what;
  }
}

// Only the fixture's folder exists, so the flush has two levels to create, "a" and "b".
TEST_F(StoreTest, FlushMakesAMissingFolder) {
  engine::Store store((dir_ / "a" / "b" / "store.json").string());
  store.setBool("ShouldContinueToNextGame", true);
  ASSERT_TRUE(store.flush());
  EXPECT_TRUE(engine::Store((dir_ / "a" / "b" / "store.json").string()).getBool("ShouldContinueToNextGame", false));
}

}  // namespace
