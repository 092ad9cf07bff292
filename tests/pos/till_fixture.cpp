/*
 * Stands in for the till's hardware and database so that tests can drive a sale and read back what
 * it produced. SetUp fills the goods and batches, maps COM3 to a pseudo-terminal and LPT1 to a
 * named pipe, and redirects receipts into PDF text and program ends into a counter. A test then
 * opens the till, acts on it, and checks the sale lines in the database or drains the bytes sent
 * to a device with take(). TearDown undoes the redirections, which point into the test object.
 */
#include "till_fixture.h"

#include "common/data_module.h"
#include "platform/report/report.h"
#include "support/pdf_text.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

DisplayPty::DisplayPty() {
    char name[256] = {0};
    if (openpty(&master_, &slaveFd_, name, nullptr, nullptr) != 0) return;
    slave_ = QString::fromLocal8Bit(name);
    termios t{};
    tcgetattr(slaveFd_, &t);
    // Raw mode stops the terminal layer from altering bytes, such as turning a line feed into
    // carriage return plus line feed.
    cfmakeraw(&t);
    tcsetattr(slaveFd_, TCSANOW, &t);
    // Non-blocking, so that take() stops once the waiting bytes are read instead of hanging.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

DisplayPty::~DisplayPty() {
    if (master_ >= 0) ::close(master_);
    if (slaveFd_ >= 0) ::close(slaveFd_);
}

QByteArray DisplayPty::take() {
    QByteArray out;
    char buf[512];
    for (;;) {
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, static_cast<int>(n));
    }
    return out;
}

// The settings belong to the terminal, not to one descriptor, so a speed set through another
// opening of the slave shows here. Gives 0 if they cannot be read and -1 for a speed other than
// the two listed.
int DisplayPty::baud() const {
    termios t{};
    if (tcgetattr(slaveFd_, &t) != 0) return 0;
    switch (cfgetospeed(&t)) {
        case B2400:
            return 2400;
        case B9600:
            return 9600;
        default:
            return -1;
    }
}

DrawerFifo::DrawerFifo(const QString& path) : path_(path) {
    ::mkfifo(path.toLocal8Bit().constData(), 0600);
    // Opening a pipe for reading without O_NONBLOCK would wait here until a writer came.
    fd_ = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK);
}

DrawerFifo::~DrawerFifo() {
    if (fd_ >= 0) ::close(fd_);
    QFile::remove(path_);
}

QByteArray DrawerFifo::take() {
    QByteArray out;
    char buf[64];
    for (;;) {
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        // Zero means no writer has the pipe open, negative that it is empty for now or failed;
        // each ends the drain.
        if (n <= 0) break;
        out.append(buf, static_cast<int>(n));
    }
    return out;
}

void TillTest::SetUp() {
    PostingTest::SetUp();
    fx::addGoods(QStringLiteral("A"), QStringLiteral("商品A"));
    fx::addGoods(QStringLiteral("B"), QStringLiteral("商品B"));
    Db().exec(QStringLiteral("update jxc_goods set g_sptm='6901234567892',g_sj=12.5,g_lsj=12.5,g_tjsp=0,g_tjqx=0,g_dzll=1 where g_sn='A'"));
    Db().exec(QStringLiteral("update jxc_goods set g_sptm='12345',g_sj=18.5,g_lsj=18.5,g_tjsp=0,g_tjqx=0,g_dzll=1 where g_sn='B'"));
    // A's older batch holds only 2, so a third single-unit scan must move on to the batch of
    // 2024-02-01.
    fx::postPurchase(QStringLiteral("2024-03-01"), {{QStringLiteral("A"), 2, 8, QStringLiteral("2024-01-10")},
                                                     {QStringLiteral("A"), 10, 8, QStringLiteral("2024-02-01")},
                                                     {QStringLiteral("B"), 50, 15}});
    Db().exec(QStringLiteral("update jxc_poscs set pos_tmlx=1,pos_jzqz='24',pos_zlws=3,pos_kxjk=3,pos_qxjk=2,"
                             "pos_dkqx=1"));
    Db().exec(QStringLiteral("update jxc_xtcs set cs_posfkws=1,cs_xsjgts=1,cs_cs004=1,cs_kc=1,cs_posdj=1"));
    Db().exec(QStringLiteral("update jxc_admin set a_zreoje=0.5"));
    Db().exec(QStringLiteral("update jxc_posprint set pp_zjdy=1,pp_fs='1',pp_kd=1,pp_bzxx=0"));
    QDir().mkpath(dir() + QStringLiteral("report"));
    for (const char* name : {"posxp.fr3", "posxp58.fr3"})
        QFile::copy(QStringLiteral(SOURCE_DIR "/resources/report/") + QLatin1String(name),
                    dir() + QStringLiteral("report/") + QLatin1String(name));
    pty = std::make_unique<DisplayPty>();
    fifo = std::make_unique<DrawerFifo>(dir() + QStringLiteral("lpt1.fifo"));
    {
        // The inner scope destroys the QSettings object, which writes the mapping to disk before a
        // till is opened.
        QSettings map(dir() + QStringLiteral("devices.ini"), QSettings::IniFormat);
        map.setValue(QStringLiteral("ports/COM3"), pty->slavePath());
        map.setValue(QStringLiteral("ports/LPT1"), fifo->path());
    }
    // Files are numbered by the texts collected so far: two copies on a fresh fixture give
    // receipt0.pdf and receipt1.pdf. Spaces are dropped, so expected texts must have none. A
    // failed export leaves only this lambda, skipping the remaining copies.
    SetTillReceiptOutput([this](report::Report& r, int copies, bool) {
        for (int i = 0; i < copies; ++i) {
            const QString pdf = dir() + QStringLiteral("receipt%1.pdf").arg(printed.size());
            ASSERT_TRUE(r.ExportPdf(pdf)) << r.ErrorString().toStdString();
            printed << PdfPageTexts(pdf).join(QLatin1Char('\n')).remove(QLatin1Char(' '));
        }
    });
    TF_PosMainForm::SetProgramEnd([this] { ++programEnds; });
}

void TillTest::TearDown() {
    // Forms go first, while the hooks and the base fixture are still in place.
    FreeForms();
    SetTillReceiptOutput({});
    TF_PosMainForm::SetProgramEnd({});
    PostingTest::TearDown();
}

TF_PosMainForm* TillTest::openTill() {
    TF_PosMainForm* f = Form(F_PosMainForm);
    f->FormActivate();
    return f;
}

// Gives one text per line in id order, such as "A/3/37.5/2024-02-01" for goods, quantity, amount
// and batch date. Rows with goods code 00000000 are left out.
QStringList TillTest::lineTexts(const QString& number) {
    QStringList out;
    db::Statement st(Db(), QStringLiteral("select g_sn,ls_sl,ls_zje,t_scrq from jxc_lsxssp where gl_djh=?1 and "
                                          "g_sn<>'00000000' order by id"));
    st.bind(1, number);
    while (st.step())
        out << QStringLiteral("%1/%2/%3/%4")
                   .arg(st.value(0).toString(), db::FormatReal(st.value(1).toDouble()),
                        db::FormatReal(st.value(2).toDouble()), st.value(3).toString());
    return out;
}
