/*
 * Keeps the design's records in numbered slots, each field in an array of its own indexed by slot,
 * with recordCount_ as the last slot in use. Both appends go through store, which fills the slot
 * after the count, and record gathers a slot's fields again. Dropping and clamping change the
 * count alone, so old values stay in the slots behind it until a later store writes over them.
 */
#include "record/operation_log.h"

#include <algorithm>

namespace velmora {

KindFields StoredFields(int16_t kind) {
  // p1 .. p5 for the tools that leave p6 alone; all six for the rest.
  constexpr KindFields kFive{{true, true, true, true, true, false}};
  constexpr KindFields kSix{{true, true, true, true, true, true}};
  switch (static_cast<OpKind>(kind)) {
    case OpKind::Line:
    case OpKind::Circle:
    case OpKind::Box:
    case OpKind::FilledBox:
    case OpKind::Paint:
    case OpKind::Tile:
    case OpKind::BlockCapture:
    case OpKind::BlockLift:
    case OpKind::BlockStep:
    case OpKind::BlockStamp:
      return kFive;
    case OpKind::Ellipse:
    case OpKind::Letter:
    case OpKind::Rose:
    case OpKind::FrameOneCapture:
    case OpKind::FrameTwoCapture:
    case OpKind::FrameOneShow:
    case OpKind::FrameTwoShow:
    case OpKind::MirrorHorizontal:
    case OpKind::MirrorVertical:
    case OpKind::DoubleHorizontal:
    case OpKind::DoubleVertical:
    default:
      return kSix;
  }
}

bool OperationLog::store(const OpRecord& record, bool allFields) {
  // Slot 2001 is the last there is: with it in use the record is dropped,
  // as the pointer poll's clamp would drop it.
  if (recordCount_ >= kLastSlot) return false;
  if (recordCount_ < 0) recordCount_ = 0;
  ++recordCount_;
  const size_t slot = static_cast<size_t>(recordCount_);
  kind_[slot] = record.kind;
  const int16_t values[6] = {record.p1, record.p2, record.p3, record.p4, record.p5, record.p6};
  const KindFields fields =
      allFields ? KindFields{{true, true, true, true, true, true}} : StoredFields(record.kind);
  // A field the kind leaves out keeps what the slot held before: a Rose with p6 of 5 in slot 7,
  // dropped and followed by an appended Line, leaves 5 in that slot's p6.
  for (size_t i = 0; i < 6; ++i)
    if (fields.p[i]) p_[i][slot] = values[i];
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
  // In 64 bits the subtraction cannot wrap; dropping 5 of 3 records gives -2, which the clamp
  // makes 0.
  const int64_t count = int64_t{recordCount_} - n;
  recordCount_ = static_cast<int16_t>(std::clamp<int64_t>(count, 0, kCapacity));
}

void OperationLog::ClearLog() {
  // Only the kinds are zeroed, and replay draws nothing for kind 0; parameters and texts stay.
  for (int i = 1; i <= recordCount_ && i < kSlots; ++i) kind_[static_cast<size_t>(i)] = 0;
  recordCount_ = 0;
}

void OperationLog::ClampToCapacity() {
  if (recordCount_ > kCapacity) recordCount_ = kCapacity;
}

OpRecord OperationLog::record(int slot) const {
  OpRecord r;
  if (!valid(slot)) return r;
  const size_t s = static_cast<size_t>(slot);
  r.kind = kind_[s];
  r.p1 = p_[0][s];
  r.p2 = p_[1][s];
  r.p3 = p_[2][s];
  r.p4 = p_[3][s];
  r.p5 = p_[4][s];
  r.p6 = p_[5][s];
  r.text = text_[s];
  return r;
}

}  // namespace velmora
