/*
 * Turns a typed or pasted list of codes and quantities into basket lines. Each edit restarts a 400
 * ms timer. `reparse` then reads the list into lines, keys each line by `codeKey` and queues every
 * key not yet known. `startSearches` runs up to three server calls of up to eight codes each, and
 * their answers land in `m_codes`, shared by every line with the same key, plus the package
 * quantities in `m_packages`. Table rows are redrawn per code, summaries are merged through a
 * zero-delay timer, and `settled` fires once nothing is awaited. `addToBasket` groups ready lines
 * by stock, sends them in one blocking call, stores refusals per code, strips the added lines from
 * the text and reads it again.
 */
#include "quickorderwindow.h"

#include "basketactions.h"
#include "miktarhesabi.h"

#include "client/app/errorreport.h"
#include "client/app/helpers.h"
#include "client/app/pagehost.h"
#include "client/app/session.h"
#include "client/widgets/dataset.h"
#include "client/widgets/style.h"
#include "wire/decimal.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// searches in flight at once, and codes per search call: the window keeps
// answering, the distributor is not flooded, and a long list shows its
// first answers early
constexpr int kParallelSearches = 3;
// With three calls in flight, at most 24 codes are being searched at any moment.
constexpr int kCodesPerCall = 8;
// Each keystroke restarts the timer, so the list is read again only 400 ms after the last change.
constexpr int kReparseDelayMs = 400;

// Shown on a line whose add or change call returned anything but 1.
const QString kNotAccepted = u"Sunucu satırı kabul etmedi."_s;

QString money(double v)
{
    // Every price in the table, the candidate lists and the total goes through this one format.
    return wire::formatFloat(v, kParaBicimi, QLocale());
}

// What one search call brings back: an answer per code, and the package
// quantity of every stock found.
struct SearchAnswer
{
    QList<CodeResolution> answers;
    // Filled only for codes that resolved to exactly one stock; a chosen candidate's quantity is
    // asked later through `askPackageQuantity`.
    QHash<int, int> packages;
    // Holds only stocks whose package request threw; their entry in `packages` is 1.
    QHash<int, QString> packageNotes;
};

// Pool thread. The stock list's search with the code as typed; a code
// typed with other separators than the stock's ("BRE-000003") is looked
// for once more with its letters and digits run together.
CodeResolution searchCode(TServerMethods1Client &proxy, const wire::TSonucBilgisi &bilgi, const QString &code)
{
    try {
        // `resolveCode` judges the server's result against the code as typed, so the second search
        // below is still compared with the typed text.
        CodeResolution r = resolveCode(code, proxy.StokAraGetirBelvo(code, bilgi));
        const QString joined = codeKey(code);
        // Runs only when `codeKey` dropped characters from the code and left something to search
        // for, and the first answer was not exact.
        if (!r.exact && joined.size() != code.size() && !joined.isEmpty()) {
            CodeResolution again = resolveCode(code, proxy.StokAraGetirBelvo(joined, bilgi));
            // The joined search replaces the first answer only if it is exact or the first found
            // nothing, so inexact matches from the typed form are kept over inexact ones from the
            // joined form.
            if (again.exact || r.matches == 0)
                r = std::move(again);
        }
        return r;
    } catch (...) {
        // this code's line shows why; the others go on
        CodeResolution failed;
        failed.state = CodeResolution::Failed;
        failed.error = errorreport::textOf(std::current_exception());
        return failed;
    }
}

// Pool thread. The quantity dialog's rule: a failed request counts the
// stock in single pieces; the line says so.
void askPackage(TServerMethods1Client &proxy, int stokno, SearchAnswer &out)
{
    try {
        // Goes through `GecerliKoliAdet` as `askPackageQuantity` does, so both paths store the
        // package quantity the same way.
        out.packages.insert(stokno, GecerliKoliAdet(proxy.EnVer(stokno)));
    } catch (...) {
        out.packages.insert(stokno, 1);
        out.packageNotes.insert(stokno, errorreport::textOf(std::current_exception()));
    }
}

// the add: the retry boxes when the server cannot be reached, and each
// line's own failure in the table rather than in a box
CallOptions addOptions()
{
    // The retries still apply to the whole call; only the per-line failure box is turned off,
    // since `addToBasket` writes each refusal into its line.
    CallOptions options = CallOptions::withRetries();
    options.reportFailure = false;
    return options;
}

QTableWidgetItem *cell(const QString &text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    // The item has no owner until `setItem` hands it to the table.
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(align);
    return item;
}

} // namespace

