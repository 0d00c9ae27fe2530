#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace distributor {

class Store;

enum class DataSize { Small, Large };

// The demo sign-ins. Each device identifier is registered for its user;
// any other identifier is unknown to the distributor.
struct DemoUser
{
    QString device;
    QString name;     // FADI, the user name typed at sign-in
    QString password; // typed at sign-in; the store keeps only its hash
    int type;         // FMusteriTipi
    QString role;     // what the user shows, for the help text
};
const QList<DemoUser> &demoUsers();
// the demo passwords as the store keeps them, in the order of demoUsers()
const QStringList &demoPasswordHashes();
// the help text's table of demo users, one line each
QString demoUsersText();

int stockCountFor(DataSize size);

// Creates the tables and fills them with the deterministic demo data, all
// in one transaction: a store is either seeded completely or not at all.
void seedStore(Store &store, DataSize size);

} // namespace distributor
