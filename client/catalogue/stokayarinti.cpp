/*
 * Builds and drives the dialog in which a stock's quantity, price and discounts are set before
 * they go to the basket, and the two functions that open it. An opener first fetches the package
 * quantity from the server, then fill loads one record into the boxes, and ShowModal runs the
 * dialog. recompute refreshes the discount, VAT-inclusive and total figures through MiktarHesapla
 * whenever the quantity text changes, a key is released in a number box, or the dialog is shown.
 * Only an Added result makes the opener read the quantity, price and rates and hand them to the
 * basket.
 */
#include "stokayarinti.h"

#include "asyncresim.h"
#include "miktarhesabi.h"
#include "basketactions.h"
#include "sayikutusu.h"

#include "client/app/pictures.h"
#include "client/app/session.h"
#include "client/server/webaddresses.h"
#include "client/widgets/dataset.h"
#include "client/widgets/style.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QFont boldFont(int px)
{
    return style::tahoma(px, true);
}

} // namespace

// Builds every control at once; fill sets the values later, and the rates panel stays hidden
// unless fill shows it for customer types 1 and 2.
Tstokayarinti::Tstokayarinti(QWidget *owner, int _stokno)
    : QDialog(owner)
    , m_stokno(_stokno)
{
    setObjectName(u"stokayarinti"_s);
    setWindowTitle(u"Sepete Ekle"_s);
    resize(662, 631);
    auto *column = new QVBoxLayout(this);

    // the stock's codes
    auto *header = new QGridLayout;
    // Logical column col becomes grid columns col*2 and col*2+1, so the second column of pairs
    // sits in grid columns 2 and 3, and the stretches below widen only the value columns 1 and 3.
    auto addPair = [&](int row, int col, const QString &caption, QLabel *&value, const QString &name) {
        auto *c = new QLabel(caption, this);
        c->setFont(boldFont(13));
        value = new QLabel(this);
        value->setObjectName(name);
        value->setFont(boldFont(13));
        // the stock's codes and names as the server wrote them, never markup
        value->setTextFormat(Qt::PlainText);
        header->addWidget(c, row, col * 2);
        header->addWidget(value, row, col * 2 + 1);
    };
    addPair(0, 0, u"Barkod:"_s, m_barkod, u"barkod"_s);
    addPair(1, 0, u"Açıklama:"_s, m_adi, u"adi"_s);
    addPair(2, 0, u"Finish Kod:"_s, m_finishkod, u"finishkod"_s);
    addPair(0, 1, u"Marka:"_s, m_marka, u"marka"_s);
    addPair(1, 1, u"Model:"_s, m_model, u"model"_s);
    header->setColumnStretch(1, 1);
    header->setColumnStretch(3, 1);
    column->addLayout(header);

    // the logo behind, the stock's own picture on top once it arrives
    auto *pictureArea = new QWidget(this);
    auto *stack = new QStackedLayout(pictureArea);
    stack->setStackingMode(QStackedLayout::StackAll);
    AsyncResim1 = new TAsyncResim(pictureArea);
    AsyncResim1->setObjectName(u"AsyncResim1"_s);
    auto *logo = new QLabel(pictureArea);
    logo->setObjectName(u"Image1"_s);
    logo->setAlignment(Qt::AlignCenter);
    logo->setPixmap(pictures::logo(QSize(300, 126)));
    stack->addWidget(AsyncResim1);
    stack->addWidget(logo);
    AsyncResim1->raise();
    column->addWidget(pictureArea, 1);

    auto *bottom = new QHBoxLayout;
    GridPanel2 = new QWidget(this);
    GridPanel2->setObjectName(u"GridPanel2"_s);
    auto *rates = new QGridLayout(GridPanel2);
    const QString rateCaptions[4] = {u"İsk"_s, u"İsk2"_s, u"İsk3"_s, u"İsk4"_s};
    for (int i = 0; i < 4; ++i) {
        rates->addWidget(new QLabel(rateCaptions[i], GridPanel2), i, 0);
        edindirim[i] = new SayiKutusu(GridPanel2);
        edindirim[i]->setObjectName(u"edindirim%1"_s.arg(i + 1));
        edindirim[i]->setReadOnly(true);
        edindirim[i]->setFixedWidth(80);
        rates->addWidget(edindirim[i], i, 1);
    }
    GridPanel2->hide();
    bottom->addWidget(GridPanel2);

    auto *figures = new QGridLayout;
    auto *label1 = new QLabel(u"Adet:"_s, this);
    adet = new QSpinBox(this);
    adet->setObjectName(u"adet"_s);
    adet->setRange(1, 10000);
    adet->setValue(1);
    adet->setFont(boldFont(16));
    Label2 = new QLabel(u"Fiyat:"_s, this);
    Label2->setObjectName(u"Label2"_s);
    birimfiyat = new SayiKutusu(this);
    birimfiyat->setObjectName(u"birimfiyat"_s);
    birimfiyat->setReadOnly(true);
    indirimoran = new QLabel(u"İndirim:"_s, this);
    indirimoran->setObjectName(u"indirimoran"_s);
    indtutar = new SayiKutusu(this);
    indtutar->setObjectName(u"indtutar"_s);
    indtutar->setReadOnly(true);
    auto *label3 = new QLabel(u"KDV Dahil:"_s, this);
    kdvdahiltutar = new SayiKutusu(this);
    kdvdahiltutar->setObjectName(u"kdvdahiltutar"_s);
    kdvdahiltutar->setReadOnly(true);
    auto *label6 = new QLabel(u"Tutar:"_s, this);
    geneltutar = new SayiKutusu(this);
    geneltutar->setObjectName(u"geneltutar"_s);
    geneltutar->setReadOnly(true);
    QWidget *rows[5][2] = {{label1, adet}, {Label2, birimfiyat}, {indirimoran, indtutar},
                           {label3, kdvdahiltutar}, {label6, geneltutar}};
    for (int r = 0; r < 5; ++r) {
        rows[r][0]->setFont(boldFont(14));
        figures->addWidget(rows[r][0], r, 0, Qt::AlignRight);
        figures->addWidget(rows[r][1], r, 1);
    }
    bottom->addLayout(figures, 1);

    auto *buttons = new QVBoxLayout;
    ParcaliTus1 = new QPushButton(u"Sipariş ekle"_s, this);
    ParcaliTus1->setObjectName(u"ParcaliTus1"_s);
    ParcaliTus2 = new QPushButton(u"Vazgeç"_s, this);
    ParcaliTus2->setObjectName(u"ParcaliTus2"_s);
    for (QPushButton *b : {ParcaliTus1, ParcaliTus2}) {
        // Enter belongs to the boxes, never to a default button
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setMinimumSize(130, 70);
        b->setFont(boldFont(15));
        buttons->addWidget(b);
    }
    bottom->addLayout(buttons);
    column->addLayout(bottom);

    // The button rounds the quantity up to whole packages before closing as Added, unlike Enter in
    // the quantity box, which closes without rounding.
    connect(ParcaliTus1, &QPushButton::clicked, this, [this] {
        roundUpToPackages();
        closeWith(Added);
    });
    connect(ParcaliTus2, &QPushButton::clicked, this, [this] { closeWith(Cancelled); });
    connect(adet, &QSpinBox::textChanged, this, [this] { recompute(); });
    adet->installEventFilter(this);
    for (SayiKutusu *box : {birimfiyat, indtutar, kdvdahiltutar, geneltutar, edindirim[0], edindirim[1],
                            edindirim[2], edindirim[3]})
        box->installEventFilter(this);
    adet->setFocus();
}

