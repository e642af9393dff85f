#pragma once
// The entries table: each Entry and the flow it starts. RunEntry (declared
// in shell/entry.h) runs a row.
#include <array>

#include "shell/entry.h"

namespace velmora {

struct EntryRow {
  Entry entry;
  void (*flow)(Program& p);
  bool returns;  // an action that returns to the flow it interrupted
};

// Every entry, for tests: each has exactly one row.
const std::array<EntryRow, 39>& EntryRows();

}  // namespace velmora
