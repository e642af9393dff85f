#pragma once
// The design record: every drawing operation, in the order made. Eight
// parallel arrays of 2002 slots (0 to 2001); records are slots 1 to
// recordCount. Which fields a kind's writer stores is said by the table of
// kinds (design/kinds.h).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

// The kinds of record the program writes and reads.
enum class OpKind : int16_t {
  None = 0,
  Line = 1,
  Ellipse = 2,
  Circle = 3,
  Box = 4,
  FilledBox = 5,
  Letter = 6,
  Paint = 7,
  Tile = 8,
  BlockCapture = 9,
  BlockLift = 10,
  BlockStep = 11,
  BlockStamp = 12,
  Rose = 13,
  FrameOneCapture = 15,
  FrameTwoCapture = 16,
  FrameOneShow = 17,
  FrameTwoShow = 18,
  MirrorHorizontal = 19,
  MirrorVertical = 20,
  DoubleHorizontal = 21,
  DoubleVertical = 22,
};

// One record as read from the log (a copy of one slot).
struct OpRecord {
  int16_t kind = 0;
  int16_t p1 = 0, p2 = 0, p3 = 0, p4 = 0, p5 = 0, p6 = 0;
  std::string text;

  OpKind opKind() const { return static_cast<OpKind>(kind); }
  friend bool operator==(const OpRecord&, const OpRecord&) = default;
};

class OperationLog {
 public:
  static constexpr int kSlots = 2002;     // 0 to 2001
  static constexpr int kCapacity = 2000;  // what the pointer poll keeps
  static constexpr int kLastSlot = kSlots - 1;

  int16_t recordCount() const { return recordCount_; }

  // Raises the count and stores the kind, the fields its writer stores and
  // the text in slot recordCount. When slot 2001 is already in use (several
  // appends with no poll between them), the record is dropped: the count
  // stays and nothing is stored. Returns whether the record was stored.
  bool Append(const OpRecord& record);
  // As Append, storing all eight fields (the movie loader).
  bool AppendAll(const OpRecord& record);
  // Count becomes count - n, kept within 0 and the highest count reached
  // since the log was last cleared (a larger n removes everything; a
  // negative n brings back only records that were dropped, never empty
  // slots). The slots are not touched.
  void DropLast(int n);
  // Kind 0 in slots 1..recordCount, then count 0, and nothing dropped to
  // bring back. Nothing else changes.
  void ClearLog();
  // The pointer poll's clamp: a count above 2000 becomes 2000.
  void ClampToCapacity();

  // Slot i (0..2001); out-of-range slots read as an empty record.
  OpRecord record(int slot) const;
  // The same into a record held by the caller, whose text keeps its memory:
  // a replay reads every slot through one record.
  void ReadRecord(int slot, OpRecord& into) const;
  int16_t kind(int slot) const { return valid(slot) ? kind_[slot] : 0; }

 private:
  static bool valid(int slot) { return slot >= 0 && slot < kSlots; }
  bool store(const OpRecord& record, bool allFields);

  int16_t recordCount_ = 0;
  // The highest count since the log was cleared: what a negative undo may
  // bring back up to.
  int16_t highestCount_ = 0;
  std::array<int16_t, kSlots> kind_{};
  std::array<std::array<int16_t, kSlots>, 6> p_{};
  std::array<std::string, kSlots> text_{};
};

}  // namespace velmora