QuickOrderWindow::QuickOrderWindow(Session &session, BasketActions &basket, QWidget *owner)
    : QDialog(owner)
    , m_session(session)
    , m_basket(basket)
{
    setObjectName(u"hizlisiparis"_s);
    setWindowTitle(u"Hızlı Sipariş"_s);
    setFont(style::tahoma(13));
    resize(1180, 640);
    auto *column = new QVBoxLayout(this);

    // the list above, its lines as found below
    auto *splitter = new QSplitter(Qt::Vertical, this);
    auto *top = new QWidget(splitter);
    auto *topColumn = new QVBoxLayout(top);
    topColumn->setContentsMargins(0, 0, 0, 0);
    auto *hint = new QLabel(u"Her satıra bir kod (barkod, OEM no, üretici kodu); miktarı önünde ya da arkasında:"
                            u" \"x4\", \"4 adet\", \"4 ad.\" ya da yan sütunda."_s,
                            top);
    hint->setWordWrap(true);
    topColumn->addWidget(hint);
    m_list = new QPlainTextEdit(top);
    m_list->setObjectName(u"liste"_s);
    m_list->setFont(style::courier(13));
    m_list->setPlaceholderText(u"BRE000003 x4\n0 986 424 797  2 adet\nFIL000082"_s);
    m_list->setLineWrapMode(QPlainTextEdit::NoWrap);
    topColumn->addWidget(m_list, 1);

    m_table = new QTableWidget(0, ColumnCount, splitter);
    m_table->setObjectName(u"satirlar"_s);
    m_table->setHorizontalHeaderLabels({u"Satır"_s, u"Kod"_s, u"Miktar"_s, u"Durum"_s, u"Stok Kodu"_s,
                                        u"Açıklama"_s, u"Marka"_s, u"Net Fiyat"_s, u"KDV Dahil"_s, u"Tutar"_s});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setAlternatingRowColors(true);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(26);
    QHeaderView *header = m_table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    header->setMinimumSectionSize(40);
    // The name column has width 0 here because it stretches to fill the rest.
    const int widths[ColumnCount] = {44, 130, 72, 170, 120, 0, 90, 84, 84, 96};
    for (int c = 0; c < ColumnCount; ++c) {
        if (widths[c] > 0)
            m_table->setColumnWidth(c, widths[c]);
    }
    splitter->addWidget(top);
    splitter->addWidget(m_table);
    // Only the table grows when the dialog is resized; the list keeps its height.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({170, 400});
    column->addWidget(splitter, 1);

    m_summary = new QLabel(this);
    m_summary->setObjectName(u"ozet"_s);
    m_summary->setWordWrap(true);
    m_summary->setTextFormat(Qt::PlainText);
    column->addWidget(m_summary);
    auto *bottom = new QHBoxLayout;
    m_total = new QLabel(this);
    m_total->setObjectName(u"toplam"_s);
    m_total->setFont(style::tahoma(14, true));
    bottom->addWidget(m_total, 1);
    m_retry = new QPushButton(u"Yeniden Ara"_s, this);
    m_retry->setObjectName(u"yenidenAra"_s);
    m_retry->hide();
    m_add = new QPushButton(u"Sepete Ekle"_s, this);
    m_add->setObjectName(u"sepeteEkle"_s);
    auto *close = new QPushButton(u"Kapat"_s, this);
    close->setObjectName(u"kapat"_s);
    for (QPushButton *b : {m_retry, m_add, close}) {
        // Enter belongs to the list, never to a default button
        b->setAutoDefault(false);
        b->setMinimumSize(120, 36);
        bottom->addWidget(b);
    }
    m_add->setFont(style::tahoma(14, true));
    column->addLayout(bottom);

    // answers arriving together make one summary
    m_summaryDue.setSingleShot(true);
    m_summaryDue.setInterval(0);
    // Every `searchAnswered` in the same event-loop pass restarts this zero-delay timer, so a
    // burst of answers costs one summary and one `settled` check.
    connect(&m_summaryDue, &QTimer::timeout, this, [this] {
        updateSummary();
        settleIfDone();
    });
    m_reparse.setSingleShot(true);
    m_reparse.setInterval(kReparseDelayMs);
    connect(&m_reparse, &QTimer::timeout, this, [this] {
        // an edited list is a new request: the last add's refusals are old
        for (CodeState &s : m_codes)
            s.refusal.clear();
        reparse();
    });
    // `start()` restarts a running timer, so continuous typing keeps postponing the read.
    connect(m_list, &QPlainTextEdit::textChanged, &m_reparse, qOverload<>(&QTimer::start));
    connect(m_add, &QPushButton::clicked, this, &QuickOrderWindow::addToBasket);
    connect(m_retry, &QPushButton::clicked, this, &QuickOrderWindow::retryFailedSearches);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    m_list->setFocus();
    // With no lines yet, the summary reads "Listede okunacak kod yok." and the add button starts
    // disabled.
    updateSummary();
}

