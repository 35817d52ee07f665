#include "app/ks_platform_utils.h"

#include "engine/core/host.h"

void KSPlatformUtils::sendEmail() { engine::Host::instance().sendEmail(); }
void KSPlatformUtils::showMoreGames() { engine::Host::instance().showMoreGames(); }
