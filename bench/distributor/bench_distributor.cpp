// The application server over loopback, as ratios measured in one run:
// - a normal client's call latency (p50, p99 of EnVer) alone and while
//   1 000 idle connections and 100 slow senders are held; goal: p99 under
//   load at most 2 × p99 alone;
// - the process's resident memory with 1 000 idle connections; goal: at
//   most 50 MB above its size without them;
// - throughput of a light method (EnVer) and of a stock search over
//   200 000 stocks, with 1 and with 8 clients at once; the ratio of 8 to 1
//   shows how the server uses the machine's cores (goal at least 1.6 on 2).
// The hostile connections are plain descriptors with no user-space state
// in this process, so what grows is the server's share.

#include <bench/common/cachedstore.h>
#include <bench/common/democaller.h>
#include <bench/common/request.h>
#include <distributor/distributor.h>
#include <distributor/service.h>
#include <distributor/store.h>

#include <wire/answermemory.h>
#include <wire/envelope.h>
#include <wire/frame.h>
#include <wire/methodcatalogue.h>
#include <wire/rpcclient.h>

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

distributor::Distributor *g_server = nullptr;
QByteArray g_session;

// a connection in TLS, signed in as the demo dealer, as the program opens one
std::unique_ptr<wire::RpcClient> dealerClient()
{
    auto client = std::make_unique<wire::RpcClient>();
    client->setTrustedCertificates(g_server->certificateChain());
    client->connectTo(u"127.0.0.1"_s, g_server->port(), 5000);
    client->open({u"VARKO-DEMO-BAYI"_s, u"BAYI"_s, u"1234"_s}, 30000);
    return client;
}

wire::Request searchRequest()
{
    // a typical search: part kind and car make, a few hundred rows
    return makeRequest(u"StokAraGetirBelvo"_s, {wire::Value::string(u"AMORTISOR ON FORD"_s), wire::Value::object(g_session)});
}

void runCalls(benchmark::State &state, const wire::Request &request)
{
    const std::unique_ptr<wire::RpcClient> client = dealerClient();
    for (auto _ : state) {
        const wire::Response r = client->call(request, 60000);
        if (!r.ok) {
            state.SkipWithError(qPrintable(r.error));
            break;
        }
        benchmark::DoNotOptimize(r.values.size());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_EnVer(benchmark::State &state)
{
    runCalls(state, makeRequest(u"EnVer"_s, {wire::Value::integer(12345)}));
}

void BM_StockSearch(benchmark::State &state)
{
    runCalls(state, searchRequest());
}

BENCHMARK(BM_EnVer)->Threads(1)->Threads(8)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_StockSearch)->Threads(1)->Threads(8)->UseRealTime()->MinTime(3.0);

// Keeps each run's requests per second to print the ratios afterwards.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            const auto it = run.counters.find("items_per_second");
            if (it != run.counters.end())
                perSecond[run.benchmark_name()] = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> perSecond;
};

qint64 residentBytes()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// A connection from one of the loopback addresses, or -1.
int openFrom(const QByteArray &from, quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from.constData(), &local.sin_addr);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0
        || ::connect(fd, reinterpret_cast<sockaddr *>(&server), sizeof server) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// 1 000 silent connections (50 from each of 20 addresses, within the