void QuickOrderWindow::setListText(const QString &text)
{
    {
        // The blocker keeps `textChanged` from arming the delayed read. The timer is then stopped
        // in case earlier typing armed it, and the list is read at once.
        const QSignalBlocker quiet(m_list);
        m_list->setPlainText(text);
    }
    m_reparse.stop();
    reparse();
}

QString QuickOrderWindow::listText() const
{
    return m_list->toPlainText();
}

bool QuickOrderWindow::isWorking() const
{
    // Armed timers count as work, because each will lead to a new read or a new summary.
    if (m_searchesRunning > 0 || !m_queue.isEmpty() || m_reparse.isActive() || m_summaryDue.isActive())
        return true;
    // A line whose stock is known but whose package quantity is not yet in is still awaited.
    for (int i = 0; i < m_lines.size(); ++i) {
        const StockChoice *stock = stockOf(i);
        if (stock && !m_packages.contains(stock->line.stokno))
            return true;
    }
    return false;
}

QuickOrderWindow::CodeState *QuickOrderWindow::stateOf(int line)
{
    // Lines with an empty key return null, because `reparse` never inserts an empty key into
    // `m_codes`.
    auto it = m_codes.find(m_keys.at(line));
    return it == m_codes.end() ? nullptr : &*it;
}

const QuickOrderWindow::CodeState *QuickOrderWindow::stateOf(int line) const
{
    auto it = m_codes.constFind(m_keys.at(line));
    return it == m_codes.constEnd() ? nullptr : &*it;
}

const StockChoice *QuickOrderWindow::stockOf(int line) const
{
    const CodeState *s = stateOf(line);
    // While a retry is running, the previous failed resolution is hidden.
    if (!s || s->searching)
        return nullptr;
    const CodeResolution &r = s->resolution;
    if (r.state == CodeResolution::Found)
        return &r.stocks.first();
    // An ambiguous code gives a stock only after a choice within range; `chooseCandidate` stores
    // -1 for anything else.
    if (r.state == CodeResolution::Ambiguous && s->chosen >= 0 && s->chosen < r.stocks.size())
        return &r.stocks.at(s->chosen);
    return nullptr;
}

int QuickOrderWindow::orderQuantity(int line) const
{
    const QuickOrderLine &l = m_lines.at(line);
    const StockChoice *stock = stockOf(line);
    if (!stock)
        return l.quantity;
    // rounded up to whole packages, as "Sipariş ekle" rounds
    return KoliyeYuvarla(l.quantity, m_packages.value(stock->line.stokno, 1));
}

void QuickOrderWindow::reparse()
{
    // `m_codes` survives across reads, so codes already answered, with their choices and refusals,
    // are not searched again. A key that appears on several lines is queued once, with the code
    // text of its first line.
    m_lines = parseQuickOrder(m_list->toPlainText());
    m_keys.clear();
    for (const QuickOrderLine &l : std::as_const(m_lines)) {
        const QString key = codeKey(l.code);
        m_keys << key;
        if (key.isEmpty() || m_codes.contains(key))
            continue;
        m_codes.insert(key, CodeState());
        m_queue << l.code;
    }
    // Rows must exist before searches start, because their answers redraw rows. If every code is
    // already known, `settleIfDone` can fire `settled` right here.
    rebuildTable();
    startSearches();
    updateSummary();
    settleIfDone();
}

