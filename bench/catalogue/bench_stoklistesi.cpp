// The stock search as the user meets it: from Enter in the search box to
// the filled grid (its first rows painted, the rest of the answer still on
// its way) and to the whole answer in the grid, next to the server's own
// time for the same query (the service called directly, no sockets). The
// ratio shows how soon the user sees rows for the time the server spends
// on the answer (goal: at most 1.2). A heartbeat timer firing every
// 2 ms on the UI thread measures its longest stall over the whole load
// (goal: under 16 ms, one frame). The distributor runs on a thread of its
// own, as it runs in a process of its own in use.
//
// VARKO_BENCH_SIZE=huge runs against the catalogue of a million stocks:
// first the server's own time of 50 realistic queries (p50, p99; goal for
// the two-word prefix queries p99 <= 30 ms), then Enter to filled grid for
// the one with the largest answer (goal <= 100 ms).

#include "bench/common/cachedstore.h"
#include "bench/common/democaller.h"
#include "bench/common/programagainst.h"
#include "bench/common/serverthread.h"
#include "client/app/girisform.h"
#include "client/app/mainwindow.h"
#include "client/app/startup.h"
#include "client/app/messages.h"
#include "client/app/process.h"
#include "client/app/programstyle.h"
#include "client/catalogue/stoklistesi.h"
#include "tests/client/app/uidriver.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/datasetmodel.h"
#include "distributor/distributor.h"
#include "distributor/service.h"
#include "distributor/store.h"
#include "wire/answermemory.h"
#include "wire/datapacket.h"
#include "wire/envelope.h"
#include "wire/methodcatalogue.h"
#include "wire/wireerror.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

QString g_query = u"FILTRESI"_s;

// What dealers type: one word, two words in either order, a code fragment
// with and without separators, an OEM number, and texts that find nothing.
struct BenchQuery
{
    const char16_t *text;
    const char *kind;
};
const BenchQuery kQueries[] = {
    {u"FILTRE", "one word"}, {u"AMORTISOR", "one word"}, {u"BALATA", "one word"}, {u"RULMAN", "one word"},
    {u"TRIGER", "one word"}, {u"BUJI", "one word"}, {u"RADYATOR", "one word"}, {u"BOSCH", "one word"},
    {u"SACHS", "one word"}, {u"DEBRIYAJ", "one word"},
    {u"FREN BALATA", "two words"}, {u"BALATA FREN", "two words"}, {u"YAG FILTRESI", "two words"},
    {u"FILTRE CLIO", "two words"}, {u"AMORTISOR FORD", "two words"}, {u"FORD AMORTISOR", "two words"},
    {u"DISKI BREMBO", "two words"}, {u"TRIGER GATES", "two words"}, {u"BUJI NGK", "two words"},
    {u"DOBLO FREN", "two words"}, {u"SEKIZ ROTIL", "two words"}, {u"ROT BASI", "two words"},
    {u"HAVA FIL", "two words"}, {u"POLEN MAHLE", "two words"}, {u"ALTERNATOR VALEO", "two words"},
    {u"passat debriyaj", "two words"}, {u"şanzıman yağı", "two words"}, {u"TERMOSTAT WAHLER", "two words"},
    {u"FREN ON FIAT", "three words"}, {u"AMORTISOR ARKA KYB", "three words"}, {u"BOSCH YAG CLIO", "three words"},
    {u"BOS0123", "code fragment"}, {u"BRE00", "code fragment"}, {u"MAN10", "code fragment"},
    {u"F12", "code fragment"}, {u"0986", "code fragment"}, {u"0 986", "code with separators"},
    {u"0 986 45", "code with separators"}, {u"098645", "code without separators"},
    {u"77 01", "OEM with separators"}, {u"770120", "OEM without separators"}, {u"1 123 456", "OEM number"},
    {u"5123", "OEM fragment"}, {u"12345-67", "OEM with separators"}, {u"1234567", "OEM without separators"},
    {u"XYZQ", "no hit"}, {u"FREN XYZQ", "no hit"}, {u"ZZZZZZZZ", "no hit"}, {u"0000000000000", "no hit"},
    {u"BALATA TOFAS SAHIN 2020", "four words"},
};