void Tstokayarinti::setKoliadet(int value)
{
    // After these steps the box shows exactly one package and its arrows step by whole packages,
    // e.g. a package of 12 gives 12, 24, 36; a typed quantity can still be off the step until
    // roundUpToPackages runs.
    Fkoliadet = GecerliKoliAdet(value);
    adet->setSingleStep(Fkoliadet);
    adet->setValue(Fkoliadet);
    adet->setMinimum(Fkoliadet);
}

void Tstokayarinti::fill(const widgets::DataSet &kaynak, int record, Form form, int musteriTipi, int koli)
{
    // All fields come from the same record of kaynak; a basket line uses STOKADI, INDIRIMORANI1..4
    // and BIRIMFIYAT where a stock row uses ADI, IND1..4 and FIYAT.
    auto displayText = [&](QStringView field) { return kaynak.displayText(record, field); };
    auto number = [&](QStringView field) { return kaynak.value(record, field).toDouble(); };
    const bool satir = form == BasketLine;
    m_barkod->setText(displayText(u"BARKOD"));
    m_adi->setText(displayText(satir ? u"STOKADI" : u"ADI"));
    m_marka->setText(displayText(u"MARKA"));
    m_finishkod->setText(displayText(u"FINISHKOD"));
    m_model->setText(displayText(u"MODEL"));
    kdvoran = number(u"KDV");
    static const char16_t *const stockRates[4] = {u"IND1", u"IND2", u"IND3", u"IND4"};
    static const char16_t *const lineRates[4] = {u"INDIRIMORANI1", u"INDIRIMORANI2", u"INDIRIMORANI3",
                                                  u"INDIRIMORANI4"};
    for (int i = 0; i < 4; ++i)
        edindirim[i]->setValue(number(satir ? lineRates[i] : stockRates[i]));
    // Set before the basket line's MIKTAR is applied below, so that quantity replaces the
    // one-package value; QSpinBox clamps a MIKTAR under one package up to it, and int() drops any
    // fraction, e.g. 7.5 becomes 7.
    setKoliadet(koli);
    // Only customer types 1 and 2 may change the price and rates, and for them the rates panel
    // shows in every form but the campaign list; for other types the boxes stay read-only and the
    // panel hidden.
    if (musteriTipi == 1 || musteriTipi == 2) {
        birimfiyat->setReadOnly(false);
        for (SayiKutusu *box : edindirim)
            box->setReadOnly(false);
        GridPanel2->setVisible(form != FromCampaignList);
    }
    birimfiyat->setValue(number(satir ? u"BIRIMFIYAT" : u"FIYAT"));

    // A stock row counts as a campaign stock when its K field is above zero; for a basket line K
    // decides nothing, since BasketLine sets its own captions.
    const bool kampanya = kaynak.value(record, u"K").toInt() > 0;
    const QString yazi = displayText(u"INDIRIMYAZI");
    auto captions = [this](const QString &price, const QString &discount) {
        Label2->setText(price);
        indirimoran->setText(discount);
    };
    switch (form) {
    case FromStockList:
        if (kampanya)
            captions(u"Kampanyalı Fiyat:"_s, u"Kampanyalı "_s + yazi);
        else
            captions(u"Fiyat:"_s, u"İndirim: %"_s + yazi);
        break;
    case FromNewList:
        if (kampanya)
            captions(u"Kampanyalı Fiyat:"_s, u"Kampanyalı "_s + yazi);
        else
            captions(u"Fiyat:"_s, u"İndirim:  % "_s + yazi);
        break;
    case FromCampaignList:
        captions(u"Kampanyalı Fiyat:"_s, u"Kampanyalı "_s + yazi);
        break;
    case BasketLine:
        captions(u"Fiyat:"_s, u"İndirim:"_s);
        adet->setValue(int(number(u"MIKTAR")));
        break;
    }
}

