#pragma once

// The game's two calls into its host: contact by e-mail and more games.
class KSPlatformUtils {
 public:
  static void sendEmail();
  static void showMoreGames();
};
