// The desktop program's command line, configuration file and kiosk guard.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/desktop/config_file.h"
#include "platform/desktop/kiosk_guard.h"
#include "platform/desktop/options.h"
#include "platform/desktop/user_folders.h"

using namespace desktop;

namespace {

// Puts a program name at index 0 and points the rest of argv into `args`, which is taken by value
// so that its strings are writable and outlive the call. `base` supplies the values that the
// arguments leave unset.
std::optional<Options> parse(std::vector<std::string> args, std::string& error, const Options& base = {}) {
  std::vector<char*> argv{const_cast<char*>("jobtown")};
  for (auto& a : args) argv.push_back(a.data());
  return parseOptions(static_cast<int>(argv.size()), argv.data(), error, base);
}

}  // namespace

TEST(DesktopOptions, TheCommandLineWinsOverTheConfigurationFile) {
  auto path = std::filesystem::temp_directory_path() / ("jt_conf_" + std::to_string(getpid()) + ".conf");
  {
    // The inner block closes the stream, and so flushes the text to disk, before readConfigFile()
    // opens the same path.
    std::ofstream f(path);
    f << "# a classroom machine\n"
         "kiosk = true\n"
         "click-to-carry=yes\n"
         "\n"
         "window = 1024x768\n"
         "contact = mailto:class@example.org\n"
         "more-games = https://example.org/games\n"
         "volume = 11\n"
         "fullscreen = maybe\n";
  }
  Options fromFile;
  std::string warnings;
  readConfigFile(path.string(), fromFile, warnings);
  std::filesystem::remove(path);
  EXPECT_TRUE(fromFile.kiosk);
  EXPECT_TRUE(fromFile.clickToCarry);
  EXPECT_EQ(fromFile.width, 1024);
  EXPECT_EQ(fromFile.contactUrl, "mailto:class@example.org");
  EXPECT_EQ(fromFile.moreGamesUrl, "https://example.org/games");
  // "maybe" is no yes or no, so the field keeps its default.
  EXPECT_FALSE(fromFile.fullscreen);
  // The two lines it cannot read are named, by line number, and skipped.
  EXPECT_NE(warnings.find(":8:"), std::string::npos) << warnings;
  EXPECT_NE(warnings.find(":9:"), std::string::npos) << warnings;

  std::string error;
  auto o = parse({"--window", "800x600", "--contact", "mailto:home@example.org"}, error, fromFile);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->width, 800);
  EXPECT_EQ(o->contactUrl, "mailto:home@example.org");
  EXPECT_TRUE(o->kiosk) << "what the command line does not say comes from the file";

  // A missing file is no error.
  Options none;
  // The string still holds the two warnings of the first read, which would fail the check below.
  warnings.clear();
  readConfigFile("/nonexistent/jobtown.conf", none, warnings);
  EXPECT_TRUE(warnings.empty());
}

TEST(DesktopOptions, ConfigFileFollowsXdgAndHelpNamesEveryOption) {
  // Copied into a string because a later setenv() may invalidate the pointer getenv() returned.
  // Unset and empty both become "" here, and both end up unset afterwards.
  std::string saved = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
  setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
  EXPECT_EQ(defaultConfigPath(), "/tmp/cfg/jobtown/jobtown.conf");
  setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored, as the XDG rules say
  // Only the tail is compared, since the home folder in front of it differs from machine to
  // machine.
  EXPECT_NE(defaultConfigPath().find("/.config/jobtown/jobtown.conf"), std::string::npos);
  if (saved.empty())
    unsetenv("XDG_CONFIG_HOME");
  else
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);

  std::string help = usage();
  for (const char* opt :
       {"--kiosk", "--click-to-carry", "--contact", "--more-games", "--config", "--fullscreen", "--window", "--script",
        "--store", "--assets", "--game", "--seed", "--version", "Ctrl+Alt+Q", "F11", "Escape", "jobtown.conf"})
    EXPECT_NE(help.find(opt), std::string::npos) << opt;
  std::string error;
  // One letter more than a real option, so matching by prefix would wrongly accept it. The next
  // case is a real option whose value is missing.
  EXPECT_FALSE(parse({"--kiosks"}, error));
  EXPECT_FALSE(parse({"--config"}, error));
}

