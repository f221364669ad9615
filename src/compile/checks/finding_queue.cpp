#include "compile/checks/finding_queue.h"

namespace tolvek {

void FindingQueue::Publish(SourceFinding finding) {
    std::lock_guard lock(mutex_);
    findings_.push_back(std::move(finding));
    pending_.store(true, std::memory_order_release);
}

void FindingQueue::Take(long long upToLine, std::vector<SourceFinding>& out) {
    std::lock_guard lock(mutex_);
    std::size_t taken = 0;
    while (taken < findings_.size() && findings_[taken].line <= upToLine)
        out.push_back(std::move(findings_[taken++]));
    findings_.erase(findings_.begin(), findings_.begin() + static_cast<std::ptrdiff_t>(taken));
    pending_.store(!findings_.empty(), std::memory_order_release);
}

}  // namespace tolvek
