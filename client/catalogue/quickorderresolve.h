#pragma once

#include "basketcalls.h"

#include <QList>
#include <QString>

namespace wire {
class Table;
}

// A stock the quick order may put into the basket: what the window shows
// of it, and the line the basket's add would send for it.
struct StockChoice
{
    BasketLine line; // quantity still 0
    QString marka;
    QString model;
    double netFiyat = 0; // the net unit price the server computed, before VAT
    double kdvDahil = 0; // the same with VAT
    int durum = -1;

    // row `row` of a stock search's answer, priced as the quantity dialog
    // prices it unchanged: the list price FIYAT and the rates IND1–IND4
    static StockChoice fromRow(const wire::Table &stocks, int row);
};

// What the search made of one code.
struct CodeResolution
{
    enum State {
        Found,     // one stock
        Ambiguous, // several: the user chooses
        NotFound,
        Failed, // the search could not be made; error says why
    };
    State state = NotFound;
    QList<StockChoice> stocks; // Found: the one; Ambiguous: the candidates
    int matches = 0;           // rows the search answered
    bool exact = false;        // found by one of the stocks' codes
    QString error;
};

// the candidates a line offers at most; a broader search names its count
inline constexpr int kQuickOrderMaxCandidates = 50;

// The stock a code names in a search's answer. A stock whose barcode, OEM
// number, manufacturer's or finish code is the code (compared by codeKey,
// so separators and Turkish letters do not matter) is the one; several
// such stocks are candidates. Without such a stock, a single answered row
// is the one, several rows are candidates (the first
// kQuickOrderMaxCandidates), and none is "not found".
CodeResolution resolveCode(const QString &code, const wire::Table &stocks);