void QuickOrderWindow::startSearches()
{
    // For example, 30 queued codes start calls of 8, 8 and 8, and the remaining 6 wait until
    // `searchAnswered` frees a slot and calls back in here.
    while (m_searchesRunning < kParallelSearches && !m_queue.isEmpty()) {
        const QStringList codes = m_queue.mid(0, kCodesPerCall);
        m_queue.remove(0, codes.size());
        ++m_searchesRunning;
        m_session.call(
            this,
            [codes](TServerMethods1Client &proxy, const wire::TSonucBilgisi &bilgi) {
                SearchAnswer out;
                for (const QString &code : codes) {
                    CodeResolution r = searchCode(proxy, bilgi, code);
                    if (r.state == CodeResolution::Found)
                        askPackage(proxy, r.stocks.first().line.stokno, out);
                    out.answers << std::move(r);
                }
                return out;
            },
            [this, codes](Reply<SearchAnswer> reply) {
                // The count drops before `searchAnswered`, so its `startSearches` can reuse the
                // freed slot.
                --m_searchesRunning;
                if (reply.ok()) {
                    const SearchAnswer &a = reply.value();
                    for (auto it = a.packageNotes.begin(); it != a.packageNotes.end(); ++it)
                        m_packageNotes.insert(it.key(), it.value());
                    searchAnswered(codes, a.answers, a.packages, QString());
                } else {
                    // When the whole call failed, the empty answer list makes every code of the
                    // batch Failed with the call's error.
                    searchAnswered(codes, {}, {}, reply.error());
                }
            },
            // one attempt, nothing shown: each line says what became of it
            CallOptions::once().quiet());
    }
}

void QuickOrderWindow::searchAnswered(const QStringList &codes, const QList<CodeResolution> &answers,
                                      const QHash<int, int> &packages, const QString &failure)
{
    // Packages are merged before any row is drawn, so found lines show prices instead of "Koli
    // adedi soruluyor…".
    for (auto it = packages.begin(); it != packages.end(); ++it)
        m_packages.insert(it.key(), it.value());
    for (int i = 0; i < codes.size(); ++i) {
        const QString key = codeKey(codes[i]);
        CodeState &s = m_codes[key];
        s.searching = false;
        // The resolution is replaced, so the cached combo texts of the old candidates are dropped.
        s.candidateTexts.clear();
        if (i < answers.size()) {
            s.resolution = answers[i];
        } else {
            s.resolution = CodeResolution();
            s.resolution.state = CodeResolution::Failed;
            s.resolution.error = failure;
        }
        showCode(key);
    }
    startSearches();
    m_summaryDue.start();
}

void QuickOrderWindow::askPackageQuantity(int stokno)
{
    // This skips stocks whose quantity is known or whose request is already in flight; the set is
    // never cleared.
    if (m_packages.contains(stokno) || m_packagesAsked.contains(stokno))
        return;
    m_packagesAsked.insert(stokno);
    m_session.call(
        this, [stokno](TServerMethods1Client &proxy) { return proxy.EnVer(stokno); },
        [this, stokno](Reply<int> koli) {
            // the quantity dialog's rule: no answer counts single pieces
            m_packages.insert(stokno, GecerliKoliAdet(koli.valueOr(1)));
            if (!koli.ok())
                m_packageNotes.insert(stokno, koli.error());
            // Every line ordered as this stock gets its price and state redrawn now that the
            // rounding is known.
            for (int i = 0; i < m_lines.size(); ++i) {
                const StockChoice *stock = stockOf(i);
                if (stock && stock->line.stokno == stokno)
                    showLine(i);
            }
            m_summaryDue.start();
        },
        CallOptions::once().quiet());
}

void QuickOrderWindow::chooseCandidate(int line, int candidate)
{
    CodeState *s = stateOf(line);
    if (!s || s->resolution.state != CodeResolution::Ambiguous)
        return;
    // Combo index 0 is the placeholder, so its `index - 1` of -1, like any out-of-range value,
    // clears the choice.
    s->chosen = candidate >= 0 && candidate < s->resolution.stocks.size() ? candidate : -1;
    // A candidate's package quantity is asked only once it is chosen, since the search asked only
    // for single-stock codes.
    if (const StockChoice *stock = stockOf(line))
        askPackageQuantity(stock->line.stokno);
    // All lines sharing the key show the same choice, so all of them are redrawn.
    showCode(m_keys.at(line));
    updateSummary();
}

void QuickOrderWindow::retryFailedSearches()
{
    for (auto it = m_codes.begin(); it != m_codes.end(); ++it) {
        if (it->searching || it->resolution.state != CodeResolution::Failed)
            continue;
        // Marking the code as searching makes `stockOf` return null and its lines show "Aranıyor…"
        // until the new answer comes.
        it->searching = true;
        // The search is sent with the code text of the first line carrying this key.
        const qsizetype line = m_keys.indexOf(it.key());
        if (line >= 0)
            m_queue << m_lines.at(line).code;
    }
    for (int i = 0; i < m_lines.size(); ++i)
        showLine(i);
    startSearches();
    updateSummary();
}

