#pragma once

#include <QString>

// The FTP server of contract attachments (jxc_ftpcs) and the transfers to and from it.

inline const QString kRemoteContractPath = QStringLiteral("远程FTP服务器");

struct ContractFtp {
    QString ip, user, password, port, folder;
    bool used() const { return !ip.trimmed().isEmpty(); }
};
// The first row of jxc_ftpcs; empty texts without one.
ContractFtp ReadContractFtp();

// The local folder of a contract type's attachments ("ghs" → ghsht/, "kh" → khht/), made
// when missing; ends in "/".
QString ContractFolder(const QString& type);

// The time-outs of the transfers: a server that does not answer is given up after them.
struct ContractFtpTimeouts {
    int connectMs = 10000;
    int totalMs = 300000;  // attachments may be large
};
ContractFtpTimeouts& ContractTimeouts();

// Uploads the file under the remote name / downloads the remote name into the local file;
// false (after "FTP连接失败！") on any failure, a port that is not a number included.
bool UploadContractFile(const ContractFtp& ftp, const QString& localFile, const QString& remoteName);
bool DownloadContractFile(const ContractFtp& ftp, const QString& remoteName, const QString& localFile);

// Asks the desktop to open a file (the viewer's attachment).
void OpenContractFile(const QString& path);
