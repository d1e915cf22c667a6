/*
 * Plays a tone by building all its samples in memory and queueing them on an SDL device that is
 * opened once and shared by later tones.
 */
#include "hosts/window/speaker.h"

#include <SDL.h>

#include <cmath>

namespace hosts {

std::vector<int16_t> SquareWave(double hz, double seconds, int rate) {
  size_t count = size_t(seconds * rate);
  std::vector<int16_t> samples(count);
  // Kept fractional so the pitch stays true: 1000 Hz at 44100 gives 44.1 samples, high below
  // 22.05.
  double period = rate / hz;
  for (size_t i = 0; i < count; ++i)
    samples[i] = std::fmod(double(i), period) < period / 2 ? 6000 : -6000;
  return samples;
}

void Speaker::Start(double hz, double seconds) {
  // Marked before the attempt, so a failed opening is not repeated at each tone.
  if (!tried_) {
    tried_ = true;
    QuietLibraries quiet(
        services_);  // a sound library's complaints: no sound card
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      SDL_AudioSpec want{}, have{};
      want.freq = 44100;
      want.format = AUDIO_S16SYS;
      want.channels = 1;
      want.samples = 1024;
      device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
      rate_ = want.freq;
    }
  }
  // The negated test refuses NaN as well as zero and negative pitches.
  if (!device_ || !(hz > 0)) return;
  std::vector<int16_t> samples = SquareWave(hz, seconds, rate_);
  // Drops what is left of the previous tone, or the new one would wait behind it.
  SDL_ClearQueuedAudio(device_);
  SDL_QueueAudio(device_, samples.data(),
                 Uint32(samples.size() * sizeof(int16_t)));
  SDL_PauseAudioDevice(device_, 0);
}

bool Speaker::Drained() const {
  return !device_ || SDL_GetQueuedAudioSize(device_) == 0;
}

void Speaker::Close() {
  if (device_) SDL_CloseAudioDevice(device_);
  device_ = 0;
}

}  // namespace hosts
