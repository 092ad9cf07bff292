/*
 * Walks the network interfaces in the order Qt lists them and stops at the first match, so with
 * several active networks that order decides; an interface with only IPv6 addresses is passed
 * over.
 */
#include "platform/sys/local_ip.h"

#include <QNetworkInterface>

namespace sys {

QString LocalIpAddress() {
    for (const QNetworkInterface& nif : QNetworkInterface::allInterfaces()) {
        const auto flags = nif.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning) ||
            flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& e : nif.addressEntries()) {
            const QHostAddress a = e.ip();
            if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) return a.toString();
        }
    }
    return QStringLiteral("127.0.0.1");
}

}  // namespace sys