void QuickOrderWindow::rebuildTable()
{
    // Updates are held off so the whole table is filled with one repaint instead of one per cell.
    m_table->setUpdatesEnabled(false);
    // no row keeps a candidate list of the list read before
    m_table->setRowCount(0);
    m_table->setRowCount(int(m_lines.size()));
    for (int i = 0; i < m_lines.size(); ++i)
        showLine(i);
    m_table->setUpdatesEnabled(true);
}

void QuickOrderWindow::showCode(const QString &key)
{
    for (int i = 0; i < m_lines.size(); ++i) {
        if (m_keys.at(i) == key)
            showLine(i);
    }
}

// Checks run in a fixed order: parse problem, then no code, last refusal, searching, failed or not
// found or awaiting a choice, package pending, over the limit, and finally ready. `colour` is set
// to match whichever text is returned.
QString QuickOrderWindow::stateText(int line, QColor &colour) const
{
    const QuickOrderLine &l = m_lines.at(line);
    colour = style::kMissingText;
    if (!l.problem.isEmpty())
        return l.problem;
    const CodeState *s = stateOf(line);
    if (!s)
        return QString();
    if (!s->refusal.isEmpty())
        return u"Eklenemedi: "_s + s->refusal;
    colour = style::kPendingText;
    if (s->searching)
        return u"Aranıyor…"_s;
    const CodeResolution &r = s->resolution;
    colour = style::kMissingText;
    switch (r.state) {
    case CodeResolution::Failed: return u"Aranamadı: "_s + r.error;
    case CodeResolution::NotFound: return u"bulunamadı"_s;
    case CodeResolution::Ambiguous:
        if (s->chosen < 0) {
            colour = style::kChoiceText;
            return u"%1 aday: seçiniz"_s.arg(r.matches);
        }
        break;
    case CodeResolution::Found: break;
    }
    // Only a single found stock or a chosen candidate gets this far.
    const StockChoice *stock = stockOf(line);
    const int stokno = stock->line.stokno;
    if (!m_packages.contains(stokno)) {
        colour = style::kPendingText;
        return u"Koli adedi soruluyor…"_s;
    }
    // the stock's lines go in as one: the sum of their quantities
    int total = 0;
    for (int i = 0; i < m_lines.size(); ++i) {
        const StockChoice *other = stockOf(i);
        if (other && other->line.stokno == stokno && m_lines.at(i).problem.isEmpty())
            total += orderQuantity(i);
    }
    if (total > kQuickOrderMaxQuantity)
        return u"Miktar en fazla %1 olabilir (bu stokta toplam %2)."_s.arg(kQuickOrderMaxQuantity).arg(total);
    colour = style::kFoundText;
    QString text = r.state == CodeResolution::Found ? u"Bulundu"_s : u"Seçildi"_s;
    const widgets::DataSet &sepet = m_basket.sepetVerisi();
    // The basket is consulted only when its data set is active. The text gives the basket's
    // current quantity and the total the list will set, since `basketCalls` turns such a stock
    // into a change.
    const int inBasket = sepet.isActive() ? sepet.locate(u"STOKNO", stokno) : -1;
    if (inBasket >= 0)
        text = u"Sepette %1 var; %2 olacak"_s.arg(sepet.displayText(inBasket, u"MIKTAR")).arg(total);
    if (m_packageNotes.contains(stokno))
        text += u" (koli adedi alınamadı, tek adet sayıldı)"_s;
    return text;
}

