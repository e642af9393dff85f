/*
 * Keeps the records in parallel arrays, where one slot number picks out a whole record. Both
 * appends share one routine that raises the count first and then fills the slot it names, so slot
 * 0 is never written. Undo and the clamp move only the count, which leaves dropped records in
 * their slots until later appends overwrite them.
 */
#include "design/operation_log.h"

#include <algorithm>

#include "design/kinds.h"

namespace velmora {

bool OperationLog::store(const OpRecord& record, bool allFields) {
  // Slot 2001 is the last there is: with it in use the record is dropped,
  // as the pointer poll's clamp would drop it.
  if (recordCount_ >= kLastSlot) return false;
  if (recordCount_ < 0) recordCount_ = 0;
  ++recordCount_;
  highestCount_ = std::max(highestCount_, recordCount_);
  const size_t slot = static_cast<size_t>(recordCount_);
  kind_[slot] = record.kind;
  const int16_t values[6] = {record.p1, record.p2, record.p3, record.p4, record.p5, record.p6};
  const std::array<bool, 6>& stored = RowFor(record.kind).stored;
  for (size_t i = 0; i < 6; ++i)
    if (allFields || stored[i]) p_[i][slot] = values[i];
  text_[slot].assign(record.text);
  return true;
}

bool OperationLog::Append(const OpRecord& record) {
  return store(record, false);
}

bool OperationLog::AppendAll(const OpRecord& record) {
  return store(record, true);
}

void OperationLog::DropLast(int n) {
  // Widened to 64 bits so that no n can overflow the subtraction. With a count of 5 and a highest
  // of 9, n = 7 gives 0 and n = -10 gives 9.
  const int64_t count = int64_t{recordCount_} - n;
  // The highest count can reach 2001, which the clamp does not lower, so the ceiling is cut to
  // 2000 here.
  const int64_t highest = std::min<int64_t>(highestCount_, kCapacity);
  recordCount_ = static_cast<int16_t>(std::clamp<int64_t>(count, 0, std::max(highest, int64_t{0})));
}

void OperationLog::ClearLog() {
  for (int i = 1; i <= recordCount_ && i < kSlots; ++i) kind_[static_cast<size_t>(i)] = 0;
  recordCount_ = 0;
  highestCount_ = 0;
}

void OperationLog::ClampToCapacity() {
  if (recordCount_ > kCapacity) recordCount_ = kCapacity;
}

OpRecord OperationLog::record(int slot) const {
  OpRecord r;
  ReadRecord(slot, r);
  return r;
}

void OperationLog::ReadRecord(int slot, OpRecord& into) const {
  if (!valid(slot)) {
    into = OpRecord{};
    return;
  }
  const size_t s = static_cast<size_t>(slot);
  into.kind = kind_[s];
  into.p1 = p_[0][s];
  into.p2 = p_[1][s];
  into.p3 = p_[2][s];
  into.p4 = p_[3][s];
  into.p5 = p_[4][s];
  into.p6 = p_[5][s];
  // Most records have no text: leave an empty string as it is.
  if (!(into.text.empty() && text_[s].empty())) into.text = text_[s];
}

}  // namespace velmora
