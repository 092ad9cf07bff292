#pragma once

#include <QString>
#include <functional>

namespace report {
class Report;
}

// Every till receipt (a sale, a return, a reprint) prints through PrintTillReceipt from the
// till copy of the document, the receipt settings (jxc_posprint) and "posxp.fr3" (80 mm) or
// "posxp58.fr3" (58 mm): previewed when the settings ask, else printed `copies` times on
// the default printer without a dialog.
void PrintTillReceipt(report::Report& r, const QString& number, int copies);

// The payment description of a till header's tenders: "现金结账", "储值卡结账" … or "联合结账".
QString TillPaymentText(double cash, double storedValue, double bankCard, double voucher, double wechat,
                        double alipay);

// Where a filled receipt goes; by default the preview or the printer. Tests send it to a file.
using TillReceiptOutput = std::function<void(report::Report& r, int copies, bool preview)>;
void SetTillReceiptOutput(TillReceiptOutput output);

// Sends another till print (a handover receipt, a list) where the receipts go.
void OutputTillReport(report::Report& r, int copies, bool preview);