distributor::Distributor *g_server = nullptr;
wire::Caller g_caller;
TForm1 *g_window = nullptr;
StockListPage *g_page = nullptr;
double g_clientSeconds = 0;
double g_firstRowsSeconds = 0;
int g_clientRuns = 0;
double g_serverSeconds = 0;
int g_serverRuns = 0;
qint64 g_longestStallMs = 0;
int g_rows = 0;

// Times each event the UI thread handles (outermost only): the longest
// tells whether a stall is work of ours or the thread waiting for a core.
class TimedApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        // the distributor's thread delivers its own events through here too
        if (QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        if (m_depth++ > 0 || !m_recording) {
            const bool r = QApplication::notify(receiver, event);
            --m_depth;
            return r;
        }
        QElapsedTimer clock;
        clock.start();
        const double cpuStart = threadCpuMs();
        const int type = event->type();
        const QByteArray name = receiver->metaObject()->className();
        const bool r = QApplication::notify(receiver, event);
        --m_depth;
        const double ms = clock.nsecsElapsed() / 1e6;
        const double cpuMs = threadCpuMs() - cpuStart;
        const QByteArray what = name + " event " + QByteArray::number(type);
        if (ms > m_longestMs) {
            m_longestMs = ms;
            m_longestWhat = what;
        }
        if (cpuMs > m_longestCpuMs) {
            m_longestCpuMs = cpuMs;
            m_longestCpuWhat = what;
        }
        return r;
    }

    // the time the UI thread itself ran, without the time other processes
    // held its core
    static double threadCpuMs()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
    }

    void record(bool on) { m_recording = on; }
    double longestMs() const { return m_longestMs; }
    const QByteArray &longestWhat() const { return m_longestWhat; }
    double longestCpuMs() const { return m_longestCpuMs; }
    const QByteArray &longestCpuWhat() const { return m_longestCpuWhat; }

private:
    int m_depth = 0;
    bool m_recording = false;
    double m_longestMs = 0;
    QByteArray m_longestWhat;
    double m_longestCpuMs = 0;
    QByteArray m_longestCpuWhat;
};

wire::Request searchRequest(const QByteArray &session, const QString &text)
{
    const wire::MethodSpec *spec = wire::findMethod(wire::kCommandPrefix + u"StokAraGetirBelvo"_s);
    wire::Request r;
    r.command = spec->commandText();
    r.params.append({quint16(0), wire::Value::string(text)});
    r.params.append({quint16(1), wire::Value::object(session)});
    return r;
}

void BM_EnterToFilledGrid(benchmark::State &state)
{
    QLineEdit *box = g_window->host().searchBox();
    for (auto _ : state) {
        box->setText(g_query);
        QElapsedTimer beat;
        qint64 longest = 0;
        QTimer heartbeat;
        heartbeat.setInterval(2);
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            longest = qMax(longest, beat.restart());
        });
        QElapsedTimer clock;
        clock.start();
        beat.start();
        heartbeat.start();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        static_cast<TimedApplication *>(qApp)->record(true);
        QApplication::sendEvent(box, &enter);
        // the thread sleeps until an event comes, as a real event loop
        // does: a spinning wait would take a core from the work measured
        bool firstRowsShown = false;
        double firstRowsSeconds = -1;
        const QMetaObject::Connection shown =
            QObject::connect(g_page, &StockListPage::firstRowsShown, [&] { firstRowsShown = true; });
        while (!box->isEnabled()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            if (firstRowsShown && firstRowsSeconds < 0) {
                QCoreApplication::processEvents(); // their paint
                firstRowsSeconds = clock.nsecsElapsed() / 1e9;
            }
        }
        QObject::disconnect(shown);
        QCoreApplication::processEvents();
        const double seconds = clock.nsecsElapsed() / 1e9;
        // the whole answer came before the first rows: it is what filled the grid
        g_firstRowsSeconds += firstRowsSeconds < 0 ? seconds : firstRowsSeconds;
        longest = qMax(longest, beat.elapsed());
        heartbeat.stop();
        static_cast<TimedApplication *>(qApp)->record(false);
        state.SetIterationTime(seconds);
        g_clientSeconds += seconds;
        ++g_clientRuns;
        g_longestStallMs = qMax(g_longestStallMs, longest);
        g_rows = g_page->stok().recordCount();
    }
    state.counters[u"rows"_s.toStdString()] = g_rows;
    state.counters["longest_stall_ms"] = double(g_longestStallMs);
}
BENCHMARK(BM_EnterToFilledGrid)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_ServerOwnTime(benchmark::State &state)
{
    const wire::Request request = searchRequest(wire::marshal(g_window->session().sbilgi()), g_query);
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const wire::Response r = g_server->service().handle(request, &g_caller);
        benchmark::DoNotOptimize(r);
        const double seconds = clock.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        g_serverSeconds += seconds;
        ++g_serverRuns;
        if (!r.ok) {
            state.SkipWithError(qPrintable(r.error));
            break;
        }
    }
}
BENCHMARK(BM_ServerOwnTime)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The longest gap between heartbeats while the UI thread does nothing but
// wait: what the machine's other load alone costs the loads' figure.
qint64 idleLongestGapMs(int ms)
{
    QElapsedTimer beat;
    qint64 longest = 0;
    QTimer heartbeat;
    heartbeat.setInterval(2);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] { longest = qMax(longest, beat.restart()); });
    QElapsedTimer clock;
    clock.start();
    beat.start();
    heartbeat.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return longest;
}

