#include "record/operation_log.h"

namespace velmora {
KindFields StoredFields(int16_t) { return {}; }
bool OperationLog::Append(const OpRecord&) { return false; }
bool OperationLog::AppendAll(const OpRecord&) { return false; }
void OperationLog::DropLast(int) {}
void OperationLog::ClearLog() {}
void OperationLog::ClampToCapacity() {}
OpRecord OperationLog::record(int) const { return {}; }
const std::string& OperationLog::text(int) const { return text_[0]; }
}  // namespace velmora
