#pragma once

// A benchmark keeps its seeded store between runs, in its build folder; a
// store an older build made (another schema version, or a search index
// defined otherwise, which would time another index) is made anew.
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
        const QStringList &index = old.dialect().searchIndexBuild;
        if (!stale && !index.isEmpty()) {
            distributor::Query q(old.database(), QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'STOKARA'"));
            q.exec();
            stale = !q.next() || q.text(0) != index.first();
        }
    }
    if (stale) {
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(file + QLatin1String(suffix));
    }
}
