// The multi-process soak: two tills and the back office write to one database at once for a
// bounded time, each through the operations its program uses; then the database is checked.
//
//   soak_driver run SECONDS      a fresh database (on the test server when JXC_TEST_SERVER
//                                is set), four writer processes, the checks; exit 1 on an
//                                inconsistency or an error that is not a refusal
//   soak_driver worker ROLE DIR SECONDS SEED   one writer (till1, till2 or office), or office2:
//                                a second back office of another machine that logs in as the
//                                office's operator while the office runs (refused), and again
//                                once it has ended; till3: a till killed in the middle of a sale,
//                                and till3again: the same till started again at once
#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_claim.h"
#include "common/login_state.h"
#include "common/schema.h"
#include "common/ui/coded_combo.h"
#include "common/ui/form_base.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "documents/doc_window_kind.h"
#include "documents/document_form.h"
#include "inventory/register_inventory_windows.h"
#include "inventory/transfer_form.h"
#include "members/member_credit.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/sys/program_dir.h"
#include "pos/till_return.h"
#include "pos/till_sale.h"
#include "posting/cancel_posting.h"
#include "posting/check_sequence.h"
#include "posting/document_posting.h"
#include "posting/goods_ledger.h"
#include "posting/posting_rows.h"
#include "purchasing/purchase_receipt_form.h"
#include "purchasing/register_purchasing_windows.h"
#include "sales/register_sales_windows.h"
#include "sales/sale_form.h"
#include "sales/sales_return_form.h"
#include "support/fixtures.h"
#include "support/ledger_replay.h"
#include "support/posting_fixtures.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <cmath>
#include <functional>
#include <csignal>
#include <cstdio>
#include <random>

namespace {

// Loads one database from several processes at once and then compares its tables with one another.
// runSoak seeds the database, starts copies of this executable as workers, kills one till when its
// marker file appears and starts it again, reads the tab-separated report of the other workers and
// ends with checkDatabase. In a worker, runWorker opens the database, claims the login and hands
// one Tally by reference to the writer and its message hook, which count into it until it is
// printed. Processes signal each other through marker files in the shared folder and through the
// login table, so the order of marking, claiming and releasing matters.
const QString kW1 = fx::kWarehouse;
const QString kW2 = QStringLiteral("200001");
// seed() creates these goods, the writers draw from them and checkDatabase walks them for the
// stock comparisons, so goods added elsewhere would not have their stock compared.
const QStringList kGoods{QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3"),
                         QStringLiteral("S4"), QStringLiteral("S5"), QStringLiteral("S6")};
// One member shared by both tills: top-ups and stored-value payments from different processes meet
// on the same balance, which checkDatabase later compares with the recorded movements.
const QString kMember = QStringLiteral("100009");
const QString kMemberCard = QStringLiteral("M9");

// A worker reports one record per line with tabs between the fields, so a line break or tab inside
// a message would split its record. The CR LF pair is replaced before the single LF, so "a\r\nb"
// becomes "a b" with one space and no stray carriage return.
QString oneLine(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return text.trimmed();
}

// What one writer did: operations by kind, refusals by text, errors.
struct Tally {
    QString role;
    // Keyed by the name that is printed; ++ on a missing key starts from 0, so a kind that never
    // happened has no entry and no report line.
    QMap<QString, int> ops;
    // Refusals are expected when writers compete and do not fail the run; the entries of errors
    // do, because runSoak counts them into its exit code.
    QMap<QString, int> refusals;
    QStringList errors;
};

// Answers every question with yes and confirms every dialog, as an operator in a hurry; an
// information box is a refusal in the system's words, an error box an error.
class SoakUi : public UiHook {
public:
    // The hook is global and the destructor sets it to null instead of restoring an earlier one,
    // so two of these must not overlap in a process. TillWriter and OfficeWriter hold theirs as a
    // member set up in the initialiser list, which puts the hook in place before a constructor
    // body opens windows.
    explicit SoakUi(Tally& t) : tally_(t) { SetUiHook(this); }
    ~SoakUi() override { SetUiHook(nullptr); }
    SoakUi(const SoakUi&) = delete;
    SoakUi& operator=(const SoakUi&) = delete;
    // The return value is the answer to a question, so true is the yes; for information and error
    // boxes it only lets the caller go on. Kinds other than Info and Error leave no trace in the
    // tally.
    bool message(MsgKind kind, const QString&, const QString& text) override {
        if (kind == MsgKind::Info) {
            ++tally_.refusals[oneLine(text)];
            refused = true;
        } else if (kind == MsgKind::Error) {
            tally_.errors << oneLine(text);
            refused = true;
        }
        return true;
    }
    // click() runs the connected handlers before it returns, so result() is what the OK handler
    // left behind. A handler that declines to accept leaves the dialog's earlier result, which for
    // a fresh QDialog is Rejected. A dialog without a btnOK counts as cancelled, so no window can
    // wait for a user.
    int modal(QDialog& d) override {
        if (auto* ok = d.findChild<QPushButton*>(QStringLiteral("btnOK"))) {
            ok->click();
            return d.result();
        }
        return QDialog::Rejected;
    }
    QString fileName(FileAsk, const QString&) override { return {}; }
    bool refused = false;

private:
    Tally& tally_;
};

// Sets up one process as one operator. The code numbers are the same for all roles and only the
// name differs, and it is this name that the writers use to find their own rows. The parameters
// are assigned after LoadSystemParams so that the values here stand, whatever was loaded from the
// database.
void openDatabase(const QString& folder, TF_DataModule& dm, const QString& operatorName) {
    sys::SetProgramDir(folder);
    dm.DataModuleCreate();
    CurOperatorSn = QStringLiteral("100001");
    CurOperatorName = operatorName;
    CurRoleSn = QStringLiteral("100001");
    LoadSystemParams();
    // Checked on saving, no negative stock, amounts at two decimals.
    ParamShdj = QStringLiteral("1");
    ParamKc = QStringLiteral("0");
    ParamSpck = QStringLiteral("0");
    ParamDjzddy = QStringLiteral("0");
    ParamDjrq = QStringLiteral("0");
    ParamXsjgts = QStringLiteral("1");
    AmountDecimals = 2;
    QtyDecimals = 2;
}

// ---------------------------------------------------------------- the tills

class TillWriter {
public:
    TillWriter(Tally& t, std::mt19937& rng) : t_(t), rng_(rng), ui_(t), picker_(&Db()) {}

    // One random operation out of a hundred draws: 0 to 64 sells, 65 to 89 takes goods back, 90 to
    // 99 tops up the member. A return drawn before there is a sale to take back does nothing, so a
    // step need not leave a document.
    void step() {
        const int r = pick(100);
        if (r < 65)
            sell();
        else if (r < 90)
            takeBack();
        else
            topUp();
    }

