#pragma once

// The game's two calls into its host: contact by e-mail and more games. Each waits behind the
// parental gate; what the gate's cancel leaves is the screen as it was.
class KSPlatformUtils {
 public:
  static void sendEmail();
  static void showMoreGames();
};