// The rows of a search answer; a refused or unreadable answer ends the
// run with its reason, since timing it would measure nothing.
int rowsOf(const wire::Response &r, const QString &query)
{
    QString reason = r.ok ? QString() : r.error;
    if (r.ok && r.values.isEmpty())
        reason = u"no value in the answer"_s;
    if (reason.isEmpty()) {
        try {
            return wire::Table::fromPacket(r.values.last().value.bytes()).rowCount();
        } catch (const wire::WireError &e) {
            reason = e.message();
        }
    }
    std::fprintf(stderr, "search \"%s\" failed: %s\n", qPrintable(query), qPrintable(reason));
    std::exit(1);
}

// The server's own time of every listed query, several times over: p50
// and p99 of all, and of the two-word queries. Returns the query with the
// largest answer. Twenty rounds give the 18 two-word queries 360 times,
// so that their p99 is a percentile (the fourth slowest) and not simply
// the slowest time, which is printed beside it. A round asks every query
// once, as a server meets them mixed. The first round is printed apart:
// it reads the store's pages into memory for the first time, which a
// running server has done long before.
QString measureQueryList()
{
    const QByteArray session = wire::marshal(g_window->session().sbilgi());
    constexpr int kRounds = 20;
    const size_t queryCount = std::size(kQueries);
    std::vector<wire::Request> requests;
    for (const BenchQuery &q : kQueries)
        requests.push_back(searchRequest(session, QString::fromUtf16(q.text)));
    auto isTwoWords = [](const BenchQuery &q) { return std::string(q.kind) == "two words"; };
    auto percentile = [](std::vector<double> v, double p) {
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
    };

    std::vector<int> rows(queryCount, -1);
    std::vector<double> firstRound, firstRoundTwoWords;
    std::vector<std::vector<double>> times(queryCount);
    for (int round = 0; round <= kRounds; ++round) {
        for (size_t i = 0; i < queryCount; ++i) {
            QElapsedTimer clock;
            clock.start();
            const wire::Response r = g_server->service().handle(requests[i], &g_caller);
            const double ms = clock.nsecsElapsed() / 1e6;
            if (round == 0) {
                rows[i] = rowsOf(r, QString::fromUtf16(kQueries[i].text));
                firstRound.push_back(ms);
                if (isTwoWords(kQueries[i]))
                    firstRoundTwoWords.push_back(ms);
            } else {
                times[i].push_back(ms);
            }
        }
    }

    std::vector<double> all, twoWords;
    QString largest;
    int largestRows = -1;
    for (size_t i = 0; i < queryCount; ++i) {
        const QString text = QString::fromUtf16(kQueries[i].text);
        std::printf("  %-26s %-24s %5d rows  median %6.2f ms\n", qPrintable(text), kQueries[i].kind, rows[i],
                    percentile(times[i], 0.5));
        all.insert(all.end(), times[i].begin(), times[i].end());
        if (isTwoWords(kQueries[i]))
            twoWords.insert(twoWords.end(), times[i].begin(), times[i].end());
        if (rows[i] > largestRows) {
            largestRows = rows[i];
            largest = text;
        }
    }
    std::printf("first round, the store's pages read for the first time: p50 %.2f ms, slowest %.2f ms; "
                "two-word queries: p50 %.2f ms, slowest %.2f ms\n",
                percentile(firstRound, 0.5), percentile(firstRound, 1.0), percentile(firstRoundTwoWords, 0.5),
                percentile(firstRoundTwoWords, 1.0));
    std::printf("server time over %zu queries x %d rounds after it: p50 %.2f ms, p99 %.2f ms\n", queryCount, kRounds,
                percentile(all, 0.5), percentile(all, 0.99));
    std::printf("two-word prefix queries: p50 %.2f ms, p99 %.2f ms (goal p99 <= 30 ms), slowest %.2f ms\n",
                percentile(twoWords, 0.5), percentile(twoWords, 0.99),
                *std::max_element(twoWords.begin(), twoWords.end()));
    std::printf("largest answer: \"%s\", %d rows\n", qPrintable(largest), largestRows);
    return largest;
}

} // namespace

