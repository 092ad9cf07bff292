/*
 * Drives a till's customer display and cash drawer, and turns port names such as COM1 and LPT1
 * into device paths, which devices.ini may override. Each output call resolves its device, opens
 * it, sends its bytes and closes it, so no handle is shared between calls. The drawer gets the
 * same bytes through a CUPS queue or the parallel port. Showing an amount and kicking the drawer
 * give up silently on failure.
 */
#include "platform/devices/devices.h"

#include "platform/sys/program_dir.h"

#include <QFile>
#include <QSerialPort>
#include <QSettings>

#include <cups/cups.h>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace devices {

namespace {

// QSettings cannot be copied or moved; this compiles because the object is built directly in the
// caller, so returning a named local would not.
QSettings deviceMap() {
    return QSettings(sys::ProgramPath(QStringLiteral("devices.ini")), QSettings::IniFormat);
}

// Every write opens the port and closes it again: nothing is held between totals.
bool openDisplay(QSerialPort& port, const QString& portName, int baud) {
    const QString path = DevicePath(portName);
    if (path.isEmpty()) return false;
    port.setPortName(path);
    if (!port.open(QIODevice::ReadWrite)) return false;
    // Any rate other than 2400 becomes 9600, as in SetUpDisplayPort.
    port.setBaudRate(baud == 2400 ? QSerialPort::Baud2400 : QSerialPort::Baud9600);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::NoParity);
    port.setStopBits(QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
    return true;
}

// The write only fills the port's buffer, so the loop waits until it has drained. The 500 ms limit
// applies to each wait, not to the whole text.
bool writeAll(QSerialPort& port, const QByteArray& bytes) {
    if (port.write(bytes) != bytes.size()) return false;
    while (port.bytesToWrite() > 0)
        if (!port.waitForBytesWritten(500)) return false;
    return true;
}

}  // namespace

// "com3 " is read as COM3 and gives /dev/ttyS2 unless the ini has an entry ports/COM3. Names
// outside LPT1 and COM1 to COM8 give an empty path before the ini is asked, and callers take that
// as no device.
QString DevicePath(const QString& portName) {
    const QString name = portName.trimmed().toUpper();
    QString fallback;
    if (name == QLatin1String("LPT1")) {
        fallback = QStringLiteral("/dev/lp0");
    } else if (name.startsWith(QLatin1String("COM"))) {
        bool ok = false;
        const int n = name.mid(3).toInt(&ok);
        if (!ok || n < 1 || n > 8) return {};
        fallback = QStringLiteral("/dev/ttyS%1").arg(n - 1);
    } else {
        return {};
    }
    return deviceMap().value(QStringLiteral("ports/") + name, fallback).toString();
}

QStringList SerialPortNames() {
    QStringList names;
    for (int n = 1; n <= 8; ++n) {
        const QString name = QStringLiteral("COM%1").arg(n);
        if (QFile::exists(DevicePath(name))) names << name;
    }
    return names;
}

QString ReceiptQueue() {
    return deviceMap().value(QStringLiteral("printer/queue")).toString();
}

// The prefix is 7 bytes long, so "12.50" gives 13 with the closing carriage return. ShowAmount
// cuts this text at fixed offsets, so a change to the prefix must be matched there.
QByteArray DisplayBytes(const QString& amount) {
    const QString shown = amount.isEmpty() ? QStringLiteral("0.00") : amount;
    return QByteArray("\x0c\x1bs2\x1bQA", 7) + shown.toLatin1() + '\r';
}

QByteArray DrawerKickBytes() {
    // The length is given because the third byte is zero and would otherwise end the text after
    // two.
    return QByteArray("\x1bp\x00\x80\x80", 5);
}

// The line settings are written to the device itself and stay after it is closed.
bool SetUpDisplayPort(const QString& portName, int baud) {
    const QString path = DevicePath(portName);
    if (path.isEmpty()) return false;
    // O_NOCTTY keeps the port from becoming the program's controlling terminal, and O_NONBLOCK
    // keeps the open from waiting for a carrier signal.
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    termios t{};
    bool ok = ::tcgetattr(fd, &t) == 0;
    if (ok) {
        const speed_t speed = baud == 2400 ? B2400 : B9600;
        cfsetispeed(&t, speed);
        cfsetospeed(&t, speed);
        // The old size, parity and stop bits are cleared before 8 data bits are set; the flags not
        // named here keep the values just read. CLOCAL ignores the modem lines.
        t.c_cflag = (t.c_cflag & ~(CSIZE | PARENB | CSTOPB)) | CS8 | CLOCAL | CREAD;
        ok = ::tcsetattr(fd, TCSANOW, &t) == 0;
    }
    ::close(fd);
    return ok;
}

void ShowAmount(const QString& portName, int baud, const QString& amount) {
    QSerialPort port;
    if (!openDisplay(port, portName, baud)) return;
    const QByteArray all = DisplayBytes(amount);
    // Form feed, then ESC "s2", then the amount line, each flushed on its own.
    if (writeAll(port, all.left(1)) && writeAll(port, all.mid(1, 3))) writeAll(port, all.mid(4));
    port.close();
}

void KickDrawerThroughPrinter() {
    const QByteArray kick = DrawerKickBytes();
    QByteArray queue = ReceiptQueue().toUtf8();
    if (queue.isEmpty()) {
        const char* def = cupsGetDefault();
        if (!def) return;
        queue = def;
    }
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, queue.constData(), "drawer", 0, nullptr);
    if (job <= 0) return;
    // The raw format keeps print filters from altering the bytes, and the final 1 marks this as
    // the job's last document. A job whose document cannot start is cancelled so that it does not
    // stay in the queue empty.
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue.constData(), job, "drawer", CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE) {
        cupsCancelJob(queue.constData(), job);
        return;
    }
    cupsWriteRequestData(CUPS_HTTP_DEFAULT, kick.constData(), static_cast<size_t>(kick.size()));
    cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData());
}

void KickDrawerOnParallelPort() {
    const QString path = DevicePath(QStringLiteral("LPT1"));
    if (path.isEmpty()) return;
    // Non-blocking: a FIFO or port nobody reads must not hang the till.
    const int fd = ::open(path.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY);
    // A FIFO without a reader already ends here, since a non-blocking open for writing fails on
    // it.
    if (fd < 0) return;
    const QByteArray kick = DrawerKickBytes();
    [[maybe_unused]] const ssize_t n = ::write(fd, kick.constData(), static_cast<size_t>(kick.size()));
    ::close(fd);
}

}  // namespace devices
