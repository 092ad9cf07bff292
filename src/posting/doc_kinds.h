#pragma once

#include <QString>
#include <vector>

// The catalogue of document kinds: one descriptor per two-letter number prefix that
// every document window, posting, guard and cancel reads instead of its own copy.

// How the goods lines of a kind move stock.
enum class StockDirection {
    None,      // no goods or no stock (orders, money documents)
    In,        // into the warehouse (purchase receipt, customer return, overflow, loan return)
    Out,       // out of the warehouse (purchase return, sale, loss, loan, redemption)
    Transfer,  // out of one warehouse into another
    Split,     // some goods out, others in (split, bundle)
    Count,     // set to the counted quantity (stocktake)
};

// A right: the column of jxc_role and the 1-based position of its character.
struct RightRef {
    QString module;
    int position = 0;
    bool isSet() const { return position > 0; }
};

struct DocumentKind {
    QString prefix;        // "CJ"
    QString name;          // "PurchaseReceipt"
    QString title;         // "采购进货单"
    QString header;        // header table ("" when the kind keeps only lines)
    QString lines;         // line table ("" when none)
    QString key;           // number column of header and lines: "j_sn" or "gl_djh"
    QString headerPrefix;  // column prefix of the header: "j_"
    QString linePrefix;    // column prefix of the lines: "jh_"
    QString kindFilter;    // condition telling this kind apart in shared tables ("jh_flag='jh'")
    QString ledgerFlag;    // gl_flag of its goods-ledger rows, "" when it writes none
    StockDirection direction = StockDirection::None;
    QString statusColumn;
    QString checkerColumn;
    QString checkDateColumn;
    QString dateColumn;
    // Header column of the warehouse the stocktake guard tests ("ck_out" for a transfer).
    QString warehouseColumn;
    // Goods the stocktake guard tests beside the lines' goods; %1 is the quoted number.
    QString extraGoodsSql;
    // Batch guard: the lines' main-unit quantity column and the verb of its messages.
    QString batchQtyColumn;
    QString batchVerb;
    // The batch test is the posting's refusal only (no question before the check).
    bool batchGuardOnlyRefuses = false;
    RightRef entryRight;
    RightRef checkRight;
    RightRef cancelRight;
    // Right a checker's own role must hold before another operator may cancel his check.
    RightRef checkerRule;
    QString printKind;  // "cgjh" …, "" when the kind is not printed
    // Several operators may save under one number; the check repairs it.
    bool resolvesNumberClash = false;
    // The kind's posting operation in this library; null when checking only sets the
    // status or when the window posts the document itself.
    void (*post)(const QString& number) = nullptr;
    // Why the posting would refuse the document ("" when it may go on), asked before any
    // question; null when the posting refuses nothing.
    QString (*refusal)(const QString& number) = nullptr;
    // The kind's cancel of a check: asks its own questions and sets UncheckResult to "ok"
    // when it cancelled; null when the kind's window cancels itself.
    void (*cancel)(const QString& number) = nullptr;
    // The guard asked before a check in place of the stocktake lock ("" passes, else the
    // refusal shown); null: the lock. A stocktake would be locked by its own pending row.
    QString (*checkGuard)(const QString& number, const QString& date) = nullptr;

    bool hasStatus() const { return !statusColumn.isEmpty(); }
    bool takesStockOut() const {
        return direction == StockDirection::Out || direction == StockDirection::Transfer;
    }
    // The batch guard is asked before the check of kinds that take stock out of batches.
    bool batchGuardOnCheck() const {
        return takesStockOut() && !batchQtyColumn.isEmpty() && !batchGuardOnlyRefuses;
    }
};

// Every kind that is created and posted, in catalogue order.
const std::vector<DocumentKind>& DocumentKinds();

// The kind of a prefix ("CJ") or of a number ("CJ19031010001"); null when unknown.
const DocumentKind* FindDocumentKind(const QString& prefixOrNumber);
// The same, raising an error that names the prefix when the kind is unknown.
const DocumentKind& DocumentKindOf(const QString& prefixOrNumber);

// How a goods-ledger flag moves the running stock of the ledger walk.
enum class LedgerEffect {
    Added,       // gl_sl is the signed stock change
    Subtracted,  // gl_sl is the quantity issued
    None,
};
LedgerEffect FlagEffect(const QString& flag);

// The stock change a ledger row stands for: +gl_sl or -gl_sl by its flag, 0 for other flags.
double StockChangeOf(const QString& flag, double qty);

// Rows that enter the moving average at their own price.
bool IsPricedFlag(const QString& flag, double qty);

// A walk started from a row of this flag writes the final average into kc_cbj.
bool SetsWarehouseCost(const QString& flag);

// The built-in goods code of the discount line: it has a ledger row but never stock.
inline const QString kDiscountGoods = QStringLiteral("00000000");