QString Tstokayarinti::quantityText() const
{
    return adet->cleanText();
}

double Tstokayarinti::unitPrice() const
{
    return birimfiyat->value();
}

double Tstokayarinti::discountRate(int i) const
{
    return edindirim[i]->value();
}

void Tstokayarinti::recompute()
{
    // Unreadable quantity text, such as an empty box, is computed as quantity 0 rather than
    // leaving the previous figures in place.
    MiktarGirdisi g;
    g.fiyat = birimfiyat->value();
    bool ok = false;
    g.miktar = locale().toDouble(adet->cleanText(), &ok);
    if (!ok)
        g.miktar = 0;
    for (int i = 0; i < 4; ++i)
        g.oranlar[size_t(i)] = edindirim[i]->value();
    g.kdv = kdvoran;
    const MiktarSonucu s = MiktarHesapla(g);
    indtutar->setValue(s.indirimTutari);
    kdvdahiltutar->setValue(s.kdvDahil);
    geneltutar->setValue(s.genelTutar);
}

void Tstokayarinti::roundUpToPackages()
{
    // QString::toInt reads plain digits only; text it cannot read leaves the box untouched, and
    // the box is written only when KoliyeYuvarla returns a different value.
    bool ok = false;
    const int typed = adet->cleanText().toInt(&ok);
    if (!ok)
        return;
    const int rounded = KoliyeYuvarla(typed, Fkoliadet);
    if (rounded != typed)
        adet->setValue(rounded);
}

// Both buttons, Enter and reject end the dialog here, so the FocusOut raised while hiding does not
// round a quantity confirmed with Enter.
void Tstokayarinti::closeWith(int sonuc)
{
    // hiding the dialog takes the focus away; that is no leaving of the box
    m_closing = true;
    done(sonuc);
}

void Tstokayarinti::reject()
{
    // Escape and the window's close button end the dialog as Cancelled instead of QDialog's
    // Rejected (0), and set m_closing like the buttons.
    closeWith(Cancelled);
}

