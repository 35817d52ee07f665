#pragma once

// The game's two calls into its host: contact by e-mail and more games, each an address the
// build names (JT_CONTACT_URL, JT_MORE_GAMES_URL; unset, nothing opens).
class KSPlatformUtils {
 public:
  static void sendEmail();
  static void showMoreGames();
};
