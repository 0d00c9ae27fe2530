#pragma once

#include <QList>
#include <QString>

// Reading a pasted order list: a workshop's note, a spreadsheet column, an
// e-mail ("BRE000003 x4, 0 986 424 797 2 adet, FIL000082").

// One item of the list: a code and how many of it.
struct QuickOrderLine
{
    int sourceLine = 0; // 0-based line of the text it came from
    QString text;       // the piece of that line it was read from, trimmed
    QString code;       // as typed, separators kept
    int quantity = 1;
    bool quantityGiven = false;
    QString problem; // why it cannot be ordered as it stands; empty when it can
};

inline constexpr int kQuickOrderMaxQuantity = 10000; // the quantity dialog's limit

// Splits the text into items. A line holds one or more pieces, parted by a
// tab, a semicolon, a comma (not one between two digits) or a run of two or
// more blanks. A piece is a code with its quantity before or after it
// ("x4", "4 x", "4 adet", "4 ad.", "*4"), a quantity alone, which belongs
// to the code before it on the line (or the first code after it), or a
// text without digits (a description, a greeting, a header), which is
// passed over. A code holds at least one digit: barcodes, OEM numbers and
// manufacturers' codes all do. A bare number next to a code with a single
// blank is part of the code ("0 986 424 797"). Without a quantity the item
// asks for 1.
QList<QuickOrderLine> parseQuickOrder(const QString &text);

// The form in which codes are compared: Turkish letters folded to their
// plain capitals (ı, i, İ → I; ş → S; ğ → G; ü → U; ö → O; ç → C), and
// everything but letters and digits removed ("0 986-424.797" → "0986424797").
QString codeKey(QStringView code);