bool Tstokayarinti::eventFilter(QObject *watched, QEvent *event)
{
    const auto type = event->type();
    // The quantity box has its own branch and returns from it, so its key releases never reach the
    // recompute below; textChanged covers them instead.
    if (watched == adet) {
        if (type == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // taken as typed, without rounding to packages
                closeWith(Added);
                return true;
            }
        } else if (type == QEvent::FocusOut && !m_closing) {
            roundUpToPackages();
        }
        return QDialog::eventFilter(watched, event);
    }
    if (type == QEvent::KeyPress && watched == birimfiyat) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    // Any key released in a number box recomputes; F4 first replaces the price with F4Fiyati of
    // the current price, whichever box had the focus.
    if (type == QEvent::KeyRelease) {
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_F4)
            birimfiyat->setValue(F4Fiyati(birimfiyat->value()));
        recompute();
    }
    return QDialog::eventFilter(watched, event);
}

void Tstokayarinti::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    recompute();
    // The discount caption and amount show only when the four rates sum to more than 1, e.g. 0.5
    // and 0.4 (0.9) hide them, while 5 and 0 show them.
    double toplam = 0;
    for (SayiKutusu *box : edindirim)
        toplam += box->value();
    const bool indirim = toplam > 1;
    indirimoran->setVisible(indirim);
    indtutar->setVisible(indirim);
    // The picture address is resimadresi() with the stock number appended, e.g. stock 1234 adds
    // "1234"; the picture is asked for only when the dialog is shown.
    AsyncResim1->setUrl(adresler::resimadresi() + QString::number(m_stokno));
    adet->setFocus();
}

bool Tstokayarinti::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        adet->selectAll();
    return QDialog::event(event);
}

int KoliAdetiAl(Session &session, int stokno)
{
    // a failure leaves the dialog usable with single pieces; the retry
    // boxes are all the user is shown
    const Reply<int> koli = session.callAndWait([stokno](TServerMethods1Client &proxy) { return proxy.EnVer(stokno); },
                                                CallOptions::withRetries().quiet());
    return GecerliKoliAdet(koli.valueOr(1));
}

namespace {

// Reads the quantity text in the default locale and, failing that, in the C locale; returns false
// when neither reads it, and the opener then sends nothing.
bool miktarOku(const Tstokayarinti &d, double &miktar)
{
    bool ok = false;
    miktar = QLocale().toDouble(d.quantityText(), &ok);
    if (!ok)
        miktar = QLocale::c().toDouble(d.quantityText(), &ok);
    return ok;
}

} // namespace

void openAddToBasket(QWidget *owner, Session &session, BasketActions &basket, const widgets::DataSet &kaynak,
                     int record, Tstokayarinti::Form form)
{
    // Only the stock number is taken from record; the row itself is looked up again by STOK_STOKNO
    // each time it is needed.
    const int stokno = kaynak.value(record, u"STOK_STOKNO").toInt();
    const int koli = KoliAdetiAl(session, stokno);
    // other answers may have arrived during the waits: find the stock again
    auto stockRow = [&] { return kaynak.locate(u"STOK_STOKNO", stokno); };
    if (stockRow() < 0)
        return;
    Tstokayarinti d(owner, stokno);
    d.fill(kaynak, stockRow(), form, session.sbilgi().MusteriTipi(), koli);
    if (d.ShowModal() != Tstokayarinti::Added)
        return;
    double miktar = 0;
    // The row is found once more after the modal loop; nothing is added when the stock has left
    // the data set or the quantity cannot be read.
    if (!miktarOku(d, miktar) || stockRow() < 0)
        return;
    basket.SepeteEkle(kaynak, stockRow(), miktar, d.unitPrice(), d.discountRate(0), d.discountRate(1),
                      d.discountRate(2), d.discountRate(3));
}

void openBasketLineChange(QWidget *owner, Session &session, BasketActions &basket, int sirano)
{
    const widgets::DataSet &satirlar = basket.sepetVerisi();
    auto lineRow = [&] { return satirlar.locate(u"SIRANO", sirano); };
    if (lineRow() < 0)
        return;
    const int stokno = satirlar.value(lineRow(), u"STOKNO").toInt();
    const int koli = KoliAdetiAl(session, stokno);
    if (lineRow() < 0)
        return;
    Tstokayarinti d(owner, stokno);
    d.fill(satirlar, lineRow(), Tstokayarinti::BasketLine, session.sbilgi().MusteriTipi(), koli);
    if (d.ShowModal() != Tstokayarinti::Added)
        return;
    double miktar = 0;
    if (!miktarOku(d, miktar))
        return;
    // Only the quantity and the unit price go back to the line, then the basket is reloaded; no
    // row is looked up after the dialog because the update is keyed by SIRANO.
    basket.SepetSatirGuncelle(sirano, miktar, d.unitPrice());
    basket.SepetGetir();
}