int main(int argc, char **argv)
{
    // as the distributor's process does (the program's own setting keeps less)
    wire::keepFreedMemoryForAnswers(distributor::kKeptAnswerMemory);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    // the program's look, as its start-up sets it
    QApplication::setStyle(new ProgramStyle);
    benchmark::Initialize(&argc, argv);

    distributor::DistributorOptions o;
    o.port = 0;
    o.webPort = 0;
    o.webTlsPort = 0;
    // VARKO_BENCH_SIZE: small (a quick check), large (the default) or huge
    const QByteArray size = qgetenv("VARKO_BENCH_SIZE");
    o.size = size == "small" ? distributor::DataSize::Small
             : size == "huge" ? distributor::DataSize::Huge
                              : distributor::DataSize::Large;
    // the seeded store is kept here between runs (see storeFileName)
    o.dataFolder = QString::fromUtf8(VARKO_BENCH_DATA);
    dropStaleStore(o);
    QElapsedTimer seeding;
    seeding.start();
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
    g_page = window.host().findChild<StockListPage *>();
    answerSignIn(u"BAYI"_s, u"1234"_s);
    if (!window.GirisYap()) {
        std::fprintf(stderr, "sign-in failed\n");
        return 1;
    }
    window.resize(1280, 800);
    window.show();
    g_window = &window;

    if (o.size == distributor::DataSize::Huge)
        g_query = measureQueryList();
    const qint64 idleGap = idleLongestGapMs(3000);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_clientRuns > 0 && g_serverRuns > 0) {
        const double client = g_clientSeconds / g_clientRuns;
        const double firstRows = g_firstRowsSeconds / g_clientRuns;
        const double own = g_serverSeconds / g_serverRuns;
        std::printf("\"%s\", %d rows: Enter to filled grid (first rows painted) %.1f ms%s, server's own time "
                    "%.1f ms, ratio %.2f (goal <= 1.2)\n",
                    qPrintable(g_query), g_rows, firstRows * 1000,
                    o.size == distributor::DataSize::Huge ? " (goal <= 100)" : "", own * 1000, firstRows / own);
        std::printf("  Enter to the whole answer in the grid %.1f ms%s, ratio %.2f\n", client * 1000,
                    o.size == distributor::DataSize::Huge ? " (goal <= 100)" : "", client / own);
        std::printf("longest UI-thread stall during the loads: %lld ms (goal < 16, one frame)\n",
                    static_cast<long long>(g_longestStallMs));
        std::printf("  the same heartbeat with the UI thread idle for 3 s: longest gap %lld ms (the machine's "
                    "other load)\n",
                    static_cast<long long>(idleGap));
        std::printf("  longest single event handled on the UI thread during the loads: %.1f ms (%s)\n",
                    app.longestMs(), app.longestWhat().constData());
        std::printf("  the UI thread's own running time in its longest event: %.1f ms (%s)\n", app.longestCpuMs(),
                    app.longestCpuWhat().constData());
    }
    return 0;
}
