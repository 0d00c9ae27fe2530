#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace distributor {

class Store;

// Small: 1 500 stocks; Large: 200 000; Huge: 1 000 000 (the search's
// speed at a big distributor's catalogue).
enum class DataSize { Small, Large, Huge };

// "small", "large", "huge"; an empty text for anything else
QString dataSizeName(DataSize size);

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

// The search words of a stock (STOK.ARAMA, see searchWordLine): the words
// of its texts (name, brand, model), and each code and OEM number both as
// written and without its separators, so that "0 986 452 041", "0986" and
// "0986452041" all find it.
QString stockSearchWords(const QStringList &texts, const QStringList &codes);

// Creates the tables and fills them with the deterministic demo data, all
// in one transaction: a store is either seeded completely or not at all.
void seedStore(Store &store, DataSize size);

} // namespace distributor
