#include "history/movie_commands.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "design/kinds.h"
#include "design/movie_file.h"
#include "history/replay.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "shell/one_step.h"
#include "shell/program.h"
#include "shell/top_row_message.h"

namespace velmora {

namespace {

// The listing, then the name typed after the prompt at row 22.
std::string AskName(Program& p, const char* prompt) {
  p.screen.ClearScreen();
  p.screen.MoveTextCursor(1, 1);
  p.ListFiles(kMoviePattern, kPromptRow - 1);
  p.screen.MoveTextCursor(kPromptRow, 1);
  return p.keyboard.InputLine(prompt) + kMovieExtension;
}

// The listing ignores case, so the name typed opens the file listed:
// "lower" opens lower.anh when there is no lower.ANH.
std::string ListedName(Program& p, const std::string& typed) {
  std::vector<std::string> names;
  if (!p.files.List(kMoviePattern, names)) return typed;
  const auto same = [](const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return std::tolower(static_cast<unsigned char>(x)) ==
             std::tolower(static_cast<unsigned char>(y));
    });
  };
  for (const std::string& name : names)
    if (name == typed) return name;
  for (const std::string& name : names)
    if (same(name, typed)) return name;
  return typed;
}

}  // namespace

void SaveMovie(Program& p) {
  const std::string name = AskName(p, kSavePrompt);
  OutputFile file;
  bool saved = p.files.Create(name, file);
  const int total = p.log.recordCount();
  for (int i = 1; i <= total; ++i) {
    const OpRecord record = p.log.record(i);
    // The save walks the records through the anchor, as replay does.
    p.AnchorX = record.p1;
    p.AnchorY = record.p2;
    saved = p.files.Write(file, FormatMovieLine(record)) && saved;
  }
  // The file reaches the disk at its close, or the old one stays.
  saved = p.files.Close(file) && saved;
  p.screen.ClearScreen();
  // A save that failed must not look like one that worked.
  if (!saved) ShowTopRowMessage(p, NotSaved(name));
  Redraw(p);
}

void AppendLoadedRecords(Program& p, const std::vector<OpRecord>& records) {
  // The load ends by clearing the screen, so the walk's pixels outlast it
  // only in the block buffers: what is drawn after the last record that
  // takes a block is seen by nobody, unless a function key's handler runs
  // during the walk or at the clear. A handler can run only where a step
  // has something to do; while none has, nothing the walk does gives the
  // host time, so none will until the walk has ended, and the records past
  // the last block taken are only appended.
  const auto takesBlock = [](const OpRecord& record) {
    const KindRow& row = RowFor(record.kind);
    return row.drawnWhileLoading && row.takesBlock;
  };
  const auto lastSeen = std::find_if(records.rbegin(), records.rend(), takesBlock).base();
  const DrawTarget target = p.drawTarget();
  for (auto it = records.begin(); it != records.end(); ++it) {
    if (it >= lastSeen && !p.keyboard.stepWanted()) {
      while (it != records.end() && p.log.AppendAll(*it)) ++it;
      return;
    }
    const OpRecord& record = *it;
    p.screen.MoveTextCursor(1, layout::kLoadCountColumn);
    p.screen.PrintNumber(p.log.recordCount(), true);
    const OneStep step(p);
    if (!p.log.AppendAll(record)) break;
    if (RowFor(record.kind).drawnWhileLoading) DrawRecord(target, record);
  }
}

namespace {

// The records a file gave, then the redraw at speed 1: the end of every
// load. A file that fails part-way keeps what was read before the failure,
// and the user is told how much that was.
void FinishLoad(Program& p, const MovieReadResult* movie) {
  if (movie != nullptr && !movie->readFailed) {
    AppendLoadedRecords(p, movie->records);
  } else if (movie != nullptr) {
    AppendLoadedRecords(p, movie->recordsBeforeFailure);
    ShowTopRowMessage(p, LoadedThenReadError(static_cast<int>(movie->recordsBeforeFailure.size())));
  }
  p.ReplaySpeed = 1;
  p.screen.ClearScreen();
  RedrawRecords(p);
}

// Never more than the log has room for; the lines beyond are dropped.
int Room(const Program& p) {
  return OperationLog::kCapacity - p.log.recordCount();
}

}  // namespace

void LoadMovie(Program& p) {
  LoadMovieFile(p, ListedName(p, AskName(p, kLoadPrompt)));
  p.enter(Entry::LineKey);
}

void LoadMovieFile(Program& p, const std::string& path) {
  p.screen.ClearScreen();
  InputFile file;
  const bool opened = p.files.OpenRead(path, file);
  p.SetNormalView();
  if (!opened) {
    ShowTopRowMessage(p, NotLoaded(path));
    FinishLoad(p, nullptr);
    return;
  }
  FileSource source(p.files, file);
  const MovieReadResult movie = ReadMovie(source, Room(p));
  p.files.Close(file);
  FinishLoad(p, &movie);
}

void OpenMovie(Program& p) {
  // Taken out first: a file dropped during this load is a new request.
  const std::optional<std::string> bytes = std::exchange(p.OpenedMovie, std::nullopt);
  p.screen.ClearScreen();
  p.SetNormalView();
  if (bytes) {
    const MovieReadResult movie = ReadMovieBytes(*bytes, Room(p));
    FinishLoad(p, &movie);
  } else {
    FinishLoad(p, nullptr);
  }
  p.enter(Entry::LineKey);
}

}  // namespace velmora
