#pragma once

#include "distributor/service.h"
#include "wire/rpcserver.h"

// The demo dealer's connection as the server sees it once the opening
// exchange proved him: for benchmarks that call the service directly.
inline wire::Caller demoDealerCaller(distributor::Service &service)
{
    wire::Caller caller;
    caller.opened = true;
    caller.device = QStringLiteral("VARKO-DEMO-BAYI");
    service.opening({caller.device, QStringLiteral("BAYI"), QStringLiteral("1234")}, caller);
    return caller;
}
