#pragma once

// The program's windows in a benchmark's process, pointed at a distributor
// running in the same process: its addresses and certificate in the
// environment the program reads, the demo dealer's workstation, and the
// dialogs printed instead of waiting for a click.
#include "client/app/messages.h"
#include "client/app/process.h"
#include "distributor/distributor.h"

#include <QByteArray>
#include <QFile>
#include <QMessageBox>

#include <cstdio>

inline void pointProgramAt(const distributor::Distributor &server)
{
    qputenv("VARKO_SUNUCU", "127.0.0.1:" + QByteArray::number(server.port()));
    qputenv("VARKO_WEB", "http://127.0.0.1:" + QByteArray::number(server.webPort()) + '/');
    qputenv("VARKO_IP_SERVISI", "http://127.0.0.1:" + QByteArray::number(server.webPort()) + "/ip");
    qputenv("VARKO_CIHAZ_KIMLIGI", "VARKO-DEMO-BAYI");
    qputenv("VARKO_SUNUCU_SERTIFIKASI", QFile::encodeName(server.certificateFile()));
    messages::setRunner([](QMessageBox &, const messages::Shown &s) {
        std::fprintf(stderr, "dialog: %s\n", qPrintable(s.text));
        return int(mrOk);
    });
    process::setEnder([](int code) { std::fprintf(stderr, "process end %d\n", code); });
}

