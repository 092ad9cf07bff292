#pragma once

#include <QString>

// The disk under a folder, filled and freed for real. Where the system lets the test mount, a
// small file system of its own is mounted over the folder (in a mount namespace of the test's
// thread, so nothing outside the test sees it) and filled with a file; elsewhere a file layer
// of the embedded engine, made the default, refuses to grow any file while the disk is full,
// answering as the system's layer does on a full disk. Either way the database files of the
// folder must be closed while it is made and gone, and opened again after it is made.
class FullDisk {
public:
    explicit FullDisk(const QString& folder);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // "a file system of its own", or the engine's file layer, for the test's log.
    QString how() const;
    bool mounted() const { return mounted_; }
    void fill();
    void free();

private:
    QString folder_;
    bool mounted_ = false;
};
