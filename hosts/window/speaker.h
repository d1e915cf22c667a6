// The PC speaker through the sound device: a square tone. The device is
// opened at the first tone (SDL's audio subsystem, on top of SDL_Init).
#pragma once

#include <cstdint>
#include <vector>

#include "hosts/core/services.h"

namespace hosts {

// A PC speaker square wave at `rate` samples a second: `seconds` long,
// high for the first half of each period.
std::vector<int16_t> SquareWave(double hz, double seconds, int rate);

class Speaker {
 public:
  // `services` quiets the sound library while it opens (not owned).
  explicit Speaker(Services& services) : services_(services) {}
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;
  ~Speaker() { Close(); }

  // Starts a tone (replacing one still sounding). Without a sound device
  // nothing sounds; the caller still waits its length.
  void Start(double hz, double seconds);
  // Whether the device has played all it was given (true without one).
  bool Drained() const;
  // Closes the device; before SDL_Quit.
  void Close();

 private:
  Services& services_;
  bool tried_ = false;
  uint32_t device_ = 0;  // SDL_AudioDeviceID; 0: none
  int rate_ = 0;
};

}  // namespace hosts
