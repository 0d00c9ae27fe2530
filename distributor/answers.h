#pragma once

#include "answertable.h"

// The table of every tabular answer, by what it lists; next to each, the
// server methods that answer with it. Each is defined beside its handlers.
namespace distributor::answers {

// catalogue (service_catalogue.cpp)
const AnswerTable &stockList();      // StokAraGetirBelvo, YenilerVer2, KampanyaliVer2
const AnswerTable &stockMovements(); // StokHareketVer
const AnswerTable &tabCounters();    // BalonGetir

// basket, orders, balances (service_basket.cpp)
const AnswerTable &basket();         // SepetVer2
const AnswerTable &deliveryKinds();  // TeslimVer
const AnswerTable &cargoKinds();     // KargoVer
const AnswerTable &cargoFirms();     // KargolarVer
const AnswerTable &previousOrders(); // OncekiSiparisler
const AnswerTable &orderLines();     // SiparisAyrintisi2, BakiyelerVer2, TumSiparislerVer

// customer account (service_account.cpp)
const AnswerTable &statement();       // CariEkstreVer
const AnswerTable &invoiceLines();    // FaturaGetir
const AnswerTable &invoiceFooter();   // FaturaAltGetir
const AnswerTable &collectionLines(); // Tahsilat

// representative's desk and reports (service_desk.cpp)
const AnswerTable &customers();   // CariAra, CariSepetVer
const AnswerTable &ordersTaken(); // RaporAlinanSiparisler
const AnswerTable &bestSellers(); // RaporEnCokSatilanStoklar

} // namespace distributor::answers
