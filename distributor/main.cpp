/*
 * Command-line entry of the distributor. It parses the options into DistributorOptions, then
 * either prints the store's outbox and exits, or starts a Distributor and runs the event loop
 * until a stop signal, after which it stops it. The numeric limits come from a table of Limit
 * entries: each takes its default from the limit structures, checks the parsed value against a
 * minimum, and writes it back through a setter. An invalid option ends the program with code 2
 * before anything is opened; a store or start failure ends it with 1.
 */
#include "distributor/demodata.h"
#include "distributor/distributor.h"
#include "distributor/service.h"
#include "distributor/stopsignals.h"
#include "distributor/store.h"
#include "wire/answermemory.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QStandardPaths>

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A numeric limit on the command line: its default comes from the limits
// structures, so the help text cannot drift from what the server does.
struct Limit
{
    QCommandLineOption option;
    // Smallest accepted value, in the option's own unit (seconds for the time-outs).
    double minimum;
    // Writes the parsed value into its field; main calls it only after the range check.
    std::function<void(double)> set;
};

// The field is captured by reference, so it must outlive the Limit; here every field lies in the
// options object in main. Its current value is read now as the default that --help shows. A
// minimum of 0 lets the options that take "0 for no limit" accept 0. A fractional value is
// truncated by the int cast, so 2.7 becomes 2.
Limit count(const QString &name, const QString &what, int &field, int minimum = 1)
{
    return {QCommandLineOption(name, u"%1 (default %2)."_s.arg(what).arg(field), u"n"_s, QString::number(field)),
            double(minimum), [&field](double v) { field = int(v); }};
}

// Byte limits always have a minimum of 1. The setter does the cast, since the fields differ in
// type (quint32 and qint64).
Limit bytes(const QString &name, const QString &what, qint64 defaultValue, std::function<void(double)> set)
{
    return {QCommandLineOption(name, u"%1 (default %2)."_s.arg(what).arg(defaultValue), u"bytes"_s,
                               QString::number(defaultValue)),
            1, std::move(set)};
}

// The field holds milliseconds while the option is given in seconds. 2 500 ms shows as 2.5, and an
// input of 0.25 is stored as 250 ms, rounded to the nearest. The 0.001 minimum keeps the stored
// value at least 1 ms.
Limit seconds(const QString &name, const QString &what, int &ms)
{
    const QString text = QString::number(ms / 1000.0);
    return {QCommandLineOption(name, u"%1 (default %2 s)."_s.arg(what, text), u"seconds"_s, text), 0.001,
            [&ms](double v) { ms = int(std::lround(v * 1000)); }};
}

} // namespace