TEST(KioskGuard, OnlyTheHeldChordQuitsAKiosk) {
  KioskGuard g;
  EXPECT_TRUE(g.closeQuits());
  EXPECT_TRUE(g.escapeLeavesFullscreen(true));
  EXPECT_FALSE(g.escapeLeavesFullscreen(false)) << "windowed, Escape is the back key";
  g.setKiosk(true);
  EXPECT_FALSE(g.closeQuits());
  EXPECT_FALSE(g.fullscreenKeyWorks());
  EXPECT_FALSE(g.escapeLeavesFullscreen(true));

  // Held for a second (key repeat presses again meanwhile): quits. Let go early: does not.
  g.chordDown(10.0);
  // The repeated press must not restart the count. From 10.0 the chord has been held 0.9 s at 10.9
  // and a full second at 11.0; counted from 10.5 it would be only 0.5 s at 11.0.
  g.chordDown(10.5);
  EXPECT_FALSE(g.chordQuits(10.9));
  EXPECT_TRUE(g.chordQuits(11.0));
  g.chordUp();
  g.chordDown(20.0);
  g.chordUp();
  // Five seconds after the press, but the release in between has cleared it.
  EXPECT_FALSE(g.chordQuits(25.0));
}

namespace {

// Sets environment variables for a test's life and puts back what was there; nullptr unsets.
class Environment {
 public:
  void set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    // The old value is copied before the change, as getenv()'s pointer may not survive setenv().
    // An empty optional records "was unset", which is different from "was set to an empty string".
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~Environment() {
    // Undone newest first, so that a name set twice ends at its original value: with X=a, then set
    // to b and to c, the saved values are a and b, and they go back as b, then a.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
      it->second ? setenv(it->first.c_str(), it->second->c_str(), 1) : unsetenv(it->first.c_str());
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace

// The store's folder by the XDG rules: an absolute XDG_DATA_HOME, else the home's .local/share;
// a HOME that is unset, relative or gone falls back to the password database's home.
TEST(DesktopOptions, StoreFolderFollowsXdgWithThePasswordHomeBehind) {
  // The result is built before `env` is destroyed, so homeFolder() runs with HOME unset, and HOME
  // is back before the next statement.
  const std::string passwdHome = [] {
    Environment env;
    env.set("HOME", nullptr);
    return homeFolder();
  }();
  const std::string tmp = std::filesystem::temp_directory_path().string();
  // The temporary folder serves as a home that exists. Where the fallback applies but the password
  // database gives no home either, the expected path is empty.
  const struct {
    const char* home;
    const char* xdg;
    std::string want;
  } cases[] = {
      {tmp.c_str(), "/data", "/data/Org/Name/store.json"},
      {tmp.c_str(), nullptr, tmp + "/.local/share/Org/Name/store.json"},
      {tmp.c_str(), "", tmp + "/.local/share/Org/Name/store.json"},
      {tmp.c_str(), "relative", tmp + "/.local/share/Org/Name/store.json"},
      {"/nonexistent", nullptr, passwdHome.empty() ? "" : passwdHome + "/.local/share/Org/Name/store.json"},
      {"relative", nullptr, passwdHome.empty() ? "" : passwdHome + "/.local/share/Org/Name/store.json"},
      {"/nonexistent", "/data", "/data/Org/Name/store.json"},
  };
  for (const auto& c : cases) {
    // Made afresh for each case, so that one case's variables do not leak into the next.
    Environment env;
    env.set("HOME", c.home);
    env.set("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(defaultStorePath("Org", "Name"), c.want) << c.home << " " << (c.xdg ? c.xdg : "(unset)");
  }
}

// The program's folder is found from how it was started, links resolved, without /proc.
TEST(DesktopOptions, ProgramFolderComesFromHowItWasStarted) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("jt_prog_" + std::to_string(getpid()));
  fs::create_directories(dir / "real");
  fs::create_directories(dir / "bin");
  std::ofstream(dir / "real" / "jobtown") << "#!/bin/sh\n";
  fs::permissions(dir / "real" / "jobtown", fs::perms::owner_all);
  fs::create_symlink(dir / "real" / "jobtown", dir / "bin" / "jobtown");
  // The temporary folder may itself lie behind a link, so the expected path is resolved too.
  const std::string real = fs::canonical(dir / "real").string();
  Environment env;
  // The first entry does not exist: the search has to pass over it and go on to the second.
  env.set("PATH", ("/nonexistent:" + (dir / "bin").string()).c_str());
  EXPECT_EQ(programFolderFrom("jobtown"), real) << "a bare name, looked up on PATH, its link followed";
  EXPECT_EQ(programFolderFrom((dir / "bin" / "jobtown").string()), real);
  EXPECT_EQ(programFolderFrom((dir / "bin" / ".." / "real" / "jobtown").string()), real);
  // The test program itself, from the kernel's record.
  EXPECT_TRUE(fs::exists(fs::path(programFolder(nullptr)) / "jt_desktop_tests"));
  fs::remove_all(dir);
}
