#include "hosts/core/program_outcome.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "app/signals.h"

namespace hosts {
namespace {

// What std::cerr receives while it lives.
class CapturedErr {
 public:
  CapturedErr() : old_(std::cerr.rdbuf(text_.rdbuf())) {}
  ~CapturedErr() { std::cerr.rdbuf(old_); }
  std::string text() const { return text_.str(); }

 private:
  std::ostringstream text_;
  std::streambuf* old_;
};

// A host whose Finish runs `finish`; counts its finishes.
struct FinishingHost : platform::Host {
  std::function<void()> finish = [] {};
  int finished = 0;
  void Turn(platform::Service, bool) override {}
  double Now() override { return 0; }
  void Beep(double, double) override {}
  void Finish() override {
    ++finished;
    finish();
  }
};

// How a run or a finish ends: returned a status, or threw.
struct Ending {
  const char* what;
  std::function<int()> run;
  int status;          // the exit status it gives (a run's, alone)
  const char* report;  // on stderr
};
const Ending kEndings[] = {
    {"returned 4", [] { return 4; }, 4, ""},
    {"window closed", []() -> int { throw platform::WindowClosed{}; }, 0, ""},
    {"SIGTERM", []() -> int { throw Signalled{143}; }, 143, ""},
    {"host failure",
     []() -> int {
       throw platform::HostFailure("events:3: stalled",
                                   platform::kExitEventNotTaken);
     },
     3, "prog: events:3: stalled\n"},
    {"another failure",
     []() -> int { throw std::runtime_error("out of memory"); }, 1,
     "prog: out of memory\n"},
};

TEST(ProgramOutcome, EachEndingOfARunGivesItsStatusAndReport) {
  for (const Ending& e : kEndings) {
    SCOPED_TRACE(e.what);
    CapturedErr err;
    EXPECT_EQ(StatusOfRun("prog", e.run), e.status);
    EXPECT_EQ(err.text(), e.report);
  }
}

// A failed finish is reported and becomes the status of a run that ended
// well; a closed window or a signal at the finish changes nothing.
TEST(ProgramOutcome, AFailedFinishIsReportedAndTheStatusOfAGoodRun) {
  struct {
    const char* what;
    std::function<void()> finish;
    int after_0, after_2;
    const char* report;
  } cases[] = {
      {"finished", [] {}, 0, 2, ""},
      {"screenshot failed",
       [] {
         throw platform::HostFailure("cannot write 'x.png'",
                                     platform::kExitFailure);
       },
       1, 2, "prog: cannot write 'x.png'\n"},
      {"window closed", [] { throw platform::WindowClosed{}; }, 0, 2, ""},
      {"SIGINT", [] { throw Signalled{130}; }, 0, 2, ""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    FinishingHost host;
    host.finish = c.finish;
    CapturedErr err;
    EXPECT_EQ(FinishHost("prog", host, 0), c.after_0);
    EXPECT_EQ(FinishHost("prog", host, 2), c.after_2);
    EXPECT_EQ(host.finished, 2);
    EXPECT_EQ(err.text(), std::string(c.report) + c.report);
  }
}

// RunProgram (the browser's): a host that cannot be made ends the run
// before the program starts; else the program runs and the host is always
// finished, however the program ended.
TEST(ProgramOutcome, RunProgramMakesRunsAndAlwaysFinishes) {
  platform::Machine machine;
  {
    CapturedErr err;
    bool ran = false;
    int status = RunProgram(
        "prog", machine,
        []() -> std::unique_ptr<platform::Host> {
          throw platform::HostFailure("no display", platform::kExitFailure);
        },
        [&](platform::Machine&) { return ran = true, 0; });
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(ran);
    EXPECT_EQ(err.text(), "prog: no display\n");
  }
  for (const Ending& e : kEndings) {
    SCOPED_TRACE(e.what);
    bool finished = false;
    CapturedErr err;
    int status = RunProgram(
        "prog", machine,
        [&] {
          auto host = std::make_unique<FinishingHost>();
          host->finish = [&] { finished = true; };
          return host;
        },
        [&](platform::Machine& m) {
          EXPECT_EQ(&m, &machine);
          return e.run();
        });
    EXPECT_EQ(status, e.status);
    EXPECT_TRUE(finished);
    EXPECT_EQ(err.text(), e.report);
  }
}

}  // namespace
}  // namespace hosts
