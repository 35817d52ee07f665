#include "app/ks_platform_utils.h"

#include "engine/core/host.h"

#ifndef JT_CONTACT_URL
#define JT_CONTACT_URL ""
#endif
#ifndef JT_MORE_GAMES_URL
#define JT_MORE_GAMES_URL ""
#endif

void KSPlatformUtils::sendEmail() { engine::Host::instance().openAddress(JT_CONTACT_URL); }
void KSPlatformUtils::showMoreGames() { engine::Host::instance().openAddress(JT_MORE_GAMES_URL); }
