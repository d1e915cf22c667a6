#include "app/signals.h"


namespace app {

namespace {

volatile std::sig_atomic_t g_signal = 0;
struct sigaction g_old_int, g_old_term;

void Note(int signal) { g_signal = signal; }

}  // namespace

SignalScope::SignalScope() {
  g_signal = 0;
  struct sigaction sa{};
  sa.sa_handler = Note;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a nap in poll() ends at once
  sigaction(SIGINT, &sa, &g_old_int);
  sigaction(SIGTERM, &sa, &g_old_term);
}

SignalScope::~SignalScope() {
  sigaction(SIGINT, &g_old_int, nullptr);
  sigaction(SIGTERM, &g_old_term, nullptr);
}

const volatile std::sig_atomic_t& NotedSignal() { return g_signal; }

}  // namespace app
