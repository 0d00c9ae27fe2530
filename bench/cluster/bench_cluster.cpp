// The store's engines and the balanced pair, as ratios measured in one run:
// - throughput of a light method (EnVer) and of a stock search with 8
//   clients, against one instance on SQLite, one on PostgreSQL, and two on
//   PostgreSQL behind HAProxy (TCP mode);
// - 8 clients adding basket lines through the balancer while one of the
//   two instances is stopped (SIGTERM's way: answer what was received,
//   then close): latency per half second, and every acknowledged line
//   must be in the store at the end.
// On 2 cores the pair cannot beat one instance: both instances, the
// database server, HAProxy and the clients share the same cores. The
// instances run in this process, each with its own servers, workers and
// connections to the store.
//
// Needs VARKO_BENCH_POSTGRESQL (postgresql://user@host:port/maintenance-db),
// which scripts/bench sets after starting a throwaway server, and haproxy.

#include <bench/common/request.h>
#include <distributor/certificate.h>
#include <distributor/distributor.h>
#include <distributor/service.h>
#include <distributor/store.h>

#include <wire/answermemory.h>
#include <wire/envelope.h>
#include <wire/methodcatalogue.h>
#include <wire/rpcclient.h>
#include <wire/wireerror.h>

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using distributor::Query;

namespace {

enum Target { OneSqlite, OnePostgresql, TwoBalanced, kTargets };
const char *const kTargetNames[] = {"sqlite", "postgresql", "2x_postgresql_haproxy"};
quint16 g_ports[kTargets] = {};
QByteArray g_session;

// the certificate the benchmark's clients trust, which every instance presents
QList<QSslCertificate> g_trusted;

struct DemoUser
{
    QString device, user, password;
};
const DemoUser kDealer{u"VARKO-DEMO-BAYI"_s, u"BAYI"_s, u"1234"_s};
// the dealer's representative, who may put lines in at figures of his own
const DemoUser kRepresentative{u"VARKO-DEMO-TEMSILCI"_s, u"TEMSILCI"_s, u"2345"_s};

// a connection in TLS, signed in as a demo user, as the program opens one
void connectAs(wire::RpcClient &client, quint16 port, const DemoUser &as = kDealer)
{
    client.setTrustedCertificates(g_trusted);
    client.connectTo(u"127.0.0.1"_s, port, 5000);
    if (!client.open({as.device, as.user, as.password}, 30000))
        throw wire::WireError(u"%1 did not sign in"_s.arg(as.user));
}

wire::Request searchRequest()
{
    return makeRequest(u"StokAraGetirBelvo"_s, {wire::Value::string(u"AMORTISOR ON FORD"_s), wire::Value::object(g_session)});
}

void runCalls(benchmark::State &state, Target target, const wire::Request &request)
{
    wire::RpcClient client;
    connectAs(client, g_ports[target]);
    for (auto _ : state) {
        const wire::Response r = client.call(request, 60000);
        if (!r.ok) {
            state.SkipWithError(qPrintable(r.error));
            break;
        }
        benchmark::DoNotOptimize(r.values.size());
    }
    state.SetItemsProcessed(state.iterations());
}

void registerBenchmarks()
{
    for (int t = 0; t < kTargets; ++t) {
        const Target target = Target(t);
        benchmark::RegisterBenchmark((std::string("EnVer/") + kTargetNames[t]).c_str(),
                                     [target](benchmark::State &s) {
                                         runCalls(s, target, makeRequest(u"EnVer"_s, {wire::Value::integer(12)}));
                                     })
            ->Threads(8)->UseRealTime()->MinTime(2.0);
        benchmark::RegisterBenchmark((std::string("Search/") + kTargetNames[t]).c_str(),
                                     [target](benchmark::State &s) { runCalls(s, target, searchRequest()); })
            ->Threads(8)->UseRealTime()->MinTime(2.0);
    }
}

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
    double rate(const std::string &method, Target t) const
    {
        for (const auto &[name, value] : perSecond) {
            if (name.rfind(method + "/" + kTargetNames[t] + "/", 0) == 0)
                return value;
        }
        return 0;
    }
    std::map<std::string, double> perSecond;
};

