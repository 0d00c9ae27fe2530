/*
 * Hooks the messaging windows into the program. At sign-in it adds the update step and replaces
 * only the web request form step. On a page host it opens the mail and password-change request
 * windows from the host's signals.
 */
#include "messaging.h"

#include "dosyaindir.h"
#include "formistekyeni.h"
#include "kullanicikayit.h"
#include "mailform.h"

#include "client/app/girisform.h"
#include "client/app/pagehost.h"

using namespace Qt::StringLiterals;

void installMessagingAtSignIn()
{
    installUpdateAtSignIn();
    // steps() is read whole, one member is changed, and the whole set is written back.
    Tgirisform::Steps steps = Tgirisform::steps();
    steps.istekFormuAc = [](const QString &url) {
        Tformistekyeni form;
        form.setWindowTitle(u"Varko B2B İstek Formu"_s);
        form.gezin(url);
        form.exec();
    };
    Tgirisform::setSteps(steps);
}

void installMessaging(PageHost &host)
{
    QObject::connect(&host, &PageHost::mailRequested, &host,
                     [&host] { MailFormuAc(host.session(), host.dialogOwner()); });
    QObject::connect(&host, &PageHost::passwordChangeRequested, &host,
                     [&host] { SifreDegistirmeIstegiAc(host.session(), host.dialogOwner()); });
}
