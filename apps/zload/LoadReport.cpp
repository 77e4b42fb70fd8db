/*
 * Merges the logs of all clients into one table per operation and prints it with the
 * verification's counts and faults. Samples are pooled before the percentiles are taken, because
 * percentiles of single clients cannot be combined afterwards. Throughput divides by the time from
 * the earliest start to the latest end, not by the sum of the clients' times.
 */
#include "apps/zload/LoadReport.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace zload {

double percentile(std::vector<double> samples, double p)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    // The rank counts from 1: with 10 samples, p50 gives rank 5 and index 4, and p99 gives
    // ceil(9.9) = 10 and index 9. The clamp keeps p = 0 from giving index -1.
    const auto rank = std::size_t(std::ceil(p / 100.0 * double(samples.size())));
    return samples[std::clamp<std::size_t>(rank, 1, samples.size()) - 1];
}

void printReport(QTextStream& out, const QString& title, const std::vector<ClientLog>& logs,
                 const Verification& verification)
{
    std::map<QString, std::vector<double>> latencies;
    std::map<QString, int> refusals;
    // Starting from the two extremes, an empty set of logs leaves last below first, so the
    // duration is 0 and the rates print as 0 without a division.
    qint64 first = std::numeric_limits<qint64>::max(), last = 0;
    for (const ClientLog& log : logs) {
        for (const auto& [op, samples] : log.latencies)
            latencies[op].insert(latencies[op].end(), samples.begin(), samples.end());
        for (const auto& [op, n] : log.refusals)
            refusals[op] += n;
        first = std::min(first, log.startNs);
        last = std::max(last, log.endNs);
    }
    const double seconds = last > first ? double(last - first) / 1e9 : 0;

    out << QStringLiteral("== %1: %2 clientes, %3 s\n").arg(title).arg(logs.size()).arg(seconds, 0, 'f', 1);
    out << QStringLiteral("%1 %2 %3 %4 %5 %6\n")
               .arg(QStringLiteral("operación"), -16)
               .arg(QStringLiteral("cantidad"), 9)
               .arg(QStringLiteral("por s"), 9)
               .arg(QStringLiteral("p50 ms"), 9)
               .arg(QStringLiteral("p99 ms"), 9)
               .arg(QStringLiteral("rechazos"), 9);
    // Only operations with a latency sample get a line. The widths must match those of the header;
    // refusals[op] adds a 0 for an operation never refused.
    for (const auto& [op, samples] : latencies) {
        out << QStringLiteral("%1 %2 %3 %4 %5 %6\n")
                   .arg(op, -16)
                   .arg(samples.size(), 9)
                   .arg(seconds > 0 ? double(samples.size()) / seconds : 0.0, 9, 'f', 1)
                   .arg(percentile(samples, 50), 9, 'f', 2)
                   .arg(percentile(samples, 99), 9, 'f', 2)
                   .arg(refusals[op], 9);
    }
    out << QStringLiteral("escrituras confirmadas: %1; rechazadas: %2; reintentos confirmados tras un rechazo: %3\n")
               .arg(verification.acknowledged)
               .arg(verification.refused)
               .arg(verification.retriesAcknowledged);
    // The message is substituted last, so a percent mark followed by a digit in its text is left
    // alone.
    for (const auto& [message, n] : verification.refusalMessages)
        out << QStringLiteral("  %1 × %2\n").arg(n, 6).arg(message);
    if (verification.faults.isEmpty()) {
        out << QStringLiteral("comprobaciones: ninguna escritura confirmada se perdió ni se sobrescribió sin rechazo; "
                              "cada rechazo fue un mensaje claro y el cliente conservó su cambio\n");
    } else {
        out << QStringLiteral("comprobaciones: %1 fallas\n").arg(verification.faults.size());
        // With 63 faults, 50 are listed and the closing line says 13 more.
        for (const QString& f : verification.faults.mid(0, 50))
            out << QStringLiteral("  - %1\n").arg(f);
        if (verification.faults.size() > 50)
            out << QStringLiteral("  … y %1 más\n").arg(verification.faults.size() - 50);
    }
    out.flush();
}

} // namespace zload