    // A sale with `lines` scanned lines, left open as a cashier leaves it before payment.
    TillSale openSale(int lines) {
        TillSale sale = newSale();
        // Goods are taken in list order instead of at random, so two lines are S1 and S2 and the
        // line count written to the crash mark can be compared after the restart. Up to six lines
        // the goods are distinct.
        for (int i = 0; i < lines; ++i) TillLookup(sale, kGoods[i % kGoods.size()], picker_);
        return sale;
    }

    // Pays the sale in cash; false (with the refusal or error counted) when it was not saved.
    bool payCash(TillSale& sale) {
        try {
            // Tender 1 puts the whole amount in cash. The caller counts the operation on true; a
            // failure has already gone into the tally here.
            WriteTillDocument(TillSaleKind(), sale, payment(sale, 1));
            return true;
        } catch (const std::exception& e) {
            failed(e);
            return false;
        }
    }

private:
    // Both ends of the distribution are included, hence n - 1: pick(4) gives 0 to 3. n must be at
    // least 1, which is why callers that draw from a list return first when it is empty.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    // The number is drawn last, when the cashier, warehouse and settings are already in the sale.
    // Number and cashier together then identify the sale's line rows in the queries below.
    TillSale newSale() {
        TillSale sale;
        sale.cashier = CurOperatorName;
        sale.warehouse = kW1;
        sale.settings = ReadTillSettings();
        DrawTillSaleNumber(sale);
        return sale;
    }

    // Cash (0, 1), card (2) or stored value (3) for the whole amount.
    static TillPayment payment(const TillSale& sale, int tender) {
        // Exactly one tender receives the full payable amount, so there is neither change nor a
        // remainder. Stored value needs a member on the sale, so sell() sets the card before it
        // scans when it draws tender 3.
        TillPayment p;
        p.payable = TillTotal(sale).toDouble();
        p.salesman = fx::kHandler;
        if (tender == 2)
            p.bankCard = p.payable;
        else if (tender == 3)
            p.storedValue = p.payable;
        else
            p.cash = p.payable;
        return p;
    }

    // The refusal of a step, or its error.
    void failed(const std::exception& e) {
        // The cast gives null for any other exception type. A PostingRefused is a business answer
        // and is counted by its text; everything else is an error that makes the whole run fail.
        if (const auto* r = dynamic_cast<const PostingRefused*>(&e))
            ++t_.refusals[oneLine(r->message())];
        else
            t_.errors << oneLine(QString::fromUtf8(e.what()));
    }

    // Scans one to three goods, sometimes changes the last line and then writes the document.
    // Success and an empty sale return from inside the try, so the code after the catch runs only
    // when a step has thrown.
    void sell() {
        TillSale sale = newSale();
        const int tender = pick(4);  // 0, 1 cash, 2 card, 3 stored value
        if (tender == 3) sale.memberCard = kMemberCard;
        try {
            ui_.refused = false;
            for (int n = 1 + pick(3); n > 0; --n) {
                // Picker means that the lookup has left its result in picker_ instead of settling
                // the line itself; AddPickedLine then takes the line from there.
                const LookupResult r = TillLookup(sale, kGoods[pick(kGoods.size())], picker_);
                if (r == LookupResult::Picker) AddPickedLine(sale, picker_);
            }
            // With no line scanned there is nothing to pay, and writing would make a document
            // without lines, which checkDatabase reports.
            if (TillLineCount(sale) == 0) return;
            if (pick(4) == 0) {
                // In about one sale of four the line entered last is edited; the highest id under
                // this number and cashier is that line. The panel returns its refusal as text
                // instead of throwing, so it is counted here and the sale goes on to payment
                // either way.
                const qint64 line =
                    Db().scalar(QStringLiteral("select max(id) from jxc_lsxssp where gl_djh=?1 and "
                                               "a_name=?2"),
                                {sale.number, sale.cashier})
                        .toLongLong();
                const QString refusal = SaveLinePanel(sale, line, 10, 2, false);
                if (!refusal.isEmpty()) ++t_.refusals[refusal];
            }
            WriteTillDocument(TillSaleKind(), sale, payment(sale, tender));
            ++t_.ops[QStringLiteral("till sale")];
            return;
        } catch (const std::exception& e) {
            failed(e);
        }
        // The cashier clears what the refused sale left on screen.
        try {
            // Scanned lines are already in the database and would stay there after a refused
            // payment. The clearing has a try of its own because an exception leaving step() would
            // end the whole worker instead of this one sale.
            DeleteAllTillLines(sale);
        } catch (const std::exception& e) {
            failed(e);
        }
    }

    void takeBack() {
        // Candidates are the 30 newest sales of any cashier, so two tills can pick the same sale
        // at the same moment. The query for sale lines taken back beyond what was sold in
        // checkDatabase looks for the result of that race.
        QStringList sales;
        {
            // The braces end the statement before anything is written: main switches on a guard
            // that makes a write transaction begun over an open statement fail.
            db::Statement st(Db(), QStringLiteral("select gl_djh from jxc_posxsd where gl_djh like 'XS%' and "
                                                  "ifnull(pos_note,'')<>'gd' order by id desc limit 30"));
            while (st.step()) sales << st.value(0).toString();
        }
        if (sales.isEmpty()) return;
        const QString saleNumber = sales[pick(sales.size())];
        QString number = NewTillReturnNumber();
        TillReturnSale s;
        TillSale sale;
        sale.cashier = CurOperatorName;
        try {
            // Loads the sale's lines as return lines under the new number and this cashier; the
            // queries below read and change those rows, not the struct. A refusal arrives as text
            // and ends this attempt without a document.
            const QString refusal = LoadTillSaleForReturn(saleNumber, sale.cashier, number, s);
            if (!refusal.isEmpty()) {
                ++t_.refusals[refusal];
                return;
            }
            sale.number = number;
            sale.warehouse = s.warehouse;
            // The rows are copied out and the statement closed first, because the loop after it
            // updates and deletes in the same table.
            std::vector<std::pair<qint64, double>> lines;
            {
                db::Statement st(
                    Db(), QStringLiteral("select id,th_sl from jxc_xsthsp where gl_djh=?1 and a_name=?2 "
                                         "and th_sl>0 order by id"));
                st.bindAll({number, sale.cashier});
                while (st.step()) lines.emplace_back(st.value(0).toLongLong(), st.value(1).toDouble());
            }
            // Part of a line, or a line left out, now and then.
            for (size_t i = 0; i < lines.size(); ++i) {
                const auto& [id, qty] = lines[i];
                // Choice 0 takes back half the quantity rounded down, so 5 becomes 2, and leaves a
                // quantity of 1 alone. Choice 1 removes the line unless it is the last of the
                // list, which keeps at least one line in the return. Choices 2 and 3 take the full
                // quantity back.
                const int choice = pick(4);
                if (choice == 0 && qty > 1) {
                    const QString refusal = SetTillReturnQty(id, std::floor(qty / 2));
                    if (!refusal.isEmpty()) ++t_.refusals[refusal];
                } else if (choice == 1 && i + 1 < lines.size()) {
                    Db().exec(QStringLiteral("delete from jxc_xsthsp where id=?1 and a_name=?2"),
                              {id, sale.cashier});
                }
            }
            // The sum is read from the rows after the changes above, since halved and deleted
            // lines have altered the amount to refund.
            const double sum =
                Db().scalar(QStringLiteral("select sum(th_zje) from jxc_xsthsp where gl_djh=?1 and "
                                           "a_name=?2"),
                            {number, sale.cashier})
                    .toDouble();
            TillPayment p;
            p.payable = TillRefundTotal(sum, QStringLiteral("2")).toDouble();
            // A refund to stored value needs a member on the original sale; without one the money
            // goes back in cash.
            if (!s.member.isEmpty() && pick(2) == 0)
                p.storedValue = p.payable;
            else
                p.cash = p.payable;
            p.salesman = s.salesman;
            p.returnedSale = s.number;
            p.customer = s.customer;
            p.member = s.member;
            WriteTillDocument(TillReturnKind(), sale, p);
            ++t_.ops[QStringLiteral("till return")];
            return;
        } catch (const std::exception& e) {
            failed(e);
        }
        try {
            // Removes the lines of a return that was not saved. The subselect spares lines whose
            // document header does exist, in case the failure came after the save. sale.number is
            // set only once the load has succeeded, so before that the drawn number is used.
            Db().exec(QStringLiteral(
                          "delete from jxc_xsthsp where gl_djh=?1 and a_name=?2 and gl_djh not in (select "
                          "gl_djh from jxc_xsthd)"),
                      {sale.number.isEmpty() ? number : sale.number, sale.cashier});
        } catch (const std::exception& e) {
            failed(e);
        }
    }

