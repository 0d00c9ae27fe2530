// A pasted order list of 200 lines in the quick order window, against the
// large catalogue: from the paste to every line answered (stock, candidates
// or "bulunamadı", with its package quantity), next to the server's own
// time for the same searches (the service called directly, one after the
// other, no sockets). A heartbeat timer on the UI thread measures its
// longest stall meanwhile (goal: under 50 ms; the window never freezes),
// and how much of it was the thread's own work rather than a busy machine.

#include "bench/common/cachedstore.h"
#include "bench/common/democaller.h"
#include "bench/common/programagainst.h"
#include "bench/common/serverthread.h"
#include "client/app/girisform.h"
#include "client/app/mainwindow.h"
#include "client/app/messages.h"
#include "client/app/process.h"
#include "client/app/programstyle.h"
#include "client/app/startup.h"
#include "client/catalogue/quickorderwindow.h"
#include "client/orders/sepetsayfasi.h"
#include "distributor/distributor.h"
#include "distributor/service.h"
#include "tests/client/app/uidriver.h"
#include "wire/answermemory.h"
#include "wire/envelope.h"
#include "wire/methodcatalogue.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTableWidget>
#include <QTimer>

#include <cstdio>
#include <ctime>

using namespace Qt::StringLiterals;

namespace {

constexpr int kLines = 200;

distributor::Distributor *g_server = nullptr;
wire::Caller g_caller; // the window's user, for the service called directly
TForm1 *g_window = nullptr;
BasketPage *g_basket = nullptr;
QString g_list;
QStringList g_codes;
double g_clientSeconds = 0;
int g_clientRuns = 0;
double g_serverSeconds = 0;
int g_serverRuns = 0;
qint64 g_longestStallMs = 0;
double g_longestBusyMs = 0;
int g_found = 0, g_choices = 0, g_missing = 0;

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

wire::Request request(const QString &method, const QList<wire::Value> &values)
{
    const wire::MethodSpec *known = wire::findMethod(wire::kCommandPrefix + method);
    wire::Request r;
    r.command = known->commandText();
    for (int i = 0; i < values.size(); ++i)
        r.params.append({quint16(i), values[i]});
    return r;
}

wire::Table search(const QString &text)
{
    const wire::Response r = g_server->service().handle(
        request(u"StokAraGetirBelvo"_s,
                {wire::Value::string(text), wire::Value::object(wire::marshal(g_window->session().sbilgi()))}),
        &g_caller);
    if (!r.ok)
        std::fprintf(stderr, "search \"%s\" refused: %s\n", qPrintable(text), qPrintable(r.error));
    const wire::Value *answer = r.ok ? r.at(2) : nullptr;
    return answer ? wire::Table::fromPacket(answer->bytes()) : wire::Table();
}

// 200 lines as dealers write them: barcodes, manufacturers' codes with
// their blanks and dots, OEM numbers, codes typed in small letters with a
// dash, broad words that give candidates, and codes the catalogue lacks;
// quantities in every accepted notation
QString orderList()
{
    QStringList stocks;
    for (const QString &kind : {u"BALATASI"_s, u"FILTRESI"_s, u"AMORTISOR"_s, u"BUJI"_s, u"DEBRIYAJ"_s}) {
        const wire::Table t = search(kind);
        const int barkod = t.indexOf(u"BARKOD"), maker = t.indexOf(u"URETICIKODU"), oem = t.indexOf(u"OEM1");
        for (int row = 0; row < t.rowCount(); row += qMax(1, t.rowCount() / 40))
            stocks << t.stringValue(row, barkod) + u'|' + t.stringValue(row, maker) + u'|' + t.stringValue(row, oem);
    }
    if (stocks.isEmpty())
        return QString();
    const QStringList notations = {u"%1 x%2"_s, u"%2 adet %1"_s, u"%1\t%2"_s, u"%2x %1"_s, u"%1 %2 ad."_s};
    QStringList lines;
    for (int i = 0; i < kLines; ++i) {
        const QStringList codes = stocks[(i * 7) % stocks.size()].split(u'|');
        QString code;
        if (i % 20 == 19)
            code = u"YOK%1"_s.arg(900000 + i); // not in the catalogue
        else if (i % 20 == 18)
            code = u"FREN BALATASI x"_s; // a name, not a code: candidates
        else if (i % 5 == 1)
            code = codes[1]; // the manufacturer's code, blanks and dots kept
        else if (i % 5 == 2 && !codes[2].isEmpty())
            code = codes[2]; // an OEM number
        else if (i % 5 == 3)
            code = codes[0].left(3).toLower() + u'-' + codes[0].mid(3);
        else
            code = codes[0];
        if (code.endsWith(u" x"_s))
            lines << code + QString::number(1 + i % 4);
        else
            lines << notations[i % notations.size()].arg(code).arg(1 + i % 9);
    }
    return lines.join(u'\n');
}

void BM_PasteToResolved(benchmark::State &state)
{
    for (auto _ : state) {
        QuickOrderWindow window(g_window->session(), *g_basket, g_window);
        window.show();
        QElapsedTimer beat;
        qint64 longest = 0;
        // the UI thread's own time between two beats: its work, without
        // the waits a busy machine adds
        double cpuAtBeat = threadCpuMs();
        double longestBusy = 0;
        QTimer heartbeat;
        heartbeat.setInterval(2);
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            longest = qMax(longest, beat.restart());
            const double now = threadCpuMs();
            longestBusy = qMax(longestBusy, now - cpuAtBeat);
            cpuAtBeat = now;
        });
        QElapsedTimer clock;
        clock.start();
        beat.start();
        heartbeat.start();
        window.setListText(g_list);
        while (window.isWorking())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::processEvents();
        const double seconds = clock.nsecsElapsed() / 1e9;
        longest = qMax(longest, beat.elapsed());
        heartbeat.stop();
        state.SetIterationTime(seconds);
        g_clientSeconds += seconds;
        ++g_clientRuns;
        g_longestStallMs = qMax(g_longestStallMs, longest);
        g_longestBusyMs = qMax(g_longestBusyMs, longestBusy);
        g_found = g_choices = g_missing = 0;
        for (int i = 0; i < window.lines().size(); ++i) {
            const QString shown = window.table()->item(i, QuickOrderWindow::StateColumn)->text();
            if (window.stockOf(i))
                ++g_found;
            else if (shown == u"bulunamadı"_s)
                ++g_missing;
            else
                ++g_choices;
        }
    }
    state.counters["lines"] = double(kLines);
    state.counters["found"] = g_found;
    state.counters["candidates"] = g_choices;
    state.counters["missing"] = g_missing;
    state.counters["longest_stall_ms"] = double(g_longestStallMs);
    state.counters["longest_busy_ms"] = g_longestBusyMs;
}
BENCHMARK(BM_PasteToResolved)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(5.0);