quint16 freePort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

bool runOnServer(const QString &address, const QString &statement)
{
    const QString name = u"bench-maintenance"_s;
    bool ok = false;
    {
        const distributor::ServerAddress a = distributor::ServerAddress::parse(address);
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, name);
        db.setHostName(a.host);
        db.setPort(a.port);
        db.setUserName(a.user);
        db.setDatabaseName(a.database);
        ok = db.open() && QSqlQuery(db).exec(statement);
        if (!ok)
            std::fprintf(stderr, "%s: %s\n", qPrintable(statement), qPrintable(db.lastError().text()));
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// sameIdentityAs: an instance whose certificate and key this one presents
// too, as every instance behind one address must
std::unique_ptr<distributor::Distributor> startInstance(const QString &folder, const QString &store,
                                                        const QString &sameIdentityAs = QString())
{
    distributor::DistributorOptions o;
    o.port = 0;
    o.webPort = 0;
    o.webTlsPort = 0;
    o.dataFolder = folder;
    o.store = store;
    if (!sameIdentityAs.isEmpty()) {
        o.certificateFile = QDir(sameIdentityAs).filePath(QString::fromUtf16(distributor::kCertificateFileName));
        o.keyFile = QDir(sameIdentityAs).filePath(QString::fromUtf16(distributor::kKeyFileName));
    }
    o.signInRate = 0;
    auto d = std::make_unique<distributor::Distributor>(o);
    QString error;
    if (!d->start(&error)) {
        std::fprintf(stderr, "distributor did not start: %s\n", qPrintable(error));
        return nullptr;
    }
    return d;
}

bool startHaproxy(QProcess &haproxy, const QString &folder, quint16 port, const QList<quint16> &backends)
{
    QString cfg = u"global\n  maxconn 2000\ndefaults\n  mode tcp\n  timeout connect 2s\n  timeout client 1h\n"
                  "  timeout server 1h\n  option redispatch\n  retries 3\nfrontend application\n"
                  "  bind 127.0.0.1:%1\n  default_backend distributors\nbackend distributors\n  balance leastconn\n"_s.arg(port);
    for (int i = 0; i < backends.size(); ++i)
        cfg += u"  server d%1 127.0.0.1:%2 check inter 500ms fall 2 rise 2\n"_s.arg(i + 1).arg(backends[i]);
    QFile file(folder + u"/haproxy.cfg"_s);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(cfg.toUtf8());
    file.close();
    haproxy.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    haproxy.start(u"haproxy"_s, {u"-q"_s, u"-db"_s, u"-f"_s, file.fileName()});
    if (!haproxy.waitForStarted(5000))
        return false;
    for (int i = 0; i < 100; ++i) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        if (probe.waitForConnected(100))
            return true;
        QThread::msleep(50);
    }
    return false;
}

