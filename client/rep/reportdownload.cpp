/*
 * Builds the documents-folder path where a representative's PDF report is kept.
 */
#include "reportdownload.h"

#include "client/app/documents.h"

using namespace Qt::StringLiterals;

namespace rapor {

QString dosyaYolu(int raporno, int carino)
{
    return documents::pathInDocuments(u"rapor"_s + QString::number(raporno + carino) + u".pdf"_s);
}

} // namespace rapor
