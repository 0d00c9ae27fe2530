/*
 * Shows the program's modal message boxes with Turkish captions and button texts, and turns the
 * clicked button into one of the mr result codes. MesajGoster and DuzMesajGoster do their work on
 * the UI thread through uithread::runAndWait, which blocks the caller until the box is answered.
 * build makes the box, centreOn places it and playSound beeps by message type. run then either
 * executes the box or hands it, with a Shown description, to the Runner set through setRunner, and
 * that Runner's int becomes the result.
 */
#include "messages.h"

#include "texts.h"
#include "uithread.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace Qt::StringLiterals;

namespace messages {

namespace {

// A function-local static holds one Runner for the whole process; it stays empty until setRunner
// fills it.
Runner &runner()
{
    static Runner r;
    return r;
}

// the buttons' standard roles, so that the modal result follows from the button clicked
QMessageBox::StandardButton standardButton(Dugme b)
{
    switch (b) {
    case Dugme::Yes: return QMessageBox::Yes;
    case Dugme::No: return QMessageBox::No;
    case Dugme::OK: return QMessageBox::Ok;
    case Dugme::Cancel: return QMessageBox::Cancel;
    case Dugme::Abort: return QMessageBox::Abort;
    case Dugme::Retry: return QMessageBox::Retry;
    case Dugme::Ignore: return QMessageBox::Ignore;
    case Dugme::All: return QMessageBox::SaveAll; // Qt has no plain "All"; any spare role will do
    case Dugme::NoToAll: return QMessageBox::NoToAll;
    case Dugme::YesToAll: return QMessageBox::YesToAll;
    case Dugme::Help: return QMessageBox::Help;
    case Dugme::Close: return QMessageBox::Close;
    }
    return QMessageBox::NoButton;
}

// The inverse of standardButton, so SaveAll comes back as mrAll. Any role not listed, including
// NoButton, gives mrNone.
int modalResult(QMessageBox::StandardButton b)
{
    switch (b) {
    case QMessageBox::Yes: return mrYes;
    case QMessageBox::No: return mrNo;
    case QMessageBox::Ok: return mrOk;
    case QMessageBox::Cancel: return mrCancel;
    case QMessageBox::Abort: return mrAbort;
    case QMessageBox::Retry: return mrRetry;
    case QMessageBox::Ignore: return mrIgnore;
    case QMessageBox::SaveAll: return mrAll;
    case QMessageBox::NoToAll: return mrNoToAll;
    case QMessageBox::YesToAll: return mrYesToAll;
    case QMessageBox::Help: return mrHelp;
    case QMessageBox::Close: return mrClose;
    default: return mrNone;
    }
}

QMessageBox::Icon icon(MesajTipi type)
{
    switch (type) {
    case MesajTipi::Uyari: return QMessageBox::Warning;
    case MesajTipi::Hata: return QMessageBox::Critical;
    case MesajTipi::Bilgi: return QMessageBox::Information;
    case MesajTipi::Soru: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

void playSound(MesajTipi type)
{
#ifdef Q_OS_WIN
    // On Windows the array is indexed by the MesajTipi value, so its four entries follow that
    // enum's order. Elsewhere every type gives the same beep.
    static const UINT sounds[] = {MB_ICONEXCLAMATION, MB_ICONHAND, MB_ICONASTERISK, MB_ICONQUESTION};
    MessageBeep(sounds[int(type)]);
#else
    Q_UNUSED(type);
    QApplication::beep();
#endif
}

int run(QMessageBox &box, const Shown &shown)
{
    // A set runner replaces exec entirely: the box is never executed, and the runner's int is
    // returned as it is.
    if (runner())
        return runner()(box, shown);
    box.exec();
    return modalResult(box.standardButton(box.clickedButton()));
}

void centreOn(QMessageBox &box, QWidget *owner)
{
    // Sized first, so that box.rect() is the size it will show at. Example: an owner frame of
    // 1000×800 at (0,0) has centre (499,399), and a 300×120 box has centre (149,59), so the box
    // moves to (350,340). With no visible owner and no primary screen the box is not moved.
    box.adjustSize();
    QRect area;
    if (owner && owner->isVisible())
        area = owner->frameGeometry();
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid())
        box.move(area.center() - box.rect().center());
}

} // namespace

QString caption(MesajTipi type)
{
    switch (type) {
    case MesajTipi::Uyari: return u"Uyarı"_s;
    case MesajTipi::Hata: return u"Hata"_s;
    case MesajTipi::Bilgi: return u"Bilgi"_s;
    case MesajTipi::Soru: return u"Soru"_s;
    }
    return QString();
}

QString buttonCaption(Dugme button)
{
    switch (button) {
    case Dugme::Yes: return u"Evet"_s;
    case Dugme::No: return u"Hayır"_s;
    case Dugme::OK: return u"Tamam"_s;
    case Dugme::Cancel: return u"Vazgeç"_s;
    case Dugme::Abort: return u"İptal"_s;
    case Dugme::Retry: return u"Tekrar"_s;
    case Dugme::Ignore: return u"Atla"_s;
    case Dugme::All: return u"Tümü"_s;
    case Dugme::NoToAll: return u"Tümüne Hayır"_s;
    case Dugme::YesToAll: return u"Tümüne Evet"_s;
    case Dugme::Help: return u"Yardım"_s;
    case Dugme::Close: return u"Kapat"_s;
    }
    return QString();
}

QMessageBox *build(const QString &text, MesajTipi type, const Dugmeler &buttons, Dugme defaultButton,
                   QWidget *owner)
{
    // Returned as a raw pointer, parented to owner; MesajGoster takes it over into a unique_ptr.
    auto *box = new QMessageBox(owner);
    QFont font = box->font();
    font.setPixelSize(15);
    box->setFont(font);
    // texts may carry the server's words (its error answers): never markup
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    box->setIcon(icon(type));
    box->setWindowTitle(caption(type));
    // the fixed order of the buttons, whatever order the caller listed them in
    for (int i = 0; i <= int(Dugme::Close); ++i) {
        const auto b = Dugme(i);
        if (!buttons.contains(b))
            continue;
        QPushButton *pb = box->addButton(standardButton(b));
        pb->setText(buttonCaption(b));
        if (b == defaultButton) {
            box->setDefaultButton(pb);
            pb->setFocus();
        }
    }
    return box;
}

void setRunner(Runner r)
{
    runner() = std::move(r);
}

} // namespace messages

int MesajGoster(const QString &text, MesajTipi type, const Dugmeler &buttons, Dugme defaultButton, QWidget *owner)
{
    int result = mrNone;
    uithread::runAndWait([&] {
        std::unique_ptr<QMessageBox> box(messages::build(text, type, buttons, defaultButton, owner));
        messages::centreOn(*box, owner);
        messages::playSound(type);
        // The last Shown field is false here; DuzMesajGoster is the only caller that passes true.
        result = messages::run(*box, {box->windowTitle(), text, type, false});
    });
    return result;
}

void DuzMesajGoster(const QString &text)
{
    uithread::runAndWait([&] {
        // A box with no owner and no icon, titled with the application title, with one OK button
        // and centred on the primary screen. Its result is not used.
        QMessageBox box;
        box.setTextFormat(Qt::PlainText);
        box.setText(text);
        box.setWindowTitle(texts::applicationTitle());
        QPushButton *ok = box.addButton(QMessageBox::Ok);
        ok->setText(messages::buttonCaption(Dugme::OK));
        box.setDefaultButton(ok);
        messages::centreOn(box, nullptr);
        messages::run(box, {box.windowTitle(), text, MesajTipi::Bilgi, true});
    });
}
