#pragma once

#include <QList>
#include <QSslCertificate>

// Whom the program believes to be the application server. The public
// server's certificate is signed by the distributor's own authority, whose
// certificate is compiled in; no other authority of the system counts.
//
// For development and the demo, VARKO_SUNUCU_SERTIFIKASI names a PEM file
// (a development server's own certificate, or another authority) that
// replaces it.
namespace servertrust {

// The certificates a server must prove itself with. Raises a
// wire::WireError when the file VARKO_SUNUCU_SERTIFIKASI names cannot be
// read or holds no certificate.
QList<QSslCertificate> trustedCertificates();

// the distributor's authority, as compiled in
QList<QSslCertificate> distributorAuthority();

} // namespace servertrust