void QuickOrderWindow::showLine(int line)
{
    // Rows beyond the table's count are ignored.
    if (line >= m_table->rowCount())
        return;
    const QuickOrderLine &l = m_lines.at(line);
    const StockChoice *stock = stockOf(line);
    const CodeState *s = stateOf(line);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;

    m_table->setItem(line, LineColumn, cell(QString::number(l.sourceLine + 1), right));
    m_table->setItem(line, CodeColumn, cell(l.code));
    // A line with a parse problem shows no quantity and, below, no prices.
    QString quantity = l.problem.isEmpty() ? QString::number(l.quantity) : QString();
    const int ordered = orderQuantity(line);
    QTableWidgetItem *quantityCell = cell(quantity, right);
    // When package rounding changed the quantity, the cell shows both values, for example "5 → 8",
    // with the package quantity in the tooltip.
    if (stock && l.problem.isEmpty() && ordered != l.quantity) {
        quantityCell->setText(u"%1 → %2"_s.arg(l.quantity).arg(ordered));
        quantityCell->setToolTip(
            u"Koli adedi %1: miktar koliye tamamlandı."_s.arg(m_packages.value(stock->line.stokno)));
    }
    m_table->setItem(line, QuantityColumn, quantityCell);
    QColor colour;
    QTableWidgetItem *state = cell(stateText(line, colour));
    state->setForeground(colour);
    state->setToolTip(state->text());
    m_table->setItem(line, StateColumn, state);

    // several candidates: the line's own list to choose from
    const bool choosing = s && !s->searching && s->resolution.state == CodeResolution::Ambiguous;
    QWidget *chooser = m_table->cellWidget(line, StockColumn);
    if (choosing && !chooser) {
        auto *box = new QComboBox(m_table);
        box->addItems(candidateTexts(*s));
        box->setCurrentIndex(s->chosen + 1);
        // the candidates' codes and names readable, wider than the cell
        box->view()->setMinimumWidth(560);
        // The search returned fewer stocks than it matched, so the tooltip says only the first
        // ones are listed.
        if (s->resolution.matches > s->resolution.stocks.size())
            box->setToolTip(u"%1 sonucun ilk %2 tanesi listede; kodu daraltarak yeniden arayabilirsiniz."_s
                                .arg(s->resolution.matches)
                                .arg(s->resolution.stocks.size()));
        connect(box, &QComboBox::activated, this, [this, box](int index) {
            // rows move when the list is read again: find the box's row now
            for (int row = 0; row < m_table->rowCount(); ++row) {
                if (m_table->cellWidget(row, StockColumn) == box)
                    chooseCandidate(row, index - 1);
            }
        });
        m_table->setCellWidget(line, StockColumn, box);
    } else if (choosing) {
        static_cast<QComboBox *>(chooser)->setCurrentIndex(s->chosen + 1);
    } else if (chooser) {
        m_table->removeCellWidget(line, StockColumn);
    }
    // While the combo covers the cell, the item underneath stays empty.
    m_table->setItem(line, StockColumn, cell(stock && !choosing ? stock->line.barkod : QString()));
    m_table->setItem(line, NameColumn, cell(stock ? stock->line.stokadi : QString()));
    m_table->setItem(line, BrandColumn, cell(stock ? stock->marka : QString()));

    QString net, withVat, amount;
    if (stock && l.problem.isEmpty()) {
        // Prices are computed for the rounded quantity, not the typed one.
        const MiktarSonucu &figures = figuresOf(*stock, ordered);
        net = money(figures.netBirimFiyat);
        withVat = money(figures.kdvDahil);
        amount = money(figures.genelTutar);
    }
    m_table->setItem(line, NetPriceColumn, cell(net, right));
    m_table->setItem(line, PriceWithVatColumn, cell(withVat, right));
    m_table->setItem(line, AmountColumn, cell(amount, right));
}

QStringList QuickOrderWindow::candidateTexts(const CodeState &s)
{
    // made once per code: the list goes to every line of that code
    if (s.candidateTexts.isEmpty()) {
        s.candidateTexts << u"— seçiniz —"_s;
        for (const StockChoice &c : s.resolution.stocks)
            s.candidateTexts << u"%1  %2  %3  %4"_s.arg(c.line.barkod, c.line.stokadi, c.marka, money(c.netFiyat));
    }
    return s.candidateTexts;
}

const MiktarSonucu &QuickOrderWindow::figuresOf(const StockChoice &stock, int quantity) const
{
    // The stock number goes in the high 32 bits and the quantity in the low 32; for example, stock
    // 7 with quantity 3 gives 0x0000000700000003. Entries are never removed.
    const quint64 key = (quint64(quint32(stock.line.stokno)) << 32) | quint32(quantity);
    auto it = m_figures.constFind(key);
    if (it == m_figures.constEnd()) {
        // the quantity dialog's figures for this quantity and price
        MiktarGirdisi g;
        g.fiyat = stock.line.fiyat;
        g.miktar = quantity;
        g.oranlar = stock.line.oranlar;
        g.kdv = stock.line.kdv;
        it = m_figures.insert(key, MiktarHesapla(g));
    }
    return *it;
}