// 8 clients add basket lines through the balancer for `seconds`, at a
// steady pace; after
// `stopAfterMs` the first instance is stopped. A call whose connection
// breaks is sent again on a new connection: its first sending may or may
// not have been taken, so the store must hold at least every acknowledged
// line and at most the acknowledged plus the resent ones.
void failover(distributor::Distributor &stopped, distributor::Distributor &survivor, int seconds, int stopAfterMs)
{
    constexpr int kClients = 8;
    constexpr int kWindowMs = 500;
    constexpr int kPaceMs = 100; // per client
    const int windows = seconds * 1000 / kWindowMs;
    // the representative puts the lines into the dealer's basket
    wire::TSonucBilgisi rep;
    {
        wire::RpcClient c;
        connectAs(c, survivor.port());
        c.call(makeRequest(u"SepetHepsiniSil"_s, {wire::Value::object(g_session)}), 30000);
        wire::RpcClient r;
        connectAs(r, survivor.port(), kRepresentative);
        rep = *wire::unmarshal<wire::TSonucBilgisi>(
            r.call(makeRequest(u"BuyukGetir"_s, {wire::Value::string(kRepresentative.device)}), 5000).at(1)->bytes());
        rep.setCARINO(1001);
    }
    const QByteArray repSession = wire::marshal(rep);
    Query stock(survivor.store().database(), u"SELECT STOKNO, BARKOD FROM STOK ORDER BY STOKNO LIMIT 1"_s);
    stock.exec();
    stock.next();
    const QList<wire::Value> add{wire::Value::object(repSession), wire::Value::integer(1001),
                                 wire::Value::integer(stock.intValue(0)), wire::Value::string(stock.text(1)),
                                 wire::Value::string(u"ad"_s), wire::Value::real(1), wire::Value::real(20),
                                 wire::Value::real(10), wire::Value::real(0), wire::Value::integer(rep.Sirano()),
                                 wire::Value::integer(0), wire::Value::real(0), wire::Value::real(0),
                                 wire::Value::real(0)};
    const wire::Request request = makeRequest(u"SepetEkle2"_s, add);

    std::mutex lock;
    std::vector<std::vector<double>> latencies(windows);
    std::atomic<int> acknowledged{0}, resent{0}, refused{0};
    QElapsedTimer clock;
    clock.start();
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&] {
            wire::RpcClient client;
            for (int sent = 0; clock.elapsed() < seconds * 1000; ++sent) {
                // a steady pace, not the most the pair can take: the basket
                // holds at most 500 lines, and latency is what is watched
                const qint64 due = qint64(sent) * kPaceMs;
                if (clock.elapsed() < due)
                    QThread::msleep(quint64(due - clock.elapsed()));
                QElapsedTimer call;
                call.start();
                bool done = false;
                while (!done) {
                    try {
                        if (!client.isConnected())
                            connectAs(client, g_ports[TwoBalanced], kRepresentative);
                        const wire::Response r = client.call(request, 30000);
                        if (r.ok)
                            ++acknowledged;
                        else
                            ++refused;
                        done = true;
                    } catch (const wire::WireError &) {
                        // the instance went away under this call: send it again
                        ++resent;
                        client.disconnect();
                    }
                }
                const int window = int(clock.elapsed() / kWindowMs);
                std::lock_guard<std::mutex> g(lock);
                if (window < windows)
                    latencies[window].push_back(double(call.nsecsElapsed()) / 1e6);
            }
        });
    }
    QThread::msleep(stopAfterMs);
    const double stoppedAt = clock.elapsed() / 1000.0;
    stopped.stop();
    for (std::thread &t : clients)
        t.join();

    std::printf("\nfailover: 8 clients add basket lines through HAProxy, each one every %d ms; instance 1 stopped at"
                " %.1f s\n",
                kPaceMs, stoppedAt);
    std::printf("  window      calls   p50 ms   p99 ms\n");
    for (int w = 0; w < windows; ++w) {
        std::vector<double> &l = latencies[w];
        if (l.empty())
            continue;
        std::sort(l.begin(), l.end());
        std::printf("  %4.1f-%4.1f s %6zu %8.2f %8.2f%s\n", w * kWindowMs / 1000.0, (w + 1) * kWindowMs / 1000.0,
                    l.size(), l[l.size() / 2], l[std::min(l.size() - 1, l.size() * 99 / 100)],
                    stoppedAt * 1000 >= w * kWindowMs && stoppedAt * 1000 < (w + 1) * kWindowMs ? "  <- stop" : "");
    }
    Query count(survivor.store().database(), u"SELECT COUNT(*) FROM SEPET WHERE CARINO = 1001"_s);
    count.exec();
    count.next();
    const int stored = count.intValue(0);
    std::printf("  acknowledged %d, refused %d, resent after a broken connection %d, lines in the store %d\n",
                acknowledged.load(), refused.load(), resent.load(), stored);
    std::printf("  acknowledged lines lost: %d (must be 0)\n", std::max(0, acknowledged.load() - stored));
}

} // namespace

