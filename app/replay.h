// Going back to a slide under run control (--present) plays the run again
// on hosts::ReplayHost; its messages were given once already: GateBuffer
// holds them back.
#pragma once

#include <ostream>
#include <streambuf>

namespace app {

// A stream buffer that passes output on to another while open and drops
// it while closed (a replay's messages were given once already).
class GateBuffer : public std::streambuf {
 public:
  explicit GateBuffer(std::streambuf* to) : to_(to) {}
  void set_open(bool open) { open_ = open; }

 protected:
  int overflow(int c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  std::streambuf* to_;
  bool open_ = true;
};

}  // namespace app