// per-address cap) and 100 that have begun a TLS handshake and send one
// more byte of it every 4 s, from a thread of their own.
class HostileLoad
{
public:
    HostileLoad(quint16 port, int idle, int slow)
    {
        for (int i = 0; i < idle; ++i)
            add(m_idle, "127.0.1." + QByteArray::number(1 + i / 50), port);
        for (int i = 0; i < slow; ++i)
            add(m_slow, "127.0.2." + QByteArray::number(1 + i / 25), port);
        m_sender = std::thread([this] {
            // a TLS record header announcing 4 000 bytes, then the bytes
            const QByteArray frame = QByteArray("\x16\x03\x01\x0f\xa0", 5) + QByteArray(4000, 'x');
            for (int at = 0; !m_stop && at < frame.size(); ++at) {
                for (int fd : m_slow)
                    ::send(fd, frame.constData() + at, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
                for (int ms = 0; ms < 4000 && !m_stop; ms += 10)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    ~HostileLoad()
    {
        m_stop = true;
        m_sender.join();
        for (int fd : m_idle)
            ::close(fd);
        for (int fd : m_slow)
            ::close(fd);
    }
    int size() const { return int(m_idle.size() + m_slow.size()); }

private:
    static void add(std::vector<int> &to, const QByteArray &from, quint16 port)
    {
        const int fd = openFrom(from, port);
        if (fd >= 0)
            to.push_back(fd);
    }

    std::vector<int> m_idle;
    std::vector<int> m_slow;
    std::atomic<bool> m_stop{false};
    std::thread m_sender;
};

// the server holds `count` connections, waiting up to 10 s
bool holds(int count)
{
    for (int i = 0; i < 1000 && g_server->connectionCount() != count; ++i)
        QThread::msleep(10);
    return g_server->connectionCount() == count;
}

struct Latency
{
    double p50 = 0;
    double p99 = 0;
};

// per-call latency of EnVer on one connection, in microseconds
Latency latency(int calls)
{
    const std::unique_ptr<wire::RpcClient> connection = dealerClient();
    wire::RpcClient &client = *connection;
    const wire::Request request = makeRequest(u"EnVer"_s, {wire::Value::integer(12345)});
    for (int i = 0; i < 200; ++i)
        client.call(request, 5000);
    std::vector<double> us;
    us.reserve(size_t(calls));
    QElapsedTimer t;
    for (int i = 0; i < calls; ++i) {
        t.start();
        client.call(request, 5000);
        us.push_back(double(t.nsecsElapsed()) / 1000.0);
    }
    std::sort(us.begin(), us.end());
    return {us[us.size() / 2], us[us.size() * 99 / 100]};
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void measureUnderLoad()
{
    constexpr int kIdle = 1000;
    constexpr int kSlow = 100;
    constexpr int kCalls = 5000;
    constexpr int kRounds = 3;
    const int base = g_server->connectionCount();
    std::vector<double> p50Alone, p99Alone, p50Load, p99Load, grown;
    int held = 0;
    for (int round = 0; round < kRounds; ++round) {
        const Latency alone = latency(kCalls);
        p50Alone.push_back(alone.p50);
        p99Alone.push_back(alone.p99);
        const qint64 before = residentBytes();
        {
            HostileLoad load(g_server->port(), kIdle, kSlow);
            if (!holds(base + load.size()))
                std::printf("the server holds %d connections, not %d\n", g_server->connectionCount(),
                            base + load.size());
            held = g_server->connectionCount() - base;
            grown.push_back(double(residentBytes() - before) / (1 << 20));
            const Latency loaded = latency(kCalls);
            p50Load.push_back(loaded.p50);
            p99Load.push_back(loaded.p99);
        }
        holds(base);
    }
    const double ratio = median(p99Load) / median(p99Alone);
    std::printf("EnVer latency, median of %d rounds of %d calls:\n"
                "  alone                           p50 %7.1f us, p99 %7.1f us\n"
                "  with %d idle + %d slow (%d held) p50 %7.1f us, p99 %7.1f us\n"
                "  p99 under load / p99 alone: %.2f (goal <= 2)\n",
                kRounds, kCalls, median(p50Alone), median(p99Alone), kIdle, kSlow, held, median(p50Load),
                median(p99Load), ratio);
    // the largest growth: later rounds reuse memory the first one took
    std::printf("resident memory with %d idle + %d slow connections: +%.1f MB (goal <= 50 MB)\n", kIdle, kSlow,
                *std::max_element(grown.begin(), grown.end()));
}

} // namespace

int main(int argc, char **argv)
{
    // as the distributor's process does
    wire::keepFreedMemoryForAnswers(distributor::kKeptAnswerMemory);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    // 1 100 hostile connections have both their ends in this process
    distributor::raiseOpenFileLimit(8192);
    distributor::DistributorOptions o;
    o.port = 0;
    o.webPort = 0;
    o.webTlsPort = 0;
    o.size = distributor::DataSize::Large;
    o.dataFolder = QString::fromUtf8(VARKO_BENCH_DATA);
    // the hostile connections are held, not timed out
    o.limits.handshakeTimeoutMs = 3'600'000;
    dropStaleStore(o);
    QElapsedTimer seeding;
    seeding.start();
    distributor::Distributor server(o);
    QString error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("store ready in %.1f s (%s)\n", seeding.elapsed() / 1000.0, qPrintable(server.storeFile()));
    {
        // a restart: the store is there, nothing is seeded
        QElapsedTimer restart;
        restart.start();
        distributor::Distributor again(o);
        if (again.start(&error))
            std::printf("start-up on the existing store: %.1f ms\n", double(restart.nsecsElapsed()) / 1e6);
    }
    g_server = &server;
    {
        const std::unique_ptr<wire::RpcClient> c = dealerClient();
        g_session = c->call(makeRequest(u"BuyukGetir"_s, {wire::Value::string(u"VARKO-DEMO-BAYI"_s)}), 5000)
                        .at(1)->bytes();
        const wire::Response r = c->call(searchRequest(), 60000);
        std::printf("search answers %d bytes\n", r.ok ? int(r.at(2)->bytes().size()) : -1);
    }

    // the search's own cost, without sockets: the service called directly
    {
        const wire::Request request = searchRequest();
        wire::Caller caller = demoDealerCaller(server.service());
        constexpr int kCalls = 30;
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < kCalls; ++i)
            if (!server.service().handle(request, &caller).ok) {
                std::fprintf(stderr, "the search was refused\n");
                return 1;
            }
        std::printf("stock search server time per call: %.2f ms\n", double(t.nsecsElapsed()) / kCalls / 1e6);
    }

    measureUnderLoad();

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char *name) {
        const double one = reporter.perSecond[std::string(name) + "/min_time:" + (std::string(name) == "BM_EnVer" ? "2.000" : "3.000") + "/real_time/threads:1"];
        const double eight = reporter.perSecond[std::string(name) + "/min_time:" + (std::string(name) == "BM_EnVer" ? "2.000" : "3.000") + "/real_time/threads:8"];
        std::printf("%-16s 1 client %9.0f req/s, 8 clients %9.0f req/s, scaling %.2f (goal >= 1.6 on 2 cores)\n",
                    name, one, eight, one > 0 ? eight / one : 0.0);
    };
    for (const auto &[name, value] : reporter.perSecond)
        std::printf("  %s: %.0f req/s\n", name.c_str(), value);
    ratio("BM_EnVer");
    ratio("BM_StockSearch");
    benchmark::Shutdown();
    return 0;
}