void QuickOrderWindow::updateSummary()
{
    int found = 0, choosing = 0, missing = 0, searching = 0, failed = 0;
    double total = 0;
    for (int i = 0; i < m_lines.size(); ++i) {
        const CodeState *s = stateOf(i);
        // Lines with a parse problem or an empty code count as "sorunlu".
        if (!m_lines.at(i).problem.isEmpty() || !s) {
            ++failed;
            continue;
        }
        if (s->searching) {
            ++searching;
            continue;
        }
        switch (s->resolution.state) {
        case CodeResolution::Found: ++found; break;
        // An ambiguous code counts as ready once a candidate is chosen.
        case CodeResolution::Ambiguous: s->chosen >= 0 ? ++found : ++choosing; break;
        case CodeResolution::NotFound: ++missing; break;
        case CodeResolution::Failed: ++failed; break;
        }
        const StockChoice *stock = stockOf(i);
        if (stock && m_packages.contains(stock->line.stokno))
            total = wire::round2(total + figuresOf(*stock, orderQuantity(i)).genelTutar);
    }
    QStringList parts;
    if (m_lines.isEmpty())
        parts << u"Listede okunacak kod yok."_s;
    else
        parts << u"%1 satır: %2 hazır"_s.arg(m_lines.size()).arg(found);
    if (choosing)
        parts << u"%1 seçim bekliyor"_s.arg(choosing);
    if (missing)
        parts << u"%1 bulunamadı"_s.arg(missing);
    if (failed)
        parts << u"%1 sorunlu"_s.arg(failed);
    if (searching)
        parts << u"%1 aranıyor"_s.arg(searching);
    QString text = parts.join(u", "_s) + u'.';
    if (!m_lastResult.isEmpty())
        text = m_lastResult + u'\n' + text;
    m_summary->setText(text);
    m_total->setText(found ? u"Toplam (KDV dahil): "_s + money(total) : QString());
    // Ready lines include those over the quantity limit, which `basketCalls` later leaves out.
    m_add->setEnabled(found > 0);
    bool anyFailed = false;
    // The check covers every known code, including codes no longer in the list.
    for (const CodeState &s : std::as_const(m_codes))
        anyFailed = anyFailed || (!s.searching && s.resolution.state == CodeResolution::Failed);
    m_retry->setVisible(anyFailed);
}

void QuickOrderWindow::settleIfDone()
{
    // Called after each read and after each merged summary, so `settled` can fire more than once
    // over the window's life.
    if (!isWorking())
        emit settled();
}

QList<QuickOrderWindow::BasketCall> QuickOrderWindow::basketCalls()
{
    QList<BasketCall> calls;
    QHash<int, int> callOf; // stock number → index in calls
    for (int i = 0; i < m_lines.size(); ++i) {
        const StockChoice *stock = stockOf(i);
        // Only lines with a known stock, no parse problem and a known package quantity take part.
        if (!stock || !m_lines.at(i).problem.isEmpty() || !m_packages.contains(stock->line.stokno))
            continue;
        const int stokno = stock->line.stokno;
        if (!callOf.contains(stokno)) {
            callOf.insert(stokno, int(calls.size()));
            BasketCall c;
            c.line = stock->line;
            calls << c;
        }
        BasketCall &c = calls[callOf.value(stokno)];
        c.lines << i;
        // For example, lines "X x3" and "X x2" with package 1 make one call for X with quantity 5
        // and both line indexes.
        c.quantity += orderQuantity(i);
    }
    // a stock already in the basket: its line is changed to the list's
    // quantity, as the stock list opens the change form for it
    const widgets::DataSet &sepet = m_basket.sepetVerisi();
    QList<BasketCall> sendable;
    for (BasketCall &c : calls) {
        // Lines of a dropped stock get no refusal and stay in the list.
        if (c.quantity > kQuickOrderMaxQuantity)
            continue; // the line says why
        const int row = sepet.isActive() ? sepet.locate(u"STOKNO", c.line.stokno) : -1;
        if (row >= 0) {
            c.sirano = sepet.value(row, u"SIRANO").toInt();
            // A change is built from the basket row and its current `BIRIMFIYAT`. The list's
            // summed quantity replaces the basket quantity rather than being added to it.
            c.line = lineToChange(sepet, row, c.quantity, sepet.value(row, u"BIRIMFIYAT").toDouble());
        } else {
            c.line.miktar = c.quantity;
        }
        sendable << c;
    }
    return sendable;
}

