#pragma once

#include <QString>

// Where the PDF reports of the representative's desk are kept; writing
// and opening them is documents::saveComplete and documents::open.
namespace rapor {

// documents folder + "rapor" + the decimal sum raporno + carino + ".pdf":
// report 6 for customer 1234 is "rapor1240.pdf"
QString dosyaYolu(int raporno, int carino);

} // namespace rapor