    void topUp() {
        try {
            // Amount and tender must agree, 50 and 50. The top-up needs no sale, so it changes the
            // balance while the other till may be spending from it.
            CreditRequest r;
            r.member = kMember;
            r.amount = 50;
            r.tenders.cash = 50;
            CreditMember(r);
            ++t_.ops[QStringLiteral("member top-up")];
        } catch (const std::exception& e) {
            failed(e);
        }
    }

    Tally& t_;
    std::mt19937& rng_;
    SoakUi ui_;
    db::Query picker_;
};

// ---------------------------------------------------------------- the back office

class OfficeWriter {
public:
    // The window kinds are registered before Form() asks for them. The four windows are activated
    // once and then kept for the whole run, so each save works on a window in the state the
    // previous one left it. The casts give the list one common pointer type.
    OfficeWriter(Tally& t, std::mt19937& rng) : t_(t), rng_(rng), ui_(t) {
        RegisterPurchasingWindows();
        RegisterSalesWindows();
        RegisterInventoryWindows();
        receipt_ = Form(F_Cgjh);
        sale_ = Form(F_Spxs);
        return_ = Form(F_Xsth);
        transfer_ = Form(F_Kcdb);
        for (DocumentForm* f : {static_cast<DocumentForm*>(receipt_), static_cast<DocumentForm*>(sale_),
                                static_cast<DocumentForm*>(return_), static_cast<DocumentForm*>(transfer_)})
            f->FormActivate();
    }

    // Receipts and sales take 22 draws of a hundred each, returns and transfers 14 each,
    // cancelling 18 and checking again 10. Receipts bring 5 to 24 units per line against 1 to 3
    // for a sale. Exceptions are caught per step, so one refused document does not stop the
    // writer.
    void step() {
        const int r = pick(100);
        try {
            if (r < 22)
                save(receipt_, QStringLiteral("receipt"), 5 + pick(20), 8);
            else if (r < 44)
                save(sale_, QStringLiteral("sale"), 1 + pick(3), 12);
            else if (r < 58)
                save(return_, QStringLiteral("sales return"), 1 + pick(2), 12);
            else if (r < 72)
                save(transfer_, QStringLiteral("transfer"), 1 + pick(5), 0);
            else if (r < 90)
                cancelOne();
            else
                checkAgain();
        } catch (const PostingRefused& e) {
            ++t_.refusals[oneLine(e.message())];
        } catch (const std::exception& e) {
            t_.errors << oneLine(QString::fromUtf8(e.what()));
        }
    }

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    // Lines as the line editor writes them (one transaction each, under the number the window
    // claims), then the window's own save, which checks at once.
    void save(DocumentForm* f, const QString& name, double qty, double price) {
        // The window's own description names its tables and columns, so one routine fills four
        // kinds of document. Nothing below may assume that a column, a party or a second warehouse
        // exists.
        const DocWindowKind& k = f->Kind();
        const DocLineMap& l = k.line;
        const bool transfer = f == transfer_;
        // A transfer goes either way between the two warehouses.
        const QString from = transfer && pick(2) == 0 ? kW2 : kW1;
        // The source warehouse is kW1 except for half of the transfers. Windows without a second
        // warehouse have a null comCk2; where there is one it gets the opposite warehouse, so
        // source and target never coincide.
        f->comCk->SelectCode(from);
        if (f->comCk2) f->comCk2->SelectCode(from == kW1 ? kW2 : kW1);
        double total = 0;
        for (int n = 1 + pick(2); n > 0; --n) {
            const QString goods = kGoods[pick(kGoods.size())];
            const double cost = GetAvgCost(goods, from, TodayText());
            RowValues v;
            // A document type that lacks a column has an empty name for it in the line map.
            // Skipping those keeps the insert to columns the table has.
            auto put = [&v](const QString& column, const QVariant& value) {
                if (!column.isEmpty()) v.push_back({column, value});
            };
            // The number is claimed inside the same transaction as the insert, so the claim and
            // the line that uses it are committed together.
            db::Transaction tx(Db());
            put(k.key, f->ClaimEntryNumber());
            put(QStringLiteral("g_sn"), goods);
            put(QStringLiteral("a_name"), CurOperatorName);
            put(l.qty, qty);
            put(l.baseQty, qty);
            put(l.received, qty);
            put(l.price, price);
            // Discount 1, tax 0 and unit factor 1 make the amounts coincide: 3 units at 12 give 36
            // as amount, total and discounted total. A transfer has price 0 and so amounts of 0,
            // and carries its value in the cost columns.
            put(l.amount, qty * price);
            put(l.total, qty * price);
            put(l.discountedTotal, qty * price);
            put(l.discount, 1);
            put(l.taxRate, 0);
            put(l.taxPrice, price);
            put(l.taxAmount, 0);
            put(l.unit, QStringLiteral("个"));
            put(l.barcode, goods);
            put(l.batchDate, QStringLiteral("2024-01-01"));
            put(l.retail, price);
            put(l.cost, cost);
            put(l.costTotal, cost * qty);
            put(l.baseCost, cost);
            put(l.factor, 1);
            InsertRow(k.lineTable, v);
            tx.commit();
            total += qty * price;
        }
        // The rows were inserted directly and not through the line editor, so the window has to
        // load them under its number and be told that they changed before it can save them.
        f->OpenEntryLines(f->EntryNumber());
        f->EntryLinesChanged();
        EntryHeaderValues h;
        // The party comes from the table the window looks it up in: jxc_khxx gives the customer,
        // another table the supplier, and a window without a party gets empty text.
        h.partyCode = k.hasParty()
                          ? (k.party.table == QLatin1String("jxc_khxx") ? fx::kCustomer : fx::kSupplier)
                          : QString();
        h.partyName = k.hasParty() ? QStringLiteral("往来单位") : QString();
        h.due = total;
        // Paid equals due, so the document is settled in full and leaves no open balance.
        h.paid = total;
        h.settleMode = 1;
        f->SetEntryHeader(h);
        // Selected again because loading the lines and setting the header come in between; the
        // header must name the warehouse for which the lines were costed.
        f->comCk->SelectCode(from);
        if (f->comCk2) f->comCk2->SelectCode(from == kW1 ? kW2 : kW1);
        if (f->comUser->currentIndex() < 0 && f->comUser->count() > 0) f->comUser->setCurrentIndex(0);
        const QString headerSql =
            QStringLiteral("select id,%1,%2 from %3 where a_name=?1 order by id desc limit 1")
                .arg(k.key, k.status, k.headerTable);
        // btnOKClick returns nothing, so success is read from the database: the id of this
        // operator's newest header is noted before, and a different id afterwards means a new
        // document. With no header yet it is 0. The filter on the operator keeps documents that
        // the tills write meanwhile from being taken for this one.
        const qint64 before = Db().scalar(headerSql, {CurOperatorName}).toLongLong();
        ui_.refused = false;
        f->btnOKClick();
        QString number;
        int status = -1;
        {
            db::Statement st(Db(), headerSql);
            st.bind(1, CurOperatorName);
            if (st.step() && st.value(0).toLongLong() != before) {
                number = st.value(1).toString();
                status = st.value(2).toInt();
            }
        }
        if (!number.isEmpty()) {
            // Status 1 means the save also checked the document, which makes it a candidate for
            // cancelling; any other status leaves it waiting for checkAgain.
            ++t_.ops[name];
            (status == 1 ? checked_ : pending_) << number;
            return;
        }
        // A refused save: the operator drops the lines (No at closing).
        Db().exec(QStringLiteral("delete from %1 where %2=?1 and a_name=?2 and %2 not in (select %2 from %3)")
                      .arg(k.lineTable, k.key, k.headerTable),
                  {f->EntryNumber(), CurOperatorName});
        // The reset follows the delete because the delete still asks the window for the number of
        // the refused entry.
        f->initTab();
    }

