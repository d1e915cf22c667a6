/*
 * A closed gate still reports success for everything it drops, so the stream writing to it sees no
 * error.
 */
#include "app/replay.h"

namespace app {

int GateBuffer::overflow(int c) {
  if (!open_ || c == traits_type::eof()) return traits_type::not_eof(c);
  return to_->sputc(char(c));
}

std::streamsize GateBuffer::xsputn(const char* s, std::streamsize n) {
  return open_ ? to_->sputn(s, n) : n;
}

int GateBuffer::sync() { return open_ ? to_->pubsync() : 0; }

}  // namespace app
