#pragma once
// What a load prints: throughput and latency percentiles per operation, the
// writes and their refusals, and the result of the checks.
#include "apps/zload/Verifier.h"
#include "apps/zload/WriteLog.h"

#include <QTextStream>

#include <vector>

namespace zload {

// Nearest-rank percentile of `samples` (sorted here); 0 when empty.
double percentile(std::vector<double> samples, double p);

void printReport(QTextStream& out, const QString& title, const std::vector<ClientLog>& logs,
                 const Verification& verification);

} // namespace zload
