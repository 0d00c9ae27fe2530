#pragma once

#include "miktarhesabi.h"
#include "quickorderlist.h"
#include "quickorderresolve.h"

#include <QDialog>
#include <QHash>
#include <QSet>
#include <QTimer>

class BasketActions;
class PageHost;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class Session;

// "Hızlı Sipariş": the user pastes or types a list of codes and
// quantities; each code is searched in the background as the stock list
// searches, and the table shows line by line the stock found, the
// candidates to choose from, or "bulunamadı", with the price the dealer
// pays. "Sepete Ekle" puts the lines that are ready into the basket with
// the quantity dialog's calls and rules; what did not go in stays in the
// list with its reason.
class QuickOrderWindow : public QDialog
{
    Q_OBJECT

public:
    // the table's columns
    enum Column { LineColumn, CodeColumn, QuantityColumn, StateColumn, StockColumn, NameColumn, BrandColumn,
                  NetPriceColumn, PriceWithVatColumn, AmountColumn, ColumnCount };

    QuickOrderWindow(Session &session, BasketActions &basket, QWidget *owner);

    // as a paste: read and searched at once
    void setListText(const QString &text);
    QString listText() const;

    const QList<QuickOrderLine> &lines() const { return m_lines; }
    // a search or a package quantity is still awaited
    bool isWorking() const;
    // the stock a line will be ordered as; null until it is known
    const StockChoice *stockOf(int line) const;
    // the quantity that goes into the basket: rounded up to whole packages
    int orderQuantity(int line) const;
    // chooses candidate `candidate` (0-based) of an ambiguous line, as the
    // line's list does
    void chooseCandidate(int line, int candidate);
    // "Sepete Ekle"
    void addToBasket();

    QPlainTextEdit *listEdit() const { return m_list; }
    QTableWidget *table() const { return m_table; }
    QPushButton *addButton() const { return m_add; }
    QLabel *summaryLabel() const { return m_summary; }

signals:
    // the last awaited search or package quantity arrived
    void settled();
    // "Sepete Ekle" finished: the basket was reloaded if anything went in
    void addFinished();

private:
    struct CodeState
    {
        CodeResolution resolution;
        bool searching = true;
        int chosen = -1;  // the chosen candidate of an ambiguous code
        QString refusal;  // why the last add did not take it
        mutable QStringList candidateTexts; // the candidates as their list shows them
    };
    // one basket call for one stock: the lines it stands for
    struct BasketCall
    {
        BasketLine line;
        int sirano = 0; // a change of this basket line; 0 adds
        QList<int> lines;
        int quantity = 0;
    };

    void reparse();
    void startSearches();
    void searchAnswered(const QStringList &codes, const QList<CodeResolution> &answers,
                        const QHash<int, int> &packages, const QString &failure);
    void askPackageQuantity(int stokno);
    void retryFailedSearches();
    void rebuildTable();
    void showLine(int line);
    void showCode(const QString &key);
    void updateSummary();
    static QStringList candidateTexts(const CodeState &s);
    // the quantity dialog's figures for a quantity of a stock, computed once
    const MiktarSonucu &figuresOf(const StockChoice &stock, int quantity) const;
    void settleIfDone();
    QString stateText(int line, QColor &colour) const;
    // the lines that go in now, one call per stock; lines over the limit
    // are refused on the spot
    QList<BasketCall> basketCalls();
    void removeAddedLines(const QSet<int> &added);
    CodeState *stateOf(int line);
    const CodeState *stateOf(int line) const;

    Session &m_session;
    BasketActions &m_basket;
    QPlainTextEdit *m_list = nullptr;
    QTableWidget *m_table = nullptr;
    QLabel *m_summary = nullptr;
    QLabel *m_total = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_retry = nullptr;
    QTimer m_reparse;
    QTimer m_summaryDue;

    QList<QuickOrderLine> m_lines;
    QStringList m_keys; // codeKey of each line's code
    QHash<QString, CodeState> m_codes; // by codeKey
    QHash<int, int> m_packages;        // package quantity by stock number
    QHash<int, QString> m_packageNotes; // why a stock counts in single pieces
    QSet<int> m_packagesAsked;
    mutable QHash<quint64, MiktarSonucu> m_figures; // by stock number and quantity
    QStringList m_queue; // codes waiting for a search
    int m_searchesRunning = 0;
    QString m_lastResult; // what the last "Sepete Ekle" did
};

// The window for the host's "Hızlı Sipariş" requests (the general menu,
// Ctrl+V on the stock list); when everything went into the basket, the
// basket page is shown.
void installQuickOrder(PageHost &host, BasketActions &basket);
