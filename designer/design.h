// A script opened for editing: its objects (every BOX and BUTTON command
// the player runs, in file order) and everything else kept byte for byte.
// The file is a sequence of kept runs of bytes with the objects between
// them; an object keeps the bytes it was read from until it differs from
// what they say, and is then written as the designer's record. A change is
// an Edit, which has an inverse: undoing every edit gives back the bytes
// that were read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "script/objects.h"

namespace designer {

using Object = std::variant<script::Window, script::Button>;

// An object of the design as it is now.
struct Entry {
  Object object;
  int32_t origin = -1;  // the command it was read from; -1: placed since
  int32_t gap = 0;      // the kept run it follows (0: the first)
  bool operator==(const Entry&) const = default;
};

// One change to the design.
struct Edit {
  enum Kind {
    kSet,     // entry `index` becomes `after` (it was `before`)
    kInsert,  // `entry` goes in at `index`
    kRemove,  // entry `index`, which is `entry`, goes
    kMove,    // entry `index` goes to `to`, following kept run `gap_to`
  } kind = kSet;
  size_t index = 0, to = 0;
  int32_t gap_from = 0, gap_to = 0;  // kMove
  Entry entry;                       // kInsert, kRemove
  Object before, after;              // kSet
};

// The file cannot be read as a design (the player would stop in it).
class DesignError : public std::runtime_error {
 public:
  explicit DesignError(const std::string& what) : std::runtime_error(what) {}
};

class Design {
 public:
  // Reads a whole file as the player does (a file that begins with the
  // UTF-8 mark as UTF-8, as the player reads it). Throws DesignError when
  // a command fails: a file --check finds an error in is refused first.
  explicit Design(std::string bytes);

  const std::vector<Entry>& entries() const { return entries_; }
  size_t size() const { return entries_.size(); }
  const Object& object(size_t i) const { return entries_[i].object; }
  // The bytes read.
  const std::string& original() const { return bytes_; }
  // Whether the file is read as UTF-8 (captions are code page 437 here).
  bool utf8() const { return utf8_; }

  // The file's bytes as the design is now.
  std::string Bytes() const;

  // The edits that make each change (not yet applied).
  Edit Set(size_t i, Object after) const;
  // A new object after everything the script does (on top of it).
  Edit Insert(Object object) const;
  Edit Remove(size_t i) const;
  // Entry i later in the file (drawn over the next object) or earlier;
  // nullopt when there is no object to pass.
  std::optional<Edit> Later(size_t i) const;
  std::optional<Edit> Earlier(size_t i) const;

  void Apply(const Edit& edit);
  static Edit Inverse(const Edit& edit);
  // Where the edit leaves the object it changed (nullopt: removed).
  static std::optional<size_t> Affected(const Edit& edit);

 private:
  struct Command {
    Object object;         // as read
    int64_t begin, end;    // its bytes in the file
  };
  struct Run {
    int64_t begin, end;
  };

  std::string_view Slice(int64_t begin, int64_t end) const {
    return std::string_view(bytes_).substr(size_t(begin), size_t(end - begin));
  }
  std::string RecordOf(const Object& object) const;

  std::string bytes_;
  bool utf8_ = false;
  std::vector<Command> commands_;
  std::vector<Run> kept_;  // commands_.size() + 1 of them
  int64_t trailer_ = 0;    // the first byte after the script (Ctrl-Z)
  // The last bytes of the script can end in an item that bytes after them
  // would join: `closing_` closes it when something follows them. They are
  // the command `open_command_` (read from them), or the last kept run.
  std::string closing_;
  int32_t open_command_ = -1;
  bool open_tail_ = false;
  std::vector<Entry> entries_;
};

// The edits made, for undo and redo without limit.
class History {
 public:
  void Done(Edit edit) {
    done_.push_back(std::move(edit));
    undone_.clear();
  }
  // The edit that undoes the last one done (now undone), or nullopt.
  std::optional<Edit> Undo();
  // The edit undone last, to do again, or nullopt.
  std::optional<Edit> Redo();
  size_t done() const { return done_.size(); }
  size_t undone() const { return undone_.size(); }

 private:
  std::vector<Edit> done_, undone_;
};

}  // namespace designer
