#include "history/movie_commands.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "design/kinds.h"
#include "design/movie_file.h"
#include "history/replay.h"
#include "shell/program.h"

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

// The reader's bytes through the file service: each chunk is a step.
class ServiceSource final : public ByteSource {
 public:
  ServiceSource(Files& files, InputFile& file) : files_(files), file_(file) {}
  std::ptrdiff_t Read(char* buffer, std::size_t size) override {
    return files_.Read(file_, buffer, size);
  }

 private:
  Files& files_;
  InputFile& file_;
};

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
  p.files.Create(name, file);
  const int total = p.log.recordCount();
  for (int i = 1; i <= total; ++i) {
    const OpRecord record = p.log.record(i);
    // The save walks the records through the anchor, as replay does.
    p.AnchorX = record.p1;
    p.AnchorY = record.p2;
    p.files.Write(file, FormatMovieLine(record));
  }
  p.files.Close(file);
  p.screen.ClearScreen();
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

void LoadMovie(Program& p) {
  LoadMovieFile(p, ListedName(p, AskName(p, kLoadPrompt)));
  p.enter(Entry::LineKey);
}

void LoadMovieFile(Program& p, const std::string& path) {
  p.screen.ClearScreen();
  InputFile file;
  const bool opened = p.files.OpenRead(path, file);
  p.SetNormalView();
  if (opened) {
    // Never more than the log has room for; the lines beyond are dropped.
    const int room = OperationLog::kCapacity - p.log.recordCount();
    ServiceSource source(p.files, file);
    const MovieReadResult movie = ReadMovie(source, room);
    p.files.Close(file);
    // A file that could not be read to its end adds nothing.
    if (!movie.readFailed) AppendLoadedRecords(p, movie.records);
  }
  p.ReplaySpeed = 1;
  p.screen.ClearScreen();
  RedrawRecords(p);
}

}  // namespace velmora