    void cancelOne() {
        if (checked_.isEmpty()) return;
        // The number leaves the list before the attempt. It goes to pending_ only when the cancel
        // succeeds; a refused one, for instance because its goods are no longer there, is dropped
        // and not tried again.
        const QString number = checked_.takeAt(pick(checked_.size()));
        // UncheckDocument reports through this global, so it is emptied first; otherwise the "ok"
        // of an earlier cancel could be read as the result of this one.
        UncheckResult.clear();
        UncheckDocument(number);
        if (UncheckResult == QLatin1String("ok")) {
            ++t_.ops[QStringLiteral("cancel")];
            pending_ << number;
        }
        UncheckResult.clear();
    }

    void checkAgain() {
        if (pending_.isEmpty()) return;
        // As in cancelOne, the number is taken out first and returns, here to checked_, only on
        // success. A document can therefore go round between the two states many times in a run.
        const QString number = pending_.takeAt(pick(pending_.size()));
        if (CheckDocument(number)) {
            ++t_.ops[QStringLiteral("check again")];
            checked_ << number;
        }
    }

    Tally& t_;
    std::mt19937& rng_;
    SoakUi ui_;
    TF_Cgjh* receipt_;
    TF_Spxs* sale_;
    TF_Xsth* return_;
    TF_Kcdb* transfer_;
    // Numbers of documents saved by this writer, by their present state; a number is in at most
    // one of the lists.
    QStringList checked_, pending_;
};

// The office marks its end here before it releases its claim, so that a let-in after it is
// told from a let-in while the office still runs, however late the second office started.
QString officeEndedMark(const QString& folder) { return folder + QStringLiteral("/office.ended"); }

// The office's operator logging in at a second back office: refused while the office runs,
// let in once it has ended.
void secondOffice(Tally& t, const QString& folder, int seconds) {
    // First waits until the office holds its claim, then tries to log in under the same name every
    // half second. While the office runs a refusal is the right answer and being let in is an
    // error; after its end mark it is the other way round.
    const QString op = QStringLiteral("office");
    auto claimed = [&op] {
        return !Db().scalar(QStringLiteral("select lg_name from jxc_login where lg_name=?1"), {op}).isNull();
    };
    // Asked before claimed() in the wait below, where && skips the query as long as the login
    // table does not exist.
    auto tableThere = [] { return Db().tableExists(QStringLiteral("jxc_login")); };
    auto officeEnded = [&folder] { return QFileInfo::exists(officeEndedMark(folder)); };
    QElapsedTimer clock;
    clock.start();
    while (!(tableThere() && claimed()) && clock.elapsed() < 30000) QThread::msleep(100);
    bool loggedInAfter = false;
    while (clock.elapsed() < seconds * 1000LL) {
        // A successful claim is released at once, and only then is the end mark looked at. The
        // office writes the mark before it releases, so being let in without a mark means that
        // both held the login at the same time.
        const QString refusal = ClaimOperatorLogin(op);
        if (refusal.isEmpty()) {
            ReleaseOperatorLogin();
            if (officeEnded()) {
                loggedInAfter = true;
                break;
            }
            t.errors << QStringLiteral("a second login of the office's operator was let in while it ran");
        } else {
            // Counts by the first line of the refusal, the part before the first carriage return,
            // so differing detail in later lines does not split the count.
            ++t.refusals[refusal.section(QLatin1Char('\r'), 0, 0)];
        }
        QThread::msleep(500);
    }
    if (!loggedInAfter) {
        // The time ran out while the office still held its claim, which is normal when it finishes
        // late. Waits up to two more minutes for the claim to go and then makes one last attempt
        // that decides the outcome.
        clock.restart();
        while (claimed() && clock.elapsed() < 120000) QThread::msleep(200);
        loggedInAfter = ClaimOperatorLogin(op).isEmpty();
        ReleaseOperatorLogin();
    }
    if (loggedInAfter)
        ++t.ops[QStringLiteral("login after the office ended")];
    else
        t.errors << QStringLiteral("the office's operator stayed refused after the office ended");
}

// The till that is killed in the middle of a sale marks the sale here once its lines are in:
// its number and its count of lines.
QString crashMark(const QString& folder) { return folder + QStringLiteral("/till3.open"); }

// The till killed in the middle of a sale ("till3") and the same till started again on this
// machine ("till3again"): one cashier.
QString operatorOf(const QString& role) {
    // office2 opens the database as admin and uses the office's name only for its login attempts.
    // till3again must be the same cashier as till3, because sales left open are looked up by
    // cashier. Other roles use the role name itself.
    if (role == QLatin1String("office2")) return QStringLiteral("admin");
    return role == QLatin1String("till3again") ? QStringLiteral("till3") : role;
}

// Sells for a third of the time, then scans a sale of two lines and stands still until the
// coordinator kills it.
void tillKilledMidSale(Tally& t, std::mt19937& rng, const QString& folder, int seconds,
                       const std::function<void()>& renew) {
    QElapsedTimer clock;
    clock.start();
    TillWriter w(t, rng);
    while (clock.elapsed() < seconds * 1000LL / 3) w.step(), renew();
    // The lines are already in the database when openSale returns, so they outlive the kill; the
    // mark may be written only after that.
    const TillSale open = w.openSale(2);
    // Written under another name, closed and then renamed, so that the coordinator, which polls
    // for the final name, cannot see the mark before its content is complete.
    QFile mark(crashMark(folder) + QStringLiteral(".part"));
    if (!mark.open(QIODevice::WriteOnly) ||
        mark.write(QStringLiteral("%1\t%2").arg(open.number).arg(TillLineCount(open)).toUtf8()) < 0) {
        t.errors << QStringLiteral("the till could not mark its open sale");
        return;
    }
    mark.close();
    QFile::rename(crashMark(folder) + QStringLiteral(".part"), crashMark(folder));
    while (clock.elapsed() < (seconds + 120) * 1000LL) QThread::msleep(200);
    // Reached when no kill came within the run time plus 120 seconds. The coordinator gives up
    // waiting for the mark after 60 extra seconds, so this limit only keeps a forgotten process
    // from staying for ever.
    t.errors << QStringLiteral("the till to be killed mid-sale was not killed");
}

// The killed till started again: let in at once, its open sale shown again under its number
// and paid, then selling on.
void tillStartedAgain(Tally& t, std::mt19937& rng, const QString& folder, int seconds,
                      const std::function<void()>& renew) {
    QFile mark(crashMark(folder));
    if (!mark.open(QIODevice::ReadOnly)) {
        t.errors << QStringLiteral("the killed till's open sale is not known");
        return;
    }
    // The mark holds the number and the line count with a tab between them; value() yields an
    // empty string for a missing field instead of failing.
    const QStringList open = QString::fromUtf8(mark.readAll()).split(QLatin1Char('\t'));
    const QString number = open.value(0);
    const QStringList left = LeftOpenTillSales(CurOperatorName);
    TillSale sale;
    sale.cashier = CurOperatorName;
    sale.warehouse = kW1;
    sale.settings = ReadTillSettings();
    // The sale is taken only when it is listed as left open for this cashier. Each failed
    // comparison ends the worker's part with an error, and selling goes on only after the sale has
    // come back under its number with its full count of lines.
    if (!left.contains(number) || !TakeLeftOpenSale(sale, number)) {
        t.errors << QStringLiteral("the sale %1 open when the till was killed was not brought back (left open: %2)")
                        .arg(number, left.join(QLatin1Char(',')));
    } else if (sale.number != number || TillLineCount(sale) != open.value(1).toInt()) {
        t.errors << QStringLiteral("the sale %1 came back as %2 with %3 lines instead of %4")
                        .arg(number, sale.number)
                        .arg(TillLineCount(sale))
                        .arg(open.value(1));
    } else {
        TillWriter w(t, rng);
        if (w.payCash(sale)) ++t.ops[QStringLiteral("sale open at the kill paid")];
        // Started after the payment, so the selling that follows gets the full time given to this
        // worker.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < seconds * 1000LL) w.step(), renew();
    }
}

// The life of one worker process: open, claim, write, release, print. It returns 0 even with
// errors in the tally, since the coordinator counts those from the ERROR lines; an exception that
// gets out ends in main with code 2. A fixed seed repeats the random draws, though not the
// interleaving with the other processes.
int runWorker(const QString& role, const QString& folder, int seconds, unsigned seed) {
    TF_DataModule dm;
    openDatabase(folder, dm, operatorOf(role));
    Tally t;
    t.role = role;
    std::mt19937 rng(seed);
    QElapsedTimer clock;
    clock.start();
    if (role != QLatin1String("office2")) {
        // The claim needs the open database. A refusal is recorded as an error, but the worker
        // still runs. For till3again an empty refusal is itself a result: the claim of the killed
        // process did not keep the till out.
        const QString refusal = ClaimOperatorLogin(operatorOf(role));
        if (!refusal.isEmpty()) t.errors << refusal;
        else if (role == QLatin1String("till3again")) ++t.ops[QStringLiteral("let in at once after the kill")];
    }
    if (role == QLatin1String("office2")) {
        // The second back office stands for another machine: this machine's programs share
        // their operator.
        ThisLoginSeat().machine = ThisLoginSeat().host = QStringLiteral("soak-office2");
        secondOffice(t, folder, seconds);
    } else {
        // The programs renew their claim from their event loop; the writers here never go back to one.
        qint64 renewed = 0;
        // Called after every step but renews only when kLoginRenewSeconds have passed. The time
        // moves forward only on success, so a failed renewal is tried again after the next step.
        auto renew = [&clock, &renewed] {
            if (clock.elapsed() - renewed < kLoginRenewSeconds * 1000LL) return;
            if (RenewOperatorLogin()) renewed = clock.elapsed();
        };
        if (role == QLatin1String("office")) {
            OfficeWriter w(t, rng);
            while (clock.elapsed() < seconds * 1000LL) w.step(), renew();
        } else if (role == QLatin1String("till3")) {
            tillKilledMidSale(t, rng, folder, seconds, renew);
        } else if (role == QLatin1String("till3again")) {
            tillStartedAgain(t, rng, folder, seconds, renew);
        } else {
            TillWriter w(t, rng);
            while (clock.elapsed() < seconds * 1000LL) w.step(), renew();
        }
    }
    if (role == QLatin1String("office")) {
        // The file stays empty, as its existence is the signal. By now the writer has been
        // destroyed, so no document of the office follows the mark.
        QFile mark(officeEndedMark(folder));
        if (!mark.open(QIODevice::WriteOnly)) t.errors << QStringLiteral("the office could not mark its end");
    }
    ReleaseOperatorLogin();
    // The report that runSoak parses: OP and REFUSAL lines carry a text and a count, ERROR lines a
    // text alone. It is printed once at the end, so a killed worker reports nothing.
    QTextStream out(stdout);
    for (auto it = t.ops.cbegin(); it != t.ops.cend(); ++it)
        out << "OP\t" << it.key() << '\t' << it.value() << '\n';
    for (auto it = t.refusals.cbegin(); it != t.refusals.cend(); ++it)
        out << "REFUSAL\t" << it.key() << '\t' << it.value() << '\n';
    for (const QString& e : t.errors) out << "ERROR\t" << e << '\n';
    out.flush();
    return 0;
}

// ---------------------------------------------------------------- the coordinator

void seed(const QString& folder) {
    // Runs to its end before a worker starts, so the writers find goods, stock and the member in
    // place.
    TF_DataModule dm;
    openDatabase(folder, dm, QStringLiteral("admin"));
    fx::addWarehouse(kW2, QStringLiteral("二号仓库"));
    for (const QString& g : kGoods) {
        fx::addGoods(g, QStringLiteral("商品") + g, 8);
        Db().exec(
            QStringLiteral("update jxc_goods set g_sj=12.5,g_lsj=12.5,g_tjsp=0,g_tjqx=0,g_dzll=1,g_sptm=?1 "
                           "where g_sn=?1"),
            {g});
    }
    QVector<fx::Line> lines;
    // 100000 of each goods at cost 8 go into both warehouses. The writers move a few units at a
    // time, so running out of stock should not dominate the run.
    for (const QString& g : kGoods) lines.push_back({g, 100000, 8, QStringLiteral("2024-01-01")});
    fx::postPurchase(TodayText(), lines);
    fx::postPurchase(TodayText(), lines, {.warehouse = kW2});
    Db().exec(QStringLiteral(
                  "insert into jxc_hyxx (hy_sn,hy_bh,hy_name,hy_zhje,hy_jf,hy_zjf,hy_status,hl_sn,hy_zje,"
                  "hy_cs,hy_dqrq) values (?1,?2,'储值会员',0,0,0,1,'100001',0,0,'')"),
              {kMember, kMemberCard});
    // The member is inserted with a balance of 0 and gets the opening 100000 through CreditMember,
    // so that balance and movements agree from the start, as checkDatabase demands.
    CreditRequest r;
    r.member = kMember;
    r.amount = 100000;
    r.tenders.cash = 100000;
    r.opening = true;
    CreditMember(r);
}

// Returns one description per inconsistency, so an empty list means that the data agree. It reads
// with many separate queries, so the writers must have ended first or it would compare different
// moments.
QStringList checkDatabase() {
    QStringList bad;
    auto num = [](const QString& sql, const QVariantList& params = {}) { return fx::num(sql, params); };
    // Every row the statement finds is an inconsistency: "what: row".
    auto none = [&bad](const QString& what, const QString& sql) {
        // The statement is written to find faults, so no rows is the good case. The fields of a
        // row are joined with slashes, for example "jxc_jhd twice: A1/2" for a number A1 present
        // two times.
        db::Statement st(Db(), sql);
        while (st.step()) {
            QStringList fields;
            for (int i = 0; i < st.columnCount(); ++i) fields << db::ValueToText(st.value(i));
            bad << what + QStringLiteral(": ") + fields.join(QLatin1Char('/'));
        }
    };
    // Sums of doubles differ in their last digits, so a small tolerance is allowed; a difference
    // of 0.01, the smallest step at two decimals, is still reported.
    auto same = [](double a, double b) { return std::fabs(a - b) < 0.0001; };

    const QString integrity = Db().integrityCheck();
    if (integrity != QLatin1String("ok")) bad << QStringLiteral("integrity: ") + integrity;

    // Stock = ledger = goods total = batches.
    for (const QString& g : kGoods) {
        double total = 0;
        for (const QString& w : {kW1, kW2}) {
            const double stock =
                num(QStringLiteral("select ifnull(sum(kc_sl),0) from jxc_kcsp where g_sn=?1 and "
                                   "ck_sn=?2"),
                    {g, w});
            const double book =
                num(QStringLiteral("select ifnull(sum(kc_zsl),0) from jxc_kcsp where g_sn=?1 and "
                                   "ck_sn=?2"),
                    {g, w});
            // Quantities are stored without a sign and the flag gives the direction: a row of 3
            // flagged 'xs' counts as -3, one with a flag outside the four listed as +3. The sum
            // must equal the present stock.
            const double moved =
                num(QStringLiteral("select ifnull(sum(case when gl_flag in ('xs','xt','jh','dh') then "
                                   "-gl_sl else gl_sl end),0) from jxc_goodslist where g_sn=?1 and "
                                   "ck_sn=?2"),
                    {g, w});
            const double batches =
                num(QStringLiteral("select ifnull(sum(t_sl),0) from jxc_tkc where g_sn=?1 and "
                                   "ck_sn=?2"),
                    {g, w});
            // The running balance on the newest ledger row, by date and then by id, since rows of
            // one day can be told apart only by id. Writers that overlapped on a stale balance
            // would show up here even if the sums agree.
            const double last =
                num(QStringLiteral("select gl_kc from jxc_goodslist where g_sn=?1 and ck_sn=?2 order "
                                   "by gl_kdrq desc,id desc limit 1"),
                    {g, w});
            if (!same(stock, moved) || !same(stock, book) || !same(stock, batches) || !same(stock, last))
                bad << QStringLiteral(
                           "stock %1/%2: stock %3, book %4, ledger %5, batches %6, ledger balance %7")
                           .arg(g, w)
                           .arg(stock)
                           .arg(book)
                           .arg(moved)
                           .arg(batches)
                           .arg(last);
            total += stock;
            bad << fx::replayDifferences(g, w);
        }
        const double goodsTotal = num(QStringLiteral("select g_kc from jxc_goods where g_sn=?1"), {g});
        if (!same(goodsTotal, total))
            bad << QStringLiteral("goods total %1: %2, warehouses %3").arg(g).arg(goodsTotal).arg(total);
    }

    // Each warehouse's kept stock sums (where the postings asked for them) are its stock rows' sums.
    for (const QString& w : {kW1, kW2}) {
        db::Statement kept(Db(), QStringLiteral("select hz_sl,hz_je from jxc_kchz where ck_sn=?1"));
        kept.bind(1, w);
        // No kept row means that the sums were never asked for in this warehouse, which is not an
        // inconsistency.
        if (!kept.step()) continue;
        const double qty = kept.value(0).toDouble(), value = kept.value(1).toDouble();
        kept.reset();
        const double rowsQty = num(QStringLiteral("select ifnull(sum(kc_sl),0) from jxc_kcsp where ck_sn=?1"), {w});
        const double rowsValue =
            num(QStringLiteral("select ifnull(sum(kc_sl*kc_cbj),0) from jxc_kcsp where ck_sn=?1"), {w});
        if (!same(qty, rowsQty) || !same(value, rowsValue))
            bad << QStringLiteral("stock sums %1: kept %2/%3, stock rows %4/%5")
                       .arg(w)
                       .arg(qty)
                       .arg(value)
                       .arg(rowsQty)
                       .arg(rowsValue);
    }

    // Every document once, checked ones with their lines, ledger rows and cash row.
    struct Doc {
        // Table and column names differ by document type, so the queries are written with
        // placeholders. For the first entry "select <key> from <h>" becomes "select j_sn from
        // jxc_jhd".
        const char* header;
        const char* lines;
        const char* key;
        const char* status;
        // False for transfers, which skip the two cash checks at the end of the loop.
        bool cash;
    };
    for (const Doc& d : {Doc{"jxc_jhd", "jxc_jhsp", "j_sn", "j_status", true},
                         Doc{"jxc_lsxsd", "jxc_lsxssp", "gl_djh", "ls_status", true},
                         Doc{"jxc_xsthd", "jxc_xsthsp", "gl_djh", "th_status", true},
                         Doc{"jxc_kcdbd", "jxc_dbsp", "gl_djh", "db_status", false}}) {
        const QString h = QString::fromLatin1(d.header), l = QString::fromLatin1(d.lines);
        auto sql = [&d](const char* text) {
            return QString::fromLatin1(text)
                .replace(QLatin1String("<h>"), QLatin1String(d.header))
                .replace(QLatin1String("<l>"), QLatin1String(d.lines))
                .replace(QLatin1String("<key>"), QLatin1String(d.key))
                .replace(QLatin1String("<status>"), QLatin1String(d.status));
        };
        // Two processes that drew the same number would show here as one key with a count of 2.
        none(h + QStringLiteral(" twice"),
             sql("select <key>,count(*) from <h> group by <key> having count(*)>1"));
        none(h + QStringLiteral(" without lines"),
             sql("select a.<key> from <h> a where not exists (select 1 from <l> b where b.<key>=a.<key>)"));
        none(l + QStringLiteral(" without a document"),
             sql("select distinct b.<key> from <l> b where not exists (select 1 from <h> a where "
                 "a.<key>=b.<key>)"));
        // Together with the next query this ties status and ledger in both directions: status 1
        // must have ledger rows and any other status must have none. A cancel or check that was
        // only half done breaks one of the two.
        none(QStringLiteral("checked ") + h + QStringLiteral(" without ledger rows"),
             sql("select a.<key> from <h> a where a.<status>=1 and not exists (select 1 from jxc_goodslist g "
                 "where "
                 "g.gl_djh=a.<key>)"));
        none(QStringLiteral("pending ") + h + QStringLiteral(" with ledger rows"),
             sql("select a.<key> from <h> a where a.<status><>1 and exists (select 1 from jxc_goodslist g "
                 "where "
                 "g.gl_djh=a.<key>)"));
        if (!d.cash) continue;
        // The count must be exactly one, so a missing cash row and a doubled one are both found.
        none(QStringLiteral("checked ") + h + QStringLiteral(" without its one cash row"),
             sql("select a.<key> from <h> a where a.<status>=1 and (select count(*) from jxc_xjyh x where "
                 "x.gl_djh=a.<key>)<>1"));
        none(QStringLiteral("pending ") + h + QStringLiteral(" with a cash row"),
             sql("select a.<key> from <h> a where a.<status><>1 and exists (select 1 from jxc_xjyh x where "
                 "x.gl_djh=a.<key>)"));
    }
    // The ledger rows of a sale or return are its lines.
    none(QStringLiteral("ledger rows other than the lines"),
         QStringLiteral(
             "select a.gl_djh from jxc_lsxsd a where a.ls_status=1 and (select count(*) from jxc_goodslist "
             "g where g.gl_djh=a.gl_djh)<>(select count(*) from jxc_lsxssp b where b.gl_djh=a.gl_djh) "
             "union all select a.gl_djh from jxc_xsthd a where a.th_status=1 and (select count(*) from "
             "jxc_goodslist g where g.gl_djh=a.gl_djh)<>(select count(*) from jxc_xsthsp b where "
             "b.gl_djh=a.gl_djh and b.g_sn<>'00000000')"));
    // Every till document with its checked copy and the same lines.
    none(QStringLiteral("till document without its checked copy"),
         QStringLiteral(
             "select a.gl_djh from jxc_posxsd a where ifnull(a.pos_note,'')<>'gd' and not exists (select 1 "
             "from jxc_lsxsd b where b.gl_djh=a.gl_djh and b.ls_status=1) and not exists (select 1 from "
             "jxc_xsthd c where c.gl_djh=a.gl_djh and c.th_status=1)"));
    // A till document's copy is either a sale or a return, so both line counts are added and the
    // one that does not apply is 0: a sale of 3 lines compares 3 with 3 + 0. Rows with g_sn
    // 00000000 are left out of the copy's count.
    none(QStringLiteral("till document whose lines differ from its copy"),
         QStringLiteral(
             "select a.gl_djh from jxc_posxsd a where ifnull(a.pos_note,'')<>'gd' and (select count(*) "
             "from jxc_posxssp p where p.gl_djh=a.gl_djh)<>(select count(*) from jxc_lsxssp s where "
             "s.gl_djh=a.gl_djh and s.g_sn<>'00000000')+(select count(*) from jxc_xsthsp t where "
             "t.gl_djh=a.gl_djh and t.g_sn<>'00000000')"));
    // Return lines point to their sale line through id2, and only those whose return has a header
    // count, so an unfinished return does not matter. If 5 were sold and two tills each took back
    // 3, then 5 is less than 6 and the line is reported.
    none(QStringLiteral("sale line taken back beyond what was sold"),
         QStringLiteral(
             "select s.gl_djh,s.id from jxc_lsxssp s where s.ls_sl+0.000001<(select ifnull(sum(o.th_sl),0) "
             "from jxc_xsthsp o where o.id2=s.id and exists (select 1 from jxc_xsthd h where "
             "h.gl_djh=o.gl_djh))"));

    // The member's stored value equals its movements.
    const double balance = num(QStringLiteral("select hy_zhje from jxc_hyxx where hy_sn=?1"), {kMember});
    // A null in xf_yhje is read as 0, because null plus a number is null and sum() would then
    // leave out the whole movement.
    const double credited =
        num(QStringLiteral("select ifnull(sum(xf_je+ifnull(xf_yhje,0)),0) from jxc_hyxf where "
                           "hy_sn=?1"),
            {kMember});
    const double spent =
        num(QStringLiteral("select ifnull(sum(pos_czk),0) from jxc_posxsd where hy_sn=?1 and "
                           "ifnull(pos_note,'')<>'gd'"),
            {kMember});
    // For example, an opening 100000 with two top-ups of 50 and 25 spent must leave 100075. An
    // update lost between the two tills makes the balance differ from this.
    if (!same(balance, credited - spent))
        bad << QStringLiteral("member stored value %1, movements %2").arg(balance).arg(credited - spent);
    return bad;
}

// Order matters throughout: seed before the workers, the kill before the reports are collected,
// the checks after the last worker has ended, and the server database dropped last.
int runSoak(int seconds) {
    QTemporaryDir tmp;
    const QString folder = tmp.path();
    QDir().mkpath(folder + QStringLiteral("/data"));
    QString serverDatabase;
    if (TestsRunOnServer()) serverDatabase = CreateServerDatabaseFor(folder, true);
    const QString engine = serverDatabase.isEmpty() ? QStringLiteral("embedded (SQLite)")
                                                    : QStringLiteral("server (PostgreSQL)");
    std::printf("== soak on the %s engine, %d s\n", qPrintable(engine), seconds);
    // Flushed so that the heading is visible during the long run even when the output goes to a
    // pipe or file.
    std::fflush(stdout);
    seed(folder);

    std::vector<std::unique_ptr<QProcess>> writers;
    // roles and writers run in parallel by index; whatever is appended to one must be appended to
    // the other, as is done for till3again.
    QStringList roles{QStringLiteral("till1"), QStringLiteral("till2"), QStringLiteral("office"),
                      QStringLiteral("office2"), QStringLiteral("till3")};
    // Starts this same executable with the arguments in the order main reads them. Separate
    // channels keep anything written to stderr out of the report lines on stdout.
    auto startWriter = [&writers, &folder](const QString& role, int runSeconds, int seed) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("worker"), role, folder,
                                                           QString::number(runSeconds), QString::number(seed)});
        writers.push_back(std::move(p));
    };
    QElapsedTimer running;
    running.start();
    for (int i = 0; i < roles.size(); ++i) startWriter(roles[i], seconds, 17 + i);
    QStringList bad;

    // The third till is killed (as by a power cut) once it has a sale open, and started again
    // on the same machine at once.
    const int killed = static_cast<int>(roles.indexOf(QStringLiteral("till3")));
    // Ends on the mark, on the till's own end or after the run time plus 60 seconds, so the mark
    // is tested once more below. Waiting in slices of 100 ms also keeps the process state up to
    // date.
    while (!QFileInfo::exists(crashMark(folder)) && writers[killed]->state() != QProcess::NotRunning &&
           running.elapsed() < (seconds + 60) * 1000LL)
        writers[killed]->waitForFinished(100);
    if (QFileInfo::exists(crashMark(folder))) {
        ::kill(static_cast<pid_t>(writers[killed]->processId()), SIGKILL);
        // The signal cannot be handled, so the till releases neither its sale nor its login. Its
        // end is awaited here so that the old and the new process never run together.
        writers[killed]->waitForFinished();
        roles << QStringLiteral("till3again");
        // The new till gets the time that is left but at least 5 seconds: in a run of 120 it gets
        // 79 after a kill at 41 seconds, and 5 after one at 118.
        startWriter(roles.last(), std::max<int>(5, seconds - static_cast<int>(running.elapsed() / 1000)), 99);
    } else {
        bad << QStringLiteral("the till to be killed never had a sale open");
    }

    int errors = 0, locked = 0;
    for (int i = 0; i < roles.size(); ++i) {
        QProcess& p = *writers[i];
        // The state is asked first because waitForFinished also returns false for a process that
        // has already ended. The long allowance is for slow finishes; a worker beyond it is killed
        // and reported.
        if (p.state() != QProcess::NotRunning && !p.waitForFinished((seconds + 600) * 1000)) {
            p.kill();
            p.waitForFinished();
            bad << roles[i] + QStringLiteral(" did not finish");
        }
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        const QString err = QString::fromUtf8(p.readAllStandardError()).trimmed();
        // The killed till has no report and its exit by signal would count as a failure below, so
        // it is passed over. If the kill never took place, till3again is not in the list and the
        // till is judged like the others.
        if (i == killed && roles.contains(QStringLiteral("till3again"))) {
            std::printf("%s: killed in the middle of a sale\n", qPrintable(roles[i]));
            continue;
        }
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            bad << QStringLiteral("%1 ended with %2: %3")
                       .arg(roles[i])
                       .arg(p.exitCode())
                       .arg(err.right(2000));
        // Counts from this worker alone; errors and locked run on over all the workers.
        int total = 0;
        QStringList ops, refusals, errs;
        for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList f = line.split(QLatin1Char('\t'));
            if (f.value(0) == QLatin1String("OP")) {
                ops << QStringLiteral("%1 %2").arg(f.value(1), f.value(2));
                total += f.value(2).toInt();
            } else if (f.value(0) == QLatin1String("REFUSAL")) {
                refusals << QStringLiteral("    %1 × %2").arg(f.value(2), f.value(1));
            } else if (f.value(0) == QLatin1String("ERROR")) {
                errs << QStringLiteral("    ") + f.value(1);
                ++errors;
                // Errors that come from a busy or locked database are counted a second time for
                // the summary. They remain part of errors and fail the run just the same.
                if (f.value(1).contains(QLatin1String("locked"), Qt::CaseInsensitive) ||
                    f.value(1).contains(QLatin1String("数据库正忙")))
                    ++locked;
            }
        }
        std::printf("%s: %d operations (%s)\n", qPrintable(roles[i]), total,
                    qPrintable(ops.join(QStringLiteral(", "))));
        std::printf("  refusals:%s\n", refusals.isEmpty() ? " none" : "");
        for (const QString& r : refusals) std::printf("%s\n", qPrintable(r));
        if (!errs.isEmpty()) {
            std::printf("  errors:\n");
            for (const QString& e : errs) std::printf("%s\n", qPrintable(e));
        }
    }

    {
        // The block closes this connection before the server database is dropped below.
        TF_DataModule dm;
        openDatabase(folder, dm, QStringLiteral("admin"));
        bad << checkDatabase();
    }
    std::printf("errors: %d (database busy or locked: %d)\n", errors, locked);
    std::printf("inconsistencies: %lld\n", static_cast<long long>(bad.size()));
    for (const QString& b : bad) std::printf("  %s\n", qPrintable(b));
    if (!serverDatabase.isEmpty()) DropServerDatabase(serverDatabase);
    // Refusals do not affect the result; one inconsistency or one error is enough for exit code 1.
    return bad.isEmpty() && errors == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Set before QApplication is constructed, because the platform plugin is chosen there. The
    // offscreen platform lets the windows work on a machine without a display, in the workers as
    // well.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Every write transaction begun over an open statement fails loudly here.
    db::SetOpenStatementGuard(true);
    // A missing database file is made with every table, as the programs make it.
    InstallSchema();
    // value() gives an empty string for an argument that is not there, so a missing command falls
    // through to the usage text.
    const QStringList args = app.arguments();
    try {
        if (args.value(1) == QLatin1String("worker"))
            return runWorker(args.value(2), args.value(3), args.value(4).toInt(), args.value(5).toUInt());
        if (args.value(1) == QLatin1String("run"))
            return runSoak(args.value(2).isEmpty() ? 120 : args.value(2).toInt());
    } catch (const std::exception& e) {
        // A worker's exception text reaches the coordinator through stderr and appears in its
        // "ended with" line. Code 2 keeps a run that broke off, or a wrong call, apart from the 1
        // of a failed check.
        std::fprintf(stderr, "soak: %s\n", e.what());
        return 2;
    }
    std::fprintf(stderr, "usage: soak_driver run SECONDS\n");
    return 2;
}
