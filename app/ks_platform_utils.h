#pragma once

// The game's two calls into its host: contact by e-mail and more games, each an address the
// user's configuration or the build names (JT_CONTACT_URL, JT_MORE_GAMES_URL; unset, nothing
// opens). Each waits behind the parental gate; its cancel leaves the screen as it was.
// The name is the design's: KS for Kestrel Apps, the maker, whose calls into the host these are.
class KSPlatformUtils {
 public:
  static void sendEmail();
  static void showMoreGames();
};
