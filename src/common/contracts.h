#pragma once

#include <QString>

// Contracts made from a document window (jxc_htgl): linked to the document when it is
// saved, deleted with their attachment when the document never is.

// Names the contract's supplier and document.
void LinkContract(const QString& contract, const QString& supplier, const QString& number);

// Deletes the contract's rows and its local attachment file (not one kept on the FTP server).
void DeleteContract(const QString& contract);
