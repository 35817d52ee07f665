/*
 * Keeps one process-wide host pointer, not owned, and answers with a host that refuses every
 * address while it is null.
 */
#include "engine/core/host.h"

namespace engine {
namespace {
class NullHost : public Host {
 public:
  bool openAddress(const std::string&) override { return false; }
};
NullHost gNullHost;
Host* gHost = nullptr;
}  // namespace

Host& Host::instance() { return gHost ? *gHost : gNullHost; }
void Host::setInstance(Host* host) { gHost = host; }

}  // namespace engine
