/*
 * Turns a captured exception into text and shows it in an error box, either at once or later
 * through the application object. A wire error gives its own message, any other std::exception its
 * what() read as UTF-8, and anything else a fixed line.
 */
#include "errorreport.h"

#include "messages.h"

#include "wire/handover.h"
#include "wire/wireerror.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace errorreport {

QString textOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const wire::WireError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return u"Beklenmeyen bir hata oluştu."_s;
    }
}

void show(const QString &text)
{
    MesajGoster(text, MesajTipi::Hata, kTamam, Dugme::OK);
}

void show(std::exception_ptr error)
{
    show(textOf(error));
}

void showLater(std::exception_ptr error)
{
    // The text is taken here, where the exception was caught, so the queued call carries only a
    // string.
    const QString text = textOf(error);
    wire::postTo(QCoreApplication::instance(), [text] { show(text); });
}

} // namespace errorreport
