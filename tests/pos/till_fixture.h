#pragma once

#include "common/login_state.h"
#include "common/ui/coded_combo.h"
#include "common/ui/number_edit.h"
#include "common/ui/tender_panel.h"
#include "common/ui/form_base.h"
#include "pos/till_main_form.h"
#include "pos/till_payment_form.h"
#include "pos/till_receipt.h"
#include "support/posting_fixtures.h"
#include "support/till_fixtures.h"
#include "support/ui_support.h"

#include <QByteArray>
#include <QTableWidget>

// A pseudo-terminal standing in for the display's serial port: the till writes to its
// slave side, the test reads what arrived on the master side.
class DisplayPty {
public:
    DisplayPty();
    ~DisplayPty();
    QString slavePath() const { return slave_; }
    // What arrived since the last read.
    QByteArray take();
    // The speed the slave side is set to (9600 …), 0 when unknown.
    int baud() const;

private:
    int master_ = -1;
    int slaveFd_ = -1;
    QString slave_;
};

// A FIFO standing in for the parallel port; a reader is kept open.
class DrawerFifo {
public:
    explicit DrawerFifo(const QString& path);
    ~DrawerFifo();
    QString path() const { return path_; }
    QByteArray take();

private:
    QString path_;
    int fd_ = -1;
};

// The walk-in fixture of the till at 2024-03-15 10:00: goods A (barcode 6901234567892, 12.5,
// cost 8, batches 2024-01-10 ×2 and 2024-02-01 ×10) and B (barcode 12345, 18.5, cost 15,
// ×50); scale layout 1 with prefix "24" and three weight decimals; checkout decimals 1; the
// cashier's rounding-off limit 0.5; the discount-line method 1; the display on COM3 at 9600
// (a pty), the drawer on LPT1 (a FIFO), opened when payment starts.
class TillTest : public PostingTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The till window after its first activation.
    TF_PosMainForm* openTill();
    // Lines of the open sale: "goods/qty/amount/batch" each, in id order.
    QStringList lineTexts(const QString& number);

    std::unique_ptr<DisplayPty> pty;
    std::unique_ptr<DrawerFifo> fifo;
    QStringList printed;  // the receipts' PDF texts
    int programEnds = 0;
};
