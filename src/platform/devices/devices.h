#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The till's two small devices: the pole display on a serial port and the cash drawer on
// the receipt printer. The system's port names (COM1 … COM8, LPT1) and the printer queue
// come from the device map "devices.ini" beside the program:
//   [ports]  COM1=/dev/ttyS0 … COM8=/dev/ttyS7, LPT1=/dev/lp0
//   [printer] queue=<CUPS queue of the receipt printer; the default destination when empty>
// Nothing here reports an error: a missing port or printer must never stop a sale.
namespace devices {

// The device file of a port name ("COM3", "LPT1"); "" for a name the map does not know.
QString DevicePath(const QString& portName);
// The receipt printer's queue from the map; "" means the default destination.
QString ReceiptQueue();

// The serial port names (COM1 … COM8) whose device file exists, in order.
QStringList SerialPortNames();

// The bytes that show an amount: 0C, ESC "s2", ESC "QA", the amount's characters, CR.
QByteArray DisplayBytes(const QString& amount);
// The drawer-kick command: ESC "p" 00 80 80.
QByteArray DrawerKickBytes();

// Sets the port to the speed (2400 or 9600), 8 data bits, no parity, 1 stop bit; false
// when it cannot be opened.
bool SetUpDisplayPort(const QString& portName, int baud);
// Writes the amount to the display on the port (an empty amount shows "0.00").
void ShowAmount(const QString& portName, int baud, const QString& amount);

// Sends the drawer kick as a raw job to the receipt printer's queue.
void KickDrawerThroughPrinter();
// Writes the drawer kick to the device file of "LPT1".
void KickDrawerOnParallelPort();

}  // namespace devices