void QuickOrderWindow::addToBasket()
{
    // A pending read is done first, so the add uses the text exactly as it is shown.
    if (m_reparse.isActive()) {
        m_reparse.stop();
        reparse();
    }
    // The basket must be loaded so `basketCalls` can tell an add from a change.
    if (!m_basket.sepetVerisi().isActive())
        m_basket.SepetGetir();
    const QList<BasketCall> calls = basketCalls();
    if (calls.isEmpty()) {
        m_lastResult = u"Sepete eklenecek hazır satır yok."_s;
        updateSummary();
        emit addFinished();
        return;
    }
    QList<QPair<int, BasketLine>> sends;
    for (const BasketCall &c : calls)
        sends << qMakePair(c.sirano, c.line);
    m_add->setEnabled(false);
    // This call blocks until the server answers. All stocks go in one call, one after the other,
    // and the refusal list is built in the same order as `calls`.
    const Reply<QStringList> reply = m_session.callAndWait(
        [sends](TServerMethods1Client &proxy, const wire::TSonucBilgisi &bilgi) {
            QStringList refusals; // per call: empty when it went in
            for (const auto &[sirano, line] : sends) {
                try {
                    const int done = sirano > 0 ? sendChange(proxy, bilgi, sirano, line) : sendAdd(proxy, bilgi, line);
                    // A return value other than 1 counts as not accepted.
                    refusals << (done == 1 ? QString() : kNotAccepted);
                } catch (...) {
                    // the line keeps the reason; the next ones are still tried
                    refusals << errorreport::textOf(std::current_exception());
                }
            }
            return refusals;
        },
        addOptions());

    QSet<int> added;
    int refused = 0;
    for (int i = 0; i < calls.size(); ++i) {
        // A failed call gives its one error to every stock.
        const QString refusal = reply.ok() ? reply.value().value(i) : reply.error();
        for (int line : calls[i].lines) {
            // The refusal is stored on the code, so every line with that code shows it. An empty
            // refusal clears the one from a previous add.
            if (CodeState *s = stateOf(line))
                s->refusal = refusal;
            if (refusal.isEmpty())
                added.insert(line);
            else
                ++refused;
        }
    }
    // The basket is reloaded only when something went in.
    if (!added.isEmpty())
        m_basket.SepetGetir();
    m_lastResult = u"%1 satır sepete eklendi."_s.arg(added.size());
    if (refused)
        m_lastResult += u" %1 satır eklenemedi; nedeni satırında yazıyor."_s.arg(refused);
    // This call rewrites the text and reads it again, so `m_lines` no longer holds the added
    // lines.
    removeAddedLines(added);
    emit addFinished();
    // The dialog closes only when something was added and no line is left.
    if (!added.isEmpty() && m_lines.isEmpty())
        accept();
}

void QuickOrderWindow::removeAddedLines(const QSet<int> &added)
{
    // Line endings are normalised before splitting, so index `n` can be matched against each
    // item's `sourceLine`.
    QStringList text = m_list->toPlainText().replace(u"\r\n"_s, u"\n"_s).split(u'\n');
    QHash<int, QList<int>> itemsOfLine;
    for (int i = 0; i < m_lines.size(); ++i)
        itemsOfLine[m_lines.at(i).sourceLine] << i;
    QStringList kept;
    for (int n = 0; n < text.size(); ++n) {
        const QList<int> items = itemsOfLine.value(n);
        QStringList remaining;
        for (int i : items) {
            if (added.contains(i))
                continue;
            const QuickOrderLine &l = m_lines.at(i);
            // the item alone on its line, with the quantity it was read with
            remaining << (l.quantityGiven && l.problem.isEmpty() ? u"%1 x%2"_s.arg(l.code).arg(l.quantity) : l.text);
        }
        // A line none of whose items was added, or that gave no items, is kept exactly as written.
        if (items.isEmpty() || remaining.size() == items.size())
            kept << text.at(n); // untouched, as the user wrote it
        else
            kept << remaining;
    }
    {
        const QSignalBlocker quiet(m_list);
        // No delayed read is armed here, and `trimmed` drops leading and trailing blank lines. The
        // following `reparse` finds the remaining codes in `m_codes`, so they keep their answers
        // and refusals.
        m_list->setPlainText(kept.join(u'\n').trimmed());
    }
    reparse();
}

void installQuickOrder(PageHost &host, BasketActions &basket)
{
    // Each request builds a new modal window on the stack, and it is destroyed when `exec`
    // returns.
    QObject::connect(&host, &PageHost::quickOrderRequested, &host, [&host, &basket](const QString &list) {
        // the lines already in the basket decide between adding and changing
        if (!basket.sepetVerisi().isActive())
            basket.SepetGetir();
        QuickOrderWindow window(host.session(), basket, host.dialogOwner());
        // A blank list opens an empty window ready for typing.
        if (!list.trimmed().isEmpty())
            window.setListText(list);
        if (window.exec() == QDialog::Accepted)
            host.showPage(PageHost::Basket);
    });
}
