#include "platform/desktop/kiosk_guard.h"

namespace desktop {

void KioskGuard::chordDown(double now) {
  // Key repeat sends more presses while held; the hold counts from the first.
  if (chordSince_ < 0) chordSince_ = now;
}

}  // namespace desktop
