#pragma once

// A benchmark keeps its seeded store between runs, in its build folder; a
// store an older build made (another schema version) is made anew.
#include "distributor/distributor.h"
#include "distributor/store.h"

#include <QDir>
#include <QFile>

inline void dropStaleStore(const distributor::DistributorOptions &o)
{
    const QString file = QDir(o.dataFolder).filePath(distributor::Distributor::storeFileName(o.size));
    bool stale = false;
    if (QFile::exists(file)) {
        distributor::Store old(file);
        stale = old.schemaVersion() != distributor::Store::kSchemaVersion;
    }
    if (stale) {
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(file + QLatin1String(suffix));
    }
}
