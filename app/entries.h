#pragma once
// The entries table: each Entry and the flow it starts. The main functions
// hand it to every Program they make.
#include "shell/entry.h"

namespace velmora {

// Every entry, row i for the entry numbered i.
EntryTable EntryRows();
// Whether an entry is an action that returns.
bool EntryReturns(Entry entry);

}  // namespace velmora
