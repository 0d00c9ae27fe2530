#pragma once

#include "wire/methodcatalogue.h"
#include "wire/message.h"

// The request of a catalogued method from its input values in declared
// order, as the program's proxy sends it: for benchmarks that talk to a
// distributor over the wire.
inline wire::Request makeRequest(const QString &method, const QList<wire::Value> &inputs)
{
    const wire::MethodSpec *spec = wire::findMethod(wire::kCommandPrefix + method);
    if (!spec)
        qFatal("no such method %s", qPrintable(method));
    return spec->request(inputs);
}
