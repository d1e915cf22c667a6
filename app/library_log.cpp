/*
 * Points descriptor 2 at a temporary file while output is held, then restores it and, when
 * verbose, passes the capture line by line to LibraryLine. Hold and release share plain globals,
 * so each hold needs its release.
 */
#include "app/library_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace app {

namespace {

std::string g_name = "wexa";
bool g_verbose = false;
int g_depth = 0;  // nested holds share the outer capture
int g_saved = -1;             // the real stderr
std::FILE* g_file = nullptr;  // the temporary file

}  // namespace

void SetLibraryLog(const std::string& name, bool verbose) {
  g_name = name;
  g_verbose = verbose;
}

void LibraryLine(const std::string& line) {
  if (!g_verbose) return;
  std::cerr << g_name << ": library: " << line << "\n";
}

void HoldLibraryOutput() {
  if (g_depth++ > 0) return;
  // What is still buffered belongs to the real stderr, so it goes out before descriptor 2 changes.
  std::fflush(stderr);
  std::cerr.flush();
  g_file = std::tmpfile();
  if (!g_file) return;
  g_saved = ::dup(2);
  if (g_saved < 0 || ::dup2(fileno(g_file), 2) < 0) {
    if (g_saved >= 0) ::close(g_saved);
    g_saved = -1;
  }
}

void ReleaseLibraryOutput() {
  if (g_depth == 0 || --g_depth > 0 || !g_file) return;
  std::FILE* file = g_file;
  g_file = nullptr;
  if (g_saved < 0) {
    std::fclose(file);
    return;
  }
  // Buffered library output must reach the capture before descriptor 2 is restored.
  std::fflush(stderr);
  ::dup2(g_saved, 2);
  ::close(g_saved);
  g_saved = -1;
  const int capture = fileno(file);
  if (!g_verbose) {
    std::fclose(file);
    return;
  }
  std::string text, line;
  char buffer[4096];
  ::lseek(capture, 0, SEEK_SET);
  for (ssize_t n; (n = ::read(capture, buffer, sizeof buffer)) > 0;)
    text.append(buffer, size_t(n));
  std::fclose(file);
  for (char c : text) {
    if (c != '\n') {
      line += c;
      continue;
    }
    LibraryLine(line);
    line.clear();
  }
  // The capture may end without a newline; its last line still counts.
  if (!line.empty()) LibraryLine(line);
}

}  // namespace app
