#pragma once

#include "documents/doc_window_kind.h"

// Descriptor parts several kinds share; a kind takes one and adjusts what is its own.

// The supplier ("ghs_") and the customer ("kh_") as a document's partner.
DocParty SupplierDocParty();
DocParty CustomerDocParty();

// Header columns named by a kind's column prefix ("th_": th_yfje, th_sfje, th_hkje, th_jsfs,
// th_kmmc, th_note, th_fpno, th_fpje), with the warehouse, handler and operator columns.
DocHeaderMap PrefixedHeaderMap(const QString& prefix, const QString& date, const QString& party);

// Line columns named by the prefix (th_sl, th_dj, th_je, th_tax, th_taxdj, th_taxje, th_zje,
// th_dzl, th_zsl, th_bz); without a second stage and without order links.
DocLineMap PrefixedLineMap(const QString& prefix);

// A flag switched off: "0" or "False".
bool KindFlagOff(const QString& flag);

// The lines of one document of the kind with their goods' name, model and colour, in the
// order entered.
QString KindLinesSql(const DocWindowKind& k, const QString& number);
