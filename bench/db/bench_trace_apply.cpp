// Applies the 10,000-change delta of bench_db with nothing listening to the statement monitor, then
// with the data module's monitor handing every statement to the trace step while the trace window is
// closed, and while it is open (offscreen), round after round in one run. Server from the
// QUORALIS_TEST_DB_PRIMARY_* variables (bench/db/run.sh bench_trace_apply starts one).
#include "bench/db/delta_workload.h"
#include "core/DebugSQLu.h"
#include "core/zev_dsdmu.h"
#include "platform/db/delta_resolver.h"

#include <QApplication>

#include <cstdio>
#include <memory>

namespace {

using namespace bench_delta;

constexpr int kRounds = 5;

enum class Trace { None, Closed, Open };

struct Apply {
    Connection& connection;
    const Delta& delta;

    // Seconds to apply the delta and let the window show what it got.
    double seconds(Trace trace) const {
        restore(connection);
        std::unique_ptr<Tzev_dsdm> module;
        std::unique_ptr<TDebugSQLF> window;
        if (trace != Trace::None) {
            module = std::make_unique<Tzev_dsdm>();
            module->OnMonitorTrace = ZSQLMonitorTrace;
        }
        if (trace == Trace::Open) {
            window = std::make_unique<TDebugSQLF>();
            window->show();
        }
        QCoreApplication::processEvents();
        QElapsedTimer t;
        t.start();
        ApplyDelta(connection, delta, WhereMode::KeyOnly);
        QCoreApplication::processEvents();
        const double elapsed = double(t.nsecsElapsed()) / 1e9;
        if (window && window->cxTreeList1->topLevelItemCount() < kChanges)
            std::fprintf(stderr, "the trace window shows only %d rows\n",
                         window->cxTreeList1->topLevelItemCount());
        return elapsed;
    }
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString database = QStringLiteral("qb_trace_%1").arg(QCoreApplication::applicationPid());
    Connection c(QStringLiteral("bench"));
    if (!CreateFilledDatabase(c, database, "bench/db/run.sh bench_trace_apply"))
        return 2;
    const Delta delta = makeDelta(c);
    const Apply apply{c, delta};
    double best[3] = {1e9, 1e9, 1e9};
    for (int round = 0; round < kRounds; ++round)
        for (const Trace trace : {Trace::None, Trace::Closed, Trace::Open})
            best[int(trace)] = std::min(best[int(trace)], apply.seconds(trace));
    std::printf("apply %d changes, best of %d: no listener %.3f s, trace window closed %.3f s (ratio %.2f, "
                "target 1.1), open %.3f s (ratio %.2f, target 2)\n",
                kChanges, kRounds, best[0], best[1], best[1] / best[0], best[2], best[2] / best[0]);
    c.Execute("drop database " + database);
    return 0;
}
