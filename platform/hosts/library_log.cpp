/*
 * Diverts file descriptor 2 into a temporary file while a LibraryOutput lives, then restores it
 * and drops the captured text or passes it on line by line. Working on the descriptor catches what
 * C libraries write as well as std::cerr. The shared depth counter lets only the outermost object
 * divert and restore.
 */
#include "platform/hosts/library_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace platform::hosts {

namespace {

std::string g_name = "wexa";
bool g_verbose = false;
int g_depth = 0;  // nested LibraryOutputs share the outer capture

}  // namespace

void SetLibraryLog(const std::string& name, bool verbose) {
  g_name = name;
  g_verbose = verbose;
}

void LibraryLine(const std::string& line) {
  if (!g_verbose) return;
  std::cerr << g_name << ": library: " << line << "\n";
}

LibraryOutput::LibraryOutput() {
  if (g_depth++ > 0) return;
  // Text already buffered belongs to the real stderr; unflushed, it would end up in the capture.
  std::fflush(stderr);
  std::cerr.flush();
  file_ = std::tmpfile();
  if (!file_) return;
  saved_ = ::dup(2);
  if (saved_ < 0 || ::dup2(fileno(file_), 2) < 0) {
    if (saved_ >= 0) ::close(saved_);
    saved_ = -1;
  }
}

LibraryOutput::~LibraryOutput() {
  if (--g_depth > 0 || !file_) return;
  if (saved_ < 0) {
    std::fclose(file_);
    return;
  }
  std::fflush(stderr);
  ::dup2(saved_, 2);
  ::close(saved_);
  const int capture = fileno(file_);
  if (!g_verbose) {
    std::fclose(file_);
    return;
  }
  std::string text, line;
  char buffer[4096];
  ::lseek(capture, 0, SEEK_SET);
  for (ssize_t n; (n = ::read(capture, buffer, sizeof buffer)) > 0;)
    text.append(buffer, size_t(n));
  std::fclose(file_);
  for (char c : text) {
    if (c != '\n') {
      line += c;
      continue;
    }
    LibraryLine(line);
    line.clear();
  }
  // A last line without a newline is still reported.
  if (!line.empty()) LibraryLine(line);
}

}  // namespace platform::hosts
