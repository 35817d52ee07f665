#include "app/ks_platform_utils.h"

#include "app/parental_gate.h"
#include "engine/core/host.h"

// Both leave the game (a mail program, a web page), so an adult opens the way first.
void KSPlatformUtils::sendEmail() {
  ParentalGate::ask([] { engine::Host::instance().sendEmail(); });
}
void KSPlatformUtils::showMoreGames() {
  ParentalGate::ask([] { engine::Host::instance().showMoreGames(); });
}
