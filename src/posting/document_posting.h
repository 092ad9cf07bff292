#pragma once

#include <QString>
#include <stdexcept>

// Posting of checked purchase receipts (CJ), purchase returns (CT), sales (XS) and customer
// returns (XT): the cash or bank row, the party's receivable or payable, the invoice entry,
// freight and packing paid by us, one goods-ledger row per line, stock per warehouse, batch
// and goods record, the moving-average and overall cost, the month snapshot, the handler's
// counter and the log row. Each posting writes everything in one transaction.

// A posting refused before it wrote anything; the message is the system's text to show.
class PostingRefused : public std::runtime_error {
public:
    explicit PostingRefused(const QString& message);
    QString message() const { return message_; }

private:
    QString message_;
};

// Why a goods document cannot be posted, "" when it can: its header is missing, or the
// supplier or customer, handler, warehouse or a line's goods record it names.
QString GoodsPostingRefusal(const QString& number);

// Post a document whose header is already marked checked. A refusal raises PostingRefused.
void CheckCgjh(const QString& number);
void CheckCgth(const QString& number);
void CheckSpxs(const QString& number);
void CheckXsth(const QString& number);

// Balance the lines of a receipt or sale settled by the amount really paid (or received) with
// the amount due, by the method of ParamXsjgts: "1" a discount line "00000000" carrying
// paid - due; "0" the difference spread over the lines in rounds until it is 0.4 or less or
// a round changes no line, the rest going to the discount line and the header's due and paid
// both becoming the amount paid; any other value changes nothing. One transaction.
void SetJhDiscountLine(const QString& number, double paid, double payable);
void SetXsDiscountLine(const QString& number, double received, double due);