int main(int argc, char **argv)
{
    // as the distributor's process does
    wire::keepFreedMemoryForAnswers(distributor::kKeptAnswerMemory);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const QString server = qEnvironmentVariable("VARKO_BENCH_POSTGRESQL");
    if (server.isEmpty() || QStandardPaths::findExecutable(u"haproxy"_s).isEmpty()) {
        std::printf("skipped: needs VARKO_BENCH_POSTGRESQL and haproxy (scripts/bench provides both)\n");
        return 0;
    }
    const QString database = u"varko_bench_%1"_s.arg(QCoreApplication::applicationPid());
    if (!runOnServer(server, u"CREATE DATABASE %1"_s.arg(database)))
        return 1;
    QString store = server;
    store.replace(store.lastIndexOf(u'/'), store.size(), u'/' + database);

    QTemporaryDir dir;
    int code = 0;
    {
        QElapsedTimer seeding;
        seeding.start();
        // all three present the first one's certificate: the clients trust
        // one, as a program does (two self-made ones of one name would be
        // told apart by their name alone)
        auto first = startInstance(dir.filePath(u"pg1"_s), store);
        auto sqlite = first ? startInstance(dir.filePath(u"sqlite"_s), QString(), dir.filePath(u"pg1"_s)) : nullptr;
        auto second = sqlite ? startInstance(dir.filePath(u"pg2"_s), store, dir.filePath(u"pg1"_s)) : nullptr;
        QProcess haproxy;
        const quint16 balancer = freePort();
        if (!second || !startHaproxy(haproxy, dir.path(), balancer, {first->port(), second->port()})) {
            std::fprintf(stderr, "could not start the instances and HAProxy\n");
            code = 1;
        } else {
            std::printf("stores seeded (small catalogue) in %.1f s\n", seeding.elapsed() / 1000.0);
            g_ports[OneSqlite] = sqlite->port();
            g_ports[OnePostgresql] = first->port();
            g_ports[TwoBalanced] = balancer;
            g_trusted = first->certificateChain();
            wire::RpcClient c;
            connectAs(c, balancer);
            g_session = c.call(makeRequest(u"BuyukGetir"_s, {wire::Value::string(u"VARKO-DEMO-BAYI"_s)}), 5000)
                            .at(1)->bytes();
            c.disconnect();

            registerBenchmarks();
            RatioReporter reporter;
            benchmark::RunSpecifiedBenchmarks(&reporter);
            for (const char *method : {"EnVer", "Search"}) {
                const double s = reporter.rate(method, OneSqlite);
                const double p = reporter.rate(method, OnePostgresql);
                const double b = reporter.rate(method, TwoBalanced);
                std::printf("%-6s 8 clients: SQLite %8.0f req/s, PostgreSQL %8.0f req/s (%.2f x SQLite), "
                            "2 x PostgreSQL + HAProxy %8.0f req/s (%.2f x one PostgreSQL)\n",
                            method, s, p, s > 0 ? p / s : 0, b, p > 0 ? b / p : 0);
            }
            std::printf("(%d cores: the pair, the database server, HAProxy and the clients share them, so the\n"
                        " pair is bound by the cores, not by an instance)\n",
                        QThread::idealThreadCount());
            failover(*first, *second, 6, 2000);
            haproxy.terminate();
            haproxy.waitForFinished(5000);
        }
    }
    runOnServer(server, u"DROP DATABASE IF EXISTS %1 WITH (FORCE)"_s.arg(database));
    return code;
}