int main(int argc, char **argv)
{
    // pictures and PDFs are drawn with fonts, which need a GUI application;
    // a server never shows a window, so it never ties itself to a display
    // that may go away under it
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // several workers make answers of megabytes at once
    wire::keepFreedMemoryForAnswers(distributor::kKeptAnswerMemory);
    // Created after the environment variable is set, because Qt chooses its platform plugin when
    // the application object is constructed.
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(u"varko-distributor"_s);

    QCommandLineParser parser;
    // The demo users' table comes from demoUsersText(), so the help lists the same sign-ins that
    // the seeding writes.
    parser.setApplicationDescription(
        u"Varko reference distributor: application server, web server and demo store.\n\nDemo sign-ins "
        "(device identifier, user name / password, role):\n"_s
        + distributor::demoUsersText()
        + u"\nMails and requests sent from the program (\"Mail Gönder\", \"Şifre Değiştirme İsteği\", the web\n"
          "request form) are not mailed: they are kept in the store's outbox, which --show-outbox prints.\n"
          "The update of VARKO-DEMO-GUNCELLE downloads /exe/VARKOSetup.exe, a stand-in for Linux that\n"
          "installs nothing and writes how it was started to VARKOSetup.log beside itself.\n"_s);
    parser.addHelpOption();
    const QCommandLineOption port(u"port"_s, u"Application server port (default 9090)."_s, u"port"_s, u"9090"_s);
    const QCommandLineOption webPort(u"web-port"_s, u"Web server port (default 8080)."_s, u"port"_s, u"8080"_s);
    const QCommandLineOption webTlsPort(u"web-tls-port"_s, u"Web server port for HTTPS (default 8443)."_s, u"port"_s,
                                        u"8443"_s);
    const QCommandLineOption certificate(
        u"certificate"_s,
        u"TLS certificate (PEM) of both servers; without it, server.crt in the data folder, made at the first start."_s,
        u"file"_s);
    const QCommandLineOption key(u"key"_s, u"Private key (PEM, not encrypted) of --certificate."_s, u"file"_s);
    const QCommandLineOption data(u"data"_s, u"Folder of the store file."_s, u"folder"_s,
                                  QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    const QCommandLineOption store(
        u"store"_s,
        u"The store: an SQLite file in --data (default), or a PostgreSQL database that several distributors may "
        "share, postgresql://user@host[:port]/database (password from PGPASSWORD or ~/.pgpass); seeded when empty."_s,
        u"address"_s);
    const QCommandLineOption size(u"size"_s, u"Demo catalogue: small (1 500 stocks), large (200 000) or huge (1 000 000)."_s,
                                  u"small|large|huge"_s, u"small"_s);
    const QCommandLineOption listen(u"listen"_s, u"Address to listen on (default 127.0.0.1)."_s, u"address"_s,
                                    u"127.0.0.1"_s);
    const QCommandLineOption registerDevice(
        u"register-device"_s, u"Register a device identifier as a demo user, e.g. ABC123=BAYI (repeatable)."_s,
        u"id=user"_s);
    const QCommandLineOption showOutbox(
        u"show-outbox"_s, u"Print the latest 50 mails and requests kept in the store's outbox, then exit."_s);
    parser.addOptions({port, webPort, webTlsPort, certificate, key, data, store, size, listen, registerDevice, showOutbox});

    distributor::DistributorOptions o;
    wire::ServerLimits &l = o.limits;
    distributor::WebLimits &w = o.webLimits;
    // The table holds references into o, l and w, and is used only while they live, within main.
    std::vector<Limit> limits = {
        count(u"workers"_s, u"Requests the application server works on at once"_s, l.workers),
        bytes(u"max-request-bytes"_s, u"Largest request payload; a larger one is refused from its header"_s,
              l.maxRequestBytes, [&l](double v) { l.maxRequestBytes = quint32(v); }),
        bytes(u"request-memory"_s, u"Memory for all requests being received or waiting for a worker"_s,
              l.requestMemory, [&l](double v) { l.requestMemory = qint64(v); }),
        seconds(u"frame-timeout"_s, u"Time for a request to arrive whole once its first byte has come"_s,
                l.frameTimeoutMs),
        seconds(u"handshake-timeout"_s, u"Time for the TLS handshake of a new connection"_s, l.handshakeTimeoutMs),
        seconds(u"idle-timeout"_s, u"A connection that has not signed in is closed after this without a request"_s,
                l.idleTimeoutMs),
        seconds(u"session-idle-timeout"_s, u"The same for a connection that has signed in"_s,
                l.sessionIdleTimeoutMs),
        seconds(u"send-timeout"_s, u"Time for a client to take an answer"_s, l.sendTimeoutMs),
        count(u"max-connections"_s, u"Application server connections in total"_s, l.maxConnections),
        count(u"max-connections-per-address"_s, u"Application server connections from one address (IPv6: one /64)"_s,
              l.maxConnectionsPerAddress),
        count(u"sign-in-rate"_s, u"Sign-ins (BuyukGetir) per address and minute, 0 for no limit"_s, o.signInRate, 0),
        count(u"mail-rate"_s, u"Mails and web request forms per address and minute, 0 for no limit"_s, o.mailRate, 0),
        count(u"sign-in-failures-per-device"_s, u"Failed sign-ins of one device before it must wait, 0 for no limit"_s,
              o.signInLimits.deviceFailures, 0),
        count(u"sign-in-device-wait"_s, u"Minutes after which a waiting device may try once more"_s,
              o.signInLimits.deviceRefillMinutes),
        count(u"sign-in-failures-per-address"_s,
              u"Failed sign-ins from one address (IPv6: one /64) before it must wait, 0 for no limit"_s,
              o.signInLimits.addressFailures, 0),
        count(u"sign-in-address-wait"_s, u"Minutes after which a waiting address may try once more"_s,
              o.signInLimits.addressRefillMinutes),
        count(u"device-mail-rate"_s,
              u"Mails and web request forms per workstation (device identifier) and minute, 0 for no limit"_s,
              o.deviceMailRate, 0),
        seconds(u"stop-timeout"_s, u"On SIGTERM, time for the requests already received to be answered"_s,
                l.stopTimeoutMs),
        count(u"web-max-header-bytes"_s, u"Largest request line and header fields of a web request"_s,
              w.maxHeaderBytes),
        bytes(u"web-max-body-bytes"_s, u"Largest web request body"_s, w.maxBodyBytes,
              [&w](double v) { w.maxBodyBytes = qint64(v); }),
        seconds(u"web-read-timeout"_s, u"Time for a web request to arrive whole once its first byte has come"_s,
                w.readTimeoutMs),
        seconds(u"web-idle-timeout"_s, u"A kept-alive web connection without a request is closed after this"_s,
                w.idleTimeoutMs),
        seconds(u"web-send-timeout"_s, u"Time for a web client to take an answer"_s, w.sendTimeoutMs),
        count(u"web-max-connections"_s, u"Web server connections in total"_s, w.maxConnections),
        count(u"web-max-connections-per-address"_s, u"Web server connections from one address"_s,
              w.maxConnectionsPerAddress),
    };
    // Added after the fixed options, so the limits appear after them in --help.
    for (const Limit &limit : limits)
        parser.addOption(limit.option);
    // process() itself handles --help and unknown options, ending the program there.
    parser.process(app);
    for (const Limit &limit : limits) {
        bool ok = false;
        const double v = parser.value(limit.option).toDouble(&ok);
        // Every limit goes through double. A value that is not a number, is infinite, is below its
        // minimum or is above the largest 32-bit unsigned value is refused before any field is
        // changed by it.
        if (!ok || !std::isfinite(v) || v < limit.minimum || v > 4294967295.0) {
            std::fprintf(stderr, "invalid --%s: %s\n", qPrintable(limit.option.names().constFirst()),
                         qPrintable(parser.value(limit.option)));
            return 2;
        }
        limit.set(v);
    }

    bool ok1 = false, ok2 = false, ok3 = false;
    // Port 0 is accepted and lets the system choose, as DistributorOptions describes.
    const uint portValue = parser.value(port).toUInt(&ok1);
    const uint webPortValue = parser.value(webPort).toUInt(&ok2);
    const uint webTlsPortValue = parser.value(webTlsPort).toUInt(&ok3);
    if (!ok1 || !ok2 || !ok3 || portValue > 65535 || webPortValue > 65535 || webTlsPortValue > 65535) {
        std::fprintf(stderr, "invalid port\n");
        return 2;
    }
    o.port = quint16(portValue);
    o.webPort = quint16(webPortValue);
    o.webTlsPort = quint16(webTlsPortValue);
    o.certificateFile = parser.value(certificate);
    o.keyFile = parser.value(key);
    // The certificate and key must be given both or neither; with neither, the pair in the data
    // folder is used.
    if (o.certificateFile.isEmpty() != o.keyFile.isEmpty()) {
        std::fprintf(stderr, "--certificate and --key go together\n");
        return 2;
    }
    o.dataFolder = parser.value(data);
    o.store = parser.value(store);
    // --store takes only a server address; an SQLite store's file always follows from --data and
    // --size.
    if (!o.store.isEmpty() && !distributor::ServerAddress::isServerAddress(o.store)) {
        std::fprintf(stderr, "--store must be a postgresql:// address; the SQLite file lives in --data\n");
        return 2;
    }
    // The match is exact and case-sensitive; without the option the value is "small".
    if (parser.value(size) == u"large"_s)
        o.size = distributor::DataSize::Large;
    else if (parser.value(size) == u"huge"_s)
        o.size = distributor::DataSize::Huge;
    else if (parser.value(size) != u"small"_s) {
        std::fprintf(stderr, "--size must be small, large or huge\n");
        return 2;
    }
    // setAddress takes only a literal IP address, so a host name is refused here.
    if (!o.listen.setAddress(parser.value(listen))) {
        std::fprintf(stderr, "invalid --listen address\n");
        return 2;
    }
    for (const QString &r : parser.values(registerDevice)) {
        const qsizetype eq = r.indexOf(u'=');
        // eq <= 0 refuses both a missing '=' (-1) and an empty identifier, and eq at the end
        // refuses an empty user name. Only the first '=' splits, so "A=B=C" registers A for the
        // user "B=C"; whether that user exists is checked later by start().
        if (eq <= 0 || eq == r.size() - 1) {
            std::fprintf(stderr, "--register-device needs <id>=<demo user>\n");
            return 2;
        }
        o.registrations.append({r.left(eq), r.mid(eq + 1)});
    }

    // Opens the store directly, without a Distributor: no seeding, no permission changes and no
    // servers.
    if (parser.isSet(showOutbox)) {
        const QString file = !o.store.isEmpty()
                                 ? o.store
                                 : QDir(o.dataFolder).filePath(distributor::Distributor::storeFileName(o.size));
        // A file store that was never created is reported instead of opened; a server address is
        // opened as given.
        if (o.store.isEmpty() && !QFileInfo::exists(file)) {
            std::fprintf(stderr, "No store at %s: start the distributor first.\n", qPrintable(file));
            return 1;
        }
        try {
            distributor::Store store(file);
            std::fprintf(stdout, "%s", qPrintable(distributor::outboxText(store, 50)));
        } catch (const distributor::Refusal &e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
            return 1;
        }
        return 0;
    }

    // Flushed so that whoever watches the output sees this before a long seeding of a large
    // catalogue; the timer below also counts the seeding.
    std::fprintf(stdout, "Varko distributor: preparing %s\n", qPrintable(o.dataFolder));
    std::fflush(stdout);
    QElapsedTimer started;
    started.start();
    distributor::Distributor d(o);
    QString error;
    // On failure, the Distributor's destructor stops whatever start() had already begun.
    if (!d.start(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    for (const QString &warning : d.warnings())
        std::fprintf(stderr, "%s\n", qPrintable(warning));
    // From here a stop signal ends app.exec().
    distributor::quitOnStopSignals(app);
    // the demo users and their passwords are in --help, not in the output
    std::fprintf(stdout,
                 "Application server on %s:%u (TLS), web server on http://%s:%u/ and https://%s:%u/ "
                 "(ready in %.2f s)\nStore: %s\nCertificate: %s\n"
                 "Mails and requests sent from the program: %s --data %s --show-outbox\n",
                 qPrintable(o.listen.toString()), d.port(), qPrintable(o.listen.toString()), d.webPort(),
                 qPrintable(o.listen.toString()), d.webTlsPort(), started.elapsed() / 1000.0,
                 qPrintable(d.storeFile()), qPrintable(d.certificateFile()),
                 qPrintable(QCoreApplication::applicationFilePath()), qPrintable(o.dataFolder));
    std::fflush(stdout);
    const int code = app.exec();
    // SIGTERM or SIGINT: requests already received are answered, then the store is closed
    std::fprintf(stdout, "Stopping...\n");
    std::fflush(stdout);
    // The explicit stop comes before "Stopped." is printed; the destructor's later stop() finds
    // both threads finished and does nothing more to them.
    d.stop();
    std::fprintf(stdout, "Stopped.\n");
    std::fflush(stdout);
    return code;
}
