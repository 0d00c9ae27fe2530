#pragma once

#include <QString>

// Fixed texts shared by several windows.
namespace texts {
inline const QString kBaglantiKurulamiyor = QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!");
inline const QString kProgramAdi = QStringLiteral("Varko B2B Programı");

// the application's title: the caption of the plain message boxes
inline QString &applicationTitle()
{
    static QString title;
    return title;
}
inline void setApplicationTitle(const QString &title)
{
    applicationTitle() = title;
}
} // namespace texts
