#include "app/ks_platform_utils.h"

#include <string>

#include "app/parental_gate.h"
#include "engine/core/host.h"

#ifndef JT_CONTACT_URL
#define JT_CONTACT_URL ""
#endif
#ifndef JT_MORE_GAMES_URL
#define JT_MORE_GAMES_URL ""
#endif

namespace {
// The user's configured address, else the build's. Both leave the game (a mail program, a web
// page), so an adult opens the way first.
void openBehindGate(std::string configured, const char* built) {
  std::string address = configured.empty() ? std::string(built) : std::move(configured);
  ParentalGate::ask([address] { engine::Host::instance().openAddress(address); });
}
}  // namespace

void KSPlatformUtils::sendEmail() { openBehindGate(engine::Host::instance().contactAddress(), JT_CONTACT_URL); }
void KSPlatformUtils::showMoreGames() {
  openBehindGate(engine::Host::instance().moreGamesAddress(), JT_MORE_GAMES_URL);
}