void BM_ServerOwnTime(benchmark::State &state)
{
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        for (const QString &code : std::as_const(g_codes))
            benchmark::DoNotOptimize(search(code));
        const double seconds = clock.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        g_serverSeconds += seconds;
        ++g_serverRuns;
    }
}
BENCHMARK(BM_ServerOwnTime)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(5.0);

} // namespace

int main(int argc, char **argv)
{
    // as the distributor's process does (the program's own setting keeps less)
    wire::keepFreedMemoryForAnswers(distributor::kKeptAnswerMemory);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // the program's look, as its start-up sets it
    QApplication::setStyle(new ProgramStyle);
    benchmark::Initialize(&argc, argv);

    distributor::DistributorOptions o;
    o.port = 0;
    o.webPort = 0;
    o.webTlsPort = 0;
    // VARKO_BENCH_SMALL=1 runs against the small catalogue, for a quick check
    o.size = qEnvironmentVariableIsSet("VARKO_BENCH_SMALL") ? distributor::DataSize::Small
                                                             : distributor::DataSize::Large;
    // the seeded store is kept here between runs, shared with the stock list's benchmark
    o.dataFolder = QString::fromUtf8(VARKO_BENCH_DATA);
    dropStaleStore(o);
    QElapsedTimer seeding;
    seeding.start();
    // on a thread of its own, as it runs in a process of its own in use
    DistributorThread serverThread(o);
    distributor::Distributor &server = serverThread.server();
    QString error;
    if (!serverThread.start(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("store ready in %.1f s (%s)\n", seeding.elapsed() / 1000.0, qPrintable(server.storeFile()));
    g_server = &server;

    pointProgramAt(server);
    // the service called directly answers a connection signed in as the window's
    g_caller = demoDealerCaller(server.service());

    TForm1 window;
    installPages(window);
    g_basket = window.host().findChild<BasketPage *>();
    answerSignIn(u"BAYI"_s, u"1234"_s);
    if (!window.GirisYap()) {
        std::fprintf(stderr, "sign-in failed\n");
        return 1;
    }
    window.resize(1280, 800);
    window.show();
    g_window = &window;
    g_basket->SepetGetir();

    g_list = orderList();
    if (g_list.isEmpty()) {
        std::fprintf(stderr, "the catalogue answered no stocks to paste\n");
        return 1;
    }
    for (const QuickOrderLine &l : parseQuickOrder(g_list)) {
        if (!g_codes.contains(l.code))
            g_codes << l.code;
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_clientRuns > 0 && g_serverRuns > 0) {
        const double client = g_clientSeconds / g_clientRuns;
        const double own = g_serverSeconds / g_serverRuns;
        std::printf("%d lines (%d found, %d with candidates, %d not found): paste to every line answered %.0f ms,"
                    " server's own time for the %d searches %.0f ms, ratio %.2f\n",
                    kLines, g_found, g_choices, g_missing, client * 1000, int(g_codes.size()), own * 1000,
                    client / own);
        std::printf("longest UI-thread stall meanwhile: %lld ms (goal < 50), of which the thread's own work at most"
                    " %.1f ms\n",
                    static_cast<long long>(g_longestStallMs), g_longestBusyMs);
    }
    return 0;
}
